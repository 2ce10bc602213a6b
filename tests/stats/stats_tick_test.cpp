#include "stats/stats_tick.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clock/alarm_trigger.h"
#include "core/state.h"
#include "platform/gpi.h"
#include "platform/testing/dos_seams.h"
#include "stats/fake_host.h"
#include "stats/frame_fixture.h"
#include "stats/history.h"
#include "stats/numeric_display.h"
#include "stats/sampling.h"

namespace {

// Thirty seconds past nine, so a run at this time is still ahead of the alarm set for 9:01 below.
constexpr DATETIME kQuietMorning{9, 0, 30, 0, 22, 12, 2026, 0, 2};

// Runs without a window: the drawing calls fail harmlessly and the cadence shows in the state.
class StatsCadenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    ResetApplicationState();
    ResetAlarmTrigger();
    ResetHistories();
    zyl::testing::SetFixedClock(kQuietMorning);
    // A fixed seed makes the random choices the same in each test run, which the expected lists of
    // run numbers need.
    std::srand(5);
  }
  void TearDown() override {
    zyl::testing::SetFixedClock(std::nullopt);
    zyl::testing::Reset();
    ResetApplicationState();
  }

  zyl::testing::FakeHost host_;
};

TEST_F(StatsCadenceTest, SampleEveryFourthAppendAndFlipEvery61stPlanetFrom62nd) {
  StatsRandom = TRUE;
  // Numbered colours make an append visible: the history shifts by one and the oldest entry
  // changes from 0 to 1, then to 2, and so on.
  for (int i = 0; i < kHistoryLength; ++i) {
    AmtResColorArray[i] = static_cast<SHORT>(i);
  }
  std::vector<int> samples;
  std::vector<int> appends;
  std::vector<int> flips;
  std::vector<int> planetChanges;
  for (int run = 1; run <= 250; ++run) {
    // The total grows by 1 kB with each run, so a run that samples always changes AmountTotal and
    // one that does not leaves it alone.
    host_.SetMemInfo(16000 + static_cast<unsigned>(run), 8000);
    const float total = AmountTotal;
    const SHORT oldestColor = AmtResColorArray[0];
    const SHORT type = StatsType;
    const LONG planet = CurPlanet;
    StatsDisplay(0);
    ASSERT_EQ(StatsThreadCompleted, TRUE);
    if (AmountTotal != total) samples.push_back(run);
    if (AmtResColorArray[0] != oldestColor) appends.push_back(run);
    if (StatsType != type) flips.push_back(run);
    if (CurPlanet != planet) planetChanges.push_back(run);
    // The mode has already moved on when the run returns: run 1 leaves 1, run 5 leaves 5 and run 6
    // is back at 0.
    EXPECT_EQ(DisplayMode, run % 6) << "C only: statistics 0 to 5, run " << run;
  }
  std::vector<int> everyFourth;
  // Gives 1, 5, 9 and so on up to 249: the very first run samples, then every fourth one.
  for (int run = 1; run <= 250; run += 4) {
    everyFourth.push_back(run);
  }
  EXPECT_EQ(samples, everyFourth);
  EXPECT_EQ(appends, (std::vector<int>{1, 62, 123, 184, 245}));
  EXPECT_EQ(flips, appends);
  // The first append, at run 1, flips the type but leaves the planet alone; from run 62 on both
  // change together.
  EXPECT_EQ(planetChanges, (std::vector<int>{62, 123, 184, 245}));
  EXPECT_EQ(StatsType, 6133);
}

TEST_F(StatsCadenceTest, DisplayModeCyclesUpToTheHighestDrive) {
  host_.MapDrives("DEFGHIJKL");
  for (const SHORT highest : {SHORT{3}, SHORT{5}, SHORT{12}}) {
    HighDriveLetter = highest;
    DisplayMode = 0;
    std::vector<SHORT> shown;
    for (int run = 0; run < 2 * (highest + 3); ++run) {
      shown.push_back(DisplayMode);
      StatsDisplay(0);
    }
    for (int run = 0; run < 2 * (highest + 3); ++run) {
      EXPECT_EQ(shown[run], run % (highest + 3)) << highest << " run " << run;
    }
  }
}

// Letters with no file system behind them are left out of the round until one appears.
TEST_F(StatsCadenceTest, DisplayModeLeavesOutLettersWithNoFileSystem) {
  host_.MapDrives("EG");
  HighDriveLetter = 12;
  DisplayMode = 0;
  std::vector<SHORT> shown;
  for (int run = 0; run < 16; ++run) {
    shown.push_back(DisplayMode);
    StatsDisplay(0);
  }
  EXPECT_EQ(shown, (std::vector<SHORT>{0, 1, 2, 3, 4, 5, 7, 9, 0, 1, 2, 3, 4, 5, 7, 9}));
  host_.MapDrives("EFG");
  DisplayMode = 5;
  StatsDisplay(0);
  EXPECT_EQ(DisplayMode, 7);
  StatsDisplay(0);
  EXPECT_EQ(DisplayMode, 8) << "F joins the round once it has a file system";
}

TEST_F(StatsCadenceTest, EveryDisplayTypeRunsWithoutAWindow) {
  // The 0 matches none of the other three types and must get through as well. Twenty runs for each
  // type are more than three rounds of the six statistics.
  for (const SHORT type : {SHORT{6132}, SHORT{6133}, SHORT{6136}, SHORT{0}}) {
    StatsType = type;
    StatsBoth = TRUE;
    for (int run = 0; run < 20; ++run) {
      StatsDisplay(0);
    }
  }
  EXPECT_EQ(StatsThreadCompleted, TRUE);
  for (int s = 0; s < kStatisticCount; ++s) {
    for (int i = 0; i < kHistoryLength; ++i) {
      ASSERT_EQ(ColorArrays[s][i], CLR_DARKGREEN) << "no colour to capture without a window";
    }
  }
}

TEST_F(StatsCadenceTest, RunInTheAlarmMinuteRings) {
  std::vector<ULONG> beeps;
  // The recorder writes into the local vector, so it has to be removed before the test returns.
  zyl::testing::SetBeepRecorder([&](ULONG freq, ULONG) { beeps.push_back(freq); });
  // Hours and minutes are the fields filled in; the second run, two seconds into that minute,
  // still has to ring.
  DATETIME alarm{};
  alarm.hours = 9;
  alarm.minutes = 1;
  Alarm1.store(alarm);
  AlarmActivated = TRUE;
  StatsDisplay(0);
  EXPECT_TRUE(beeps.empty());
  zyl::testing::SetFixedClock(DATETIME{9, 1, 2, 0, 22, 12, 2026, 0, 2});
  StatsDisplay(0);
  EXPECT_EQ(beeps.size(), 9U);
  zyl::testing::SetBeepRecorder(nullptr);
}

class StatsRunDrawingTest : public zyl::testing::FrameFixture {
 protected:
  zyl::testing::FakeHost host_;
};

TEST_F(StatsRunDrawingTest, RunClearsTheAreaRightOfThePlanetAndDrawsIntoIt) {
  zyl::testing::SetFixedClock(kQuietMorning);
  host_.SetMemInfo(16000, 8000);
  ResetHistories();
  // The blue fill tells cleared pixels from untouched ones: column 73 must still be blue and
  // column 74 black, which pins the left edge of the area.
  FillFrame(CLR_BLUE, {1, 1}, {257, 64});
  StatsType = 6136;
  StatsDisplay(0);
  zyl::testing::PumpMessages();
  EXPECT_EQ(Pixel(73, 1), 0x0000FF) << "the planet's side is not cleared";
  EXPECT_EQ(Pixel(74, 64), zyl::testing::kRgbBlack);
  EXPECT_EQ(Pixel(257, 64), zyl::testing::kRgbBlack);
  EXPECT_EQ(Pixel(257, 1), zyl::testing::kRgbBlack);
  EXPECT_EQ(Pixel(75, 1), zyl::testing::kRgbDarkGreen) << "the first mountain";
  EXPECT_EQ(DisplayMode, 1);
}

// Drive D shown run after run while its directory goes away and comes back.
TEST_F(StatsRunDrawingTest, DriveThatGoesAwayIsNotAvailableUntilItIsBack) {
  zyl::testing::SetFixedClock(kQuietMorning);
  host_.SetMemInfo(16000, 8000);
  host_.MapDrives("D");
  HighDriveLetter = 4;
  ResetHistories();
  const zyl::testing::PixelRect line{74, 1, 249, 20};
  const auto showDriveD = [&](SHORT type) {
    StatsType = type;
    DisplayMode = 6;
    StatsDisplay(0);
    zyl::testing::PumpMessages();
    return Snapshot(frame_, line);
  };
  const auto notAvailable = [&] {
    return ReferenceText(CLR_DARKGRAY, {74, 5}, "Drive D: not available", line);
  };
  // The line of the figure the run just measured (the disk is shared, so it moves).
  const auto measured = [&] {
    UCHAR figure[kNumFormattingSize];
    NumFormatting2(figure, DriveAvail[1]);
    const std::string text = reinterpret_cast<const char*>(figure) + std::string(" Kb Avail on D");
    const LONG color = LevelColor(6, static_cast<SHORT>(ComputeFree(4, 1)));
    return ReferenceText(color, {74, 5}, text, line);
  };

  const std::vector<LONG> readable = showDriveD(6132);
  EXPECT_EQ(readable, measured());
  host_.RemoveDrive('D');
  const std::vector<LONG> gone = showDriveD(6132);
  EXPECT_EQ(gone, notAvailable());
  showDriveD(6133);
  EXPECT_EQ(Pixel(74, 5), 0x808080) << "grey frame";
  EXPECT_EQ(Pixel(75, 10), zyl::testing::kRgbBlack) << "no bar";
  host_.MapDrives("D");
  const std::vector<LONG> back = showDriveD(6132);
  EXPECT_EQ(back, measured());
  showDriveD(6133);
  EXPECT_EQ(Pixel(74, 5), zyl::testing::kRgbWhite);
  EXPECT_NE(Pixel(75, 10), zyl::testing::kRgbBlack);
}

// Under the starting-size method a swap file smaller than its reference has a negative
// fraction; its bar and mountain stay inside the statistics area and the planet is untouched.
TEST_F(StatsRunDrawingTest, ShrunkenSwapFileDrawsNothingOutsideTheStatistics) {
  zyl::testing::SetFixedClock(kQuietMorning);
  host_.SetMemInfo(16000, 8000);
  std::strcpy(reinterpret_cast<char*>(SWAPFILE), "C:\\SWAP\\SWAPPER.DAT");
  // 8 MiB become the reference through the capture below; the file is then written again with 2
  // MiB, so the order of these calls is what makes the fraction negative.
  host_.MakeFile("SWAP/SWAPPER.DAT", 8 * 1024 * 1024);
  SelectSwapMethod(FALSE);
  CaptureStartupReferences();
  CaptureShowReference();
  host_.MakeFile("SWAP/SWAPPER.DAT", 2 * 1024 * 1024);
  ResetHistories();
  // The planet's square is filled with one colour, so a bar of negative width running to the left
  // would leave a mark in it.
  FillFrame(CLR_BLUE, {1, 1}, {73, 64});
  // Two pixels just outside the statistics, one at the left and one at the bottom, are read before
  // anything is drawn and compared at the end.
  const LONG border = Pixel(0, 10);
  const LONG bottom = Pixel(120, 0);

  StatsType = 6133;
  // Statistic 4 is the swap file, the one whose bar would be drawn from the negative fraction.
  DisplayMode = 4;
  StatsDisplay(0);  // samples and appends: the fraction is 1 - 8 / 2 = -3
  zyl::testing::PumpMessages();
  ASSERT_FLOAT_EQ(SwapGraphSize, -3.0F);
  EXPECT_EQ(Pixel(75, 10), zyl::testing::kRgbDarkGreen) << "an empty bar at its start";
  EXPECT_EQ(Pixel(76, 10), zyl::testing::kRgbBlack);
  StatsType = 6136;
  StatsDisplay(0);
  zyl::testing::PumpMessages();
  // A height below zero is drawn as none: the mountain's colour is on the bottom row and the row
  // above is black.
  EXPECT_EQ(Pixel(205, 1), zyl::testing::kRgbDarkGreen) << "the fifth mountain on its base";
  EXPECT_EQ(Pixel(205, 2), zyl::testing::kRgbBlack);
  for (LONG y = 1; y < 64; ++y) {
    for (LONG x = 1; x < 74; ++x) {
      ASSERT_EQ(Pixel(x, y), 0x0000FF) << "the planet's square at " << x << "," << y;
    }
  }
  EXPECT_EQ(Pixel(0, 10), border);
  EXPECT_EQ(Pixel(120, 0), bottom);
}

}  // namespace
