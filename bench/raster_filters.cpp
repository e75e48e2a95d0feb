// Rotation, convolution, effects, lookup table and HSV round trip on a 6000 x 4000 picture.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/raster_input.h"
#include "ops/kernels/filter_kernels.h"
#include "ops/kernels/rotate_kernels.h"
#include "picture/color_models.h"
#include "picture/gamma.h"

namespace {
// Times the picture kernels on large static rasters that the benchmarks share. source() keeps the
// generated pixels and feeds the rotations, the HSV loop and restore(), while work() is handed to
// the full-size convolutions, effects and lookups and receives the HSV result. The convolutions
// copy the source back before each iteration; effects and lookups go on from whatever the previous
// iteration or benchmark left in work().
Raster& source(int bits) {
  static Raster s24 = generatedRaster(kBenchWidth, kBenchHeight, 24);
  static Raster s8 = generatedRaster(kBenchWidth, kBenchHeight, 8);
  return bits == 24 ? s24 : s8;
}
// A working copy, restored outside the timing.
Raster& work(int bits) {
  static Raster w24 = generatedRaster(kBenchWidth, kBenchHeight, 24);
  static Raster w8 = generatedRaster(kBenchWidth, kBenchHeight, 8);
  return bits == 24 ? w24 : w8;
}
// Copies the whole block in one go, which relies on source and work having the same size and depth
// for a given bits value.
void restore(int bits) { std::memcpy(work(bits).data, source(bits).data, rasterByteSize(source(bits))); }

// Every iteration must start from the generated pixels, or a smoothing kernel would be fed its own
// output. The copy sits between PauseTiming and ResumeTiming so that only the convolution is
// counted.
void convolve(benchmark::State& state, int bits, const int32_t* table, int size) {
  for (auto _ : state) {
    state.PauseTiming();
    restore(bits);
    state.ResumeTiming();
    benchmark::DoNotOptimize(convolveRaster(work(bits), table, size, nullptr, 0));
  }
}
}  // namespace

static void BM_Rotate17_24(benchmark::State& state) {
  // The first call generates both depths, 72 MB and 24 MB of pixels; calling here keeps that out
  // of the timed loop.
  source(24);
  work(24);
  for (auto _ : state) {
    Raster r = rotateBitmap(source(24), 17, 0);
    benchmark::DoNotOptimize(r.data);
    // Each turn returns a new raster, so it is released inside the loop; the time therefore
    // includes making and freeing the result.
    releaseRaster(r);
  }
}
static void BM_Rotate17_8(benchmark::State& state) {
  for (auto _ : state) {
    Raster r = rotateBitmap(source(8), 17, 0);
    benchmark::DoNotOptimize(r.data);
    releaseRaster(r);
  }
}
static void BM_Rotate90_24(benchmark::State& state) {
  for (auto _ : state) {
    Raster r = rotateBitmap(source(24), 90, 0);
    benchmark::DoNotOptimize(r.data);
    releaseRaster(r);
  }
}
BENCHMARK(BM_Rotate17_24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate17_8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate90_24)->Unit(benchmark::kMillisecond);

static void BM_Convolve3x3_24(benchmark::State& s) { convolve(s, 24, kKernelSharpen1, 3); }
static void BM_Convolve5x5_24(benchmark::State& s) { convolve(s, 24, kKernelSmooth2, 5); }
static void BM_Convolve5x5Sharpen_24(benchmark::State& s) { convolve(s, 24, kKernelSharpen2, 5); }
static void BM_Convolve3x3_8(benchmark::State& s) { convolve(s, 8, kKernelSharpen1, 3); }
static void BM_Convolve5x5_8(benchmark::State& s) { convolve(s, 8, kKernelSmooth2, 5); }
BENCHMARK(BM_Convolve3x3_24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convolve5x5_24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convolve5x5Sharpen_24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convolve3x3_8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convolve5x5_8)->Unit(benchmark::kMillisecond);

static void BM_Convolve5x5Masked_24(benchmark::State& state) {
  // The generated grey values run from 16 to 218, so this mask has neither 0 nor 255 and each
  // pixel carries an intermediate value.
  static Raster mask = generatedRaster(kBenchWidth, kBenchHeight, 8);
  for (auto _ : state) {
    state.PauseTiming();
    restore(24);
    state.ResumeTiming();
    benchmark::DoNotOptimize(convolveRaster(work(24), kKernelSmooth2, 5, &mask, 0));
  }
}
BENCHMARK(BM_Convolve5x5Masked_24)->Unit(benchmark::kMillisecond);

static void BM_EffectNoise_24(benchmark::State& state) {
  // No restore here: the noise is applied to the pixels as the last pass left them.
  for (auto _ : state) benchmark::DoNotOptimize(applyEffectRaster(work(24), EFFECT_NOISE, nullptr, 0, 1));
}
static void BM_EffectRelief_24(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(applyEffectRaster(work(24), EFFECT_RELIEF, nullptr, 0, 1));
}
BENCHMARK(BM_EffectNoise_24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectRelief_24)->Unit(benchmark::kMillisecond);

static void BM_ConvolveRaster5x5_1000(benchmark::State& state) {
  static Raster shape = generatedRaster(1000, 1000, 8);
  for (auto _ : state) benchmark::DoNotOptimize(convolve5x5Raster(shape, kKernelSmooth2));
}
BENCHMARK(BM_ConvolveRaster5x5_1000)->Unit(benchmark::kMillisecond);

static void BM_LookupTable256_24(benchmark::State& state) {
  BYTE table[256];
  // Built once outside the loop, so only applying the 256-entry table is timed.
  buildGammaTable(table, 256, 1.8);
  for (auto _ : state) benchmark::DoNotOptimize(applyLookupTable(table, 256, work(24), nullptr));
}
static void BM_LookupTableMasked_24(benchmark::State& state) {
  static Raster mask = generatedRaster(kBenchWidth, kBenchHeight, 8);
  BYTE table[256];
  buildGammaTable(table, 256, 1.8);
  for (auto _ : state) benchmark::DoNotOptimize(applyLookupTable(table, 256, work(24), &mask));
}
BENCHMARK(BM_LookupTable256_24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupTableMasked_24)->Unit(benchmark::kMillisecond);

// rgbToHsvInt and back for every pixel of the picture.
static void BM_HsvRoundTrip_24(benchmark::State& state) {
  const Raster& s = source(24);
  const Raster& d = work(24);
  for (auto _ : state) {
    for (int32_t y = 0; y < s.height; ++y) {
      const BYTE* p = rowAt(s, y);
      BYTE* q = rowAt(d, y);
      for (int32_t x = 0; x < s.width; ++x, p += 3, q += 3) {
        int32_t h, sa, v;
        // Pixels are stored blue, green, red, hence index 2 for red on both the reading and the
        // writing side.
        rgbToHsvInt(p[2], p[1], p[0], &h, &sa, &v);
        hsvToRgbInt(&q[2], &q[1], &q[0], h, sa, v);
      }
    }
    // Makes the compiler treat the written pixels as observed, so the loop's stores cannot be
    // dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HsvRoundTrip_24)->Unit(benchmark::kMillisecond);
