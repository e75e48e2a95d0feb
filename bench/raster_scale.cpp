// The raster scaler on a 6000 x 4000 picture: down by 2 and 3.7, up by 2; and the display's
// nearest-neighbour stretch.
#include <benchmark/benchmark.h>

#include "bench/raster_input.h"
#include "ops/kernels/scale.h"
#include "picture/stretch.h"

namespace {
// Times the scaler at several factors and two depths, then the stretch and the masked enlargement
// into a 1600 x 1000 view. The full-size source is static, built on first use and only passed as
// input, while each benchmark allocates its target before the loop and overwrites it on every
// iteration, so allocation is not measured.
Raster& source(int bits) {
  static Raster s24 = generatedRaster(kBenchWidth, kBenchHeight, 24);
  static Raster s8 = generatedRaster(kBenchWidth, kBenchHeight, 8);
  return bits == 24 ? s24 : s8;
}

void scaleBy(benchmark::State& state, int bits, double factor) {
  Raster d;
  // The cast truncates: 1 / 3.7 gives 1621 x 1081 from 6000 x 4000, and 2.0 gives 12000 x 8000,
  // which is 288 MB at 24 bits.
  allocRaster(d, static_cast<int32_t>(kBenchWidth * factor), static_cast<int32_t>(kBenchHeight * factor),
              bits, false);
  // Generates the source before timing starts.
  source(bits);
  for (auto _ : state) benchmark::DoNotOptimize(scaleRaster(source(bits), d, nullptr));
  releaseRaster(d);
}
}  // namespace

static void BM_ScaleDown2_24(benchmark::State& s) { scaleBy(s, 24, 0.5); }
static void BM_ScaleDown3_7_24(benchmark::State& s) { scaleBy(s, 24, 1 / 3.7); }
static void BM_ScaleUp2_24(benchmark::State& s) { scaleBy(s, 24, 2.0); }
static void BM_ScaleDown2_8(benchmark::State& s) { scaleBy(s, 8, 0.5); }
static void BM_ScaleDown3_7_8(benchmark::State& s) { scaleBy(s, 8, 1 / 3.7); }
BENCHMARK(BM_ScaleDown2_24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleDown3_7_24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleUp2_24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleDown2_8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleDown3_7_8)->Unit(benchmark::kMillisecond);

static void BM_StretchView1600x1000(benchmark::State& state) {
  Raster d;
  allocRaster(d, 1600, 1000, 24, false);
  for (auto _ : state)
    benchmark::DoNotOptimize(stretchCopy(&source(24), RECTL{0, 0, kBenchWidth, kBenchHeight}, &d,
                                         RECTL{0, 0, 1600, 1000}));
  releaseRaster(d);
}
BENCHMARK(BM_StretchView1600x1000)->Unit(benchmark::kMillisecond);

// The source rectangle spans 400 x 250 pixels, from 100 to 500 and 100 to 350; at factor 4 that is
// exactly the 1600 x 1000 target. Change the rectangles and the factor together.
static void BM_EnlargeOverlay4(benchmark::State& state) {
  static Raster mask = generatedRaster(kBenchWidth, kBenchHeight, 8);
  Raster d;
  allocRaster(d, 1600, 1000, 24, false);
  const ColorValue red = makeColor(255, 0, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(enlargeWithMaskOverlay(&source(24), &mask, &red, RECTL{100, 100, 500, 350}, &d,
                                                    RECTL{0, 0, 1600, 1000}, 4, 50));
  releaseRaster(d);
}
BENCHMARK(BM_EnlargeOverlay4)->Unit(benchmark::kMillisecond);
