// Pixels of one run of each display, read back from the frame's surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/state.h"
#include "stats/fake_host.h"
#include "stats/frame_fixture.h"
#include "stats/graphical_display.h"
#include "stats/history.h"
#include "stats/numeric_display.h"
#include "stats/sampling.h"

namespace {

using zyl::testing::kRgbBlack;
constexpr LONG kRgbDarkGray = 0x808080;
using zyl::testing::kRgbDarkGreen;
using zyl::testing::kRgbRed;
using zyl::testing::kRgbWhite;
using zyl::testing::kRgbYellow;
using zyl::testing::PixelRect;
using zyl::testing::Snapshot;

constexpr POINTL kLineStart{74, 5};
// Covers the text line only. Tests that look to the right of it start at x = 249, where the
// history graph has its left edge.
constexpr PixelRect kLineArea{74, 1, 249, 20};

class DisplaysTest : public zyl::testing::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    // The histories are global arrays, so entries from an earlier test would show up in graphs and
    // mountains.
    ResetHistories();
  }

  // Clears first, so a test can draw several times without seeing the previous picture. The
  // presentation space is valid just during the call to draw. Messages are pumped afterwards,
  // before the test reads pixels.
  template <typename Draw>
  void DrawOnClearedArea(Draw draw) {
    ClearStatisticsArea();
    const HPS hps = WinGetPS(frame_);
    draw(hps);
    WinReleasePS(hps);
    zyl::testing::PumpMessages();
  }

  std::vector<LONG> Line() { return Snapshot(frame_, kLineArea); }

  // The figure and fraction of a memory statistic, 0 resident to 3 to allocate.
  static void SetMemoryFigure(SHORT statistic, float figure, float fraction) {
    float* const figures[] = {&AmountRes, &AmountFree, &AmountAvail, &AmountAlloc};
    float* const fractions[] = {&AmountResGraphSize, &AmountFreeGraphSize, &AmountAvailGraphSize,
                                &AmountAllocGraphSize};
    *figures[statistic] = figure;
    *fractions[statistic] = fraction;
  }

  zyl::testing::FakeHost host_;
};

struct LineRow {
  const char* name;
  // Index into the two pointer tables of the test, which cover 0 to 3; the swap file is 4 and the
  // drives start at 5.
  SHORT statistic;
  float figure;
  float fraction;
  LONG color;
  const char* drawn;     // what the line shows
  const char* notDrawn;  // the same text one character longer
};
constexpr LineRow kLineRows[] = {
    {"ResidentWhole", 0, 2345.6F, 0.45F, CLR_YELLOW, "2,345 Kb resident   ", nullptr},
    {"MillionShownWhole", 0, 1000000.0F, 0.6F, CLR_RED, "1,000,000 Kb resident", nullptr},
    {"AvailTrailingBlanks", 2, 123456.0F, 0.9F, CLR_DARKGREEN, "123,456 Kb avail.   ", nullptr},
    {"AllocShort", 3, 0.2F, 0.1F, CLR_RED, "0 Kb to alloc.    ", nullptr},
};

class NumericLineTest : public DisplaysTest, public ::testing::WithParamInterface<LineRow> {};

TEST_P(NumericLineTest, LineInItsLevelColourCutAtItsCount) {
  const LineRow& row = GetParam();
  SetMemoryFigure(row.statistic, row.figure, row.fraction);
  DrawOnClearedArea([&](HPS hps) { DrawNumericStatistic(hps, row.statistic); });
  const std::vector<LONG> shown = Line();
  EXPECT_EQ(shown, ReferenceText(row.color, kLineStart, row.drawn, kLineArea));
  if (row.notDrawn != nullptr) {
    EXPECT_NE(shown, ReferenceText(row.color, kLineStart, row.notDrawn, kLineArea));
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, NumericLineTest, ::testing::ValuesIn(kLineRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A figure too wide for the line goes to the next unit, of 1,000 or 1,024 as the line's Kb, so
// that the suffix shows whole: at the frame's edge, or left of the history graph in Both mode.
struct LargeFigureRow {
  const char* name;
  SHORT statistic;
  float figure;
  BOOL both;
  const char* drawn;
};
constexpr LargeFigureRow kLargeFigureRows[] = {
    {"SixteenTebibytesStayInKb", 2, 17179869184.0F, FALSE, "17,179,869,184 Kb avail."},
    {"TooWideGoesToMb", 2, 1e16F, FALSE, "10,000,000,272,564 Mb avail."},
    {"BinaryLineStepsBy1024", 3, 18014398509481984.0F, FALSE, "17,592,186,044,416 Mb to alloc."},
    {"BothModeEndsLeftOfTheGraph", 3, 18014398509481984.0F, TRUE, "17,179,869,184 Gb to alloc."},
};

class LargeFigureTest : public DisplaysTest,
                        public ::testing::WithParamInterface<LargeFigureRow> {};

TEST_P(LargeFigureTest, FigureInTheUnitThatKeepsTheSuffix) {
  const LargeFigureRow& row = GetParam();
  SetMemoryFigure(row.statistic, row.figure, 1.0F);
  StatsBoth = row.both;
  DrawOnClearedArea([&](HPS hps) { DrawNumericStatistic(hps, row.statistic); });
  StatsBoth = FALSE;
  const PixelRect leftOfGraph{74, 1, 248, 20};
  EXPECT_EQ(Snapshot(frame_, leftOfGraph),
            ReferenceText(LevelColor(row.statistic, 1.0F), kLineStart, row.drawn, leftOfGraph));
}

INSTANTIATE_TEST_SUITE_P(Units, LargeFigureTest, ::testing::ValuesIn(kLargeFigureRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplaysTest, DriveLineMeasuresTheDriveAndShowsItsLetter) {
  DriveAvail[0] = 0.0F;
  DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 5); });
  const std::vector<LONG> shown = Line();
  ASSERT_GT(DriveAvail[0], 0.0F);
  UCHAR figure[kNumFormattingSize];
  NumFormatting2(figure, DriveAvail[0]);
  const std::string text = reinterpret_cast<const char*>(figure) + std::string(" Kb Avail on C");
  const LONG color = LevelColor(5, static_cast<SHORT>(ComputeFree(3, 0)));
  EXPECT_EQ(shown, ReferenceText(color, kLineStart, text, kLineArea));
  // The longest line ends left of where the history graph stands in Both mode.
  DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 5); });
  for (LONG y = 1; y < 20; ++y) {
    for (LONG x = 249; x < kClientWidth; ++x) {
      ASSERT_EQ(Pixel(x, y), kRgbBlack) << x << "," << y;
    }
  }
}

// Both mode widens the frame to 309 so that the graph fits right of the line.
TEST_F(DisplaysTest, BothModeDrawsTheHistoryGraphAndCapturesOnlyThisColour) {
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 5, 5, 309, 111, SWP_SIZE | SWP_MOVE));
  zyl::testing::PumpMessages();
  // The client width is set by hand to go with the frame of 309.
  cxClient = 307;
  StatsBoth = TRUE;
  const SHORT colors[] = {static_cast<SHORT>(CLR_RED), static_cast<SHORT>(CLR_DARKGREEN)};
  const LONG rgb[] = {kRgbRed, kRgbDarkGreen};
  for (int i = 0; i < kHistoryLength; ++i) {
    // Scaled by 49 this gives i + 0.5, which is cut to i. Column i therefore ends exactly at y = 6
    // + i, and the added half keeps rounding errors from moving it by a pixel.
    AmtResGraphArray[i] = (static_cast<float>(i) + 0.5F) / 49.0F;
    AmtResColorArray[i] = colors[i % 2];
  }
  // A mark in another statistic's history: it must still be red after the draw.
  AmtFreeColorArray[49] = static_cast<SHORT>(CLR_RED);
  AmountResGraphSize = 0.45F;  // yellow, captured into entry 49
  DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 0); });

  EXPECT_EQ(AmtResColorArray[49], CLR_YELLOW);
  EXPECT_EQ(AmtFreeColorArray[49], CLR_RED);
  for (const POINTL corner : {POINTL{249, 5}, POINTL{300, 5}, POINTL{249, 57}, POINTL{300, 57}}) {
    EXPECT_EQ(Pixel(corner.x, corner.y), kRgbWhite) << corner.x << "," << corner.y;
  }
  EXPECT_EQ(Pixel(301, 30), kRgbBlack);
  for (int i = 0; i < kHistoryLength; ++i) {
    const LONG x = 250 + i;
    // Entry 49 was red or green by the loop above, so yellow there can come only from the capture
    // during the draw.
    const LONG expected = i == 49 ? kRgbYellow : rgb[i % 2];
    EXPECT_EQ(Pixel(x, 6), expected) << "oldest at x = 250, column " << i;
    EXPECT_EQ(Pixel(x, 6 + i), expected) << i;
    EXPECT_EQ(Pixel(x, 7 + i), kRgbBlack) << i;
  }
}

TEST_F(DisplaysTest, BarOfResidentFractionEndsAt115InsideItsFrame) {
  // 90 x 0.45 + 75 is 115.5, cut to 115.
  AmountResGraphSize = 0.45F;
  DrawOnClearedArea([](HPS hps) { DrawBarStatistic(hps, 0); });
  for (const POINTL corner : {POINTL{74, 5}, POINTL{166, 5}, POINTL{74, 18}, POINTL{166, 18}}) {
    EXPECT_EQ(Pixel(corner.x, corner.y), kRgbWhite) << corner.x << "," << corner.y;
  }
  EXPECT_EQ(Pixel(120, 18), kRgbWhite);
  for (const POINTL inside : {POINTL{75, 6}, POINTL{115, 6}, POINTL{75, 17}, POINTL{115, 17}}) {
    EXPECT_EQ(Pixel(inside.x, inside.y), kRgbYellow) << inside.x << "," << inside.y;
  }
  EXPECT_EQ(Pixel(116, 10), kRgbBlack);
  // The bar ends at y = 17 and must not paint over the top edge of its frame.
  EXPECT_EQ(Pixel(75, 18), kRgbWhite);
}

TEST_F(DisplaysTest, BarLabelIsCutAfterElevenCharacters) {
  // 90 x 1.0 + 75 is 165, the last column before the frame's right edge at 166.
  AmountAvailGraphSize = 1.0F;
  DrawOnClearedArea([](HPS hps) { DrawBarStatistic(hps, 2); });
  EXPECT_EQ(Pixel(165, 10), kRgbDarkGreen) << "a full bar fills the frame";
  // The text starts at x = 164, inside the frame, so the comparison begins at 167, where bar and
  // frame can no longer differ from the text drawn alone.
  const PixelRect label{167, 1, 258, 20};  // right of the frame
  const std::vector<LONG> shown = Snapshot(frame_, label);
  const auto alone = [&](const char* text) {
    return ReferenceText(CLR_WHITE, {164, 5}, text, label);
  };
  EXPECT_EQ(shown, alone(" 100% avail"));
  EXPECT_NE(shown, alone(" 100% avail."));
}

TEST_F(DisplaysTest, DriveBarShowsItsFreePercentage) {
  DrawOnClearedArea([](HPS hps) { DrawBarStatistic(hps, 5); });
  const auto level = static_cast<SHORT>(ComputeFree(3, 0));
  // The same scale as the other bars, with a percentage: 25 gives 97.5, cut to 97. The expected
  // end is worked out from the measured level, because it depends on the drive.
  const LONG end = static_cast<LONG>(level / 100.0 * 90.0 + 75);
  const LONG rgb = level <= 10 ? kRgbRed : level <= 25 ? kRgbYellow : kRgbDarkGreen;
  EXPECT_EQ(Pixel(end, 10), rgb) << level;
  EXPECT_EQ(Pixel(end + 1, 10), kRgbBlack) << level;
}

TEST_F(DisplaysTest, SixMountainsFromX75To248WithFullHeightAt21) {
  const SHORT colors[] = {static_cast<SHORT>(CLR_RED), static_cast<SHORT>(CLR_YELLOW)};
  const LONG rgb[] = {kRgbRed, kRgbYellow};
  for (int m = 0; m < 6; ++m) {
    // The mountains take their height from the newest entry, 49. The sixth gets 0 to show what an
    // empty one looks like.
    GraphArrays[m][49] = m == 5 ? 0.0F : 1.0F;
    std::fill_n(ColorArrays[m], kHistoryLength, colors[m % 2]);
  }
  DrawOnClearedArea([](HPS hps) { DrawMountains(hps); });
  for (int m = 0; m < 5; ++m) {
    // A mountain is 29 columns wide and the next follows without a gap, so the sixth runs from 220
    // to 248.
    const LONG first = 75 + 29 * m;
    EXPECT_EQ(Pixel(first, 1), rgb[m % 2]) << m;
    EXPECT_EQ(Pixel(first, 2), rgb[m % 2]) << m;
    // The first column ends at 2, as 1/15 of 20, plus 1, gives 2.3.
    EXPECT_EQ(Pixel(first, 3), kRgbBlack) << m;
    EXPECT_EQ(Pixel(first + 14, 21), rgb[m % 2]) << m;  // columns 15 and 16 at full height
    EXPECT_EQ(Pixel(first + 15, 21), rgb[m % 2]) << m;
    EXPECT_EQ(Pixel(first + 15, 22), kRgbBlack) << m;
    // 20 x 13/15 + 1 is 18.3, cut to 18.
    EXPECT_EQ(Pixel(first + 16, 18), rgb[m % 2]) << m;  // column 17: 13/15 of the height
    EXPECT_EQ(Pixel(first + 16, 19), kRgbBlack) << m;
  }
  // The sixth mountain (drive C) at 0: a row of dots on the base line, ending at x = 248.
  EXPECT_EQ(Pixel(220, 1), kRgbYellow);
  EXPECT_EQ(Pixel(248, 1), kRgbYellow);
  EXPECT_EQ(Pixel(234, 2), kRgbBlack);
  EXPECT_EQ(Pixel(249, 1), kRgbBlack);
  EXPECT_EQ(Pixel(74, 1), kRgbBlack);
}

// A negative swap fraction (starting-size method) draws an empty bar and an empty fifth
// mountain at their bases, however absurd it is: never left of the bar or below the base line.
TEST_F(DisplaysTest, NegativeFractionsDrawEmptyAtTheirBase) {
  // Blue to the left of the display makes a stray bar or mountain visible; it would paint over the
  // blue at x = 73.
  FillFrame(CLR_BLUE, {1, 1}, {73, 64});
  // Scaled up, the last value is far outside the range of LONG, and C++ does not define such a
  // conversion. It tests that the limit is applied before the figure becomes a coordinate.
  for (const float fraction : {-0.5F, -1000.0F, -1e30F}) {
    SwapGraphSize = fraction;
    DrawOnClearedArea([](HPS hps) { DrawBarStatistic(hps, 4); });
    EXPECT_EQ(Pixel(75, 10), kRgbDarkGreen) << fraction;
    EXPECT_EQ(Pixel(76, 10), kRgbBlack) << fraction;
    EXPECT_EQ(Pixel(73, 10), 0x0000FF) << fraction;

    SwapGraphArray[49] = fraction;
    DrawOnClearedArea([](HPS hps) { DrawMountains(hps); });
    // The fifth mountain starts at 75 + 29 x 4 = 191.
    for (LONG x = 191; x <= 219; ++x) {
      EXPECT_EQ(Pixel(x, 1), kRgbDarkGreen) << fraction << " at " << x;
      EXPECT_EQ(Pixel(x, 2), kRgbBlack) << fraction << " at " << x;
    }
    EXPECT_EQ(Pixel(73, 1), 0x0000FF) << fraction;
  }
}

// The history graph of Both mode keeps a negative entry on its base line too.
TEST_F(DisplaysTest, NegativeHistoryEntriesStandOnTheGraphsBase) {
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 5, 5, 309, 111, SWP_SIZE | SWP_MOVE));
  zyl::testing::PumpMessages();
  cxClient = 307;
  StatsBoth = TRUE;
  // Entries 10 and 11 stand at x = 250 + 10 and 250 + 11.
  SwapGraphArray[10] = -1.0F;
  SwapGraphArray[11] = -1e30F;
  DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 4); });
  for (const LONG x : {260, 261}) {
    EXPECT_EQ(Pixel(x, 6), kRgbDarkGreen) << x;
    EXPECT_EQ(Pixel(x, 5), kRgbWhite) << "the frame's bottom edge stays whole, " << x;
    EXPECT_EQ(Pixel(x, 4), kRgbBlack) << x;
  }
}

// The same memory on 4, 16 and 64 KiB pages gives the same lines, bars, graphs, mountains and
// colours: 16,000 kB of memory, 6,400 kB available and 3,000 kB of 4,000 kB of swap in use.
enum class Display { Text, Bar, Mountains, Both };
void PrintTo(Display display, std::ostream* os) { *os << static_cast<int>(display); }
constexpr QWORD kPageSizes[] = {4096, 16384, 65536};
constexpr Display kDisplays[] = {Display::Text, Display::Bar, Display::Mountains, Display::Both};

class PageSizeDisplaysTest : public DisplaysTest,
                             public ::testing::WithParamInterface<std::tuple<QWORD, Display>> {
 protected:
  void SetUp() override {
    DisplaysTest::SetUp();
    // Comes before the captures and the sampling, so that these run with the chosen page size.
    zyl::testing::SetHostPageSize(std::get<0>(GetParam()));
    host_.SetMemInfo(16000, 6400, 4000, 1000);
    std::strcpy(reinterpret_cast<char*>(SWAPFILE), "C:\\OS2\\SYSTEM\\SWAPPER.DAT");
    CaptureStartupReferences();
    CaptureShowReference();
    // Sampling needs the references captured above, and AppendHistories then puts the sampled
    // fractions into the newest entries, which the mountains and the Both graph read.
    SampleStatistics();
    AppendHistories();
  }
  void TearDown() override {
    zyl::testing::SetHostPageSize(0);
    DisplaysTest::TearDown();
  }
};

TEST_P(PageSizeDisplaysTest, ShowTheSameAsOnFourKilobytePages) {
  switch (std::get<1>(GetParam())) {
    case Display::Text: {
      // 9,830,400 bytes resident of 16,384,000: 0.6, red.
      DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 0); });
      const std::vector<LONG> resident = Line();
      // Memory is shown in units of 1,000 bytes: 9,600 kB x 1,024 / 1,000 is 9,830.4.
      EXPECT_EQ(resident, ReferenceText(CLR_RED, kLineStart, "9,830 Kb resident   ", kLineArea));
      DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 2); });
      const std::vector<LONG> available = Line();
      EXPECT_EQ(available,
                ReferenceText(CLR_DARKGREEN, kLineStart, "7,577 Kb avail.     ", kLineArea));
      DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 4); });
      const std::vector<LONG> swap = Line();
      // The swap file stays in units of 1,024 bytes and shows as 3,000, not 3,072.
      EXPECT_EQ(swap, ReferenceText(CLR_DARKGREEN, kLineStart, "3,000 Kb swap file  ", kLineArea));
      break;
    }
    case Display::Bar: {
      DrawOnClearedArea([](HPS hps) { DrawBarStatistic(hps, 0); });
      EXPECT_EQ(Pixel(129, 10), kRgbRed) << "90 x 0.6 + 75";
      EXPECT_EQ(Pixel(130, 10), kRgbBlack);
      DrawOnClearedArea([](HPS hps) { DrawBarStatistic(hps, 1); });
      // 90 x 0.264 + 75 is 98.8, cut to 98.
      EXPECT_EQ(Pixel(98, 10), kRgbYellow) << "free: 0.66 of 6,553.6 of 16,384, 0.264";
      EXPECT_EQ(Pixel(99, 10), kRgbBlack);
      DrawOnClearedArea([](HPS hps) { DrawBarStatistic(hps, 4); });
      EXPECT_EQ(Pixel(91, 10), kRgbDarkGreen) << "swap: 3,000 of 16,384, 0.183";
      EXPECT_EQ(Pixel(92, 10), kRgbBlack);
      break;
    }
    case Display::Mountains: {
      DrawOnClearedArea([](HPS hps) { DrawMountains(hps); });
      // Peaks (column 16) at 20 x fraction + 1: resident 13, free 6, available and to
      // allocate 21, swap 4.
      const LONG peaks[] = {13, 6, 21, 21, 4};
      for (int m = 0; m < 5; ++m) {
        const LONG x = 75 + 29 * m + 15;
        // Green even for resident at 0.6, because the colours come from the history. No numeric
        // line was drawn here that would have captured red, so the arrays are as SetUp left them.
        EXPECT_EQ(Pixel(x, peaks[m]), kRgbDarkGreen) << m;
        EXPECT_EQ(Pixel(x, peaks[m] + 1), kRgbBlack) << m;
      }
      break;
    }
    case Display::Both: {
      ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 5, 5, 309, 111, SWP_SIZE | SWP_MOVE));
      zyl::testing::PumpMessages();
      cxClient = 307;
      StatsBoth = TRUE;
      DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 0); });
      const std::vector<LONG> line = Line();
      EXPECT_EQ(AmtResColorArray[49], CLR_RED);
      // 49 x 0.6 + 6 is 35.4, cut to 35.
      EXPECT_EQ(Pixel(299, 35), kRgbRed) << "49 x 0.6 + 6";
      EXPECT_EQ(Pixel(299, 36), kRgbBlack);
      EXPECT_EQ(Pixel(298, 6), kRgbDarkGreen) << "the older entries are 0";
      EXPECT_EQ(Pixel(298, 7), kRgbBlack);
      EXPECT_EQ(line, ReferenceText(CLR_RED, kLineStart, "9,830 Kb resident   ", kLineArea));
      break;
    }
  }
}

std::string PageAndDisplay(const ::testing::TestParamInfo<std::tuple<QWORD, Display>>& info) {
  // Indexed by the value of the enum, so the order must follow Display. A test is named, for
  // example, "16KiBBar".
  const char* const names[] = {"Text", "Bar", "Mountains", "Both"};
  return std::to_string(std::get<0>(info.param) / 1024) + "KiB" +
         names[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Pages, PageSizeDisplaysTest,
                         ::testing::Combine(::testing::ValuesIn(kPageSizes),
                                            ::testing::ValuesIn(kDisplays)),
                         PageAndDisplay);

// Absurd figures in /proc/meminfo, and their sum past 2^64, show as the largest figure, full and
// green, never as a small one in red.
TEST_F(DisplaysTest, AbsurdMemoryFiguresShowWholeInALargerUnit) {
  host_.SetRawMemInfo(
      "MemTotal: 18446744073709551615 kB\nMemAvailable: 99999999999999999999 kB\n"
      "SwapTotal: 18446744073709551615 kB\nSwapFree: 18446744073709551615 kB\n");
  CaptureStartupReferences();
  SampleStatistics();
  DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 2); });
  const std::vector<LONG> line = Line();
  EXPECT_EQ(line,
            ReferenceText(CLR_DARKGREEN, kLineStart, "18,446,744,949,882 Mb avail.", kLineArea));
  DrawOnClearedArea([](HPS hps) { DrawBarStatistic(hps, 3); });
  EXPECT_EQ(Pixel(165, 10), kRgbDarkGreen) << "to allocate: a full bar";
}

// A drive that cannot be read shows a line, a bar and a mountain that no reading can give.
TEST_F(DisplaysTest, DriveWithNoReadingIsNotAvailableInGrey) {
  host_.MapDrives("");
  // Drives count from A = 1, so 4 is drive D, which is statistic 6.
  HighDriveLetter = 4;
  DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 6); });
  const std::vector<LONG> line = Line();
  // This text has 22 characters and is shown whole, although a drive line with a reading is cut at
  // 21.
  EXPECT_EQ(line, ReferenceText(CLR_DARKGRAY, kLineStart, "Drive D: not available", kLineArea));
  for (LONG y = 1; y < 20; ++y) {
    for (LONG x = 249; x < kClientWidth; ++x) {
      ASSERT_EQ(Pixel(x, y), kRgbBlack) << "the line ends left of the graph, " << x << "," << y;
    }
  }

  DrawOnClearedArea([](HPS hps) { DrawBarStatistic(hps, 6); });
  for (const POINTL corner : {POINTL{74, 5}, POINTL{166, 5}, POINTL{74, 18}, POINTL{166, 18}}) {
    EXPECT_EQ(Pixel(corner.x, corner.y), kRgbDarkGray) << corner.x << "," << corner.y;
  }
  // Stops at 163, because the label's text begins at x = 164.
  for (LONG x = 75; x <= 163; ++x) {
    EXPECT_EQ(Pixel(x, 10), kRgbBlack) << "no bar, not even at its start: " << x;
  }
  const PixelRect label{167, 1, 258, 20};
  const std::vector<LONG> shown = Snapshot(frame_, label);
  EXPECT_EQ(shown, ReferenceText(CLR_DARKGRAY, {164, 5}, " n/a Drv. D", label));

  // The mountain goes by the marker stored in the history, so it is put into the newest entry by
  // hand.
  DriveCGraphArray[49] = kDriveNotReady;
  DrawOnClearedArea([](HPS hps) { DrawMountains(hps); });
  for (LONG x = 220; x <= 248; ++x) {
    EXPECT_EQ(Pixel(x, 1), kRgbDarkGray) << x;
    EXPECT_EQ(Pixel(x, 2), kRgbBlack) << x;
  }
}

// In Both mode the history graph shows the entries recorded while a drive could not be read as
// grey dots on its base, and the grey of the line becomes the newest colour.
TEST_F(DisplaysTest, HistoryOfADriveWithNoReadingStandsGreyOnTheBase) {
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 5, 5, 309, 111, SWP_SIZE | SWP_MOVE));
  zyl::testing::PumpMessages();
  cxClient = 307;
  StatsBoth = TRUE;
  host_.MapDrives("");
  HighDriveLetter = 4;
  // Readings all around the marked entry show that a single failed reading stays a single grey
  // dot.
  std::fill_n(DriveDGraphArray, kHistoryLength, 0.5F);
  DriveDGraphArray[20] = kDriveNotReady;
  DrawOnClearedArea([](HPS hps) { DrawNumericStatistic(hps, 6); });
  EXPECT_EQ(DriveDColorArray[49], CLR_DARKGRAY);
  // Entry 20 stands at x = 250 + 20.
  EXPECT_EQ(Pixel(270, 6), kRgbDarkGray);
  EXPECT_EQ(Pixel(270, 7), kRgbBlack);
  // 49 x 0.5 + 6 is 30.5, cut to 30.
  EXPECT_EQ(Pixel(269, 30), kRgbDarkGreen) << "a reading of half in use";
}

}  // namespace
