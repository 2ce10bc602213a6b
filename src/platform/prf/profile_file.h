// Inside the layer: the profile file on disk. A save lands through WriteDisk: by atomic
// replacement (a temporary beside the file, fsync, close, rename, fsync of the directory) that
// takes the old file's owner, group, mode, ACL and extended attributes, or in place where a
// replacement would lose something (more hard links, an owner the process cannot give, no room
// for a new file in the directory, a file mounted over). Every step's failure is returned.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>

namespace zyl::prf {

// The system's error number; 0 is success.
using Error = int;
constexpr Error kNoError = 0;

std::string ReasonFor(Error error);

// The file as read at one moment; exists is false where there is none.
struct DiskFile {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  nlink_t links = 0;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  timespec modified{};
  std::string bytes;
};

// The same file with the same bytes: same identity, size, time and contents.
bool SameFile(const DiskFile& a, const DiskFile& b);

// The file a profile name stands for: its symbolic links followed to the end, to a target that
// may not exist yet.
std::string LinkTarget(const std::string& name);

// A missing file reads as one that does not exist; anything but a regular file is an error.
Error ReadDisk(const std::string& path, DiskFile& file);

// The file as ReadDisk gives it, without its bytes; one that cannot be looked at reads as one
// that does not exist.
DiskFile DescribeDisk(const std::string& path);

// Whether the file that `now` describes may be written: a file marked read-only refuses it,
// whoever runs the program.
Error Writable(const std::string& path, const DiskFile& now);

// Puts the text in the file that `now` describes, which Writable has let be written.
Error WriteDisk(const std::string& path, const DiskFile& now, std::string_view text);

// Removes the temporaries beside the profile that a killed save left: those of its naming that
// no live process holds.
void RemoveStaleTemporaries(const std::string& path);

}  // namespace zyl::prf
