// The client window "FF_Window": timers, worker threads, mouse, paint, close.
#pragma once

#include "platform/types.h"

MRESULT ClientWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void RunPlanetDialogSequence();  // command 6125 and the button-2 double click
