// The cost of "Save Now": every setting written to a profile file in a temporary directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/profile.h"
#include "core/state.h"
#include "platform/prf.h"

namespace {

void BM_SaveINIInfo(benchmark::State& state) {
  char directory[] = "/tmp/zyl-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string path = std::string(directory) + "/ZYLORAN.INI";
  hini = PrfOpenProfile(0, path.c_str());
  if (hini == NULLHANDLE) {
    state.SkipWithError("the profile did not open");
    return;
  }
  for (auto _ : state) {
    SaveINIInfo();
  }
  PrfCloseProfile(hini);
  hini = NULLHANDLE;
  unlink(path.c_str());
  rmdir(directory);
}
BENCHMARK(BM_SaveINIInfo)->Unit(benchmark::kMicrosecond);

}  // namespace
