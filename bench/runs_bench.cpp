// The cost of one animation run and of one statistics run in each display type, drawing into a
// real window on the offscreen platform with this host's figures.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_window.h"
#include "core/ids.h"
#include "core/state.h"
#include "planets/planets_display.h"
#include "platform/win.h"
#include "stats/stats_tick.h"

namespace {

MRESULT BenchClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// One frame with its client for the whole process, as the program has.
struct BenchWindow {
  BenchWindow() { zyl::bench::OpenFrameWindow("ZylBenchClient", BenchClientProc, ""); }
};

BenchWindow& Window() {
  static BenchWindow window;
  return window;
}

void BM_PlanetRun(benchmark::State& state) {
  Window();
  CurPlanet = static_cast<LONG>(state.range(0));
  StarsActive = state.range(1) != 0 ? TRUE : FALSE;
  for (auto _ : state) {
    PlanetsDisplay(0);
  }
}
// Planet 101 has 32 x 32 frames (stretched), 170 has 64 x 64 frames of 256 colours.
BENCHMARK(BM_PlanetRun)->Args({101, 0})->Args({101, 1})->Args({170, 1});

void BM_StatsRun(benchmark::State& state) {
  Window();
  StatsType = static_cast<SHORT>(state.range(0));
  StatsBoth = state.range(1) != 0 ? TRUE : FALSE;
  StatsRandom = FALSE;
  RandomPlanet = FALSE;
  AlarmActivated = FALSE;
  for (auto _ : state) {
    StatsDisplay(0);
  }
}
BENCHMARK(BM_StatsRun)
    ->ArgsProduct({{IDM_STATS_NUMERICAL}, {0, 1}})
    ->Args({IDM_STATS_GRAPHICAL, 0})
    ->Args({IDM_STATS_MOUNTAINOUS, 0});

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
