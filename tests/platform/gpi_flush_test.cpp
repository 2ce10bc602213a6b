// What a run draws reaches the window's backing store (what the X server is sent) whole: not a
// cleared area first and its text later.
#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/dos.h"
#include "platform/dos/threads.h"
#include "win_fixture.h"

namespace zyl::testing {
namespace {

constexpr int kWaitMs = 5000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kYellow = 0xFFFFFF00;

std::atomic<HWND> target{NULLHANDLE};
std::atomic<bool> firstDrawn{false};
std::atomic<bool> goOn{false};

void FillBox(HPS hps, LONG left, LONG right, LONG color) {
  const POINTL low{left, 10};
  const POINTL high{right, 20};
  GpiMove(hps, &low);
  GpiSetColor(hps, color);
  GpiBox(hps, DRO_FILL, &high, 0, 0);
}

// Two drawings in one run, with the test looking in between.
void TwoBoxes(ULONG keepPs) {
  const HPS hps = WinGetPS(target.load());
  FillBox(hps, 10, 20, CLR_RED);
  firstDrawn = true;
  while (!goOn) std::this_thread::yield();
  FillBox(hps, 30, 40, CLR_YELLOW);
  if (keepPs == 0) WinReleasePS(hps);
}

std::atomic<bool> windowThreadAsleep{false};
std::atomic<LONG> boxLeft{10};

// Draws once the window thread sleeps.
void OneBox(ULONG) {
  while (!windowThreadAsleep) std::this_thread::yield();
  const HPS hps = WinGetPS(target.load());
  FillBox(hps, boxLeft, boxLeft + 10, CLR_RED);
  WinReleasePS(hps);
}

class ShownFixture : public WinFixture {
 protected:
  // The pixel of the client at (x, y) as the backing store holds it.
  QRgb Shown(int x, int y) {
    QWidget* client = WidgetOf(client_);
    const auto* image = dynamic_cast<QImage*>(client->window()->backingStore()->paintDevice());
    if (image == nullptr) return 0;
    const QPoint at = client->mapTo(client->window(), QPoint(x, client->height() - 1 - y));
    return image->pixel(at) | 0xFF000000U;
  }
};

class RunFlushTest : public ShownFixture, public ::testing::WithParamInterface<ULONG> {};

// 0: the run releases its PS; 1: it keeps it, as the animation run keeps hpsPlanet.
TEST_P(RunFlushTest, ARunsDrawingReachesTheScreenWhenTheRunIsWhole) {
  CreateFrame();
  ClearClient();
  PumpMessages();
  target = client_;
  firstDrawn = false;
  goOn = false;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, TwoBoxes, GetParam(), 0, 8192), NO_ERROR);
  while (!firstDrawn) std::this_thread::yield();
  for (int i = 0; i < 20; ++i) PumpMessages();
  EXPECT_NE(Shown(15, 15), kRed) << "half a run on screen";
  goOn = true;
  ASSERT_TRUE(dos::WaitForThreadsIdle(kWaitMs));
  PumpMessages();
  EXPECT_EQ(Shown(15, 15), kRed);
  EXPECT_EQ(Shown(35, 15), kYellow);
}

INSTANTIATE_TEST_SUITE_P(Spaces, RunFlushTest, ::testing::Values(0U, 1U), [](const auto& info) {
  return std::string(info.param == 0 ? "PsReleased" : "PsKept");
});

// A tick wakes the window thread once, whether the run it starts ends while the window thread
// sleeps (the run puts its drawing on screen itself) or while it is still awake (the window
// thread does it on its way to sleep). An onlooker looks at the screen while the window thread
// sleeps, then wakes it.
enum class RunEnds { WhileWindowThreadSleeps, WhileWindowThreadIsAwake };

class OneWakeTest : public ShownFixture, public ::testing::WithParamInterface<RunEnds> {
 protected:
  // A run draws a box; seen while the window thread sleeps, having woken it once.
  void ExpectOneWake(bool whileAsleep);
  static void WhileWindowThreadSleeps(const std::function<void()>& look) {
    for (;;) {
      const std::unique_lock screen = win::TakeScreenIfWindowThreadSleeps();
      if (screen.owns_lock()) {
        look();
        return;
      }
      std::this_thread::yield();
    }
  }
};

TEST_P(OneWakeTest, ARunsDrawingReachesTheScreenWithoutWakingTheWindowThread) {
  CreateFrame();
  ClearClient();
  PumpMessages();
  QCoreApplication::processEvents();
  target = client_;
  boxLeft = 10;
  ExpectOneWake(GetParam() == RunEnds::WhileWindowThreadSleeps);
}

// The flush keeps what it knows of the window until the window changes: once the frame has
// grown, drawing in the part that is new still goes straight to the screen.
TEST_F(OneWakeTest, AfterTheFrameGrowsDrawingInItsNewPartGoesStraightToTheScreen) {
  CreateFrame();
  ClearClient();
  PumpMessages();
  target = client_;
  boxLeft = 10;
  ExpectOneWake(true);
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 5, 5, 400, 200, SWP_SIZE));
  PumpMessages();
  QCoreApplication::processEvents();
  ClearClient();
  PumpMessages();
  boxLeft = 300;
  ExpectOneWake(true);
}

void OneWakeTest::ExpectOneWake(bool whileAsleep) {
  windowThreadAsleep = !whileAsleep;
  std::atomic<bool> looked{false};
  std::atomic<QRgb> seen{0};
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, OneBox, 0, 0, 8192), NO_ERROR);
  if (!whileAsleep) {
    ASSERT_TRUE(dos::WaitForThreadsIdle(kWaitMs));
  }
  std::thread onlooker([&] {
    WhileWindowThreadSleeps([] { windowThreadAsleep = true; });
    EXPECT_TRUE(dos::WaitForThreadsIdle(kWaitMs));
    WhileWindowThreadSleeps([&] { seen = Shown(boxLeft + 5, 15); });
    looked = true;
    win::RunOnWindowThread([] {}, false);
  });
  QTimer guard;  // should the onlooker never wake the window thread
  guard.setSingleShot(true);
  guard.start(kWaitMs);
  int wakes = 0;
  while (!looked) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    ++wakes;
  }
  onlooker.join();
  EXPECT_EQ(seen.load(), kRed) << "not on screen while the window thread slept";
  EXPECT_EQ(wakes, 1) << "the window thread was woken to put the run's drawing on screen";
}

INSTANTIATE_TEST_SUITE_P(Runs, OneWakeTest,
                         ::testing::Values(RunEnds::WhileWindowThreadSleeps,
                                           RunEnds::WhileWindowThreadIsAwake),
                         [](const ::testing::TestParamInfo<RunEnds>& info) {
                           return info.param == RunEnds::WhileWindowThreadSleeps
                                      ? "EndingWhileTheWindowThreadSleeps"
                                      : "EndingWhileTheWindowThreadIsAwake";
                         });

}  // namespace
}  // namespace zyl::testing
