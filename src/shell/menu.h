// Menu commands and the check marks that mirror the state.
#pragma once

#include "platform/types.h"

void HandleMenuCommand(USHORT command, MPARAM mp2);
void InitMenu(HWND hwnd);
void CheckMenuItem(HWND hwnd, LONG sMenuItem, BOOL fEnable);
void BothStatsMode(BOOL CurStatsStatus);
