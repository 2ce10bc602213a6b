#include "planets/planets_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "planets/catalogue.h"
#include "platform/gpi.h"
#include "stats/frame_fixture.h"

namespace {

using zyl::testing::PixelRect;
using zyl::testing::ReadPixel;
using zyl::testing::Snapshot;

constexpr PixelRect kSquare{0, 0, 64, 64};
// The same pink twice: as the colour index that WinFillRect takes, and below as the RGB value that
// ReadPixel gives back.
constexpr LONG kMarker = CLR_PINK;
constexpr LONG kRgbMarker = 0xFF00FF;

class PlanetsDisplayTest : public zyl::testing::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    hpsPlanet = WinGetPS(client_);
    ASSERT_NE(hpsPlanet.load(), NULLHANDLE);
  }
  void TearDown() override {
    WinReleasePS(hpsPlanet);
    FrameFixture::TearDown();
  }

  // The client painted with the marker colour a little beyond the square.
  void FillClient(LONG color) {
    const RECTL all{0, 0, kClientWidth, kClientHeight};
    WinFillRect(hpsPlanet, &all, color);
    zyl::testing::PumpMessages();
  }

  std::vector<LONG> Square() {
    zyl::testing::PumpMessages();
    return Snapshot(client_, kSquare);
  }

  // A bitmap drawn by id straight into the square, to compare a run with.
  std::vector<LONG> DrawnAlone(ULONG bitmapId) {
    FillClient(kMarker);
    const SIZEL sizl{0, 0};
    const HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    const HPS memory = GpiCreatePS(hab, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    const HBITMAP hbm = GpiLoadBitmap(hpsPlanet, NULLHANDLE, bitmapId, 0, 0);
    EXPECT_NE(hbm, NULLHANDLE) << bitmapId;
    BITMAPINFOHEADER header{};
    // The header's size in bytes must be filled in before the query, which goes by it.
    header.cbFix = 12;
    GpiQueryBitmapParameters(hbm, &header);
    // Target corners come first, then source corners. The width serves for both source sides, so
    // the bitmap must be square; a 32 x 32 frame is stretched to 64 x 64.
    const POINTL aptl[4] = {{0, 0}, {64, 64}, {0, 0}, {header.cx, header.cx}};
    GpiSetBitmap(memory, hbm);
    GpiBitBlt(hpsPlanet, memory, 4, aptl, ROP_SRCCOPY, BBO_IGNORE);
    // The presentation space goes first, because a bitmap still set in one cannot be deleted.
    GpiDestroyPS(memory);
    DevCloseDC(hdc);
    GpiDeleteBitmap(hbm);
    return Square();
  }

  std::vector<LONG> RunOnce() {
    PlanetsDisplay(0);
    return Square();
  }
};

class SquareFillTest : public PlanetsDisplayTest, public ::testing::WithParamInterface<LONG> {};

TEST_P(SquareFillTest, FrameFillsExactlyTheSquare) {
  CurPlanet = GetParam();
  FillClient(kMarker);
  PlanetsDisplay(0);
  zyl::testing::PumpMessages();
  // The client is exactly as high as the square; right of it the marker stays.
  for (LONG i = 0; i < 64; ++i) {
    // y counts from the bottom, so 63 is the top row. A fill one pixel short would leave the
    // marker here.
    EXPECT_NE(ReadPixel(client_, i, 63), kRgbMarker) << "top row x=" << i;
    EXPECT_NE(ReadPixel(client_, i, 0), kRgbMarker) << "bottom row x=" << i;
    EXPECT_NE(ReadPixel(client_, 0, i), kRgbMarker) << "left column y=" << i;
    EXPECT_NE(ReadPixel(client_, 63, i), kRgbMarker) << "right column y=" << i;
    EXPECT_EQ(ReadPixel(client_, 64, i), kRgbMarker) << "beyond the square y=" << i;
  }
}

// 101 has 32 x 32 frames, 170 has 64 x 64 frames of 256 colours.
INSTANTIATE_TEST_SUITE_P(Sizes, SquareFillTest, ::testing::Values(101, 170), [](const auto& info) {
  return std::string(info.param == 101 ? "Frames32By32" : "Frames64By64Of256Colours");
});

TEST_F(PlanetsDisplayTest, ClockwiseShowsFramesOneTwoThreeAndCounterclockwiseThreeTwoOne) {
  const LONG planet = 140;
  const std::vector<LONG> frames[3] = {DrawnAlone(FrameBitmapId(planet, 1)),
                                       DrawnAlone(FrameBitmapId(planet, 2)),
                                       DrawnAlone(FrameBitmapId(planet, 3))};
  // If neighbouring frames looked alike, a wrong order could pass unseen.
  ASSERT_NE(frames[0], frames[1]);
  ASSERT_NE(frames[1], frames[2]);
  CurPlanet = planet;
  for (const int expected : {0, 1, 2, 0}) {
    EXPECT_EQ(RunOnce(), frames[expected]) << "clockwise frame " << expected + 1;
  }
  EXPECT_EQ(CurRotState, 2);
  Direction = FALSE;
  // The state counts 1, 2, 3 upwards in both directions; counterclockwise, state s shows frame 4 -
  // s, so states 1, 2, 3, 1 show frames 3, 2, 1, 3.
  CurRotState = 1;
  for (const int expected : {2, 1, 0, 2}) {
    EXPECT_EQ(RunOnce(), frames[expected]) << "counterclockwise frame " << expected + 1;
  }
}

TEST_F(PlanetsDisplayTest, SwitchingDirectionAtStateTwoShowsFrameTwoNext) {
  const std::vector<LONG> second = DrawnAlone(FrameBitmapId(150, 2));
  for (const BOOL direction : {TRUE, FALSE}) {
    CurPlanet = 150;
    CurRotState = 2;
    Direction = direction;
    EXPECT_EQ(RunOnce(), second) << direction;
    EXPECT_EQ(CurRotState, 3);
  }
}

TEST_F(PlanetsDisplayTest, StarFieldShowsThroughTheBlackOfThePlanet) {
  const std::vector<LONG> stars = DrawnAlone(12008);
  const std::vector<LONG> planet = DrawnAlone(FrameBitmapId(101, 1));
  std::vector<LONG> expected(planet.size());
  int throughStars = 0;
  for (std::size_t i = 0; i < planet.size(); ++i) {
    // Black in the planet counts as transparent and takes the star field's pixel; other colours
    // stay.
    expected[i] = planet[i] == zyl::testing::kRgbBlack ? stars[i] : planet[i];
    throughStars += planet[i] == zyl::testing::kRgbBlack && stars[i] != zyl::testing::kRgbBlack;
  }
  ASSERT_GT(throughStars, 0) << "the field should have stars around planet 101";
  CurPlanet = 101;
  StarsActive = TRUE;
  StarType = 6173;
  EXPECT_EQ(RunOnce(), expected);
}

TEST_F(PlanetsDisplayTest, FullSquarePlanetCoversTheStarField) {
  const std::vector<LONG> planet = DrawnAlone(FrameBitmapId(128, 1));
  CurPlanet = 128;
  StarsActive = TRUE;
  EXPECT_EQ(RunOnce(), planet);
}

TEST_F(PlanetsDisplayTest, PlanetOutsideTheCatalogueDrawsOnlyTheStarsAndKeepsTurning) {
  const std::vector<LONG> stars = DrawnAlone(12007);
  // Drawn last so that it stays in the square: the run for 297 without stars must leave it
  // untouched.
  const std::vector<LONG> last = DrawnAlone(FrameBitmapId(101, 1));
  CurPlanet = 297;
  EXPECT_EQ(RunOnce(), last);
  EXPECT_EQ(CurRotState, 2);
  StarsActive = TRUE;
  EXPECT_EQ(RunOnce(), stars);
  EXPECT_EQ(CurRotState, 3);
  EXPECT_EQ(PlanetsThreadCompleted, TRUE);
}

TEST_F(PlanetsDisplayTest, RunWithoutPresentationSpaceDrawsNothingButAdvances) {
  const std::vector<LONG> before = DrawnAlone(FrameBitmapId(101, 2));
  // Put back later, since TearDown releases whatever hpsPlanet holds.
  const HPS kept = hpsPlanet;
  hpsPlanet = NULLHANDLE;
  CurRotState = 3;
  // Cleared so that TRUE afterwards shows that the run set it, even with nothing to draw into.
  PlanetsThreadCompleted = FALSE;
  PlanetsDisplay(0);
  EXPECT_EQ(CurRotState, 1);
  EXPECT_EQ(PlanetsThreadCompleted, TRUE);
  hpsPlanet = kept;
  EXPECT_EQ(Square(), before);
}

}  // namespace
