#include "platform/gpi/window_thread.h"

#include <atomic>
#include <utility>

namespace zyl::gpi {
namespace {

std::atomic<const WindowThreadAccess*> registered{nullptr};

const WindowThreadAccess* Access() { return registered.load(std::memory_order_acquire); }

}  // namespace

void RegisterWindowThread(const WindowThreadAccess& access) {
  registered.store(&access, std::memory_order_release);
}

bool OnWindowThread() {
  const WindowThreadAccess* access = Access();
  return access != nullptr && access->isCurrent();
}

void PostToWindowThread(std::function<void()> fn) {
  if (const WindowThreadAccess* access = Access()) access->post(std::move(fn));
}

bool DoWithScreen(std::function<void()> fn) {
  const WindowThreadAccess* access = Access();
  return access != nullptr && access->withScreen(std::move(fn));
}

}  // namespace zyl::gpi
