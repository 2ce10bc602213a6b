// The time and the weekday with the date beside the planet.
#pragma once

#include "platform/types.h"

void TimeDateUpdate(HWND hwnd, HPS hps);
