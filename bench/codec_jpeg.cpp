// JPEG read and write of a 6000 x 4000 picture, side by side with djpeg and cjpeg on the
// same files in the same run. Every side writes its result into the memory-backed scratch
// directory, so that each pays for a whole decoded picture or file in memory.
#include <benchmark/benchmark.h>

#include "codec_bench_util.h"
#include "files/codecs/jpeg_codec.h"
#include "files/codecs/pnm_codec.h"

namespace {

struct Fixture {
  CodecPicture source;
  Fixture() {
    source.picture = benchPicture(24);
    source.kind = PIC_KIND_COLOR24;
    // The peers read and write the same pixels as a PPM file.
    writeBenchPpm(source.picture, benchPath("in.ppm"));
    for (int q : {75, 90}) {
      for (int p : {0, 1}) {
        if (!saveJpegFile(source, file(q, p).c_str(), q, p, SAVE_PART_PICTURE, false)) abort();
      }
    }
  }
  static std::string file(int quality, int progressive) {
    return benchPath("q" + std::to_string(quality) + (progressive ? "p" : "b") + ".jpg");
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"quality", "progressive"})
      ->Args({75, 0})
      ->Args({90, 0})
      ->Args({75, 1})
      ->Args({90, 1});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
}

void BM_JpegRead_ours(benchmark::State& state) {
  const std::string file =
      Fixture::file(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  fixture();
  for (auto _ : state) {
    Raster r;
    if (!loadJpegFile(file.c_str(), &r, nullptr, nullptr)) abort();
    releaseRaster(r);
  }
}
BENCHMARK(BM_JpegRead_ours)->Apply(args);

void BM_JpegRead_djpeg(benchmark::State& state) {
  const std::string file =
      Fixture::file(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  fixture();
  const std::string out = benchPath("peer.ppm");
  for (auto _ : state) runPeer("djpeg -outfile '" + out + "' '" + file + "'");
}
BENCHMARK(BM_JpegRead_djpeg)->Apply(args);

// djpeg throwing its rows away: it never holds a whole picture, which a reader must.
void BM_JpegRead_djpegDiscard(benchmark::State& state) {
  const std::string file =
      Fixture::file(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  fixture();
  for (auto _ : state) runPeer("djpeg -outfile /dev/null '" + file + "'");
}
BENCHMARK(BM_JpegRead_djpegDiscard)->Apply(args);

void BM_JpegWrite_ours(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string out = benchPath("out.jpg");
  for (auto _ : state) {
    if (!saveJpegFile(f.source, out.c_str(), static_cast<int>(state.range(0)), state.range(1),
                      SAVE_PART_PICTURE, true)) {
      abort();
    }
  }
}
BENCHMARK(BM_JpegWrite_ours)->Apply(args);

void BM_JpegWrite_cjpeg(benchmark::State& state) {
  fixture();
  const std::string command = "cjpeg -quality " + std::to_string(state.range(0)) +
                              (state.range(1) ? " -progressive" : "") + " -outfile '" +
                              benchPath("peer.jpg") + "' '" + benchPath("in.ppm") + "'";
  for (auto _ : state) runPeer(command);
}
BENCHMARK(BM_JpegWrite_cjpeg)->Apply(args);

}  // namespace
