// Whole animation ticks as the window thread serves them: the tick dispatched to the client
// window, the run on its pool thread and its drawing put on the X server, with a round trip so that
// the server has taken every request. CPU of all threads per tick, and the bytes written per tick.
// Run on a real X server with bench/ticks_on_x.sh; on the offscreen platform it leaves out the X
// server.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_window.h"
#include "core/ids.h"
#include "core/state.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "shell/client_window.h"

namespace {

constexpr int kTicksPerSecond = 4;

// The program's client procedure for the ticks; the rest of it (creation, the status dialog)
// stays out of the measurement.
MRESULT TickClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TIMER) return ClientWindowProc(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct TickWindow {
  TickWindow() {
    zyl::bench::OpenFrameWindow("ZylTickClient", TickClientProc, "Zyloran ticks");
    GameRunning = 1;
    AboutOn = 0;
    RandomPlanet = FALSE;
    AlarmActivated = FALSE;
    zyl::testing::PumpMessages();
  }
};

void RoundTrip() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* c = x11->connection();
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // NOLINT: xcb's malloc
}

long long BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return 0;
}

void Tick(USHORT id) {
  WinPostMsg(hwndClient, WM_TIMER, MPFROMSHORT(id), MPVOID);
  QMSG qmsg{};
  WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0);
  WinDispatchMsg(hab, &qmsg);
}

// Each iteration is one animation tick; every fourth also a one-second tick, with the
// statistics on, as at "Fast".
void BM_WholeTick(benchmark::State& state) {
  static TickWindow window;
  PlanetsOn = 1;
  StatsOn = state.range(0) != 0 ? 1 : 0;
  CurPlanet = static_cast<LONG>(state.range(1));
  int tick = 0;
  const long long before = BytesWritten();
  for (auto _ : state) {
    Tick(ID_TIMER_PLANETS);
    if (++tick % kTicksPerSecond == 0) Tick(ID_TIMER_STATS);
    zyl::testing::WaitForThreads();
    zyl::testing::PumpMessages();
    RoundTrip();
  }
  state.counters["bytes_per_tick"] = benchmark::Counter(
      static_cast<double>(BytesWritten() - before) / static_cast<double>(state.iterations()));
}
// Planet 101 turns on a black ground; 140 is another planet with its own frames.
BENCHMARK(BM_WholeTick)->Args({1, 101})->Args({0, 101})->Args({1, 140})->MeasureProcessCPUTime();

}  // namespace
