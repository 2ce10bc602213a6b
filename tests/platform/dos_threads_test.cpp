#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/threads.h"
#include "platform/testing/win_seams.h"

namespace {

constexpr int kWaitMs = 10000;

std::mutex seenMutex;
std::set<std::thread::id> hostThreads;
std::atomic<int> runs{0};
std::atomic<ULONG> lastParam{0};
std::atomic<bool> release{false};

void CountingBody(ULONG param) {
  {
    std::lock_guard<std::mutex> lock(seenMutex);
    hostThreads.insert(std::this_thread::get_id());
  }
  lastParam.store(param);
  runs.fetch_add(1);
  DosExit(EXIT_THREAD, 0);
}

// Deep enough to overflow the few kilobytes the program asks for.
void DeepStackBody(ULONG) {
  volatile char frame[160 * 1024];
  for (std::size_t i = 0; i < sizeof frame; i += 4096) frame[i] = static_cast<char>(i);
  runs.fetch_add(1);
}

// Two kinds of run that note their host threads; a param of 1 holds the run until released.
std::set<std::thread::id> hostsOfKind[2];

void NoteHostOfKind(int kind, ULONG param) {
  while (param == 1 && !release.load()) std::this_thread::yield();
  std::lock_guard<std::mutex> lock(seenMutex);
  hostsOfKind[kind].insert(std::this_thread::get_id());
}
void FirstKindBody(ULONG param) { NoteHostOfKind(0, param); }
void SecondKindBody(ULONG param) { NoteHostOfKind(1, param); }

void BlockedBody(ULONG) {
  while (!release.load()) std::this_thread::yield();
  runs.fetch_add(1);
}

class LogicalThreads : public testing::Test {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    runs = 0;
    release = false;
    std::lock_guard<std::mutex> lock(seenMutex);
    hostThreads.clear();
    for (auto& hosts : hostsOfKind) hosts.clear();
  }
  void TearDown() override {
    release = true;
    ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
    zyl::testing::Reset();
  }
};

TEST_F(LogicalThreads, EachRunsItsBodyOnceOnAReusedHostThread) {
  std::set<TID> tids;
  for (ULONG run = 1; run <= 20; ++run) {
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, CountingBody, run, 0, 8192), NO_ERROR);
    ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
    EXPECT_EQ(lastParam.load(), run);
    tids.insert(tid);
  }
  EXPECT_EQ(runs.load(), 20);
  EXPECT_EQ(tids.size(), 20U);
  EXPECT_EQ(tids.count(0), 0U);
  std::lock_guard<std::mutex> lock(seenMutex);
  EXPECT_EQ(hostThreads.size(), 1U) << "a fresh host thread for every run";
}

// Each host thread keeps the font and glyph caches of the bodies it ran: a body that comes back
// goes to the thread it ran on before, even when another thread is idle first.
TEST_F(LogicalThreads, ABodyReturnsToTheHostThreadItRanOn) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, FirstKindBody, 1, 0, 8192), NO_ERROR);
  // Not started together with the first, so the second kind gets a host thread of its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(DosCreateThread(&tid, SecondKindBody, 0, 0, 8192), NO_ERROR);
  release = true;
  ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
  for (int round = 0; round < 5; ++round) {
    ASSERT_EQ(DosCreateThread(&tid, SecondKindBody, 0, 0, 8192), NO_ERROR);
    ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
    ASSERT_EQ(DosCreateThread(&tid, FirstKindBody, 0, 0, 8192), NO_ERROR);
    ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
  }
  std::lock_guard<std::mutex> lock(seenMutex);
  EXPECT_EQ(hostsOfKind[0].size(), 1U);
  EXPECT_EQ(hostsOfKind[1].size(), 1U);
  EXPECT_NE(*hostsOfKind[0].begin(), *hostsOfKind[1].begin());
}

TEST_F(LogicalThreads, SmallStackRequestsGetEnoughForDrawing) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, DeepStackBody, 0, 0, 4096), NO_ERROR);
  ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
  EXPECT_EQ(runs.load(), 1);
}

TEST_F(LogicalThreads, ABlockedRunDoesNotHoldUpTheNext) {
  TID blocked = 0;
  TID counting = 0;
  ASSERT_EQ(DosCreateThread(&blocked, BlockedBody, 0, 0, 8192), NO_ERROR);
  ASSERT_EQ(DosCreateThread(&counting, CountingBody, 7, 0, 8192), NO_ERROR);
  while (runs.load() == 0) std::this_thread::yield();

  EXPECT_EQ(lastParam.load(), 7U);
  EXPECT_FALSE(zyl::dos::WaitForThreadsIdle(20)) << "idle while a body still runs";
  release = true;
  EXPECT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
  EXPECT_EQ(runs.load(), 2);
}

// The first of two runs started together is still running when the second starts.
std::atomic<bool> secondStarted{false};
std::atomic<bool> firstEnded{false};
std::atomic<bool> secondFollowedFirst{false};
std::thread::id firstHost;
std::thread::id secondHost;

void FirstOfTwo(ULONG) {
  firstHost = std::this_thread::get_id();
  while (!secondStarted.load()) std::this_thread::yield();
  firstEnded = true;
}

void SecondOfTwo(ULONG) {
  secondHost = std::this_thread::get_id();
  secondFollowedFirst = firstEnded.load();
}

// Timers due at once start their runs back to back: one host thread wakes for both. A start
// held up past the together window (a loaded machine) says nothing, so a few tries are allowed.
TEST_F(LogicalThreads, RunsStartedTogetherFollowOneAnotherOnOneHostThread) {
  constexpr int kTries = 5;
  constexpr auto kClearlyTogether = std::chrono::milliseconds(2);
  bool shared = false;
  for (int attempt = 0; attempt < kTries && !shared; ++attempt) {
    secondStarted = false;
    firstEnded = false;
    secondFollowedFirst = false;
    TID first = 0;
    TID second = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(DosCreateThread(&first, FirstOfTwo, 0, 0, 8192), NO_ERROR);
    ASSERT_EQ(DosCreateThread(&second, SecondOfTwo, 0, 0, 8192), NO_ERROR);
    const bool together = std::chrono::steady_clock::now() - start < kClearlyTogether;
    secondStarted = true;
    ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
    EXPECT_NE(first, second);
    shared = together && firstHost == secondHost && secondFollowedFirst;
  }
  EXPECT_TRUE(shared) << "the second run woke a host thread of its own";
}

// Runs started on a thread that collects them run there afterwards, in order, and wake no host
// thread; a collected run about to block gives the runs still to come to host threads, and one
// asking for more stack than a thread's default goes to a host thread at once.
std::vector<std::pair<ULONG, std::thread::id>> collectedOrder;

void NoteCollected(ULONG param) {
  std::lock_guard<std::mutex> lock(seenMutex);
  collectedOrder.emplace_back(param, std::this_thread::get_id());
}

void BlockingCollected(ULONG param) {
  zyl::dos::RunMayBlock();
  NoteCollected(param);
}

TEST_F(LogicalThreads, CollectedRunsRunOnTheCollectingThreadUntilOneMayBlock) {
  struct Case {
    const char* name;
    PFNTHREAD first;
    ULONG firstStack;
    bool restHere;  // the second run follows on the collecting thread
  };
  const Case cases[] = {
      {"PlainRuns", NoteCollected, 8192, true},
      {"FirstMayBlock", BlockingCollected, 8192, false},
      {"FirstWantsABigStack", NoteCollected, 4 * 1024 * 1024, true},
  };
  for (const Case& c : cases) {
    collectedOrder.clear();
    std::thread::id collector;
    std::thread([&] {
      collector = std::this_thread::get_id();
      zyl::dos::CollectRunsStartedHere();
      TID first = 0;
      TID second = 0;
      ASSERT_EQ(DosCreateThread(&first, c.first, 1, 0, c.firstStack), NO_ERROR);
      ASSERT_EQ(DosCreateThread(&second, NoteCollected, 2, 0, 8192), NO_ERROR);
      EXPECT_NE(first, second);
      {
        std::lock_guard<std::mutex> lock(seenMutex);
        EXPECT_TRUE(collectedOrder.empty() || c.firstStack > 8192) << c.name << ": ran early";
      }
      zyl::dos::RunCollected();
    }).join();
    ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs)) << c.name;
    std::lock_guard<std::mutex> lock(seenMutex);
    ASSERT_EQ(collectedOrder.size(), 2U) << c.name;
    const bool collected = c.firstStack == 8192;
    if (collected) {
      EXPECT_EQ(collectedOrder[0].first, 1U) << c.name << ": out of order";
    }
    for (const auto& [param, host] : collectedOrder) {
      EXPECT_EQ(host == collector, param == 1 ? collected : c.restHere)
          << c.name << ": the thread of run " << param;
    }
  }
}

TEST_F(LogicalThreads, FailedStartRunsNothing) {
  zyl::testing::FailNextCalls("DosCreateThread", 1);
  TID tid = 0;
  EXPECT_NE(DosCreateThread(&tid, CountingBody, 1, 0, 8192), NO_ERROR);
  EXPECT_NE(DosCreateThread(nullptr, CountingBody, 1, 0, 8192), NO_ERROR);
  EXPECT_NE(DosCreateThread(&tid, nullptr, 1, 0, 8192), NO_ERROR);
  ASSERT_TRUE(zyl::dos::WaitForThreadsIdle(kWaitMs));
  EXPECT_EQ(runs.load(), 0);
}

TEST(LogicalThreadsAtExit, ExitWithABodyStillRunningEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TID tid = 0;
        DosCreateThread(&tid, BlockedBody, 0, 0, 8192);
        std::exit(3);
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace
