/*
 * Supplies the host settings and file contents that the layer's other code asks for. A setting
 * comes from an override variable when one is set, and otherwise from the environment or the
 * system. The zyl::testing setters write those overrides and the readers consult them under the
 * same mutex, so a test may change them while other threads read.
 */
#include "platform/dos/host.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/testing/dos_seams.h"

namespace zyl::dos {

namespace {

std::mutex settingsMutex;
std::string procRootOverride;
std::string driveMapOverride;
std::uint64_t pageSizeOverride = 0;

// An empty override counts as unset, so passing "" to a setter brings the environment back. The
// caller holds settingsMutex, because override refers to the shared string itself.
std::string Setting(const std::string& override, const char* variable) {
  if (!override.empty()) return override;
  const char* value = std::getenv(variable);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string ProcRoot() {
  std::lock_guard<std::mutex> lock(settingsMutex);
  const std::string root = Setting(procRootOverride, "ZYLORAN_PROC");
  return root.empty() ? std::string("/proc") : root;
}

std::optional<std::string> DriveMapSetting() {
  std::lock_guard<std::mutex> lock(settingsMutex);
  std::string map = Setting(driveMapOverride, "ZYLORAN_DRIVES");
  return map.empty() ? std::nullopt : std::optional<std::string>(std::move(map));
}

std::uint64_t HostPageSize() {
  {
    std::lock_guard<std::mutex> lock(settingsMutex);
    // Zero marks the override as unset; the inner block releases the lock before the system call.
    if (pageSizeOverride != 0) return pageSizeOverride;
  }
  return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

std::optional<std::string> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Reads to the end of the stream instead of asking for a size first, since files under /proc
  // commonly report a size of 0.
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace zyl::dos

namespace zyl::testing {

void SetProcRoot(const std::string& root) {
  std::lock_guard<std::mutex> lock(zyl::dos::settingsMutex);
  zyl::dos::procRootOverride = root;
}

void SetDriveMap(const std::string& map) {
  std::lock_guard<std::mutex> lock(zyl::dos::settingsMutex);
  zyl::dos::driveMapOverride = map;
}

void SetHostPageSize(std::uint64_t bytes) {
  std::lock_guard<std::mutex> lock(zyl::dos::settingsMutex);
  zyl::dos::pageSizeOverride = bytes;
}

}  // namespace zyl::testing
