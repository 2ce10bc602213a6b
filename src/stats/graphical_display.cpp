// The statistic as a bar in its level colour, and the six mountains of the newest history.
#include "stats/graphical_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "platform/gpi.h"
#include "stats/history.h"
#include "stats/sampling.h"

namespace {

// Draws the graphical statistics into a presentation space. DrawBarStatistic measures one
// statistic on the spot and draws its frame, its filled part and its label; DrawMountains measures
// nothing and reads the recorded histories. Both pass their values through DrawnFraction, which
// removes negative parts, and TruncateToPel, which keeps the coordinates in range.
constexpr const char* kBarLabels[kStatisticCount] = {
    " %2.0f%% res. ",   " %2.0f%% free ",   " %2.0f%% avail. ", " %2.0f%% alloc. ",
    " %2.0f%% swap ",   " %2.0f%% Drv. C ", " %2.0f%% Drv. D ", " %2.0f%% Drv. E ",
    " %2.0f%% Drv. F ", " %2.0f%% Drv. G ", " %2.0f%% Drv. H ", " %2.0f%% Drv. I ",
    " %2.0f%% Drv. J ", " %2.0f%% Drv. K ", " %2.0f%% Drv. L ",
};

constexpr POINTL kBarFrameLow{74, 5};
constexpr POINTL kBarFrameHigh{166, 18};
constexpr POINTL kBarStart{75, 6};
constexpr LONG kBarTop = 17;
// A full bar ends at 75 + 90 = 165, one pel inside the frame's right edge at 166.
constexpr double kBarLength = 90.0;
constexpr POINTL kLabelStart{164, 5};
// Caps the characters drawn: " 45% avail. " has twelve, so its trailing space is dropped.
constexpr LONG kLabelCount = 11;
constexpr const char* kNoReadingLabel = " n/a Drv. %c";

constexpr int kMountains = 6;  // statistics 0 to 5
constexpr int kMountainColumns = 29;
constexpr int kMountainPeakColumn = 16;
constexpr LONG kMountainBase = 1;
constexpr double kMountainHeight = 20.0;
constexpr double kFlankSteps = 15.0;
constexpr int kFirstColorEntry = 18;  // column i takes colour entry 18 + i
constexpr LONG kLargestPel = 1000000;

// Column i of a mountain of newest fraction v; the product in this order makes each mountain a
// little steeper on the right.
LONG MountainTop(float v, int column) {
  // For a fraction of 0.75 the height is 15: column 1 reaches 2, columns 15 and 16 both reach 16,
  // column 17 falls to 14 and column 29 ends at 2.
  const double height = kMountainHeight * DrawnFraction(v);
  if (column < kMountainPeakColumn) {
    return TruncateToPel(height * column / kFlankSteps + kMountainBase);
  }
  if (column == kMountainPeakColumn) {
    return TruncateToPel(height + kMountainBase);
  }
  return TruncateToPel(height * (2 * kFlankSteps - column) / kFlankSteps + kMountainBase);
}

void DrawBarFrame(HPS hps, LONG color) {
  GpiMove(hps, &kBarFrameLow);
  GpiSetColor(hps, color);
  GpiBox(hps, DRO_OUTLINE, &kBarFrameHigh, 0, 0);
}

void DrawBarLabel(HPS hps, LONG color, const char* label) {
  GpiSetColor(hps, color);
  const auto length = static_cast<LONG>(std::strlen(label));
  GpiCharStringAt(hps, &kLabelStart, std::min(kLabelCount, length), label);
}

// A drive that cannot be read: a grey frame with no bar in it, and a label without a figure.
void DrawNoReadingBar(HPS hps, SHORT statistic) {
  DrawBarFrame(hps, kNoReadingColor);
  char szBuffer[128] = {};
  std::snprintf(szBuffer, sizeof szBuffer, kNoReadingLabel, DriveLetterOf(statistic));
  DrawBarLabel(hps, kNoReadingColor, szBuffer);
}

}  // namespace

// The comparison is false for NaN, which therefore becomes zero too. Fractions above one pass
// unchanged.
double DrawnFraction(float fraction) { return fraction > 0.0F ? fraction : 0.0; }

LONG TruncateToPel(double value) {
  // Tested first because std::clamp would hand NaN back, and converting that to an integer is
  // undefined.
  if (std::isnan(value)) {
    return 0;
  }
  return static_cast<LONG>(
      std::clamp(value, -static_cast<double>(kLargestPel), static_cast<double>(kLargestPel)));
}

void DrawBarStatistic(HPS hps, SHORT statistic) {
  // The statistic indexes kBarLabels further down.
  if (statistic < 0 || statistic >= kStatisticCount) {
    return;
  }
  double fraction = 0.0;
  double shown = 0.0;
  LONG color = CLR_WHITE;
  if (statistic >= kFirstDriveStatistic) {
    const SHORT driveLevel = MeasureDriveLevel(statistic);
    if (IsNoReading(statistic, driveLevel)) {
      DrawNoReadingBar(hps, statistic);
      return;
    }
    color = LevelColor(statistic, driveLevel);
    // Drive levels are whole percentages, memory levels fractions, so each branch scales the other
    // way. A drive level of 42 gives 0.42, and the bar ends at 37.8 + 75, truncated to 112.
    fraction = driveLevel / 100.0;
    shown = driveLevel * 1.0;
  } else {
    const float level = MemoryFraction(statistic);
    color = LevelColor(statistic, level);
    fraction = DrawnFraction(level);
    // Uses the level itself, not the drawn fraction, so the label shows a negative level that the
    // bar leaves empty.
    shown = 100.0 * level;
  }
  DrawBarFrame(hps, CLR_WHITE);
  GpiMove(hps, &kBarStart);
  GpiSetColor(hps, color);
  const POINTL barEnd{TruncateToPel(kBarLength * fraction + kBarStart.x), kBarTop};
  GpiBox(hps, DRO_FILL, &barEnd, 0, 0);

  char szBuffer[128] = {};
  // The format comes from the table, so each label there has to take exactly one double.
  std::snprintf(szBuffer, sizeof szBuffer, kBarLabels[statistic], shown);
  DrawBarLabel(hps, CLR_WHITE, szBuffer);
}

void DrawMountains(HPS hps) {
  // Runs on across the mountains without a reset: the first covers 75 to 103, the sixth 220 to
  // 248.
  LONG x = 74;
  const POINTL start{x, kMountainBase};
  GpiMove(hps, &start);
  for (int m = 0; m < kMountains; ++m) {
    const float newest = GraphArrays[m][kHistoryLength - 1];
    // Of these six, just statistic 5 is a drive and can lack a reading. Its negative value gives
    // height zero, leaving a flat grey line at the base.
    const bool noReading = IsNoReading(m, newest);
    for (int column = 1; column <= kMountainColumns; ++column) {
      ++x;
      const POINTL base{x, kMountainBase};
      GpiMove(hps, &base);
      const POINTL top{x, MountainTop(newest, column)};
      // The height comes from the newest value alone, while the colours run through history
      // entries 19 to 47, so colour changes travel left as the history shifts.
      GpiSetColor(hps, noReading ? kNoReadingColor : ColorArrays[m][kFirstColorEntry + column]);
      GpiBox(hps, DRO_FILL, &top, 0, 0);
    }
  }
}
