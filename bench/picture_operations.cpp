// The picture operations through their entry points (frame, undo step and all) beside their
// kernels alone, on a 6000 x 4000 true-colour picture window without a mask, in place. Each
// operation pair runs in one benchmark family: "Kernel/<name>" and "Operation/<name>"; the
// ratio of the two is the frame's cost. Between runs of an operation the step is undone and
// the history cleared (untimed), so that each run starts from the same picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "bench/raster_input.h"
#include "ops/kernels/brightness_contrast.h"
#include "ops/kernels/color_replace.h"
#include "ops/kernels/copy_raster.h"
#include "ops/kernels/filter_kernels.h"
#include "ops/kernels/kind_convert.h"
#include "ops/kernels/rotate_kernels.h"
#include "ops/kernels/scale.h"
#include "ops/picture_operations.h"
#include "platform/pm.h"
#include "window/picture_window.h"
#include "window/picture_window_pixels.h"
#include "window/undo_history.h"

namespace {

// Every benchmark here draws on one generated picture, built at first use and then kept. Kernels
// that make a new raster read it directly, kernels that work in place share one copy of it, and
// operations run on the single window record that window() builds from another copy. Since that
// window outlives each benchmark, the run helpers must hand it on with its picture restored and
// its history empty. The AfterUndo family leaves the undone step in place between runs, to time an
// operation that has to drop it.
const Raster& source() {
  static Raster s = generatedRaster(kBenchWidth, kBenchHeight, 24);
  return s;
}

// A frameless picture window record of the source, on the headless host, with undo on.
PictureWindow* window() {
  // Runs once, at the first call, which the run helpers make before their timed loop. The host
  // variable has to be set before WinInitialize, and the application record filled before
  // createNew and the operations.
  static PictureWindow* w = [] {
    setenv("VIRELMANTA_HOST", "headless", 1);
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    ApplicationRecord& app = applicationRecord();
    app.anchorBlock = hab;
    // Static because app.config keeps a pointer to it after this lambda has returned.
    static KeyValueStore config{std::string()};
    app.config = &config;
    app.settings.maxUndoSteps = 5;
    app.settings.backColor = makeColor(255, 255, 255);
    app.settings.maskPaintBlackWhite = 1;
    app.settings.bwThreshold = 128;
    static const char prefix[] = "new_";
    app.settings.newNamePrefix = prefix;
    // The window gets a copy, so that operations changing its pixels leave source() as the kernels
    // expect it.
    Raster copy = copyRaster(source());
    PictureWindow* record = PictureWindow::createNew(0, PIC_KIND_COLOR24, copy, "bench", nullptr, 0, nullptr);
    releaseRaster(copy);
    return record;
  }();
  return w;
}

// Puts the window back as it was before the last operation and empties its history; the
// blocks released later (by the program's timer) are released now.
void restore(PictureWindow* w) {
  // Without a history there is nothing to take back, and the flush below is skipped as well.
  if (!w->undo) return;
  // One undo is enough because each run adds at most one operation. It has to come before clear(),
  // which would drop the very step needed to get the picture back. On a window not yet worked on,
  // canUndo() is false and only the clearing remains.
  if (w->undo->canUndo()) w->undo->undo(w);
  w->undo->clear();
  // Last, so that blocks given up by the undo and by the clearing are both covered and do not pile
  // up from run to run.
  memoryManager().flushReleased();
}

void runOperation(benchmark::State& state, const std::function<int32_t(PictureWindow*)>& op) {
  PictureWindow* w = window();
  // The window is shared, so whatever an earlier benchmark left is removed before the timing
  // starts.
  restore(w);
  for (auto _ : state) {
    benchmark::DoNotOptimize(op(w));
    state.PauseTiming();
    restore(w);
    state.ResumeTiming();
  }
}

// The operation again after its step was undone, as when a setting is tried once more: the
// undone step, which the new one drops, stays in the history between runs.
void runAfterUndo(benchmark::State& state, const std::function<int32_t(PictureWindow*)>& op) {
  PictureWindow* w = window();
  // The first run therefore meets an empty history; only from the second run on is there an undone
  // step to drop.
  restore(w);
  for (auto _ : state) {
    benchmark::DoNotOptimize(op(w));
    state.PauseTiming();
    // No clear() here, unlike in restore(): the undone step stays, and the next op(w) drops it
    // inside the timed part.
    if (w->undo && w->undo->canUndo()) w->undo->undo(w);
    memoryManager().flushReleased();
    state.ResumeTiming();
  }
  // The last undone step is still in the history; it is cleared here so that the next benchmark
  // does not pay for it.
  restore(w);
}

// A kernel that makes its result: the result is released outside the timing.
void runMaking(benchmark::State& state, const std::function<Raster(const Raster&)>& kernel) {
  const Raster& s = source();
  for (auto _ : state) {
    // Any allocation the kernel makes for its result is timed; only the release below is not.
    Raster r = kernel(s);
    benchmark::DoNotOptimize(r.data);
    state.PauseTiming();
    releaseRaster(r);
    state.ResumeTiming();
  }
}

// A kernel that works in place on a copy of the picture made once.
void runInPlace(benchmark::State& state, const std::function<void(const Raster&)>& kernel) {
  // One copy serves all in-place benchmarks and is not reset, so each pass works on the result of
  // the one before. Two passes of the same mirror, for instance, give the earlier picture back.
  static Raster work = copyRaster(source());
  for (auto _ : state) kernel(work);
}

// The caller owns the raster; for the kernels below, runMaking releases it after each pass.
Raster allocated(int32_t width, int32_t height, int32_t bits) {
  Raster r;
  allocRaster(r, width, height, bits, false);
  return r;
}

// ---- Geometry ----

void BM_Kernel_Rotate17(benchmark::State& state) {
  // The same white that window() stores as settings.backColor.
  runMaking(state, [](const Raster& s) { return rotateBitmap(s, 17.0, makeColor(255, 255, 255)); });
}
void BM_Operation_Rotate17(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return rotatePicture(w, 0, 17.0); });
}
void BM_Kernel_Rotate90(benchmark::State& state) {
  runMaking(state, [](const Raster& s) { return rotateBitmap(s, 90.0, makeColor(255, 255, 255)); });
}
void BM_Operation_Rotate90(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return rotatePicture(w, 0, 90.0); });
}
void BM_Kernel_MirrorHorizontal(benchmark::State& state) {
  runInPlace(state, [](const Raster& r) { mirrorRaster(r, 1); });
}
void BM_Operation_MirrorHorizontal(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return mirrorPicture(w, 0, 1); });
}
void BM_Kernel_MirrorVertical(benchmark::State& state) {
  runInPlace(state, [](const Raster& r) { mirrorRaster(r, 0); });
}
void BM_Operation_MirrorVertical(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return mirrorPicture(w, 0, 0); });
}
void BM_Kernel_ResizeHalf(benchmark::State& state) {
  runMaking(state, [](const Raster& s) {
    // Allocated inside the lambda, hence timed. The 6000 x 4000 picture becomes 3000 x 2000, the
    // size the operation below asks for too.
    Raster r = allocated(s.width / 2, s.height / 2, 24);
    scaleRaster(s, r, nullptr);
    return r;
  });
}
void BM_Operation_ResizeHalf(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return resizePicture(w, kBenchWidth / 2, kBenchHeight / 2, 0); });
}
void BM_Kernel_Border100(benchmark::State& state) {
  runMaking(state, [](const Raster& s) {
    // 100 pixels on each of the four sides add 200 to both measures: 6000 x 4000 becomes 6200 x
    // 4200.
    Raster r = allocated(s.width + 200, s.height + 200, 24);
    copyRasterAtOffset(s, r, 100, 100, 100, 100);
    return r;
  });
}
void BM_Operation_Border100(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return resizeCanvas(w, 100, 100, 100, 100, 0); });
}

// ---- Colour ----

void BM_Kernel_BrightnessContrast(benchmark::State& state) {
  // The figures 25 and 10 must stay equal to those in the operation, or the pair no longer
  // compares the same work.
  runInPlace(state, [](const Raster& r) { brightnessContrastKernel(r, nullptr, 25, 10); });
}
void BM_Operation_BrightnessContrast(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return applyBrightnessContrast(w, 0, 0, 0, 25, 10); });
}
void BM_Kernel_ColorReplace(benchmark::State& state) {
  runInPlace(state, [](const Raster& r) {
    colorReplaceKernel(r, nullptr, 0, makeColor(200, 60, 40), makeColor(40, 200, 60), 20, 1, 0);
  });
}
void BM_Operation_ColorReplace(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) {
    return applyColorReplace(w, 0, 0, 0, makeColor(200, 60, 40), makeColor(40, 200, 60), 20, 1, 0);
  });
}

// ---- Kind conversion ----

Raster converted(const Raster& s, PictureKind target, int diffusion) {
  // Width and height stay, while the depth follows the target kind. The palette is local and ends
  // with the call, so only the pixels are handed back. The 128 matches settings.bwThreshold in
  // window(); change both together.
  Raster r = allocated(s.width, s.height, bitsForKind(target));
  KindPalette palette;
  convertKindPixels(s, PIC_KIND_COLOR24, PaletteRef{nullptr, 0}, r, target, 128, diffusion, palette);
  return r;
}

void BM_Kernel_ConvertGrey(benchmark::State& state) {
  runMaking(state, [](const Raster& s) { return converted(s, PIC_KIND_GRAY8, 0); });
}
void BM_Operation_ConvertGrey(benchmark::State& state) {
  // Converting changes the kind of the shared window, so the undo in restore() is what lets the
  // next run start from true colour again.
  runOperation(state, [](PictureWindow* w) { return convertPictureKind(w, 0, PIC_KIND_GRAY8, 0); });
}
void BM_Kernel_ConvertPalette(benchmark::State& state) {
  runMaking(state, [](const Raster& s) { return converted(s, PIC_KIND_COLOR8, 0); });
}
void BM_Operation_ConvertPalette(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return convertPictureKind(w, 0, PIC_KIND_COLOR8, 0); });
}
void BM_Kernel_ConvertThreshold(benchmark::State& state) {
  runMaking(state, [](const Raster& s) { return converted(s, PIC_KIND_BW, 0); });
}
void BM_Operation_ConvertThreshold(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return convertPictureKind(w, 0, PIC_KIND_BW, 0); });
}
void BM_Kernel_ConvertDiffusion(benchmark::State& state) {
  // Differs from ConvertThreshold only in the last argument, 1 instead of 0, which turns diffusion
  // on.
  runMaking(state, [](const Raster& s) { return converted(s, PIC_KIND_BW, 1); });
}
void BM_Operation_ConvertDiffusion(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return convertPictureKind(w, 0, PIC_KIND_BW, 1); });
}

// ---- Filters ----

void BM_Kernel_Sharpen3x3(benchmark::State& state) {
  // The 3 is the side of the kernel table and has to change with it; the smoothing table below
  // goes with 5.
  runInPlace(state, [](const Raster& r) { convolveRaster(r, kKernelSharpen1, 3, nullptr, 0); });
}
void BM_Operation_Sharpen3x3(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return convolve3x3(w, kKernelSharpen1); });
}
void BM_Kernel_Smooth5x5(benchmark::State& state) {
  runInPlace(state, [](const Raster& r) { convolveRaster(r, kKernelSmooth2, 5, nullptr, 0); });
}
void BM_Operation_Smooth5x5(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return convolve5x5(w, kKernelSmooth2); });
}
void BM_Kernel_Relief(benchmark::State& state) {
  runInPlace(state, [](const Raster& r) { applyEffectRaster(r, EFFECT_RELIEF, nullptr, 0, 1); });
}
void BM_Operation_Relief(benchmark::State& state) {
  runOperation(state, [](PictureWindow* w) { return applyEffectFilter(w, EFFECT_RELIEF); });
}

// Same arguments as BM_Operation_BrightnessContrast, so the two times differ by what the leftover
// step costs.
void BM_AfterUndo_BrightnessContrast(benchmark::State& state) {
  runAfterUndo(state, [](PictureWindow* w) { return applyBrightnessContrast(w, 0, 0, 0, 25, 10); });
}
void BM_AfterUndo_MirrorHorizontal(benchmark::State& state) {
  runAfterUndo(state, [](PictureWindow* w) { return mirrorPicture(w, 0, 1); });
}
void BM_AfterUndo_Smooth5x5(benchmark::State& state) {
  runAfterUndo(state, [](PictureWindow* w) { return convolve5x5(w, kKernelSmooth2); });
}
// Registered singly, as PAIR would demand a kernel partner. UseRealTime goes by wall clock instead
// of the main thread's CPU time.
BENCHMARK(BM_AfterUndo_BrightnessContrast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AfterUndo_MirrorHorizontal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AfterUndo_Smooth5x5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Pastes the name onto both prefixes: PAIR(Relief) registers BM_Kernel_Relief and
// BM_Operation_Relief, next to each other in the output. A name lacking either function does not
// compile. The last semicolon comes from the place of use.
#define PAIR(name)                                                             \
  BENCHMARK(BM_Kernel_##name)->Unit(benchmark::kMillisecond)->UseRealTime();   \
  BENCHMARK(BM_Operation_##name)->Unit(benchmark::kMillisecond)->UseRealTime()

PAIR(Rotate17);
PAIR(Rotate90);
PAIR(MirrorHorizontal);
PAIR(MirrorVertical);
PAIR(ResizeHalf);
PAIR(Border100);
PAIR(BrightnessContrast);
PAIR(ColorReplace);
PAIR(ConvertGrey);
PAIR(ConvertPalette);
PAIR(ConvertThreshold);
PAIR(ConvertDiffusion);
PAIR(Sharpen3x3);
PAIR(Smooth5x5);
PAIR(Relief);
