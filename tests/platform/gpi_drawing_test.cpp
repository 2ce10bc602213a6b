// What a presentation space draws where: boxes with their edges, the client's offset and
// clip, colours, text at its baseline, dead handles.
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <thread>

#include "win_fixture.h"

namespace zyl::testing {
namespace {

constexpr LONG kRed = 0xFF0000;
constexpr LONG kBlack = 0x000000;

class DrawingTest : public WinFixture {
 protected:
  // The base set-up has to run before the frame is created. Clearing the client then makes every
  // lit pixel inside it the work of the test.
  void SetUp() override {
    WinFixture::SetUp();
    CreateFrame();
    ClearClient();
  }
  // GpiBox draws from the current position to the given corner, so the move must come before it. A
  // failed assertion here leaves only this helper, not the test that called it.
  void Box(HPS hps, LONG control, LONG color, POINTL from, POINTL to) {
    GpiSetColor(hps, color);
    GpiMove(hps, &from);
    ASSERT_NE(GpiBox(hps, control, &to, 0, 0), 0);
  }
  // Rows and columns of the frame that hold lit pixels inside the client.
  struct Extent {
    // The limits start inside out, so the first lit pixel sets all four. If nothing is lit, right
    // and top stay at -1.
    LONG left = 100000, right = -1, bottom = 100000, top = -1;
  };
  Extent LitExtent() {
    Extent e;
    // In frame coordinates the client covers columns 1 to 258 and rows 1 to 64; the border around
    // it is left out of the search.
    for (LONG y = 1; y <= 64; ++y) {
      for (LONG x = 1; x <= 258; ++x) {
        if (ReadPixel(frame_, x, y) == kBlack) continue;
        e = {std::min(e.left, x), std::max(e.right, x), std::min(e.bottom, y), std::max(e.top, y)};
      }
    }
    return e;
  }
};

TEST_F(DrawingTest, FilledBoxIncludesBothCorners) {
  HPS hps = WinGetPS(frame_);
  // The corners are given from upper right to lower left, which must fill the same box as the
  // usual order: columns 74 to 80 and rows 1 to 10, both ends included.
  Box(hps, DRO_FILL, CLR_RED, {80, 10}, {74, 1});
  WinReleasePS(hps);
  EXPECT_EQ(ReadPixel(frame_, 74, 1), kRed);
  EXPECT_EQ(ReadPixel(frame_, 80, 10), kRed);
  EXPECT_EQ(ReadPixel(frame_, 77, 5), kRed);
  EXPECT_EQ(ReadPixel(frame_, 81, 10), kBlack);
  EXPECT_EQ(ReadPixel(frame_, 80, 11), kBlack);
  EXPECT_EQ(ReadPixel(frame_, 73, 1), kBlack);
}

TEST_F(DrawingTest, OutlineDrawsTheBorderOnly) {
  HPS hps = WinGetPS(frame_);
  Box(hps, DRO_OUTLINE, CLR_WHITE, {249, 5}, {300, 57});
  WinReleasePS(hps);
  EXPECT_EQ(ReadPixel(frame_, 249, 5), 0xFFFFFF);
  // The box's right edge, at column 300, lies beyond the frame. This pixel is lit because the top
  // edge, in row 57, runs through the client's last column on its way there.
  EXPECT_EQ(ReadPixel(frame_, 258, 57), 0xFFFFFF);
  EXPECT_EQ(ReadPixel(frame_, 249, 30), 0xFFFFFF);
  EXPECT_EQ(ReadPixel(frame_, 250, 6), kBlack);
  EXPECT_EQ(ReadPixel(frame_, 255, 30), kBlack);
}

TEST_F(DrawingTest, ClientPsHasItsOriginAtTheClientAndIsClippedToIt) {
  HPS hps = WinGetPS(client_);
  // The box reaches past the client on all four sides, so anything yellow on the border means that
  // the clip failed.
  Box(hps, DRO_FILL, CLR_YELLOW, {-50, -50}, {500, 500});
  // With both corners on one point the box is a single pixel. It marks the client's origin, which
  // is (1, 1) in the frame.
  Box(hps, DRO_FILL, CLR_RED, {0, 0}, {0, 0});
  WinReleasePS(hps);
  EXPECT_EQ(ReadPixel(frame_, 1, 1), kRed);
  EXPECT_EQ(ReadPixel(client_, 0, 0), kRed);
  EXPECT_EQ(ReadPixel(frame_, 258, 64), 0xFFFF00);
  EXPECT_NE(ReadPixel(frame_, 0, 0), 0xFFFF00);
  EXPECT_NE(ReadPixel(frame_, 259, 64), 0xFFFF00);
  EXPECT_NE(ReadPixel(frame_, 100, 65), 0xFFFF00);
  // The client's columns end at 257; a read outside the window gives -1, which no colour equals.
  EXPECT_EQ(ReadPixel(client_, 258, 0), -1);
}

struct ColorCase {
  const char* name;
  LONG index;
  LONG rgb;
};

constexpr ColorCase kColors[] = {
    {"Black", CLR_BLACK, 0x000000},
    {"White", CLR_WHITE, 0xFFFFFF},
    {"Red", CLR_RED, 0xFF0000},
    {"Yellow", CLR_YELLOW, 0xFFFF00},
    {"DarkGreen", CLR_DARKGREEN, 0x008000},
    {"Blue", CLR_BLUE, 0x0000FF},
    {"PaleGray", CLR_PALEGRAY, 0xCCCCCC},
};

class ColorTest : public DrawingTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(ColorTest, IndexDrawsItsRgb) {
  HPS hps = WinGetPS(frame_);
  Box(hps, DRO_FILL, GetParam().index, {100, 20}, {101, 21});
  // The query gives back the index that was set, not its RGB value, and must come before the
  // release, after which it would give CLR_ERROR.
  EXPECT_EQ(GpiQueryColor(hps), GetParam().index);
  WinReleasePS(hps);
  EXPECT_EQ(ReadPixel(frame_, 100, 20), GetParam().rgb);
}

INSTANTIATE_TEST_SUITE_P(Indexes, ColorTest, ::testing::ValuesIn(kColors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, FillRectLeavesTheRightAndTopEdgesOut) {
  HPS hps = WinBeginPaint(client_, NULLHANDLE, nullptr);
  // Covers columns 10 to 19 and rows 10 to 14, whereas a GpiBox with these corners would also fill
  // column 20 and row 15.
  RECTL rect{10, 10, 20, 15};
  ASSERT_TRUE(WinFillRect(hps, &rect, CLR_RED));
  WinEndPaint(hps);
  EXPECT_EQ(ReadPixel(client_, 10, 10), kRed);
  EXPECT_EQ(ReadPixel(client_, 19, 14), kRed);
  EXPECT_EQ(ReadPixel(client_, 20, 14), kBlack);
  EXPECT_EQ(ReadPixel(client_, 19, 15), kBlack);
}

TEST_F(DrawingTest, TextDrawsItsCountWithTheGlyphsStandingOnTheBaseline) {
  HPS hps = WinGetPS(frame_);
  GpiSetColor(hps, CLR_WHITE);
  POINTL at{80, 30};
  ASSERT_NE(GpiCharStringAt(hps, &at, 2, "HHHHHH"), 0);
  WinReleasePS(hps);
  Extent two = LitExtent();
  // An H has no part below the baseline, so its lowest lit row is exactly the y that was passed.
  EXPECT_EQ(two.bottom, 30);
  EXPECT_GE(two.left, 80);

  ClearClient();
  hps = WinGetPS(frame_);
  GpiSetColor(hps, CLR_WHITE);
  GpiCharStringAt(hps, &at, 3, "HHH");
  WinReleasePS(hps);
  Extent three = LitExtent();
  // Both texts consist of the same letter, so the third one can only widen the drawing if the
  // count decides how much is drawn.
  EXPECT_GT(three.right, two.right);

  ClearClient();
  hps = WinGetPS(frame_);
  GpiSetColor(hps, CLR_WHITE);
  GpiCharStringAt(hps, &at, 20, "HH");  // a shorter text ends at its zero
  WinReleasePS(hps);
  Extent shorter = LitExtent();
  EXPECT_EQ(shorter.right, two.right);
}

TEST_F(DrawingTest, DefaultFontFitsTheStatisticsAndClockLines) {
  struct Line {
    POINTL at;
    const char* text;
  };
  const Line lines[] = {{{74, 48}, "12:59:59 PM"},
                        {{74, 24}, "Wednesday 12/31/2099"},
                        {{74, 5}, "12,345,678 Kb Avail on C"}};
  // One above the client's top row, so the first line may start anywhere in the client. Each later
  // line must then lie wholly below the lowest lit row of the one before.
  LONG previousBottom = 65;
  for (const Line& line : lines) {
    ClearClient();
    HPS hps = WinGetPS(frame_);
    GpiSetColor(hps, CLR_WHITE);
    // A count of 21 is more than the first two texts hold, with 11 and 20 characters, so they end
    // at their zero. The third has 24 and is cut after "Avail o".
    GpiCharStringAt(hps, &line.at, 21, line.text);
    WinReleasePS(hps);
    Extent e = LitExtent();
    EXPECT_LT(e.right, 249) << line.text;
    EXPECT_LT(e.top, previousBottom) << line.text;
    EXPECT_GE(e.bottom, 1) << line.text;
    previousBottom = e.bottom;
  }
}

TEST_F(DrawingTest, WhatAWorkerDrewReachesTheScreen) {
  std::thread worker([this] {
    HPS hps = WinGetPS(client_);
    Box(hps, DRO_FILL, CLR_YELLOW, {10, 10}, {20, 20});
    WinReleasePS(hps);
  });
  worker.join();
  // The worker has finished drawing by now, but the window thread still has to handle its messages
  // before the screen is grabbed.
  PumpMessages();
  QWidget* window = WidgetOf(frame_);
  QImage screen = window->screen()->grabWindow(window->winId()).toImage();
  // Client (15, 15) is frame (16, 16), which is Qt row 111 - 1 - 16.
  EXPECT_EQ(screen.pixel(16, 111 - 1 - 16) & 0xFFFFFFU, 0xFFFF00U);
  // The box covers frame columns 11 to 21, so column 30 must still be black. The mask drops the
  // alpha byte before comparing.
  EXPECT_EQ(screen.pixel(30, 111 - 1 - 16) & 0xFFFFFFU, 0x000000U);
}

// Frame rows from 1 up belong to the client, row 0 to the border: a box over both is painted by
// the frame and the client together.
TEST_F(DrawingTest, WhatAWorkerDrewAcrossTheClientsEdgeReachesTheScreen) {
  std::thread worker([this] {
    HPS hps = WinGetPS(frame_);
    Box(hps, DRO_FILL, CLR_YELLOW, {0, 0}, {20, 20});
    WinReleasePS(hps);
  });
  worker.join();
  PumpMessages();
  QWidget* window = WidgetOf(frame_);
  QImage screen = window->screen()->grabWindow(window->winId()).toImage();
  EXPECT_EQ(screen.pixel(10, 111 - 1 - 10) & 0xFFFFFFU, 0xFFFF00U);
  // The box's far corner, included like any other, and well inside the client; row 0 of the same
  // box lies on the border.
  EXPECT_EQ(screen.pixel(20, 111 - 1 - 20) & 0xFFFFFFU, 0xFFFF00U);
  EXPECT_EQ(screen.pixel(30, 111 - 1 - 10) & 0xFFFFFFU, 0x000000U);
}

TEST_F(DrawingTest, ReleasedPsAndDestroyedWindowDrawNothingAndFail) {
  HPS released = WinGetPS(frame_);
  ASSERT_TRUE(WinReleasePS(released));
  EXPECT_FALSE(WinReleasePS(released));
  POINTL p{100, 20};
  EXPECT_FALSE(GpiMove(released, &p));
  EXPECT_FALSE(GpiSetColor(released, CLR_RED));
  EXPECT_EQ(GpiQueryColor(released), CLR_ERROR);
  EXPECT_EQ(GpiBox(released, DRO_FILL, &p, 0, 0), 0);
  EXPECT_EQ(GpiCharStringAt(released, &p, 1, "X"), 0);
  EXPECT_EQ(ReadPixel(frame_, 100, 20), kBlack);

  // Taken while the window still exists, so that the space outlives it.
  HPS orphan = WinGetPS(client_);
  GpiSetColor(orphan, CLR_RED);
  // Destroying the frame takes the client with it, as the failing WinGetPS on client_ shows.
  WinDestroyWindow(frame_);
  EXPECT_EQ(GpiBox(orphan, DRO_FILL, &p, 0, 0), 0);
  EXPECT_EQ(WinGetPS(client_), NULLHANDLE);
  EXPECT_EQ(ReadPixel(frame_, 0, 0), -1);
  // The handle itself is still valid without its window and has to be released as usual.
  EXPECT_TRUE(WinReleasePS(orphan));
}

TEST_F(DrawingTest, WorkerDrawsWhileTheWindowIsDestroyed) {
  // Obtained here but drawn with by the worker, so it is released only after the join.
  HPS hps = WinGetPS(client_);
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    POINTL corner{63, 63};
    while (!stop) {
      POINTL origin{0, 0};
      GpiMove(hps, &origin);
      GpiSetColor(hps, CLR_RED);
      // Results are ignored in the loop, because the window may go away between any two calls.
      GpiBox(hps, DRO_FILL, &corner, 0, 0);
      GpiCharStringAt(hps, &origin, 4, "Test");
    }
  });
  PumpMessages();
  WinDestroyWindow(frame_);
  PumpMessages();
  // Set only after the window is gone and its messages are handled, so the worker may be drawing
  // at any point of the destruction.
  stop = true;
  worker.join();
  POINTL corner{1, 1};
  // With the worker joined, the outcome no longer depends on timing: drawing must fail.
  EXPECT_EQ(GpiBox(hps, DRO_FILL, &corner, 0, 0), 0);
  WinReleasePS(hps);
}

}  // namespace
}  // namespace zyl::testing
