// A lit sphere with an optional ring and atmosphere, its surface painted by a function of
// latitude and longitude. The surface turns by a third of its repeat per frame, so three
// frames played in order read as a steady turn.
#pragma once

#include <functional>
#include <optional>

#include "noise.h"
#include "picture.h"

namespace planetgen {

struct Material {
  Rgb albedo;
  double shine = 0;       // specular strength, for seas and ice
  Rgb emission{0, 0, 0};  // light of its own: lava, glow, stars
};

struct SurfacePoint {
  double lon, lat;  // on the turning body
  double viewLon;   // before the turn, for layers that turn at their own pace
  Vec3 normal;      // towards the viewer is +z
  int frame;        // 0, 1, 2
  int repeats;      // the surface repeats this many times around the axis

  // A point of 3-D noise space that repeats with the surface; frequency in features a radian.
  Vec3 At(double frequency) const;
  Vec3 AtLon(double longitude, int times, double frequency) const;
};

using Surface = std::function<Material(const SurfacePoint&)>;

struct Ring {
  double inner = 0, outer = 0;  // in planet radii; outer 0 is no ring
  Rgb near{0, 0, 0}, far{0, 0, 0};
  double opacity = 0.85;
  std::uint32_t seed = 0;
};

// The light on a globe's night side unless its look gives its own.
inline constexpr double kAmbientLight = 0.16;

struct Globe {
  double cx = 0, cy = 0, radius = 0.8;
  double squash = 1;  // height / width of the outline
  double tilt = 0;    // the axis leans in the picture plane, radians (positive: to the right)
  double tip = 0.35;  // the north pole leans towards the viewer, radians
  int repeats = 3;
  int frame = 0;
  Surface surface;
  double ambient = kAmbientLight;
  Rgb limb{0, 0, 0};  // atmosphere colour at the rim
  double halo = 0;    // width of the glow outside the outline, in radii
  Ring ring;
};

struct Hit {
  Rgb colour;
  double depth;  // towards the viewer, for ordering several bodies
};

std::optional<Hit> ShadeGlobe(const Globe& globe, double x, double y);

// Light comes from the upper left, in front.
Vec3 LightDirection();

Rgb Ramp(const std::array<std::uint32_t, 4>& colours, double t);
Rgb RotateHue(Rgb c, double radians);

}  // namespace planetgen
