// The statistic as a bar, and the six mountains.
#pragma once

#include "platform/types.h"

void DrawBarStatistic(HPS hps, SHORT statistic);
void DrawMountains(HPS hps);
// A drawing coordinate truncated toward zero, held inside the range a coordinate can take.
LONG TruncateToPel(double value);
