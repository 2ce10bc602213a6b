// The statistic as a text line, with the history graph in Both mode.
#pragma once

#include "platform/types.h"

void DrawNumericStatistic(HPS hps, SHORT statistic);
void NumFormatting2(UCHAR* pchResult, float ulTempValue);
