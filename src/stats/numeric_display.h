// The statistic as a text line, with the history graph in Both mode.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Room for the figure of any float: 39 digits, 12 commas and the terminating zero.
constexpr std::size_t kNumFormattingSize = 52;

void DrawNumericStatistic(HPS hps, SHORT statistic);
void NumFormatting2(UCHAR* pchResult, float ulTempValue);
