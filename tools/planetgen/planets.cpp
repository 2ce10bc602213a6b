#include "planets.h"

#include <cassert>
#include <cmath>

#include "detmath.h"
#include "globe.h"
#include "render.h"
#include "surfaces.h"

namespace planetgen {

namespace {

constexpr double kDegree = kPi / 180.0;
constexpr int kLastSmallPlanet = 152;  // 32 x 32 frames up to here, 64 x 64 after
constexpr int kLastSixteenColourPlanet = 161;
constexpr int kThumbnailSize = 32;

// Together with BitsPerPixel this gives three groups: up to 152 the frames are 32 pixels at 4
// bits, from 153 to 161 they are 64 at 4 bits, and from 162 they are 64 at 8 bits.
int FrameSize(int planet) { return planet <= kLastSmallPlanet ? 32 : 64; }
int BitsPerPixel(int planet) { return planet <= kLastSixteenColourPlanet ? 4 : 8; }

Material WithClouds(const Look& look, const SurfacePoint& p) {
  Material m = look.surface(look, p);
  if (look.rainbow) m.albedo = RotateHue(m.albedo, kTwoPi * Fract(p.lon * p.repeats / kTwoPi));
  if (look.clouds <= 0) return m;
  // Clouds repeat once more round the axis than the ground, so they drift at their own pace.
  const int times = p.repeats + 1;
  // A frame moves the clouds by a third of their own repeat, so a fourth frame would match the
  // first. With 2 ground repeats there are 3 cloud repeats and the step is 40 degrees.
  const double lon = p.viewLon - p.frame * kTwoPi / (3.0 * times);
  const double n = Fbm(p.AtLon(lon, times, 0.5 * times), look.seed + 7, 5);
  // More clouds lower the threshold: at 0.3 cover starts at 0.6, where n is about 0.17, and is
  // full at 0.85, where n is about 0.58.
  const double cover = SmoothStep(0.9 - look.clouds, 1.15 - look.clouds, 0.5 + 0.6 * n);
  m.albedo = MixRgb(m.albedo, Rgb{0.96, 0.96, 0.98}, cover * 0.92);
  // Clouds also hide the gloss of the ground beneath them.
  m.shine *= 1.0 - cover;
  return m;
}

Globe PlanetGlobe(const Look& look, int frame) {
  Globe g;
  g.radius = look.radius;
  g.squash = look.squash;
  g.tilt = look.tilt * kDegree;
  g.tip = look.tip * kDegree;
  g.repeats = look.repeats;
  g.frame = frame;
  g.surface = [&look](const SurfacePoint& p) { return WithClouds(look, p); };
  g.limb = FromHex(look.limb) * 0.8;
  g.halo = look.halo;
  g.ambient = look.ambient;
  if (look.ring.outer > 0) {
    g.ring = {
        look.ring.inner, look.ring.outer, FromHex(look.ring.near), FromHex(look.ring.far), 0.85,
        look.seed};
  }
  return g;
}

Globe MoonGlobe(const MoonLook& moon, std::uint32_t seed, int frame) {
  Globe g;
  g.cx = moon.x;
  g.cy = moon.y;
  g.radius = moon.radius;
  g.frame = frame;
  const Rgb c = FromHex(moon.colour);
  // Colour and seed are captured by value, so this globe does not depend on the MoonLook. Noise
  // from -1 to 1 gives brightness from 0.5 to 1.
  g.surface = [c, seed](const SurfacePoint& p) {
    const double n = Fbm(p.At(1.2), seed, 3);
    return Material{c * (0.75 + 0.25 * n)};
  };
  return g;
}

std::optional<Rgb> BodiesAt(const Look& look, int frame, double x, double y) {
  std::optional<Hit> nearest = ShadeGlobe(PlanetGlobe(look, frame), x, y);
  for (const MoonLook& moon : look.moons) {
    if (moon.radius <= 0) continue;
    std::optional<Hit> hit = ShadeGlobe(MoonGlobe(moon, look.seed + 99, frame), x, y);
    if (!hit) continue;
    // An offset of 10 is large beside a square that runs from -1 to 1, so the flag and not the
    // geometry decides between moon and planet. Two moons on the same side still compare by their
    // own depth.
    hit->depth += moon.behind ? -10 : 10;
    if (!nearest || hit->depth > nearest->depth) nearest = hit;
  }
  if (!nearest) return std::nullopt;
  return nearest->colour;
}

// A bright line with a fading trail above it that moves down a third of the square each frame,
// leaving at the bottom as it comes back in at the top.
Rgb WithScanLine(const Look& look, int frame, double y, Rgb colour) {
  constexpr double kPeriod = 2.0;
  const double lineY = 0.6 - frame * kPeriod / 3;
  const double above = Fract((y - lineY) / kPeriod) * kPeriod;
  const double line = SmoothStep(0.07, 0.0, std::fmin(above, kPeriod - above));
  const double trail = above < 0.35 ? 0.4 * (1.0 - above / 0.35) : 0.0;
  return colour + FromHex(look.accent) * std::fmax(line, trail);
}

std::optional<Rgb> Shade(const Look& look, int frame, double x, double y) {
  std::optional<Rgb> colour;
  if (look.overlay) colour = look.overlay(look, frame, x, y);
  if (!colour) {
    colour = look.picture ? look.picture(look, frame, x, y) : BodiesAt(look, frame, x, y);
  }
  // Empty space stays empty, so the scan line shows on drawn points only.
  if (!colour) return colour;
  if (look.scanner) colour = WithScanLine(look, frame, y, *colour);
  return colour;
}

}  // namespace

Picture RenderLook(const Look& look, int frame, int size, Ground ground) {
  Picture picture =
      Render(size, ground, [&look, frame](double x, double y) { return Shade(look, frame, x, y); });
  if (ground == Ground::Black) FillEnclosedGround(picture);
  return picture;
}

std::vector<PlanetPictures> DrawPlanets() {
  std::vector<PlanetPictures> all;
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    const Look* found = FindLook(planet);
    assert(found && "every planet needs its row in looks.cpp");
    const Look& look = *found;
    // The three frames and the thumbnail share one palette, so the turn does not shimmer.
    std::vector<Picture> drawn;
    drawn.reserve(4);
    for (int frame = 0; frame < 3; ++frame) {
      drawn.push_back(RenderLook(look, frame, FrameSize(planet), look.ground));
    }
    drawn.push_back(RenderLook(look, 0, kThumbnailSize, look.ground));
    std::vector<IndexedBitmap> bitmaps = QuantiseTogether(drawn, BitsPerPixel(planet));
    // The order follows the drawing above: frames 0 to 2, then the thumbnail.
    PlanetPictures pictures{planet, {bitmaps[0], bitmaps[1], bitmaps[2]}, bitmaps[3]};
    all.push_back(std::move(pictures));
  }
  return all;
}

}  // namespace planetgen
