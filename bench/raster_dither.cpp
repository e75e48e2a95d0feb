// Ordered dithering of a 1600 x 1000 view and error diffusion of a 6000 x 4000 picture.
#include <benchmark/benchmark.h>

#include "bench/raster_input.h"
#include "picture/dither.h"
#include "picture/random.h"
#include "window/picture_window_pixels.h"

// Times two ordered-dither paths and error diffusion to one bit per pixel. Both ordered benchmarks
// create the display dither buffer before their loop and release it after, which keeps that setup
// out of the measured time. The zoomed one starts from 800 x 500 at factor 2.0, so it covers the
// same 1600 x 1000 area as the plain one.
static void BM_OrderedDitherView(benchmark::State& state) {
  static Raster view = generatedRaster(1600, 1000, 24);
  createDisplayDitherBuffer();
  for (auto _ : state)
    benchmark::DoNotOptimize(ditherRows(view.data, 0, 0, view.bytesPerLine, 1600, 1000, 0, 0));
  releaseDisplayDitherBuffer();
}
BENCHMARK(BM_OrderedDitherView)->Unit(benchmark::kMillisecond);

static void BM_OrderedDitherZoomed2(benchmark::State& state) {
  static Raster view = generatedRaster(800, 500, 24);
  createDisplayDitherBuffer();
  for (auto _ : state)
    benchmark::DoNotOptimize(ditherRowsZoomed(view.data, 0, 0, view.bytesPerLine, 800, 500, 2.0));
  releaseDisplayDitherBuffer();
}
BENCHMARK(BM_OrderedDitherZoomed2)->Unit(benchmark::kMillisecond);

static void BM_ErrorDiffusion(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  Raster src = generatedRaster(kBenchWidth, kBenchHeight, bits);
  Raster dst;
  allocRaster(dst, kBenchWidth, kBenchHeight, 1, false);
  PictureWindow a{}, b{};
  a.picture = src;
  a.kind = bits == 24 ? PIC_KIND_COLOR24 : PIC_KIND_GRAY8;
  b.picture = dst;
  b.kind = PIC_KIND_BW;
  // Seeded once per call, before the loop, so repeated runs start from the same random state;
  // iterations do not reseed.
  programSrand(1);
  for (auto _ : state) benchmark::DoNotOptimize(convertToBilevel(&a, &b));
  releaseRaster(src);
  releaseRaster(dst);
}
BENCHMARK(BM_ErrorDiffusion)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
