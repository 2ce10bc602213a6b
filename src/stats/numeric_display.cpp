// The statistic as one line of text, and its history graph in Both mode.
#include "stats/numeric_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "platform/gpi.h"
#include "stats/graphical_display.h"
#include "stats/history.h"
#include "stats/sampling.h"

namespace {

struct NumericLine {
  const char* suffix;
  LONG count;  // characters drawn
};
constexpr NumericLine kNumericLines[kStatisticCount] = {
    {" Kb resident   ", 20},   {" Kb free       ", 20},   {" Kb avail.         ", 20},
    {" Kb to alloc.    ", 20}, {" Kb swap file  ", 20},   {" Kb Avail on C  ", 21},
    {" Kb Avail on D  ", 21},  {" Kb Avail on E   ", 21}, {" Kb Avail on F  ", 21},
    {" Kb Avail on G   ", 21}, {" Kb Avail on H   ", 21}, {" Kb Avail on I   ", 21},
    {" Kb Avail on J   ", 21}, {" Kb Avail on K   ", 21}, {" Kb Avail on L   ", 21},
};

constexpr const char* kNoReadingLine = "Drive %c: not available";

constexpr POINTL kLineStart{74, 5};
constexpr POINTL kGraphFrameLow{249, 5};
constexpr POINTL kGraphFrameHigh{300, 57};
constexpr LONG kGraphFirstColumn = 250;
constexpr LONG kGraphBase = 6;
constexpr double kGraphHeight = 49.0;

constexpr float kLargestShown = 1e10F;
constexpr char kLargestText[] = "9,999,999,999";
constexpr int kDigitPlaces = 10;
constexpr ULONG kHighestDivisor = 1000000000;

// Entries below 0 stand at the base; a drive's entry with no reading is a grey dot there.
void DrawHistoryGraph(HPS hps, int statistic) {
  GpiSetColor(hps, CLR_WHITE);
  GpiMove(hps, &kGraphFrameLow);
  GpiBox(hps, DRO_OUTLINE, &kGraphFrameHigh, 0, 0);
  for (int column = 0; column < kHistoryLength; ++column) {
    const LONG x = kGraphFirstColumn + column;
    const POINTL base{x, kGraphBase};
    GpiMove(hps, &base);
    const float entry = GraphArrays[statistic][column];
    const POINTL top{x, TruncateToPel(kGraphHeight * DrawnFraction(entry) + kGraphBase)};
    GpiSetColor(hps,
                IsNoReading(statistic, entry) ? kNoReadingColor : ColorArrays[statistic][column]);
    GpiBox(hps, DRO_FILL, &top, 0, 0);
  }
}

// The line of a drive that cannot be read has no figure, so that it cannot pass for a full one.
void DrawNoReadingLine(HPS hps, SHORT statistic) {
  char text[32] = {};
  std::snprintf(text, sizeof text, kNoReadingLine, DriveLetterOf(statistic));
  GpiCharStringAt(hps, &kLineStart, static_cast<LONG>(std::strlen(text)), text);
}

void DrawFigureLine(HPS hps, SHORT statistic, float value) {
  const NumericLine& line = kNumericLines[statistic];
  UCHAR szBuffer[128] = {};
  NumFormatting2(szBuffer, value);
  auto* text = reinterpret_cast<char*>(szBuffer);
  std::strncat(text, line.suffix, sizeof szBuffer - std::strlen(text) - 1);
  const auto length = static_cast<LONG>(std::strlen(text));
  GpiCharStringAt(hps, &kLineStart, std::min(line.count, length), text);
}

// Records the colour in force; a presentation space that is gone has none to record.
void CaptureLevelColor(HPS hps, int statistic) {
  const LONG color = GpiQueryColor(hps);
  if (color != CLR_ERROR) {
    ColorArrays[statistic][kHistoryLength - 1] = static_cast<SHORT>(color);
  }
}

}  // namespace

void DrawNumericStatistic(HPS hps, SHORT statistic) {
  if (statistic < 0 || statistic >= kStatisticCount) {
    return;
  }
  float value = 0.0F;
  float level = 0.0F;
  if (statistic >= kFirstDriveStatistic) {
    level = MeasureDriveLevel(statistic);
    value = DriveAvail[statistic - kFirstDriveStatistic];
  } else {
    level = MemoryFraction(statistic);
    value = MemoryFigure(statistic);
  }
  GpiSetColor(hps, LevelColor(statistic, level));

  if (IsNoReading(statistic, level)) {
    DrawNoReadingLine(hps, statistic);
  } else {
    DrawFigureLine(hps, statistic, value);
  }

  if (StatsBoth.load(std::memory_order_relaxed) != FALSE) {
    CaptureLevelColor(hps, statistic);
    DrawHistoryGraph(hps, statistic);
  }
}

// The integer part with commas between groups of three. Values too large for ten digit places
// show the largest that fits; negative ones show 0.
void NumFormatting2(UCHAR* pchResult, float ulTempValue) {
  auto* out = reinterpret_cast<char*>(pchResult);
  if (ulTempValue >= kLargestShown) {
    std::memcpy(out, kLargestText, sizeof kLargestText);
    return;
  }
  if (!(ulTempValue >= 0.0F)) {
    ulTempValue = 0.0F;
  }
  bool fDisplay = false;
  ULONG ulDivisor = kHighestDivisor;
  for (int sDigit = 0; sDigit < kDigitPlaces; ++sDigit) {
    // Single-precision rounding may leave a remainder a hair below 0 or a quotient of 10.
    const auto ulQuotient =
        static_cast<ULONG>(std::clamp(ulTempValue / static_cast<float>(ulDivisor), 0.0F, 9.0F));
    if (fDisplay || ulQuotient > 0 || sDigit == kDigitPlaces - 1) {
      fDisplay = true;
      *out++ = static_cast<char>('0' + ulQuotient);
      if (sDigit == 0 || sDigit == 3 || sDigit == 6) {
        *out++ = ',';
      }
    }
    ulTempValue = ulTempValue - static_cast<float>(ulDivisor) * static_cast<float>(ulQuotient);
    ulDivisor /= 10;
  }
  *out = '\0';
}
