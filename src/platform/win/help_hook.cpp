// F1 reaches the help manager through one handler.
#include "platform/win/help_hook.h"

#include <mutex>

namespace zyl::win {
namespace {

// Keeps one replaceable handler behind a mutex and passes help requests to it.
std::mutex handlerMutex;
std::function<void(const HelpRequest&)>& handler() {
  static std::function<void(const HelpRequest&)> h;
  return h;
}

}  // namespace

void SetHelpRequestHandler(std::function<void(const HelpRequest&)> newHandler) {
  std::lock_guard lock(handlerMutex);
  handler() = std::move(newHandler);
}

void RequestHelp(const HelpRequest& request) {
  std::function<void(const HelpRequest&)> current;
  {
    std::lock_guard lock(handlerMutex);
    // The handler is copied under the lock and called after it is released, so a handler may call
    // SetHelpRequestHandler without a deadlock.
    current = handler();
  }
  if (current) current(request);
}

}  // namespace zyl::win
