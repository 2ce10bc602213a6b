/*
 * Decodes a bitmap held in memory into its palette and one index a pixel. DecodeBmp checks the
 * headers and the exact size before it reads palette or pixels; the first mismatch sets the reason
 * and gives nullopt. Read16 and Read32 put little-endian values together byte by byte, so
 * alignment and the host's byte order do not matter.
 */
#include "resources/bmp_reader.h"

namespace zyl::testing {

namespace {

std::uint32_t Read16(const unsigned char* p) { return p[0] | p[1] << 8; }
std::uint32_t Read32(const unsigned char* p) { return Read16(p) | Read16(p + 2) << 16; }

}  // namespace

std::optional<DecodedBitmap> DecodeBmp(const zyl::res::Binary& binary, std::string& error) {
  const unsigned char* d = binary.data;
  constexpr std::size_t kHeaders = 14 + 40;
  auto fail = [&error](const std::string& why) {
    error = why;
    return std::nullopt;
  };
  // The size is tested first, so the header reads below stay inside the data.
  if (binary.size < kHeaders || d[0] != 'B' || d[1] != 'M') return fail("no BMP file header");
  if (Read32(d + 2) != binary.size) return fail("file size field differs from the data");
  if (Read32(d + 14) != 40) return fail("info header is not 40 bytes");
  DecodedBitmap bmp;
  bmp.width = static_cast<int>(Read32(d + 18));
  bmp.height = static_cast<int>(Read32(d + 22));
  bmp.bitsPerPixel = static_cast<int>(Read16(d + 28));
  if (bmp.width <= 0 || bmp.height <= 0) return fail("not a bottom-up bitmap");
  if (Read16(d + 26) != 1 || Read32(d + 30) != 0) return fail("planes or compression wrong");
  if (bmp.bitsPerPixel != 4 && bmp.bitsPerPixel != 8) return fail("not 4 or 8 bits a pixel");
  const std::uint32_t colours = 1u << bmp.bitsPerPixel;
  if (Read32(d + 46) != colours) return fail("palette is not full");
  const std::uint32_t offset = Read32(d + 10);
  // Rows are padded to whole 4-byte units: 33 pixels at 4 bits are 132 bits, which take 8 bytes
  // more than 12, thus 20.
  const std::uint32_t rowBytes = (bmp.width * bmp.bitsPerPixel + 31) / 32 * 4;
  if (offset != kHeaders + colours * 4) return fail("pixels do not follow the palette");
  if (binary.size != offset + rowBytes * bmp.height) return fail("pixel data size wrong");
  for (std::uint32_t i = 0; i < colours; ++i) {
    const unsigned char* e = d + kHeaders + i * 4;
    // The file stores blue, green, red and a spare byte.
    bmp.palette.push_back({e[2], e[1], e[0]});
  }
  bmp.index.resize(static_cast<std::size_t>(bmp.width) * bmp.height);
  for (int y = 0; y < bmp.height; ++y) {
    // The file starts with the bottom row, so y = 0 reads the last one.
    const unsigned char* row = d + offset + (bmp.height - 1 - y) * rowBytes;
    for (int x = 0; x < bmp.width; ++x) {
      bmp.index[y * bmp.width + x] =
          bmp.bitsPerPixel == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
    }
  }
  return bmp;
}

}  // namespace zyl::testing
