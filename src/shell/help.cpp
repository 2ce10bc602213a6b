// Help through the help manager, and the About box.
#include "shell/help.h"

#include "core/ids.h"
#include "core/state.h"
#include "platform/dlg.h"
#include "platform/help.h"
#include "platform/win.h"
#include "shell/messages.h"

namespace {

// Sets up one help instance for the frame at start-up and sends the help requests of the menu and
// the About box to it. InitHelp raises fHelpEnabled only after the strings, the instance and the
// association have all succeeded. SendHelpRequest tests that flag first, so a failed set-up leaves
// a program that runs without help.
constexpr LONG kHelpStringSize = sizeof szWindowTitle;
constexpr char kHelpErrorText[] = "The on-line help system has encountered an error...";
constexpr char kHelpErrorTitle[] = "Zyloran v1.2";
constexpr USHORT ID_ABOUT_OKAY = DID_OK;

// The record holds pointers to szWindowTitle and szLibName, so InitHelp may fill those buffers
// after building it, but has to do so before WinCreateHelpInstance reads them.
HELPINIT HelpInitRecord() {
  HELPINIT init{};
  init.cb = sizeof(HELPINIT);
  init.ulReturnCode = 0;
  init.pszTutorialName = nullptr;
  init.phtHelpTable = PHELPTABLEFROMID(static_cast<USHORT>(ID_HELP_TABLE));
  init.hmodHelpTableModule = NULLHANDLE;
  init.hmodAccelActionBarModule = NULLHANDLE;
  init.idAccelTable = 0;
  init.idActionBar = 0;
  init.pszHelpWindowTitle = reinterpret_cast<PSZ>(szWindowTitle);
  init.fShowPanelId = 0;
  init.pszHelpLibraryName = reinterpret_cast<PSZ>(szLibName);
  return init;
}

bool LoadHelpString(ULONG id, UCHAR* buffer) {
  return WinLoadString(hab, NULLHANDLE, id, kHelpStringSize, reinterpret_cast<PSZ>(buffer)) != 0;
}

// A request the help manager refuses is reported; while help is disabled nothing is sent.
void SendHelpRequest(ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (fHelpEnabled == 0) return;
  if (WinSendMsg(hwndHelpInstance, msg, mp1, mp2) != nullptr) {
    DisplayMessage(hab, IDS_HELP_DISPLAY_FAILED);
  }
}

}  // namespace

void InitHelp() {
  fHelpEnabled = 0;
  HELPINIT init = HelpInitRecord();
  if (!LoadHelpString(IDS_HELP_TITLE, szWindowTitle) ||
      !LoadHelpString(IDS_HELP_LIBRARY, szLibName)) {
    DisplayMessage(hab, IDS_STRING_LOAD_FAILED);
    return;
  }
  hwndHelpInstance = WinCreateHelpInstance(hab, &init);
  // The call reports errors in ulReturnCode as well, so a handle alone does not prove success.
  if (hwndHelpInstance == NULLHANDLE || init.ulReturnCode != 0) {
    DisplayMessage(hab, IDS_HELP_LOAD_FAILED);
    return;
  }
  if (!WinAssociateHelpInstance(hwndHelpInstance, hwndFrame)) {
    DisplayMessage(hab, IDS_HELP_LOAD_FAILED);
    return;
  }
  fHelpEnabled = 1;
}

void HelpHelpForHelp(MPARAM /*mp2*/) { SendHelpRequest(HM_DISPLAY_HELP, MPVOID, MPVOID); }

void HelpExtended(MPARAM /*mp2*/) { SendHelpRequest(HM_EXT_HELP, MPVOID, MPVOID); }

void HelpKeys(MPARAM /*mp2*/) { SendHelpRequest(HM_KEYS_HELP, MPVOID, MPVOID); }

void HelpIndex(MPARAM /*mp2*/) { SendHelpRequest(HM_HELP_INDEX, MPVOID, MPVOID); }

void DisplayHelpPanel(ULONG idPanel) {
  // HM_RESOURCEID says that the first parameter is a numeric panel id, of which the low 16 bits
  // are sent.
  SendHelpRequest(HM_DISPLAY_HELP, MPFROMSHORT(static_cast<USHORT>(idPanel & 0xFFFFU)),
                  MPFROMSHORT(HM_RESOURCEID));
}

void DestroyHelpInstance() {
  // Tests the handle, not fHelpEnabled: after a failed association help is disabled, but the
  // instance exists and still has to be destroyed.
  if (hwndHelpInstance != NULLHANDLE) WinDestroyHelpInstance(hwndHelpInstance);
}

void ShowHelpErrorBox() {
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, kHelpErrorText, kHelpErrorTitle, 0,
                MB_OK | MB_ICONEXCLAMATION);
}

MRESULT AboutDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    switch (SHORT1FROMMP(mp1)) {
      case ID_ABOUT_OKAY:
        WinDismissDlg(hwndDlg, TRUE);
        return MRFROMLONG(0);
      case ID_ABOUT_INTERNET_INFO:
        // Returning here keeps the command from WinDefDlgProc, which would dismiss the dialog; the
        // box stays open behind the help panel.
        DisplayHelpPanel(PANEL_INTERNET_INFO);
        return MRFROMLONG(0);
      default:
        break;
    }
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
