// The gradation dialog's preview after a curve change, on the headless host: a 300 x 300 preview
// of a 6000 x 4000 true-colour picture gets a fresh working bitmap, the four curves applied and
// is presented and repainted; and the same with the visible part re-read from the picture, as a
// zoom or a drag of the preview does.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "ops/kernels/clut_curve.h"
#include "ops/preview_view.h"
#include "platform/pm.h"
#include "window_bench_util.h"

namespace {

HAB setUp() {
  static HAB hab = [] {
    HAB h = startBenchWindowSystem();
    ApplicationRecord& app = applicationRecord();
    static KeyValueStore config{std::string()};
    app.config = &config;
    return h;
  }();
  return hab;
}

struct Fixture {
  HAB hab = setUp();
  HWND parent = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 320, 320, 0, HWND_TOP, 1, nullptr, nullptr);
  Raster picture;
  PreviewView* preview = nullptr;
  ClutCurve curves[4];
  ClutCurve* set[4] = {&curves[0], &curves[1], &curves[2], &curves[3]};

  Fixture() {
    allocRaster(picture, 6000, 4000, 24, false);
    for (int32_t y = 0; y < picture.height; ++y)
      for (int32_t x = 0; x < picture.bytesPerLine; ++x) rowAt(picture, y)[x] = static_cast<BYTE>(x * 7 + y);
    Raster display;
    display.width = display.height = 300;
    display.bitsPerPixel = 24;
    display.bytesPerLine = bytesPerLine(display);
    display.data = static_cast<BYTE*>(memoryManager().alloc(rasterByteSize(display), true));
    preview = new PreviewView(display, PIC_KIND_COLOR24, picture, PIC_KIND_COLOR24, nullptr, parent, 5, 5, 1, 1, 2);
    preview->show();
    preview->setZoomEnabled(1);
    preview->zoomIn(1);
    curves[1].applyOperation(CLUT_OP_RAISE, 20);
    curves[3].applyOperation(CLUT_OP_INVERT, 0);
  }
  ~Fixture() {
    delete preview;
    WinDestroyWindow(parent);
    releaseRaster(picture);
  }
  void pump() {
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
  }
};

void BM_PreviewAfterCurveChange300x300(benchmark::State& state) {
  Fixture f;
  int step = 0;
  for (auto _ : state) {
    f.curves[0].setLine(0, 0, static_cast<BYTE>(100 + (step++ & 63)), 200);
    Raster working = f.preview->workingRaster(0);
    applyClutToPixels(working, nullptr, 0, f.set, 4);
    f.preview->present();
    f.pump();
  }
}
BENCHMARK(BM_PreviewAfterCurveChange300x300)->Unit(benchmark::kMicrosecond);

void BM_PreviewRereadAndCurves300x300(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.preview->render();
    Raster working = f.preview->workingRaster(0);
    applyClutToPixels(working, nullptr, 0, f.set, 4);
    f.preview->present();
    f.pump();
  }
}
BENCHMARK(BM_PreviewRereadAndCurves300x300)->Unit(benchmark::kMicrosecond);

}  // namespace
