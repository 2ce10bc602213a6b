// Help through the help manager, and the About box.
#pragma once

#include "platform/types.h"

void InitHelp();
void HelpHelpForHelp(MPARAM mp2);
void HelpExtended(MPARAM mp2);
void HelpKeys(MPARAM mp2);
void HelpIndex(MPARAM mp2);
void DisplayHelpPanel(ULONG idPanel);
void DestroyHelpInstance();
void ShowHelpErrorBox();  // HM_ERROR
MRESULT AboutDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
