// The alarm settings dialog.
#pragma once

#include "platform/types.h"

MRESULT AlarmDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
