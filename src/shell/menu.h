// Menu commands and the check marks that mirror the state.
#pragma once

#include "platform/types.h"

void HandleMenuCommand(USHORT command, MPARAM mp2);
// True for every command HandleMenuCommand carries out: each item of the menu that opens no
// submenu has one.
bool HasMenuCommand(USHORT command);
void InitMenu(HWND hwnd);
void CheckMenuItem(HWND hwnd, LONG sMenuItem, BOOL fEnable);
void BothStatsMode(BOOL CurStatsStatus);
