// The client window "FF_Window": creation and show, timers and their worker threads, mouse,
// paint and close.
#include "shell/client_window.h"

#include <cstdint>
#include <cstdlib>

#include "clock/time_date.h"
#include "core/ids.h"
#include "core/state.h"
#include "planets/catalogue.h"
#include "planets/planet_dialogs.h"
#include "planets/planets_display.h"
#include "planets/status_dialog.h"
#include "platform/dlg.h"
#include "platform/dos.h"
#include "platform/gpi.h"
#include "platform/help.h"
#include "platform/win.h"
#include "shell/frame_controls.h"
#include "shell/help.h"
#include "shell/menu.h"
#include "stats/history.h"
#include "stats/sampling.h"
#include "stats/stats_tick.h"

namespace {

constexpr ULONG kWorkerStackSize = 8192;
constexpr LONG kClockAreaLeft = 74;
constexpr LONG kPopupOffsetX = 100;
constexpr LONG kPopupOffsetY = 25;
constexpr ULONG kPopupOptions = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD;

// Set at creation; the first show restores the saved hidden controls and takes hpsPlanet.
bool firstShowPending = false;

ULONG RunDialogOwnedBy(HWND owner, PFNWP dialogProc, ULONG idDialog) {
  return WinDlgBox(HWND_DESKTOP, owner, dialogProc, NULLHANDLE, idDialog, nullptr);
}

void PrepareWindow(HWND hwnd) {
  std::srand(WinGetCurrentTime(hab.load(std::memory_order_relaxed)));
  PlanetPointer = ChoosePlanetPointer();
  WaitPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  WinSetPointer(HWND_DESKTOP, WaitPointer);
  CaptureStartupReferences();
  RunDialogOwnedBy(hwnd, StatusDlgProc, IDD_STATUS);
  ResetHistories();
  firstShowPending = true;
}

void RestoreSavedHiddenControls() {
  if (TitleBarHidden == 1) {
    TitleBarHidden = 0;
    ToggleFrameControls(hwndFrame.load(std::memory_order_relaxed));
  }
}

void HandleShow(HWND hwnd) {
  CaptureShowReference();
  InitMenu(hwnd);
  // While detached, the controls are not the frame's children and their handles must stay. At
  // the first show they are still attached, even when the profile says they start hidden.
  if (TitleBarHidden == 0 || firstShowPending) {
    ApplyFontScheme(FontType);
  }
  if (firstShowPending) {
    firstShowPending = false;
    RestoreSavedHiddenControls();
    hpsPlanet.store(WinGetPS(hwnd), std::memory_order_relaxed);
  }
}

void RecordClientSize(MPARAM mp2) {
  cxClient.store(SHORT1FROMMP(mp2), std::memory_order_relaxed);
  cyClient.store(SHORT2FROMMP(mp2), std::memory_order_relaxed);
}

void PaintBlack(HWND hwnd) {
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  WinFillRect(hps, &rect, CLR_BLACK);
  WinEndPaint(hps);
}

// The window thread clears the flag itself, so a tick that comes before the thread has begun
// starts no second one. Acquire pairs with the run's release of the flag: what the last run wrote
// happens before the next run starts.
void StartWorker(Atomic<BOOL>& completed, PFNTHREAD body) {
  if (completed.load(std::memory_order_acquire) != 1) {
    return;
  }
  completed.store(0, std::memory_order_relaxed);
  TID tid = 0;
  if (DosCreateThread(&tid, body, 0, 0, kWorkerStackSize) != NO_ERROR) {
    completed.store(1, std::memory_order_relaxed);
  }
}

// GameRunning is set before the box opens: the ticks that come while it is open turn the planet.
void ShowStartupAboutBoxOnce(HWND hwnd) {
  if (GameRunning != 0) {
    return;
  }
  GameRunning = 1;
  if (AboutOn == 1) {
    RunDialogOwnedBy(hwnd, AboutDlgProc, IDD_ABOUT);
  }
}

void StartPlanetRun() {
  if (PlanetsOn == 1) {
    StartWorker(PlanetsThreadCompleted, PlanetsDisplay);
  }
}

void DrawClockWithStatsOff() {
  const HWND frame = hwndFrame.load(std::memory_order_relaxed);
  const HPS hps = WinGetPS(frame);
  const POINTL start{kClockAreaLeft, 1};
  const POINTL corner{cxClient.load(std::memory_order_relaxed) - 1,
                      cyClient.load(std::memory_order_relaxed)};
  GpiMove(hps, &start);
  GpiSetColor(hps, CLR_BLACK);
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  TimeDateUpdate(frame, hps);
  WinReleasePS(hps);
}

void HandleTimer(HWND hwnd, USHORT idTimer) {
  if (idTimer == ID_TIMER_PLANETS) {
    ShowStartupAboutBoxOnce(hwnd);
    StartPlanetRun();
  } else if (idTimer == ID_TIMER_STATS) {
    if (StatsOn == 1) {
      StartWorker(StatsThreadCompleted, StatsDisplay);
    } else {
      DrawClockWithStatsOff();
    }
  }
}

// The handle is gone before it is released, so the next animation run finds none.
void CloseWindow(HWND hwnd) {
  WinReleasePS(hpsPlanet.exchange(NULLHANDLE, std::memory_order_relaxed));
  WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
}

void ShowPlanetPointer() {
  if (PointerOn == 1) {
    WinSetPointer(HWND_DESKTOP, PlanetPointer);
  }
}

void FocusClientIfNoFocus() {
  if (WinQueryFocus(HWND_DESKTOP) == NULLHANDLE) {
    WinSetFocus(HWND_DESKTOP, hwndClient);
  }
}

// The rotation marks follow as the rotation commands set them.
void ShowControlsOrReverseRotation() {
  if (TitleBarHidden == 1) {
    ToggleFrameControls(hwndFrame.load(std::memory_order_relaxed));
  } else {
    const bool clockwise = Direction.load(std::memory_order_relaxed) != 0;
    HandleMenuCommand(clockwise ? IDM_COUNTERCLOCKWISE : IDM_CLOCKWISE, MPVOID);
  }
}

void OpenPopupMenu() {
  if (hwndPopupMenu != NULLHANDLE) {
    WinDestroyWindow(hwndPopupMenu);
  }
  hwndPopupMenu = WinLoadMenu(hwndClient, NULLHANDLE, ID_FRAME_RESOURCES);
  InitMenu(hwndPopupMenu);
  SetWindowFont(hwndPopupMenu, PopupMenuFont(FontType));
  const HWND frame = hwndFrame.load(std::memory_order_relaxed);
  WinQueryWindowPos(frame, &PlanetPosition);
  WinPopupMenu(HWND_DESKTOP, frame, hwndPopupMenu, PlanetPosition.x + kPopupOffsetX,
               PlanetPosition.y + kPopupOffsetY, 0, kPopupOptions);
}

void PopupMenuOrNextPlanet() {
  if (TitleBarHidden == 1) {
    OpenPopupMenu();
  } else {
    NextPlanet();
  }
}

// The button press that began the double click stepped forward; step back before the dialog.
void UndoStepAndOpenPlanetDialog() {
  if (TitleBarHidden != 1) {
    PreviousPlanet();
  }
  RunPlanetDialogSequence();
}

void MarkStatsTypeAfterPlanetDialog() {
  const bool numerical = StatsType.load(std::memory_order_relaxed) == IDM_STATS_NUMERICAL;
  CheckMenuItem(hwndClient, IDM_STATS_NUMERICAL, numerical ? TRUE : FALSE);
  CheckMenuItem(hwndClient, IDM_STATS_GRAPHICAL, numerical ? FALSE : TRUE);
}

MRESULT Reply(std::uintptr_t value) { return MRFROMLONG(value); }

}  // namespace

void RunPlanetDialogSequence() {
  // Not OldPlanet: the statistics thread uses that one meanwhile.
  const LONG shownPlanet = CurPlanet.load(std::memory_order_relaxed);
  if (RunDialogOwnedBy(hwndClient, SettingsDlgProc, IDD_PLANETS1) == 0) {
    CurPlanet.store(shownPlanet, std::memory_order_relaxed);
  } else {
    CheckMenuItem(hwndClient, IDM_STATS_ROTATE, FALSE);
    StatsRandom.store(FALSE, std::memory_order_relaxed);
  }
  MarkStatsTypeAfterPlanetDialog();
  WinInvalidateRegion(hwndClient, NULLHANDLE, FALSE);
}

MRESULT ClientWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      PrepareWindow(hwnd);
      return Reply(0);
    case WM_DESTROY:
      return Reply(0);
    case WM_SHOW:
      HandleShow(hwnd);
      return Reply(0);
    case WM_SIZE:
      RecordClientSize(mp2);
      return Reply(0);
    case WM_COMMAND:
      HandleMenuCommand(SHORT1FROMMP(mp1), mp2);
      return Reply(0);
    case WM_PAINT:
      PaintBlack(hwnd);
      return Reply(0);
    case WM_TIMER:
      HandleTimer(hwnd, SHORT1FROMMP(mp1));
      return Reply(0);
    case WM_CLOSE:
      CloseWindow(hwnd);
      return Reply(0);
    case WM_MOUSEMOVE:
      ShowPlanetPointer();
      return Reply(0);
    case WM_BUTTON1DOWN:
      FocusClientIfNoFocus();
      return Reply(0);
    case WM_BUTTON1DBLCLK:
      ShowControlsOrReverseRotation();
      return Reply(0);
    case WM_BUTTON2DOWN:
      PopupMenuOrNextPlanet();
      return Reply(0);
    case WM_BUTTON2DBLCLK:
      UndoStepAndOpenPlanetDialog();
      return Reply(0);
    case HM_ERROR:
      ShowHelpErrorBox();
      return Reply(0);
    case HM_QUERY_KEYS_HELP:
      return Reply(PANEL_KEYS_HELP);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
