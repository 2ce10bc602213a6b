// Measuring memory, swap file and drives.
#pragma once

#include "platform/types.h"

void CaptureStartupReferences();  // at window creation
void CaptureShowReference();      // at every WM_SHOW
void SampleStatistics();          // every fourth statistics run
float ComputeFree(SHORT DriveNum, SHORT Index);
void SelectSwapMethod(BOOL totalMemoryMethod);  // the method and its two levels
