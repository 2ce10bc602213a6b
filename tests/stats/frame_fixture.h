// A real 260 x 111 frame with a 258 x 64 client on the offscreen platform, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/gpi.h"
#include "platform/testing/dos_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"

namespace zyl::testing {

inline MRESULT TrivialClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Half-open on both axes, so the width is xRight - xLeft and a rectangle with equal edges holds no
// pixels.
struct PixelRect {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;  // exclusive
  LONG yTop;    // exclusive
};

// Reads rows from the bottom up and each row from left to right: {74, 1, 76, 3} gives (74,1),
// (75,1), (74,2), (75,2). Two snapshots compare pixel by pixel only if their rectangles have the
// same width and height.
inline std::vector<LONG> Snapshot(HWND hwnd, const PixelRect& rect) {
  std::vector<LONG> pixels;
  for (LONG y = rect.yBottom; y < rect.yTop; ++y) {
    for (LONG x = rect.xLeft; x < rect.xRight; ++x) {
      pixels.push_back(ReadPixel(hwnd, x, y));
    }
  }
  return pixels;
}

// Expected pixel values as 0xRRGGBB, not the CLR_ indices that GpiSetColor takes.
constexpr LONG kRgbBlack = 0x000000;
constexpr LONG kRgbWhite = 0xFFFFFF;
constexpr LONG kRgbRed = 0xFF0000;
constexpr LONG kRgbYellow = 0xFFFF00;
constexpr LONG kRgbDarkGreen = 0x008000;

class FrameFixture : public ::testing::Test {
 protected:
  static constexpr LONG kFrameWidth = 260;
  static constexpr LONG kFrameHeight = 111;
  static constexpr LONG kClientWidth = 258;
  static constexpr LONG kClientHeight = 64;

  void SetUp() override {
    Reset();
    ResetApplicationState();
    anchor_ = WinInitialize(0);
    queue_ = WinCreateMsgQueue(anchor_, 0);
    hab.store(anchor_);
    // A failed ASSERT_ leaves SetUp and skips the test body, but TearDown still runs; handles not
    // yet created are then still NULLHANDLE.
    ASSERT_NE(anchor_, NULLHANDLE);
    ASSERT_TRUE(WinRegisterClass(anchor_, "ZylTestClient", TrivialClientProc, 0, 0));
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "ZylTestClient", "", 0,
                                NULLHANDLE, 5555, &client_);
    ASSERT_NE(frame_, NULLHANDLE);
    ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 5, 5, kFrameWidth, kFrameHeight,
                                SWP_SIZE | SWP_MOVE | SWP_SHOW));
    PumpMessages();
    hwndFrame.store(frame_);
    // TrivialClientProc records no size, so the shared client size is set by hand.
    cxClient.store(kClientWidth);
    cyClient.store(kClientHeight);
  }

  void TearDown() override {
    // Threads may still be using the window or the anchor, so they must end before these are
    // destroyed.
    WaitForThreads();
    WinDestroyWindow(frame_);
    WinDestroyMsgQueue(queue_);
    WinTerminate(anchor_);
    Reset();
    SetFixedClock(std::nullopt);
    ResetApplicationState();
  }

  // Fills a rectangle of the frame (corners included) with a colour index.
  void FillFrame(LONG color, POINTL low, POINTL high) {
    const HPS hps = WinGetPS(frame_);
    // The current position is one corner of the box and GpiBox takes the opposite one, so the move
    // has to come first.
    GpiMove(hps, &low);
    GpiSetColor(hps, color);
    GpiBox(hps, DRO_FILL, &high, 0, 0);
    WinReleasePS(hps);
    PumpMessages();
  }

  // Covers x 74 to 257 and y 1 to 64, both ends included.
  void ClearStatisticsArea() { FillFrame(CLR_BLACK, {74, 1}, {kClientWidth - 1, kClientHeight}); }

  // What the frame shows for the text drawn alone in its colour on the cleared area.
  std::vector<LONG> ReferenceText(LONG color, POINTL at, const std::string& text,
                                  const PixelRect& rect) {
    // This wipes whatever the frame showed there, so a test must take its own snapshot before
    // asking for the reference.
    ClearStatisticsArea();
    const HPS hps = WinGetPS(frame_);
    GpiSetColor(hps, color);
    GpiCharStringAt(hps, &at, static_cast<LONG>(text.size()), text.c_str());
    WinReleasePS(hps);
    PumpMessages();
    return Snapshot(frame_, rect);
  }

  LONG Pixel(LONG x, LONG y) { return ReadPixel(frame_, x, y); }

  HAB anchor_ = NULLHANDLE;
  HMQ queue_ = NULLHANDLE;
  HWND frame_ = NULLHANDLE;
  HWND client_ = NULLHANDLE;
};

}  // namespace zyl::testing
