// Every picture of the program, as GpiLoadBitmap reads it straight from the resource data,
// against a general image reader; and blits clipped at the client's edges.
#include "bitmap_fixture.h"

namespace zyl::testing {
namespace {

constexpr ULONG kLastBitmapId = 20000;
constexpr ULONG kPlanet170Frame1 = 7201;  // 64 x 64, 256 colours
constexpr LONG kClientWidth = 258;

class BitmapDecodeTest : public BitmapFixture {
 protected:
  // Blits the whole bitmap, unstretched, with its lower-left corner at (x, 0) of the client.
  void BlitAt(ULONG id, LONG x, LONG width, LONG height) {
    HBITMAP hbm = GpiLoadBitmap(target_, NULLHANDLE, id, 0, 0);
    ASSERT_NE(hbm, NULLHANDLE) << id;
    POINTL points[4] = {{x, 0}, {x + width, height}, {0, 0}, {width, height}};
    GpiSetBitmap(memory_, hbm);
    EXPECT_NE(GpiBitBlt(target_, memory_, 4, points, ROP_SRCCOPY, BBO_IGNORE), 0) << id;
    GpiSetBitmap(memory_, NULLHANDLE);
    GpiDeleteBitmap(hbm);
  }
};

TEST_F(BitmapDecodeTest, EveryPictureHasTheReadersSizeDepthAndPixels) {
  int checked = 0;
  for (ULONG id = 1; id <= kLastBitmapId; ++id) {
    if (res::FindBitmap(id) == nullptr) continue;
    const QImage reference = Reference(id);
    ASSERT_FALSE(reference.isNull()) << id;
    HBITMAP hbm = GpiLoadBitmap(target_, NULLHANDLE, id, 0, 0);
    BITMAPINFOHEADER info{12, 0, 0, 0, 0};
    ASSERT_TRUE(GpiQueryBitmapParameters(hbm, &info)) << id;
    GpiDeleteBitmap(hbm);
    ASSERT_EQ(info.cx, reference.width()) << id;
    ASSERT_EQ(info.cy, reference.height()) << id;
    ASSERT_LE(info.cy, 64) << id;

    ClearClient();
    BlitAt(id, 0, info.cx, info.cy);
    for (int y = 0; y < info.cy; ++y) {
      for (int x = 0; x < info.cx; ++x) {
        ASSERT_EQ(ReadPixel(client_, x, y), ReferencePixel(reference, x, y))
            << "bitmap " << id << " at " << x << "," << y;
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 75 * 3);
}

struct ClipCase {
  const char* name;
  LONG x;  // where the 64 x 64 frame's left edge goes in the client
};

constexpr ClipCase kClips[] = {
    {"OverTheLeftEdge", -20},
    {"OverTheRightEdge", kClientWidth - 40},
    {"WhollyOutside", kClientWidth + 10},
};

class BitmapClipTest : public BitmapDecodeTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(BitmapClipTest, DrawsOnlyInsideTheClientAndKeepsTheColumns) {
  ClearClient();
  const LONG borderLeft = ReadPixel(frame_, 0, 30), borderRight = ReadPixel(frame_, 259, 30);
  const LONG x0 = GetParam().x;
  BlitAt(kPlanet170Frame1, x0, 64, 64);
  const QImage reference = Reference(kPlanet170Frame1);
  for (int y = 0; y < 64; ++y) {
    for (LONG x = 0; x < kClientWidth; ++x) {
      const bool inside = x >= x0 && x < x0 + 64;
      const LONG expected = inside ? ReferencePixel(reference, static_cast<int>(x - x0), y) : 0;
      ASSERT_EQ(ReadPixel(client_, x, y), expected) << x << "," << y;
    }
  }
  // The frame's border beside the client stays as it was.
  EXPECT_EQ(ReadPixel(frame_, 0, 30), borderLeft);
  EXPECT_EQ(ReadPixel(frame_, 259, 30), borderRight);
}

INSTANTIATE_TEST_SUITE_P(Edges, BitmapClipTest, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zyl::testing
