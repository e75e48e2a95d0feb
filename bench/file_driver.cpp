// Opening a 6000 x 4000 baseline JPEG through the file driver (detection, reading, the picture
// window record) and saving it as JPEG through the driver's safe save, side by side with djpeg
// writing to /dev/null and cjpeg on the same pixels in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/application_record.h"
#include "app/picture_window_list.h"
#include "app/settings_store.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "codec_bench_util.h"
#include "files/codecs/jpeg_codec.h"
#include "files/file_driver.h"
#include "platform/testing/driver.h"
#include "window/picture_window.h"

namespace {

// Prepares everything the four benchmarks share: the driver, then the settings, then one picture
// written both as in.ppm and as in.jpg. The application record points at the config member, so the
// object has to live as long as the record is used.
struct Fixture {
  std::unique_ptr<pmtest::Driver> driver;
  KeyValueStore config{std::string()};
  CodecPicture source;
  Fixture() {
    // The final 0 leaves a value that is already in the environment untouched, so the caller can
    // choose another host.
    setenv("VIRELMANTA_HOST", "headless", 0);
    driver = std::make_unique<pmtest::Driver>();
    ApplicationRecord& app = applicationRecord();
    app.config = &config;
    loadSettings(config, app.settings);
    source.picture = benchPicture(24);
    source.kind = PIC_KIND_COLOR24;
    writeBenchPpm(source.picture, benchPath("in.ppm"));
    // Quality 75 is also what the cjpeg benchmark asks for. A failed write aborts, as the later
    // benchmarks would have no input.
    if (!saveJpegFile(source, benchPath("in.jpg").c_str(), 75, false, SAVE_PART_PICTURE, false)) abort();
  }
};

// The fixture is built by whichever benchmark runs first, before its timed loop, and then kept to
// the end of the process.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_FileOpenJpeg_driver(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    PictureWindow* w = loadPicture(0, benchPath("in.jpg").c_str(), 0, 0);
    if (!w) abort();
    // Two steps release a window: destroyPictureWindow first, then delete for the record itself.
    // Both are inside the timed loop, so the figure covers opening and closing.
    destroyPictureWindow(w);
    delete w;
  }
}
BENCHMARK(BM_FileOpenJpeg_driver)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FileOpenJpeg_djpegDiscard(benchmark::State& state) {
  fixture();
  for (auto _ : state) runPeer("djpeg -outfile /dev/null '" + benchPath("in.jpg") + "'");
}
// The work of a child process does not show in this thread's CPU time, so wall time is used here
// and in the driver's benchmarks to keep them comparable.
BENCHMARK(BM_FileOpenJpeg_djpegDiscard)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FileSaveJpeg_driver(benchmark::State& state) {
  fixture();
  PictureWindow* w = loadPicture(0, benchPath("in.jpg").c_str(), 0, 0);
  if (!w) abort();
  const std::string out = benchPath("out.jpg");
  for (auto _ : state) {
    // The name is a block of the memory manager, so the old one is released before its pointer is
    // overwritten. The first pass frees the name left by loading, later ones the copy made by the
    // pass before.
    memoryManager().release(w->fileName);
    w->fileName = copyToBlock(out.c_str());
    w->fileType = FILE_TYPE_JPEG;
    if (!savePicture(w, 0, SAVE_PART_PICTURE, 0)) abort();
  }
  destroyPictureWindow(w);
  delete w;
}
BENCHMARK(BM_FileSaveJpeg_driver)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FileSaveJpeg_cjpeg(benchmark::State& state) {
  fixture();
  const std::string command =
      "cjpeg -quality 75 -outfile '" + benchPath("peer.jpg") + "' '" + benchPath("in.ppm") + "'";
  for (auto _ : state) runPeer(command);
}
BENCHMARK(BM_FileSaveJpeg_cjpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
