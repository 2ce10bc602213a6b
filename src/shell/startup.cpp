// Start-up in its fixed order, the message loop, and the teardown that every path ends in.
#include "shell/startup.h"

#include "core/ids.h"
#include "core/profile.h"
#include "core/state.h"
#include "platform/prf.h"
#include "platform/win.h"
#include "shell/client_window.h"
#include "shell/frame_controls.h"
#include "shell/help.h"
#include "shell/messages.h"
#include "stats/startup_checks.h"

namespace {

// Takes the program from initialisation to its exit code. ZyloranMain runs StartAndRun, which
// returns early at the first fatal failure, and then TearDown in either case. The anchor, queue,
// frame and profile handles are kept in shared state, and TearDown tests them for null, so it can
// also undo a start that stopped halfway.
constexpr PCSZ kClientClass = "FF_Window";
constexpr PCSZ kProfileName = "ZYLORAN.INI";
// The menu, icon and accelerator table are loaded under ID_FRAME_RESOURCES, and creation fails if
// one of them is absent. No flag asks for a default position, so PlaceAndShowFrame has to supply
// position and size.
constexpr ULONG kFrameCreateFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON |
                                    FCF_BORDER | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
constexpr ULONG kShowFrameFlags = SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE;
constexpr ULONG kOneSecond = 1000;
constexpr PCSZ kTimerFailureText =
    "I regretfully must notify you of the following:\nToo many clocks or timers!!!";
constexpr PCSZ kTimerFailureTitle = "Zyloran v1.2";
constexpr long kStoppedEarly = 1;
constexpr long kEndedNormally = 0;

HAB Hab() { return hab.load(std::memory_order_relaxed); }
HWND Frame() { return hwndFrame.load(std::memory_order_relaxed); }

// Without a profile the start values stand, and the later writes go to the null handle.
void LoadSettings() {
  hini = PrfOpenProfile(Hab(), kProfileName);
  if (hini != NULLHANDLE) {
    GetINIInfo();
  } else {
    DisplayMessage(Hab(), IDS_INI_OPEN_FAILED);
  }
}

bool CreateWindows() {
  ULONG flCreate = kFrameCreateFlags;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flCreate, kClientClass, "",
                                        CS_SIZEREDRAW, NULLHANDLE, ID_FRAME_RESOURCES, &hwndClient);
  // Messages sent during creation reach ClientWindowProc before this store, so hwndFrame is not
  // yet set while they are handled.
  hwndFrame.store(frame, std::memory_order_relaxed);
  return frame != NULLHANDLE;
}

// The first show of the client happens here, and with it the saved hidden controls.
void PlaceAndShowFrame() {
  AreaSizeX = StatsBoth.load(std::memory_order_relaxed) != 0 ? kBothFrameWidth : kFrameWidth;
  // BothStatsMode later takes this height for a frame whose controls are shown.
  AreaSizeY = kFrameHeight;
  if (!WinSetWindowPos(Frame(), HWND_TOP, InitialXPos, InitialYPos, AreaSizeX, AreaSizeY,
                       kShowFrameFlags)) {
    DisplayMessage(Hab(), IDS_WINDOWS_NOT_CREATED);
  }
}

bool StartBothTimers() {
  // If the first timer fails, the second is not tried. If just the second fails, the next attempt
  // starts the first again under the same id, which merely resets it.
  return WinStartTimer(Hab(), hwndClient, ID_TIMER_PLANETS, static_cast<ULONG>(PlanetTimer)) != 0 &&
         WinStartTimer(Hab(), hwndClient, ID_TIMER_STATS, kOneSecond) != 0;
}

// Nothing runs without the timers, so the user is asked again until both start.
void StartTimers() {
  while (!StartBothTimers()) {
    WinMessageBox(HWND_DESKTOP, hwndClient, kTimerFailureText, kTimerFailureTitle, 0,
                  MB_OK | MB_ICONEXCLAMATION);
  }
}

void RunMessageLoop() {
  QMSG qmsg{};
  // WinGetMsg returns FALSE for WM_QUIT, which ends the loop.
  while (WinGetMsg(Hab(), &qmsg, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(Hab(), &qmsg);
  }
}

void StopTimers() {
  WinStopTimer(Hab(), hwndClient, ID_TIMER_PLANETS);
  WinStopTimer(Hab(), hwndClient, ID_TIMER_STATS);
}

long StartAndRun(int argc, char* argv[]) {
  hab.store(WinInitialize(0), std::memory_order_relaxed);
  if (Hab() == NULLHANDLE) {
    return kStoppedEarly;
  }
  hmq = WinCreateMsgQueue(Hab(), 0);
  // No message is shown for this failure or the one before it, because a message box itself needs
  // a message queue.
  if (hmq == NULLHANDLE) {
    return kStoppedEarly;
  }
  if (!WinRegisterClass(Hab(), kClientClass, ClientWindowProc, CS_SIZEREDRAW, 0)) {
    DisplayMessage(Hab(), IDS_CLASS_NOT_REGISTERED);
    return kStoppedEarly;
  }
  LoadSettings();
  if (!CreateWindows()) {
    DisplayMessage(Hab(), IDS_WINDOWS_NOT_CREATED);
    return kStoppedEarly;
  }
  InitTitle(Hab(), Frame(), szAppName);
  ReadDriveArgument(argc, argv);
  CheckSwapFile();
  PlaceAndShowFrame();
  StartTimers();
  // Comes after CreateWindows because the help instance is associated with hwndFrame.
  InitHelp();
  RunMessageLoop();
  StopTimers();
  return kEndedNormally;
}

void CloseProfile() {
  if (hini != NULLHANDLE && !PrfCloseProfile(hini)) {
    DisplayMessage(Hab(), IDS_INI_CLOSE_FAILED);
  }
}

void TearDown() {
  // The profile goes first, while a message box can still report a failed close. The rest follows
  // in dependency order: the window needs the queue while it is destroyed, and the queue needs the
  // anchor block.
  CloseProfile();
  DestroyHelpInstance();
  if (Frame() != NULLHANDLE) {
    WinDestroyWindow(Frame());
  }
  if (hmq != NULLHANDLE) {
    WinDestroyMsgQueue(hmq);
  }
  if (Hab() != NULLHANDLE) {
    WinTerminate(Hab());
  }
}

}  // namespace

long ZyloranMain(int argc, char* argv[]) {
  const long rc = StartAndRun(argc, argv);
  TearDown();
  return rc;
}
