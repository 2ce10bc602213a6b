#include "platform/testing/failures.h"

#include <map>
#include <mutex>
#include <string>

namespace zyl::testing {
namespace {

std::mutex failureMutex;
std::map<std::string, int, std::less<>>& failures() {
  static std::map<std::string, int, std::less<>> f;
  return f;
}

}  // namespace

void FailNextCalls(std::string_view api, int times) {
  std::lock_guard lock(failureMutex);
  failures()[std::string(api)] = times;
}

bool ShouldFail(std::string_view api) {
  std::lock_guard lock(failureMutex);
  auto it = failures().find(api);
  if (it == failures().end() || it->second <= 0) return false;
  --it->second;
  return true;
}

void ClearFailures() {
  std::lock_guard lock(failureMutex);
  failures().clear();
}

}  // namespace zyl::testing
