// The message queue, sending across threads, nested loops, timers and message boxes.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/dos.h"
#include "platform/dos/threads.h"
#include "platform/win/window_object.h"
#include "win_fixture.h"

namespace zyl::testing {
namespace {

// Lies in the range that starts at WM_USER, so it cannot be mistaken for a system message such as
// WM_TIMER when the log is counted.
constexpr ULONG WM_PING = WM_USER + 1;
// Longest wait in milliseconds, so that something that never happens ends in a failed check and
// not in a hang.
constexpr int kPatienceMs = 5000;

class QueueTest : public WinFixture {
 protected:
  // Lets Qt run (timers fire) without dispatching posted messages.
  static void RunQtOnly(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Pumps until a message arrives, at most kPatienceMs.
  static bool PumpUntil(ULONG msg) {
    QElapsedTimer clock;
    clock.start();
    // Both steps are needed: processEvents lets Qt's timers fire and post, and PumpMessages
    // dispatches what was posted so that it reaches the log.
    while (Count(msg) == 0 && clock.elapsed() < kPatienceMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      PumpMessages();
    }
    // Decided by the log and not by the clock, so a message taken in the last round still counts.
    return Count(msg) > 0;
  }
};

TEST_F(QueueTest, GetMsgReturnsPostedMessagesInOrderAndFalseForQuit) {
  CreateFrame();
  // Messages logged while the frame was created are dropped, so that the counts below are about
  // this test alone.
  Log().clear();
  ASSERT_TRUE(WinPostMsg(client_, WM_PING, MPFROMLONG(1), nullptr));
  ASSERT_TRUE(WinPostMsg(client_, WM_PING, MPFROMLONG(2), nullptr));
  ASSERT_TRUE(WinPostMsg(client_, WM_QUIT, nullptr, nullptr));
  QMSG qmsg{};
  std::vector<std::uintptr_t> seen;
  // WM_QUIT makes WinGetMsg return FALSE, which ends the loop, yet qmsg is still filled in, as the
  // check after the loop shows.
  while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) {
    seen.push_back(LONGFROMMP(qmsg.mp1));
    WinDispatchMsg(hab_, &qmsg);
  }
  EXPECT_EQ(qmsg.msg, WM_QUIT);
  EXPECT_EQ(seen, (std::vector<std::uintptr_t>{1, 2}));
  EXPECT_EQ(Count(WM_PING), 2);
}

TEST_F(QueueTest, PostingToADeadWindowFails) {
  CreateFrame();
  // Destroying the frame takes its client along, so client_ is a dead handle from here on.
  WinDestroyWindow(frame_);
  EXPECT_FALSE(WinPostMsg(client_, WM_PING, nullptr, nullptr));
}

TEST_F(QueueTest, SendFromAWorkerRunsOnTheWindowThreadAndReturnsTheReply) {
  CreateFrame();
  HWND menu = WinWindowFromID(frame_, FID_MENU);
  // 99 means no reply yet. A wrong reply such as 0 still ends the pumping loop and then fails the
  // check.
  std::atomic<std::uintptr_t> reply{99};
  std::thread worker([&] {
    WinSendMsg(client_, WM_PING, nullptr, nullptr);
    reply = LONGFROMMR(
        WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(6188, TRUE), MPFROMSHORT(MIA_CHECKED)));
  });
  while (reply == 99) PumpMessages();
  // Joining has to wait until the pumping is done: the worker is blocked in WinSendMsg until this
  // thread runs the window procedure, so an earlier join would deadlock.
  worker.join();
  ASSERT_EQ(Count(WM_PING), 1);
  EXPECT_TRUE(Last(WM_PING)->onWindowThread);
  EXPECT_EQ(reply, MIA_CHECKED);
}

TEST_F(QueueTest, PostedMessagesReachTheirWindowDuringAModalLoop) {
  CreateFrame();
  Log().clear();
  std::thread worker([&] { WinPostMsg(client_, WM_PING, nullptr, nullptr); });
  // The modal loop runs until its condition holds, here as soon as the worker's message has been
  // dispatched and logged.
  zyl::win::RunModalLoop([] { return Count(WM_PING) > 0; });
  worker.join();
  EXPECT_EQ(Count(WM_PING), 1);
}

TEST_F(QueueTest, QuitPostedDuringAModalLoopStillEndsTheMainLoop) {
  CreateFrame();
  // The quit is queued ahead of the ping, so the modal loop has to get past it to reach the ping,
  // and must keep it for the WinGetMsg below.
  WinPostMsg(client_, WM_QUIT, nullptr, nullptr);
  WinPostMsg(client_, WM_PING, nullptr, nullptr);
  zyl::win::RunModalLoop([] { return Count(WM_PING) > 0; });
  QMSG qmsg{};
  EXPECT_FALSE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_QUIT);
}

TEST_F(QueueTest, TimerTicksWhileAModalLoopRuns) {
  CreateFrame();
  Log().clear();
  ASSERT_EQ(WinStartTimer(hab_, client_, 666, 5), 666U);
  zyl::win::RunModalLoop([] { return Count(WM_TIMER) >= 2; });
  // A tick carries the id of its timer in the low 16 bits of mp1.
  EXPECT_EQ(SHORT1FROMMP(Last(WM_TIMER)->mp1), 666);
}

TEST_F(QueueTest, TimerNeverHasTwoTicksOfOneIdWaiting) {
  CreateFrame();
  Log().clear();
  ASSERT_NE(WinStartTimer(hab_, client_, 666, 1), 0U);
  ASSERT_NE(WinStartTimer(hab_, client_, 667, 1), 0U);
  // At a period of 1 ms many ticks fall due in these 40 ms while none is dispatched, so each id
  // can have at most its one waiting tick.
  RunQtOnly(40);
  // Both timers stop before the pump, so it finds just the ticks that were already waiting. The
  // expected total of 2, one for each id, also shows that stopping a timer leaves its waiting tick
  // in the queue.
  WinStopTimer(hab_, client_, 666);
  WinStopTimer(hab_, client_, 667);
  PumpMessages();
  EXPECT_EQ(Count(WM_TIMER), 2);
}

TEST_F(QueueTest, StartingARunningTimerRestartsItWithTheNewPeriod) {
  CreateFrame();
  Log().clear();
  // Ten minutes is far longer than PumpUntil waits, so a tick seen there can come only from the
  // restart with 1 ms.
  ASSERT_NE(WinStartTimer(hab_, client_, 666, 600000), 0U);
  ASSERT_NE(WinStartTimer(hab_, client_, 666, 1), 0U);
  EXPECT_TRUE(PumpUntil(WM_TIMER));
  ASSERT_TRUE(WinStopTimer(hab_, client_, 666));
  // The timer is no longer running, so a second stop reports failure.
  EXPECT_FALSE(WinStopTimer(hab_, client_, 666));
  // Takes out a tick that may still have been queued at the stop; after the log is cleared, one
  // more tick would mean that the timer is still running.
  PumpMessages();
  Log().clear();
  RunQtOnly(20);
  PumpMessages();
  EXPECT_EQ(Count(WM_TIMER), 0);
}

// A period shorter than the timer resolution runs at the resolution, never as a busy loop; one
// longer than the host can wait (a negative 16-bit period as the program passes it) fails.
TEST_F(QueueTest, TimerPeriodRule) {
  CreateFrame();
  Log().clear();
  // The first value is 2^31, one more than a signed 32-bit count can hold. The last is -250 turned
  // into an unsigned 32-bit number, 4294967296 - 250 = 4294967046.
  for (const ULONG period : {0x80000000U, 0xFFFFFFFFU, static_cast<ULONG>(SHORT{-250})}) {
    EXPECT_EQ(WinStartTimer(hab_, client_, 667, period), 0U) << period;
  }
  ASSERT_EQ(WinStartTimer(hab_, client_, 666, 0), 666U);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 200) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    PumpMessages();
  }
  WinStopTimer(hab_, client_, 666);
  EXPECT_GE(Count(WM_TIMER), 3);
  // At 20 ms a span of 200 ms holds ten ticks, and one more is allowed at the edge. The lower
  // bound of 3 leaves room for a slow machine.
  EXPECT_LE(Count(WM_TIMER), 11) << "faster than a 20 ms resolution";
  // The refused timer 667 must not have ticked, so each tick in the log has to belong to 666.
  EXPECT_TRUE(std::all_of(Log().begin(), Log().end(), [](const Received& r) {
    return r.msg != WM_TIMER || SHORT1FROMMP(r.mp1) == 666;
  }));
}

// The one-second timer ticks just after the wall-clock second turns, and the quarter-second
// timer due at the same moment comes with it from the same wake-up.
TEST_F(QueueTest, TimersThatDivideASecondTickTogetherInPhaseWithTheWallClock) {
  CreateFrame();
  ASSERT_NE(WinStartTimer(hab_, client_, 666, 250), 0U);
  ASSERT_NE(WinStartTimer(hab_, client_, 667, 1000), 0U);
  for (int second = 0; second < 2; ++second) {
    Log().clear();
    // Rounds go by until one ends with the tick of the one-second timer. The log is cleared before
    // each round, so the count below covers a single wake-up, and the quarter-second tick has to
    // come before the other.
    while (Count(WM_TIMER) == 0 || SHORT1FROMMP(Last(WM_TIMER)->mp1) != 667) {
      Log().clear();
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      PumpMessages();
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // The remainder is the number of milliseconds since the wall-clock second turned: the tick
    // must come within its first tenth.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000,
              100);
    EXPECT_EQ(Count(WM_TIMER), 2) << "the two ticks of the second came apart";
  }
}

// Ticks due together each start a run, as the client window does; the first run begins only
// once every tick of the moment has been taken, so one host thread wakes for all of them.
constexpr int kMostTicks = 64;
// Counted up by the message loop and read by the threads it starts, hence atomic.
std::atomic<int> ticksTaken{0};
// Indexed by tick number, which starts at 1, so the array has one slot more than there are ticks
// and slot 0 stays unused.
std::array<std::atomic<int>, kMostTicks + 1> takenWhenRunBegan{};

// Body of the thread started for a tick: it notes how many ticks the loop had taken by the time
// the thread began to run.
void NoteTicksTaken(ULONG tick) { takenWhenRunBegan[tick] = ticksTaken.load(); }

TEST_F(QueueTest, RunsOfTicksDueTogetherBeginOnceEveryTickOfTheMomentIsTaken) {
  CreateFrame();
  ASSERT_NE(WinStartTimer(hab_, client_, 666, 100), 0U);
  ASSERT_NE(WinStartTimer(hab_, client_, 667, 200), 0U);
  ticksTaken = 0;
  std::array<std::chrono::steady_clock::time_point, kMostTicks + 1> takenAt{};
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1100);
  QMSG qmsg{};
  // The limit on ticks also keeps the array indexes in range: the last tick that can be taken is
  // number 64, the last slot.
  while (std::chrono::steady_clock::now() < end && ticksTaken < kMostTicks &&
         WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) {
    // Messages are taken but not dispatched here, and whatever is not a timer tick is dropped.
    if (qmsg.msg != WM_TIMER) continue;
    const int tick = ++ticksTaken;
    takenAt[tick] = std::chrono::steady_clock::now();
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, NoteTicksTaken, static_cast<ULONG>(tick), 0, 8192), NO_ERROR);
  }
  WinStopTimer(hab_, client_, 666);
  WinStopTimer(hab_, client_, 667);
  // The slots in takenWhenRunBegan are filled by the threads, so they must have finished before
  // the checks read them.
  ASSERT_TRUE(dos::WaitForThreadsIdle(kPatienceMs));
  int together = 0;
  for (int tick = 1; tick < ticksTaken; ++tick) {
    // A tick more than 20 ms before the next one belongs to another moment and says nothing about
    // ticks due together.
    if (takenAt[tick + 1] - takenAt[tick] > std::chrono::milliseconds(20)) continue;
    ++together;
    // If ticks 2 and 3 were taken together, the run of tick 2 must have seen a count of at least
    // 3; a count of 2 means it began too early.
    EXPECT_GT(takenWhenRunBegan[tick].load(), tick)
        << "the run of tick " << tick << " began before the next tick was taken";
  }
  // The 200 ms timer falls due about five times in 1100 ms, each time beside the 100 ms one.
  // Without this check the loop could pass without having compared anything.
  EXPECT_GE(together, 3) << "the two timers never ticked together";
}

TEST_F(QueueTest, TimerFailsOnADeadWindowAndThroughTheSeam) {
  CreateFrame();
  // One failure is ordered, so the first start fails and the same call right after it succeeds.
  FailNextCalls("WinStartTimer", 1);
  EXPECT_EQ(WinStartTimer(hab_, client_, 666, 250), 0U);
  EXPECT_NE(WinStartTimer(hab_, client_, 666, 250), 0U);
  WinDestroyWindow(frame_);
  EXPECT_EQ(WinStartTimer(hab_, client_, 667, 250), 0U);
}

TEST_F(QueueTest, WorkerMessageBoxIsShownOnTheWindowThreadAndWaitsForItsAnswer) {
  CreateFrame();
  std::vector<MessageBoxCall> calls;
  bool handlerOnWindowThread = false;
  // The handler answers in place of a real box and notes which thread it runs on.
  SetMessageBoxHandler([&](const MessageBoxCall& call) {
    calls.push_back(call);
    handlerOnWindowThread = zyl::win::IsWindowThread();
    return MBID_OK;
  });
  // 0 means no answer yet. This thread has to pump until the answer is there, as the worker's box
  // is handled on the window thread.
  std::atomic<ULONG> answer{0};
  std::thread worker([&] {
    answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "It is time\n", "\xCD Alarm \xCD", 0,
                           MB_OK | MB_INFORMATION | MB_SYSTEMMODAL);
  });
  while (answer == 0) PumpMessages();
  worker.join();
  EXPECT_EQ(answer, MBID_OK);
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_TRUE(handlerOnWindowThread);
  EXPECT_FALSE(calls[0].fromWindowThread);
  EXPECT_EQ(calls[0].text, "It is time\n");
  // The handler gets the title in the program's own bytes; they become Unicode only for a real
  // box, as the next test shows.
  EXPECT_EQ(calls[0].title, "\xCD Alarm \xCD");
  EXPECT_EQ(calls[0].style, MB_OK | MB_INFORMATION | MB_SYSTEMMODAL);
}

TEST_F(QueueTest, RealBoxShowsTextAndIconWhileTimersKeepTicking) {
  CreateFrame();
  Log().clear();
  ASSERT_NE(WinStartTimer(hab_, client_, 666, 5), 0U);
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool onTop = false;
  // Answers the box once the timer has ticked behind it.
  QTimer answer;
  // WinMessageBox blocks this thread until the box is answered, so the answer has to come from a
  // timer that fires inside the box's own loop.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no box yet, or fewer than two ticks behind it, the timer just tries again 5 ms later.
    if (box == nullptr || Count(WM_TIMER) < 2) return;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // The properties are copied before this click, since the box ends with it.
    box->button(QMessageBox::Ok)->click();
  });
  answer.start(5);
  ULONG result = WinMessageBox(HWND_DESKTOP, client_, "Line one\nLine two", "\xCD\xCD Info", 0,
                               MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
  EXPECT_EQ(result, MBID_OK);
  EXPECT_GE(Count(WM_TIMER), 2);
  EXPECT_EQ(title, QString::fromUtf8("══ Info"));
  EXPECT_EQ(text, "Line one\nLine two");
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_TRUE(onTop);
}

TEST_F(QueueTest, TerminateEndsAWorkerBoxWithAnErrorAndDestroysWhatIsLeft) {
  CreateFrame();
  std::atomic<ULONG> answer{0};
  std::thread worker(
      [&] { answer = WinMessageBox(HWND_DESKTOP, client_, "Never shown", "Title", 0, MB_OK); });
  // Gives the worker time to get into WinMessageBox. Nothing is pumped meanwhile, so its box is
  // still waiting when the layer ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(WinTerminate(hab_));
  worker.join();
  EXPECT_EQ(answer, MBID_ERROR);
  EXPECT_EQ(zyl::win::Find(frame_), nullptr);
  EXPECT_FALSE(WinTerminate(hab_));
  // The old handle has ended, so the fixture's hab_ is given a live one again.
  hab_ = WinInitialize(0);
  ASSERT_NE(hab_, NULLHANDLE);
}

std::atomic<HPS> drawingPs{NULLHANDLE};
std::atomic<bool> drawerStarted{false};

// A logical thread body that keeps drawing for a while, as a slow statistics run would.
void DrawForAWhile(ULONG) {
  // Tells the test that drawing is under way, so that WinTerminate meets a busy thread and not one
  // yet to start.
  drawerStarted = true;
  POINTL origin{0, 0}, corner{63, 63};
  for (int i = 0; i < 2000; ++i) {
    GpiMove(drawingPs, &origin);
    GpiBox(drawingPs, DRO_FILL, &corner, 0, 0);
  }
}

TEST_F(QueueTest, TerminateWithAWorkerStillDrawingNeitherHangsNorCrashes) {
  CreateFrame();
  drawingPs = WinGetPS(client_);
  drawerStarted = false;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, DrawForAWhile, 0, 0, 8192), 0U);
  while (!drawerStarted) std::this_thread::yield();
  EXPECT_TRUE(WinTerminate(hab_));
  EXPECT_EQ(zyl::win::Find(frame_), nullptr);
  // The body has no early exit and goes through all its 2000 rounds even after the layer has
  // ended, so the test waits for it before it goes on.
  WaitForThreads();
  POINTL corner{1, 1};
  // A call on the ended handle has to return an error and not draw.
  EXPECT_EQ(GpiBox(drawingPs, DRO_FILL, &corner, 0, 0), 0);
  EXPECT_FALSE(WinReleasePS(drawingPs)) << "the layer's end ended the handle";
  hab_ = WinInitialize(0);
  ASSERT_NE(hab_, NULLHANDLE);
}

TEST_F(QueueTest, AnchorBlockAndQueueFailThroughTheSeam) {
  FailNextCalls("WinInitialize", 1);
  EXPECT_EQ(WinInitialize(0), NULLHANDLE);
  FailNextCalls("WinCreateMsgQueue", 1);
  EXPECT_EQ(WinCreateMsgQueue(hab_, 0), NULLHANDLE);
  HMQ hmq = WinCreateMsgQueue(hab_, 0);
  EXPECT_NE(hmq, NULLHANDLE);
  EXPECT_TRUE(WinDestroyMsgQueue(hmq));
  // The handle ended with the first destroy, so a second one fails.
  EXPECT_FALSE(WinDestroyMsgQueue(hmq));
}

}  // namespace
}  // namespace zyl::testing
