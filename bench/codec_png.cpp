// PNG read and write of a 6000 x 4000 true-colour picture at compression levels 1, 6 and 9.
#include <benchmark/benchmark.h>

#include "base/memory.h"
#include "codec_bench_util.h"
#include "files/codecs/png_codec.h"

namespace {

// Built on the first call and then shared by the write and read benchmarks at every level. It is
// kept until the program ends, so callers must not release its raster.
CodecPicture& source() {
  static CodecPicture s = [] {
    CodecPicture p;
    p.picture = benchPicture(24);
    p.kind = PIC_KIND_COLOR24;
    return p;
  }();
  return s;
}

void levels(benchmark::internal::Benchmark* b) {
  b->ArgName("level")->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The level is part of the name, as in l6.png, so files of different levels do not overwrite each
// other.
std::string file(int level) { return benchPath("l" + std::to_string(level) + ".png"); }

void BM_PngWrite(benchmark::State& state) {
  PngWriteOptions options;
  options.compression = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (!writePng(source(), file(options.compression).c_str(), false, options)) abort();
  }
}
BENCHMARK(BM_PngWrite)->Apply(levels);

void BM_PngRead(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  PngWriteOptions options;
  options.compression = level;
  // Writes its own input before timing, so the read benchmark also works when a filter leaves
  // BM_PngWrite out.
  if (!writePng(source(), file(level).c_str(), false, options)) abort();
  for (auto _ : state) {
    Raster r, mask;
    PictureKind kind;
    if (!readPng(file(level).c_str(), &r, &kind, nullptr, nullptr, &mask, false, false, 0)) {
      abort();
    }
    releaseRaster(r);
  }
}
BENCHMARK(BM_PngRead)->Apply(levels);

}  // namespace
