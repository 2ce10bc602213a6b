// Animation ticks hand each run to the next across the pool's host threads: every run must see
// what the run before it wrote, with no lock but the completion flag.
#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ids.h"
#include "core/state.h"
#include "platform/dos.h"
#include "platform/dos/threads.h"
#include "platform/win.h"
#include "shell/client_window.h"

namespace {

constexpr int kRuns = 100'000;
constexpr int kWaitMs = 10'000;
// Every so often another logical thread holds a host thread for a while, so that the runs move
// between host threads whatever the timing.
constexpr int kBlockEveryRuns = 100;
constexpr int kBlockForRuns = 50;

// Each blocker waits for its own release, so that one that was slow to see it does not stay
// behind and hold its host thread for good.
std::atomic<ULONG> blockersReleased{0};

void Blocker(ULONG blocker) {
  while (blockersReleased.load() < blocker) std::this_thread::yield();
}

void HoldAHostThreadOnCadence(int run) {
  const auto blocker = static_cast<ULONG>(run / kBlockEveryRuns + 1);
  if (run % kBlockEveryRuns == 0) {
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, Blocker, blocker, 0, 8192), NO_ERROR);
  } else if (run % kBlockEveryRuns == kBlockForRuns) {
    blockersReleased = blocker;
  }
}

int HostThreadCount() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

void AnimationTick() {
  ClientWindowProc(NULLHANDLE, WM_TIMER, MPFROMSHORT(ID_TIMER_PLANETS), MPVOID);
}

TEST(PlanetRunHandOff, EachRunContinuesTheRotationOfTheRunBeforeItOnAnyHostThread) {
  ResetApplicationState();
  GameRunning = 1;
  PlanetsOn = 1;
  const int threadsBefore = HostThreadCount();
  for (int run = 0; run < kRuns; ++run) {
    // The next tick comes as soon as the run has set its flag, while its host thread may still
    // be on its way back to the pool.
    while (PlanetsThreadCompleted.load(std::memory_order_acquire) != TRUE) {
    }
    ASSERT_EQ(CurRotState, 1 + run % 3) << "before run " << run;
    HoldAHostThreadOnCadence(run);
    AnimationTick();
  }
  blockersReleased = static_cast<ULONG>(kRuns / kBlockEveryRuns + 1);
  ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
  EXPECT_EQ(CurRotState, 1 + kRuns % 3);
  EXPECT_GE(HostThreadCount() - threadsBefore, 2) << "every run on one host thread";
  ResetApplicationState();
}

}  // namespace
