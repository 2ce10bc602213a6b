// The start-up status dialog with its progress bar.
#pragma once

#include "platform/types.h"

MRESULT StatusDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
// Least clock time of one progress step, so the dialog stays readable; tests set 0.
extern int StatusStepMinimumMs;
