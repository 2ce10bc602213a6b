// A frame with a recording client procedure, on a clean layer.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/gpi.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/window_object.h"

namespace zyl::testing {

constexpr ULONG kFrameFlags = 0xCA17;
constexpr ULONG kMainId = 5555;
constexpr PCSZ kClientClass = "WinTestClient";

struct Received {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  // Noted while the procedure runs, because a later look could not tell which thread delivered the
  // message.
  bool onWindowThread;
};

class WinFixture : public ::testing::Test {
 public:
  // The window procedure is a plain function with no fixture at hand, so its record is static and
  // outlives a test; SetUp empties it.
  static std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
  }
  static MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Recorded before the default handling, so messages which that handling sends in turn come
    // later in the log.
    Log().push_back({hwnd, msg, mp1, mp2, zyl::win::IsWindowThread()});
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }

 protected:
  static void SetUpTestSuite() { hab_ = WinInitialize(0); }

  void SetUp() override {
    ASSERT_NE(hab_, NULLHANDLE);
    // Reset runs before the log is emptied, so anything it makes the procedure record is dropped
    // too.
    Reset();
    Log().clear();
    ASSERT_TRUE(WinRegisterClass(hab_, kClientClass, RecordingProc, CS_SIZEREDRAW, 0));
  }
  void TearDown() override {
    // Threads are waited for first, so that none still works with the layer while it is reset.
    WaitForThreads();
    Reset();
  }

  // A standard frame placed at (x, y) with the given size, shown.
  void CreateFrame(LONG cx = 260, LONG cy = 111, LONG x = 5, LONG y = 5) {
    ULONG flags = kFrameFlags;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kClientClass, nullptr, 4,
                                NULLHANDLE, kMainId, &client_);
    ASSERT_NE(frame_, NULLHANDLE);
    ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, x, y, cx, cy,
                                SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
    // Delivers what creation and showing left in the queue, so a test that clears the log next
    // starts quiet.
    PumpMessages();
  }

  static int Count(ULONG msg) {
    return static_cast<int>(std::count_if(Log().begin(), Log().end(),
                                          [msg](const Received& r) { return r.msg == msg; }));
  }
  static const Received* Last(ULONG msg) {
    auto it = std::find_if(Log().rbegin(), Log().rend(),
                           [msg](const Received& r) { return r.msg == msg; });
    // The pointer leads into the vector, so it is good only until the log grows or is cleared.
    return it == Log().rend() ? nullptr : &*it;
  }
  static QWidget* WidgetOf(HWND hwnd) {
    auto window = zyl::win::Find(hwnd);
    return window ? window->Widget() : nullptr;
  }
  static SWP PositionOf(HWND hwnd) {
    SWP swp{};
    EXPECT_TRUE(WinQueryWindowPos(hwnd, &swp));
    return swp;
  }
  // Fills the whole client black through a client PS.
  void ClearClient() {
    HPS hps = WinGetPS(client_);
    RECTL all{0, 0, 1000, 1000};
    WinFillRect(hps, &all, CLR_BLACK);
    WinReleasePS(hps);
  }

  static inline HAB hab_ = NULLHANDLE;
  HWND frame_ = NULLHANDLE;
  HWND client_ = NULLHANDLE;
};

}  // namespace zyl::testing
