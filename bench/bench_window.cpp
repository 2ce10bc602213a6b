/*
 * Sets up the message queue, then the window, and keeps the handles, the client size, the drawing
 * space and the swap-file path in shared globals, before it takes the statistics' references and
 * resets the histories.
 */
#include "bench_window.h"

#include <cstring>

#include "core/ids.h"
#include "core/state.h"
#include "platform/win.h"
#include "stats/history.h"
#include "stats/sampling.h"

namespace zyl::bench {

void OpenFrameWindow(PCSZ clientClass, PFNWP clientProc, PCSZ title) {
  hab = WinInitialize(0);
  hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, clientClass, clientProc, 0, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER;
  HWND client = NULLHANDLE;
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, clientClass, title, 0,
                                 NULLHANDLE, ID_FRAME_RESOURCES, &client);
  hwndClient = client;
  WinSetWindowPos(hwndFrame, HWND_TOP, 5, 5, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  // Fixed figures, not read back from the window: a change to the 260 x 111 frame above must be
  // carried over here.
  cxClient = 258;
  cyClient = 64;
  hpsPlanet = WinGetPS(hwndClient);
  std::strcpy(reinterpret_cast<char*>(SWAPFILE), "C:\\OS2\\SYSTEM\\SWAPPER.DAT");
  CaptureStartupReferences();
  CaptureShowReference();
  ResetHistories();
}

}  // namespace zyl::bench
