// How each planet looks: its row in the table, and the surface painters the rows pick from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "globe.h"
#include "render.h"

namespace planetgen {

struct Look;
using SurfacePainter = Material (*)(const Look&, const SurfacePoint&);
// A picture of its own instead of a globe, or drawn over one; x, y from -1 to 1, y up.
using PicturePainter = std::optional<Rgb> (*)(const Look&, int frame, double x, double y);

struct RingLook {
  double inner = 0, outer = 0;  // planet radii
  std::uint32_t near = 0, far = 0;
};

struct MoonLook {
  double x = 0, y = 0, radius = 0;  // radius 0: no moon
  std::uint32_t colour = 0;
  bool behind = false;
};

struct Look {
  int planet = 0;  // 0 for the small planets of pointers and icons
  SurfacePainter surface = nullptr;
  std::array<std::uint32_t, 4> colours{};  // the surface's colour ramp, dark to light
  std::uint32_t accent = 0;                // seas, spots, cracks, storms, lines
  double level = 0;   // sea level, crack threshold or band count, as the painter reads it
  double detail = 1;  // scales the size of features: more is smaller
  int repeats = 3;    // the surface repeats this often round the axis
  std::uint32_t seed = 1;
  double ice = 0;          // polar caps from this |sin latitude| on; 0 is none
  double clouds = 0;       // cloud cover, 0 to 1
  std::uint32_t limb = 0;  // atmosphere colour
  double halo = 0;         // glow outside the rim, in radii
  double ambient = kAmbientLight;
  double radius = 0.8;
  double squash = 1;
  double tilt = -12, tip = 20;  // axis lean and tip, degrees
  RingLook ring{};
  std::array<MoonLook, 3> moons{};
  bool rainbow = false;  // the hue runs once round the colour wheel each repeat, turning with it
  bool scanner = false;  // a scan line sweeps down across the frames
  Ground ground = Ground::Black;
  PicturePainter picture = nullptr;
  PicturePainter overlay = nullptr;
};

const Look* FindLook(int planet);

// Surface painters.
Material Terran(const Look&, const SurfacePoint&);
Material Banded(const Look&, const SurfacePoint&);
Material Cratered(const Look&, const SurfacePoint&);
Material Molten(const Look&, const SurfacePoint&);
Material Icy(const Look&, const SurfacePoint&);
Material Checkered(const Look&, const SurfacePoint&);
Material Segmented(const Look&, const SurfacePoint&);
Material Spotted(const Look&, const SurfacePoint&);
Material Panelled(const Look&, const SurfacePoint&);
Material Vortex(const Look&, const SurfacePoint&);
Material StarFilled(const Look&, const SurfacePoint&);
Material Plasma(const Look&, const SurfacePoint&);
Material Burning(const Look&, const SurfacePoint&);
Material Faceted(const Look&, const SurfacePoint&);
Material Lightning(const Look&, const SurfacePoint&);
Material Veined(const Look&, const SurfacePoint&);
Material Galaxy(const Look&, const SurfacePoint&);
Material Spiral(const Look&, const SurfacePoint&);

// Whole pictures.
std::optional<Rgb> Sword(const Look&, int frame, double x, double y);
std::optional<Rgb> Whirlpool(const Look&, int frame, double x, double y);
std::optional<Rgb> Hypnotic(const Look&, int frame, double x, double y);
std::optional<Rgb> Lander(const Look&, int frame, double x, double y);

}  // namespace planetgen
