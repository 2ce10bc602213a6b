// Animation ticks hand each run to the next across the pool's host threads: every run must see
// what the run before it wrote, with no lock but the completion flag.
#include <dirent.h>
#include <gtest/gtest.h>

#include "core/ids.h"
#include "core/state.h"
#include "platform/dos/threads.h"
#include "platform/win.h"
#include "shell/client_window.h"

namespace {

constexpr int kRuns = 100'000;
constexpr int kWaitMs = 10'000;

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
    // be on its way back to the pool, so that the following run lands on another one.
    while (PlanetsThreadCompleted.load(std::memory_order_acquire) != TRUE) {
    }
    ASSERT_EQ(CurRotState, 1 + run % 3) << "before run " << run;
    AnimationTick();
  }
  ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
  EXPECT_EQ(CurRotState, 1 + kRuns % 3);
  EXPECT_GE(HostThreadCount() - threadsBefore, 2) << "every run on one host thread";
  ResetApplicationState();
}

}  // namespace
