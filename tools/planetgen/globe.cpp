/*
 * Colours a globe one picture point at a time. ShadeGlobe turns the point into a normal on the
 * sphere, or into glow outside the outline, and separately finds where the ring's plane passes
 * through it; depth then decides which covers the other. The surface callback supplies the
 * material for a latitude and longitude in body space, and LightSurface adds light, ring shadow,
 * highlight and rim. Axis and ToBody must describe the same lean, or the ring would no longer lie
 * round the surface's equator.
 */
#include "globe.h"

#include <array>
#include <cmath>

#include "detmath.h"

namespace planetgen {

Vec3 SurfacePoint::At(double frequency) const { return AtLon(lon, repeats, frequency); }

// The longitude is wound `times` round a circle of noise space, so that the noise repeats that
// often round the axis; the height is stretched to keep features round at the equator.
Vec3 SurfacePoint::AtLon(double longitude, int times, double frequency) const {
  const double c = Cos(lat);
  // Dividing by `times` cancels the faster winding below. With frequency 6 and times 3 the radius
  // is 2, yet a radian of longitude at the equator still covers 6 units of noise space.
  const double r = frequency / times;
  return {r * c * Cos(times * longitude), r * c * Sin(times * longitude), frequency * Sin(lat)};
}

Vec3 LightDirection() { return Normalize({-0.55, 0.5, 0.7}); }

Rgb Ramp(const std::array<std::uint32_t, 4>& colours, double t) {
  t = Clamp01(t) * 3.0;
  // Four colours make three segments, so t = 0.5 becomes 1.5, halfway between colours 1 and 2. The
  // cap at 2 keeps i + 1 inside the array when t is 1.
  const int i = t >= 3.0 ? 2 : static_cast<int>(t);
  return MixRgb(FromHex(colours[i]), FromHex(colours[i + 1]), t - i);
}

// Rotation about the grey axis keeps the brightness roughly and turns the hue.
Rgb RotateHue(Rgb c, double radians) {
  const double cosA = Cos(radians), sinA = Sin(radians);
  const double k = 1.0 / 3.0, s = std::sqrt(k);
  // The three weights add up to 1 for any angle, so greys come through unchanged.
  const double m0 = cosA + (1 - cosA) * k;
  const double m1 = k * (1 - cosA) - s * sinA;
  const double m2 = k * (1 - cosA) + s * sinA;
  return {Clamp01(c.r * m0 + c.g * m1 + c.b * m2), Clamp01(c.r * m2 + c.g * m0 + c.b * m1),
          Clamp01(c.r * m1 + c.g * m2 + c.b * m0)};
}

namespace {

Vec3 Axis(const Globe& g) {
  // This is the direction that ToBody maps to (0, 1, 0); change the two together.
  return {-Sin(g.tilt) * Cos(g.tip), Cos(g.tilt) * Cos(g.tip), Sin(g.tip)};
}

// View space to body space: undo the lean, then the tip.
Vec3 ToBody(const Globe& g, Vec3 v) {
  const double ct = Cos(-g.tilt), st = Sin(-g.tilt);
  const Vec3 a{v.x * ct - v.y * st, v.x * st + v.y * ct, v.z};
  const double cp = Cos(-g.tip), sp = Sin(-g.tip);
  return {a.x, a.y * cp - a.z * sp, a.y * sp + a.z * cp};
}

double Power(double x, int n) {
  double result = 1;
  for (int i = 0; i < n; ++i) result *= x;
  return result;
}

// How much of the light the ring stops, rho planet radii from the centre.
double RingOpacity(const Globe& g, double rho) {
  if (g.ring.outer <= 0 || rho < g.ring.inner || rho > g.ring.outer) return 0;
  const double t = (rho - g.ring.inner) / (g.ring.outer - g.ring.inner);
  const double bands = 0.55 + 0.45 * Sin(t * 23.0 + g.ring.seed) * Sin(t * 9.0 + 1.3 * g.ring.seed);
  // The second SmoothStep has descending edges, so opacity fades in over the first 8% of the
  // ring's width and out over the last 10%.
  const double edge = SmoothStep(0.0, 0.08, t) * SmoothStep(1.0, 0.9, t);
  return g.ring.opacity * edge * (0.35 + 0.65 * bands);
}

// The ring's shadow on the planet: follow the light from the surface point to the ring plane.
double RingShadow(const Globe& g, Vec3 n) {
  const Vec3 axis = Axis(g), light = LightDirection();
  const double towards = Dot(axis, light);
  if (g.ring.outer <= 0 || std::fabs(towards) < 1e-6) return 0;
  // Solves Dot(axis, n + light * t) = 0, the ring plane passing through the centre. A negative t
  // means the plane is crossed on the side away from the light, where the ring cannot shade this
  // point.
  const double t = -Dot(axis, n) / towards;
  return t > 0 ? RingOpacity(g, Length(n + light * t)) : 0;
}

Rgb LightSurface(const Globe& g, Vec3 n) {
  const Vec3 body = ToBody(g, n);
  const double viewLon = Atan2(body.x, body.z);
  // A third of one repeat per frame: with 3 repeats that is 40 degrees, so a fourth frame would
  // match the first.
  const double spin = g.frame * kTwoPi / (3.0 * g.repeats);
  SurfacePoint point{viewLon - spin, Asin(std::fmax(-1.0, std::fmin(1.0, body.y))),
                     viewLon,        n,
                     g.frame,        g.repeats};
  // The surface callback must be set, since calling an empty std::function throws.
  const Material m = g.surface(point);
  const Vec3 light = LightDirection();
  const double diffuse = Clamp01(Dot(n, light) * 1.15 + 0.05) * (1.0 - 0.75 * RingShadow(g, n));
  const double shade = g.ambient + (1 - g.ambient) * diffuse;
  const Vec3 half = Normalize(light + Vec3{0, 0, 1});
  const double specular = m.shine * Power(std::fmax(0.0, Dot(n, half)), 24);
  const double rim = Power(1.0 - n.z, 2) * (0.35 + 0.65 * diffuse);
  return m.albedo * shade + Rgb{specular, specular, specular} + m.emission + g.limb * rim;
}

struct RingSample {
  Rgb colour;
  double alpha, depth;
};

std::optional<RingSample> SampleRing(const Globe& g, double dx, double dy) {
  if (g.ring.outer <= 0) return std::nullopt;
  const Vec3 axis = Axis(g);
  if (std::fabs(axis.z) < 1e-6) return std::nullopt;
  // Picks the z that puts (dx, dy, z) at right angles to the axis. A ring seen edge-on has no
  // single such z, hence the check above.
  const double z = -(axis.x * dx + axis.y * dy) / axis.z;
  const Vec3 p{dx / g.radius, dy / g.radius, z / g.radius};
  const double alpha = RingOpacity(g, Length(p));
  if (alpha <= 0) return std::nullopt;
  const double t = (Length(p) - g.ring.inner) / (g.ring.outer - g.ring.inner);
  const Vec3 light = LightDirection();
  const double along = Dot(p, light);
  // A ring point is in the planet's shadow when it lies on the far side from the light and less
  // than one radius from the line through the centre along the light.
  const bool shadowed = along < 0 && Length(p - light * along) < 1.0;
  const Rgb colour = MixRgb(g.ring.near, g.ring.far, t) * (shadowed ? 0.3 : 1.0);
  return RingSample{colour, alpha, z};
}

}  // namespace

std::optional<Hit> ShadeGlobe(const Globe& g, double x, double y) {
  const double dx = x - g.cx, dy = y - g.cy;
  const double nx = dx / g.radius, ny = dy / (g.radius * g.squash);
  const double d2 = nx * nx + ny * ny;
  std::optional<Hit> body;
  if (d2 < 1.0) {
    const Vec3 n = Normalize({nx, ny * g.squash, std::sqrt(1.0 - d2)});
    body = Hit{LightSurface(g, n), std::sqrt(1.0 - d2) * g.radius};
  } else if (g.halo > 0) {
    const double out = (std::sqrt(d2) - 1.0) / g.halo;
    // The glow fades to nothing at the halo's width, and its depth of -radius ranks it behind the
    // sphere's visible half.
    if (out < 1.0) body = Hit{g.limb * Power(1.0 - out, 2), -g.radius};
  }
  const std::optional<RingSample> ring = SampleRing(g, dx, dy);
  if (!ring || ring->alpha <= 0.02) return body;
  // Depth is compared point by point, so the near half of the ring crosses the disc while the far
  // half disappears behind it.
  if (body && body->depth > ring->depth) return body;
  const Rgb behind = body ? body->colour : Rgb{0, 0, 0};
  return Hit{MixRgb(behind, ring->colour, ring->alpha), ring->depth};
}

}  // namespace planetgen
