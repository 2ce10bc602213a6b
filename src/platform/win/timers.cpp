// Timers: each posts WM_TIMER to its window, never more than one of the same id waiting. A
// thread of their own sleeps on a timerfd armed for the earliest due time and serves every timer
// due then. While the window thread sleeps in the program's loop with nothing posted, that thread
// dispatches the ticks itself as the window thread would, then runs the runs they started and
// puts their drawing on screen: a tick wakes one thread. Otherwise it posts them. A period that
// divides a second, or is a whole number of seconds, runs in phase with the wall clock, so that
// a one-second timer ticks just after the second turns.
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos/threads.h"
#include "platform/gpi/surface.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/layer.h"
#include "platform/win/window_object.h"

namespace zyl::win {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Steady = std::chrono::steady_clock;
using Wall = std::chrono::system_clock;

// A shorter period runs at this one; a longer one than the host timer can wait fails.
constexpr ULONG kTimerResolutionMs = 20;
constexpr ULONG kLongestPeriodMs = INT_MAX;
constexpr ULONG kMsPerSecond = 1000;
// The host timer is armed for at most this long, then the due times are looked at again.
constexpr milliseconds kLongestWait{60'000};

using TimerKey = std::pair<HWND, ULONG>;

struct Timer {
  milliseconds period;
  bool inPhase;            // due at whole multiples of the period on the wall clock
  Steady::time_point due;  // the next tick, on the monotonic clock
  Wall::time_point dueOnWall;
};

struct Now {
  Steady::time_point steady = Steady::now();
  Wall::time_point wall = Wall::now();
};

bool RunsInPhase(ULONG periodMs) {
  return kMsPerSecond % periodMs == 0 || periodMs % kMsPerSecond == 0;
}

// The next tick strictly after now.
void ScheduleNext(Timer& timer, const Now& now) {
  if (timer.inPhase) {
    const nanoseconds period = timer.period;
    const nanoseconds sinceEpoch = now.wall.time_since_epoch();
    timer.dueOnWall = Wall::time_point((sinceEpoch / period + 1) * period);
    timer.due = now.steady + (timer.dueOnWall - now.wall);
    return;
  }
  timer.due += timer.period;
  // A window thread held up for longer than a period does not catch up with a burst of ticks.
  if (timer.due <= now.steady) timer.due = now.steady + timer.period;
}

bool IsDue(const Timer& timer, const Now& now) {
  return timer.inPhase ? now.wall >= timer.dueOnWall : now.steady >= timer.due;
}

// An in-phase timer follows the wall clock: set back, it is scheduled afresh from the new time.
void FollowWallClock(Timer& timer, const Now& now) {
  if (!timer.inPhase) return;
  if (timer.dueOnWall - now.wall > timer.period) {
    ScheduleNext(timer, now);
  } else {
    timer.due = now.steady + (timer.dueOnWall - now.wall);
  }
}

// A timerfd on the monotonic clock, as steady_clock, armed for the time rounded up to a whole
// millisecond, so that it never fires before a tick is due; max() disarms it.
void ArmFd(int fd, Steady::time_point at) {
  itimerspec when{};
  if (at != Steady::time_point::max()) {
    const auto ms = std::chrono::ceil<milliseconds>(at.time_since_epoch()).count();
    when.it_value.tv_sec = static_cast<time_t>(ms / kMsPerSecond);
    when.it_value.tv_nsec = static_cast<long>(ms % kMsPerSecond * 1'000'000);
  }
  timerfd_settime(fd, TFD_TIMER_ABSTIME, &when, nullptr);
}

class TimerService {
 public:
  TimerService()
      : tickFd_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)),
        standInFd_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)) {
    std::thread([this] { ServeTicks(); }).detach();
    std::thread([this] { StandIn(); }).detach();
  }

  void Start(HWND hwnd, ULONG idTimer, ULONG periodMs) {
    const Now now;
    Timer timer{milliseconds(periodMs), RunsInPhase(periodMs), now.steady, now.wall};
    ScheduleNext(timer, now);
    std::lock_guard lock(mutex_);
    timers_[{hwnd, idTimer}] = timer;
    Arm();
  }

  bool Stop(const TimerKey& key) {
    std::lock_guard lock(mutex_);
    const bool stopped = timers_.erase(key) != 0;
    Arm();
    return stopped;
  }

  void StopOf(HWND hwnd) {
    std::lock_guard lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end();) {
      it = it->first.first == hwnd ? timers_.erase(it) : std::next(it);
    }
    Arm();
  }

  void StopAll() {
    std::lock_guard lock(mutex_);
    timers_.clear();
    Arm();
  }

  // On the serving thread, inside its runs: a stand-in serves the ticks due before they end.
  void MayBeHeldUp() {
    if (std::this_thread::get_id() != servingThread_) return;
    std::lock_guard lock(mutex_);
    standInArmed_ = true;
    ArmFd(standInFd_, Earliest());
  }

 private:
  [[noreturn]] void ServeTicks() {
    servingThread_ = std::this_thread::get_id();
    std::vector<TimerKey> due;
    for (;;) {
      std::uint64_t expirations = 0;
      if (read(tickFd_, &expirations, sizeof expirations) < 0) continue;
      TakeDue(due);
      if (!due.empty() && !DispatchBorrowed(due)) Post(due);
      std::lock_guard lock(mutex_);
      if (std::exchange(standInArmed_, false)) ArmFd(standInFd_, Steady::time_point::max());
    }
  }

  // Ticks come due while the serving thread is held up in a run: they go to the window thread.
  [[noreturn]] void StandIn() {
    std::vector<TimerKey> due;
    for (;;) {
      std::uint64_t expirations = 0;
      if (read(standInFd_, &expirations, sizeof expirations) < 0 || !StandingIn()) continue;
      TakeDue(due);
      if (!due.empty()) Post(due);
      std::lock_guard lock(mutex_);
      if (standInArmed_) ArmFd(standInFd_, Earliest());
    }
  }

  // A tick the stand-in's timer gave after the serving thread came back from its runs is stale.
  bool StandingIn() {
    std::lock_guard lock(mutex_);
    return standInArmed_;
  }

  // The timers due now, each scheduled for its next tick, in the order of their keys; `due` keeps
  // its room from one tick to the next.
  void TakeDue(std::vector<TimerKey>& due) {
    const Now now;
    due.clear();
    std::lock_guard lock(mutex_);
    for (auto& [key, timer] : timers_) {
      if (!IsDue(timer, now)) {
        FollowWallClock(timer, now);
        continue;
      }
      due.push_back(key);
      ScheduleNext(timer, now);
    }
    Arm();
  }

  bool Running(const TimerKey& key) {
    std::lock_guard lock(mutex_);
    return timers_.count(key) != 0;
  }

  // With the window thread borrowed and nothing posted before them, the ticks are dispatched
  // here; the drawing the procedure did and the runs it started follow once it is given back.
  bool DispatchBorrowed(const std::vector<TimerKey>& due) {
    BorrowedWindowThread borrowed;
    if (!borrowed.held() || !QueueIsEmpty()) return false;
    gpi::RunStarts();
    dos::CollectRunsStartedHere();
    for (const TimerKey& key : due) {
      // A procedure may stop a timer due at the same moment.
      if (Running(key)) Dispatch(key.first, WM_TIMER, MPFROMLONG(key.second), nullptr);
    }
    borrowed.Release();
    gpi::RunEnds();
    dos::RunCollected();
    return true;
  }

  // A timer stopped meanwhile posts nothing, so none of its ticks outlives it. The ticks of
  // one moment are taken together, so their runs can share a host thread's wake-up.
  void Post(const std::vector<TimerKey>& due) {
    std::vector<PostedMessage> ticks;
    std::lock_guard lock(mutex_);
    for (const TimerKey& key : due) {
      if (timers_.count(key) != 0)
        ticks.push_back({key.first, WM_TIMER, MPFROMLONG(key.second), nullptr});
    }
    PostTogether(ticks.data(), ticks.size());
  }

  Steady::time_point Earliest() const {
    Steady::time_point earliest = Steady::time_point::max();
    for (const auto& entry : timers_) earliest = std::min(earliest, entry.second.due);
    return earliest;
  }

  // At the earliest due time, at most kLongestWait ahead; then the due times are looked at again.
  void Arm() {
    if (timers_.empty()) {
      ArmFd(tickFd_, Steady::time_point::max());
      return;
    }
    ArmFd(tickFd_, std::min(Earliest(), Steady::now() + kLongestWait));
  }

  std::mutex mutex_;
  std::map<TimerKey, Timer> timers_;
  const int tickFd_;
  const int standInFd_;
  bool standInArmed_ = false;  // while the serving thread is in runs that may block
  std::atomic<std::thread::id> servingThread_;
};

// Made when the first timer starts; kept for the whole process, as its threads.
std::atomic<TimerService*> made{nullptr};

TimerService& Service() {
  static auto* service = new TimerService;
  made.store(service, std::memory_order_release);
  return *service;
}

ULONG StartTimer(HWND hwnd, ULONG idTimer, ULONG periodMs) {
  if (!Find(hwnd) || periodMs > kLongestPeriodMs) return 0;
  Service().Start(hwnd, idTimer, std::max(periodMs, kTimerResolutionMs));
  return idTimer == 0 ? 1 : idTimer;
}

}  // namespace

void StopTimersOf(HWND hwnd) { Service().StopOf(hwnd); }

void StopAllTimers() { Service().StopAll(); }

void TicksMayBeHeldUp() {
  if (TimerService* service = made.load(std::memory_order_acquire)) service->MayBeHeldUp();
}

}  // namespace zyl::win

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  if (zyl::testing::ShouldFail("WinStartTimer")) return 0;
  ULONG result = 0;
  zyl::win::RunOnWindowThreadAndWait(
      [&] { result = zyl::win::StartTimer(hwnd, idTimer, dtTimeout); });
  return result;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  bool stopped = false;
  zyl::win::RunOnWindowThreadAndWait([&] { stopped = zyl::win::Service().Stop({hwnd, idTimer}); });
  return stopped ? TRUE : FALSE;
}
