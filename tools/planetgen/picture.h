// Pictures at their final size, their reduction to a palette, and the bitmap file format.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace planetgen {

struct Rgb {
  double r, g, b;
};
Rgb operator+(Rgb a, Rgb b);
Rgb operator*(Rgb a, double s);
Rgb MixRgb(Rgb a, Rgb b, double t);
Rgb FromHex(std::uint32_t rrggbb);

struct Rgb8 {
  std::uint8_t r, g, b;
  bool operator==(const Rgb8&) const = default;
};
constexpr Rgb8 kBlack{0, 0, 0};
constexpr Rgb8 kTransparent{255, 0, 255};

// Background pixels become exactly black, so that a star field shows through them; transparent
// ones (pointers, icons) exactly RGB 255, 0, 255; body pixels never either.
enum class PixelKind : std::uint8_t { Background, Body, Transparent };

struct Picture {
  Picture(int w, int h, PixelKind fill);
  int width, height;
  std::vector<Rgb> colour;  // rows top to bottom
  std::vector<PixelKind> kind;
  int At(int x, int y) const { return y * width + x; }
};

struct IndexedBitmap {
  int width = 0, height = 0, bitsPerPixel = 0;
  std::vector<Rgb8> palette;        // 1 << bitsPerPixel entries
  std::vector<std::uint8_t> index;  // rows top to bottom
  Rgb8 ColourAt(int x, int y) const { return palette[index[y * width + x]]; }
};

// Chooses the picture's own palette (median cut, then k-means, weighted for the eye) and maps
// every pixel to it.
IndexedBitmap Quantise(const Picture& picture, int bitsPerPixel);
// One palette chosen over all the pictures, so that the frames of one animation share it.
std::vector<IndexedBitmap> QuantiseTogether(std::span<const Picture> pictures, int bitsPerPixel);

// A complete file: 14-byte file header, 40-byte info header, palette, bottom-up rows padded
// to 4 bytes.
std::vector<std::uint8_t> EncodeBmp(const IndexedBitmap& bitmap);

}  // namespace planetgen
