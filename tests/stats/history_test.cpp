/*
 * Checks how a reading is turned into a level colour and how new readings enter the history of
 * each statistic. A table runs LevelColor with values at and around its thresholds, under both
 * swap methods. The history tests fill GraphArrays and ColorArrays with known numbers, call
 * AppendHistories, and tell from a few entries which statistics moved and which were left alone.
 * The arrays, the current sizes and HighDriveLetter are shared global state, so the fixtures reset
 * the application state after each test.
 */
#include "stats/history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/state.h"
#include "platform/gpi.h"
#include "stats/fake_host.h"
#include "stats/sampling.h"

namespace {

struct LevelRow {
  const char* name;
  // 0 to 4 are resident, free, available, allocated and swap; drives follow from 5 for C, so L is
  // 14.
  int statistic;
  float value;
  BOOL totalMemoryMethod;
  LONG color;
};
// Every ordered comparison with NaN is false, so no warning level holds and the result is green.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Values exactly on a threshold are the point of many rows. For memory and swap they get the
// milder colour: resident 0.5 is yellow and 0.51 red. For drives, given in percent, they get the
// more severe one: 10 is red and 11 yellow.
constexpr LevelRow kLevelRows[] = {
    {"ResidentHalfIsYellow", 0, 0.5F, TRUE, CLR_YELLOW},
    {"ResidentAboveHalfIsRed", 0, 0.51F, TRUE, CLR_RED},
    {"ResidentThreeTenthsIsGreen", 0, 0.3F, TRUE, CLR_DARKGREEN},
    {"ResidentAboveThreeTenthsIsYellow", 0, 0.31F, TRUE, CLR_YELLOW},
    {"FreeQuarterIsYellow", 1, 0.25F, TRUE, CLR_YELLOW},
    {"FreeBelowQuarterIsRed", 1, 0.24F, TRUE, CLR_RED},
    {"FreeHalfIsGreen", 1, 0.5F, TRUE, CLR_DARKGREEN},
    {"AvailQuarterIsYellow", 2, 0.25F, TRUE, CLR_YELLOW},
    {"AvailHalfIsGreen", 2, 0.5F, TRUE, CLR_DARKGREEN},
    {"AllocBelowQuarterIsRed", 3, 0.1F, TRUE, CLR_RED},
    {"AllocNegativeIsRed", 3, -0.5F, TRUE, CLR_RED},
    {"SwapAtRedLevelIsYellow", 4, 0.5F, TRUE, CLR_YELLOW},
    {"SwapAboveRedLevelIsRed", 4, 0.6F, TRUE, CLR_RED},
    {"SwapAtYellowLevelIsGreen", 4, 0.33F, TRUE, CLR_DARKGREEN},
    {"SwapFullUnderStartingMethodIsGreen", 4, 1.0F, FALSE, CLR_DARKGREEN},
    {"SwapAboveStartingRedLevelIsRed", 4, 6.5F, FALSE, CLR_RED},
    {"DriveTenIsRed", 5, 10.0F, TRUE, CLR_RED},
    {"DriveElevenIsYellow", 5, 11.0F, TRUE, CLR_YELLOW},
    {"DriveTwentyFiveIsYellow", 9, 25.0F, TRUE, CLR_YELLOW},
    {"DriveTwentySixIsGreen", 14, 26.0F, TRUE, CLR_DARKGREEN},
    {"DriveEmptyIsRed", 6, 0.0F, TRUE, CLR_RED},
    {"ResidentNaNIsGreen", 0, kNaN, TRUE, CLR_DARKGREEN},
    {"FreeNaNIsGreen", 1, kNaN, TRUE, CLR_DARKGREEN},
    {"DriveNaNIsGreen", 5, kNaN, TRUE, CLR_DARKGREEN},
    {"DriveWithNoReadingIsGrey", 7, kDriveNotReady, TRUE, CLR_DARKGRAY},
    {"NegativeSwapKeepsItsLevel", 4, -1.0F, FALSE, CLR_DARKGREEN},
};

class LevelColorTest : public ::testing::TestWithParam<LevelRow> {
 protected:
  void TearDown() override { ResetApplicationState(); }
};

TEST_P(LevelColorTest, FirstLevelThatHoldsDecides) {
  // The swap levels depend on the method, so it is selected before the colour is asked for: 0.6 is
  // red under one method, while 1.0 is still green under the other.
  SelectSwapMethod(GetParam().totalMemoryMethod);
  EXPECT_EQ(LevelColor(GetParam().statistic, GetParam().value), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(TieBreaks, LevelColorTest, ::testing::ValuesIn(kLevelRows),
                         [](const auto& info) { return std::string(info.param.name); });

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplicationState();
    ResetHistories();
  }
  void TearDown() override { ResetApplicationState(); }

  // Entry i of every history holds i + 100 times the statistic, colour i of it too.
  static void NumberEntries() {
    for (int s = 0; s < kStatisticCount; ++s) {
      for (int i = 0; i < kHistoryLength; ++i) {
        // The number tells both statistic and position: entry 7 of statistic 3 holds 307.
        GraphArrays[s][i] = static_cast<float>(s * 100 + i);
        ColorArrays[s][i] = static_cast<SHORT>(s * 100 + i);
      }
    }
  }
  // Holds after exactly one append to numbered entries. For statistic 2, entry 0 becomes 201 and
  // entry 48 becomes 249. Colour 49 stays 249 because the append leaves the newest colour in
  // place; graph entry 49 is the new reading, which callers check themselves.
  static bool Shifted(int s) {
    return GraphArrays[s][0] == static_cast<float>(s * 100 + 1) &&
           GraphArrays[s][48] == static_cast<float>(s * 100 + 49) &&
           ColorArrays[s][0] == s * 100 + 1 && ColorArrays[s][48] == s * 100 + 49 &&
           ColorArrays[s][49] == s * 100 + 49;
  }
  static bool Untouched(int s) {
    return GraphArrays[s][0] == static_cast<float>(s * 100) &&
           GraphArrays[s][49] == static_cast<float>(s * 100 + 49) &&
           ColorArrays[s][49] == s * 100 + 49;
  }

  // Constructed before SetUp and destroyed after TearDown, so the drive map is in place during
  // both.
  zyl::testing::FakeHost host_;
};

TEST_F(HistoryTest, StartingContents) {
  for (int s = 0; s < kStatisticCount; ++s) {
    const float start = s == 2 || s == 3 ? 0.01F : 0.0F;
    for (int i = 0; i < kHistoryLength; ++i) {
      EXPECT_EQ(GraphArrays[s][i], start) << s << "," << i;
      EXPECT_EQ(ColorArrays[s][i], CLR_DARKGREEN) << s << "," << i;
    }
  }
}

TEST_F(HistoryTest, AppendShiftsRecordedStatisticsAndKeepsTheNewestColour) {
  host_.MapDrives("DE");
  HighDriveLetter = 5;  // up to drive E
  NumberEntries();
  AmountResGraphSize = 0.1F;
  AmountFreeGraphSize = 0.2F;
  AmountAvailGraphSize = 0.3F;
  AmountAllocGraphSize = 0.4F;
  // A negative size must reach the history unchanged, not clamped to zero.
  SwapGraphSize = -0.5F;
  AppendHistories();

  const float newest[] = {0.1F, 0.2F, 0.3F, 0.4F, -0.5F};
  for (int s = 0; s < 5; ++s) {
    EXPECT_TRUE(Shifted(s)) << s;
    EXPECT_EQ(GraphArrays[s][49], newest[s]) << s;
  }
  // ComputeFree gives percent free, while the history holds the fraction used: 30 percent free
  // becomes 0.7. The tolerance below allows for disk use changing between the two readings.
  const double usedOfC = 1.0 - ComputeFree(3, 0) / 100.0;
  for (int s = 5; s <= 7; ++s) {
    EXPECT_TRUE(Shifted(s)) << s;
    EXPECT_NEAR(GraphArrays[s][49], usedOfC, 0.01) << "drives share one file system, " << s;
  }
  for (int s = 8; s < kStatisticCount; ++s) {
    EXPECT_TRUE(Untouched(s)) << s;
  }
}

TEST_F(HistoryTest, OnlyDriveCIsRecordedByDefaultAndAnUnreadyDriveRecordsNoReading) {
  host_.MapDrives("");
  NumberEntries();
  AppendHistories();
  EXPECT_TRUE(Shifted(5));
  for (int s = 6; s < kStatisticCount; ++s) {
    EXPECT_TRUE(Untouched(s)) << s;
  }
  // Drives D to L now count but have no mapping. The missing ones must not keep C from getting a
  // real reading.
  HighDriveLetter = 12;
  AppendHistories();
  EXPECT_EQ(GraphArrays[14][49], kDriveNotReady) << "L has no file system, so no reading";
  EXPECT_TRUE(IsNoReading(14, GraphArrays[14][49]));
  EXPECT_GE(GraphArrays[5][49], 0.0F);
}

}  // namespace
