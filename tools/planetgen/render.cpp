/*
 * Samples a shader on a 4 by 4 grid in each pixel and decides from the share of hits whether the
 * pixel is body or ground. FillEnclosedGround is a separate pass over the finished picture that
 * tells holes from the space around it.
 */
#include "render.h"

#include <algorithm>
#include <vector>

namespace planetgen {

namespace {

constexpr int kSubsamples = 4;           // per pixel along each axis
constexpr double kBodyCoverage = 0.3;    // of a pixel, on a black ground
constexpr double kSpriteCoverage = 0.5;  // of a pixel, on a clear ground
constexpr Rgb kDarkestBody{1.5 / 255, 1.5 / 255, 2.0 / 255};

}  // namespace

Picture Render(int size, Ground ground, const Shader& shader) {
  Picture picture(size, size,
                  ground == Ground::Clear ? PixelKind::Transparent : PixelKind::Background);
  // At size 32 there are 128 samples across and the step is 1/64; with the half-step offset x runs
  // from -0.992 to 0.992, symmetric about the centre.
  const double step = 2.0 / (size * kSubsamples);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Rgb sum{0, 0, 0};
      int hits = 0;
      for (int sy = 0; sy < kSubsamples; ++sy) {
        for (int sx = 0; sx < kSubsamples; ++sx) {
          const double x = -1.0 + (px * kSubsamples + sx + 0.5) * step;
          const double y = 1.0 - (py * kSubsamples + sy + 0.5) * step;
          if (const std::optional<Rgb> c = shader(x, y)) {
            sum = sum + *c;
            ++hits;
          }
        }
      }
      const double coverage = hits / double(kSubsamples * kSubsamples);
      const int i = picture.At(px, py);
      switch (ground) {
        case Ground::Black:
          // Takes 5 hits of 16. Dividing by all 16 samples counts the misses as black, so edges
          // darken into the ground.
          if (coverage >= kBodyCoverage) {
            picture.kind[i] = PixelKind::Body;
            picture.colour[i] = sum * (1.0 / (kSubsamples * kSubsamples));
          }
          break;
        case Ground::Filled:
          picture.kind[i] = PixelKind::Body;
          picture.colour[i] = sum * (1.0 / (kSubsamples * kSubsamples));
          break;
        case Ground::Clear:
          // Takes 8 hits of 16. Dividing by the hits alone keeps the edge at full colour, with no
          // dark fringe, and the threshold rules out a division by zero.
          if (coverage >= kSpriteCoverage) {
            picture.kind[i] = PixelKind::Body;
            picture.colour[i] = sum * (1.0 / hits);
          }
          break;
      }
    }
  }
  return picture;
}

// Floods the ground inward from the four edges; ground the flood does not reach is enclosed.
void FillEnclosedGround(Picture& picture) {
  const int w = picture.width, h = picture.height;
  std::vector<bool> outside(w * h, false);
  std::vector<int> stack;
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const int i = picture.At(x, y);
    if (outside[i] || picture.kind[i] != PixelKind::Background) return;
    // Marked before it is pushed, so a pixel enters the stack at most once.
    outside[i] = true;
    stack.push_back(i);
  };
  for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
  for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const int x = i % w, y = i / w;
    for (int dy = -1; dy <= 1; ++dy) {
      // Diagonal steps count, so a gap joined only at a corner still opens a hole to the outside.
      for (int dx = -1; dx <= 1; ++dx) visit(x + dx, y + dy);
    }
  }
  for (int i = 0; i < w * h; ++i) {
    if (picture.kind[i] == PixelKind::Background && !outside[i]) {
      picture.kind[i] = PixelKind::Body;
      picture.colour[i] = kDarkestBody;
    }
  }
}

}  // namespace planetgen
