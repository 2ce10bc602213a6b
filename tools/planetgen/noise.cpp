/*
 * Provides the vector arithmetic, the seeded random sequence and the noise functions. Noise and
 * Cells both split space into unit cells and ask HashInts for each cell's random bits, so they
 * need no tables or stored state, and equal inputs give equal results. Fbm and Ridged layer
 * several calls of Noise at rising frequency and falling weight. Changing a constant in HashInts
 * therefore changes every pattern built on it, while Random is a separate sequence whose results
 * depend on the order of its calls.
 */
#include "noise.h"

#include <cmath>

namespace planetgen {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
Vec3 Normalize(Vec3 a) {
  const double length = Length(a);
  // A zero vector comes back unchanged instead of dividing by zero.
  return length > 0 ? a * (1.0 / length) : a;
}

std::uint64_t Random::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The shift leaves 53 bits, as many as a double holds exactly, and the factor is 2^-53, so the
// largest result stays just below 1.
double Random::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double Random::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

// n must be positive: zero would divide by zero, and a negative n would turn into a huge unsigned
// number.
int Random::Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

std::uint32_t HashInts(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
  // Rotating and multiplying between coordinates makes their order count, so (1, 2, 3) and (2, 1,
  // 3) are mixed differently. Unsigned arithmetic lets the products wrap without undefined
  // behaviour.
  h = (h << 13 | h >> 19) * 0xC2B2AE3Du;
  h ^= static_cast<std::uint32_t>(y) * 0x27D4EB2Fu;
  h = (h << 13 | h >> 19) * 0x165667B1u;
  h ^= static_cast<std::uint32_t>(z) * 0x9E3779B1u;
  h ^= h >> 15;
  h *= 0x85EBCA77u;
  h ^= h >> 13;
  h *= 0xC2B2AE3Du;
  h ^= h >> 16;
  return h;
}

namespace {

constexpr Vec3 kGradients[12] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                 {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                 {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

// Runs from 0 to 1 with flat ends, so neighbouring cells join without a visible crease; 0.5 stays
// 0.5.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double Corner(std::int32_t ix, std::int32_t iy, std::int32_t iz, Vec3 offset, std::uint32_t seed) {
  return Dot(kGradients[HashInts(ix, iy, iz, seed) % 12], offset);
}

}  // namespace

double Noise(Vec3 p, std::uint32_t seed) {
  // floor, unlike a plain cast, rounds negative values down: -0.3 falls in cell -1 with offset
  // 0.7. Coordinates must fit in 32 bits for the casts that follow.
  const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
  const auto ix = static_cast<std::int32_t>(fx);
  const auto iy = static_cast<std::int32_t>(fy);
  const auto iz = static_cast<std::int32_t>(fz);
  const Vec3 d{p.x - fx, p.y - fy, p.z - fz};
  const double u = Fade(d.x), v = Fade(d.y), w = Fade(d.z);
  auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
  // The digits in these names stand for the y and z corner; each value is already blended along x.
  const double x00 =
      lerp(Corner(ix, iy, iz, d, seed), Corner(ix + 1, iy, iz, d - Vec3{1, 0, 0}, seed), u);
  const double x10 = lerp(Corner(ix, iy + 1, iz, d - Vec3{0, 1, 0}, seed),
                          Corner(ix + 1, iy + 1, iz, d - Vec3{1, 1, 0}, seed), u);
  const double x01 = lerp(Corner(ix, iy, iz + 1, d - Vec3{0, 0, 1}, seed),
                          Corner(ix + 1, iy, iz + 1, d - Vec3{1, 0, 1}, seed), u);
  const double x11 = lerp(Corner(ix, iy + 1, iz + 1, d - Vec3{0, 1, 1}, seed),
                          Corner(ix + 1, iy + 1, iz + 1, d - Vec3{1, 1, 1}, seed), u);
  return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

double Fbm(Vec3 p, std::uint32_t seed, int octaves, double gain) {
  double sum = 0, amplitude = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave gets its own seed, so the layers do not repeat one pattern at different sizes.
    sum += amplitude * Noise(p, seed + static_cast<std::uint32_t>(i) * 101u);
    total += amplitude;
    amplitude *= gain;
    p = p * 2.03;
  }
  // Dividing by the summed weights keeps the range independent of the octave count; three octaves
  // at gain 0.5 total 1.75. At least one octave is needed, or this is 0 / 0.
  return sum / total * 1.6;
}

double Ridged(Vec3 p, std::uint32_t seed, int octaves) {
  double sum = 0, amplitude = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    // Noise of 0 gives the crest value 1, and 0.5 gives 0.3, which squares to 0.09. Squaring also
    // keeps the result positive when the scaled noise exceeds 1.
    const double n = 1.0 - std::fabs(Noise(p, seed + static_cast<std::uint32_t>(i) * 131u) * 1.4);
    sum += amplitude * n * n;
    total += amplitude;
    amplitude *= 0.5;
    p = p * 2.1;
  }
  return sum / total;
}

CellHit Cells(Vec3 p, std::uint32_t seed) {
  const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
  CellHit best{1e9, 0};
  // The neighbouring cells are searched too, because a point just across a border can be nearer
  // than the one in p's own cell.
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const auto cx = static_cast<std::int32_t>(fx) + dx;
        const auto cy = static_cast<std::int32_t>(fy) + dy;
        const auto cz = static_cast<std::int32_t>(fz) + dz;
        const std::uint32_t h = HashInts(cx, cy, cz, seed);
        // Three separate groups of ten bits place the point within its cell, one group per axis.
        const Vec3 point{cx + (h & 1023) / 1023.0, cy + ((h >> 10) & 1023) / 1023.0,
                         cz + ((h >> 20) & 1023) / 1023.0};
        const double distance = Length(point - p);
        // On equal distances the first cell scanned wins, so the loop order is part of the result.
        if (distance < best.distance) best = {distance, h};
      }
    }
  }
  return best;
}

}  // namespace planetgen
