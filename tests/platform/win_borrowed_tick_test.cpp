// Ticks dispatched by the thread that serves them while the window thread sleeps in the
// program's loop: in their place among posted messages, never beside the window thread.
#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/dos.h"
#include "platform/dos/threads.h"
#include "platform/gpi.h"
#include "win_fixture.h"

namespace zyl::testing {
namespace {

constexpr ULONG WM_ECHO = WM_USER + 1;   // posted by a tick's procedure, for the next tick
constexpr ULONG WM_NUDGE = WM_USER + 2;  // posted by a worker, serial in mp1

// What the client's procedure saw; its counters are written by whichever thread dispatches.
struct Seen {
  std::atomic<int> inside{0};
  std::atomic<bool> windowThreadBusy{false};
  std::atomic<int> overlaps{0};
  std::atomic<int> orderFaults{0};
  std::atomic<int> ticks{0};
  std::atomic<int> borrowed{0};
  std::atomic<int> echoes{0};
  std::atomic<std::uintptr_t> lastNudge{0};
  int quitAfter = 0;
  bool echo = false;
  bool blockOnce = false;  // the first run a borrowed tick starts blocks for a while
  std::atomic<bool> blocked{false};
  std::atomic<int> ticksWhileBlocked{-1};
  std::atomic<BOOL> runDone{TRUE};
  HWND client = NULLHANDLE;
};
Seen* seen = nullptr;

// A run the ticks start, drawing into the client as the program's runs do.
void DrawRun(ULONG color) {
  const HPS hps = WinGetPS(seen->client);
  POINTL corner{10, 10};
  GpiSetColor(hps, static_cast<LONG>(color % 2 == 0 ? CLR_RED : CLR_BLUE));
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  WinReleasePS(hps);
  seen->runDone.store(TRUE, std::memory_order_release);
}

constexpr auto kTickPeriod = std::chrono::milliseconds(20);
constexpr auto kBlockedFor = kTickPeriod * 15;

// A run that calls something that may block, as a tone or a slow file system holds it up.
void BlockingRun(ULONG) {
  const int before = seen->ticks.load();
  zyl::dos::RunMayBlock();
  std::this_thread::sleep_for(kBlockedFor);
  seen->ticksWhileBlocked.store(seen->ticks.load() - before);
  seen->runDone.store(TRUE, std::memory_order_release);
}

void OnTick(HWND hwnd) {
  const int tick = seen->ticks.fetch_add(1) + 1;
  const bool borrowed = !zyl::win::IsWindowThread();
  if (borrowed) ++seen->borrowed;
  // Ticks still queued when the loop has ended start nothing, so that no run outlives the test.
  if (tick > seen->quitAfter) return;
  // The echo of the tick before was posted before this tick came due: it is dispatched first.
  if (seen->echo && seen->echoes.load() != tick - 1) ++seen->orderFaults;
  if (seen->echo) {
    WinPostMsg(hwnd, WM_ECHO, MPFROMLONG(tick), nullptr);
    // Held past the next tick's time: that tick is due while the echo waits in the queue and
    // the window thread has not yet had it, as the serving thread lets go.
    if (borrowed) std::this_thread::sleep_for(kTickPeriod + kTickPeriod / 4);
  }
  if (seen->runDone.load(std::memory_order_acquire) == TRUE) {
    seen->runDone.store(FALSE, std::memory_order_relaxed);
    TID tid = 0;
    const PFNTHREAD body =
        seen->blockOnce && borrowed && !seen->blocked.exchange(true) ? BlockingRun : DrawRun;
    if (DosCreateThread(&tid, body, static_cast<ULONG>(tick), 0, 8192) != NO_ERROR) {
      seen->runDone.store(TRUE, std::memory_order_relaxed);
    }
  }
  // A run that blocked ends the loop once it is over.
  if (seen->ticksWhileBlocked.load() >= 0 && tick < seen->quitAfter) seen->quitAfter = tick;
  if (tick == seen->quitAfter) WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
}

MRESULT TickProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (seen->inside.fetch_add(1) != 0 || seen->windowThreadBusy.load()) ++seen->overlaps;
  switch (msg) {
    case WM_TIMER:
      OnTick(hwnd);
      break;
    case WM_ECHO:
      ++seen->echoes;
      break;
    case WM_NUDGE:
      if (LONGFROMMP(mp1) != seen->lastNudge.load() + 1) ++seen->orderFaults;
      seen->lastNudge.store(LONGFROMMP(mp1));
      break;
    default:
      break;
  }
  if (seen->windowThreadBusy.load()) ++seen->overlaps;
  seen->inside.fetch_sub(1);
  return msg == WM_TIMER || msg == WM_ECHO || msg == WM_NUDGE
             ? nullptr
             : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class BorrowedTickTest : public WinFixture {
 protected:
  void SetUp() override {
    WinFixture::SetUp();
    seen_ = std::make_unique<Seen>();
    seen = seen_.get();
    ASSERT_TRUE(WinRegisterClass(hab_, kClientClass, TickProc, CS_SIZEREDRAW, 0));
    CreateFrame();
    seen->client = client_;
  }
  void TearDown() override {
    // The last run may still be drawing: it ends before its window and its record go.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen->runDone.load(std::memory_order_acquire) != TRUE &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    WinFixture::TearDown();
    seen = nullptr;
  }

  // The program's loop, with a worker posting numbered messages all along and a Qt timer that
  // keeps the window thread waking and sleeping; it notes the procedure running meanwhile.
  void RunLoopWithTraffic(std::chrono::microseconds nudgeEvery) {
    std::atomic<bool> done{false};
    std::thread nudger([&] {
      for (std::uintptr_t serial = 1; !done.load(); ++serial) {
        WinPostMsg(client_, WM_NUDGE, MPFROMLONG(serial), nullptr);
        std::this_thread::sleep_for(nudgeEvery);
      }
    });
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [] {
      seen->windowThreadBusy.store(true);
      if (seen->inside.load() != 0) ++seen->overlaps;
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(30);
      while (std::chrono::steady_clock::now() < until) {
      }
      if (seen->inside.load() != 0) ++seen->overlaps;
      seen->windowThreadBusy.store(false);
    });
    probe.start(1);
    QMSG qmsg{};
    while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab_, &qmsg);
    probe.stop();
    done = true;
    nudger.join();
  }

  std::unique_ptr<Seen> seen_;
};

TEST_F(BorrowedTickTest, NeverOvertakesAMessagePostedBeforeItNorRunsBesideTheWindowThread) {
  seen->echo = true;
  seen->quitAfter = 100;
  ASSERT_NE(WinStartTimer(hab_, client_, 666, kTickPeriod.count()), 0U);
  RunLoopWithTraffic(std::chrono::microseconds(700));
  WinStopTimer(hab_, client_, 666);
  EXPECT_EQ(seen->orderFaults.load(), 0);
  EXPECT_EQ(seen->overlaps.load(), 0);
  EXPECT_GT(seen->borrowed.load(), 0) << "no tick was dispatched off the window thread";
  EXPECT_LT(seen->borrowed.load(), seen->ticks.load()) << "the first tick shows the loop's way";
}

// The serving thread runs the runs of the ticks it dispatched: while one of them blocks, the
// ticks keep coming all the same.
TEST_F(BorrowedTickTest, TicksGoOnWhileARunOfABorrowedTickBlocks) {
  seen->blockOnce = true;
  seen->quitAfter = 500;
  ASSERT_NE(WinStartTimer(hab_, client_, 666, kTickPeriod.count()), 0U);
  RunLoopWithTraffic(std::chrono::microseconds(700));
  WinStopTimer(hab_, client_, 666);
  ASSERT_TRUE(seen->blocked.load()) << "no borrowed tick started a run";
  EXPECT_GE(seen->ticksWhileBlocked.load(), 5);
}

// Many timers out of step with one another, so that ticks come while the window thread wakes
// for posted messages and while it sleeps; their runs draw meanwhile.
TEST_F(BorrowedTickTest, StressOfTicksTakenWhileMessagesArePosted) {
  constexpr int kTimers = 300;
  constexpr int kTicks = 100'000;
  seen->quitAfter = kTicks;
  for (ULONG id = 1; id <= kTimers; ++id) {
    ASSERT_NE(WinStartTimer(hab_, client_, id, 21 + id % 17), 0U);
  }
  RunLoopWithTraffic(std::chrono::microseconds(200));
  for (ULONG id = 1; id <= kTimers; ++id) WinStopTimer(hab_, client_, id);
  EXPECT_GE(seen->ticks.load(), kTicks);
  EXPECT_EQ(seen->orderFaults.load(), 0);
  EXPECT_EQ(seen->overlaps.load(), 0);
  EXPECT_GT(seen->borrowed.load(), 0);
}

}  // namespace
}  // namespace zyl::testing
