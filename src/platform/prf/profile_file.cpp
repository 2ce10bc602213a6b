#include "platform/prf/profile_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/testing/dos_seams.h"

namespace zyl::prf {

namespace {

using testing::ProfileWriteFault;

constexpr mode_t kRecreatedFileMode = 0644;  // a profile removed while open
constexpr mode_t kWriteBits = 0222;
constexpr int kMaxLinks = 40;
constexpr std::string_view kTemporaryLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporarySuffixLength = 6;  // mkostemp's XXXXXX

std::atomic<ProfileWriteFault> writeFault{ProfileWriteFault::kNone};

bool FaultAt(ProfileWriteFault step) { return writeFault.load(std::memory_order_relaxed) == step; }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // The error of the close, which a network file system may report only here.
  Error Close() {
    if (fd_ < 0) return kNoError;
    const Error error = close(std::exchange(fd_, -1)) == 0 ? kNoError : errno;
    return error;
  }

 private:
  int fd_;
};

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TemporaryPrefix(const std::string& path) {
  std::string prefix(1, '.');
  prefix += BaseNameOf(path);
  prefix += '.';
  return prefix;
}

// The text from the file's start on, with the full-disk seam where `faults` allows it.
Error WriteAllAt(int fd, std::string_view text, bool faults) {
  if (faults && FaultAt(ProfileWriteFault::kWrite)) {
    WriteAllAt(fd, text.substr(0, text.size() / 2), false);
    return ENOSPC;
  }
  off_t offset = 0;
  while (!text.empty()) {
    const ssize_t written = pwrite(fd, text.data(), text.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return kNoError;
}

Error Sync(int fd, bool faults) {
  if (faults && FaultAt(ProfileWriteFault::kFsync)) return EIO;
  return fsync(fd) == 0 ? kNoError : errno;
}

Error ReadAll(int fd, std::string& text) {
  text.clear();
  char chunk[16384];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return kNoError;
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

void Describe(const struct stat& status, DiskFile& file) {
  file.exists = true;
  file.device = status.st_dev;
  file.inode = status.st_ino;
  file.links = status.st_nlink;
  file.owner = status.st_uid;
  file.group = status.st_gid;
  file.mode = status.st_mode & 07777;
  file.modified = status.st_mtim;
}

// The file holds exactly the text afterwards, synced, or the error.
Error PutBytes(int fd, std::string_view text, bool faults) {
  if (const Error error = WriteAllAt(fd, text, faults)) return error;
  if (ftruncate(fd, static_cast<off_t>(text.size())) != 0) return errno;
  return Sync(fd, faults);
}

void PutBackInPlace(const std::string& path, std::string_view bytes) {
  FileDescriptor file(open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (file.valid()) PutBytes(file.get(), bytes, false);
}

// The old bytes are known until the new ones are synced and closed, and go back if they are not.
Error WriteInPlace(const std::string& path, const DiskFile& now, std::string_view text) {
  FileDescriptor file(open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return errno;
  Error error = PutBytes(file.get(), text, true);
  if (error != kNoError) PutBytes(file.get(), now.bytes, false);
  const Error closed = FaultAt(ProfileWriteFault::kClose) ? EIO : file.Close();
  if (error == kNoError && closed != kNoError) {
    PutBackInPlace(path, now.bytes);
    error = closed;
  }
  return error;
}

std::vector<std::string> AttributeNames(const std::string& path, int fd) {
  for (;;) {
    const ssize_t size = fd >= 0 ? flistxattr(fd, nullptr, 0) : listxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return {};
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = fd >= 0 ? flistxattr(fd, names.data(), names.size())
                                : listxattr(path.c_str(), names.data(), names.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return {};
    std::vector<std::string> list;
    for (std::size_t from = 0; from < static_cast<std::size_t>(got);) {
      const std::size_t end = names.find('\0', from);
      list.emplace_back(names.substr(from, end - from));
      from = end + 1;
    }
    return list;
  }
}

// Every extended attribute of the old file, the ACL among them, on the new one, and none that
// the new one inherited from its directory; those the process may not set are left.
void CopyExtendedAttributes(const std::string& from, int to) {
  const std::vector<std::string> names = AttributeNames(from, -1);
  for (const std::string& name : AttributeNames({}, to)) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      fremovexattr(to, name.c_str());
    }
  }
  for (const std::string& name : names) {
    const ssize_t size = getxattr(from.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) continue;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = getxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (got >= 0) fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0);
  }
}

// Whether the temporary now carries what the file carries; false where the owner cannot be
// given to it.
bool TakeOverAttributes(const std::string& path, const DiskFile& now, int fd, Error& error) {
  const mode_t mode = now.exists ? now.mode : kRecreatedFileMode;
  if (now.exists && fchown(fd, now.owner, now.group) != 0) {
    fchown(fd, static_cast<uid_t>(-1), now.group);
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    error = errno;
    return true;
  }
  if (now.exists && status.st_uid != now.owner) return false;
  if (fchmod(fd, mode) != 0) {
    error = errno;
    return true;
  }
  if (now.exists) CopyExtendedAttributes(path, fd);
  return true;
}

// A file system that cannot sync a directory (EINVAL) has nothing more to sync.
Error SyncDirectory(const std::string& directory) {
  if (FaultAt(ProfileWriteFault::kDirectorySync)) return EIO;
  FileDescriptor opened(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.valid()) return errno;
  const Error error = Sync(opened.get(), false);
  return error == EINVAL ? kNoError : error;
}

// How a replacement ended: in place is where the file must be written instead.
struct Replacement {
  Error error = kNoError;
  bool inPlace = false;
};

Replacement InPlaceInstead() { return Replacement{kNoError, true}; }

bool NoRoomForANewFile(Error error) { return error == EACCES || error == EPERM; }
bool MountedOver(Error error) { return error == EBUSY || error == EXDEV; }

// The synced temporary takes the file's place. It is locked while it exists, so that a start-up
// beside it knows it is no leftover.
Replacement Replace(const std::string& path, const DiskFile& now, std::string_view text) {
  std::string name = DirectoryOf(path) + "/" + TemporaryPrefix(path) + "XXXXXX";
  FileDescriptor file(FaultAt(ProfileWriteFault::kCreate) ? (errno = EACCES, -1)
                                                          : mkostemp(name.data(), O_CLOEXEC));
  if (!file.valid()) {
    const Error error = errno;
    if (now.exists && NoRoomForANewFile(error)) return InPlaceInstead();
    return Replacement{error, false};
  }
  const FileDescriptor lock(dup(file.get()));
  if (lock.valid()) flock(lock.get(), LOCK_EX);
  const auto failed = [&](Error error, bool inPlace = false) {
    file.Close();
    unlink(name.c_str());
    return Replacement{error, inPlace};
  };
  Error error = kNoError;
  if (!TakeOverAttributes(path, now, file.get(), error)) return failed(kNoError, true);
  if (error == kNoError) error = PutBytes(file.get(), text, true);
  if (error != kNoError) return failed(error);
  error = FaultAt(ProfileWriteFault::kClose) ? EIO : file.Close();
  if (error != kNoError) return failed(error);
  error = FaultAt(ProfileWriteFault::kRename) ? EIO : kNoError;
  if (error == kNoError && rename(name.c_str(), path.c_str()) != 0) error = errno;
  if (error != kNoError) return failed(error, now.exists && MountedOver(error));
  return Replacement{SyncDirectory(DirectoryOf(path)), false};
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kTemporarySuffixLength || !name.starts_with(prefix)) {
    return false;
  }
  return name.substr(prefix.size()).find_first_not_of(kTemporaryLetters) == std::string::npos;
}

}  // namespace

std::string ReasonFor(Error error) { return std::system_category().message(error); }

bool SameFile(const DiskFile& a, const DiskFile& b) {
  if (a.exists != b.exists) return false;
  if (!a.exists) return true;
  return a.device == b.device && a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec && a.bytes == b.bytes;
}

std::string LinkTarget(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof target) break;
    const std::string_view link(target, static_cast<std::size_t>(length));
    path = link.starts_with('/') ? std::string(link) : DirectoryOf(path) + "/" + std::string(link);
  }
  return path;
}

Error ReadDisk(const std::string& path, DiskFile& file) {
  file = DiskFile{};
  FileDescriptor opened(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!opened.valid()) return errno == ENOENT ? kNoError : errno;
  struct stat status {};
  if (fstat(opened.get(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
  Describe(status, file);
  return ReadAll(opened.get(), file.bytes);
}

DiskFile DescribeDisk(const std::string& path) {
  DiskFile file;
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) Describe(status, file);
  return file;
}

Error Writable(const std::string& path, const DiskFile& now) {
  if (!now.exists) return kNoError;
  if ((now.mode & kWriteBits) == 0) return EACCES;
  return access(path.c_str(), W_OK) == 0 ? kNoError : errno;
}

Error WriteDisk(const std::string& path, const DiskFile& now, std::string_view text) {
  if (now.exists && now.links > 1) return WriteInPlace(path, now, text);
  const Replacement replacement = Replace(path, now, text);
  return replacement.inPlace ? WriteInPlace(path, now, text) : replacement.error;
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string prefix = TemporaryPrefix(path);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(DirectoryOf(path), error)) {
    const std::string name = entry.path().filename().string();
    if (!IsTemporaryName(name, prefix)) continue;
    const FileDescriptor file(
        open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (flock(file.get(), LOCK_EX | LOCK_NB) == 0) unlink(entry.path().c_str());
  }
}

}  // namespace zyl::prf

namespace zyl::testing {

void SetProfileWriteFault(ProfileWriteFault fault) {
  prf::writeFault.store(fault, std::memory_order_relaxed);
}

}  // namespace zyl::testing
