// Help manager: help instances over the help file, keyed by panel numbers.
#pragma once

#include "platform/types.h"

// Requests, answered with WinSendMsg(hwndHelpInstance, ...): 0 when the panel is shown, an
// HMERR_ code when the request is refused. A failure of the help manager's own (a panel that it
// looked up itself is missing or broken) is sent to the client as HM_ERROR instead.
// HM_DISPLAY_HELP: mp1 the panel number, mp2 HM_RESOURCEID; both 0: the help on using help.
constexpr ULONG HM_DISPLAY_HELP = 0x0222;
constexpr ULONG HM_EXT_HELP = 0x0223;
constexpr ULONG HM_HELP_INDEX = 0x022A;
constexpr ULONG HM_KEYS_HELP = 0x022C;
constexpr ULONG HM_ERROR = 0x022E;
constexpr ULONG HM_QUERY_KEYS_HELP = 0x0230;
constexpr ULONG HM_RESOURCEID = 0;

// Error codes: in HELPINIT's ulReturnCode, as the result of a refused request, and as mp1 of
// HM_ERROR to the associated window's client.
constexpr ULONG HMERR_LOAD_HELP_FILE = 0x1001;   // the help file is missing or unreadable
constexpr ULONG HMERR_LOAD_HELP_TABLE = 0x1002;  // no such help table in the resources
constexpr ULONG HMERR_INVALID_PARAMETER = 0x1003;
constexpr ULONG HMERR_PANEL_NOT_FOUND = 0x1004;      // the help file has no such panel
constexpr ULONG HMERR_PANEL_BROKEN = 0x1005;         // the panel is in the file but cannot be shown
constexpr ULONG HMERR_NO_HELP_TABLE_ENTRY = 0x1006;  // the window has no entry in the help table
constexpr ULONG HMERR_NOT_ASSOCIATED = 0x1007;       // the instance serves no window yet

// Help table given in its resource-id form: 0xFFFF0000 | id.
inline void* PHELPTABLEFROMID(USHORT id) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xFFFF0000U | id));  // NOLINT
}

struct HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;
  PSZ pszTutorialName;
  void* phtHelpTable;
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;
  PSZ pszHelpLibraryName;
};

// Reads the help file named by pszHelpLibraryName, found beside the program, in its installed
// data directory or along the HELP path. A file that cannot be used sets ulReturnCode; the
// handle is returned all the same and must be destroyed.
HWND WinCreateHelpInstance(HAB hab, HELPINIT* phinitHMInitStructure);
// Ties the instance to a window (its frame); F1 in that window and its dialogs then reaches it.
// NULLHANDLE unties it.
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
