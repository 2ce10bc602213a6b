// Inside the layer: where the kernel services read the host, and reading its files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zyl::dos {

// The /proc root: the test's, else ZYLORAN_PROC, else "/proc". Read at every call.
std::string ProcRoot();
// The drive map text ("D=/home;E=/media/data"): the test's, else ZYLORAN_DRIVES; nullopt when
// the drives come from the mounted file systems.
std::optional<std::string> DriveMapSetting();
// The host's page size in bytes, in which /proc counts pages: the test's, else the kernel's.
std::uint64_t HostPageSize();
// A whole text file of the host; nullopt when it cannot be read.
std::optional<std::string> ReadHostFile(const std::string& path);

}  // namespace zyl::dos
