#include "platform/dos/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/dos.h"
#include "platform/dos/drives.h"
#include "platform/dos/meminfo.h"
#include "platform/testing/dos_seams.h"

namespace zyl::dos {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 2> kSystemDirectory = {"OS2", "SYSTEM"};
constexpr std::string_view kSwapFileName = "SWAPPER.DAT";
constexpr ULONG FILE_READONLY = 0x01;
constexpr ULONG FILE_DIRECTORY = 0x10;

// The array is indexed by drive number with 1 for A, so slot 0 stays unused. An empty component
// list means the drive's root.
struct CurrentDirectories {
  std::mutex mutex;
  ULONG drive = kDriveC;
  std::array<std::vector<std::string>, kLastDrive + 1> components;
};

// Built at first use, which the language makes thread-safe. The reference itself gives no
// protection: callers lock its mutex before touching the other members.
CurrentDirectories& Current() {
  static CurrentDirectories current;
  return current;
}

// Folds ASCII letters only, so other characters in a name must match byte for byte.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The views point into the caller's text, which must outlive them. Empty pieces are dropped, so
// "\OS2\\SYSTEM\" gives "OS2" and "SYSTEM".
std::vector<std::string_view> ComponentsOf(std::string_view path) {
  std::vector<std::string_view> components;
  while (!path.empty()) {
    const auto end = std::find_if(path.begin(), path.end(), IsSeparator);
    const auto length = static_cast<std::size_t>(end - path.begin());
    if (length > 0) components.push_back(path.substr(0, length));
    path.remove_prefix(std::min(length + 1, path.size()));
  }
  return components;
}

void Apply(std::vector<std::string>& components, std::string_view component) {
  if (component == ".") return;
  if (component == "..") {
    // At the root ".." has nothing to remove and is ignored, so the list never climbs above the
    // drive's root.
    if (!components.empty()) components.pop_back();
    return;
  }
  components.emplace_back(component);
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& components) {
  std::string path = root;
  for (const std::string& component : components) {
    // Keeps a root of "/" from producing a double slash.
    if (path.empty() || path.back() != '/') path += '/';
    path += component;
  }
  return path;
}

// The host's spelling of a name in the directory, matched without regard to case.
std::string HostSpelling(const std::string& directory, const std::string& name) {
  std::error_code error;
  // The exact name is tried first: it must win where the host holds both "a" and "A", and it saves
  // a directory scan. symlink_status makes a link count even if its target is gone.
  if (fs::exists(fs::symlink_status(JoinHost(directory, {name}), error))) return name;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    std::string found = entry->path().filename().string();
    if (SameIgnoringCase(found, name)) return found;
  }
  // With no match, or a directory that cannot be read, the given name is kept, so a missing file
  // still gets a host path and fails later at the query.
  return name;
}

bool IsSystemDirectoryPrefix(ULONG drive, const std::vector<std::string>& components) {
  return drive == kDriveC && components.size() >= kSystemDirectory.size() &&
         SameIgnoringCase(components[0], kSystemDirectory[0]) &&
         SameIgnoringCase(components[1], kSystemDirectory[1]);
}

void MatchHost(HostPlace& place, const std::string& root) {
  if (IsSystemDirectoryPrefix(place.drive, place.components)) {
    const std::size_t depth = place.components.size();
    // Only the directory itself and its swap file are special; a path to another name below it
    // goes on to the host lookup. For the special ones hostPath stays empty, so users must check
    // kind before using it.
    if (depth == 2 || (depth == 3 && SameIgnoringCase(place.components[2], kSwapFileName))) {
      place.kind = depth == 2 ? HostPlace::Kind::kSystemDirectory : HostPlace::Kind::kSwapFile;
      place.components.assign(kSystemDirectory.begin(), kSystemDirectory.end());
      if (depth == 3) place.components.emplace_back(kSwapFileName);
      return;
    }
  }
  std::string directory = root;
  for (std::string& component : place.components) {
    // Each name is corrected before the next is looked up, since the next scan needs the
    // directory's real spelling. The corrected components also appear in FullName.
    component = HostSpelling(directory, component);
    directory = JoinHost(directory, {component});
  }
  place.hostPath = directory;
}

// A host path lies on the drive whose root is its longest leading part.
void PlaceOnDrive(HostPlace& place, const DriveRoots& roots) {
  const std::vector<std::string_view> parts = ComponentsOf(place.hostPath);
  std::size_t bestDepth = 0;
  for (ULONG drive = 1; drive <= kLastDrive; ++drive) {
    if (roots[drive].empty()) continue;
    const std::vector<std::string_view> rootParts = ComponentsOf(roots[drive]);
    const bool under = rootParts.size() <= parts.size() &&
                       std::equal(rootParts.begin(), rootParts.end(), parts.begin());
    // The test for drive 0 lets a root of "/" match, whose depth is 0. After that only a deeper
    // root replaces it, so equal depths keep the lower letter. With C at "/" and D at "/home",
    // "/home/user/x" lands on D with components "user" and "x".
    if (under && (place.drive == 0 || rootParts.size() > bestDepth)) {
      place.drive = drive;
      bestDepth = rootParts.size();
    }
  }
  if (place.drive == 0) return;
  for (std::size_t i = bestDepth; i < parts.size(); ++i) Apply(place.components, parts[i]);
}

// Gives the drive number, so "d:" is 4. Without a letter before the colon there is no prefix, and
// the text is resolved on the current drive.
std::optional<ULONG> DrivePrefix(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  const char letter = static_cast<char>(Lower(path[0]));
  if (letter < 'a' || letter > 'z') return std::nullopt;
  return static_cast<ULONG>(letter - 'a' + 1);
}

std::string JoinPlatform(const std::vector<std::string>& components) {
  std::string text;
  for (const std::string& component : components) {
    if (!text.empty()) text += '\\';
    text += component;
  }
  return text;
}

bool ExistsAsDirectory(const HostPlace& place) {
  if (place.kind != HostPlace::Kind::kHost) return place.kind == HostPlace::Kind::kSystemDirectory;
  std::error_code error;
  return fs::is_directory(place.hostPath, error);
}

bool ExistsAsFile(const HostPlace& place) {
  if (place.kind != HostPlace::Kind::kHost) return place.kind == HostPlace::Kind::kSwapFile;
  std::error_code error;
  return fs::is_regular_file(place.hostPath, error);
}

// A drive whose file system does not answer in a bounded time is not ready: its files are not
// looked at, which could hang the caller as long as the file system hangs.
bool Answers(const std::string& root) { return AskFileSystemSpace(root).has_value(); }

bool IsReady(ULONG drive, const DriveRoots& roots) {
  return drive >= 1 && drive <= kLastDrive && !roots[drive].empty();
}

// rc is written only when nullopt is returned, so the caller sets its starting value.
std::optional<FILESTATUS> StatusOf(const HostPlace& place, APIRET& rc) {
  FILESTATUS status{};
  if (place.kind == HostPlace::Kind::kSystemDirectory) {
    status.attrFile = FILE_DIRECTORY;
    return status;
  }
  if (place.kind == HostPlace::Kind::kSwapFile) {
    const std::optional<MemInfo> info = ReadMemInfo();
    if (!info) {
      rc = ERROR_NOT_READY;
      return std::nullopt;
    }
    // The swap file's size is the swap in use at this moment, not that of a file on disk.
    status.cbFile = status.cbFileAlloc = SwapInUseBytes(*info);
    return status;
  }
  struct stat host {};
  if (stat(place.hostPath.c_str(), &host) != 0) {
    rc = ERROR_FILE_NOT_FOUND;
    return std::nullopt;
  }
  // st_blocks counts units of 512 bytes whatever block size the file system uses: 16 blocks are
  // 8192 bytes. A sparse file can thus have less allocated than its length.
  constexpr QWORD kBlockBytes = 512;
  status.cbFile = static_cast<QWORD>(host.st_size);
  status.cbFileAlloc = static_cast<QWORD>(host.st_blocks) * kBlockBytes;
  if (S_ISDIR(host.st_mode)) status.attrFile |= FILE_DIRECTORY;
  // Read-only means that neither owner, group nor others may write: mode 0444 qualifies, 0644 does
  // not.
  if ((host.st_mode & 0222) == 0) status.attrFile |= FILE_READONLY;
  return status;
}

APIRET CopyOut(const std::string& text, BYTE* buffer, ULONG size) {
  // The closing zero needs room too, so 10 characters take a size of 11. On overflow the buffer is
  // left untouched.
  if (text.size() + 1 > size) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return NO_ERROR;
}

std::string CandidateIn(std::string_view directory, std::string_view name) {
  std::string candidate(directory);
  if (!candidate.empty() && !IsSeparator(candidate.back())) {
    // The separator follows the style of the directory: "/usr" continues with a slash, "C:\OS2"
    // with a backslash.
    candidate += candidate.front() == '/' ? '/' : '\\';
  }
  return candidate + std::string(name);
}

}  // namespace

std::string HostPlace::FullName() const {
  if (givenAsHostPath) return hostPath;
  // Drive 3 gives 'C'. Resolve leaves drive at 0 only for host paths, which have already returned
  // above.
  return std::string(1, static_cast<char>('A' + drive - 1)) + ":\\" + JoinPlatform(components);
}

ULONG CurrentDrive() {
  std::lock_guard<std::mutex> lock(Current().mutex);
  return Current().drive;
}

std::optional<HostPlace> Resolve(std::string_view path) {
  const DriveRoots roots = CurrentDriveRoots();
  HostPlace place;
  if (path.starts_with('/')) {
    place.givenAsHostPath = true;
    place.hostPath = std::string(path);
    PlaceOnDrive(place, roots);
    if (place.drive != 0 && !Answers(roots[place.drive])) return std::nullopt;
    return place;
  }
  const std::optional<ULONG> prefix = DrivePrefix(path);
  if (prefix) path.remove_prefix(2);
  {
    std::lock_guard<std::mutex> lock(Current().mutex);
    place.drive = prefix.value_or(Current().drive);
    if (!IsReady(place.drive, roots)) return std::nullopt;
    if (path.empty() || !IsSeparator(path.front()))
      place.components = Current().components[place.drive];
  }
  for (std::string_view component : ComponentsOf(path)) Apply(place.components, component);
  if (!IsSystemDirectoryPrefix(place.drive, place.components) && !Answers(roots[place.drive])) {
    return std::nullopt;
  }
  MatchHost(place, roots[place.drive]);
  return place;
}

}  // namespace zyl::dos

using zyl::dos::Current;
using zyl::dos::CurrentDriveRoots;
using zyl::dos::HostPlace;
using zyl::dos::kLastDrive;

APIRET DosQueryCurrentDisk(ULONG* pdisknum, ULONG* plogical) {
  if (pdisknum == nullptr) return ERROR_INVALID_PARAMETER;
  const zyl::dos::DriveRoots roots = CurrentDriveRoots();
  *pdisknum = zyl::dos::CurrentDrive();
  if (plogical != nullptr) {
    *plogical = 0;
    for (ULONG drive = 1; drive <= kLastDrive; ++drive) {
      // Bit 0 stands for A, so ready drives C and D give 4 + 8 = 12.
      if (!roots[drive].empty()) *plogical |= 1U << (drive - 1);
    }
  }
  return NO_ERROR;
}

// The directory without its drive and leading backslash ("OS2\SYSTEM"; "" at the root).
APIRET DosQueryCurrentDir(ULONG disknum, BYTE* pBuf, ULONG* pcbBuf) {
  if (pcbBuf == nullptr) return ERROR_INVALID_PARAMETER;
  const ULONG drive = disknum == 0 ? zyl::dos::CurrentDrive() : disknum;
  if (drive > kLastDrive) return ERROR_INVALID_DRIVE;
  if (CurrentDriveRoots()[drive].empty()) return ERROR_NOT_READY;
  std::string text;
  {
    std::lock_guard<std::mutex> lock(Current().mutex);
    // Copied under the lock, so the size checks and the copying out can run without it.
    text = zyl::dos::JoinPlatform(Current().components[drive]);
  }
  // A null buffer serves as a size query: the length needed, with its closing zero, is stored and
  // the overflow code returned. "OS2\SYSTEM" needs 11.
  if (pBuf == nullptr || text.size() + 1 > *pcbBuf) {
    *pcbBuf = static_cast<ULONG>(text.size() + 1);
    return ERROR_BUFFER_OVERFLOW;
  }
  return zyl::dos::CopyOut(text, pBuf, *pcbBuf);
}

APIRET DosSetDefaultDisk(ULONG disknum) {
  // Drive 0 is refused here, whereas DosQueryCurrentDir takes it as the current drive.
  if (!zyl::dos::IsReady(disknum, CurrentDriveRoots())) return ERROR_INVALID_DRIVE;
  std::lock_guard<std::mutex> lock(Current().mutex);
  Current().drive = disknum;
  return NO_ERROR;
}

// Sets the current directory of the path's drive; the current drive stays as it is.
APIRET DosSetCurrentDir(PCSZ pszDir) {
  if (pszDir == nullptr) return ERROR_INVALID_PARAMETER;
  if (*pszDir == '\0') return ERROR_PATH_NOT_FOUND;
  const std::optional<HostPlace> place = zyl::dos::Resolve(pszDir);
  if (!place) return ERROR_NOT_READY;
  if (place->drive == 0 || !zyl::dos::ExistsAsDirectory(*place)) return ERROR_PATH_NOT_FOUND;
  // Locked only now, because Resolve takes the same mutex and would deadlock if it were already
  // held.
  std::lock_guard<std::mutex> lock(Current().mutex);
  Current().components[place->drive] = place->components;
  return NO_ERROR;
}

// With SEARCH_CUR_DIRECTORY the current directory first, then each directory of the
// ';'-separated list.
APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, BYTE* pBuf, ULONG cbBuf) {
  if (pszFilename == nullptr || *pszFilename == '\0' || pBuf == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::vector<std::string> directories;
  // Resolve drops the "." component, which leaves the current directory of the current drive.
  if ((flag & SEARCH_CUR_DIRECTORY) != 0) directories.emplace_back(".");
  for (std::string_view list = pszPathOrName != nullptr ? pszPathOrName : ""; !list.empty();) {
    const std::size_t end = std::min(list.find(';'), list.size());
    // Empty entries are skipped, so "A;;B" searches A and B.
    if (end > 0) directories.emplace_back(list.substr(0, end));
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  for (const std::string& directory : directories) {
    const std::optional<HostPlace> place =
        zyl::dos::Resolve(zyl::dos::CandidateIn(directory, pszFilename));
    // A directory on a drive that is not ready is passed over. The first file found ends the
    // search, even if its name does not fit the buffer.
    if (place && zyl::dos::ExistsAsFile(*place)) {
      return zyl::dos::CopyOut(place->FullName(), pBuf, cbBuf);
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
  if (pszPathName == nullptr || pInfoBuf == nullptr || ulInfoLevel != FIL_STANDARD) {
    return ERROR_INVALID_PARAMETER;
  }
  if (cbInfoBuf < sizeof(FILESTATUS)) return ERROR_BUFFER_OVERFLOW;
  const std::optional<HostPlace> place = zyl::dos::Resolve(pszPathName);
  if (!place) return ERROR_NOT_READY;
  APIRET rc = NO_ERROR;
  const std::optional<FILESTATUS> status = zyl::dos::StatusOf(*place, rc);
  if (!status) return rc;
  // The caller's buffer is written only once the whole status is known, and memcpy asks no
  // alignment of it.
  std::memcpy(pInfoBuf, &*status, sizeof *status);
  return NO_ERROR;
}

namespace zyl::testing {

// Puts C back as the current drive and each drive at its root, since this state would otherwise
// carry over from one test to the next.
void ResetCurrentDirectories() {
  std::lock_guard<std::mutex> lock(zyl::dos::Current().mutex);
  zyl::dos::Current().drive = zyl::dos::kDriveC;
  for (auto& components : zyl::dos::Current().components) components.clear();
}

}  // namespace zyl::testing
