#include "planets/catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"

namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    ResetApplicationState();
  }
  void TearDown() override {
    zyl::testing::Reset();
    ResetApplicationState();
  }
};

struct StepRow {
  const char* name;
  LONG start;
  LONG next;
  LONG previous;
};
constexpr StepRow kStepRows[] = {
    {"LastWrapsToFirst", MaxPlanetNum, MinPlanetNum, MaxPlanetNum - 1},
    {"FirstWrapsToLast", MinPlanetNum, MinPlanetNum + 1, MaxPlanetNum},
    {"Middle", 107, 108, 106},
    {"AlarmPlanetStepsWithoutWrap", 297, 298, 296},
    {"BelowRangeStepsWithoutWrap", 100, 101, 99},
    {"AboveRangeStepsWithoutWrap", MaxPlanetNum + 1, MaxPlanetNum + 2, MaxPlanetNum},
};

class PlanetStepTest : public CatalogueTest, public ::testing::WithParamInterface<StepRow> {};

TEST_P(PlanetStepTest, NextAndPreviousWrapOnlyAtTheBounds) {
  CurPlanet = GetParam().start;
  NextPlanet();
  EXPECT_EQ(CurPlanet, GetParam().next);
  // NextPlanet has moved the planet, so the start is set again before the step back.
  CurPlanet = GetParam().start;
  PreviousPlanet();
  EXPECT_EQ(CurPlanet, GetParam().previous);
}

INSTANTIATE_TEST_SUITE_P(Rules, PlanetStepTest, ::testing::ValuesIn(kStepRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, NamesCarryTheirCodePageBytesAndRepeatsAreDistinctPlanets) {
  EXPECT_STREQ(PlanetName(101), "Lithium");
  EXPECT_STREQ(PlanetName(107), "DogBoy");
  EXPECT_STREQ(PlanetName(131), "Color Shift \xE0");
  EXPECT_STREQ(PlanetName(132), "Osiris \xE1");
  EXPECT_STREQ(PlanetName(133), "Color Shift \xE1");
  EXPECT_STREQ(PlanetName(135), "Color Shift \xE2");
  EXPECT_STREQ(PlanetName(138), "Hynotizion \xE1");
  EXPECT_STREQ(PlanetName(172), "Rauul");
  EXPECT_STREQ(PlanetName(175), "Gegot");
  EXPECT_STREQ(PlanetName(110), PlanetName(146));
  EXPECT_STREQ(PlanetName(125), PlanetName(161));
  EXPECT_EQ(PlanetName(100), nullptr);
  EXPECT_EQ(PlanetName(MaxPlanetNum + 1), nullptr);
  EXPECT_EQ(PlanetName(297), nullptr);

  std::set<std::string> names;
  for (LONG p = MinPlanetNum; p <= MaxPlanetNum; ++p) {
    ASSERT_NE(PlanetName(p), nullptr) << p;
    names.insert(PlanetName(p));
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(NumberofPlanets) - 2);  // two names occur twice
}

// The planets without stars are the seven named in the catalogue; every other number,
// in or outside the catalogue, supports them.
TEST_F(CatalogueTest, StarSupportForEveryNumber) {
  const std::set<std::string> withoutStars = {"Stars", "PoolWorld",    "Lornance",   "Excaliber",
                                              "B-Jif", "Time Distort", "Hypnotizion"};
  int refused = 0;
  for (LONG p = 0; p <= 400; ++p) {
    const char* name = PlanetName(p);
    // The null test comes first because a std::string cannot be built from a null name; a number
    // without a name is expected to support stars.
    const bool expected = name == nullptr || withoutStars.count(name) == 0;
    EXPECT_EQ(PlanetSupportsStars(p), expected) << p;
    refused += expected ? 0 : 1;
  }
  EXPECT_EQ(refused, 7);
}

TEST_F(CatalogueTest, FrameIdsOfBothFormulasAgree) {
  for (LONG p = MinPlanetNum; p <= MaxPlanetNum; ++p) {
    // For planet 175 this gives 75 * 100 + 201 = 7701, and its frame 3 lies two further on at
    // 7703.
    EXPECT_EQ(FrameBitmapId(p, 1), static_cast<ULONG>((p - 100) * 100 + 201));
  }
  EXPECT_EQ(FrameBitmapId(101, 1), 301U);
  EXPECT_EQ(FrameBitmapId(175, 3), 7703U);
  EXPECT_EQ(ThumbnailId(101), 16001U);
}

struct StarFieldRow {
  const char* name;
  SHORT starType;
  ULONG bitmap;
};
constexpr StarFieldRow kStarFieldRows[] = {
    {"Type1", 6172, 12007}, {"Type2", 6173, 12008}, {"Type3", 6174, 12009},
    {"None", 6171, 12007},  {"Zero", 0, 12007},     {"Negative", -1, 12007},
};

class StarFieldTest : public ::testing::TestWithParam<StarFieldRow> {};

TEST_P(StarFieldTest, EveryOtherValueGivesTheFirstField) {
  EXPECT_EQ(StarFieldBitmap(GetParam().starType), GetParam().bitmap);
}

INSTANTIATE_TEST_SUITE_P(Rules, StarFieldTest, ::testing::ValuesIn(kStarFieldRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs the random rule `runs` times; returns the runs (counted from 1) that changed the planet.
std::vector<int> RandomChanges(int runs) {
  std::vector<int> changes;
  for (int run = 1; run <= runs; ++run) {
    const LONG before = CurPlanet;
    ApplyRandomPlanetRule();
    if (CurPlanet != before) {
      changes.push_back(run);
      EXPECT_EQ(OldPlanet, before) << run;
    }
  }
  return changes;
}

TEST_F(CatalogueTest, RandomRuleChangesOnRuns62Then123Then184) {
  // 61 runs bring the count from 0 to 61, and run 62 draws and leaves it at 1. From there 60 runs
  // reach 61 again, so later changes come 61 runs apart: 123, 184 and so on to 367. The seeds show
  // that the timing does not depend on what is drawn.
  for (const unsigned seed : {1U, 7U, 12345U}) {
    ResetApplicationState();
    std::srand(seed);
    EXPECT_EQ(RandomChanges(400), (std::vector<int>{62, 123, 184, 245, 306, 367})) << seed;
  }
}

TEST_F(CatalogueTest, RandomRuleNeverDrawsTheSamePlanetAndEndsInTheCatalogue) {
  std::srand(99);
  for (int change = 0; change < 300; ++change) {
    // The first round starts from 297, outside the catalogue; later ones start from the planet
    // just drawn.
    const LONG before = change == 0 ? 297 : CurPlanet.load();
    CurPlanet = before;
    // A count of 61 makes the very next call draw.
    Planetloop = 61;
    ApplyRandomPlanetRule();
    EXPECT_NE(CurPlanet, before);
    EXPECT_GE(CurPlanet, MinPlanetNum);
    EXPECT_LE(CurPlanet, MaxPlanetNum);
    EXPECT_EQ(Planetloop, 1);
  }
}

TEST_F(CatalogueTest, RandomRuleOffKeepsItsCountAndResumesWhereItStopped) {
  std::srand(3);
  EXPECT_TRUE(RandomChanges(30).empty());
  RandomPlanet = FALSE;
  EXPECT_TRUE(RandomChanges(100).empty());
  EXPECT_EQ(Planetloop, 30);
  RandomPlanet = TRUE;
  // RandomChanges counts from 1 again: the kept count of 30 needs 31 runs to reach 61, and the
  // 32nd draws.
  EXPECT_EQ(RandomChanges(40), (std::vector<int>{32}));
}

class ChooseStarsTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    anchor_ = WinInitialize(0);
    zyl::testing::SetMessageBoxHandler([this](const zyl::testing::MessageBoxCall& call) {
      boxes_.push_back(call);
      return MBID_OK;
    });
  }
  void TearDown() override {
    WinTerminate(anchor_);
    CatalogueTest::TearDown();
  }
  HAB anchor_ = NULLHANDLE;
  std::vector<zyl::testing::MessageBoxCall> boxes_;
};

TEST_F(ChooseStarsTest, PlanetWithoutStarsWarnsAndChangesNothing) {
  CurPlanet = 128;
  // A field other than the one asked for below, so that an unwanted change of StarType would show.
  StarType = 6172;
  EXPECT_FALSE(ChooseStars(6173));
  EXPECT_EQ(StarsActive, FALSE);
  EXPECT_EQ(StarType, 6172);
  ASSERT_EQ(boxes_.size(), 1U);
  EXPECT_EQ(boxes_[0].parent, HWND_DESKTOP);
  EXPECT_EQ(boxes_[0].owner, HWND_DESKTOP);
  EXPECT_EQ(boxes_[0].text,
            "I regret to inform you of the following:\n\nThe current planet running does not "
            "support Stars.");
  EXPECT_EQ(boxes_[0].title,
            std::string(7, '\xCD') + " Zyloran v1.2 Info " + std::string(7, '\xCD'));
  EXPECT_EQ(boxes_[0].style, 0x1020U);
}

TEST_F(ChooseStarsTest, PlanetWithStarsTurnsTheFieldOn) {
  CurPlanet = 130;
  EXPECT_TRUE(ChooseStars(6173));
  EXPECT_EQ(StarsActive, TRUE);
  EXPECT_EQ(StarType, 6173);
  EXPECT_EQ(StarFieldBitmap(StarType), 12008U);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
