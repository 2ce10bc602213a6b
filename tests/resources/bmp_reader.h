// Reads the program's bitmap files back: the headers as written, palette and pixel indexes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace zyl::testing {

struct Colour {
  std::uint8_t r, g, b;
  bool operator==(const Colour&) const = default;
};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kTransparent{255, 0, 255};

struct DecodedBitmap {
  int width = 0, height = 0, bitsPerPixel = 0;
  std::vector<Colour> palette;
  std::vector<std::uint8_t> index;  // rows top to bottom
  Colour At(int x, int y) const { return palette[index[y * width + x]]; }
};

// nullopt with `error` set when the bytes are not a complete, well-formed 40-byte-header
// BMP with a full palette at 4 or 8 bits a pixel.
std::optional<DecodedBitmap> DecodeBmp(const zyl::res::Binary& binary, std::string& error);

}  // namespace zyl::testing
