// Masked blits of a 6000 x 4000 picture: plain, with mask, with coverage, keep value.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/raster_input.h"
#include "picture/blit.h"

namespace {
// Times whole-picture blits and a masked colour fill over one shared set of generated rasters.
// Each benchmark picks its source, destination and masks from that set and passes them to run(),
// which repeats the blit; the colour fill has a loop of its own. Destinations are not reset, so
// later passes and benchmarks find what earlier ones wrote.
struct Inputs {
  Raster src24 = generatedRaster(kBenchWidth, kBenchHeight, 24);
  Raster dst24 = generatedRaster(kBenchWidth, kBenchHeight, 24);
  Raster src8 = generatedRaster(kBenchWidth, kBenchHeight, 8);
  Raster dst8 = generatedRaster(kBenchWidth, kBenchHeight, 8);
  Raster mask = generatedRaster(kBenchWidth, kBenchHeight, 8);
  Raster coverage = generatedRaster(kBenchWidth, kBenchHeight, 8);
};
// Builds the rasters at the first call and keeps them; at 6000 x 4000 they take about 240 MB
// together.
Inputs& in() {
  static Inputs i;
  return i;
}
const RECTL kAll{0, 0, kBenchWidth, kBenchHeight};

void run(benchmark::State& state, const Raster& s, const Raster& d, const Raster* sm,
         const Raster* dm, const Raster* cov, int opacity, int keep) {
  in();
  for (auto _ : state) {
    // Coverage marked by one pass would otherwise still be there in the next. The clearing counts
    // towards the measured time.
    if (cov) std::memset(cov->data, 0, rasterByteSize(*cov));
    benchmark::DoNotOptimize(blitMasked(&s, sm, kAll, &d, dm, 0, 0, cov, opacity, keep));
  }
  // Counts pixels, not bytes, so 8-bit and 24-bit rates can be compared.
  state.SetItemsProcessed(state.iterations() * int64_t{kBenchWidth} * kBenchHeight);
}
}  // namespace

static void BM_BlitPlain24(benchmark::State& s) { run(s, in().src24, in().dst24, nullptr, nullptr, nullptr, 100, 0); }
static void BM_BlitPlain24To8(benchmark::State& s) { run(s, in().src24, in().dst8, nullptr, nullptr, nullptr, 100, 0); }
static void BM_BlitMask24(benchmark::State& s) { run(s, in().src24, in().dst24, nullptr, &in().mask, nullptr, 60, 0); }
static void BM_BlitMask8(benchmark::State& s) { run(s, in().src8, in().dst8, &in().mask, nullptr, nullptr, 60, 0); }
static void BM_BlitBothMasks24(benchmark::State& s) { run(s, in().src24, in().dst24, &in().mask, &in().mask, nullptr, 60, 0); }
static void BM_BlitCoverage24(benchmark::State& s) { run(s, in().src24, in().dst24, &in().mask, nullptr, &in().coverage, 60, 0); }
static void BM_BlitKeepValue24(benchmark::State& s) { run(s, in().src24, in().dst24, &in().mask, nullptr, nullptr, 100, 4); }
BENCHMARK(BM_BlitPlain24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitPlain24To8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitMask24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitMask8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitBothMasks24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitCoverage24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitKeepValue24)->Unit(benchmark::kMillisecond);

static void BM_PaintColorMask24(benchmark::State& state) {
  for (auto _ : state) {
    // Passed by non-const pointer, so each pass gets a fresh copy of the full area.
    RECTL r = kAll;
    benchmark::DoNotOptimize(paintColorMasked(makeColor(200, 30, 40), &in().mask, nullptr, &in().dst24,
                                              &in().mask, &r, nullptr, 70, 0));
  }
}
BENCHMARK(BM_PaintColorMask24)->Unit(benchmark::kMillisecond);
