#include "sprites.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <optional>

#include "detmath.h"
#include "noise.h"
#include "planets.h"
#include "render.h"
#include "surfaces.h"

namespace planetgen {

namespace {

constexpr int kSpriteSize = 32;
constexpr Rgb kOutline{0.08, 0.06, 0.14};

// The seed fixes the whole picture, since each position, colour and brightness is drawn from it.
struct StarFieldLook {
  std::uint64_t seed;
  int stars;
  int bright;  // stars drawn as a small cross
  std::uint32_t colours[4];
};

constexpr StarFieldLook kStarFieldLooks[kStarFields] = {
    {101, 26, 2, {0xffffff, 0xa0c0ff, 0x6080ff, 0xc0c0c0}},
    {202, 34, 3, {0xfff0a0, 0xffa060, 0xff6040, 0xffffff}},
    {303, 20, 4, {0xa0ffc0, 0xff80ff, 0x80e0ff, 0xffffa0}},
};

// Coordinates wrap round, so a star on the border continues on the opposite side and the field can
// be tiled: at width 32, -1 becomes 31 and 32 becomes 0. A later star replaces an earlier one.
void PutStar(Picture& picture, int x, int y, Rgb colour) {
  x = (x + picture.width) % picture.width;
  y = (y + picture.height) % picture.height;
  const int i = picture.At(x, y);
  picture.kind[i] = PixelKind::Body;
  picture.colour[i] = colour;
}

// Every transparent pixel that touches the picture becomes a dark outline.
void AddOutline(Picture& picture) {
  // The edge is collected first and painted afterwards; changing kinds during the scan would make
  // the outline grow from itself.
  std::vector<bool> edge(picture.kind.size(), false);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.kind[picture.At(x, y)] != PixelKind::Transparent) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          // Nothing is drawn beyond the border, so a body that reaches it has no outline there.
          if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height) continue;
          if (picture.kind[picture.At(nx, ny)] == PixelKind::Body) edge[picture.At(x, y)] = true;
        }
      }
    }
  }
  for (std::size_t i = 0; i < edge.size(); ++i) {
    if (edge[i]) picture.kind[i] = PixelKind::Body, picture.colour[i] = kOutline;
  }
}

// Indexed by the argument of DrawPointer. Fields left out take the defaults of Look, and the named
// ones must keep its declaration order.
const Look kPointerLooks[kPointers] = {
    {.surface = Terran,
     .colours = {0x30a030, 0x60c040, 0xa0b060, 0xf0f0e0},
     .accent = 0x2060e0,
     .seed = 5,
     .clouds = 0.3,
     .radius = 0.4},
    {.surface = Banded,
     .colours = {0xa06010, 0xe0a030, 0xf0d070, 0xfff0c0},
     .level = 5,
     .seed = 6,
     .radius = 0.32,
     .tip = 24,
     .ring = {1.3, 2.1, 0xfff0c0, 0xa07040}},
    {.surface = Cratered,
     .colours = {0x802010, 0xb04020, 0xd06838, 0xf0a070},
     .seed = 7,
     .radius = 0.4},
    {.surface = Banded,
     .colours = {0x402080, 0x7040c0, 0xa080e0, 0xe0d0ff},
     .accent = 0xff80c0,
     .level = 6,
     .seed = 8,
     .radius = 0.4},
    {.surface = Icy,
     .colours = {0x6090b0, 0x90c0e0, 0xc0e8f8, 0xffffff},
     .accent = 0x3060a0,
     .level = 0.7,
     .seed = 9,
     .radius = 0.4},
};

const Look kProgramLook = {.surface = Terran,
                           .colours = {0x40a040, 0x70c050, 0xc0b070, 0xf8f8f0},
                           .accent = 0x2070e0,
                           .seed = 29,
                           .clouds = 0.3,
                           .limb = 0x80c0ff};

// The ringed globe at one size. The small icons give the globe most of the square, with the
// ring seen nearly edge on and leaning towards the corners, and larger features; the large ones
// have room for a wide ring seen from above.
struct ProgramIconLook {
  int size, bitsPerPixel;
  double radius, ringInner, ringOuter;
  double tilt, tip;  // degrees
  double detail, clouds, ambient;
};

constexpr ProgramIconLook kProgramIconLooks[] = {
    {16, 4, 0.56, 1.12, 1.48, -32, 32, 0.5, 0.1, 0.4},
    {22, 4, 0.62, 1.12, 1.48, -30, 30, 0.6, 0.15, 0.35},
    {24, 4, 0.62, 1.12, 1.5, -30, 30, 0.6, 0.15, 0.35},
    {32, 4, 0.55, 1.18, 1.72, -28, 26, 0.75, 0.22, 0.3},
    {48, 4, 0.52, 1.24, 1.85, -26, 24, 0.9, 0.28, 0.25},
    {64, 4, 0.5, 1.28, 1.9, -24, 24, 1.0, 0.3, 0.2},
    {128, 8, 0.48, 1.3, 1.95, -24, 24, 1.0, 0.3, 0.16},
    {256, 8, 0.48, 1.3, 1.95, -24, 24, 1.0, 0.3, 0.16},
};
static_assert(std::ranges::equal(kProgramIconLooks, kProgramIconSizes, {}, &ProgramIconLook::size),
              "one look for each size the program icon is drawn at, in their order");

// Shapes are tested from front to back and the first hit returns, so the order of the tests is the
// stacking order.
std::optional<Rgb> AlarmClock(double x, double y) {
  const Rgb red{0.85, 0.12, 0.1};
  const Rgb brass{0.95, 0.75, 0.25};
  const double cy = -0.08;
  // Bells and the hammer between them.
  for (const double side : {-1.0, 1.0}) {
    const double bx = x - side * 0.5, by = y - 0.6;
    // A circle of radius 0.22 cut off below y = 0.52, which gives the bell a flat underside. The
    // right bell is darker.
    if (bx * bx + by * by < 0.22 * 0.22 && by > -0.08) return brass * (side < 0 ? 1.0 : 0.8);
    if (std::fabs(x - side * 0.42) < 0.06 && y < -0.62 && y > -0.9) return brass * 0.8;
  }
  // The stem starts at 0.5, below the top of the case at 0.56, so it has to be tested before the
  // case.
  if (std::fabs(x) < 0.05 && y > 0.5 && y < 0.82) return brass * 0.7;
  if (std::fabs(x) < 0.14 && std::fabs(y - 0.84) < 0.06) return brass * 0.9;
  const double r = std::sqrt(x * x + (y - cy) * (y - cy));
  if (r > 0.64) return std::nullopt;
  // The rim between 0.5 and 0.64 brightens upward, from 0.75 of the red at the bottom to 1.1 at
  // the top.
  if (r > 0.5) return red * (0.75 + 0.35 * Clamp01((y - cy + 0.6) / 1.2));
  // The face: ticks, and the hands at ten past ten.
  Rgb face{0.98, 0.97, 0.9};
  const double angle = Atan2(y - cy, x);
  const double tick = Fract(angle * 12 / kTwoPi + 0.5);
  if (r > 0.38 && (tick < 0.1 || tick > 0.9)) face = Rgb{0.2, 0.2, 0.25};
  // Turns the point into the hand's own axes: along its direction and across it. The small
  // negative limit lets the hand reach a little past the pivot.
  const auto hand = [&](double direction, double length, double width) {
    const double dx = Cos(direction), dy = Sin(direction);
    const double along = x * dx + (y - cy) * dy;
    const double across = std::fabs(-x * dy + (y - cy) * dx);
    return along > -0.03 && along < length && across < width;
  };
  // Angles run anticlockwise from the right, so 150 degrees points at ten with the short, thick
  // hand and 30 degrees at two with the long one.
  if (hand(kPi / 2 + kPi / 3, 0.3, 0.045) || hand(kPi / 6, 0.4, 0.035)) {
    face = Rgb{0.15, 0.15, 0.2};
  }
  // The hub comes last so that it covers both hands.
  if (r < 0.05) face = red;
  return face;
}

}  // namespace

// The index must be 0 to 2 and is not checked. The order of the random calls is part of the
// result: moving or adding one changes every star after it.
IndexedBitmap DrawStarField(int which) {
  const StarFieldLook& look = kStarFieldLooks[which];
  Picture picture(kSpriteSize, kSpriteSize, PixelKind::Background);
  Random random(look.seed);
  for (int i = 0; i < look.stars; ++i) {
    const int x = random.Below(kSpriteSize), y = random.Below(kSpriteSize);
    const std::uint32_t hue = look.colours[random.Below(4)];
    const double brightness = random.Range(0.45, 1.0);
    const Rgb colour = FromHex(hue) * brightness;
    PutStar(picture, x, y, colour);
  }
  // The crosses follow the dim stars so that none of those can break them.
  for (int i = 0; i < look.bright; ++i) {
    const int x = random.Below(kSpriteSize), y = random.Below(kSpriteSize);
    const Rgb colour = FromHex(look.colours[i % 4]);
    PutStar(picture, x, y, Rgb{1, 1, 1});
    constexpr int kArms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // The arms have 0.6 of the star's colour around a white centre, and may wrap across the
    // border.
    for (const auto& arm : kArms) PutStar(picture, x + arm[0], y + arm[1], colour * 0.6);
  }
  return Quantise(picture, 4);
}

// The pointer shows frame 0 of its look, and a transparent pixel here stays transparent in the
// palette.
IndexedBitmap DrawPointer(int which) {
  Picture picture = RenderLook(kPointerLooks[which], 0, kSpriteSize, Ground::Clear);
  AddOutline(picture);
  return Quantise(picture, 4);
}

IndexedBitmap DrawAlarmIcon() {
  Picture picture = Render(kSpriteSize, Ground::Clear, AlarmClock);
  AddOutline(picture);
  return Quantise(picture, 4);
}

IndexedBitmap DrawProgramIcon(int size) {
  const auto* it = std::find_if(std::begin(kProgramIconLooks), std::end(kProgramIconLooks),
                                [size](const ProgramIconLook& l) { return l.size == size; });
  assert(it != std::end(kProgramIconLooks) && "the program icon has no look at this size");
  Look look = kProgramLook;
  look.radius = it->radius;
  look.detail = it->detail;
  look.clouds = it->clouds;
  look.ambient = it->ambient;
  look.tilt = it->tilt;
  look.tip = it->tip;
  look.ring = {it->ringInner, it->ringOuter, 0xffe080, 0xc07020};
  Picture picture = RenderLook(look, 0, size, Ground::Clear);
  AddOutline(picture);
  return Quantise(picture, it->bitsPerPixel);
}

}  // namespace planetgen
