/*
 * Turns floating-point pictures into palette bitmaps, and palette bitmaps into BMP bytes.
 * QuantiseTogether counts the distinct body colours of all its pictures, splits them into boxes by
 * median cut, refines the box centres by k-means, and then maps each pixel to an index. Ground and
 * transparent pixels take no part in that search: they get slots of their own ahead of the body
 * colours, and IndexOf relies on that order. EncodeBmp works on a finished bitmap and needs
 * nothing from the search.
 */
#include "picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>

namespace planetgen {

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
// Nothing is clamped here, so components may pass 1; ToByte brings them into range when colours
// are counted or mapped.
Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb MixRgb(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }
// Bits above the low 24 are ignored: 0xff8000 gives 1.0, 128/255 (about 0.502) and 0.
Rgb FromHex(std::uint32_t rrggbb) {
  return {((rrggbb >> 16) & 255) / 255.0, ((rrggbb >> 8) & 255) / 255.0, (rrggbb & 255) / 255.0};
}

Picture::Picture(int w, int h, PixelKind fill)
    : width(w), height(h), colour(w * h, Rgb{0, 0, 0}), kind(w * h, fill) {}

namespace {

// Channel weights for distances: the eye is most sensitive to green, least to blue.
constexpr std::array<std::int64_t, 3> kWeight = {3, 4, 2};

// One distinct colour in byte steps with the number of pixels that have it, so the palette search
// costs by colours rather than by pixels.
struct Sample {
  std::array<int, 3> c;
  std::int64_t weight;
};

// The clamp comes first because the cast could not hold a value out of range: 1.6 becomes 255, and
// 0.5 becomes 127.5, which rounds to 128.
std::uint8_t ToByte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// Stays squared, since results are only compared or summed. A difference of 10 costs 300 in red,
// 400 in green and 200 in blue.
std::int64_t Distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  std::int64_t sum = 0;
  for (int i = 0; i < 3; ++i) sum += kWeight[i] * (a[i] - b[i]) * (a[i] - b[i]);
  return sum;
}

// The map hands the samples over sorted by colour, so their order does not depend on where the
// pixels lie in the pictures.
std::vector<Sample> DistinctBodyColours(std::span<const Picture> pictures) {
  std::map<std::array<int, 3>, std::int64_t> counts;
  for (const Picture& picture : pictures) {
    for (std::size_t i = 0; i < picture.colour.size(); ++i) {
      if (picture.kind[i] != PixelKind::Body) continue;
      const Rgb& c = picture.colour[i];
      ++counts[{ToByte(c.r), ToByte(c.g), ToByte(c.b)}];
    }
  }
  std::vector<Sample> samples;
  samples.reserve(counts.size());
  for (const auto& [colour, count] : counts) samples.push_back({colour, count});
  return samples;
}

// Weighted mean, rounded by adding half the weight: a red of 10 with weight 3 and one of 20 with
// weight 1 give (50 + 2) / 4 = 13. The box must not be empty, as its weight is the divisor.
std::array<int, 3> Centroid(const std::vector<Sample>& box) {
  std::array<std::int64_t, 3> sum{};
  std::int64_t weight = 0;
  for (const Sample& s : box) {
    for (int i = 0; i < 3; ++i) sum[i] += s.c[i] * s.weight;
    weight += s.weight;
  }
  std::array<int, 3> centre{};
  for (int i = 0; i < 3; ++i) centre[i] = static_cast<int>((sum[i] + weight / 2) / weight);
  return centre;
}

// The total error of painting the whole box in its centroid. Two or more distinct colours always
// give more than zero.
std::int64_t Spread(const std::vector<Sample>& box) {
  const std::array<int, 3> centre = Centroid(box);
  std::int64_t sum = 0;
  for (const Sample& s : box) sum += Distance(s.c, centre) * s.weight;
  return sum;
}

int WidestChannel(const std::vector<Sample>& box) {
  int best = 0;
  std::int64_t bestRange = -1;
  for (int i = 0; i < 3; ++i) {
    const auto [lo, hi] = std::minmax_element(
        box.begin(), box.end(), [i](const Sample& a, const Sample& b) { return a.c[i] < b.c[i]; });
    // A red range of 40 scores 120 and a green range of 35 scores 140, so green is cut. On a tie
    // the earlier channel stays.
    const std::int64_t range = (hi->c[i] - lo->c[i]) * kWeight[i];
    if (range > bestRange) bestRange = range, best = i;
  }
  return best;
}

// Leaves the lower part in box and puts the rest in upper. The box needs at least two samples, so
// that both parts get one.
void SplitAtWeightedMedian(std::vector<Sample>& box, std::vector<Sample>& upper) {
  const int channel = WidestChannel(box);
  std::stable_sort(box.begin(), box.end(), [channel](const Sample& a, const Sample& b) {
    return a.c[channel] < b.c[channel];
  });
  std::int64_t total = 0;
  for (const Sample& s : box) total += s.weight;
  std::int64_t running = 0;
  std::size_t cut = 1;
  for (; cut < box.size(); ++cut) {
    running += box[cut - 1].weight;
    if (running * 2 >= total) break;
  }
  // With weights 1, 1, 1, 5 half the total is not reached before the end and cut is 4; the clamp
  // makes it 3, which leaves the heavy sample for upper.
  cut = std::clamp<std::size_t>(cut, 1, box.size() - 1);
  upper.assign(box.begin() + static_cast<std::ptrdiff_t>(cut), box.end());
  box.resize(cut);
}

// Keeps splitting the box with the largest error. With fewer distinct colours than count it ends
// early with one box for each colour, so those colours are kept exactly.
std::vector<std::array<int, 3>> MedianCut(const std::vector<Sample>& samples, std::size_t count) {
  std::vector<std::vector<Sample>> boxes{samples};
  while (boxes.size() < count) {
    std::size_t widest = boxes.size();
    std::int64_t widestSpread = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].size() < 2) continue;
      const std::int64_t spread = Spread(boxes[i]);
      if (spread > widestSpread) widestSpread = spread, widest = i;
    }
    // The index still has its starting value when no box can be split further.
    if (widest == boxes.size()) break;
    std::vector<Sample> upper;
    SplitAtWeightedMedian(boxes[widest], upper);
    boxes.push_back(std::move(upper));
  }
  std::vector<std::array<int, 3>> centres;
  centres.reserve(boxes.size());
  for (const auto& box : boxes) centres.push_back(Centroid(box));
  return centres;
}

// centres must hold at least one entry; on a tie the lower index wins.
std::size_t Nearest(const std::vector<std::array<int, 3>>& centres, const std::array<int, 3>& c) {
  std::size_t best = 0;
  std::int64_t bestDistance = Distance(centres[0], c);
  for (std::size_t i = 1; i < centres.size(); ++i) {
    const std::int64_t d = Distance(centres[i], c);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

// Each round assigns all samples to the centres as they stood, then moves the centres. The number
// of rounds is fixed, with no test for convergence.
void RefineByKMeans(const std::vector<Sample>& samples, std::vector<std::array<int, 3>>& centres) {
  constexpr int kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::vector<Sample>> members(centres.size());
    for (const Sample& s : samples) members[Nearest(centres, s.c)].push_back(s);
    for (std::size_t i = 0; i < centres.size(); ++i) {
      // A centre that attracted no sample stays where it is, because Centroid cannot take an empty
      // list.
      if (!members[i].empty()) centres[i] = Centroid(members[i]);
    }
  }
}

// Body entries stay clear of the reserved colours: a body pixel is never taken for ground.
Rgb8 AsBodyEntry(const std::array<int, 3>& c) {
  Rgb8 entry{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
             static_cast<std::uint8_t>(c[2])};
  // One step away looks the same but no longer equals the reserved colour.
  if (entry == kBlack) entry = {1, 1, 1};
  if (entry == kTransparent) entry = {254, 0, 254};
  return entry;
}

int Luma(const Rgb8& c) { return 3 * c.r + 6 * c.g + c.b; }

bool AnyPixelOf(std::span<const Picture> pictures, PixelKind kind) {
  return std::any_of(pictures.begin(), pictures.end(), [kind](const Picture& picture) {
    return std::find(picture.kind.begin(), picture.kind.end(), kind) != picture.kind.end();
  });
}

// The reserved entries first (black for ground, then the transparent colour), then the body's
// colours from dark to light.
struct Palette {
  std::vector<Rgb8> reserved;
  // Kept as int triples so that Nearest can search them directly; entry i has palette index
  // reserved.size() + i.
  std::vector<std::array<int, 3>> body;
};

// A reserved slot is spent only on a kind that occurs. With 16 entries and ground but no
// transparent pixels, 15 are left for the body.
Palette ChoosePalette(std::span<const Picture> pictures, std::size_t size) {
  Palette palette;
  if (AnyPixelOf(pictures, PixelKind::Background)) palette.reserved.push_back(kBlack);
  if (AnyPixelOf(pictures, PixelKind::Transparent)) palette.reserved.push_back(kTransparent);
  const std::vector<Sample> samples = DistinctBodyColours(pictures);
  // MedianCut and Nearest need at least one colour, so a set without body pixels keeps just its
  // reserved entries.
  if (samples.empty()) return palette;
  std::vector<std::array<int, 3>> centres = MedianCut(samples, size - palette.reserved.size());
  RefineByKMeans(samples, centres);
  std::vector<Rgb8> body;
  body.reserve(centres.size());
  for (const auto& c : centres) body.push_back(AsBodyEntry(c));
  std::stable_sort(body.begin(), body.end(),
                   [](const Rgb8& a, const Rgb8& b) { return Luma(a) < Luma(b); });
  body.erase(std::unique(body.begin(), body.end()), body.end());
  for (const Rgb8& c : body) palette.body.push_back({c.r, c.g, c.b});
  return palette;
}

// The palette must have been chosen over a set that includes this pixel's picture, or the slot for
// its kind may not exist.
std::uint8_t IndexOf(const Palette& palette, PixelKind kind, const Rgb& c) {
  const auto reserved = static_cast<std::uint8_t>(palette.reserved.size());
  switch (kind) {
    case PixelKind::Background:
      return 0;
    case PixelKind::Transparent:
      // The transparent colour is the last reserved entry: index 1 after black, index 0 without
      // it.
      return static_cast<std::uint8_t>(reserved - 1);
    case PixelKind::Body:
      break;
  }
  const std::size_t nearest = Nearest(palette.body, {ToByte(c.r), ToByte(c.g), ToByte(c.b)});
  return static_cast<std::uint8_t>(reserved + nearest);
}

IndexedBitmap MapToPalette(const Picture& picture, int bitsPerPixel, const Palette& palette) {
  IndexedBitmap bitmap;
  bitmap.width = picture.width;
  bitmap.height = picture.height;
  bitmap.bitsPerPixel = bitsPerPixel;
  bitmap.palette = palette.reserved;
  for (const auto& c : palette.body) {
    bitmap.palette.push_back({static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                              static_cast<std::uint8_t>(c[2])});
  }
  // Fills the table up to its full size: 2 reserved and 9 body colours at 4 bits leave 5 black
  // entries, which no pixel uses because IndexOf searches the body colours alone.
  bitmap.palette.resize(std::size_t{1} << bitsPerPixel, kBlack);
  bitmap.index.resize(picture.colour.size());
  for (std::size_t i = 0; i < picture.colour.size(); ++i) {
    bitmap.index[i] = IndexOf(palette, picture.kind[i], picture.colour[i]);
  }
  return bitmap;
}

}  // namespace

std::vector<IndexedBitmap> QuantiseTogether(std::span<const Picture> pictures, int bitsPerPixel) {
  const Palette palette = ChoosePalette(pictures, std::size_t{1} << bitsPerPixel);
  std::vector<IndexedBitmap> bitmaps;
  for (const Picture& picture : pictures) {
    bitmaps.push_back(MapToPalette(picture, bitsPerPixel, palette));
  }
  return bitmaps;
}

IndexedBitmap Quantise(const Picture& picture, int bitsPerPixel) {
  return QuantiseTogether(std::span<const Picture>(&picture, 1), bitsPerPixel).front();
}

namespace {

// Low byte first, as BMP wants it: 0x1234 is written as 34 12. Higher bits are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

// Handles 8 bits per pixel, and otherwise packs two pixels to a byte, so the indices must then
// stay below 16.
std::vector<std::uint8_t> EncodeBmp(const IndexedBitmap& bitmap) {
  constexpr std::uint32_t kFileHeaderSize = 14;
  constexpr std::uint32_t kInfoHeaderSize = 40;
  constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots an inch
  const auto colours = static_cast<std::uint32_t>(bitmap.palette.size());
  // Rounds the row up to whole 32-bit units: 32 pixels at 4 bits take 16 bytes, 33 pixels at 8
  // bits take 36.
  const std::uint32_t rowBytes = ((bitmap.width * bitmap.bitsPerPixel + 31) / 32) * 4;
  const std::uint32_t imageSize = rowBytes * bitmap.height;
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + colours * 4;

  std::vector<std::uint8_t> out;
  out.reserve(pixelOffset + imageSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, pixelOffset + imageSize);
  Put32(out, 0);
  Put32(out, pixelOffset);

  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(bitmap.width));
  // A positive height tells readers that the rows run bottom-up, so it must agree with the row
  // loop below.
  Put32(out, static_cast<std::uint32_t>(bitmap.height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(bitmap.bitsPerPixel));
  Put32(out, 0);  // uncompressed
  Put32(out, imageSize);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, colours);
  Put32(out, colours);

  for (const Rgb8& c : bitmap.palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  for (int y = bitmap.height - 1; y >= 0; --y) {
    // The zeros serve as the row's padding and as the start value for the nibbles combined with |=
    // below.
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (int x = 0; x < bitmap.width; ++x) {
      const std::uint8_t v = bitmap.index[y * bitmap.width + x];
      if (bitmap.bitsPerPixel == 8) {
        row[x] = v;
      } else {
        // The left pixel goes in the high nibble: indices 5 and 3 make 0x53.
        row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? v << 4 : v);
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace planetgen
