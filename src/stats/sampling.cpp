// Memory, swap-file and drive figures, and their fractions for the displays.
#include "stats/sampling.h"

#include <algorithm>
#include <iterator>

#include "core/state.h"
#include "platform/dos.h"

namespace {

constexpr int kPageSizeEntry = 0;
constexpr int kTotalPhysicalEntry = 7;
constexpr int kResidentEntry = 8;
constexpr int kAvailableEntry = 9;
constexpr int kMaxSharedEntry = 11;
constexpr ULONG kSystemValueCount = QSV_MAXSHMEM - QSV_PAGE_SIZE + 1;

constexpr double kPageSizeDivisor = 4.096;
constexpr double kBytesPerKb = 1024.0;
constexpr double kDriveBytesPerKb = 1000.0;
constexpr float kFreeShare = 0.66F;
constexpr float kSwapFractionAtReference = 0.01F;

// Less than 1.0 stays; 1.0 or more, or not a number, becomes 1.0.
float Clamp(float value) { return value < 1.0F ? value : 1.0F; }

// A failed query leaves the previous values standing.
void QuerySystemValues() {
  QWORD values[std::size(ulFreeMemory)] = {};
  if (DosQuerySysInfo(QSV_PAGE_SIZE, QSV_MAXSHMEM, values, ulFreeMemoryLen) == NO_ERROR) {
    std::copy_n(values, kSystemValueCount, ulFreeMemory);
  }
}

// A reference of 0 (no readable figures when the window was created) is taken from the first
// sample that has a figure, so that the fractions do not stay at 0 for the whole run.
void TakeMissingReferences() {
  if (!(StartingAmountAvail > 0.0F)) {
    StartingAmountAvail = AmountAvail;
  }
  if (!(StartingAmountAlloc > 0.0F)) {
    StartingAmountAlloc = AmountAlloc;
  }
}

// A page size of 0 (no successful query yet) keeps the divisor it had.
void UpdatePageSize() {
  if (ulFreeMemory[kPageSizeEntry] != 0) {
    PageSize.store(static_cast<float>(ulFreeMemory[kPageSizeEntry] / kPageSizeDivisor),
                   std::memory_order_relaxed);
  }
}

float InPages(int entry) {
  return static_cast<float>(ulFreeMemory[entry]) / PageSize.load(std::memory_order_relaxed);
}

float InKb(QWORD bytes) { return static_cast<float>(static_cast<double>(bytes) / kBytesPerKb); }

void ReadSwapFileSize() {
  FILESTATUS status{};
  if (DosQueryPathInfo(reinterpret_cast<PCSZ>(SWAPFILE), FIL_STANDARD, &status, sizeof status) ==
      NO_ERROR) {
    fs.store(status);
  }
  ulSwapSize = InKb(fs.load().cbFile);
}

// Fractions whose divisor is 0 keep their previous value.
void ComputeMemoryFractions() {
  if (AmountTotal > 0.0F) {
    AmountResGraphSize = AmountRes / AmountTotal;
    AmountFreeGraphSize = AmountFree / AmountTotal;
  }
  if (StartingAmountAvail > 0.0F) {
    AmountAvailGraphSize = AmountAvail / StartingAmountAvail;
  }
  if (StartingAmountAlloc > 0.0F) {
    AmountAllocGraphSize = AmountAlloc / StartingAmountAlloc;
  }
}

void ComputeSwapFraction() {
  if (SwapFileCalcType.load(std::memory_order_relaxed) != FALSE) {
    if (AmountTotal > 0.0F) {
      SwapGraphSize = Clamp(ulSwapSize / AmountTotal);
    }
    return;
  }
  // No swap file to measure reads as the reference size itself.
  if (ulSwapSize == 0.0F) {
    SwapGraphSize = kSwapFractionAtReference;
    return;
  }
  SwapGraphSize = 1.0F - StartingSwapSize.load(std::memory_order_relaxed) / ulSwapSize;
  if (SwapGraphSize == 0.0F) {
    SwapGraphSize = kSwapFractionAtReference;
  }
}

}  // namespace

void CaptureStartupReferences() {
  QuerySystemValues();
  UpdatePageSize();
  StartingAmountAvail = InPages(kAvailableEntry);
  StartingAmountAlloc = InKb(ulFreeMemory[kMaxSharedEntry]);
}

void CaptureShowReference() {
  FILESTATUS status{};
  if (DosQueryPathInfo(reinterpret_cast<PCSZ>(SWAPFILE), FIL_STANDARD, &status, sizeof status) ==
      NO_ERROR) {
    fs.store(status);
  }
  StartingSwapSize.store(InKb(fs.load().cbFile), std::memory_order_relaxed);
}

void SampleStatistics() {
  ReadSwapFileSize();
  QuerySystemValues();
  UpdatePageSize();
  AmountTotal = InPages(kTotalPhysicalEntry);
  AmountRes = InPages(kResidentEntry);
  AmountFree = (AmountTotal - AmountRes) * kFreeShare;
  AmountAvail = InPages(kAvailableEntry);
  AmountAlloc = InKb(ulFreeMemory[kMaxSharedEntry]);
  TakeMissingReferences();
  ComputeMemoryFractions();
  ComputeSwapFraction();
  AmountResGraphSize = Clamp(AmountResGraphSize);
  AmountFreeGraphSize = Clamp(AmountFreeGraphSize);
  AmountAvailGraphSize = Clamp(AmountAvailGraphSize);
  AmountAllocGraphSize = Clamp(AmountAllocGraphSize);
}

// A drive that cannot be queried now (unmounted, its directory gone) or that reports no units
// has no reading, and no free space.
float ComputeFree(SHORT DriveNum, SHORT Index) {
  FSALLOCATE fsaBuf{};
  if (DosQueryFSInfo(static_cast<ULONG>(DriveNum), FSIL_ALLOC, &fsaBuf, sizeof fsaBuf) !=
          NO_ERROR ||
      fsaBuf.cUnit == 0) {
    DriveAvail[Index] = 0.0F;
    return kDriveNotReady;
  }
  const double fTotalFree = static_cast<double>(fsaBuf.cbSector) * fsaBuf.cSectorUnit *
                            static_cast<double>(fsaBuf.cUnitAvail) / kDriveBytesPerKb;
  DriveAvail[Index] = static_cast<float>(fTotalFree);
  return static_cast<float>(static_cast<float>(fsaBuf.cUnitAvail) /
                            static_cast<float>(fsaBuf.cUnit) * 100.0);
}

float MemoryFigure(int statistic) {
  const float* const figures[] = {&AmountRes, &AmountFree, &AmountAvail, &AmountAlloc, &ulSwapSize};
  return *figures[statistic];
}

float MemoryFraction(int statistic) {
  const float* const fractions[] = {&AmountResGraphSize, &AmountFreeGraphSize,
                                    &AmountAvailGraphSize, &AmountAllocGraphSize, &SwapGraphSize};
  return *fractions[statistic];
}

SHORT MeasureDriveLevel(int statistic) {
  return static_cast<SHORT>(
      ComputeFree(DriveNumberOf(statistic), static_cast<SHORT>(statistic - kFirstDriveStatistic)));
}
