// One animation run: the next frame of the current planet into hpsPlanet.
#pragma once

#include "platform/types.h"

void PlanetsDisplay(ULONG arg);
