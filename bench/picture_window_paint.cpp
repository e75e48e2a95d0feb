// Repainting a picture window on the headless host: a 1600 x 1000 client showing a 6000 x 4000
// true-colour picture at zooms 1, 1/4, 1/2 and 3, with and without the mask tint, in true colour
// and dithered for a 256-colour screen; and a line scroll, which paints the uncovered strip.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/application_record.h"
#include "app/picture_window_list.h"
#include "picture/dither.h"
#include "platform/gpi/gpi.h"
#include "platform/pm.h"
#include "window/picture_window.h"
#include "window/picture_window_proc.h"

namespace {

constexpr LONG kClientWidth = 1600, kClientHeight = 1000;

HAB setUp() {
  static HAB hab = [] {
    setenv("VIRELMANTA_HOST", "headless", 1);
    setenv("VIRELMANTA_SCREEN", "1920x1080", 1);
    HAB h = WinInitialize(0);
    WinCreateMsgQueue(h, 0);
    ApplicationRecord& app = applicationRecord();
    app.anchorBlock = h;
    WinRegisterClass(h, "BildFenster", pictureWindowProc, CS_SIZEREDRAW, 0);
    app.mainClient = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 1920, 1080, 0,
                                     HWND_TOP, 1, nullptr, nullptr);
    return h;
  }();
  return hab;
}

void pumpAll(HAB hab) {
  QMSG q;
  while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}

// One window of the 6000 x 4000 picture with a mask, its client 1600 x 1000.
PictureWindow* bigWindow(HAB hab) {
  Raster r;
  allocRaster(r, 6000, 4000, 24, false);
  for (int32_t y = 0; y < r.height; ++y) {
    BYTE* row = rowAt(r, y);
    for (int32_t x = 0; x < r.width * 3; ++x) row[x] = static_cast<BYTE>(x * 7 + y * 3);
  }
  PictureWindow* w = PictureWindow::createNew(applicationRecord().mainClient, PIC_KIND_COLOR24, r,
                                              "bench", nullptr, 0, nullptr);
  releaseRaster(r);
  if (!w) return nullptr;
  // A mask as painted: all through (255) but a protected disc and a soft band, together about a
  // third of the view at zoom 1. Worst cases (no 255 at all) take longer, see the note.
  PictureWindow::allocMasks(w, ALLOC_MASK);
  for (int32_t y = 0; y < w->mask.height; ++y)
    for (int32_t x = 0; x < w->mask.width; ++x) {
      const int32_t dx = x - 3000, dy = y - 2000;
      BYTE v = 255;
      if (dx * dx + dy * dy < 300 * 300) v = 0;
      if (x >= 2200 && x < 2500) v = static_cast<BYTE>((x - 2200) * 255 / 300);
      rowAt(w->mask, y)[x] = v;
    }
  for (int i = 0; i < 2; ++i) {
    SWP f, c;
    WinQueryWindowPos(w->frameWindow, &f);
    WinQueryWindowPos(w->clientWindow, &c);
    WinSetWindowPos(w->frameWindow, HWND_TOP, 10, 10, kClientWidth + f.cx - c.cx,
                    kClientHeight + f.cy - c.cy, SWP_SIZE | SWP_MOVE | SWP_ZORDER);
    pumpAll(hab);
  }
  return w;
}

// args: zoom as n > 0 for n:1 or -n for 1:n, mask shown, 256 colours
void BM_PicturePaint1600x1000(benchmark::State& state) {
  HAB hab = setUp();
  const bool dither = state.range(2) != 0;
  ApplicationRecord& app = applicationRecord();
  gpi::setScreenColours(dither ? 256 : 0);
  app.screenColors = dither ? 256 : 0;
  if (dither && !displayDitherBuffer().pixels) createDisplayDitherBuffer();
  PictureWindow* w = bigWindow(hab);
  if (!w || w->clientWidth != kClientWidth || w->clientHeight != kClientHeight) {
    state.SkipWithError("no 1600 x 1000 picture window");
    return;
  }
  const double zoom = state.range(0) > 0 ? static_cast<double>(state.range(0)) : -1.0 / state.range(0);
  w->showFlags = state.range(1) ? 3 : 1;
  PictureWindow::setZoom(w, zoom, nullptr);
  pumpAll(hab);
  for (auto _ : state) {
    WinInvalidateRect(w->clientWindow, nullptr, FALSE);
    WinUpdateWindow(w->clientWindow);
  }
  closePictureWindow(w);
  pumpAll(hab);
}
BENCHMARK(BM_PicturePaint1600x1000)
    ->ArgNames({"zoom", "mask", "256"})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({-4, 0, 0})
    ->Args({-4, 1, 0})
    ->Args({-2, 0, 0})
    ->Args({-2, 1, 0})
    ->Args({3, 0, 0})
    ->Args({3, 1, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Args({-4, 1, 1})
    ->Args({-2, 1, 1})
    ->Args({3, 1, 1})
    ->Unit(benchmark::kMillisecond);

// A line to the right and back: each moves the valid pixels and paints a 10-pixel strip.
void BM_PictureLineScroll(benchmark::State& state) {
  HAB hab = setUp();
  gpi::setScreenColours(0);
  applicationRecord().screenColors = 0;
  PictureWindow* w = bigWindow(hab);
  if (!w) {
    state.SkipWithError("no picture window");
    return;
  }
  PictureWindow::setZoom(w, 1.0, nullptr);
  pumpAll(hab);
  bool right = true;
  for (auto _ : state) {
    WinSendMsg(w->frameWindow, WM_HSCROLL, 0, MPFROM2SHORT(0, right ? SB_LINERIGHT : SB_LINELEFT));
    WinUpdateWindow(w->clientWindow);
    right = !right;
  }
  closePictureWindow(w);
  pumpAll(hab);
}
BENCHMARK(BM_PictureLineScroll)->Unit(benchmark::kMillisecond);

}  // namespace
