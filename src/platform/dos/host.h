// Inside the layer: where the kernel services read the host, and reading its files.
#pragma once

#include <cstddef>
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
// Enough for any /proc file the layer reads; a longer file is read up to here.
constexpr std::size_t kHostFileBound = 256 * 1024;
// A regular file of the host (procfs files are regular), opened without blocking and read up
// to `bound` bytes; nullopt when it is not a regular file or a read fails.
std::optional<std::string> ReadHostFile(const std::string& path,
                                        std::size_t bound = kHostFileBound);
// The same of a file already open: from its start, up to `bound` bytes.
std::optional<std::string> ReadOpenHostFile(int fd, std::size_t bound);
// A host file opened for ReadOpenHostFile, or -1 when it is not a regular file.
int OpenHostFile(const std::string& path);

}  // namespace zyl::dos
