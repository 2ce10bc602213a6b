// The start-up status dialog with its progress bar.
#pragma once

#include "platform/types.h"

MRESULT StatusDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
