// What the program draws for one statistics line: line_reference <colour index> <text> prints the
// pixels of the line's rows (x 74 to 258, y 1 to 19 of the frame) as #RRGGBB, rows from the top,
// as the layer draws the text on a cleared area. The end-to-end tests compare the screen with it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gpi.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"

namespace {

constexpr LONG kFrameWidth = 260;
constexpr LONG kFrameHeight = 111;
constexpr POINTL kLineStart{74, 5};
constexpr LONG kRight = 259;  // exclusive
constexpr LONG kBottom = 1;
constexpr LONG kTop = 20;  // exclusive

MRESULT PlainClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) return 2;
  const HAB anchor = WinInitialize(0);
  const HMQ queue = WinCreateMsgQueue(anchor, 0);
  WinRegisterClass(anchor, "LineReference", PlainClient, 0, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER;
  HWND client = NULLHANDLE;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "LineReference", "", 0,
                                        NULLHANDLE, 5555, &client);
  WinSetWindowPos(frame, HWND_TOP, 5, 5, kFrameWidth, kFrameHeight, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  zyl::testing::PumpMessages();
  const HPS hps = WinGetPS(frame);
  const POINTL low{kLineStart.x, kBottom};
  const POINTL high{kRight - 1, kTop};
  GpiMove(hps, &low);
  GpiSetColor(hps, CLR_BLACK);
  GpiBox(hps, DRO_FILL, &high, 0, 0);
  GpiSetColor(hps, std::atoi(argv[1]));
  GpiCharStringAt(hps, &kLineStart, static_cast<LONG>(std::strlen(argv[2])), argv[2]);
  WinReleasePS(hps);
  zyl::testing::PumpMessages();
  for (LONG y = kTop - 1; y >= kBottom; --y) {
    for (LONG x = kLineStart.x; x < kRight; ++x) {
      std::printf("#%06lX\n", static_cast<unsigned long>(zyl::testing::ReadPixel(frame, x, y)));
    }
  }
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(queue);
  WinTerminate(anchor);
  return 0;
}
