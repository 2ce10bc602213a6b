// Hiding and showing the frame controls, the title and its window-list entry, the font schemes.
#include "shell/frame_controls.h"

#include <cstring>

#include "core/ids.h"
#include "core/state.h"
#include "platform/win.h"
#include "shell/menu.h"

namespace {

constexpr ULONG kFrameControlFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON;
// The limit given to WinLoadString, so the buffer passed to InitTitle must hold at least this many
// bytes.
constexpr LONG kTitleBufferLength = 60;

struct FontScheme {
  PCSZ titleBar;
  PCSZ systemMenu;
  PCSZ actionBar;
};

constexpr FontScheme kTmsRmnScheme{"12.Tms Rmn", "10.Tms Rmn", "8.Tms Rmn"};
constexpr FontScheme kSystemProportionalScheme{"10.System Proportional", "10.System Proportional",
                                               "10.System Proportional"};

// The handles must be saved before the controls are detached: WinWindowFromID searches the frame's
// children and no longer finds them afterwards, while AttachControls needs them to bring the
// controls back.
void RememberControls(HWND frame) {
  hwndTitle = WinWindowFromID(frame, FID_TITLEBAR);
  hwndSys = WinWindowFromID(frame, FID_SYSMENU);
  hwndMin = WinWindowFromID(frame, FID_MINMAX);
  hwndMenu = WinWindowFromID(frame, FID_MENU);
}

void SetControlsParent(HWND parent) {
  for (const HWND control : {hwndTitle, hwndSys, hwndMin, hwndMenu}) {
    WinSetParent(control, parent, FALSE);
  }
}

void DetachControls(HWND frame) {
  RememberControls(frame);
  SetControlsParent(HWND_OBJECT);
  // Sent once after all four controls have their new parent, so the frame is laid out again for
  // the whole set.
  WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(kFrameControlFlags), MPVOID);
  TitleBarHidden = TRUE;
}

void AttachControls(HWND frame) {
  SetControlsParent(frame);
  WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(kFrameControlFlags), MPVOID);
  TitleBarHidden = FALSE;
}

}  // namespace

// TitleBarHidden alone decides the direction. To hide the controls at startup, the caller
// therefore sets it to 0 first.
void ToggleFrameControls(HWND frame) {
  if (TitleBarHidden == 0) {
    DetachControls(frame);
  } else {
    AttachControls(frame);
  }
  BothStatsMode(StatsBoth.load(std::memory_order_relaxed));
}

void InitTitle(HAB habTitle, HWND hwnd, UCHAR* szTitle) {
  PSZ title = reinterpret_cast<PSZ>(szTitle);
  WinLoadString(habTitle, NULLHANDLE, IDS_APP_TITLE, kTitleBufferLength, title);
  WinSetWindowText(hwnd, title);
  SWCNTRL entry{};
  entry.hwnd = hwnd;
  entry.uchVisibility = SWL_VISIBLE;
  entry.fbJump = SWL_JUMPABLE;
  // The entry starts zeroed and the copy stops one byte short, so a longer title is cut and still
  // ends in a zero.
  std::strncpy(entry.szSwtitle, title, sizeof entry.szSwtitle - 1);
  entry.bProgType = PROG_PM;
  WinAddSwitchEntry(&entry);
}

void ApplyFontScheme(BOOL fontType) {
  const FontScheme& scheme =
      fontType == IDM_FONT_ZYLORAN ? kTmsRmnScheme : kSystemProportionalScheme;
  const HWND frame = hwndFrame.load(std::memory_order_relaxed);
  // The saved handles are overwritten here, so this must run only while the controls are attached.
  // While they are detached the lookups would give NULLHANDLE, and the controls could not be
  // brought back.
  hwndTitle = WinWindowFromID(frame, FID_TITLEBAR);
  hwndMenu = WinWindowFromID(frame, FID_MENU);
  hwndSys = WinWindowFromID(frame, FID_SYSMENU);
  SetWindowFont(hwndTitle, scheme.titleBar);
  SetWindowFont(hwndSys, scheme.systemMenu);
  SetWindowFont(hwndMenu, scheme.actionBar);
}

void SetWindowFont(HWND hwnd, PCSZ font) {
  // The length counts the terminator: "8.Tms Rmn" is passed as 10 bytes. The cast only fits the
  // parameter's type, as WinSetPresParam just reads the text.
  WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1),
                  const_cast<char*>(font));
}

// For the two font commands this is the same font that ApplyFontScheme gives the action bar.
PCSZ PopupMenuFont(BOOL fontType) {
  return fontType == IDM_FONT_DEFAULT ? "10.System Proportional" : "8.Tms Rmn";
}
