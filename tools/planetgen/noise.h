// Seeded pseudo-random numbers and gradient noise; nothing here reads the clock.
#pragma once

#include <cstdint>

namespace planetgen {

struct Vec3 {
  double x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, double s);
double Dot(Vec3 a, Vec3 b);
double Length(Vec3 a);
Vec3 Normalize(Vec3 a);

// SplitMix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  double Uniform();  // [0, 1)
  double Range(double lo, double hi);
  int Below(int n);

 private:
  std::uint64_t state_;
};

// Gradient noise in about [-1, 1], one lattice feature per unit.
double Noise(Vec3 p, std::uint32_t seed);
// Sum of octaves, normalised to about [-1, 1].
double Fbm(Vec3 p, std::uint32_t seed, int octaves, double gain = 0.5);
// Sharp crests where the noise crosses zero, in [0, 1].
double Ridged(Vec3 p, std::uint32_t seed, int octaves);
// Distance to the nearest of one jittered point per lattice cell, and that point's hash.
struct CellHit {
  double distance;
  std::uint32_t id;
};
CellHit Cells(Vec3 p, std::uint32_t seed);

std::uint32_t HashInts(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed);

}  // namespace planetgen
