// Timers: each posts WM_TIMER to its window, never more than one of the same id waiting. One
// host timer wakes the window thread at the earliest due time and serves every timer due then.
// A period that divides a second, or is a whole number of seconds, runs in phase with the wall
// clock, so that a one-second timer ticks just after the second turns.
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <map>
#include <utility>

#include "platform/dos/threads.h"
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

class TimerService {
 public:
  TimerService() {
    host_.setSingleShot(true);
    // A coarse timer may run 5 % slow, which would make the clock skip a second now and then.
    host_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&host_, &QTimer::timeout, [this] { ServeDue(); });
  }

  void Start(HWND hwnd, ULONG idTimer, ULONG periodMs) {
    const Now now;
    Timer timer{milliseconds(periodMs), RunsInPhase(periodMs), now.steady, now.wall};
    ScheduleNext(timer, now);
    timers_[{hwnd, idTimer}] = timer;
    Arm(now);
  }

  bool Stop(const TimerKey& key) {
    const bool stopped = timers_.erase(key) != 0;
    if (timers_.empty()) host_.stop();
    return stopped;
  }

  void StopOf(HWND hwnd) {
    for (auto it = timers_.begin(); it != timers_.end();) {
      it = it->first.first == hwnd ? timers_.erase(it) : std::next(it);
    }
    if (timers_.empty()) host_.stop();
  }

  void StopAll() {
    timers_.clear();
    host_.stop();
  }

 private:
  void ServeDue() {
    const Now now;
    int due = 0;
    for (auto& [key, timer] : timers_) {
      if (!IsDue(timer, now)) {
        FollowWallClock(timer, now);
        continue;
      }
      PostToQueue({key.first, WM_TIMER, MPFROMLONG(key.second), nullptr});
      ScheduleNext(timer, now);
      ++due;
    }
    // The runs these ticks start wake one host thread, once they have all been dispatched.
    if (due > 1 && WindowThreadSleepsInGLibPoll()) dos::HoldWakesUntilWaiting();
    Arm(now);
  }

  // Rounded up, so that the host timer never fires before the earliest tick is due.
  void Arm(const Now& now) {
    if (timers_.empty()) return;
    Steady::time_point earliest = Steady::time_point::max();
    for (const auto& entry : timers_) earliest = std::min(earliest, entry.second.due);
    const milliseconds wait = std::clamp(std::chrono::ceil<milliseconds>(earliest - now.steady),
                                         milliseconds(0), kLongestWait);
    host_.start(wait);
  }

  QTimer host_;
  std::map<TimerKey, Timer> timers_;
};

// Window thread only; made when the first timer starts.
TimerService& Service() {
  static auto* service = new TimerService;  // kept for the whole process, as the application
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
