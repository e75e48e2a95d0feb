// Polygon fill of a 10 000-point lasso and contour tracing of a detailed mask.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/raster_input.h"
#include "picture/point_list.h"

namespace {
// A closed star-like lasso of n points around the picture's centre.
PointList* lasso(int n) {
  PointList* l = pointListCreate();
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * 3.141592653589793 * (i % n) / n;
    const double r = 1800 + 150 * std::sin(a * 97) + 60 * std::sin(a * 1013);
    pointListAppend(static_cast<int32_t>(3000 + r * std::cos(a)), static_cast<int32_t>(2000 + r * 0.9 * std::sin(a)), &l);
  }
  pointListAppend(kPointSeparator, kPointSeparator, &l);
  return l;
}
}  // namespace

static void BM_FillLasso10000(benchmark::State& state) {
  Raster r = generatedRaster(kBenchWidth, kBenchHeight, 24);
  PointList* l = lasso(10000);
  const BYTE colour[3] = {10, 200, 30};
  for (auto _ : state) benchmark::DoNotOptimize(fillPolygonMasked(l, &r, colour, nullptr, 50));
  pointListRelease(l);
  releaseRaster(r);
}
BENCHMARK(BM_FillLasso10000)->Unit(benchmark::kMillisecond);

// A mask of many small blobs and holes: thresholded generated detail.
static void BM_TraceDetailedMask(benchmark::State& state) {
  const int32_t side = static_cast<int32_t>(state.range(0));
  Raster m = generatedRaster(side, side, 8);
  for (int32_t y = 0; y < side; ++y) {
    BYTE* row = rowAt(m, y);
    for (int32_t x = 0; x < side; ++x) row[x] = generatedChannel(x, y, 0) > 60 ? 255 : 0;
  }
  int64_t points = 0;
  for (auto _ : state) {
    PointList* l = traceContours(&m);
    points = l ? l->count : 0;
    pointListRelease(l);
  }
  state.counters["records"] = static_cast<double>(points);
  releaseRaster(m);
}
BENCHMARK(BM_TraceDetailedMask)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
