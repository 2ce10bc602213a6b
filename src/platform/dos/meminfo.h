// Inside the layer: the host's memory figures from <proc root>/meminfo, and the system values
// the platform derives from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zyl::dos {

// In bytes. Without MemAvailable (kernels before 3.14) it is the kernel's estimate from MemFree,
// the file pages and SReclaimable.
struct MemInfo {
  std::uint64_t memTotal = 0;
  std::uint64_t memAvailable = 0;
  std::uint64_t swapTotal = 0;
  std::uint64_t swapFree = 0;
  std::optional<std::uint64_t> commitLimit;
  std::optional<std::uint64_t> committedAs;
};

// nullopt when a figure the layer needs is missing or cannot be read.
std::optional<MemInfo> ParseMemInfo(std::string_view text);
std::optional<MemInfo> ReadMemInfo();
// The first figure of <proc root>/self/statm: the process's size in pages.
std::optional<std::uint64_t> ParseStatmPages(std::string_view text);

// What the host would still give one process.
struct AllocationLimits {
  std::optional<std::uint64_t> addressSpaceLeft;  // RLIMIT_AS less the process's own size
  bool strictOvercommit = false;                  // vm.overcommit_memory 2
  std::optional<std::uint64_t> cgroupLeft;        // the least any of its cgroups still allows
};
// What the process's memory cgroup and those above it still allow, from <proc root>/self/cgroup
// and the cgroup file systems of <proc root>/self/mountinfo (v2 memory.max less memory.current,
// v1 memory.limit_in_bytes less memory.usage_in_bytes); nullopt without a limit.
std::optional<std::uint64_t> CgroupMemoryLeft();
AllocationLimits ReadAllocationLimits();

std::uint64_t ResidentBytes(const MemInfo& info);
std::uint64_t AvailableBytes(const MemInfo& info);
std::uint64_t AllocatableBytes(const MemInfo& info, const AllocationLimits& limits);
std::uint64_t SwapInUseBytes(const MemInfo& info);

}  // namespace zyl::dos
