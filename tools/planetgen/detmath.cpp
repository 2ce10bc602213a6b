/*
 * Computes sines, arc tangents and small interpolation helpers from basic arithmetic, square roots
 * and rounding. The trigonometric functions fold their argument into a narrow range where a short
 * series is accurate, then undo the folding. Cos rests on Sin and Asin on Atan2, so changing one
 * series changes both functions built on it.
 */
#include "detmath.h"

#include <cmath>

namespace planetgen {

namespace {

// Taylor series, accurate to about 1e-12 on [-pi/2, pi/2].
double SinNearZero(double x) {
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 8; ++n) {
    term *= -x2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

// Accurate to about 1e-13 for |t| <= tan(pi/16).
double AtanNearZero(double t) {
  const double t2 = t * t;
  double power = t;
  double sum = t;
  for (int n = 1; n <= 8; ++n) {
    power *= -t2;
    sum += power / (2.0 * n + 1.0);
  }
  return sum;
}

// atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))), applied twice to bring |t| <= 1 near zero.
double AtanUnit(double t) {
  for (int i = 0; i < 2; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
  return 4.0 * AtanNearZero(t);
}

}  // namespace

double Sin(double x) {
  // Dropping whole turns leaves [-pi, pi], and the two folds then use sin(pi - x) = sin(x): 3.0
  // becomes about 0.1416.
  x -= kTwoPi * std::round(x / kTwoPi);
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  return SinNearZero(x);
}

double Cos(double x) { return Sin(x + kPi / 2); }

double Atan2(double y, double x) {
  if (x == 0.0 && y == 0.0) return 0.0;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  // Dividing the smaller by the larger keeps the ratio within 0..1. For y = 1, x = -1 this gives
  // pi/4, and the next line makes it 3 pi/4.
  double angle = ay <= ax ? AtanUnit(ay / ax) : kPi / 2 - AtanUnit(ax / ay);
  if (x < 0) angle = kPi - angle;
  return y < 0 ? -angle : angle;
}

double Asin(double x) { return Atan2(x, std::sqrt(std::fmax(0.0, 1.0 - x * x))); }

double Clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

double Mix(double a, double b, double t) { return a + (b - a) * t; }

double SmoothStep(double edge0, double edge1, double x) {
  // The edges must differ but may descend: with edges 1.0 and 0.9, x = 0.95 gives 0.5, and the
  // result falls as x grows.
  const double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

double Fract(double x) { return x - std::floor(x); }

}  // namespace planetgen
