// The client window on the real layer: ticks and their worker threads, the clock with
// statistics off, the mouse, hiding the controls, the popup menu and closing.
#include "shell/client_window.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "clock/alarm_trigger.h"
#include "platform/dos/threads.h"
#include "platform/gpi.h"
#include "platform/help.h"
#include "platform/testing/dos_seams.h"
#include "shell/main_window_fixture.h"
#include "shell/menu.h"
#include "stats/fake_host.h"

namespace {

// Rows print as their names in test listings.
template <typename Row>
requires requires(const Row& row) { row.name; }
// GoogleTest finds this overload by argument-dependent lookup, since the row types live in the
// same unnamed namespace; without it a failing row would be listed as raw bytes. The constraint
// keeps the template away from types that have no name member.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

constexpr LONG kBlack = 0x000000;
constexpr LONG kWhite = 0xFFFFFF;

long CountOf(const std::vector<ULONG>& ids, ULONG id) {
  return std::count(ids.begin(), ids.end(), id);
}

// ---- the completion-flag handshake

struct TickCase {
  // One row for each timer that starts a worker thread. The flag reads 1 while no run is going and
  // 0 from the start of a run until its end, so the same three tests can check both timers.
  const char* name;
  ULONG timer;
  Atomic<BOOL>* flag;
};

const TickCase kTickCases[] = {
    {"AnimationTick", ID_TIMER_PLANETS, &PlanetsThreadCompleted},
    {"StatisticsTick", ID_TIMER_STATS, &StatsThreadCompleted},
};

class HandshakeTest : public MainWindowTest, public ::testing::WithParamInterface<TickCase> {
 protected:
  // With AboutOn left set, the first animation tick would open the About box, and the handshake
  // would no longer be the only thing under test.
  void BeforeCreate() override { AboutOn = 0; }
};

// A run still going: the tick must not even try to start a thread.
TEST_P(HandshakeTest, TickWhileARunIsGoingStartsNothing) {
  // Storing 0 by hand imitates a run that has not finished. The armed failure then serves as a
  // probe: a thread start would use it up, so finding it still armed at the end shows that none
  // was tried.
  GetParam().flag->store(0);
  zyl::testing::FailNextCalls("DosCreateThread", 1);
  Tick(GetParam().timer);
  EXPECT_EQ(GetParam().flag->load(), 0U);
  EXPECT_TRUE(zyl::testing::ShouldFail("DosCreateThread")) << "a thread start was tried";
}

// A tick whose thread cannot start has to leave the flag at 1. If it stayed 0, later ticks would
// take it for a run still going, and that timer would never start a thread again.
TEST_P(HandshakeTest, ThreadThatCannotStartLeavesTheFlagSet) {
  zyl::testing::FailNextCalls("DosCreateThread", 1);
  Tick(GetParam().timer);
  EXPECT_EQ(GetParam().flag->load(), 1U);
}

TEST_P(HandshakeTest, FinishedRunSetsTheFlagAgain) {
  Tick(GetParam().timer);
  // The worker finishes on its own thread, so the flag can only be judged once the threads have
  // ended.
  zyl::testing::WaitForThreads();
  EXPECT_EQ(GetParam().flag->load(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Timers, HandshakeTest, ::testing::ValuesIn(kTickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A real statistics run held in its alarm box: the ticks that come meanwhile start nothing.
TEST_F(MainWindowTest, TickWhileARealRunIsHeldStartsNothing) {
  // The clock and the alarm both stand at 7:30, so the first statistics run finds the alarm due.
  // With AlarmType 0 it rings through a message box, which gives the test a point at which the
  // worker is held in mid-run.
  DATETIME now{};
  now.hours = 7;
  now.minutes = 30;
  now.day = 4;
  now.month = 3;
  now.year = 2031;
  zyl::testing::SetFixedClock(now);
  DATETIME alarm = Alarm1.load();
  alarm.hours = 7;
  alarm.minutes = 30;
  Alarm1.store(alarm);
  AlarmActivated.store(1);
  AlarmType.store(0);
  int heldRuns = 0;
  bool startTried = false;
  zyl::testing::SetMessageBoxHandler([&](const zyl::testing::MessageBoxCall& call) {
    // Boxes raised by the window thread are answered but not counted. A box from another thread is
    // the statistics worker's, and until this handler returns that run cannot finish, so the flag
    // must read 0.
    if (!call.fromWindowThread) {
      ++heldRuns;
      EXPECT_EQ(StatsThreadCompleted.load(), 0U);
      zyl::testing::FailNextCalls("DosCreateThread", 1);
      Tick(ID_TIMER_STATS);
      Tick(ID_TIMER_STATS);
      // ShouldFail also takes back the armed failure if no tick used it, so a later thread start
      // is not made to fail by accident.
      startTried = !zyl::testing::ShouldFail("DosCreateThread");
    }
    return MBID_OK;
  });
  Tick(ID_TIMER_STATS);
  // The window thread keeps handling messages while it waits instead of blocking until the worker
  // ends. The limit of 200 rounds turns a run that never completes into a failed expectation
  // rather than a hang.
  for (int round = 0; round < 200 && StatsThreadCompleted.load() != 1; ++round) {
    zyl::testing::PumpMessages();
    zyl::dos::WaitForThreadsIdle(10);
  }
  zyl::testing::SetFixedClock(std::nullopt);
  EXPECT_EQ(heldRuns, 1);
  EXPECT_FALSE(startTried);
  EXPECT_EQ(StatsThreadCompleted.load(), 1U);
}

TEST_F(MainWindowTest, AnimationTickWithPlanetsOffStartsNothing) {
  AboutOn = 0;
  PlanetsOn = 0;
  // PlanetsOn is 0 and no box is due, so the tick has nothing to do. The failure armed here must
  // survive it, which shows that no thread start was tried.
  zyl::testing::FailNextCalls("DosCreateThread", 1);
  Tick(ID_TIMER_PLANETS);
  EXPECT_TRUE(zyl::testing::ShouldFail("DosCreateThread"));
}

// ---- the About box at the first animation tick

TEST_F(MainWindowTest, AboutBoxOpensAtTheFirstTickOnlyWhilePlanetsKeepTurning) {
  // The failure is armed before the first tick and is meant to be used up by the tick sent from
  // inside the box. That proves the nested tick reached the thread start instead of opening a
  // second About box or returning early.
  zyl::testing::FailNextCalls("DosCreateThread", 1);
  onDialog = [](HWND, ULONG id) {
    if (id == IDD_ABOUT) {
      Tick(ID_TIMER_PLANETS);  // a tick while the box is open goes on to the animation
      EXPECT_FALSE(zyl::testing::ShouldFail("DosCreateThread"));
    }
  };
  Tick(ID_TIMER_PLANETS);
  // This tick comes after the box has closed. The count must still be 1, so the box belongs to the
  // first tick alone and not to each tick that finds AboutOn set.
  Tick(ID_TIMER_PLANETS);
  EXPECT_EQ(CountOf(dialogs, IDD_ABOUT), 1);
  EXPECT_EQ(GameRunning, 1U);
}

TEST_F(MainWindowTest, NoAboutBoxWhenTheStartupDialogIsOff) {
  AboutOn = 0;
  // The first tick uses up the one chance for the box even though AboutOn is 0. Setting AboutOn
  // afterwards must not bring the box up at the second tick.
  Tick(ID_TIMER_PLANETS);
  AboutOn = 1;
  Tick(ID_TIMER_PLANETS);
  EXPECT_EQ(CountOf(dialogs, IDD_ABOUT), 0);
}

// ---- the alarm across statistics off and on

// Statistics switched on again after the alarm minute passed while they were off: the alarm does
// not ring late. While they stay on, a clock set forward across the minute rings.
TEST_F(MainWindowTest, AlarmMinutePassedWithStatisticsOffIsNotRungLate) {
  // The trigger remembers earlier clock readings, so it is reset to keep those of another test
  // from counting as a passed alarm minute.
  ResetAlarmTrigger();
  std::vector<ULONG> beeps;
  zyl::testing::SetBeepRecorder([&](ULONG freq, ULONG) { beeps.push_back(freq); });
  DATETIME alarm = Alarm1.load();
  alarm.hours = 8;
  alarm.minutes = 0;
  Alarm1.store(alarm);
  AlarmActivated.store(1);
  AlarmType.store(1);
  // Each call is one complete statistics tick at a chosen time in March 2031. Waiting for the
  // threads makes the beeps of that tick countable before the clock moves on.
  const auto tickAt = [](UCHAR day, UCHAR hours, UCHAR minutes) {
    zyl::testing::SetFixedClock(DATETIME{hours, minutes, 0, 0, day, 3, 2031, 0, 2});
    Tick(ID_TIMER_STATS);
    zyl::testing::WaitForThreads();
  };
  Command(IDM_STATS_NUMERICAL);
  tickAt(4, 7, 50);
  // The alarm is set for 8:00. Statistics run at 7:50, are off at 8:00 and run again at 8:10; the
  // gap from 7:50 to 8:10 spans the alarm minute but must stay silent.
  Command(IDM_STATS_OFF);
  tickAt(4, 8, 0);
  Command(IDM_STATS_NUMERICAL);
  tickAt(4, 8, 10);
  const std::size_t lateBeeps = beeps.size();
  // On the next day statistics stay on while the clock jumps from 7:10 to 9:00. This gap spans
  // 8:00 too, but now the alarm rings, and its nine beeps are the only ones of the whole test.
  tickAt(5, 7, 10);
  tickAt(5, 9, 0);
  // The recorder holds a reference to the local vector, so it has to be removed before the test
  // returns.
  zyl::testing::SetBeepRecorder(nullptr);
  zyl::testing::SetFixedClock(std::nullopt);
  EXPECT_EQ(lateBeeps, 0U);
  EXPECT_EQ(beeps.size(), 9U);
}

// ---- the clock with statistics off

TEST_F(MainWindowTest, ClockTickWithStatisticsOffClearsRightOfThePlanetAndDrawsTheClock) {
  StatsOn = 0;
  const HWND frame = hwndFrame.load();
  const HPS hps = WinGetPS(frame);
  const POINTL origin{0, 0};
  // The box covers x 0 to 259 and y 0 to 110, the whole 260 by 111 frame. Starting from white
  // makes it visible exactly which pixels the tick clears.
  const POINTL corner{259, 110};
  GpiMove(hps, &origin);
  GpiSetColor(hps, CLR_WHITE);
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  WinReleasePS(hps);
  zyl::testing::FailNextCalls("DosCreateThread", 1);

  Tick(ID_TIMER_STATS);
  zyl::testing::PumpMessages();

  EXPECT_TRUE(zyl::testing::ShouldFail("DosCreateThread")) << "no statistics thread";
  // Coordinates count from the lower left. The cleared area starts at x 74 and y 1, so the pixels
  // one step to the left and one step below keep their white.
  EXPECT_EQ(zyl::testing::ReadPixel(frame, 73, 1), kWhite);
  EXPECT_EQ(zyl::testing::ReadPixel(frame, 74, 0), kWhite);
  EXPECT_EQ(zyl::testing::ReadPixel(frame, 74, 1), kBlack);
  // With a client of 258 by 64 the cleared area ends at x 257 and y 64. The pixels at x 258 and y
  // 65 must still be white.
  const LONG right = cxClient.load() - 1;
  const LONG top = cyClient.load();
  EXPECT_EQ(zyl::testing::ReadPixel(frame, right, 1), kBlack);
  EXPECT_EQ(zyl::testing::ReadPixel(frame, right + 1, 1), kWhite);
  EXPECT_EQ(zyl::testing::ReadPixel(frame, right, top + 1), kWhite);
  // The clock's digits change with the time of day, so the test counts pixels that are not black
  // instead of comparing a picture.
  long drawn = 0;
  for (LONG y = 1; y <= top; ++y) {
    for (LONG x = 74; x <= right; ++x) {
      drawn += zyl::testing::ReadPixel(frame, x, y) != kBlack ? 1 : 0;
    }
  }
  EXPECT_GT(drawn, 0) << "the clock was drawn over the cleared area";
}

TEST_F(MainWindowTest, PaintFillsTheClientBlack) {
  const HPS hps = WinGetPS(hwndClient);
  const POINTL origin{0, 0};
  const POINTL corner{20, 20};
  GpiMove(hps, &origin);
  GpiSetColor(hps, CLR_WHITE);
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  WinReleasePS(hps);
  // A null region invalidates the whole window. The repaint happens when the messages are pumped,
  // and it must cover the white square drawn above.
  WinInvalidateRegion(hwndClient, NULLHANDLE, FALSE);
  zyl::testing::PumpMessages();
  EXPECT_EQ(zyl::testing::ReadPixel(hwndClient, 10, 10), kBlack);
}

TEST_F(MainWindowTest, SizeNotificationsGiveTheClientSize) {
  EXPECT_EQ(cxClient.load(), 258);
  EXPECT_EQ(cyClient.load(), 64);
}

// ---- the mouse

TEST_F(MainWindowTest, RightButtonWithControlsShownStepsToTheNextPlanet) {
  // Starting at the highest number checks the wrap: the step after MaxPlanetNum leads to
  // MinPlanetNum and not past the range.
  CurPlanet.store(MaxPlanetNum);
  WinSendMsg(hwndClient, WM_BUTTON2DOWN, MPVOID, MPVOID);
  EXPECT_EQ(CurPlanet.load(), MinPlanetNum);
}

TEST_F(MainWindowTest, RightDoubleClickUndoesTheStepAndOpensThePlanetDialog) {
  // A double click arrives as a plain press followed by the double-click message. The press steps
  // on from 120, and the second message has to step back before the dialog opens, so the dialog
  // also sees 120.
  CurPlanet.store(120);
  LONG planetWhenOpened = 0;
  onDialog = [&planetWhenOpened](HWND, ULONG id) {
    if (id == IDD_PLANETS1) {
      planetWhenOpened = CurPlanet.load();
    }
  };
  WinSendMsg(hwndClient, WM_BUTTON2DOWN, MPVOID, MPVOID);
  WinSendMsg(hwndClient, WM_BUTTON2DBLCLK, MPVOID, MPVOID);
  EXPECT_EQ(planetWhenOpened, 120);
  EXPECT_EQ(CurPlanet.load(), 120);
}

TEST_F(MainWindowTest, LeftDoubleClickWithControlsShownReversesTheRotation) {
  WinSendMsg(hwndClient, WM_BUTTON1DBLCLK, MPVOID, MPVOID);
  EXPECT_EQ(Direction.load(), 0U);
  EXPECT_TRUE(Checked(ActionBar(), IDM_COUNTERCLOCKWISE));
  EXPECT_FALSE(Checked(ActionBar(), IDM_CLOCKWISE));
  WinSendMsg(hwndClient, WM_BUTTON1DBLCLK, MPVOID, MPVOID);
  EXPECT_EQ(Direction.load(), 1U);
  EXPECT_TRUE(Checked(ActionBar(), IDM_CLOCKWISE));
}

TEST_F(MainWindowTest, LeftDoubleClickWithControlsHiddenOnlyShowsThem) {
  // Once the controls are hidden, the double click brings them back and does nothing else:
  // Direction keeps its 1, and the frame returns to its full height of 111.
  ToggleFrameControls(hwndFrame.load());
  WinSendMsg(hwndClient, WM_BUTTON1DBLCLK, MPVOID, MPVOID);
  EXPECT_EQ(TitleBarHidden, 0U);
  EXPECT_EQ(Direction.load(), 1U);
  EXPECT_EQ(FramePos().cy, 111);
}

TEST_F(MainWindowTest, KeysHelpQueryAnswersTheKeysPanel) {
  EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndClient, HM_QUERY_KEYS_HELP, MPVOID, MPVOID)), 11407U);
}

// ---- hiding and showing the frame controls

TEST_F(MainWindowTest, HidingKeepsTheLowerLeftCornerAndWidthAndDetachesTheControls) {
  const SWP before = FramePos();
  ASSERT_EQ(before.cy, 111);
  Command(IDM_HIDE);
  const SWP hidden = FramePos();
  EXPECT_EQ(TitleBarHidden, 1U);
  EXPECT_EQ(hidden.x, before.x);
  EXPECT_EQ(hidden.y, before.y);
  EXPECT_EQ(hidden.cx, 260);
  // The frame loses 45 of its 111 pixels in height, the room the controls took. The client keeps
  // its 258 by 64 size, as checked below.
  EXPECT_EQ(hidden.cy, 66);
  for (const ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU}) {
    EXPECT_EQ(WinWindowFromID(hwndFrame.load(), id), NULLHANDLE) << "control " << id;
  }
  // The action bar is moved under the object window rather than destroyed. That is why showing the
  // controls again can put the very same hwndMenu and hwndTitle back.
  EXPECT_EQ(WinQueryWindow(hwndMenu, QW_PARENT), HWND_OBJECT);
  SWP client{};
  WinQueryWindowPos(hwndClient, &client);
  EXPECT_EQ(client.cx, 258);
  EXPECT_EQ(client.cy, 64);

  Command(IDM_HIDE);
  const SWP shown = FramePos();
  EXPECT_EQ(TitleBarHidden, 0U);
  EXPECT_EQ(shown.x, before.x);
  EXPECT_EQ(shown.y, before.y);
  EXPECT_EQ(shown.cy, 111);
  EXPECT_EQ(WinWindowFromID(hwndFrame.load(), FID_MENU), hwndMenu);
  EXPECT_EQ(WinWindowFromID(hwndFrame.load(), FID_TITLEBAR), hwndTitle);
}

TEST_F(MainWindowTest, FailedResizeWhileHidingShowsTheMessageAndKeepsTheSize) {
  // Only the resize fails. The controls still count as hidden, the frame keeps its height of 111,
  // and the user gets a single message box.
  zyl::testing::FailNextCalls("WinSetWindowPos", 1);
  ToggleFrameControls(hwndFrame.load());
  EXPECT_EQ(TitleBarHidden, 1U);
  EXPECT_EQ(FramePos().cy, 111);
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].text, "The standard windows could not be created.");
}

class SavedHiddenControlsTest : public MainWindowTest {
 protected:
  // These values have to be in place before the window is made, as if they came from saved
  // settings, because the first show acts on them.
  void BeforeCreate() override {
    TitleBarHidden = 1;
    StatsBoth.store(1);
  }
};

TEST_F(SavedHiddenControlsTest, FirstShowHidesTheControlsAtTheWideWidth) {
  EXPECT_EQ(TitleBarHidden, 1U);
  EXPECT_EQ(FramePos().cx, 309);
  EXPECT_EQ(FramePos().cy, 66);
  EXPECT_EQ(WinWindowFromID(hwndFrame.load(), FID_TITLEBAR), NULLHANDLE);
  // The command now shows the controls. The height grows from 66 to 111, while the width stays at
  // the 309 that StatsBoth calls for instead of the usual 260.
  Command(IDM_HIDE);
  EXPECT_EQ(FramePos().cx, 309);
  EXPECT_EQ(FramePos().cy, 111);
}

// A command from the popup moves the marks of the detached action bar as well.
TEST_F(MainWindowTest, PopupCommandMovesTheActionBarMarks) {
  Command(IDM_HIDE);
  // The right button opens the popup only in the hidden form; with the controls shown it steps to
  // the next planet.
  WinSendMsg(hwndClient, WM_BUTTON2DOWN, MPVOID, MPVOID);
  const HWND popup = hwndPopupMenu;
  ASSERT_NE(popup, NULLHANDLE);
  EXPECT_TRUE(Checked(popup, IDM_STATS_NUMERICAL));
  EXPECT_TRUE(Checked(popup, IDM_MEDIUM));
  Command(IDM_SLOW);
  Command(IDM_STATS_MOUNTAINOUS);
  // Showing the controls attaches the action bar to the frame again, so it can be found by its
  // identifier and its marks read.
  Command(IDM_HIDE);
  const HWND actionBar = WinWindowFromID(hwndFrame.load(), FID_MENU);
  ASSERT_NE(actionBar, NULLHANDLE);
  EXPECT_TRUE(Checked(actionBar, IDM_SLOW));
  EXPECT_FALSE(Checked(actionBar, IDM_MEDIUM));
  EXPECT_TRUE(Checked(actionBar, IDM_STATS_MOUNTAINOUS));
  EXPECT_FALSE(Checked(actionBar, IDM_STATS_NUMERICAL));
}

TEST_F(MainWindowTest, PopupOpensRightOfAndAboveTheFramesLowerLeftCorner) {
  Command(IDM_HIDE);
  // Only SWP_MOVE is given, so the zero width and height are ignored. With the frame's corner at
  // 200, 300 the popup belongs at 300, 325, which is 100 to the right and 25 up.
  WinSetWindowPos(hwndFrame.load(), HWND_TOP, 200, 300, 0, 0, SWP_MOVE);
  WinSendMsg(hwndClient, WM_BUTTON2DOWN, MPVOID, MPVOID);
  zyl::testing::PumpMessages();
  EXPECT_EQ(PlanetPosition.x, 200);
  EXPECT_EQ(PlanetPosition.y, 300);
  SWP popup{};
  ASSERT_TRUE(WinQueryWindowPos(hwndPopupMenu, &popup));
  EXPECT_EQ(popup.x, 300);
  EXPECT_EQ(popup.y, 325);
}

TEST_F(MainWindowTest, EachPopupIsAFreshInstanceWithTheCurrentMarks) {
  Command(IDM_HIDE);
  WinSendMsg(hwndClient, WM_BUTTON2DOWN, MPVOID, MPVOID);
  const HWND first = hwndPopupMenu;
  Command(IDM_COUNTERCLOCKWISE);
  // A second press while a popup exists must replace it. The first handle then has no parent left
  // to report, so the old menu does not linger, and the new one carries the mark changed in
  // between.
  WinSendMsg(hwndClient, WM_BUTTON2DOWN, MPVOID, MPVOID);
  EXPECT_NE(hwndPopupMenu, first);
  EXPECT_EQ(WinQueryWindow(first, QW_PARENT), NULLHANDLE) << "the earlier instance is destroyed";
  EXPECT_TRUE(Checked(hwndPopupMenu, IDM_COUNTERCLOCKWISE));
  EXPECT_FALSE(Checked(hwndPopupMenu, IDM_CLOCKWISE));
}

// ---- statistics references

// /proc/meminfo cannot be read while the window is made: the available-memory bar starts full
// at the first readable figures and falls from there, instead of staying empty and red.
class UnreadableMemInfoAtCreationTest : public MainWindowTest {
 protected:
  // The figures are removed before the window is made, so creation finds no available-memory value
  // to use as the reference for a full bar.
  void BeforeCreate() override {
    AboutOn = 0;
    host_.RemoveMemInfo();
  }

  // One statistics run showing available memory as a bar.
  void ShowAvailableBar() {
    DisplayMode = 2;
    Tick(ID_TIMER_STATS);
    zyl::testing::WaitForThreads();
    zyl::testing::PumpMessages();
  }
  static LONG BarPixel(LONG x) { return zyl::testing::ReadPixel(hwndFrame.load(), x, 10); }

  zyl::testing::FakeHost host_;
};

TEST_F(UnreadableMemInfoAtCreationTest, AvailableBarStartsFullAtTheFirstReadableFigures) {
  Command(IDM_STATS_GRAPHICAL);
  // The first readable figure, 8000, becomes the reference. The bar is therefore full although
  // only half of the 16000 is available.
  host_.SetMemInfo(16000, 8000);
  InfoLoop = 3;
  ShowAvailableBar();
  EXPECT_EQ(BarPixel(165), 0x008000) << "a full green bar";

  // 2000 is a quarter of the 8000 reference, so the bar ends at x 97 and x 98 is already black.
  // Measured against the total of 16000 it would be only an eighth.
  host_.SetMemInfo(16000, 2000);
  InfoLoop = 3;
  ShowAvailableBar();
  EXPECT_EQ(BarPixel(97), 0xFFFF00) << "a quarter of the first reading, yellow";
  EXPECT_EQ(BarPixel(98), kBlack);
}

// ---- closing

TEST_F(MainWindowTest, CloseReleasesThePlanetSpaceAndEndsTheLoop) {
  ASSERT_NE(hpsPlanet.load(), NULLHANDLE);
  WinSendMsg(hwndClient, WM_CLOSE, MPVOID, MPVOID);
  EXPECT_EQ(hpsPlanet.load(), NULLHANDLE);
  QMSG qmsg{};
  int dispatched = 0;
  // WinGetMsg returns FALSE when it takes WM_QUIT from the queue. The limit of 100 stops a stream
  // of messages that never brings it.
  while (WinGetMsg(hab.load(), &qmsg, NULLHANDLE, 0, 0) && dispatched < 100) {
    WinDispatchMsg(hab.load(), &qmsg);
    ++dispatched;
  }
  EXPECT_LT(dispatched, 100) << "WM_QUIT ended the loop";
}

TEST_F(MainWindowTest, AnimationTickAfterCloseDrawsNothingAndDoesNotCrash) {
  AboutOn = 0;
  WinSendMsg(hwndClient, WM_CLOSE, MPVOID, MPVOID);
  // The drawing space is already released here. A late tick has to cope with that and still leave
  // the completion flag at 1.
  Tick(ID_TIMER_PLANETS);
  zyl::testing::WaitForThreads();
  EXPECT_EQ(PlanetsThreadCompleted.load(), 1U);
}

}  // namespace
