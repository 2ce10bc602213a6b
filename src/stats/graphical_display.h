// The statistic as a bar, and the six mountains.
#pragma once

#include "platform/types.h"

void DrawBarStatistic(HPS hps, SHORT statistic);
void DrawMountains(HPS hps);
// A drawing coordinate truncated toward zero, held inside the range a coordinate can take.
LONG TruncateToPel(double value);
// The part of a bar, graph column or mountain that a fraction fills: a negative fraction (or
// not a number) fills nothing, so nothing is drawn below the base or left of the start.
double DrawnFraction(float fraction);
