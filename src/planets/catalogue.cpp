// The planet catalogue and the rules that move the current planet.
#include "planets/catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/ids.h"
#include "core/planet_names.h"
#include "core/state.h"
#include "platform/win.h"

namespace {

constexpr LONG kPlanetsWithoutStars[] = {113, 118, 122, 123, 127, 128, 129};

constexpr const char kNoStarsText[] =
    "I regret to inform you of the following:\n\nThe current planet running does not support "
    "Stars.";
// Seven double lines (0xCD) on each side of the title.
constexpr const char kNoStarsTitle[] =
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD Zyloran v1.2 Info "
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD";

constexpr SHORT kRandomRuleTicks = 60;

LONG RandomPlanetOtherThan(LONG previous) {
  LONG candidate = previous;
  while (candidate == previous) {
    candidate = MinPlanetNum + std::rand() % NumberofPlanets;
  }
  return candidate;
}

}  // namespace

const char* PlanetName(LONG planet) {
  if (planet < MinPlanetNum || planet > MaxPlanetNum) {
    return nullptr;
  }
  return kPlanetNames[planet - MinPlanetNum];
}

bool PlanetSupportsStars(LONG planet) {
  return std::find(std::begin(kPlanetsWithoutStars), std::end(kPlanetsWithoutStars), planet) ==
         std::end(kPlanetsWithoutStars);
}

ULONG StarFieldBitmap(SHORT starType) {
  switch (starType) {
    case IDM_STARS_TYPE2:
      return ID_STARS_TYPE2;
    case IDM_STARS_TYPE3:
      return ID_STARS_TYPE3;
    default:
      return ID_STARS_TYPE1;
  }
}

// The wrap is taken only at the bound itself, so a number outside the catalogue steps by one.
void NextPlanet() {
  const LONG planet = CurPlanet.load(std::memory_order_relaxed);
  CurPlanet.store(planet == MaxPlanetNum ? MinPlanetNum : planet + 1, std::memory_order_relaxed);
}

void PreviousPlanet() {
  const LONG planet = CurPlanet.load(std::memory_order_relaxed);
  CurPlanet.store(planet == MinPlanetNum ? MaxPlanetNum : planet - 1, std::memory_order_relaxed);
}

void ApplyRandomPlanetRule() {
  if (RandomPlanet.load(std::memory_order_relaxed) == FALSE) {
    return;
  }
  if (Planetloop > kRandomRuleTicks) {
    const auto previous = static_cast<SHORT>(CurPlanet.load(std::memory_order_relaxed));
    OldPlanet.store(previous, std::memory_order_relaxed);
    // Only the final choice is stored, so the animation never sees a rejected draw.
    CurPlanet.store(RandomPlanetOtherThan(previous), std::memory_order_relaxed);
    Planetloop = 0;
  }
  ++Planetloop;
}

HPOINTER ChoosePlanetPointer() {
  return WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ID_FIRST_POINTER + std::rand() % NumOfPointers);
}

bool ChooseStars(SHORT starCommand) {
  if (!PlanetSupportsStars(CurPlanet.load(std::memory_order_relaxed))) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, kNoStarsText, kNoStarsTitle, 0,
                  MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    return false;
  }
  StarsActive.store(TRUE, std::memory_order_relaxed);
  StarType.store(starCommand, std::memory_order_relaxed);
  return true;
}
