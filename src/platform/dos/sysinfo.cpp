// System values from the host's memory figures; 64-bit, so a host with more than 4 GiB shows
// its real memory.
#include <algorithm>
#include <array>

#include "platform/dos.h"
#include "platform/dos/meminfo.h"

namespace {

constexpr ULONG kFirstIndex = 1;
constexpr ULONG kLastIndex = QSV_MAXSHMEM;
// The figures are bytes whatever the host's page, so the page reported is the one the
// application's "Kb" arithmetic expects, on every host.
constexpr QWORD kReportedPageSize = 4096;

using SystemValues = std::array<QWORD, kLastIndex + 1>;  // by index; the ones not kept are 0

SystemValues ValuesFrom(const zyl::dos::MemInfo& info, const zyl::dos::AllocationLimits& limits) {
  SystemValues values{};
  values[QSV_PAGE_SIZE] = kReportedPageSize;
  values[QSV_TOTPHYSMEM] = info.memTotal;
  values[QSV_TOTRESMEM] = zyl::dos::ResidentBytes(info);
  values[QSV_TOTAVAILMEM] = zyl::dos::AvailableBytes(info);
  values[QSV_MAXPRMEM] = zyl::dos::AllocatableBytes(info, limits);
  values[QSV_MAXSHMEM] = values[QSV_MAXPRMEM];
  return values;
}

}  // namespace

// Leaves the buffer as it was when the host's figures cannot be read, so the caller keeps its
// previous ones.
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, QWORD* pBuf, ULONG cEntries) {
  if (pBuf == nullptr || iStart < kFirstIndex || iStart > iLast || iLast > kLastIndex) {
    return ERROR_INVALID_PARAMETER;
  }
  if (cEntries < iLast - iStart + 1) return ERROR_BUFFER_OVERFLOW;
  const std::optional<zyl::dos::MemInfo> info = zyl::dos::ReadMemInfo();
  if (!info) return ERROR_NOT_READY;
  const SystemValues values = ValuesFrom(*info, zyl::dos::ReadAllocationLimits());
  std::copy(values.begin() + iStart, values.begin() + iLast + 1, pBuf);
  return NO_ERROR;
}
