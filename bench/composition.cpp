// Composition: an overview picture of a folder of 100 JPEG photos of 4000 x 3000 (written by
// the program's own JPEG writer) in tiles of 200 pixels, with the reduced decoding the tiles
// allow and, beside it, what reading each photo whole would cost; six open pictures composed
// into one picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/application_record.h"
#include "app/settings_store.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "codec_bench_util.h"
#include "files/codecs/jpeg_codec.h"
#include "files/file_driver.h"
#include "files/picture_composer.h"
#include "files/picture_entry.h"
#include "picture/image.h"
#include "platform/testing/driver.h"

namespace {

constexpr int32_t kPhotoWidth = 4000, kPhotoHeight = 3000, kPhotos = 100, kTile = 200;

// A photo-like picture, different for every number: smooth colour with a little noise.
Raster photo(int number) {
  Raster r;
  if (!allocRaster(r, kPhotoWidth, kPhotoHeight, 24, false)) abort();
  uint32_t seed = 977u * static_cast<uint32_t>(number + 1);
  for (int32_t y = 0; y < r.height; ++y) {
    BYTE* row = r.data + static_cast<size_t>(y) * r.bytesPerLine;
    for (int32_t x = 0; x < r.width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>((seed >> 16) & 7) - 4;
      for (int c = 0; c < 3; ++c) {
        const int v = (x / (8 + c) + y / (6 + number % 5) + c * 70 + number * 13) % 256 + noise;
        row[3 * x + c] = static_cast<BYTE>(std::clamp(v, 0, 255));
      }
    }
  }
  return r;
}

// The largest the program's heap grew to: every request is seen before it is granted.
size_t peakHeap = 0;
bool notePeak(size_t n) {
  peakHeap = std::max(peakHeap, memoryManager().heapTotal() + n);
  return false;
}

struct Fixture {
  std::unique_ptr<pmtest::Driver> driver;
  KeyValueStore config{std::string()};
  std::string folder;
  Fixture() {
    setenv("VIRELMANTA_HOST", "headless", 0);
    driver = std::make_unique<pmtest::Driver>();
    ApplicationRecord& app = applicationRecord();
    app.config = &config;
    loadSettings(config, app.settings);
    folder = benchPath("photos");
    if (mkdir(folder.c_str(), 0700) != 0) abort();
    for (int i = 0; i < kPhotos; ++i) {
      CodecPicture p;
      p.picture = photo(i);
      p.kind = PIC_KIND_COLOR24;
      char name[64];
      snprintf(name, sizeof name, "/photo%03d.jpg", i);
      if (!saveJpegFile(p, (folder + name).c_str(), 75, false, SAVE_PART_PICTURE, false)) abort();
      releaseRaster(p.picture);
    }
  }
  std::string file(int i) const {
    char name[64];
    snprintf(name, sizeof name, "/photo%03d.jpg", i);
    return folder + name;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void setUpOverview(PictureComposer& c) {
  c.uniformSize = 1;
  c.proportional = 1;
  c.tileWidth = c.tileHeight = kTile;
  c.spacing = 2;
  c.columns = 10;
  c.buildLinkTable = 1;
  c.linkTable.directory = fixture().folder + "/";
}

void BM_Overview100Photos(benchmark::State& state) {
  Fixture& f = fixture();
  PictureComposer composer;
  setUpOverview(composer);
  for (int i = 0; i < kPhotos; ++i) {
    auto* e = new PictureEntry(f.file(i).c_str(), f.file(i).c_str());
    composer.add(e);
    e->releaseNow();
  }
  const size_t before = memoryManager().heapTotal();
  peakHeap = before;
  rawFailureHook = notePeak;
  for (auto _ : state) {
    Image* result = composer.compose(0);
    if (!result || composer.linkTable.count != kPhotos) abort();
    flushDeferredReleases();
  }
  rawFailureHook = nullptr;
  // The result (2018 x 2018 pixels, 11.7 MB) and one photo's tile at a time.
  state.counters["peakHeapMB"] = static_cast<double>(peakHeap - before) / 1048576.0;
  state.counters["photoMB"] = kPhotoWidth * kPhotoHeight * 3 / 1048576.0;
  composer.clear();
  flushDeferredReleases();
}
BENCHMARK(BM_Overview100Photos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the tiles would cost without the reduced decoding: every photo read whole and scaled.
void BM_Overview100Photos_readWhole(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    for (int i = 0; i < kPhotos; ++i) {
      Raster r;
      PictureKind kind;
      if (!loadPictureFile(f.file(i).c_str(), &r, &kind, nullptr, nullptr, nullptr, LOAD_MODE_EXPAND, 0, nullptr,
                           nullptr))
        abort();
      Image tile(r, Raster(), kind, nullptr, 0, 1.0);
      memoryManager().release(r.data);
      if (!tile.resize(kTile, kTile * kPhotoHeight / kPhotoWidth)) abort();
    }
    memoryManager().flushReleased();
  }
}
BENCHMARK(BM_Overview100Photos_readWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The tile of one photo from the reduced decoding against the tile from the whole picture:
// the largest and the mean difference of a channel.
void BM_OverviewTile_reducedAgainstWhole(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string file = f.file(7);
  double largest = 0, mean = 0;
  for (auto _ : state) {
    Image* tiles[2];
    for (int reduced = 0; reduced < 2; ++reduced) {
      ReadSizeHint hint;
      hint.boxWidth = hint.boxHeight = kTile;
      Raster r;
      PictureKind kind;
      if (!loadPictureFile(file.c_str(), &r, &kind, nullptr, nullptr, nullptr, LOAD_MODE_EXPAND, 0, nullptr, nullptr,
                           nullptr, reduced ? &hint : nullptr))
        abort();
      tiles[reduced] = new Image(r, Raster(), kind, nullptr, 0, 1.0);
      memoryManager().release(r.data);
      if (!tiles[reduced]->resize(kTile, kTile * kPhotoHeight / kPhotoWidth)) abort();
    }
    const Raster a = tiles[0]->bitmapDescriptor(), b = tiles[1]->bitmapDescriptor();
    double sum = 0;
    largest = 0;
    for (int32_t y = 0; y < a.height; ++y)
      for (int32_t i = 0; i < a.width * 3; ++i) {
        const double d = std::abs(rowAt(a, y)[i] - rowAt(b, y)[i]);
        sum += d;
        largest = std::max(largest, d);
      }
    mean = sum / (static_cast<double>(a.width) * 3 * a.height);
    tiles[0]->releaseNow();
    tiles[1]->releaseNow();
  }
  state.counters["largestDiff"] = largest;
  state.counters["meanDiff"] = mean;
}
BENCHMARK(BM_OverviewTile_reducedAgainstWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Six open 4000 x 3000 pictures: in 400 x 300 cells, three to a row, and at their own size.
void BM_Compose6OpenPictures(benchmark::State& state) {
  fixture();
  PictureComposer composer;
  composer.uniformSize = static_cast<int32_t>(state.range(0));
  composer.proportional = 1;
  composer.tileWidth = 400;
  composer.tileHeight = 300;
  composer.columns = 3;
  for (int i = 0; i < 6; ++i) {
    Raster r = photo(i);
    auto* e = new PictureEntry("open", r, Raster(), PIC_KIND_COLOR24, nullptr, 0, 1.0);
    releaseRaster(r);
    composer.add(e);
    e->releaseNow();
  }
  for (auto _ : state) {
    if (!composer.compose(0)) abort();
    flushDeferredReleases();
  }
  composer.clear();
  flushDeferredReleases();
}
BENCHMARK(BM_Compose6OpenPictures)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
