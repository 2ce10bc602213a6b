// The statistic as one line of text, and its history graph in Both mode.
#include "stats/numeric_display.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "core/state.h"
#include "platform/gpi.h"
#include "stats/graphical_display.h"
#include "stats/history.h"
#include "stats/sampling.h"

namespace {

// A figure too wide for the line goes to the next unit: Mb, Gb, Tb, each kUnitStep of the one
// before (the line's Kb being 1,000 or 1,024 bytes).
struct NumericLine {
  const char* suffix;  // after " Kb" or its larger unit
  double unitStep;
};
constexpr double kDecimal = 1000.0;
constexpr double kBinary = 1024.0;
constexpr NumericLine kNumericLines[kStatisticCount] = {
    {" resident   ", kDecimal},   {" free       ", kDecimal},   {" avail.         ", kDecimal},
    {" to alloc.    ", kBinary},  {" swap file  ", kBinary},    {" Avail on C  ", kDecimal},
    {" Avail on D  ", kDecimal},  {" Avail on E   ", kDecimal}, {" Avail on F  ", kDecimal},
    {" Avail on G   ", kDecimal}, {" Avail on H   ", kDecimal}, {" Avail on I   ", kDecimal},
    {" Avail on J   ", kDecimal}, {" Avail on K   ", kDecimal}, {" Avail on L   ", kDecimal},
};
constexpr const char* kUnits[] = {" Kb", " Mb", " Gb", " Tb"};

constexpr const char* kNoReadingLine = "Drive %c: not available";

constexpr POINTL kLineStart{74, 5};
constexpr POINTL kGraphFrameLow{249, 5};
constexpr POINTL kGraphFrameHigh{300, 57};
constexpr LONG kGraphFirstColumn = 250;
constexpr LONG kGraphBase = 6;
constexpr double kGraphHeight = 49.0;

// Ten digit places; larger figures are written from their exact value.
constexpr float kLargestInDigitPlaces = 1e10F;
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

// Every digit of the value's integer part, commas between groups of three; the value is at most
// the largest float.
void FormatExactly(char* out, double value) {
  char digits[kNumFormattingSize] = {};
  const int length = std::min(std::snprintf(digits, sizeof digits, "%.0f", std::trunc(value)),
                              static_cast<int>(sizeof digits) - 1);
  for (int i = 0; i < length; ++i) {
    *out++ = digits[i];
    const int left = length - 1 - i;
    if (left > 0 && left % 3 == 0) *out++ = ',';
  }
  *out = '\0';
}

// The line ends before the history graph in Both mode, else at the frame's edge.
LONG LineRightEdge() {
  if (StatsBoth.load(std::memory_order_relaxed) != FALSE) return kGraphFrameLow.x;
  return cxClient.load(std::memory_order_relaxed) + 1;
}

LONG WidthOf(HPS hps, const char* text, std::size_t count) {
  POINTL box[TXTBOX_COUNT] = {};
  if (GpiQueryTextBox(hps, static_cast<LONG>(count), text, TXTBOX_COUNT, box) == FALSE) {
    return 0;
  }
  return box[TXTBOX_CONCAT].x;
}

// Room for the figure of any float, the largest unit and the longest suffix.
using LineBuffer = std::array<char, kNumFormattingSize + 24>;

// The figure in the given unit, its suffix after it; trailing blanks show nothing and are left
// out of the length returned.
std::size_t WriteLineText(LineBuffer& text, const NumericLine& line, float value, int unit) {
  if (unit == 0) {
    NumFormatting2(reinterpret_cast<UCHAR*>(text.data()), value);
  } else {
    FormatExactly(text.data(), value / std::pow(line.unitStep, unit));
  }
  const std::size_t figure = std::strlen(text.data());
  std::snprintf(text.data() + figure, text.size() - figure, "%s%s", kUnits[unit], line.suffix);
  std::size_t length = std::strlen(text.data());
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}

// The largest unit is cut at the edge if even it is too wide.
void DrawFigureLine(HPS hps, SHORT statistic, float value) {
  const NumericLine& line = kNumericLines[statistic];
  const LONG width = LineRightEdge() - kLineStart.x;
  constexpr int kLargestUnit = static_cast<int>(std::size(kUnits)) - 1;
  LineBuffer text{};
  std::size_t count = 0;
  LONG textWidth = 0;
  for (int unit = 0; unit <= kLargestUnit; ++unit) {
    count = WriteLineText(text, line, value, unit);
    textWidth = WidthOf(hps, text.data(), count);
    if (textWidth <= width) break;
  }
  while (count > 0 && textWidth > width) textWidth = WidthOf(hps, text.data(), --count);
  GpiCharStringAt(hps, &kLineStart, static_cast<LONG>(count), text.data());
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

// The integer part with commas between groups of three; negative values show 0, infinity the
// largest finite value.
void NumFormatting2(UCHAR* pchResult, float ulTempValue) {
  auto* out = reinterpret_cast<char*>(pchResult);
  if (ulTempValue >= kLargestInDigitPlaces) {
    FormatExactly(out, std::min(ulTempValue, std::numeric_limits<float>::max()));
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
