// Timers: each posts WM_TIMER to its window, never more than one of the same id waiting.
#include <QTimer>
#include <map>
#include <memory>
#include <utility>

#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/layer.h"
#include "platform/win/window_object.h"

namespace zyl::win {
namespace {

using TimerKey = std::pair<HWND, ULONG>;

// Window thread only.
std::map<TimerKey, std::unique_ptr<QTimer>>& timers() {
  static std::map<TimerKey, std::unique_ptr<QTimer>> t;
  return t;
}

ULONG StartTimer(HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  if (!Find(hwnd)) return 0;
  auto& timer = timers()[{hwnd, idTimer}];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    // A coarse timer may run 5 % slow, which would make the clock skip a second now and then.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [hwnd, idTimer] {
      PostToQueue({hwnd, WM_TIMER, MPFROMLONG(idTimer), nullptr});
    });
  }
  timer->start(static_cast<int>(dtTimeout));
  return idTimer == 0 ? 1 : idTimer;
}

bool StopTimer(HWND hwnd, ULONG idTimer) { return timers().erase({hwnd, idTimer}) != 0; }

}  // namespace

void StopTimersOf(HWND hwnd) {
  auto& all = timers();
  for (auto it = all.begin(); it != all.end();) {
    it = it->first.first == hwnd ? all.erase(it) : std::next(it);
  }
}

void StopAllTimers() { timers().clear(); }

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
  zyl::win::RunOnWindowThreadAndWait([&] { stopped = zyl::win::StopTimer(hwnd, idTimer); });
  return stopped ? TRUE : FALSE;
}
