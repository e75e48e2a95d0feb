// Start-up of the program to an idle main window: from the first call of the window system to
// the moment the message loop has nothing left to do after the first paint. Each run starts in a
// fresh child process, so that the host, the fonts and every static object start cold as they
// do for a user; the host is the one the environment chooses (headless, or SDL under a display).
//   bench_startup                      the host of the environment
//   VIRELMANTA_HOST=headless bench_startup
//   xvfb-run -s "-screen 0 1280x800x24" bench_startup
// A 6000 x 4000 baseline JPEG on the command line is opened when the start-up timer comes; from
// then until its window has painted is the opening of the photo, given against djpeg decoding
// the same file to /dev/null in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "codec_bench_util.h"
#include "app/main_window.h"
#include "files/codecs/jpeg_codec.h"
#include "program_bench_util.h"

namespace {

// The photo, written once by the project's writer at quality 75, baseline.
const std::string& photoPath() {
  static const std::string path = [] {
    const std::string p = benchPath("photo.jpg");
    CodecPicture photo;
    photo.picture = benchPicture(24);
    photo.kind = PIC_KIND_COLOR24;
    const int ok = saveJpegFile(photo, p.c_str(), 75, false, SAVE_PART_PICTURE, false);
    releaseRaster(photo.picture);
    if (!ok) std::abort();
    return p;
  }();
  return path;
}

// Each iteration runs `prepare` and then `timed` in a fresh child and takes the time of `timed`.
template <typename Prepare, typename Timed>
void timeInChild(benchmark::State& state, Prepare prepare, Timed timed, const char* failure) {
  for (auto _ : state) {
    double ns = -1;
    const bool ok = runInChild(
        [&](double* out) {
          if (!prepare()) return false;
          const auto t0 = std::chrono::steady_clock::now();
          if (!timed()) return false;
          const auto t1 = std::chrono::steady_clock::now();
          out[0] = std::chrono::duration<double, std::nano>(t1 - t0).count();
          return true;
        },
        &ns, 1);
    if (!ok) {
      state.SkipWithError(failure);
      return;
    }
    state.SetIterationTime(ns * 1e-9);
  }
}

void BM_StartupToIdle(benchmark::State& state) {
  const std::string dir = benchConfigDirectory(static_cast<int>(state.range(0)));
  timeInChild(
      state, [] { return true; }, [&dir] { return startProgramIdle(dir) == 0; },
      "the program did not start");
  const char* host = std::getenv("VIRELMANTA_HOST");
  state.SetLabel(host && std::string(host) == "headless" ? "headless"
                 : std::getenv("DISPLAY")                ? "display"
                                                         : "headless");
}

// A stored text-tool text of 43 characters at size 999, turned by 30 degrees: the start must
// cost what an empty configuration's does, the text waiting until its panel is shown.
void BM_StartupWithStoredText(benchmark::State& state) {
  const std::string dir = benchConfigDirectory(0);
  {
    KeyValueStore store(configFilePath(dir));
    store.set("CONFIG_TEXTTOOL_text", "The quick brown fox jumps over the lazy dog");
    store.setLong("CONFIG_FONTSIZE1", 999);
    store.setDouble("CONFIG_FONT_textAngle", 30 * 3.141592654 / 180);
    store.save();
  }
  timeInChild(
      state, [] { return true; }, [&dir] { return startProgramIdle(dir) == 0; },
      "the program did not start");
}

void BM_OpenPhotoFromCommandLine(benchmark::State& state) {
  const std::string dir = benchConfigDirectory(0);
  const std::string& photo = photoPath();
  timeInChild(
      state, [&dir, &photo] { return startProgramIdle(dir, photo) == 0; },
      [] {
        // The start-up timer's own tick, without waiting for it.
        const ApplicationRecord& rec = applicationRecord();
        WinSendMsg(rec.mainClient, WM_TIMER, MPFROMSHORT(TIMER_STARTUP), 0);
        runUntilIdle();
        return rec.pictureWindows.count() == 1;
      },
      "the photo did not open");
}
void BM_DjpegPhoto(benchmark::State& state) {
  const std::string& photo = photoPath();
  for (auto _ : state) runPeer("djpeg -outfile /dev/null '" + photo + "'");
}

BENCHMARK(BM_OpenPhotoFromCommandLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_DjpegPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_StartupToIdle)
    ->Arg(0)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(BM_StartupWithStoredText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
