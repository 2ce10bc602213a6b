#include "platform/dos/meminfo.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/host.h"

namespace zyl::dos {

namespace {

constexpr std::uint64_t kKibibyte = 1024;
constexpr int kStrictOvercommitMode = 2;

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

// The operands may come from separate reads, or a limit may already be exceeded, so b can be
// larger: Less(3, 5) is 0, where plain unsigned subtraction would give a huge amount.
std::uint64_t Less(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }
std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  // Dividing first detects the overflow before it happens; the test for zero must come before the
  // division.
  return b != 0 && a > kLargest / b ? kLargest : a * b;
}

std::string_view TrimmedBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "MemTotal:       16000 kB": the figure in bytes, an absurdly large one as the largest;
// nullopt for a line of another shape.
std::optional<std::uint64_t> FigureOf(std::string_view rest) {
  rest = TrimmedBlanks(rest);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error == std::errc::result_out_of_range) {
    // On a range error from_chars leaves value untouched but still moves end past the digits, so
    // the unit after them is checked as usual.
    value = kLargest;
  } else if (error != std::errc() || end == rest.data()) {
    return std::nullopt;
  }
  const std::string_view unit =
      TrimmedBlanks(rest.substr(static_cast<std::size_t>(end - rest.data())));
  // A figure without a unit is taken as it stands; "16000 kB" becomes 16000 * 1024 = 16384000.
  if (unit.empty()) return value;
  if (unit != "kB") return std::nullopt;
  return SaturatingProduct(value, kKibibyte);
}

struct Figures {
  std::optional<std::uint64_t> memTotal, memAvailable, swapTotal, swapFree, commitLimit,
      committedAs, memFree, activeFile, inactiveFile, cached, sReclaimable;
};

struct FigureName {
  std::string_view name;
  std::optional<std::uint64_t> Figures::*field;
};

constexpr FigureName kFigureNames[] = {
    {"MemTotal", &Figures::memTotal},
    {"MemAvailable", &Figures::memAvailable},
    {"SwapTotal", &Figures::swapTotal},
    {"SwapFree", &Figures::swapFree},
    {"CommitLimit", &Figures::commitLimit},
    {"Committed_AS", &Figures::committedAs},
    {"MemFree", &Figures::memFree},
    {"Active(file)", &Figures::activeFile},
    {"Inactive(file)", &Figures::inactiveFile},
    {"Cached", &Figures::cached},
    {"SReclaimable", &Figures::sReclaimable},
};

std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > kLargest - b ? kLargest : a + b;
}

// What the kernel has reported as MemAvailable since 3.14: free memory, the file pages and the
// reclaimable slab (its low-watermark reserve is not in meminfo).
std::optional<std::uint64_t> EstimatedAvailable(const Figures& figures) {
  if (!figures.memFree) return std::nullopt;
  const std::uint64_t filePages = figures.activeFile && figures.inactiveFile
                                      ? SaturatingSum(*figures.activeFile, *figures.inactiveFile)
                                      : figures.cached.value_or(0);
  return SaturatingSum(SaturatingSum(*figures.memFree, filePages),
                       figures.sReclaimable.value_or(0));
}

// The lines of <proc root>/self/cgroup: "0::/user.slice" (v2), "4:memory:/user.slice" (v1).
struct CgroupLine {
  std::string_view controllers;
  std::string_view path;
};

std::vector<CgroupLine> CgroupLines(std::string_view text) {
  std::vector<CgroupLine> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    lines.push_back({line.substr(first + 1, second - first - 1), line.substr(second + 1)});
  }
  return lines;
}

bool ListHolds(std::string_view list, std::string_view item) {
  while (!list.empty()) {
    const std::size_t end = std::min(list.find(','), list.size());
    if (list.substr(0, end) == item) return true;
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return false;
}

std::optional<std::uint64_t> CgroupFigure(const std::string& path) {
  const std::optional<std::string> text = ReadHostFile(path);
  if (!text) return std::nullopt;
  const std::string_view figure =
      TrimmedBlanks(std::string_view(*text).substr(0, text->find('\n')));
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(figure.data(), figure.data() + figure.size(), value);
  if (error != std::errc() || end != figure.data() + figure.size()) return std::nullopt;
  return value;
}

struct CgroupFiles {
  const char* limit;
  const char* usage;
};
constexpr CgroupFiles kCgroupV2{"memory.max", "memory.current"};
constexpr CgroupFiles kCgroupV1{"memory.limit_in_bytes", "memory.usage_in_bytes"};

// The least that the cgroup at `directory` and each above it, up to the mount point, leaves;
// a level without a limit ("max") leaves any amount.
std::optional<std::uint64_t> LeastLeft(std::string directory, const std::string& mountPoint,
                                       const CgroupFiles& files) {
  std::optional<std::uint64_t> least;
  for (;;) {
    const std::optional<std::uint64_t> limit = CgroupFigure(directory + "/" + files.limit);
    const std::optional<std::uint64_t> usage = CgroupFigure(directory + "/" + files.usage);
    if (limit) {
      const std::uint64_t left = Less(*limit, usage.value_or(0));
      least = least ? std::min(*least, left) : left;
    }
    const std::size_t parent = directory.rfind('/');
    if (directory.size() <= mountPoint.size() || parent == std::string::npos) return least;
    directory.erase(parent);
  }
}

// The directory of the cgroup `path` in the hierarchy mounted by `mount`, whose root is
// mount.root; nullopt when the cgroup lies outside what is mounted.
std::optional<std::string> CgroupDirectory(const MountEntry& mount, std::string_view path) {
  const std::string_view root = mount.root == "/" ? std::string_view() : mount.root;
  if (!path.starts_with(root)) return std::nullopt;
  path.remove_prefix(root.size());
  while (path.ends_with('/')) path.remove_suffix(1);
  if (path.find("/..") != std::string_view::npos) return std::nullopt;
  return mount.mountPoint + std::string(path);
}

// The pointer leads into the caller's figures and is valid only as long as they are; nullptr means
// the name is not in the table.
std::optional<std::uint64_t>* SlotOf(Figures& figures, std::string_view name) {
  for (const FigureName& figure : kFigureNames) {
    if (figure.name == name) return &(figures.*figure.field);
  }
  return nullptr;
}

std::optional<std::uint64_t> OwnAddressSpace() {
  const std::optional<std::string> statm = ReadHostFile(ProcRoot() + "/self/statm");
  const std::optional<std::uint64_t> pages = statm ? ParseStatmPages(*statm) : std::nullopt;
  if (!pages) return std::nullopt;
  return SaturatingProduct(*pages, HostPageSize());
}

// Where the memory cgroups of a process lie: their directory and the mount point above which
// the hierarchy is not visible.
struct CgroupPlace {
  std::string directory;
  std::string mountPoint;
  bool v2 = false;
};

std::vector<CgroupPlace> PlacesOf(std::string_view cgroups, const std::vector<MountEntry>& mounts) {
  std::vector<CgroupPlace> places;
  for (const CgroupLine& line : CgroupLines(cgroups)) {
    const bool v2 = line.controllers.empty();
    if (!v2 && !ListHolds(line.controllers, "memory")) continue;
    for (const MountEntry& mount : mounts) {
      const bool serves = v2 ? mount.type == "cgroup2"
                             : mount.type == "cgroup" && ListHolds(mount.superOptions, "memory");
      if (!serves) continue;
      if (std::optional<std::string> directory = CgroupDirectory(mount, line.path)) {
        places.push_back({std::move(*directory), mount.mountPoint, v2});
      }
      break;
    }
  }
  return places;
}

// The places are found in mountinfo again only when the process's cgroups (or the /proc root)
// change: mountinfo is long, and the cgroup file systems are mounted once at boot.
std::vector<CgroupPlace> CgroupPlaces(const std::string& cgroupsUnderRoot) {
  static std::mutex mutex;
  static std::string cachedFor;
  static std::vector<CgroupPlace> cached;
  std::lock_guard<std::mutex> lock(mutex);
  if (cgroupsUnderRoot == cachedFor) return cached;
  const std::optional<std::string> mountInfo =
      ReadHostFile(ProcRoot() + "/self/mountinfo", kMountInfoBound);
  if (!mountInfo) return {};
  const std::string_view cgroups =
      std::string_view(cgroupsUnderRoot).substr(cgroupsUnderRoot.find('\n') + 1);
  cached = PlacesOf(cgroups, ParseMountInfo(*mountInfo));
  cachedFor = cgroupsUnderRoot;
  return cached;
}

}  // namespace

std::optional<MemInfo> ParseMemInfo(std::string_view text) {
  Figures figures;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::optional<std::uint64_t>* slot = SlotOf(figures, line.substr(0, colon));
    if (slot != nullptr && !*slot) *slot = FigureOf(line.substr(colon + 1));
  }
  if (!figures.memAvailable) figures.memAvailable = EstimatedAvailable(figures);
  if (!figures.memTotal || !figures.memAvailable || !figures.swapTotal || !figures.swapFree) {
    return std::nullopt;
  }
  return MemInfo{*figures.memTotal, *figures.memAvailable, *figures.swapTotal,
                 *figures.swapFree, figures.commitLimit,   figures.committedAs};
}

std::optional<std::uint64_t> ParseStatmPages(std::string_view text) {
  std::uint64_t pages = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), pages).ec != std::errc()) {
    return std::nullopt;
  }
  return pages;
}

std::optional<MemInfo> ReadMemInfo() {
  const std::optional<std::string> text = ReadHostFile(ProcRoot() + "/meminfo");
  return text ? ParseMemInfo(*text) : std::nullopt;
}

std::optional<std::uint64_t> CgroupMemoryLeft() {
  const std::optional<std::string> cgroups = ReadHostFile(ProcRoot() + "/self/cgroup");
  if (!cgroups) return std::nullopt;
  std::optional<std::uint64_t> least;
  for (const CgroupPlace& place : CgroupPlaces(ProcRoot() + "\n" + *cgroups)) {
    const std::optional<std::uint64_t> left =
        LeastLeft(place.directory, place.mountPoint, place.v2 ? kCgroupV2 : kCgroupV1);
    if (left) least = least ? std::min(*least, *left) : *left;
  }
  return least;
}

AllocationLimits ReadAllocationLimits() {
  AllocationLimits limits;
  rlimit addressSpace{};
  if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
    limits.addressSpaceLeft = Less(addressSpace.rlim_cur, OwnAddressSpace().value_or(0));
  }
  const std::optional<std::string> mode = ReadHostFile(ProcRoot() + "/sys/vm/overcommit_memory");
  limits.strictOvercommit =
      mode && TrimmedBlanks(*mode).starts_with(std::to_string(kStrictOvercommitMode));
  limits.cgroupLeft = CgroupMemoryLeft();
  return limits;
}

std::uint64_t ResidentBytes(const MemInfo& info) { return Less(info.memTotal, info.memAvailable); }

std::uint64_t AvailableBytes(const MemInfo& info) {
  return info.memAvailable > kLargest - info.swapFree ? kLargest
                                                      : info.memAvailable + info.swapFree;
}

std::uint64_t AllocatableBytes(const MemInfo& info, const AllocationLimits& limits) {
  std::uint64_t allocatable = AvailableBytes(info);
  if (limits.addressSpaceLeft) allocatable = std::min(allocatable, *limits.addressSpaceLeft);
  if (limits.cgroupLeft) allocatable = std::min(allocatable, *limits.cgroupLeft);
  if (limits.strictOvercommit && info.commitLimit && info.committedAs) {
    allocatable = std::min(allocatable, Less(*info.commitLimit, *info.committedAs));
  }
  return allocatable;
}

std::uint64_t SwapInUseBytes(const MemInfo& info) { return Less(info.swapTotal, info.swapFree); }

}  // namespace zyl::dos
