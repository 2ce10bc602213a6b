// The 75 planets: three frames and a thumbnail each, at the sizes and depths the program uses.
#pragma once

#include <array>
#include <vector>

#include "core/state.h"
#include "picture.h"
#include "render.h"
#include "surfaces.h"

namespace planetgen {

// The catalogue's range.
constexpr int kFirstPlanet = MinPlanetNum;
constexpr int kLastPlanet = MaxPlanetNum;

struct PlanetPictures {
  int planet;
  std::array<IndexedBitmap, 3> frames;
  IndexedBitmap thumbnail;
};

std::vector<PlanetPictures> DrawPlanets();

// One look drawn at any size, on any ground: the planets, and the small ones of pointers and icons.
Picture RenderLook(const Look& look, int frame, int size, Ground ground);

}  // namespace planetgen
