// The program's frame and client as start-up makes them, on the real layer, without the timers:
// tests deliver the ticks themselves.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ids.h"
#include "core/state.h"
#include "planets/status_dialog.h"
#include "platform/dlg.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "shell/client_window.h"
#include "shell/frame_controls.h"

// Creates the frame and client for each test and destroys them afterwards, with message boxes and
// dialogs answered by handlers that record them. State is reset first, then the handlers are
// installed, BeforeCreate runs, and the window is made last, so settings from a derived class are
// in force when the client starts. Tests then send commands or ticks synchronously and read back
// the globals, the recorded calls and the menu marks.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplicationState();
    zyl::testing::Reset();
    StatusStepMinimumMs = 0;
    zyl::testing::SetMessageBoxHandler([this](const zyl::testing::MessageBoxCall& call) {
      boxes.push_back(call);
      return MBID_OK;
    });
    zyl::testing::SetDialogHook([this](HWND dialog, ULONG id) {
      dialogs.push_back(id);
      if (onDialog) {
        onDialog(dialog, id);
      }
      // Closes each dialog once the test has acted, so the modal call returns without a user. The
      // first planet page ends with the test's chosen result, the others with DID_OK.
      WinDismissDlg(dialog, id == IDD_PLANETS1 ? planetDialogResult : DID_OK);
    });
    BeforeCreate();
    OpenMainWindow();
  }

  void TearDown() override {
    // Threads may still be using the window or the queue, so they finish before either is
    // destroyed.
    zyl::testing::WaitForThreads();
    WinDestroyWindow(hwndFrame.load());
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab.load());
    zyl::testing::Reset();
  }

  // Settings as the profile would have left them before the window is made.
  virtual void BeforeCreate() {}

  void OpenMainWindow() {
    hab.store(WinInitialize(0));
    ASSERT_NE(hab.load(), NULLHANDLE);
    hmq = WinCreateMsgQueue(hab.load(), 0);
    ASSERT_TRUE(WinRegisterClass(hab.load(), "FF_Window", ClientWindowProc, CS_SIZEREDRAW, 0));
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER |
                  FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
    hwndFrame.store(WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FF_Window", "",
                                       CS_SIZEREDRAW, NULLHANDLE, ID_FRAME_RESOURCES, &hwndClient));
    ASSERT_NE(hwndFrame.load(), NULLHANDLE);
    InitTitle(hab.load(), hwndFrame.load(), szAppName);
    // If BeforeCreate sets StatsBoth, the frame opens 309 wide instead of 260.
    AreaSizeX = StatsBoth.load() != 0 ? 309 : 260;
    AreaSizeY = 111;
    ASSERT_TRUE(WinSetWindowPos(hwndFrame.load(), HWND_TOP, InitialXPos, InitialYPos, AreaSizeX,
                                AreaSizeY, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
    zyl::testing::PumpMessages();
  }

  static void Command(USHORT id) {
    WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  }

  static void Tick(ULONG idTimer) {
    WinSendMsg(hwndClient, WM_TIMER, MPFROMSHORT(static_cast<USHORT>(idTimer)), MPVOID);
  }

  // The action bar, attached or detached.
  static HWND ActionBar() {
    // While the controls are hidden the bar is no longer a child of the frame, and its handle is
    // found in hwndMenu.
    const HWND attached = WinWindowFromID(hwndFrame.load(), FID_MENU);
    return attached != NULLHANDLE ? attached : hwndMenu;
  }

  static bool Checked(HWND menu, USHORT id) {
    // TRUE extends the search to the submenus, where the marked items are.
    const MRESULT attr =
        WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_CHECKED));
    return (SHORT1FROMMR(attr) & MIA_CHECKED) != 0;
  }

  static SWP FramePos() {
    SWP swp{};
    WinQueryWindowPos(hwndFrame.load(), &swp);
    return swp;
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes) {
      texts.push_back(box.text);
    }
    return texts;
  }

  std::vector<zyl::testing::MessageBoxCall> boxes;
  std::vector<ULONG> dialogs;
  std::function<void(HWND dialog, ULONG id)> onDialog;
  ULONG planetDialogResult = 0;
};
