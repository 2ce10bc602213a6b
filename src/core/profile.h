// The settings in the profile "ZYLORAN.INI", application "Zyloran".
#pragma once

#include "platform/types.h"

void GetINIInfo();
void SaveINIInfo();
void SaveSwapInINI();

// The number at the start of a text as atoi reads it (blanks, sign, digits; 0 without digits);
// digits beyond the 32-bit range keep the low 32 bits instead of overflowing.
LONG TextToLong(PCSZ text);
