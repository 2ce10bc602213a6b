// Test seams of the kernel services. Chosen explicitly by tests; the product never calls them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/types.h"

namespace zyl::testing {

// DosGetDateTime returns this reading while set; std::nullopt returns to the host clock.
void SetFixedClock(std::optional<DATETIME> reading);
// DosBeep calls the recorder (and does not sound or wait) while set; nullptr restores sound.
void SetBeepRecorder(std::function<void(ULONG freq, ULONG dur)> recorder);
// The /proc root (default "/proc", or ZYLORAN_PROC) and the drive map (default: the mounted
// file systems, or ZYLORAN_DRIVES, e.g. "C=/;D=/home"); empty text returns to the default.
void SetProcRoot(const std::string& root);
void SetDriveMap(const std::string& map);
// The host page size in which the layer reads /proc's page counts; 0 returns to the kernel's.
void SetHostPageSize(std::uint64_t bytes);
// The layer's current drive and directories back to their start (C:\).
void ResetCurrentDirectories();

// While set, every profile write fails at that step, as a folder without write access
// (kCreate: no file can be made beside the profile, which is then written in place), a full disk
// (kWrite: the new text is cut short), a failing disk or network file system (kFsync, kClose,
// kRename) or a failing sync of the folder after the rename (kDirectorySync) would make it fail.
enum class ProfileWriteFault { kNone, kCreate, kWrite, kFsync, kClose, kRename, kDirectorySync };
void SetProfileWriteFault(ProfileWriteFault fault);

// The sound device DosBeep opens (default "default"); a name with no device behind it stands
// for a machine without sound. Empty text returns to the default.
void SetBeepDevice(const std::string& name);

}  // namespace zyl::testing
