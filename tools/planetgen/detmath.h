// Trigonometry written out in plain IEEE arithmetic, so that the pictures come out the same
// on every machine and C library.
#pragma once

namespace planetgen {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

double Sin(double x);
double Cos(double x);
double Atan2(double y, double x);
double Asin(double x);

double Clamp01(double x);
double Mix(double a, double b, double t);
double SmoothStep(double edge0, double edge1, double x);
double Fract(double x);

}  // namespace planetgen
