// The operations of the side-by-side comparison (bench/compare) on the generated 6000 x 4000
// picture: resize by 50 %, 5 x 5 convolution, rotation by 17 degrees, a lookup curve.
// With --write-input=FILE it writes that picture as a binary PPM for the other programs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/raster_input.h"
#include "ops/kernels/filter_kernels.h"
#include "ops/kernels/rotate_kernels.h"
#include "ops/kernels/scale.h"
#include "picture/gamma.h"

namespace {
Raster& picture() {
  static Raster p = generatedRaster(kBenchWidth, kBenchHeight, 24);
  return p;
}
Raster& work() {
  static Raster w = generatedRaster(kBenchWidth, kBenchHeight, 24);
  return w;
}

bool writePpm(const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", kBenchWidth, kBenchHeight);
  std::vector<BYTE> row(static_cast<size_t>(kBenchWidth) * 3);
  bool ok = true;
  // PPM rows run top-down, ours bottom-up; PPM pixels are red, green, blue.
  for (int32_t y = kBenchHeight - 1; y >= 0 && ok; --y) {
    for (int32_t x = 0; x < kBenchWidth; ++x)
      for (int c = 0; c < 3; ++c) row[3 * x + c] = generatedChannel(x, y, 2 - c);
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  return std::fclose(f) == 0 && ok;
}
}  // namespace

static void BM_CompareResize50(benchmark::State& state) {
  Raster d;
  allocRaster(d, kBenchWidth / 2, kBenchHeight / 2, 24, false);
  picture();
  for (auto _ : state) benchmark::DoNotOptimize(scaleRaster(picture(), d, nullptr));
  releaseRaster(d);
}
BENCHMARK(BM_CompareResize50)->Unit(benchmark::kMillisecond);

static void BM_CompareConvolve5x5(benchmark::State& state) {
  picture();
  work();
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(work().data, picture().data, rasterByteSize(picture()));
    state.ResumeTiming();
    benchmark::DoNotOptimize(convolveRaster(work(), kKernelSmooth2, 5, nullptr, 0));
  }
}
BENCHMARK(BM_CompareConvolve5x5)->Unit(benchmark::kMillisecond);

static void BM_CompareRotate17(benchmark::State& state) {
  picture();
  for (auto _ : state) {
    Raster r = rotateBitmap(picture(), 17, 0);
    benchmark::DoNotOptimize(r.data);
    releaseRaster(r);
  }
}
BENCHMARK(BM_CompareRotate17)->Unit(benchmark::kMillisecond);

static void BM_CompareLookup(benchmark::State& state) {
  BYTE table[256];
  buildGammaTable(table, 256, 1.8);
  work();
  for (auto _ : state) benchmark::DoNotOptimize(applyLookupTable(table, 256, work(), nullptr));
}
BENCHMARK(BM_CompareLookup)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--write-input=", 14) == 0) return writePpm(argv[i] + 14) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
