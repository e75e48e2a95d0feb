// GEM IMG round trip of a 6000 x 4000 black-and-white picture.
#include <benchmark/benchmark.h>

#include "codec_bench_util.h"
#include "files/codecs/img_codec.h"

namespace {

// Each pass times a save plus a load of the same file, so the figure is their sum. Generating the
// picture stays outside the loop.
void BM_ImgRoundTrip(benchmark::State& state) {
  Raster src = benchPicture(1);
  const std::string file = benchPath("bw.img");
  for (auto _ : state) {
    if (!saveImgFile(file.c_str(), src)) abort();
    Raster back = loadImgFile(file.c_str());
    if (!back.data) abort();
    releaseRaster(back);
  }
  releaseRaster(src);
}
BENCHMARK(BM_ImgRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
