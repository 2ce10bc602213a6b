#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ids.h"
#include "core/planet_names.h"
#include "core/state.h"
#include "platform/resources.h"
#include "resources/bmp_reader.h"

namespace {

using zyl::res::Binary;
using zyl::testing::Colour;
using zyl::testing::DecodeBmp;
using zyl::testing::DecodedBitmap;
using zyl::testing::kBlack;
using zyl::testing::kTransparent;

constexpr int kFirstPlanet = MinPlanetNum;
constexpr int kLastPlanet = MaxPlanetNum;
const std::set<int> kFullSquarePlanets = {127, 128, 129, 136};

int FrameIdOf(int planet, int frame) { return static_cast<int>(FrameBitmapId(planet, frame)); }
int ThumbnailIdOf(int planet) { return static_cast<int>(ThumbnailId(planet)); }

std::optional<DecodedBitmap> Decode(const Binary* binary, const std::string& what) {
  // ADD_FAILURE marks the test as failed without leaving it, so the pictures after this one are
  // still checked.
  if (binary == nullptr) {
    ADD_FAILURE() << what << " is missing";
    return std::nullopt;
  }
  std::string error;
  std::optional<DecodedBitmap> bitmap = DecodeBmp(*binary, error);
  if (!bitmap) ADD_FAILURE() << what << ": " << error;
  return bitmap;
}

// Bytes as a set key, to count distinct pictures and palettes.
std::string AsKey(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// An empty picture has no pixels and no palette, so At must not be called on it.
DecodedBitmap Bitmap(int id) {
  return Decode(zyl::res::FindBitmap(static_cast<ULONG>(id)), "bitmap " + std::to_string(id))
      .value_or(DecodedBitmap{});
}

// ---- every id, with its size and depth

enum class Ids { Frames, Numbered };
struct ResourceSetRow {
  const char* name;
  Ids ids;
  // Both ends belong to the range.
  int first, last;  // planets for frames, ids otherwise
  int size, bitsPerPixel;
};
constexpr ResourceSetRow kResourceSets[] = {
    {"SmallFrames16Colours", Ids::Frames, 101, 152, 32, 4},
    {"LargeFrames16Colours", Ids::Frames, 153, 161, 64, 4},
    {"LargeFrames256Colours", Ids::Frames, 162, kLastPlanet, 64, 8},
    {"Thumbnails16Colours", Ids::Numbered, 16001, 16061, 32, 4},
    {"Thumbnails256Colours", Ids::Numbered, 16062, static_cast<int>(ThumbnailId(kLastPlanet)), 32,
     8},
    {"StarFields", Ids::Numbered, 12007, 12009, 32, 4},
};

std::vector<int> IdsOf(const ResourceSetRow& row) {
  std::vector<int> ids;
  for (int n = row.first; n <= row.last; ++n) {
    if (row.ids == Ids::Numbered) {
      ids.push_back(n);
    } else {
      // A planet stands for three ids, so the row from 101 to 152 gives 52 * 3 = 156 bitmaps.
      for (int f = 1; f <= 3; ++f) ids.push_back(FrameIdOf(n, f));
    }
  }
  return ids;
}

class ResourceSetTest : public ::testing::TestWithParam<ResourceSetRow> {};

TEST_P(ResourceSetTest, EveryIdIsAWellFormedBitmapOfItsSizeAndDepth) {
  for (const int id : IdsOf(GetParam())) {
    const DecodedBitmap bmp = Bitmap(id);
    EXPECT_EQ(bmp.width, GetParam().size) << id;
    EXPECT_EQ(bmp.height, GetParam().size) << id;
    EXPECT_EQ(bmp.bitsPerPixel, GetParam().bitsPerPixel) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ResourceSetTest, ::testing::ValuesIn(kResourceSets),
                         [](const auto& info) { return std::string(info.param.name); });

struct MissingRow {
  const char* name;
  ULONG id;
};
constexpr MissingRow kMissingBitmaps[] = {
    {"BelowFirstFrame", 300},
    {"FourthFrame", 304},
    {"AfterLastFrame", FrameBitmapId(kLastPlanet, 3) + 1},
    {"AlarmPlanetFrame", 19901},
    {"BeforeFirstThumbnail", 16000},
    {"AfterLastThumbnail", ThumbnailId(kLastPlanet) + 1},
    {"BeforeStarFields", 12006},
    {"AfterStarFields", 12010},
    {"PointerIdAsBitmap", 12050},
    {"IconIdAsBitmap", 5555},
};

class MissingBitmapTest : public ::testing::TestWithParam<MissingRow> {};

TEST_P(MissingBitmapTest, IsNotFound) { EXPECT_EQ(zyl::res::FindBitmap(GetParam().id), nullptr); }

INSTANTIATE_TEST_SUITE_P(Pictures, MissingBitmapTest, ::testing::ValuesIn(kMissingBitmaps),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- pointers and icons: transparent round the picture, the picture on the hot spot

void ExpectSprite(const DecodedBitmap& bmp, int size, const std::string& what,
                  int bitsPerPixel = 4) {
  EXPECT_EQ(bmp.width, size) << what;
  EXPECT_EQ(bmp.height, size) << what;
  EXPECT_EQ(bmp.bitsPerPixel, bitsPerPixel) << what;
  if (bmp.width != size || bmp.height != size) return;
  for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
    EXPECT_EQ(bmp.At(x, y), kTransparent) << what << " corner " << x << "," << y;
  }
  EXPECT_NE(bmp.At(size / 2, size / 2), kTransparent) << what << " centre";
}

TEST(PointerTest, FivePointersShowAPictureOnTheHotSpot) {
  std::set<std::string> looks;
  for (ULONG id = 12050; id <= 12054; ++id) {
    const auto bmp = Decode(zyl::res::FindPointer(id), "pointer " + std::to_string(id));
    if (!bmp) continue;
    ExpectSprite(*bmp, 32, "pointer " + std::to_string(id));
    // The key is made of pixel indexes without the palette, so two pointers with the same drawing
    // in other colours would count as alike.
    looks.insert(AsKey(bmp->index));
  }
  EXPECT_EQ(looks.size(), 5u) << "pointers alike";
  EXPECT_EQ(zyl::res::FindPointer(12049), nullptr);
  EXPECT_EQ(zyl::res::FindPointer(12055), nullptr);
}

struct IconImage {
  int size, bitsPerPixel;
};

struct IconRow {
  const char* name;
  ULONG id;
  std::vector<IconImage> images;
};

// The program icon comes at every size an icon theme asks for, each drawn at that size; the
// large ones need more than 16 colours for a smooth globe.
TEST(IconTest, IconsHaveTheirImagesInOrder) {
  const IconRow icons[] = {
      {"Alarm", 12005, {{32, 4}}},
      {"Program",
       5555,
       {{16, 4}, {22, 4}, {24, 4}, {32, 4}, {48, 4}, {64, 4}, {128, 8}, {256, 8}}}};
  for (const IconRow& icon : icons) {
    const std::span<const Binary> images = zyl::res::FindIconImages(icon.id);
    ASSERT_EQ(images.size(), icon.images.size()) << icon.name;
    for (std::size_t i = 0; i < images.size(); ++i) {
      const auto bmp = Decode(&images[i], std::string(icon.name) + " icon");
      if (bmp) {
        ExpectSprite(*bmp, icon.images[i].size, std::string(icon.name) + " icon",
                     icon.images[i].bitsPerPixel);
      }
    }
  }
  EXPECT_TRUE(zyl::res::FindIconImages(12006).empty());
}

// Rows of the middle column that are not transparent: the globe's height, with its outline.
int OpaqueRowsOfMiddleColumn(const DecodedBitmap& bmp) {
  int rows = 0;
  for (int y = 0; y < bmp.height; ++y) rows += !(bmp.At(bmp.width / 2, y) == kTransparent);
  return rows;
}

// A panel's 16-pixel icon shows a globe, not a ring round a dot: the small images give the
// globe most of their height, and no image is less filled than a larger one by a row or more.
TEST(IconTest, TheProgramIconsGlobeFillsMostOfTheSmallImages) {
  double largerFill = 0;
  const std::span<const Binary> images = zyl::res::FindIconImages(5555);
  for (auto image = images.rbegin(); image != images.rend(); ++image) {
    const auto bmp = Decode(&*image, "program icon");
    if (!bmp) continue;
    const double fill = static_cast<double>(OpaqueRowsOfMiddleColumn(*bmp)) / bmp->height;
    if (bmp->width <= 24) {
      EXPECT_GE(fill, 0.7) << bmp->width << " x " << bmp->width;
    }
    EXPECT_GE(fill, largerFill - 1.0 / bmp->height) << bmp->width << " x " << bmp->width;
    largerFill = fill;
  }
}

// ---- what the planets look like

// Black pixels that cannot be reached from the edge through black are part of the body.
int EnclosedBlackPixels(const DecodedBitmap& bmp) {
  // Filled by a flood from the edges; black that is still unmarked at the end is enclosed.
  std::vector<bool> reached(bmp.index.size(), false);
  std::vector<int> stack;
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= bmp.width || y >= bmp.height) return;
    const int i = y * bmp.width + x;
    if (reached[i] || !(bmp.At(x, y) == kBlack)) return;
    // A pixel is marked when it is pushed and not when it is popped, so it gets on the stack at
    // most once and the loop below comes to an end.
    reached[i] = true;
    stack.push_back(i);
  };
  // One counter walks all four edges, which covers them completely because the pictures are
  // square.
  for (int i = 0; i < bmp.width; ++i) {
    visit(i, 0), visit(i, bmp.height - 1), visit(0, i), visit(bmp.width - 1, i);
  }
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    // Diagonal neighbours count too, so black that touches the outside at just a corner is reached
    // and is not taken for enclosed.
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) visit(i % bmp.width + dx, i / bmp.width + dy);
    }
  }
  int enclosed = 0;
  for (int y = 0; y < bmp.height; ++y) {
    for (int x = 0; x < bmp.width; ++x)
      enclosed += bmp.At(x, y) == kBlack && !reached[y * bmp.width + x];
  }
  return enclosed;
}

int BlackPixels(const DecodedBitmap& bmp) {
  int black = 0;
  for (int y = 0; y < bmp.height; ++y) {
    // A comparison adds 1 when it holds and 0 otherwise.
    for (int x = 0; x < bmp.width; ++x) black += bmp.At(x, y) == kBlack;
  }
  return black;
}

std::vector<int> PlanetPictureIds(int planet) {
  return {FrameIdOf(planet, 1), FrameIdOf(planet, 2), FrameIdOf(planet, 3), ThumbnailIdOf(planet)};
}

TEST(PlanetLookTest, FullSquarePlanetsHaveNoBlackAndTheOthersStandOnBlackOnly) {
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    for (const int id : PlanetPictureIds(planet)) {
      const DecodedBitmap bmp = Bitmap(id);
      // Bitmap has already reported this picture, and the corner checks below would read pixels it
      // does not have.
      if (bmp.width == 0) continue;
      if (kFullSquarePlanets.count(planet)) {
        EXPECT_EQ(BlackPixels(bmp), 0) << "planet " << planet << ", bitmap " << id;
        continue;
      }
      const int last = bmp.width - 1;
      EXPECT_TRUE(bmp.At(0, 0) == kBlack && bmp.At(last, 0) == kBlack &&
                  bmp.At(0, last) == kBlack && bmp.At(last, last) == kBlack)
          << "planet " << planet << ", bitmap " << id << ": corners not on black";
      EXPECT_EQ(EnclosedBlackPixels(bmp), 0)
          << "planet " << planet << ", bitmap " << id << ": black inside the body";
      EXPECT_GT(BlackPixels(bmp), 0);
    }
  }
}

// Colour at 32 x 32, whatever the bitmap's size: a 64 x 64 frame is averaged in 2 x 2 blocks.
struct Thumb {
  // Row by row, three channels a pixel: red of pixel x,y is at (y * 32 + x) * 3. These are ints
  // because Reduce first gathers sums here that can exceed 255.
  std::vector<int> rgb;  // 32 * 32 * 3
};

Thumb Reduce(const DecodedBitmap& bmp) {
  Thumb t{std::vector<int>(32 * 32 * 3, 0)};
  // A picture that could not be decoded becomes all black, so the comparisons can still run on it.
  if (bmp.width == 0) return t;
  // 1 for a 32-pixel picture and 2 for a 64-pixel one, where column 3 of the result is averaged
  // from columns 6 and 7.
  const int step = bmp.width / 32;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      for (int sy = 0; sy < step; ++sy) {
        for (int sx = 0; sx < step; ++sx) {
          const Colour c = bmp.At(x * step + sx, y * step + sy);
          int* p = &t.rgb[(y * 32 + x) * 3];
          p[0] += c.r, p[1] += c.g, p[2] += c.b;
        }
      }
      // Turns the sum into a mean over the block, 4 pixels for a 64 x 64 frame; the division drops
      // the fraction.
      for (int k = 0; k < 3; ++k) t.rgb[(y * 32 + x) * 3 + k] /= step * step;
    }
  }
  return t;
}

// The planet's three frames, reduced.
std::array<Thumb, 3> ReducedFrames(int planet) {
  return {Reduce(Bitmap(FrameIdOf(planet, 1))), Reduce(Bitmap(FrameIdOf(planet, 2))),
          Reduce(Bitmap(FrameIdOf(planet, 3)))};
}

// Mean absolute difference of the colour channels, 0 to 255.
double Difference(const Thumb& a, const Thumb& b) {
  long sum = 0;
  // Runs over the whole square, ground included, so a small body gives a small value even when its
  // own colours differ a lot.
  for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
  return static_cast<double>(sum) / a.rgb.size();
}

std::vector<Thumb> FirstFrames() {
  std::vector<Thumb> frames;
  // A planet whose frame is missing still gets an entry, so `planet - kFirstPlanet` stays the
  // right index into the result.
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    frames.push_back(Reduce(Bitmap(FrameIdOf(planet, 1))));
  }
  return frames;
}

TEST(PlanetLookTest, NoTwoPlanetsLookAlike) {
  constexpr double kLeastDifference = 6.0;
  const std::vector<Thumb> frames = FirstFrames();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Starts after i, so each pair is compared once and no planet with itself: 75 planets make 75
    // * 74 / 2 = 2775 pairs.
    for (std::size_t j = i + 1; j < frames.size(); ++j) {
      EXPECT_GT(Difference(frames[i], frames[j]), kLeastDifference)
          << "planets " << kFirstPlanet + i << " and " << kFirstPlanet + j;
    }
  }
}

TEST(PlanetLookTest, ThumbnailShowsThePlanetAsItsFirstFrame) {
  constexpr double kMostDifference = 8.0;
  const std::vector<Thumb> frames = FirstFrames();
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    const Thumb thumbnail = Reduce(Bitmap(ThumbnailIdOf(planet)));
    // The frames may be 64 pixels wide and the thumbnail 32; both have been through Reduce, so
    // they compare pixel by pixel.
    EXPECT_LT(Difference(thumbnail, frames[planet - kFirstPlanet]), kMostDifference)
        << "planet " << planet;
  }
}

// Played 1, 2, 3, 1 the planet turns steadily: every step, the one from 3 back to 1 included,
// changes the picture, and by about as much as the others.
TEST(PlanetLookTest, FramesTurnInEvenSteps) {
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    const std::array<Thumb, 3> f = ReducedFrames(planet);
    const double steps[3] = {Difference(f[0], f[1]), Difference(f[1], f[2]),
                             Difference(f[2], f[0])};
    const auto [least, most] = std::minmax_element(std::begin(steps), std::end(steps));
    EXPECT_GT(*least, 1.0) << "planet " << planet << ": two frames alike";
    EXPECT_LT(*most, *least * 2.5) << "planet " << planet << ": uneven turn " << steps[0] << ", "
                                   << steps[1] << ", " << steps[2];
  }
}

TEST(PlanetLookTest, EachPlanetHasItsOwnPalette) {
  std::set<std::string> palettes;
  int bitmaps = 0;
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    const DecodedBitmap bmp = Bitmap(FrameIdOf(planet, 1));
    std::vector<std::uint8_t> bytes;
    // Flattens the palette to three bytes a colour, 48 for 16 colours, so that it can serve as a
    // set key. The order of the entries is part of the key.
    for (const Colour& c : bmp.palette) bytes.insert(bytes.end(), {c.r, c.g, c.b});
    std::set<std::uint8_t> used(bmp.index.begin(), bmp.index.end());
    // At least half of the entries must occur in the picture: 8 of 16 or 128 of 256.
    EXPECT_GE(used.size(), bmp.palette.size() / 2) << "planet " << planet << " wastes its palette";
    palettes.insert(AsKey(bytes));
    ++bitmaps;
  }
  // A palette used by two planets goes into the set once, which leaves it smaller than the count
  // of planets.
  EXPECT_EQ(palettes.size(), static_cast<std::size_t>(bitmaps));
}

// Whole bodies: rings, moons and halo stay clear of the left and right edges.
bool OuterColumnsAre(const DecodedBitmap& bmp, Colour ground) {
  for (int y = 0; y < bmp.height; ++y) {
    if (!(bmp.At(0, y) == ground) || !(bmp.At(bmp.width - 1, y) == ground)) return false;
  }
  return true;
}

TEST(PlanetLookTest, EveryBodyKeepsAColumnOfGroundEachSide) {
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    if (kFullSquarePlanets.count(planet)) continue;
    for (const int id : PlanetPictureIds(planet)) {
      const DecodedBitmap bmp = Bitmap(id);
      if (bmp.width == 0) continue;
      EXPECT_TRUE(OuterColumnsAre(bmp, kBlack)) << "planet " << planet << ", bitmap " << id;
    }
  }
  for (const Binary& image : zyl::res::FindIconImages(5555)) {
    const auto bmp = Decode(&image, "program icon");
    if (!bmp) continue;
    // Icons stand on the transparent colour and not on black, so that is the ground expected here.
    EXPECT_TRUE(OuterColumnsAre(*bmp, kTransparent)) << bmp->width << " x " << bmp->width;
  }
}

TEST(PlanetLookTest, FramesAndThumbnailOfAPlanetShareOnePalette) {
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    const std::vector<Colour> palette = Bitmap(FrameIdOf(planet, 1)).palette;
    for (const int id : PlanetPictureIds(planet)) {
      // The palettes must agree in length and order as well, so that an index means the same
      // colour in all four pictures of a planet.
      EXPECT_TRUE(Bitmap(id).palette == palette) << "planet " << planet << ", bitmap " << id;
    }
  }
}

// A pixel is body as soon as one channel is above zero. In a reduced 64 x 64 frame a block counts
// even if just some of its four pixels are coloured, unless the mean rounds down to zero.
bool IsBody(const Thumb& t, std::size_t pixel) {
  return t.rgb[pixel * 3] + t.rgb[pixel * 3 + 1] + t.rgb[pixel * 3 + 2] > 0;
}

// Mean absolute difference over the pixels that are body in either picture, 0 to 255.
double BodyDifference(const Thumb& a, const Thumb& b) {
  long sum = 0, pixels = 0;
  for (std::size_t i = 0; i < a.rgb.size() / 3; ++i) {
    // Ground in both pictures is left out, so the size of the body does not thin the result: a
    // body on 256 of the 1024 pixels that changes by 8 gives 8 here, but 2 in Difference.
    if (!IsBody(a, i) && !IsBody(b, i)) continue;
    ++pixels;
    for (int k = 0; k < 3; ++k) sum += std::abs(a.rgb[i * 3 + k] - b.rgb[i * 3 + k]);
  }
  // Two pictures without a body count as equal, which also avoids a division by zero.
  return pixels == 0 ? 0 : static_cast<double>(sum) / (pixels * 3);
}

// How far the body's mean colour moves, 0 to 255: a turn keeps it, a flash does not.
double MeanColourChange(const Thumb& a, const Thumb& b) {
  double change = 0;
  for (int k = 0; k < 3; ++k) {
    double mean[2] = {0, 0};
    int pixels[2] = {0, 0};
    for (std::size_t i = 0; i < a.rgb.size() / 3; ++i) {
      // Each picture is averaged over its own body pixels, wherever they lie, so a pattern that
      // moves across the body hardly changes the mean.
      if (IsBody(a, i)) mean[0] += a.rgb[i * 3 + k], ++pixels[0];
      if (IsBody(b, i)) mean[1] += b.rgb[i * 3 + k], ++pixels[1];
    }
    // The lower limit of 1 keeps a picture without a body from dividing by zero; its mean is then
    // 0.
    change += std::abs(mean[0] / std::max(1, pixels[0]) - mean[1] / std::max(1, pixels[1]));
  }
  // The mean of the three channels: if red alone moves from 100 to 130, the result is 30 / 3 = 10,
  // which the test below already refuses.
  return change / 3;
}

// Tuned on the planets that read as a steady turn: the least of them changes its body by
// about 4 a step; the ones that flashed moved their mean colour by 12 to 45.
TEST(PlanetLookTest, EveryStepMovesTheBodyWithoutAFlash) {
  constexpr double kLeastMovement = 4.0;
  constexpr double kMostColourChange = 10.0;
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    const std::array<Thumb, 3> f = ReducedFrames(planet);
    for (int step = 0; step < 3; ++step) {
      const Thumb& from = f[step];
      const Thumb& to = f[(step + 1) % 3];
      EXPECT_GT(BodyDifference(from, to), kLeastMovement)
          << "planet " << planet << " barely turns from frame " << step + 1;
      EXPECT_LT(MeanColourChange(from, to), kMostColourChange)
          << "planet " << planet << " flashes from frame " << step + 1;
    }
  }
}

// The frame step: the mean absolute difference of the colour channels, 0 to 255, over the
// pixels that are body in either of two successive frames, at 32 x 32 (64 x 64 frames averaged
// in 2 x 2 blocks), for the steps 1 to 2, 2 to 3 and 3 back to 1. A steady turn takes small,
// even steps: the median planet steps by about 13, the ones that strobed by 50 to 120, and an
// uneven turn stutters once its largest step passes its smallest by a fifth.
TEST(PlanetLookTest, EveryPlanetTurnsInSmallEvenSteps) {
  constexpr double kLargestStep = 42.0;
  constexpr double kMostUnevenness = 1.2;
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    const std::array<Thumb, 3> f = ReducedFrames(planet);
    const double steps[3] = {BodyDifference(f[0], f[1]), BodyDifference(f[1], f[2]),
                             BodyDifference(f[2], f[0])};
    const auto [least, most] = std::minmax_element(std::begin(steps), std::end(steps));
    const std::string figures = std::to_string(steps[0]) + ", " + std::to_string(steps[1]) + ", " +
                                std::to_string(steps[2]);
    EXPECT_LE(*most, kLargestStep) << "planet " << planet << " strobes: steps " << figures;
    EXPECT_LE(*most, *least * kMostUnevenness) << "planet " << planet << " stutters: " << figures;
  }
}

TEST(StarFieldTest, ThreeDifferentSparseFieldsOfColouredDotsOnBlack) {
  std::set<std::string> fields;
  for (int id = 12007; id <= 12009; ++id) {
    const DecodedBitmap bmp = Bitmap(id);
    const int pixels = bmp.width * bmp.height;
    const int stars = pixels - BlackPixels(bmp);
    EXPECT_GE(stars, 10) << id;
    // For 32 x 32 pixels the limit is 1024 / 8 = 128 stars.
    EXPECT_LE(stars, pixels / 8) << id << " is not sparse";
    std::set<std::uint8_t> colours(bmp.index.begin(), bmp.index.end());
    // Counts palette indexes in use, the black ground among them, so three star colours are
    // enough.
    EXPECT_GE(colours.size(), 4u) << id << " has too few colours";
    fields.insert(AsKey(bmp.index));
  }
  EXPECT_EQ(fields.size(), 3u);
}

// ---- the same pictures from every compiler and build type

// The digest of every picture the program carries; it changes only when the generator draws
// something else on purpose. Look at the contact sheet, then set it to the value reported.
constexpr std::uint64_t kPicturesDigest = 0x7204432e9fd8c533;

// FNV-1a over 64 bits: enough to tell one set of pictures from another.
class Digest {
 public:
  void Add(const Binary& binary) {
    // Id and size go in ahead of the bytes, so the digest also changes when the same bytes move to
    // another id or the border between two pictures shifts.
    AddWord(binary.id);
    AddWord(binary.size);
    for (std::size_t i = 0; i < binary.size; ++i) AddByte(binary.data[i]);
  }
  std::uint64_t Value() const { return hash_; }

 private:
  void AddByte(std::uint8_t byte) {
    // The order matters: FNV-1a mixes the byte in first and multiplies afterwards, and the product
    // wraps at 64 bits as unsigned arithmetic does.
    hash_ ^= byte;
    hash_ *= 0x100000001b3ull;
  }
  void AddWord(std::uint64_t word) {
    // Feeds in eight bytes, the lowest first, whatever the width of the value passed or the host's
    // byte order, so builds for different platforms get the same digest.
    for (int i = 0; i < 8; ++i) AddByte(static_cast<std::uint8_t>(word >> (8 * i)));
  }
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The order is fixed and belongs to the result, since the digest depends on it: planets with their
// frames and thumbnail, star fields, pointers, then icon images.
std::vector<const Binary*> EveryPicture() {
  std::vector<const Binary*> pictures;
  for (int planet = kFirstPlanet; planet <= kLastPlanet; ++planet) {
    for (const int id : PlanetPictureIds(planet)) {
      // A missing bitmap is stored as a null pointer here and is caught by the test before the
      // digest reads it.
      pictures.push_back(zyl::res::FindBitmap(static_cast<ULONG>(id)));
    }
  }
  for (ULONG id = 12007; id <= 12009; ++id) pictures.push_back(zyl::res::FindBitmap(id));
  for (ULONG id = 12050; id <= 12054; ++id) pictures.push_back(zyl::res::FindPointer(id));
  for (const ULONG icon : {12005u, 5555u}) {
    // The addresses are those of the resource entries themselves, as a span refers to its elements
    // without copying them.
    for (const Binary& image : zyl::res::FindIconImages(icon)) pictures.push_back(&image);
  }
  return pictures;
}

TEST(PictureDigestTest, EveryBuildDrawsTheSamePictures) {
  Digest digest;
  for (const Binary* picture : EveryPicture()) {
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(picture, nullptr);
    digest.Add(*picture);
  }
  EXPECT_EQ(digest.Value(), kPicturesDigest)
      << std::hex << "the pictures' digest is 0x" << digest.Value()
      << ": this build draws other pictures than the committed ones";
}

}  // namespace
