// Hiding and showing the frame controls, the title, the font schemes.
#pragma once

#include "platform/types.h"

// Frame sizes: 309 wide in the "Both" statistics mode, 66 high with the controls detached.
constexpr LONG kFrameWidth = 260;
constexpr LONG kBothFrameWidth = 309;
constexpr LONG kFrameHeight = 111;
constexpr LONG kHiddenFrameHeight = 66;

void ToggleFrameControls(HWND hwndFrame);
void InitTitle(HAB hab, HWND hwnd, UCHAR* szTitle);
void ApplyFontScheme(BOOL fontType);  // to the attached title bar, system menu and action bar
PCSZ PopupMenuFont(BOOL fontType);
void SetWindowFont(HWND hwnd, PCSZ font);  // a "points.face" text, as PP_FONTNAMESIZE takes it
