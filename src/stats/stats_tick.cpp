// One statistics run: sample, record, clear, clock, one statistic, then planet and alarm.
#include "stats/stats_tick.h"

#include "clock/alarm_trigger.h"
#include "clock/time_date.h"
#include "core/ids.h"
#include "core/state.h"
#include "planets/catalogue.h"
#include "platform/dos.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "stats/graphical_display.h"
#include "stats/history.h"
#include "stats/numeric_display.h"
#include "stats/sampling.h"

namespace {

// Makes one pass over the statistics area on a thread that it ends itself: the memory figures and
// the histories are brought up to date when due, the area is cleared, and the clock and a single
// statistic are drawn before DisplayMode moves on. InfoLoop, BothStatsLoop and DisplayMode carry
// over from run to run, so runs must not overlap; StatsThreadCompleted is FALSE while one is under
// way. Clearing has to come before drawing, as the black box would wipe out the statistic.
constexpr SHORT kSampleEveryRuns = 3;
constexpr SHORT kAppendEveryRuns = 60;
constexpr POINTL kAreaLowerLeft{74, 1};

void SampleOnCadence() {
  if (InfoLoop >= kSampleEveryRuns) {
    SampleStatistics();
    InfoLoop = 0;
  } else {
    ++InfoLoop;
  }
}

void FlipDisplayType() {
  const SHORT type = StatsType.load(std::memory_order_relaxed);
  // A type other than numerical, the mountains included, becomes numerical.
  StatsType.store(type == IDM_STATS_NUMERICAL ? IDM_STATS_GRAPHICAL : IDM_STATS_NUMERICAL,
                  std::memory_order_relaxed);
}

void AppendOnCadence() {
  if (BothStatsLoop >= kAppendEveryRuns) {
    if (StatsRandom.load(std::memory_order_relaxed) != FALSE) {
      FlipDisplayType();
    }
    AppendHistories();
    BothStatsLoop = 0;
  } else {
    ++BothStatsLoop;
  }
}

void ClearStatisticsArea(HPS hps) {
  GpiMove(hps, &kAreaLowerLeft);
  GpiSetColor(hps, CLR_BLACK);
  const POINTL upperRight{cxClient.load(std::memory_order_relaxed) - 1,
                          cyClient.load(std::memory_order_relaxed)};
  GpiBox(hps, DRO_FILL, &upperRight, 0, 0);
}

void DrawStatistic(HPS hps) {
  switch (StatsType.load(std::memory_order_relaxed)) {
    case IDM_STATS_NUMERICAL:
      DrawNumericStatistic(hps, DisplayMode);
      break;
    case IDM_STATS_GRAPHICAL:
      DrawBarStatistic(hps, DisplayMode);
      break;
    default:
      DrawMountains(hps);
      break;
  }
}

// A drive letter with no file system behind it is not in the drive map.
bool HasFileSystem(ULONG driveMap, SHORT statistic) {
  return statistic < kFirstDriveStatistic ||
         (driveMap & (1U << (DriveNumberOf(statistic) - 1))) != 0;
}

// One statistic per run: 0 to 4, then the drives from C up to the highest that have a file
// system behind them.
void AdvanceDisplayMode() {
  ULONG currentDrive = 0;
  ULONG driveMap = 0;
  DosQueryCurrentDisk(&currentDrive, &driveMap);
  do {
    ++DisplayMode;
    if (DisplayMode >= HighDriveLetter.load(std::memory_order_relaxed) + 3) {
      DisplayMode = 0;
    }
  } while (!HasFileSystem(driveMap, DisplayMode));
}

}  // namespace

void StatsDisplay(ULONG /*arg*/) {
  StatsThreadCompleted.store(FALSE, std::memory_order_relaxed);
  SampleOnCadence();
  AppendOnCadence();
  const HWND frame = hwndFrame.load(std::memory_order_relaxed);
  const HPS hps = WinGetPS(frame);
  ClearStatisticsArea(hps);
  TimeDateUpdate(frame, hps);
  DrawStatistic(hps);
  AdvanceDisplayMode();
  WinReleasePS(hps);
  ApplyRandomPlanetRule();
  CheckAlarm();
  // Release: the next run, maybe on another host thread, sees this run's counters and figures.
  StatsThreadCompleted.store(TRUE, std::memory_order_release);
  DosExit(EXIT_THREAD, 1);
}
