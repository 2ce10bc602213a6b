// The cost of loading one planet frame as every animation run does: a 32 x 32 frame and a
// 64 x 64 frame of 256 colours, decoded from the program's resources into a memory PS.
#include <benchmark/benchmark.h>

#include "platform/gpi.h"

namespace {

constexpr ULONG kFirstFrameOfPlanet101 = 301;   // 32 x 32
constexpr ULONG kFirstFrameOfPlanet170 = 7201;  // 64 x 64, 256 colours

void BM_GpiLoadBitmap(benchmark::State& state) {
  const SIZEL sizl{0, 0};
  const HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  const HPS hps = GpiCreatePS(0, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  const auto id = static_cast<ULONG>(state.range(0));
  BITMAPINFOHEADER header{};
  for (auto _ : state) {
    const HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, id, 0, 0);
    if (hbm == NULLHANDLE) {
      state.SkipWithError("the frame did not load");
      break;
    }
    GpiDeleteBitmap(hbm);
  }
  const HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, id, 0, 0);
  if (GpiQueryBitmapParameters(hbm, &header) != FALSE) {
    state.SetLabel(std::to_string(header.cx) + " x " + std::to_string(header.cy) + ", " +
                   std::to_string(header.cBitCount) + " bits");
  }
  GpiDeleteBitmap(hbm);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
}
BENCHMARK(BM_GpiLoadBitmap)->Arg(kFirstFrameOfPlanet101)->Arg(kFirstFrameOfPlanet170);

}  // namespace
