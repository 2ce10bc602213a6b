// The profile services over a real file. The whole profile is read at open and kept. Writes
// change the open profile at once and are put in the file together: at once outside a write
// batch, when the batch ends (or PrfCommitProfile asks) inside one. Just before, the file is read
// again; where someone changed it since the program last read or wrote it, the changes are made
// to what it holds now, so that their lines and keys stay. A result that equals the file writes
// nothing. Nothing is ever kept for later: a failed landing is undone in the open profile, and
// the close writes nothing.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/nls/code_page.h"
#include "platform/prf.h"
#include "platform/prf/profile_file.h"
#include "platform/prf/profile_store.h"
#include "platform/prf/write_batch.h"
#include "platform/testing/failures.h"

namespace {

using zyl::prf::DiskFile;
using zyl::prf::Error;
using zyl::prf::kNoError;
using zyl::prf::ProfileStore;
using zyl::prf::ReasonFor;

constexpr mode_t kNewFileMode = 0666;  // before the umask

using zyl::prf::Change;
using ChangeKind = zyl::prf::Change::Kind;

struct OpenProfile {
  std::string path;    // the file itself, links followed
  ProfileStore store;  // with the changes not yet landed
  DiskFile disk;       // the file as the program last read or wrote it
  std::vector<Change> pending;
  std::optional<ProfileStore> beforePending;  // to go back to if they do not land
  PRFERRORINFO failure{};
};

std::mutex profilesMutex;
std::map<HINI, OpenProfile> profiles;
int batchDepth = 0;            // guarded by profilesMutex
HINI lastHandle = NULLHANDLE;  // handles are not reused: a closed one stays dead
PRFERRORINFO openFailure{};    // guarded by profilesMutex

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

// The file behind the name, once it exists, from any working directory.
std::string FullPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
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
  std::optional<DiskFile> file;
  std::string reason;  // why there is none
};

ReadResult Refused(std::string reason) { return ReadResult{std::nullopt, std::move(reason)}; }

// The profile file; an empty one is made where there is none (a dangling link gets its target).
// Only a regular file is opened, and without waiting, so that a named pipe or a device in its
// place never blocks the start.
ReadResult ReadOrCreate(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return Refused(ReasonFor(errno));
    const int created = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (created < 0) return Refused(ReasonFor(errno));
    if (close(created) != 0) return Refused(ReasonFor(errno));
  } else if (std::optional<std::string> reason = NotAProfile(status.st_mode)) {
    return Refused(*reason);
  }
  DiskFile file;
  if (const Error error = zyl::prf::ReadDisk(path, file)) {
    if (error == EINVAL && stat(path.c_str(), &status) == 0) {
      return Refused(NotAProfile(status.st_mode).value_or(ReasonFor(error)));
    }
    return Refused(ReasonFor(error));
  }
  if (!file.exists) return Refused(ReasonFor(ENOENT));
  return ReadResult{std::move(file), {}};
}

// The pending changes on what the file holds now, and that in the file.
Error LandPending(OpenProfile& profile) {
  DiskFile now;
  if (const Error error = zyl::prf::ReadDisk(profile.path, now)) return error;
  if (!zyl::prf::SameFile(profile.disk, now)) {
    profile.store = zyl::prf::MergedInto(now.bytes, profile.pending);
  }
  const std::string text = profile.store.Serialize();
  if (const Error error = zyl::prf::Writable(profile.path, now)) return error;
  if (now.exists && text == now.bytes) {
    profile.disk = std::move(now);
    return kNoError;
  }
  if (const Error error = zyl::prf::WriteDisk(profile.path, now, text)) return error;
  // What the program wrote, so that a change made since shows at the next landing.
  profile.disk = zyl::prf::DescribeDisk(profile.path);
  profile.disk.bytes = text;
  return kNoError;
}

// Afterwards nothing is pending; on failure the open profile is again what it was before.
bool Land(OpenProfile& profile) {
  if (profile.pending.empty()) return true;
  const Error error = LandPending(profile);
  if (error != kNoError) {
    profile.store = std::move(*profile.beforePending);
    profile.failure = FailureInfo(profile.path, ReasonFor(error));
  }
  profile.pending.clear();
  profile.beforePending.reset();
  return error == kNoError;
}

BOOL WriteChange(HINI hini, Change change) {
  if (change.app.empty()) return FALSE;
  if (change.kind == ChangeKind::kSet && change.key.empty()) return FALSE;
  std::lock_guard<std::mutex> lock(profilesMutex);
  const auto found = profiles.find(hini);
  if (found == profiles.end()) return FALSE;
  OpenProfile& profile = found->second;
  if (!profile.beforePending) profile.beforePending = profile.store;
  zyl::prf::Apply(profile.store, change);
  profile.pending.push_back(std::move(change));
  return batchDepth > 0 || Land(profile) ? TRUE : FALSE;
}

// A null key removes the whole application, a null value the key (as the platform does).
ChangeKind KindFor(PCSZ key, const void* value) {
  if (key == nullptr) return ChangeKind::kEraseApplication;
  return value == nullptr ? ChangeKind::kEraseKey : ChangeKind::kSet;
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
  const std::string target = zyl::prf::LinkTarget(pszFileName);
  ReadResult read = ReadOrCreate(target);
  if (!read.file) {
    RecordOpenFailure(pszFileName, read.reason);
    return NULLHANDLE;
  }
  const std::string path = FullPath(target);
  zyl::prf::RemoveStaleTemporaries(path);
  ProfileStore store = ProfileStore::Parse(read.file->bytes);
  std::lock_guard<std::mutex> lock(profilesMutex);
  const HINI handle = ++lastHandle;
  profiles.emplace(handle, OpenProfile{path, std::move(store), std::move(*read.file), {}, {}, {}});
  return handle;
}

// Nothing is left to write: every write reached the file or failed, and what a batch still holds
// is dropped.
BOOL PrfCloseProfile(HINI hini) {
  if (zyl::testing::ShouldFail("PrfCloseProfile")) return FALSE;
  std::lock_guard<std::mutex> lock(profilesMutex);
  const auto found = profiles.find(hini);
  if (found == profiles.end()) return FALSE;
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
  if (pszApp == nullptr) return FALSE;
  std::string value = pszData != nullptr ? std::string(pszData) + '\0' : std::string();
  return WriteChange(hini, Change{KindFor(pszKey, pszData), pszApp, pszKey != nullptr ? pszKey : "",
                                  std::move(value)});
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen) {
  if (pszApp == nullptr) return FALSE;
  std::string value =
      pData != nullptr ? std::string(static_cast<const char*>(pData), cchDataLen) : std::string();
  return WriteChange(hini, Change{KindFor(pszKey, pData), pszApp, pszKey != nullptr ? pszKey : "",
                                  std::move(value)});
}

BOOL PrfCommitProfile(HINI hini) {
  std::lock_guard<std::mutex> lock(profilesMutex);
  const auto found = profiles.find(hini);
  if (found == profiles.end()) return FALSE;
  return Land(found->second) ? TRUE : FALSE;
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
  for (auto& [handle, profile] : profiles) Land(profile);
}

}  // namespace zyl::prf
