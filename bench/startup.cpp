// Start-up of the program to an idle main window: from the first call of the window system to
// the moment the message loop has nothing left to do after the first paint. Each run starts in a
// fresh child process, so that the host, the fonts and every static object start cold as they
// do for a user; the host is the one the environment chooses (headless, or SDL under a display).
//   bench_startup                      the host of the environment
//   VIRELMANTA_HOST=headless bench_startup
//   xvfb-run -s "-screen 0 1280x800x24" bench_startup
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "program_bench_util.h"

namespace {

void BM_StartupToIdle(benchmark::State& state) {
  const std::string dir = benchConfigDirectory(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double ns = -1;
    const bool ok = runInChild(
        [&dir](double* out) {
          const auto t0 = std::chrono::steady_clock::now();
          if (startProgramIdle(dir) != 0) return false;
          const auto t1 = std::chrono::steady_clock::now();
          out[0] = std::chrono::duration<double, std::nano>(t1 - t0).count();
          return true;
        },
        &ns, 1);
    if (!ok) {
      state.SkipWithError("the program did not start");
      return;
    }
    state.SetIterationTime(ns * 1e-9);
  }
  const char* host = std::getenv("VIRELMANTA_HOST");
  state.SetLabel(host && std::string(host) == "headless" ? "headless"
                 : std::getenv("DISPLAY")                ? "display"
                                                         : "headless");
}

BENCHMARK(BM_StartupToIdle)
    ->Arg(0)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
