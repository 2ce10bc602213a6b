// Inside the layer: drive letters on the host's file systems.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace zyl::dos {

constexpr ULONG kDriveC = 3;
constexpr ULONG kLastDrive = 26;  // Z

// Host directory of each drive by drive number (1 = A); empty: no file system behind it.
using DriveRoots = std::array<std::string, kLastDrive + 1>;

struct MountEntry {
  std::string device;  // "major:minor"
  std::string mountPoint;
  std::string type;
  std::string source;  // "/dev/sda1", "rpool/home"
  std::string root;    // the directory of the file system mounted there
  std::string superOptions;
};

// Machines with thousands of mounts have a mountinfo of a few hundred KB.
constexpr std::size_t kMountInfoBound = 4 * 1024 * 1024;
std::vector<MountEntry> ParseMountInfo(std::string_view text);
// Pseudo and memory file systems, network file systems, host shares, stacked views, discs and
// the EFI system partition: what holds no local data of the user's, or shows another's.
bool TakesNoAutomaticLetter(const MountEntry& mount);
// The last drive the program shows (L): the drive map names no letter past it.
constexpr ULONG kLastShownDrive = 12;
// "D=/home;E=/media/data" (also "D:/home", "d=~/home"); C is "/" unless the map names it. Each
// entry that cannot be used is refused with a line naming it and the form it takes.
struct DriveMap {
  DriveRoots roots;
  std::vector<std::string> refusals;
};
DriveMap ReadDriveMap(std::string_view map, std::string_view home);
// The mount point each letter was given, kept for the run: a file system keeps its letter while
// it is mounted and gets it back when mounted again, unless a new one took the letter meanwhile.
using DriveLetters = std::array<std::string, kLastDrive + 1>;
// C is "/", D onward the further local file systems, each device (or ZFS pool) once, in mount
// order as they first appear.
DriveRoots DriveRootsFromMounts(const std::vector<MountEntry>& mounts,
                                const std::function<bool(const std::string&)>& hasBlocks,
                                DriveLetters& letters);
// Allocation units of f_frsize bytes, expressed as sectors of at most 16 bits each.
FSALLOCATE AllocationOf(std::uint64_t blocks, std::uint64_t blocksAvailable,
                        std::uint64_t fragmentBytes);
// What statvfs says of a file system, in 64-bit counts.
struct FileSystemSpace {
  std::uint64_t blocks = 0;
  std::uint64_t blocksAvailable = 0;
  std::uint64_t fragmentBytes = 0;
  std::uint64_t id = 0;
};
// statvfs of the path, asked on a helper thread of the path's own and waited for a bounded
// time; nullopt when it fails or has not answered. A question left unanswered stays in flight
// and no second one is asked of the path until it answers.
std::optional<FileSystemSpace> AskFileSystemSpace(const std::string& path);
// The drive map in force now: the test's or ZYLORAN_DRIVES, else <proc root>/self/mountinfo.
DriveRoots CurrentDriveRoots();

}  // namespace zyl::dos
