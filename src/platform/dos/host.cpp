#include "platform/dos/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

// Without blocking: a FIFO or a device put in the place of a /proc file must not hang a run.
int OpenHostFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

std::optional<std::string> ReadOpenHostFile(int fd, std::size_t bound) {
  if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
  std::string text;
  char block[4096];
  while (text.size() < bound) {
    const ssize_t got = read(fd, block, std::min(sizeof block, bound - text.size()));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    text.append(block, static_cast<std::size_t>(got));
  }
  return text;
}

std::optional<std::string> ReadHostFile(const std::string& path, std::size_t bound) {
  const int fd = OpenHostFile(path);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text = ReadOpenHostFile(fd, bound);
  close(fd);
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
