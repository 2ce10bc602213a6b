// The fifteen statistics' histories and colour levels.
#pragma once

#include "platform/types.h"

void ResetHistories();   // at window creation
void AppendHistories();  // every 61st statistics run
// CLR_RED, CLR_YELLOW or CLR_DARKGREEN for statistic 0..14 at its fraction (0..4) or DriveLevel.
LONG LevelColor(int statistic, float value);
