// One statistics run, every second while statistics are on.
#pragma once

#include "platform/types.h"

void StatsDisplay(ULONG arg);
