// Measuring memory, swap file and drives.
#pragma once

#include "platform/types.h"

// Statistics 0..4 are memory and swap; 5 on are the drives from C, drive number 3.
constexpr int kFirstDriveStatistic = 5;
constexpr int kDriveNumberOfC = 3;

// The drive number (C is 3) and the letter of drive statistic 5..14.
constexpr SHORT DriveNumberOf(int statistic) {
  return static_cast<SHORT>(statistic - kFirstDriveStatistic + kDriveNumberOfC);
}
constexpr char DriveLetterOf(int statistic) {
  return static_cast<char>('C' + statistic - kFirstDriveStatistic);
}

// What ComputeFree returns for a drive that cannot be read; no real percentage is below 0.
constexpr float kDriveNotReady = -1.0F;

void CaptureStartupReferences();  // at window creation
void CaptureShowReference();      // at every WM_SHOW
void SampleStatistics();          // every fourth statistics run
float ComputeFree(SHORT DriveNum, SHORT Index);

// What the displays show of statistic 0..4 (resident, free, available, to allocate, swap) as
// last sampled: its figure in Kb and its fraction.
float MemoryFigure(int statistic);
float MemoryFraction(int statistic);
// Drive statistic 5..14 measured afresh: its free percentage truncated (below 0 when it cannot
// be read), DriveAvail filled.
SHORT MeasureDriveLevel(int statistic);
