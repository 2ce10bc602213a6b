/*
 * Feeds chosen clock readings to the alarm check and watches the result through a beep recorder
 * and a message box handler. RunAt puts a reading into the shared `datetime` before CheckAlarm
 * compares it with Alarm1. CheckAlarm also remembers earlier runs, so the outcome depends on the
 * order of the readings, and the fixture clears that memory around each test. One table covers a
 * single step between two readings, another whole sequences around clock changes, and the
 * remaining tests pin the tune, the box and a call from a worker thread.
 */
#include "clock/alarm_trigger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clock/time_date.h"
#include "core/state.h"
#include "platform/dos.h"
#include "platform/testing/dos_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"

namespace {

// Month, year and weekday are fixed and the day defaults to 22, so rows name a day where the date
// matters.
DATETIME At(UCHAR hours, UCHAR minutes, UCHAR seconds, UCHAR day = 22) {
  return DATETIME{hours, minutes, seconds, 0, day, 12, 26, 0, 2};
}

class AlarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    ResetApplicationState();
    ResetAlarmTrigger();
    anchor_ = WinInitialize(0);
    // The callback captures `this`, so TearDown has to take it out before the fixture object is
    // destroyed.
    zyl::testing::SetBeepRecorder(
        [this](ULONG freq, ULONG dur) { beeps_.emplace_back(freq, dur); });
  }
  void TearDown() override {
    zyl::testing::SetFixedClock(std::nullopt);
    zyl::testing::SetBeepRecorder(nullptr);
    WinTerminate(anchor_);
    zyl::testing::Reset();
    ResetAlarmTrigger();
    ResetApplicationState();
  }

  static void SetAlarm(UCHAR hours, UCHAR minutes) {
    DATETIME alarm{};
    alarm.hours = hours;
    alarm.minutes = minutes;
    Alarm1.store(alarm);
  }

  // The clock step and the alarm step of one statistics run, with the clock at `reading`.
  static void RunAt(const DATETIME& reading) {
    zyl::testing::SetFixedClock(reading);
    // Null handles are enough, since just the stored reading matters here. This call must come
    // first because CheckAlarm reads the time it leaves in `datetime`.
    TimeDateUpdate(NULLHANDLE, NULLHANDLE);
    CheckAlarm();
  }

  HAB anchor_ = NULLHANDLE;
  std::vector<std::pair<ULONG, ULONG>> beeps_;
};

struct ConditionRow {
  const char* name;
  BOOL activated;
  UCHAR alarmHours;  // 1..24
  UCHAR alarmMinutes;
  // Empty means that the run under test is the first since the trigger was reset.
  std::optional<DATETIME> previousRun;
  DATETIME run;
  bool rings;
};
// A ring depends on the step from the previous run, not on the current minute alone: 7:10 to 9:00
// passes 8:00 and rings, 9:00 back to 7:00 does not. Stored hours 24 and 0 both mean midnight, but
// 44 and 48 are not reduced to 20 or 0. With no previous run, 7:30:00 rings and 7:30:01 does not.
const ConditionRow kConditionRows[] = {
    {"SecondZero", 1, 7, 30, At(7, 29, 59), At(7, 30, 0), true},
    {"LateTickStillRings", 1, 7, 30, At(7, 29, 58), At(7, 30, 3), true},
    {"SkippedTicksStillRing", 1, 7, 30, At(7, 29, 40), At(7, 30, 45), true},
    {"SameMinuteNeverTwice", 1, 7, 30, At(7, 30, 0), At(7, 30, 1), false},
    {"SameMinuteAfterALongBox", 1, 7, 30, At(7, 30, 2), At(7, 30, 59), false},
    {"NextMinute", 1, 7, 30, At(7, 30, 59), At(7, 31, 0), false},
    {"OtherHour", 1, 7, 30, At(8, 29, 59), At(8, 30, 0), false},
    {"Hour24IsMidnight", 1, 24, 15, At(0, 14, 59), At(0, 15, 0), true},
    {"Hour24IsNotNoon", 1, 24, 15, At(12, 14, 59), At(12, 15, 0), false},
    {"Hour12IsNoon", 1, 12, 0, At(11, 59, 59), At(12, 0, 0), true},
    {"ActivatedTwoNeverRings", 2, 7, 30, At(7, 29, 59), At(7, 30, 0), false},
    {"DisarmedNeverRings", 0, 7, 30, At(7, 29, 59), At(7, 30, 0), false},
    {"FirstRunAtSecondZeroRings", 1, 7, 30, std::nullopt, At(7, 30, 0), true},
    {"FirstRunWithinTheMinuteDoesNot", 1, 7, 30, std::nullopt, At(7, 30, 1), false},
    {"NextDaySameMinuteRingsAgain", 1, 7, 30, At(7, 30, 5, 21), At(7, 30, 5, 22), true},
    {"HourAwaySameMinuteRings", 1, 7, 30, At(6, 30, 5), At(7, 30, 5), true},
    {"HourZeroAsEnteredIsMidnight", 1, 0, 5, At(0, 4, 59), At(0, 5, 0), true},
    {"Hour44NeverRingsAt20", 1, 44, 0, At(19, 59, 59), At(20, 0, 0), false},
    {"Hour48NeverRingsAtMidnight", 1, 48, 0, At(23, 59, 59, 21), At(0, 0, 0), false},
    {"Minute75NeverRingsAtTheNextHour", 1, 7, 75, At(7, 59, 59), At(8, 0, 0), false},
    {"SpringChangeRingsRightAfterTheSkip", 1, 2, 30, At(1, 59, 59), At(3, 0, 0), true},
    {"ClockSetForwardAcrossTheMinute", 1, 8, 0, At(7, 10, 0), At(9, 0, 0), true},
    {"ClockSetForwardShortOfTheMinute", 1, 8, 0, At(6, 0, 0), At(7, 59, 0), false},
    {"ClockSetForwardPastMidnightRingsYesterdays", 1, 23, 55, At(23, 50, 0, 21), At(0, 10, 0),
     true},
    {"ClockSetForwardPastMidnightRingsHour24", 1, 24, 5, At(23, 50, 0, 21), At(0, 10, 0), true},
    {"ClockSetBackAcrossTheMinute", 1, 8, 0, At(9, 0, 0), At(7, 0, 0), false},
};

class AlarmConditionTest : public AlarmTest, public ::testing::WithParamInterface<ConditionRow> {};

TEST_P(AlarmConditionTest, RingsInTheFirstRunOfTheAlarmMinute) {
  const ConditionRow& row = GetParam();
  SetAlarm(row.alarmHours, row.alarmMinutes);
  if (row.previousRun) {
    RunAt(*row.previousRun);  // disarmed: only the reading is kept
  }
  // Armed only now, so a beep can come from no run but the one under test. The row with 2 expects
  // silence: being nonzero is not enough to arm the alarm.
  AlarmActivated = row.activated;
  RunAt(row.run);
  EXPECT_EQ(!beeps_.empty(), row.rings);
}

INSTANTIATE_TEST_SUITE_P(Condition, AlarmConditionTest, ::testing::ValuesIn(kConditionRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct DayRow {
  const char* name;
  UCHAR alarmHours;
  UCHAR alarmMinutes;
  std::vector<DATETIME> runs;
  std::size_t rings;
};
// After 2:30:00 rings, going back to 2:00:00 and reaching 2:30:00 again gives no second tune, so
// the first row expects 9 beeps. In the third row 8:00 on day 22 rings once in spite of the step
// back, and 8:00 on day 23 rings again, giving 18.
const DayRow kDayRows[] = {
    {"AutumnChangeDoesNotRingTheRepeatedMinute",
     2,
     30,
     {At(2, 29, 59), At(2, 30, 0), At(2, 59, 59), At(2, 0, 0), At(2, 29, 59), At(2, 30, 0),
      At(2, 30, 1), At(3, 0, 0)},
     1},
    {"ClockSetBackAfterRingingDoesNotRingAgain",
     8,
     0,
     {At(7, 59, 59), At(8, 0, 0), At(8, 0, 30), At(7, 55, 0), At(7, 59, 59), At(8, 0, 0)},
     1},
    {"ClockSetBackRingsAgainTheNextDay",
     8,
     0,
     {At(8, 0, 0), At(7, 59, 0), At(8, 0, 0), At(7, 59, 59, 23), At(8, 0, 0, 23)},
     2},
    {"SpringChangeRingsOnceAfterTheSkip",
     2,
     30,
     {At(1, 59, 58), At(1, 59, 59), At(3, 0, 0), At(3, 0, 1), At(3, 1, 0), At(3, 30, 0)},
     1},
};

class AlarmDayTest : public AlarmTest, public ::testing::WithParamInterface<DayRow> {};

TEST_P(AlarmDayTest, RingsOnceADay) {
  const DayRow& row = GetParam();
  SetAlarm(row.alarmHours, row.alarmMinutes);
  AlarmActivated = TRUE;
  for (const DATETIME& reading : row.runs) {
    RunAt(reading);
  }
  EXPECT_EQ(beeps_.size(), 9 * row.rings);
}

INSTANTIATE_TEST_SUITE_P(Day, AlarmDayTest, ::testing::ValuesIn(kDayRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmTest, AnAlarmMovedLaterAfterRingingRingsAgainThatDay) {
  SetAlarm(8, 0);
  AlarmActivated = TRUE;
  RunAt(At(8, 0, 0));
  // The once-a-day rule is tied to the alarm time: 8:05 is still ahead at 8:04:59, so a second
  // tune brings the count to 18.
  SetAlarm(8, 5);
  RunAt(At(8, 4, 59));
  RunAt(At(8, 5, 0));
  EXPECT_EQ(beeps_.size(), 18U);
}

TEST_F(AlarmTest, MusicIsTheNineNoteTune) {
  SetAlarm(7, 30);
  AlarmActivated = TRUE;
  RunAt(At(7, 30, 0));
  const std::vector<std::pair<ULONG, ULONG>> tune = {{100, 150}, {150, 150}, {200, 150},
                                                     {100, 150}, {50, 150},  {100, 150},
                                                     {150, 150}, {100, 150}, {50, 150}};
  EXPECT_EQ(beeps_, tune);
  RunAt(At(7, 30, 1));
  EXPECT_EQ(beeps_.size(), 9U) << "once per minute";
  EXPECT_EQ(AlarmActivated, TRUE) << "stays armed for the next day";
}

TEST_F(AlarmTest, OtherAlarmTypeDoesNothing) {
  std::vector<zyl::testing::MessageBoxCall> boxes;
  zyl::testing::SetMessageBoxHandler([&](const zyl::testing::MessageBoxCall& call) {
    boxes.push_back(call);
    return MBID_OK;
  });
  SetAlarm(7, 30);
  AlarmActivated = TRUE;
  // TRUE selects the tune and FALSE the box; 5 is nonzero but matches neither.
  AlarmType = 5;
  RunAt(At(7, 30, 0));
  EXPECT_TRUE(beeps_.empty());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(AlarmTest, MessageBoxShowsPlanet297WhileUpAndPutsThePlanetBack) {
  std::vector<zyl::testing::MessageBoxCall> boxes;
  LONG planetWhileUp = 0;
  zyl::testing::SetMessageBoxHandler([&](const zyl::testing::MessageBoxCall& call) {
    boxes.push_back(call);
    planetWhileUp = CurPlanet;
    return MBID_OK;
  });
  AlarmMessageText text{};
  const std::string message = "Wake up, the tea is cold";
  std::copy(message.begin(), message.end(), text.begin());
  AlarmMessage.store(text);
  CurPlanet = 142;
  SetAlarm(24, 0);
  AlarmActivated = TRUE;
  AlarmType = FALSE;
  RunAt(At(0, 0, 0));

  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].parent, HWND_DESKTOP);
  EXPECT_EQ(boxes[0].owner, HWND_DESKTOP);
  EXPECT_EQ(boxes[0].text, message);
  EXPECT_EQ(boxes[0].title,
            std::string(5, '\xCD') + " Zyloran v1.2 Message " + std::string(6, '\xCD'));
  EXPECT_EQ(boxes[0].id, 0U);
  EXPECT_EQ(boxes[0].style, 0x1030U);
  EXPECT_EQ(planetWhileUp, 297);
  EXPECT_EQ(CurPlanet, 142);
  EXPECT_EQ(OldPlanet, 142);
  EXPECT_TRUE(beeps_.empty());
}

TEST_F(AlarmTest, MessageLongerThanItsFieldIsCutAtThirtyNine) {
  std::string shown;
  zyl::testing::SetMessageBoxHandler([&](const zyl::testing::MessageBoxCall& call) {
    shown = call.text;
    return MBID_OK;
  });
  AlarmMessageText text{};
  // Leaves no NUL in the array, so the length of 39 has to come from the reading side.
  text.fill('x');
  AlarmMessage.store(text);
  SetAlarm(7, 30);
  AlarmActivated = TRUE;
  AlarmType = FALSE;
  RunAt(At(7, 30, 0));
  EXPECT_EQ(shown, std::string(39, 'x'));
}

// At file scope because the thread entry is a plain function and cannot capture; atomic because
// the worker writes it while the test thread reads it.
std::atomic<bool> workerChecked{false};

void CheckAlarmOnWorker(ULONG) {
  CheckAlarm();
  // Set after CheckAlarm returns, so a false value seen in the box handler proves that the worker
  // is still held inside the call.
  workerChecked = true;
  DosExit(EXIT_THREAD, 1);
}

// From the statistics thread the box shows on the window thread, which keeps dispatching, and
// the worker waits until it is dismissed.
TEST_F(AlarmTest, MessageBoxFromAWorkerBlocksItUntilDismissed) {
  // These three start at values the checks below reject, so a handler that never ran fails the
  // test.
  bool fromWindowThread = true;
  bool workerWaited = false;
  LONG planetWhileUp = 0;
  zyl::testing::SetMessageBoxHandler([&](const zyl::testing::MessageBoxCall& call) {
    fromWindowThread = call.fromWindowThread;
    workerWaited = !workerChecked;
    planetWhileUp = CurPlanet;
    return MBID_OK;
  });
  CurPlanet = 120;
  SetAlarm(7, 30);
  AlarmActivated = TRUE;
  AlarmType = FALSE;
  // Stored directly, as RunAt would call CheckAlarm on this thread instead of the worker.
  datetime.store(At(7, 30, 0));
  workerChecked = false;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, CheckAlarmOnWorker, 0, 0, 8192), NO_ERROR);
  // The box needs this thread to dispatch; a plain wait here would leave both threads waiting for
  // each other. The limit of 5000 rounds, each sleeping at least 1 ms, ends the loop if the worker
  // never finishes.
  for (int round = 0; round < 5000 && !workerChecked; ++round) {
    zyl::testing::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  zyl::testing::WaitForThreads();
  ASSERT_TRUE(workerChecked);
  EXPECT_FALSE(fromWindowThread);
  EXPECT_TRUE(workerWaited);
  EXPECT_EQ(planetWhileUp, 297);
  EXPECT_EQ(CurPlanet, 120);
}

}  // namespace
