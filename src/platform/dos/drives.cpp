#include "platform/dos/drives.h"

#include <linux/magic.h>
#include <poll.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "platform/dos.h"
#include "platform/dos/host.h"
#include "platform/dos/paths.h"
#include "platform/dos/threads.h"

namespace zyl::dos {

namespace {

// File systems that get no automatic letter: they hold no local data of the user's, or show
// data that another letter already shows. ZYLORAN_DRIVES can still map any of them.
constexpr std::string_view kPseudoAndMemoryFileSystems[] = {
    "proc",   "sysfs",    "devpts",     "tmpfs",     "devtmpfs",  "overlay",     "squashfs",
    "cgroup", "cgroup2",  "mqueue",     "debugfs",   "tracefs",   "securityfs",  "pstore",
    "bpf",    "autofs",   "fusectl",    "configfs",  "hugetlbfs", "binfmt_misc", "nsfs",
    "ramfs",  "efivarfs", "rpc_pipefs", "selinuxfs", "nfsd",      "devfs",       "cpuset",
    "pipefs", "sockfs",   "fuse",
};
constexpr std::string_view kNetworkFileSystems[] = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "davfs", "ceph", "afs", "glusterfs", "sshfs",
};
constexpr std::string_view kHostShares[] = {"virtiofs", "vboxsf", "9p", "vmhgfs"};
constexpr std::string_view kStackedViews[] = {"ecryptfs"};
constexpr std::string_view kDiscFileSystems[] = {"iso9660"};
// The EFI system partition holds the boot loaders, not the user's data.
constexpr std::string_view kEfiSystemPartitions[] = {"/boot/efi", "/efi"};

template <std::size_t N>
bool Holds(const std::string_view (&list)[N], std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// /proc writes blanks, tabs, line breaks and backslashes in names as \ooo.
std::string DecodeOctalEscapes(std::string_view field) {
  // For example, "/mnt/my\040disk" becomes "/mnt/my disk": 0 * 64 + 4 * 8 + 0 is 32, a blank. A
  // backslash without three octal digits after it is copied as it stands.
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                       std::all_of(field.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   field.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                                   [](char c) { return c >= '0' && c <= '7'; });
    if (octal) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// Runs of blanks count as one separator. The fields are views into the line and are valid only as
// long as its text.
std::vector<std::string_view> FieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    fields.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return fields;
}

// "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw"
std::optional<MountEntry> ReadMountLine(std::string_view line) {
  const std::vector<std::string_view> fields = FieldsOf(line);
  constexpr std::size_t kMountPointField = 4;
  const auto separator = std::find(fields.begin(), fields.end(), "-");
  if (fields.size() <= kMountPointField || separator == fields.end() ||
      separator - fields.begin() <= static_cast<std::ptrdiff_t>(kMountPointField) ||
      separator + 1 == fields.end()) {
    return std::nullopt;
  }
  const auto field = [&](std::ptrdiff_t after) {
    return fields.end() - separator > after ? DecodeOctalEscapes(separator[after]) : std::string();
  };
  return MountEntry{std::string(fields[2]),        DecodeOctalEscapes(fields[kMountPointField]),
                    std::string(separator[1]),     field(2),
                    DecodeOctalEscapes(fields[3]), field(3)};
}

std::optional<ULONG> DriveOfLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return static_cast<ULONG>(letter - 'A' + 1);
}

// The letter the mount point had, else the first one free: never given, or given to a file
// system that is no longer mounted; nullopt when none is.
std::optional<ULONG> LetterFor(const DriveLetters& letters, const std::string& mountPoint,
                               const std::set<std::string>& mounted) {
  const auto first = letters.begin() + kDriveC + 1;
  auto letter = std::find(first, letters.end(), mountPoint);
  if (letter == letters.end()) {
    letter = std::find_if(first, letters.end(),
                          [&](const std::string& given) { return !mounted.contains(given); });
  }
  if (letter == letters.end()) return std::nullopt;
  return static_cast<ULONG>(letter - letters.begin());
}

// What makes two mounts one file system: the device, or for ZFS the pool, whose datasets each
// have a device of their own.
std::string FileSystemOf(const MountEntry& mount) {
  if (mount.type == "zfs") return "zfs:" + mount.source.substr(0, mount.source.find('/'));
  return mount.device;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The drive of one entry of the drive map ("D=/data", "d:~/data"), its host directory in
// `root`; nullopt with the reason in `root` when the entry cannot be used.
std::optional<ULONG> MappedDrive(std::string_view entry, std::string_view home, std::string& root) {
  const std::size_t separator = entry.find_first_of("=:");
  const std::string_view letter = Trimmed(entry.substr(0, std::min(separator, entry.size())));
  const std::optional<ULONG> drive = separator != std::string_view::npos && letter.size() == 1
                                         ? DriveOfLetter(letter[0])
                                         : std::nullopt;
  if (!drive) {
    root = "it names no drive letter";
    return std::nullopt;
  }
  if (*drive < kDriveC || *drive > kLastShownDrive) {
    root = "the drives go from C to L";
    return std::nullopt;
  }
  const std::string_view path = Trimmed(entry.substr(separator + 1));
  if (path.find(',') != std::string_view::npos && path.find('=') != std::string_view::npos) {
    root = "entries are separated by ';'";
    return std::nullopt;
  }
  if (path.starts_with("~/") && !home.empty()) {
    root = std::string(home) + std::string(path.substr(1));
    return drive;
  }
  if (!path.starts_with('/')) {
    root = path.starts_with("~/") ? "HOME is not set for ~/" : "the path must begin with / or ~/";
    return std::nullopt;
  }
  root = std::string(path);
  return drive;
}

bool HasBlocks(const std::string& mountPoint) {
  const std::optional<FileSystemSpace> space = AskFileSystemSpace(mountPoint);
  return space && space->blocks > 0;
}

// A run waits this long for a file system's answer; one that hangs costs its drive, not the run.
constexpr std::chrono::milliseconds kAnswerWait{250};
// A helper with nothing asked for this long ends; the next question starts another.
constexpr std::chrono::seconds kHelperIdle{30};

// The questions of one path; guarded by SpaceQuestions::mutex.
struct SpaceQuestion {
  std::condition_variable changed;
  bool pending = false;   // asked, not yet taken by the helper
  bool inFlight = false;  // asked, not yet answered
  std::uint64_t answers = 0;
  std::optional<FileSystemSpace> answer;
};

struct SpaceQuestions {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<SpaceQuestion>> byPath;
};

// Never destroyed: helpers stuck in a file system that hangs may outlive main.
SpaceQuestions& Questions() {
  static auto* questions = new SpaceQuestions;
  return *questions;
}

std::optional<FileSystemSpace> StatvfsOf(const std::string& path) {
  struct statvfs status {};
  if (statvfs(path.c_str(), &status) != 0) return std::nullopt;
  return FileSystemSpace{status.f_blocks, status.f_bavail, status.f_frsize, status.f_fsid};
}

void AnswerQuestions(const std::string& path, const std::shared_ptr<SpaceQuestion>& question) {
  SpaceQuestions& questions = Questions();
  std::unique_lock<std::mutex> lock(questions.mutex);
  for (;;) {
    if (!question->changed.wait_for(lock, kHelperIdle, [&] { return question->pending; })) {
      questions.byPath.erase(path);
      return;
    }
    question->pending = false;
    lock.unlock();
    std::optional<FileSystemSpace> answer = StatvfsOf(path);
    lock.lock();
    question->answer = answer;
    ++question->answers;
    question->inFlight = false;
    question->changed.notify_all();
  }
}

// The path's question record, its helper started when it has none; nullptr when no thread can
// be started.
std::shared_ptr<SpaceQuestion> QuestionOf(SpaceQuestions& questions, const std::string& path) {
  std::shared_ptr<SpaceQuestion>& question = questions.byPath[path];
  if (question) return question;
  auto made = std::make_shared<SpaceQuestion>();
  try {
    std::thread(AnswerQuestions, path, made).detach();
  } catch (const std::system_error&) {
    questions.byPath.erase(path);
    return nullptr;
  }
  question = made;
  return made;
}

// The mounted file systems change rarely; their drive map is kept until mountinfo changes. The
// kernel marks an open mountinfo of procfs when the mounts change, so only then is it read again;
// any other file is read and compared on every call.
struct MountCache {
  std::mutex mutex;
  std::string path;
  int fd = -1;
  bool watched = false;
  std::string mountInfo;
  // Empty until the first map is built, which tells "not yet read" from a map that holds only C.
  std::optional<DriveRoots> roots;
  // Survives every rebuild of roots and is cleared only when the mountinfo path changes.
  DriveLetters letters;
};

void OpenMountInfo(MountCache& cache, const std::string& path) {
  if (cache.fd >= 0) close(cache.fd);
  cache.path = path;
  cache.fd = OpenHostFile(path);
  struct statfs fileSystem {};
  cache.watched =
      cache.fd >= 0 && fstatfs(cache.fd, &fileSystem) == 0 && fileSystem.f_type == PROC_SUPER_MAGIC;
}

bool MountsMayHaveChanged(const MountCache& cache) {
  if (!cache.watched) return true;
  pollfd watch{cache.fd, POLLPRI, 0};
  // The zero timeout makes this a check without waiting. A poll error is also nonzero and leads to
  // a fresh read, never to a stale map.
  return poll(&watch, 1, 0) != 0;
}

// A mountinfo that cannot be read reads as no further file systems.
std::string ReadMountInfo(const MountCache& cache) {
  return ReadOpenHostFile(cache.fd, kMountInfoBound).value_or(std::string());
}

DriveRoots RootsFromMountInfo() {
  static MountCache cache;
  const std::string path = ProcRoot() + "/self/mountinfo";
  std::lock_guard<std::mutex> lock(cache.mutex);
  // Both path comparisons must come before OpenMountInfo has stored the new path. Letters given
  // for another mountinfo file mean nothing for this one.
  if (path != cache.path) {
    cache.roots.reset();
    cache.letters = {};
  }
  // A file the kernel does not watch may have been replaced: it is opened afresh each time.
  if (path != cache.path || !cache.watched) OpenMountInfo(cache, path);
  // The poll comes before the read, so a mount change during the read is still signalled on the
  // next call.
  if (cache.roots && !MountsMayHaveChanged(cache)) return *cache.roots;
  std::string current = ReadMountInfo(cache);
  // Unchanged text keeps the old map and spares a statvfs for each candidate mount.
  if (!cache.roots || cache.mountInfo != current) {
    cache.roots = DriveRootsFromMounts(ParseMountInfo(current), HasBlocks, cache.letters);
    cache.mountInfo = std::move(current);
  }
  return *cache.roots;
}

// The map is read on every query: its refusals go to standard error once for each map text.
void RefuseOnce(const std::string& map, const std::vector<std::string>& refusals) {
  static std::mutex mutex;
  static std::string refused;
  std::lock_guard<std::mutex> lock(mutex);
  if (map == refused) return;
  refused = map;
  for (const std::string& refusal : refusals) std::fprintf(stderr, "%s\n", refusal.c_str());
}

}  // namespace

std::optional<FileSystemSpace> AskFileSystemSpace(const std::string& path) {
  SpaceQuestions& questions = Questions();
  std::unique_lock<std::mutex> lock(questions.mutex);
  const std::shared_ptr<SpaceQuestion> question = QuestionOf(questions, path);
  if (!question) return std::nullopt;
  const std::uint64_t answersBefore = question->answers;
  if (!question->inFlight) {
    question->inFlight = true;
    question->pending = true;
    question->changed.notify_all();
  }
  if (!question->changed.wait_for(lock, kAnswerWait,
                                  [&] { return question->answers != answersBefore; })) {
    return std::nullopt;
  }
  return question->answer;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    if (std::optional<MountEntry> entry = ReadMountLine(text.substr(0, end))) {
      mounts.push_back(std::move(*entry));
    }
    // The last line may lack its line break; the min keeps the removal within the text.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return mounts;
}

bool TakesNoAutomaticLetter(const MountEntry& mount) {
  // FUSE file systems of every kind but those on a block device (fuseblk) are not local disks.
  if (mount.type.starts_with("fuse.")) return true;
  return Holds(kPseudoAndMemoryFileSystems, mount.type) || Holds(kNetworkFileSystems, mount.type) ||
         Holds(kHostShares, mount.type) || Holds(kStackedViews, mount.type) ||
         Holds(kDiscFileSystems, mount.type) || Holds(kEfiSystemPartitions, mount.mountPoint);
}

DriveMap ReadDriveMap(std::string_view map, std::string_view home) {
  DriveMap result;
  // A whole string, not a literal: GCC 12 at -O3 warns falsely (-Wrestrict) on the literal.
  result.roots[kDriveC] = std::string("/");
  while (!map.empty()) {
    const std::size_t end = std::min(map.find(';'), map.size());
    const std::string_view entry = Trimmed(map.substr(0, end));
    map.remove_prefix(std::min(end + 1, map.size()));
    if (entry.empty()) continue;
    std::string root;
    const std::optional<ULONG> drive = MappedDrive(entry, home, root);
    if (drive) {
      result.roots[*drive] = root;
    } else {
      result.refusals.push_back("zyloran: ZYLORAN_DRIVES entry \"" + std::string(entry) +
                                "\" is not used: " + root + "; each entry takes the form D=/path");
    }
  }
  return result;
}

DriveRoots DriveRootsFromMounts(const std::vector<MountEntry>& mounts,
                                const std::function<bool(const std::string&)>& hasBlocks,
                                DriveLetters& letters) {
  DriveRoots roots;
  roots[kDriveC] = std::string("/");
  std::set<std::string> fileSystems;
  std::set<std::string> mounted;
  for (const MountEntry& mount : mounts) {
    if (mount.mountPoint == "/") fileSystems.insert(FileSystemOf(mount));
    mounted.insert(mount.mountPoint);
  }
  for (const MountEntry& mount : mounts) {
    if (mount.mountPoint == "/" || TakesNoAutomaticLetter(mount) ||
        fileSystems.contains(FileSystemOf(mount))) {
      continue;
    }
    // The letter first: once all are given, further mounts (there may be thousands) cost no
    // statvfs.
    const std::optional<ULONG> drive = LetterFor(letters, mount.mountPoint, mounted);
    if (!drive || !hasBlocks(mount.mountPoint)) continue;
    fileSystems.insert(FileSystemOf(mount));
    letters[*drive] = mount.mountPoint;
    roots[*drive] = mount.mountPoint;
  }
  return roots;
}

// cbSector holds 16 bits: a larger fragment counts as several sectors to the unit.
FSALLOCATE AllocationOf(std::uint64_t blocks, std::uint64_t blocksAvailable,
                        std::uint64_t fragmentBytes) {
  FSALLOCATE allocation{};
  allocation.cUnit = blocks;
  allocation.cUnitAvail = blocksAvailable;
  std::uint64_t sectors = 1;
  // Halving the size while doubling the count keeps the product: 131072 bytes become 4 sectors of
  // 32768, while 4096 stays one sector.
  while (fragmentBytes > 0xFFFF && fragmentBytes % 2 == 0) {
    fragmentBytes /= 2;
    sectors *= 2;
  }
  // An odd size still too large cannot be halved exactly, so the unit is counted in sectors of one
  // byte.
  if (fragmentBytes > 0xFFFF) {
    sectors *= fragmentBytes;
    fragmentBytes = 1;
  }
  allocation.cSectorUnit = static_cast<ULONG>(sectors);
  allocation.cbSector = static_cast<USHORT>(fragmentBytes);
  return allocation;
}

DriveRoots CurrentDriveRoots() {
  const std::optional<std::string> map = DriveMapSetting();
  if (!map) return RootsFromMountInfo();
  const char* home = std::getenv("HOME");
  DriveMap drives = ReadDriveMap(*map, home != nullptr ? home : "");
  RefuseOnce(*map, drives.refusals);
  return drives.roots;
}

}  // namespace zyl::dos

APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
  using namespace zyl::dos;
  if (infolevel != FSIL_ALLOC || pBuf == nullptr) return ERROR_INVALID_PARAMETER;
  if (cbBuf < sizeof(FSALLOCATE)) return ERROR_BUFFER_OVERFLOW;
  const ULONG drive = disknum == 0 ? CurrentDrive() : disknum;
  if (drive > kLastDrive) return ERROR_INVALID_DRIVE;
  RunMayBlock();  // a network file system may be slow to answer
  const std::string root = CurrentDriveRoots()[drive];
  if (root.empty()) return ERROR_NOT_READY;
  const std::optional<FileSystemSpace> space = AskFileSystemSpace(root);
  if (!space) return ERROR_NOT_READY;
  FSALLOCATE allocation = AllocationOf(space->blocks, space->blocksAvailable, space->fragmentBytes);
  allocation.idFileSystem = static_cast<ULONG>(space->id);
  std::memcpy(pBuf, &allocation, sizeof allocation);
  return NO_ERROR;
}
