// The readers of the host's /proc files on arbitrary bytes: meminfo, mountinfo and statm. They
// must never crash, and what they give must hold together.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/dos/drives.h"
#include "platform/dos/meminfo.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckMemInfo(std::string_view text) {
  const std::optional<zyl::dos::MemInfo> info = zyl::dos::ParseMemInfo(text);
  if (!info) return;
  Check(zyl::dos::ResidentBytes(*info) <= info->memTotal);
  Check(zyl::dos::SwapInUseBytes(*info) <= info->swapTotal);
  Check(zyl::dos::AllocatableBytes(*info, {}) <= zyl::dos::AvailableBytes(*info));
}

// Every letter given is a mount point of the text, C is "/", and no mount point has two letters.
void CheckMountInfo(std::string_view text) {
  const std::vector<zyl::dos::MountEntry> mounts = zyl::dos::ParseMountInfo(text);
  zyl::dos::DriveLetters letters;
  const zyl::dos::DriveRoots roots = zyl::dos::DriveRootsFromMounts(
      mounts, [](const std::string&) { return true; }, letters);
  Check(roots[zyl::dos::kDriveC] == "/");
  for (ULONG drive = zyl::dos::kDriveC + 1; drive <= zyl::dos::kLastDrive; ++drive) {
    if (roots[drive].empty()) continue;
    bool mounted = false;
    for (const zyl::dos::MountEntry& mount : mounts) mounted |= mount.mountPoint == roots[drive];
    Check(mounted);
    for (ULONG other = drive + 1; other <= zyl::dos::kLastDrive; ++other) {
      Check(roots[other] != roots[drive]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckMemInfo(text);
  CheckMountInfo(text);
  zyl::dos::ParseStatmPages(text);
  return 0;
}
