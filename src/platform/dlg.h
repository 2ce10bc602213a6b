// Dialogs: modal dialogs from templates, and the messages of their controls.
#pragma once

#include "platform/types.h"

constexpr USHORT DID_OK = 1;
constexpr USHORT DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xFFFF;  // WinDlgBox: the dialog could not be made

// WM_CONTROL notification codes (high 16 bits of mp1)
constexpr USHORT BN_CLICKED = 1;
constexpr USHORT EN_CHANGE = 4;
constexpr USHORT CBN_LBSELECT = 2;

// Buttons
constexpr ULONG BM_QUERYCHECK = 0x0124;
constexpr ULONG BM_SETCHECK = 0x0125;
// Lists (drop-down lists included)
constexpr ULONG LM_INSERTITEM = 0x0161;
constexpr SHORT LIT_END = -1;
// Entry fields (also the entry part of a drop-down list)
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;

// Runs dialog idDlg of the program's resources modally on the window thread; timers and posted
// messages keep reaching their windows meanwhile. Returns the WinDismissDlg result.
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText);
