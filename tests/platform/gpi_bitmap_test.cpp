// Bitmaps from the program's resources through a memory presentation space, blitted into a
// window: parameters, nearest-neighbour stretching, the transparent back mix, dead handles.
#include "bitmap_fixture.h"

namespace zyl::testing {
namespace {

constexpr ULONG kPlanet101Frame1 = 301;   // 32 x 32, 16 colours
constexpr ULONG kPlanet170Frame1 = 7201;  // 64 x 64, 256 colours
constexpr LONG kBlue = 0x0000FF;

struct BitmapCase {
  // Becomes the last part of the generated test name, so each case needs its own name, made of
  // letters and digits only.
  const char* name;
  ULONG id;
  // Width and height alike: the test compares it with both cx and cy.
  USHORT size;
  USHORT bitCount;
};

constexpr BitmapCase kBitmaps[] = {
    {"Planet101", kPlanet101Frame1, 32, 4},
    {"Planet170", kPlanet170Frame1, 64, 8},
};

class BitmapTest : public BitmapFixture {
 protected:
  // Blits bitmap id into the 64 x 64 square at the client's lower-left corner.
  void BlitIntoSquare(ULONG id) {
    HBITMAP hbm = GpiLoadBitmap(target_, NULLHANDLE, id, 0, 0);
    ASSERT_NE(hbm, NULLHANDLE);
    BITMAPINFOHEADER info{12, 0, 0, 0, 0};
    GpiQueryBitmapParameters(hbm, &info);
    // Target corners come first, then source corners, with the upper right ones left out: 64 means
    // columns 0 to 63. The source's height is also given as cx, so this helper takes square
    // bitmaps only. A 32 x 32 bitmap is doubled, a 64 x 64 one is copied as it is.
    POINTL points[4] = {{0, 0}, {64, 64}, {0, 0}, {info.cx, info.cx}};
    GpiSetBitmap(memory_, hbm);
    EXPECT_NE(GpiBitBlt(target_, memory_, 4, points, ROP_SRCCOPY, BBO_IGNORE), 0);
    // The bitmap is taken out of the memory space first, so that no space still holds it when it
    // is deleted.
    GpiSetBitmap(memory_, NULLHANDLE);
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
  }
  void FillSquare(LONG color) {
    // Unlike a blit, a box includes its far corner, so 63 covers the same 64 x 64 square.
    POINTL origin{0, 0}, corner{63, 63};
    GpiSetColor(target_, color);
    GpiMove(target_, &origin);
    GpiBox(target_, DRO_FILL, &corner, 0, 0);
  }
};

class BitmapParametersTest : public BitmapTest, public ::testing::WithParamInterface<BitmapCase> {};

TEST_P(BitmapParametersTest, ReportTheFilesSizeAndDepthAndFillTheSquareExactly) {
  HBITMAP hbm = GpiLoadBitmap(target_, NULLHANDLE, GetParam().id, 0, 0);
  ASSERT_NE(hbm, NULLHANDLE);
  BITMAPINFOHEADER info{12, 0, 0, 0, 0};
  ASSERT_TRUE(GpiQueryBitmapParameters(hbm, &info));
  EXPECT_EQ(info.cx, GetParam().size);
  EXPECT_EQ(info.cy, GetParam().size);
  EXPECT_EQ(info.cBitCount, GetParam().bitCount);
  GpiDeleteBitmap(hbm);

  // With blue underneath, a pixel the blit skips shows up as a mismatch wherever the picture
  // itself is not blue.
  FillSquare(CLR_BLUE);
  BlitIntoSquare(GetParam().id);
  QImage source = Reference(GetParam().id);
  // For the 32 x 32 bitmap the scale is 2, so client pixel (5, 3) must equal source pixel (2, 1).
  int scale = 64 / GetParam().size;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(ReadPixel(client_, x, y), ReferencePixel(source, x / scale, y / scale))
          << x << "," << y;
    }
  }
  // Column 64 is the first one right of the square; a blit that took its right edge as included
  // would colour it.
  EXPECT_EQ(ReadPixel(client_, 64, 0), 0x000000);
  EXPECT_EQ(ReadPixel(client_, 64, 63), 0x000000);
}

INSTANTIATE_TEST_SUITE_P(Planets, BitmapParametersTest, ::testing::ValuesIn(kBitmaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapTest, TransparentBackMixLetsTheTargetShowThroughBlackSourcePixels) {
  FillSquare(CLR_BLUE);
  ASSERT_TRUE(GpiSetBackMix(target_, BM_SRCTRANSPARENT));
  BlitIntoSquare(kPlanet101Frame1);
  QImage source = Reference(kPlanet101Frame1);
  int black = 0, coloured = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      LONG from = ReferencePixel(source, x / 2, y / 2);
      // Only pure black counts as transparent; every other source colour must arrive unchanged.
      LONG expected = from == 0x000000 ? kBlue : from;
      ASSERT_EQ(ReadPixel(client_, x, y), expected) << x << "," << y;
      ++(from == 0 ? black : coloured);
    }
  }
  // Without both kinds of pixel in the picture, the loop would pass without testing one half of
  // the rule.
  EXPECT_GT(black, 0);
  EXPECT_GT(coloured, 0);
}

TEST_F(BitmapTest, ColumnsWhoseSourceLiesOutsideTheBitmapKeepTheTarget) {
  FillSquare(CLR_BLUE);
  HBITMAP hbm = GpiLoadBitmap(target_, NULLHANDLE, kPlanet101Frame1, 0, 0);
  ASSERT_NE(hbm, NULLHANDLE);
  // The 32 x 32 bitmap's columns -16 to 47, unstretched, over the square's columns 0 to 63.
  POINTL points[4] = {{0, 0}, {64, 32}, {-16, 0}, {48, 32}};
  GpiSetBitmap(memory_, hbm);
  EXPECT_NE(GpiBitBlt(target_, memory_, 4, points, ROP_SRCCOPY, BBO_IGNORE), 0);
  GpiSetBitmap(memory_, NULLHANDLE);
  GpiDeleteBitmap(hbm);
  QImage source = Reference(kPlanet101Frame1);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Client column 16 shows source column 0 and column 47 shows column 31. Column 15 would need
      // source column -1, so it stays blue, as do the rows from 32 up, which the blit does not
      // reach.
      const bool fromBitmap = y < 32 && x >= 16 && x < 48;
      ASSERT_EQ(ReadPixel(client_, x, y), fromBitmap ? ReferencePixel(source, x - 16, y) : kBlue)
          << x << "," << y;
    }
  }
}

TEST_F(BitmapTest, UnknownBitmapAndDeadHandlesFail) {
  EXPECT_EQ(GpiLoadBitmap(target_, NULLHANDLE, 19901, 0, 0), NULLHANDLE);
  HBITMAP hbm = GpiLoadBitmap(target_, NULLHANDLE, kPlanet101Frame1, 0, 0);
  ASSERT_TRUE(GpiDeleteBitmap(hbm));
  EXPECT_FALSE(GpiDeleteBitmap(hbm));
  BITMAPINFOHEADER info{};
  EXPECT_FALSE(GpiQueryBitmapParameters(hbm, &info));
  // The dead handle is not selected, so memory_ holds no bitmap and the blit below has no source.
  EXPECT_EQ(GpiSetBitmap(memory_, hbm), NULLHANDLE);

  POINTL points[4] = {{0, 0}, {64, 64}, {0, 0}, {32, 32}};
  EXPECT_EQ(GpiBitBlt(target_, memory_, 4, points, ROP_SRCCOPY, BBO_IGNORE), 0);
  HPS released = WinGetPS(client_);
  WinReleasePS(released);
  EXPECT_EQ(GpiLoadBitmap(released, NULLHANDLE, kPlanet101Frame1, 0, 0), NULLHANDLE);

  // Here NULLHANDLE means success, the reverse of the loading calls; closing the same context
  // again gives something else.
  EXPECT_EQ(DevCloseDC(dc_), NULLHANDLE);
  EXPECT_NE(DevCloseDC(dc_), NULLHANDLE);
  EXPECT_TRUE(GpiDestroyPS(memory_));
  EXPECT_FALSE(GpiDestroyPS(memory_));
  EXPECT_FALSE(GpiDestroyPS(target_));
}

}  // namespace
}  // namespace zyl::testing
