#include "surfaces.h"

#include <cmath>

#include "detmath.h"

namespace planetgen {

namespace {

constexpr Rgb kIce{0.9, 0.94, 1.0};

// Feature frequency: about one large feature per repeat, so that the third of a repeat the
// surface turns each frame is a small step that the eye follows.
Vec3 Where(const Look& look, const SurfacePoint& p, double scale = 1.0) {
  // With 3 repeats and detail 1 the factor is 0.78. More repeats raise it in proportion, so
  // features shrink along with the repeat.
  return p.At(0.26 * p.repeats * look.detail * scale);
}

// Maps noise from -1 to 1 onto the ramp's 0 to 1 and clips whatever goes beyond.
double Unit(double noise) { return Clamp01(0.5 + 0.5 * noise); }

Rgb Accent(const Look& look) { return FromHex(look.accent); }

// Longitude within one repeat, 0 to 1.
double RepeatPhase(const SurfacePoint& p) { return Fract(p.lon * p.repeats / kTwoPi); }

// Changes shine in place as well as returning the colour. The limit is on the sine of the
// latitude, the same for both poles: 0.8 puts the edge near 53 degrees, and the noise makes it
// ragged. Zero or less turns the ice off.
Rgb WithIceCaps(const Look& look, const SurfacePoint& p, Rgb colour, double& shine) {
  if (look.ice <= 0) return colour;
  const double wobble = 0.06 * Fbm(Where(look, p, 3.0), look.seed + 17, 3);
  const double cap = SmoothStep(look.ice - 0.02, look.ice + 0.03, std::fabs(Sin(p.lat)) + wobble);
  shine = Mix(shine, 0.25, cap);
  return MixRgb(colour, kIce, cap);
}

}  // namespace

// level is the height of the sea.
Material Terran(const Look& look, const SurfacePoint& p) {
  const double height = Fbm(Where(look, p), look.seed, 5);
  Material m;
  if (height < look.level) {
    // Water goes from 0.55 of the accent, 0.7 below sea level, to the full accent at the coast.
    const double depth = SmoothStep(look.level - 0.7, look.level, height);
    m.albedo = MixRgb(Accent(look) * 0.55, Accent(look), depth);
    m.shine = 0.45;
  } else {
    // The extra 0.2 stretches the ramp, so the top colours need very high ground: at sea level 0,
    // height 0.6 gives 0.5 and height 1 gives 0.83.
    m.albedo = Ramp(look.colours, (height - look.level) / (1.0 - look.level + 0.2));
  }
  // Ice comes last so that it covers land and sea and replaces the gloss of the water.
  m.albedo = WithIceCaps(look, p, m.albedo, m.shine);
  return m;
}

Material Banded(const Look& look, const SurfacePoint& p) {
  const double turbulence = Fbm(Where(look, p, 2.0), look.seed, 4);
  const double s = Sin(p.lat);
  // level is the number of main bands from pole to pole. The turbulence bends them, and the two
  // weights add up to 1, so band stays within -1 to 1.
  const double band = Sin(s * look.level * kPi + turbulence * 1.6 + look.seed) * 0.65 +
                      Sin(s * look.level * 2.3 * kPi + turbulence) * 0.35;
  Material m{Ramp(look.colours, 0.5 + 0.5 * band)};
  // An accent of 0 means no storm.
  if (look.accent != 0) {
    // One storm in each repeat, south of the equator; more detail makes it smaller.
    const double along =
        (RepeatPhase(p) - 0.5) * kTwoPi / p.repeats * Cos(p.lat) * look.detail / 0.3;
    // The centre lies 0.38 radians south, about 22 degrees. At detail 1 the storm reaches 0.14
    // radians up and down and 0.3 sideways; the cosine above keeps its width true away from the
    // equator.
    const double across = (p.lat + 0.38) * look.detail / 0.14;
    const double d = std::sqrt(along * along + across * across);
    const double storm = SmoothStep(1.0, 0.7, d);
    // The sine of the distance draws rings inside the storm.
    m.albedo = MixRgb(m.albedo, Accent(look) * (0.8 + 0.3 * Sin(d * 7)), storm);
  }
  m.albedo = WithIceCaps(look, p, m.albedo, m.shine);
  return m;
}

Material Cratered(const Look& look, const SurfacePoint& p) {
  Material m{Ramp(look.colours, Unit(Fbm(Where(look, p), look.seed, 4) * 0.8))};
  // A layer of large craters, then one of small ones. Each multiplies the colour it finds, so
  // small craters show inside large ones.
  const double scales[] = {2.2, 5.0};
  for (int i = 0; i < 2; ++i) {
    const CellHit c = Cells(Where(look, p, scales[i]), look.seed + 31 * (i + 1));
    // The cell's id picks a radius from 0.22 to just under 0.42, the same wherever in the cell the
    // point lies.
    const double r = 0.22 + (c.id % 97) / 97.0 * 0.2;
    if (c.distance < r) {
      const double t = c.distance / r;
      // The outer quarter is a bright rim. The floor is darkest in the middle: 0.72 at the centre,
      // 0.82 halfway out.
      m.albedo = m.albedo * (t > 0.75 ? 1.25 : 0.72 + 0.2 * t);
    }
  }
  m.albedo = WithIceCaps(look, p, m.albedo, m.shine);
  return m;
}

Material Molten(const Look& look, const SurfacePoint& p) {
  const Rgb crust = Ramp(look.colours, Unit(Fbm(Where(look, p, 1.5), look.seed, 4)));
  const double cracks = Ridged(Where(look, p, 1.2), look.seed + 5, 4);
  // level is where the cracks begin to glow; a higher one makes them thinner.
  const double glow = SmoothStep(look.level, look.level + 0.18, cracks);
  // The crust fades as the glow rises, so a full crack shows the accent alone.
  Material m{crust * (1.0 - glow)};
  m.emission = Accent(look) * glow;
  return m;
}

Material Icy(const Look& look, const SurfacePoint& p) {
  const Rgb base = Ramp(look.colours, Unit(Fbm(Where(look, p), look.seed, 4)));
  const double cracks = Ridged(Where(look, p, 1.6), look.seed + 9, 3);
  const double line = SmoothStep(look.level, look.level + 0.12, cracks);
  // The line keeps 15 percent of the ice colour beneath it.
  return {MixRgb(base, Accent(look), line * 0.85), 0.35};
}

// Rhombi in three shades, one shade a repeat's third: the tumbling-blocks illusion. Each frame
// every rhombus takes its neighbour's shade, so the blocks walk round instead of swapping.
Material Checkered(const Look& look, const SurfacePoint& p) {
  const double u = RepeatPhase(p) * 3.0;
  const double v = (p.lat + kPi) * p.repeats / kPi;
  const int column = static_cast<int>(std::floor(u));
  const int row = static_cast<int>(std::floor(v + 0.5 * column));
  const int shade = ((column + row) % 3 + 3) % 3;
  const double edge =
      std::fmin(std::fabs(Fract(u) - 0.5), std::fabs(Fract(v + 0.5 * column) - 0.5));
  Rgb colour = FromHex(look.colours[shade + 1]);
  if (edge > 0.44) colour = FromHex(look.colours[0]);
  return {colour, 0.3};
}

// Gores of a ball, `level` of them a repeat (4 when unset), coloured in turn.
Material Segmented(const Look& look, const SurfacePoint& p) {
  const int segments = look.level > 0 ? static_cast<int>(look.level) : 4;
  const double u = RepeatPhase(p) * segments;
  const int segment = static_cast<int>(u) % segments;
  const double edge = std::fabs(Fract(u) - 0.5);
  Rgb colour = FromHex(look.colours[segment]);
  if (edge > 0.45) colour = colour * 0.82;
  // White caps at the poles, like a ball's.
  if (std::fabs(Sin(p.lat)) > 0.93) colour = Rgb{0.95, 0.95, 0.92};
  return {colour, 0.5};
}

Material Spotted(const Look& look, const SurfacePoint& p) {
  Material m{Ramp(look.colours, Unit(Fbm(Where(look, p), look.seed, 4) * 0.7))};
  // Here level scales the cell pattern: a higher value gives more and smaller spots.
  const CellHit c = Cells(Where(look, p, look.level), look.seed + 13);
  const double r = 0.2 + (c.id % 89) / 89.0 * 0.18;
  if (c.distance < r) {
    const double t = c.distance / r;
    // The middle of a spot is 1.35 times the accent and falls to the plain accent at 0.6 of the
    // radius.
    m.albedo = MixRgb(Accent(look), Accent(look) * 1.35, SmoothStep(0.6, 0.0, t));
    m.shine = 0.3;
  }
  return m;
}

Material Panelled(const Look& look, const SurfacePoint& p) {
  const double u = RepeatPhase(p) * 3.0;
  const double v = (p.lat + kPi / 2) / kPi * 2.0 * p.repeats;
  // u starts again in each repeat, so the same panels come back with the same hash. Both values
  // are zero or more, so the cast rounds down.
  const auto iu = static_cast<std::int32_t>(u), iv = static_cast<std::int32_t>(v);
  const std::uint32_t h = HashInts(iu, iv, 0, look.seed);
  Material m{Ramp(look.colours, (h % 251) / 250.0), 0.4};
  const double seam = std::fmin(std::fabs(Fract(u) - 0.5), std::fabs(Fract(v) - 0.5));
  if (seam > 0.42) {
    m.albedo = m.albedo * 0.4;
    m.emission = Accent(look) * 0.9;
  }
  return m;
}

Material Vortex(const Look& look, const SurfacePoint& p) {
  const double fromPole = kPi / 2 - p.lat;
  const double arms =
      Sin(p.repeats * p.lon + look.level * fromPole + 0.8 * Fbm(Where(look, p, 1.5), look.seed, 3));
  Material m{Ramp(look.colours, 0.5 + 0.28 * arms)};
  const double eye = SmoothStep(0.35, 0.0, fromPole);
  m.albedo = MixRgb(m.albedo, Accent(look), eye);
  m.emission = Accent(look) * (eye * 0.5);
  return m;
}

Material StarFilled(const Look& look, const SurfacePoint& p) {
  Material m{Ramp(look.colours, Unit(Fbm(Where(look, p, 1.2), look.seed, 4)))};
  const CellHit c = Cells(Where(look, p, 5.5), look.seed + 3);
  // Size uses the low 6 bits of the id and colour uses bits 8 and 9, so the two vary separately.
  const double size = 0.12 + (c.id % 64) / 64.0 * 0.16;
  if (c.distance < size) {
    static constexpr std::uint32_t kStarColours[] = {0xffffff, 0xfff0a0, 0xa0c0ff, 0xffa0a0};
    m.emission =
        FromHex(kStarColours[(c.id >> 8) % 4]) * (1.6 * SmoothStep(size, size * 0.3, c.distance));
  }
  return m;
}

Material Plasma(const Look& look, const SurfacePoint& p) {
  const double flow = Fbm(Where(look, p), look.seed, 4, 0.6);
  // The fraction jumps from 1 back to 0, which sets the ramp's last colour hard against its first
  // and draws the contour lines.
  const double contour = Fract(flow * 1.4 + 0.5);
  return {Ramp(look.colours, contour), 0.3, Ramp(look.colours, contour) * 0.25};
}

Material Burning(const Look& look, const SurfacePoint& p) {
  const CellHit c = Cells(Where(look, p, 5.0), look.seed);
  const double granule = SmoothStep(0.9, 0.1, c.distance);
  const double darkening = 0.55 + 0.45 * p.normal.z;
  // With a black albedo the colour comes from the emission alone.
  Material m{Rgb{0, 0, 0}};
  // Darkens towards the rim: a granule's centre in the middle of the disc gives 1.0, the gap
  // between granules at the rim about 0.19.
  m.emission = Ramp(look.colours, (0.35 + 0.55 * granule) * darkening + 0.1 * p.normal.z);
  return m;
}

Material Faceted(const Look& look, const SurfacePoint& p) {
  const CellHit c = Cells(Where(look, p, 1.6), look.seed);
  // The colour depends on the cell's id and not on the distance, so each facet is flat.
  return {Ramp(look.colours, (c.id % 241) / 240.0), 0.8};
}

Material Lightning(const Look& look, const SurfacePoint& p) {
  Material m{Ramp(look.colours, Unit(Fbm(Where(look, p), look.seed, 4)))};
  const double bolt = Ridged(Where(look, p, 1.4), look.seed + 21, 4);
  // The bolt is added over an undimmed ground, unlike the cracks of Molten.
  m.emission = Accent(look) * SmoothStep(look.level, look.level + 0.08, bolt);
  return m;
}

Material Veined(const Look& look, const SurfacePoint& p) {
  Material m{Ramp(look.colours, Unit(Fbm(Where(look, p), look.seed, 4)))};
  const double vine = Ridged(Where(look, p, 1.3), look.seed + 23, 3);
  // The veins change the albedo and do not glow.
  m.albedo = MixRgb(m.albedo, Accent(look), SmoothStep(look.level, look.level + 0.1, vine));
  m.shine = 0.2;
  return m;
}

// Galaxy and spiral paint in the picture plane, turning clockwise a third of an arm a frame.
Material Galaxy(const Look& look, const SurfacePoint& p) {
  const double arms = 2;
  const double r = std::sqrt(p.normal.x * p.normal.x + p.normal.y * p.normal.y);
  // A frame turns the arms by 60 degrees; three make 180 degrees, the distance between two arms,
  // so the loop closes.
  const double angle = Atan2(p.normal.y, p.normal.x) + p.frame * kTwoPi / (3 * arms);
  // Subtracting r bends the arms back with distance from the centre.
  const double spiral = 0.5 + 0.5 * Cos(arms * angle - r * 9.0);
  const double core = SmoothStep(0.45, 0.0, r);
  const double arm = spiral * spiral * SmoothStep(1.0, 0.3, r);
  Material m{FromHex(look.colours[0])};
  m.emission = Ramp(look.colours, Clamp01(arm * 0.75 + core));
  const CellHit c = Cells(Where(look, p, 5.0), look.seed);
  if (c.distance < 0.1) m.emission = m.emission + Rgb{0.6, 0.6, 0.7};
  return m;
}

Material Spiral(const Look& look, const SurfacePoint& p) {
  const double arms = 2;
  const double r = std::sqrt(p.normal.x * p.normal.x + p.normal.y * p.normal.y);
  const double angle = Atan2(p.normal.y, p.normal.x) + p.frame * kTwoPi / (3 * arms);
  const double stripe = Sin(arms * angle + r * look.level);
  return {Ramp(look.colours, 0.5 + 0.22 * stripe), 0.4};
}

namespace {

bool InBox(double x, double y, double x0, double y0, double x1, double y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

}  // namespace

// A sword standing before its planet, drawn over it.
std::optional<Rgb> Sword(const Look&, int, double x, double y) {
  const double blade = 0.085 * Clamp01((0.92 - y) / 0.16);
  if (std::fabs(x) < blade && y > -0.28 && y < 0.92) {
    if (std::fabs(x) < 0.015) return Rgb{0.6, 0.64, 0.72};
    return Rgb{0.84, 0.88, 0.94} * (x < 0 ? 0.95 : 0.7);
  }
  const Rgb gold{0.95, 0.74, 0.2};
  if (InBox(x, y, -0.03, -0.35, 0.03, -0.31)) return Rgb{0.88, 0.12, 0.12};
  if (InBox(x, y, -0.42, -0.38, 0.42, -0.28)) return gold * (y > -0.33 ? 1.0 : 0.78);
  if (InBox(x, y, -0.055, -0.74, 0.055, -0.38)) {
    return Rgb{0.45, 0.24, 0.1} * (Fract((y + 1) * 14) > 0.5 ? 1.0 : 0.75);
  }
  const double pommel = std::sqrt(x * x + (y + 0.82) * (y + 0.82));
  if (pommel < 0.1) return gold * (0.75 + 0.25 * SmoothStep(0.1, 0.0, pommel));
  return std::nullopt;
}

// A whirlpool of time: arms wound tighter towards the centre, with the ticks of a dial.
std::optional<Rgb> Whirlpool(const Look& look, int frame, double x, double y) {
  const double arms = 3;
  const double r = std::sqrt(x * x + y * y);
  const double angle = Atan2(y, x) + frame * kTwoPi / (3 * arms) + 2.6 / (r + 0.35);
  const double swirl = 0.5 + 0.5 * Sin(arms * angle);
  Rgb colour = Ramp(look.colours, Clamp01(0.2 + swirl * 0.34 + SmoothStep(0.6, 0.0, r) * 0.45));
  const double ticks = Fract(Atan2(y, x) * 12 / kTwoPi);
  const bool tick = r > 0.7 && r < 0.86 && (ticks < 0.1 || ticks > 0.9);
  if (tick || (r > 0.86 && r < 0.92)) colour = FromHex(look.accent);
  return colour;
}

// A spiral that draws the eye in: a bright centre and dark corners that stay, and soft arms
// that turn between them, `level` strong, so the turn is a drift and not a flicker.
std::optional<Rgb> Hypnotic(const Look& look, int frame, double x, double y) {
  const double arms = 2;
  const double r = std::sqrt(x * x + y * y);
  const double angle = Atan2(y, x) + frame * kTwoPi / (3 * arms);
  const double stripe = 0.5 + 0.5 * Sin(arms * angle - r * 11.0);
  const double glow = SmoothStep(1.25, 0.0, r);
  return Ramp(look.colours,
              Clamp01(0.1 + 0.62 * glow + look.level * stripe * SmoothStep(0.0, 0.3, r)));
}

// A lunar lander standing at the north pole, on the upper rim of the moon.
std::optional<Rgb> Lander(const Look& look, int, double x, double y) {
  // Slightly below the rim, so that the feet do not hover.
  const double base = look.radius - 0.01;
  const double u = x - 0.02;
  if (InBox(u, y, -0.08, base + 0.07, 0.08, base + 0.16)) {
    return Rgb{0.86, 0.66, 0.2} * (u < 0 ? 1.0 : 0.75);
  }
  if (InBox(u, y, -0.06, base + 0.16, 0.06, base + 0.23)) return Rgb{0.75, 0.75, 0.78};
  if (InBox(u, y, -0.012, base + 0.23, 0.012, base + 0.29)) return Rgb{0.6, 0.6, 0.62};
  for (const double side : {-1.0, 1.0}) {
    const double t = (y - base) / 0.08;
    // A leg leans inward as it rises, from 0.14 beside the axis at the foot to 0.07 at the top,
    // where it meets the body.
    if (t >= 0 && t <= 1 && std::fabs(u - side * (0.14 - 0.07 * t)) < 0.018) {
      return Rgb{0.7, 0.7, 0.72};
    }
  }
  // As an overlay, this leaves the point to the globe drawn by Shade.
  return std::nullopt;
}

}  // namespace planetgen
