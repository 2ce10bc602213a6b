// The 75 planets: names, resource ids, and the rules that change the current planet.
#pragma once

#include "core/ids.h"
#include "platform/types.h"

// The planet's name in code page 437, or nullptr outside 101..175.
const char* PlanetName(LONG planet);
bool PlanetSupportsStars(LONG planet);
ULONG StarFieldBitmap(SHORT starType);

void NextPlanet();               // CurPlanet forward, 175 wraps to 101
void PreviousPlanet();           // CurPlanet back, 101 wraps to 175
void ApplyRandomPlanetRule();    // once per statistics run
HPOINTER ChoosePlanetPointer();  // at window creation, from the process's generator
// The star choice of the menu (6172, 6173, 6174): the warning box for a planet without stars,
// or StarsActive and StarType set; returns whether the stars were set.
bool ChooseStars(SHORT starCommand);
