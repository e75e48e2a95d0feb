// Resident memory of an open photo: the real program starts headless in a fresh process and
// goes idle; it opens a 6000 x 4000 true-colour JPEG as the command line does, the mask is made
// through the picture window's "delete mask" command (a new white mask), and the program goes
// idle again after painting. The growth of VmRSS (/proc/self/status) over the idle size is
// given against the bytes of the picture and the mask (target: at most 1.15 x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/command_ids.h"
#include "base/memory.h"
#include "codec_bench_util.h"
#include "files/codecs/jpeg_codec.h"
#include "files/file_driver.h"
#include "program_bench_util.h"
#include "window/picture_window.h"

namespace {

// Resident kilobytes of this process.
double residentKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  double kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
  std::fclose(f);
  return kb;
}

// The photo, written by a child so that none of its pixels stay in this process.
const std::string& photoPath() {
  static const std::string path = [] {
    const std::string p = benchPath("photo.jpg");
    double done = 0;
    const bool ok = runInChild(
        [&p](double* out) {
          CodecPicture photo;
          photo.picture = benchPicture(24);
          photo.kind = PIC_KIND_COLOR24;
          out[0] = saveJpegFile(photo, p.c_str(), 85, false, SAVE_PART_PICTURE, false) ? 1 : 0;
          return out[0] == 1;
        },
        &done, 1);
    if (!ok) std::abort();
    return p;
  }();
  return path;
}

enum { kIdle, kOpened, kMasked, kPictureBytes, kMaskBytes, kFigures };

bool measure(const std::string& configDir, const std::string& photo, double* out) {
  if (startProgramIdle(configDir) != 0) return false;
  out[kIdle] = residentKb();
  PictureWindow* w = loadPicture(applicationRecord().mainClient, photo.c_str(), 1, 1);
  if (!w || w->kind != PIC_KIND_COLOR24) return false;
  runUntilIdle();
  out[kOpened] = residentKb();
  WinSendMsg(w->clientWindow, WM_COMMAND, MPFROMSHORT(IDM_DELETEMASK),
             MPFROM2SHORT(CMDSRC_MENU, FALSE));
  runUntilIdle();
  if (!w->mask.data) return false;
  out[kMasked] = residentKb();
  out[kPictureBytes] = static_cast<double>(rasterByteSize(w->picture));
  out[kMaskBytes] = static_cast<double>(rasterByteSize(w->mask));
  return true;
}

void BM_PhotoWithMaskResident(benchmark::State& state) {
  setenv("VIRELMANTA_HOST", "headless", 0);
  const std::string& photo = photoPath();
  const std::string dir = benchConfigDirectory(0);
  double f[kFigures] = {};
  double worst = 0;
  for (auto _ : state) {
    if (!runInChild([&](double* out) { return measure(dir, photo, out); }, f, kFigures)) {
      state.SkipWithError("the program did not open the photo with a mask");
      return;
    }
    const double ratio = (f[kMasked] - f[kIdle]) * 1024 / (f[kPictureBytes] + f[kMaskBytes]);
    if (ratio > worst) worst = ratio;
  }
  const double mb = 1.0 / 1024;
  state.counters["idle_MB"] = f[kIdle] * mb;
  state.counters["opened_MB"] = (f[kOpened] - f[kIdle]) * mb;
  state.counters["masked_MB"] = (f[kMasked] - f[kIdle]) * mb;
  state.counters["planes_MB"] = (f[kPictureBytes] + f[kMaskBytes]) / (1024.0 * 1024.0);
  state.counters["ratio_worst"] = worst;
}
BENCHMARK(BM_PhotoWithMaskResident)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
