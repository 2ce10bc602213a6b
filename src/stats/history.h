// The fifteen statistics' histories and colour levels.
#pragma once

#include "platform/gpi.h"
#include "platform/types.h"

// A drive with no reading is drawn in this colour and empty, as no real reading can be.
constexpr LONG kNoReadingColor = CLR_DARKGRAY;

void ResetHistories();   // at window creation
void AppendHistories();  // every 61st statistics run
// CLR_RED, CLR_YELLOW or CLR_DARKGREEN for statistic 0..14 at its fraction (0..4) or DriveLevel;
// kNoReadingColor for a drive that could not be read.
LONG LevelColor(int statistic, float value);
// Whether a history entry (or DriveLevel) of a drive statistic stands for no reading.
bool IsNoReading(int statistic, float value);
