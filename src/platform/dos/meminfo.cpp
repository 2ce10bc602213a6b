#include "platform/dos/meminfo.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "platform/dos/host.h"

namespace zyl::dos {

namespace {

constexpr std::uint64_t kKibibyte = 1024;
constexpr int kStrictOvercommitMode = 2;

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

std::uint64_t Less(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }
std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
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
    value = kLargest;
  } else if (error != std::errc() || end == rest.data()) {
    return std::nullopt;
  }
  const std::string_view unit =
      TrimmedBlanks(rest.substr(static_cast<std::size_t>(end - rest.data())));
  if (unit.empty()) return value;
  if (unit != "kB") return std::nullopt;
  return SaturatingProduct(value, kKibibyte);
}

struct Figures {
  std::optional<std::uint64_t> memTotal, memAvailable, swapTotal, swapFree, commitLimit,
      committedAs;
};

struct FigureName {
  std::string_view name;
  std::optional<std::uint64_t> Figures::*field;
};

constexpr FigureName kFigureNames[] = {
    {"MemTotal", &Figures::memTotal},       {"MemAvailable", &Figures::memAvailable},
    {"SwapTotal", &Figures::swapTotal},     {"SwapFree", &Figures::swapFree},
    {"CommitLimit", &Figures::commitLimit}, {"Committed_AS", &Figures::committedAs},
};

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

AllocationLimits ReadAllocationLimits() {
  AllocationLimits limits;
  rlimit addressSpace{};
  if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
    limits.addressSpaceLeft = Less(addressSpace.rlim_cur, OwnAddressSpace().value_or(0));
  }
  const std::optional<std::string> mode = ReadHostFile(ProcRoot() + "/sys/vm/overcommit_memory");
  limits.strictOvercommit =
      mode && TrimmedBlanks(*mode).starts_with(std::to_string(kStrictOvercommitMode));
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
  if (limits.strictOvercommit && info.commitLimit && info.committedAs) {
    allocatable = std::min(allocatable, Less(*info.commitLimit, *info.committedAs));
  }
  return allocatable;
}

std::uint64_t SwapInUseBytes(const MemInfo& info) { return Less(info.swapTotal, info.swapFree); }

}  // namespace zyl::dos
