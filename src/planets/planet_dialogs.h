// The three planet selection pages.
#pragma once

#include "platform/types.h"

MRESULT SettingsDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT SettingsDlgProc2(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT SettingsDlgProc3(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
