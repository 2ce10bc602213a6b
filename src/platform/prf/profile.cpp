// The profile services over a real file. The whole profile is read at open and kept; the file
// is replaced atomically (a temporary beside it, fsync, rename, fsync of the directory), so an
// interrupted or failed write leaves the previous profile whole. Outside a write batch every
// write replaces the file at once. Inside one, each write brings a temporary up to date at once,
// so that a write the file cannot take fails when it is made; the temporary replaces the file
// when the batch ends. Nothing is ever kept for later: a failed write is undone in the open
// profile, and the close writes nothing.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/nls/code_page.h"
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

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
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

// A temporary beside the profile that replaces it when the batch ends.
struct Temporary {
  std::string name;
  FileDescriptor file;
};

struct OpenProfile {
  std::string path;
  ProfileStore store;
  // Inside a batch: the profile as the file holds it, to go back to if the batch fails.
  std::optional<ProfileStore> beforeBatch;
  std::optional<Temporary> temporary;
  bool batchFailed = false;
  PRFERRORINFO failure{};
};

std::mutex profilesMutex;
std::map<HINI, OpenProfile> profiles;
int batchDepth = 0;            // guarded by profilesMutex
HINI lastHandle = NULLHANDLE;  // handles are not reused: a closed one stays dead
PRFERRORINFO openFailure{};    // guarded by profilesMutex
std::atomic<ProfileWriteFault> writeFault{ProfileWriteFault::kNone};

ProfileWriteFault Fault() { return writeFault.load(std::memory_order_relaxed); }

// An error is the system's error number; 0 is success.
using Error = int;
constexpr Error kNoError = 0;

std::string ReasonFor(Error error) { return std::system_category().message(error); }

// The file's full path and the reason, in code page 437 for the program's message box.
PRFERRORINFO FailureInfo(const std::string& path, const std::string& reason) {
  PRFERRORINFO info{};
  std::error_code ignored;
  const std::string full = std::filesystem::absolute(path, ignored).lexically_normal().string();
  const std::string shownPath = zyl::nls::Cp437FromUtf8(full.empty() ? path : full);
  shownPath.copy(info.szFile, sizeof info.szFile - 1);
  zyl::nls::Cp437FromUtf8(reason).copy(info.szReason, sizeof info.szReason - 1);
  return info;
}

Error WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return kNoError;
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

// Why a file of this kind cannot be a profile; nullopt for a regular file.
std::optional<std::string> NotAProfile(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return ReasonFor(EISDIR);
  if (S_ISFIFO(mode)) return "Is a named pipe";
  if (S_ISSOCK(mode)) return "Is a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device";
  return "Is not a regular file";
}

struct ReadResult {
  std::optional<std::string> text;
  std::string reason;  // why there is no text
};

ReadResult Refused(std::string reason) { return ReadResult{std::nullopt, std::move(reason)}; }

// The profile's text; an empty file is made when there is none. Only a regular file is opened,
// and without waiting, so that a named pipe or a device in its place never blocks the start.
ReadResult ReadOrCreate(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return Refused(ReasonFor(errno));
    FileDescriptor created(
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    if (!created.valid()) return Refused(ReasonFor(errno));
    if (!created.Close()) return Refused(ReasonFor(errno));
    return ReadResult{std::string(), {}};
  }
  if (std::optional<std::string> reason = NotAProfile(status.st_mode)) return Refused(*reason);
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) return Refused(ReasonFor(errno));
  if (fstat(file.get(), &status) != 0) return Refused(ReasonFor(errno));
  if (std::optional<std::string> reason = NotAProfile(status.st_mode)) return Refused(*reason);
  std::optional<std::string> text = ReadAll(file.get());
  if (!text) return Refused(ReasonFor(errno));
  return ReadResult{std::move(text), {}};
}

// A profile marked read-only refuses writes, whoever runs the program. Its mode goes to the file
// that replaces it.
Error CheckWritable(const std::string& path, mode_t& mode) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    mode = kRecreatedFileMode;
    return kNoError;
  }
  mode = status.st_mode & 07777;
  if ((mode & kWriteBits) == 0) return EACCES;
  return access(path.c_str(), W_OK) == 0 ? kNoError : errno;
}

void SyncDirectory(const std::string& directory) {
  FileDescriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) fsync(dir.get());
}

// A new, empty file beside the profile with the profile's mode.
Error CreateTemporary(const std::string& path, Temporary& temporary) {
  mode_t mode = 0;
  if (const Error error = CheckWritable(path, mode)) return error;
  temporary.name = DirectoryOf(path) + "/." + BaseNameOf(path) + ".XXXXXX";
  temporary.file = FileDescriptor(Fault() == ProfileWriteFault::kCreate
                                      ? (errno = EACCES, -1)
                                      : mkostemp(temporary.name.data(), O_CLOEXEC));
  if (!temporary.file.valid()) return errno;
  if (fchmod(temporary.file.get(), mode) != 0) {
    const Error error = errno;
    unlink(temporary.name.c_str());
    return error;
  }
  return kNoError;
}

// The temporary holds exactly the text afterwards, or the error.
Error FillTemporary(const Temporary& temporary, std::string_view text) {
  const int fd = temporary.file.get();
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) return errno;
  if (Fault() == ProfileWriteFault::kWrite) {
    WriteAll(fd, text.substr(0, text.size() / 2));
    return ENOSPC;
  }
  return WriteAll(fd, text);
}

void Discard(Temporary& temporary) {
  temporary.file.Close();
  unlink(temporary.name.c_str());
}

// The temporary, synced, takes the profile's place.
Error Commit(Temporary& temporary, const std::string& path) {
  Error error = fsync(temporary.file.get()) == 0 ? kNoError : errno;
  if (!temporary.file.Close() && error == kNoError) error = errno;
  if (error == kNoError && Fault() == ProfileWriteFault::kRename) error = EIO;
  if (error == kNoError && rename(temporary.name.c_str(), path.c_str()) != 0) error = errno;
  if (error != kNoError) {
    unlink(temporary.name.c_str());
    return error;
  }
  SyncDirectory(DirectoryOf(path));
  return kNoError;
}

Error ReplaceFile(const std::string& path, std::string_view text) {
  Temporary temporary;
  if (const Error error = CreateTemporary(path, temporary)) return error;
  if (const Error error = FillTemporary(temporary, text)) {
    Discard(temporary);
    return error;
  }
  return Commit(temporary, path);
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

void RecordFailure(OpenProfile& profile, Error error) {
  profile.failure = FailureInfo(profile.path, ReasonFor(error));
}

// The batch's changes are dropped: the open profile is again what the file holds.
void FailBatch(OpenProfile& profile, Error error) {
  if (profile.temporary) Discard(*profile.temporary);
  profile.temporary.reset();
  if (profile.beforeBatch) profile.store = std::move(*profile.beforeBatch);
  profile.beforeBatch.reset();
  profile.batchFailed = true;
  RecordFailure(profile, error);
}

// Inside a batch: the change goes to the open profile and at once to the temporary. After one
// failure every further write of the batch fails too, so the file never gets half a save.
BOOL WriteInBatch(OpenProfile& profile, PCSZ app, PCSZ key, Change change, std::string value) {
  if (profile.batchFailed) return FALSE;
  if (!profile.beforeBatch) profile.beforeBatch = profile.store;
  Error error = kNoError;
  if (!profile.temporary) {
    profile.temporary.emplace();
    error = CreateTemporary(profile.path, *profile.temporary);
    if (error != kNoError) profile.temporary.reset();
  }
  if (error == kNoError) {
    Apply(profile.store, app, key, change, std::move(value));
    error = FillTemporary(*profile.temporary, profile.store.Serialize());
  }
  if (error != kNoError) {
    FailBatch(profile, error);
    return FALSE;
  }
  return TRUE;
}

// Outside a batch the change goes to a copy, kept only once the file holds it, so the open
// profile and the file never disagree.
BOOL WriteAtOnce(OpenProfile& profile, PCSZ app, PCSZ key, Change change, std::string value) {
  ProfileStore changed = profile.store;
  Apply(changed, app, key, change, std::move(value));
  if (const Error error = ReplaceFile(profile.path, changed.Serialize())) {
    RecordFailure(profile, error);
    return FALSE;
  }
  profile.store = std::move(changed);
  return TRUE;
}

BOOL WriteChange(HINI hini, PCSZ app, PCSZ key, Change change, std::string value) {
  if (app == nullptr || *app == '\0') return FALSE;
  if (change == Change::kSet && *key == '\0') return FALSE;
  std::lock_guard<std::mutex> lock(profilesMutex);
  const auto found = profiles.find(hini);
  if (found == profiles.end()) return FALSE;
  return batchDepth > 0 ? WriteInBatch(found->second, app, key, change, std::move(value))
                        : WriteAtOnce(found->second, app, key, change, std::move(value));
}

void EndBatch(OpenProfile& profile) {
  if (profile.temporary) {
    if (const Error error = Commit(*profile.temporary, profile.path)) {
      FailBatch(profile, error);
    }
  }
  profile.temporary.reset();
  profile.beforeBatch.reset();
  profile.batchFailed = false;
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

void RecordOpenFailure(PCSZ name, const std::string& reason) {
  std::lock_guard<std::mutex> lock(profilesMutex);
  openFailure = FailureInfo(name != nullptr ? name : "", reason);
}

}  // namespace

HINI PrfOpenProfile(HAB /*hab*/, PCSZ pszFileName) {
  if (zyl::testing::ShouldFail("PrfOpenProfile")) {
    RecordOpenFailure(pszFileName, ReasonFor(EIO));
    return NULLHANDLE;
  }
  if (pszFileName == nullptr || *pszFileName == '\0') {
    RecordOpenFailure(pszFileName, ReasonFor(ENOENT));
    return NULLHANDLE;
  }
  const ReadResult read = ReadOrCreate(pszFileName);
  if (!read.text) {
    RecordOpenFailure(pszFileName, read.reason);
    return NULLHANDLE;
  }
  // Resolved once the file exists, so later writes find it from any working directory.
  const std::string path = TargetPath(pszFileName);
  std::lock_guard<std::mutex> lock(profilesMutex);
  const HINI handle = ++lastHandle;
  profiles.emplace(handle, OpenProfile{path, ProfileStore::Parse(*read.text), {}, {}, false, {}});
  return handle;
}

// Nothing is left to write: every write reached the file or failed when it was made.
BOOL PrfCloseProfile(HINI hini) {
  if (zyl::testing::ShouldFail("PrfCloseProfile")) return FALSE;
  std::lock_guard<std::mutex> lock(profilesMutex);
  const auto found = profiles.find(hini);
  if (found == profiles.end()) return FALSE;
  if (found->second.temporary) Discard(*found->second.temporary);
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

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                         ULONG* pulBufferLength) {
  if (pulBufferLength == nullptr) return FALSE;
  const std::optional<std::string> stored = StoredValue(hini, pszApp, pszKey);
  if (!stored) return FALSE;
  const std::size_t copied = std::min<std::size_t>(stored->size(), *pulBufferLength);
  if (pBuffer != nullptr) std::memcpy(pBuffer, stored->data(), copied);
  *pulBufferLength = static_cast<ULONG>(pBuffer != nullptr ? copied : stored->size());
  return TRUE;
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

BOOL PrfQueryProfileError(HINI hini, PRFERRORINFO* pInfo) {
  if (pInfo == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(profilesMutex);
  if (hini == NULLHANDLE) {
    *pInfo = openFailure;
  } else {
    const auto found = profiles.find(hini);
    if (found == profiles.end()) return FALSE;
    *pInfo = found->second.failure;
  }
  return pInfo->szReason[0] != '\0';
}

namespace zyl::prf {

void BeginWriteBatch() {
  std::lock_guard<std::mutex> lock(profilesMutex);
  ++batchDepth;
}

void EndWriteBatch() {
  std::lock_guard<std::mutex> lock(profilesMutex);
  if (batchDepth == 0 || --batchDepth > 0) return;
  for (auto& [handle, profile] : profiles) EndBatch(profile);
}

}  // namespace zyl::prf

namespace zyl::testing {

void SetProfileWriteFault(ProfileWriteFault fault) {
  writeFault.store(fault, std::memory_order_relaxed);
}

}  // namespace zyl::testing
