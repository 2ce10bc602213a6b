// The profile services over a real file. The whole profile is read at open and kept; the file
// is replaced atomically (a temporary beside it, fsync, rename, fsync of the directory), so an
// interrupted or failed write leaves the previous profile whole. Outside a write batch every
// write replaces the file at once; inside one the changes are kept and replace it together when
// the batch ends.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/prf.h"
#include "platform/prf/profile_store.h"
#include "platform/prf/write_batch.h"
#include "platform/testing/dos_seams.h"
#include "platform/testing/win_seams.h"

namespace {

using zyl::prf::ProfileStore;
using zyl::testing::ProfileWriteFault;

constexpr mode_t kNewFileMode = 0666;        // before the umask
constexpr mode_t kRecreatedFileMode = 0644;  // a profile removed while open
constexpr mode_t kWriteBits = 0222;

struct OpenProfile {
  std::string path;
  ProfileStore store;
  bool pending = false;  // the store holds changes the file does not
  // Written to since the batch began. Only these are replaced at its end: a file that failed is
  // tried again with its next write or at the close, not after every message.
  bool writtenInBatch = false;
};

std::mutex profilesMutex;
std::map<HINI, OpenProfile> profiles;
int batchDepth = 0;            // guarded by profilesMutex
HINI lastHandle = NULLHANDLE;  // handles are not reused: a closed one stays dead
std::atomic<ProfileWriteFault> writeFault{ProfileWriteFault::kNone};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool Close() {
    const bool closed = fd_ < 0 || close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<std::string> ReadAll(int fd) {
  std::string text;
  char chunk[16384];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

// The file behind a symbolic link is the one replaced, so a linked profile stays linked.
std::string TargetPath(const char* name) {
  char resolved[PATH_MAX];
  return realpath(name, resolved) != nullptr ? std::string(resolved) : std::string(name);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The profile's text; an empty file is made when there is none. nullopt when the file can be
// neither read nor created (a directory of that name, no right to read or create it).
std::optional<std::string> ReadOrCreate(const std::string& path) {
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid() && errno == ENOENT) {
    FileDescriptor created(
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    if (!created.valid() || !created.Close()) return std::nullopt;
    return std::string();
  }
  struct stat status {};
  if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return ReadAll(file.get());
}

// A profile marked read-only refuses writes, whoever runs the program.
bool IsReadOnly(const std::string& path, mode_t& mode) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    mode = kRecreatedFileMode;
    return false;
  }
  mode = status.st_mode & 07777;
  return (mode & kWriteBits) == 0 || access(path.c_str(), W_OK) != 0;
}

void SyncDirectory(const std::string& directory) {
  FileDescriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) fsync(dir.get());
}

bool WriteTemporary(int fd, std::string_view text) {
  if (writeFault.load(std::memory_order_relaxed) == ProfileWriteFault::kWrite) {
    WriteAll(fd, text.substr(0, text.size() / 2));
    return false;
  }
  return WriteAll(fd, text) && fsync(fd) == 0;
}

// A new, empty file beside the profile, named into `name`; its descriptor, or -1.
int CreateTemporary(const std::string& path, std::string& name) {
  name = DirectoryOf(path) + "/." + BaseNameOf(path) + ".XXXXXX";
  return mkostemp(name.data(), O_CLOEXEC);
}

// Whether the file could be replaced now: it is writable and its directory takes a temporary.
bool CanReplace(const std::string& path) {
  mode_t mode = 0;
  if (IsReadOnly(path, mode)) return false;
  std::string temporary;
  FileDescriptor probe(CreateTemporary(path, temporary));
  if (!probe.valid()) return false;
  unlink(temporary.c_str());
  return true;
}

bool ReplaceFile(const std::string& path, const std::string& text) {
  mode_t mode = 0;
  if (IsReadOnly(path, mode)) return false;
  const std::string directory = DirectoryOf(path);
  std::string temporary;
  FileDescriptor file(CreateTemporary(path, temporary));
  if (!file.valid()) return false;
  const bool written = fchmod(file.get(), mode) == 0 && WriteTemporary(file.get(), text);
  const bool closed = file.Close();
  const bool renamed = written && closed &&
                       writeFault.load(std::memory_order_relaxed) != ProfileWriteFault::kRename &&
                       rename(temporary.c_str(), path.c_str()) == 0;
  if (!renamed) {
    unlink(temporary.c_str());
    return false;
  }
  SyncDirectory(directory);
  return true;
}

enum class Change { kSet, kEraseKey, kEraseApplication };

void Apply(ProfileStore& store, PCSZ app, PCSZ key, Change change, std::string value) {
  switch (change) {
    case Change::kSet:
      store.Set(app, key, std::move(value));
      break;
    case Change::kEraseKey:
      store.Erase(app, key);
      break;
    case Change::kEraseApplication:
      store.EraseApplication(app);
      break;
  }
}

bool Flush(OpenProfile& profile) {
  if (!profile.pending) return true;
  if (!ReplaceFile(profile.path, profile.store.Serialize())) return false;
  profile.pending = false;
  return true;
}

// Outside a batch the change goes to a copy, kept only once the file holds it, so the open
// profile and the file never disagree. Inside one it is kept for the batch's end, once the file
// is known to be replaceable, so a write that cannot succeed still fails at once.
BOOL WriteChange(HINI hini, PCSZ app, PCSZ key, Change change, std::string value) {
  if (app == nullptr || *app == '\0') return FALSE;
  if (change == Change::kSet && *key == '\0') return FALSE;
  std::lock_guard<std::mutex> lock(profilesMutex);
  const auto found = profiles.find(hini);
  if (found == profiles.end()) return FALSE;
  OpenProfile& profile = found->second;
  if (batchDepth > 0) {
    if (!CanReplace(profile.path)) return FALSE;
    Apply(profile.store, app, key, change, std::move(value));
    profile.pending = true;
    profile.writtenInBatch = true;
    return TRUE;
  }
  ProfileStore changed = profile.store;
  Apply(changed, app, key, change, std::move(value));
  if (!ReplaceFile(profile.path, changed.Serialize())) return FALSE;
  profile.store = std::move(changed);
  profile.pending = false;
  return TRUE;
}

// A null key removes the whole application, a null value the key (as the platform does).
Change ChangeFor(PCSZ key, const void* value) {
  if (key == nullptr) return Change::kEraseApplication;
  return value == nullptr ? Change::kEraseKey : Change::kSet;
}

std::optional<std::string> StoredValue(HINI hini, PCSZ app, PCSZ key) {
  if (app == nullptr || key == nullptr) return std::nullopt;
  std::lock_guard<std::mutex> lock(profilesMutex);
  const auto found = profiles.find(hini);
  if (found == profiles.end()) return std::nullopt;
  const std::string* value = found->second.store.Find(app, key);
  return value != nullptr ? std::optional<std::string>(*value) : std::nullopt;
}

bool IsOpen(HINI hini) {
  std::lock_guard<std::mutex> lock(profilesMutex);
  return profiles.contains(hini);
}

}  // namespace

HINI PrfOpenProfile(HAB /*hab*/, PCSZ pszFileName) {
  if (zyl::testing::ShouldFail("PrfOpenProfile")) return NULLHANDLE;
  if (pszFileName == nullptr || *pszFileName == '\0') return NULLHANDLE;
  std::optional<std::string> text = ReadOrCreate(pszFileName);
  if (!text) return NULLHANDLE;
  // Resolved once the file exists, so later writes find it from any working directory.
  const std::string path = TargetPath(pszFileName);
  std::lock_guard<std::mutex> lock(profilesMutex);
  const HINI handle = ++lastHandle;
  profiles.emplace(handle, OpenProfile{path, ProfileStore::Parse(*text)});
  return handle;
}

// Changes the file could not take stay pending, and the profile open, so a close can be retried.
BOOL PrfCloseProfile(HINI hini) {
  if (zyl::testing::ShouldFail("PrfCloseProfile")) return FALSE;
  std::lock_guard<std::mutex> lock(profilesMutex);
  const auto found = profiles.find(hini);
  if (found == profiles.end() || !Flush(found->second)) return FALSE;
  profiles.erase(found);
  return TRUE;
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
  if (pBuffer == nullptr || cchBufferMax == 0 || !IsOpen(hini)) return 0;
  const std::optional<std::string> stored = StoredValue(hini, pszApp, pszKey);
  if (!stored && pszDefault == nullptr) return 0;
  const std::string_view text = stored ? zyl::prf::TextOf(*stored) : std::string_view(pszDefault);
  const std::size_t copied = std::min<std::size_t>(text.size(), cchBufferMax - 1);
  auto* buffer = static_cast<char*>(pBuffer);
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return static_cast<ULONG>(copied + 1);
}

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
  if (!IsOpen(hini)) return 0;
  const std::optional<std::string> stored = StoredValue(hini, pszApp, pszKey);
  return stored ? zyl::prf::LeadingNumber(zyl::prf::TextOf(*stored)) : sDefault;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  std::string value = pszData != nullptr ? std::string(pszData) + '\0' : std::string();
  return WriteChange(hini, pszApp, pszKey, ChangeFor(pszKey, pszData), std::move(value));
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen) {
  std::string value =
      pData != nullptr ? std::string(static_cast<const char*>(pData), cchDataLen) : std::string();
  return WriteChange(hini, pszApp, pszKey, ChangeFor(pszKey, pData), std::move(value));
}

namespace zyl::prf {

void BeginWriteBatch() {
  std::lock_guard<std::mutex> lock(profilesMutex);
  ++batchDepth;
}

void EndWriteBatch() {
  std::lock_guard<std::mutex> lock(profilesMutex);
  if (batchDepth == 0 || --batchDepth > 0) return;
  for (auto& [handle, profile] : profiles) {
    if (profile.writtenInBatch) Flush(profile);
    profile.writtenInBatch = false;
  }
}

}  // namespace zyl::prf

namespace zyl::testing {

void SetProfileWriteFault(ProfileWriteFault fault) {
  writeFault.store(fault, std::memory_order_relaxed);
}

}  // namespace zyl::testing
