// Painting a picture window: the visible part of the picture scaled by whole factors into the
// shared display buffer, the mask tinted over grey and true-colour pictures, the display gamma
// on true-colour output, ordered dithering on a 256-colour screen, the area around a picture
// smaller than the window in the dialog background colour.
#include <algorithm>
#include <cstring>

#include "app/application_record.h"
#include "base/memory.h"
#include "picture/dither.h"
#include "picture/gamma.h"
#include "picture/stretch.h"
#include "platform/pm.h"
#include "window/lasso.h"
#include "window/picture_window.h"

namespace {

// Above this many window pixels a paint shows the wait pointer.
constexpr int64_t kWaitPointerArea = 160000;

bool isTrueColorOutput(PictureKind kind) { return kind == PIC_KIND_GRAY8 || kind == PIC_KIND_COLOR24; }

LONG positiveMod(LONG a, LONG n) {
  const LONG r = a % n;
  return r < 0 ? r + n : r;
}

// The display header with the painted bit count, made on first use. Null when memory is short
// (the memory manager has said so).
BITMAPINFO2* paintHeaderOf(PictureWindow* w) {
  if (w->paintHeader) return w->paintHeader;
  if (!w->displayHeader) return nullptr;
  auto* h = static_cast<BITMAPINFO2*>(memoryManager().alloc(kDisplayHeaderBlockSize, true));
  if (!h) return nullptr;
  const size_t bytes = w->kind == PIC_KIND_BW ? 76 : w->kind == PIC_KIND_COLOR8 ? kDisplayHeaderBlockSize : 68;
  std::memcpy(h, w->displayHeader, bytes);
  // Black-and-white pictures are painted as 8-bit indices through their two colours, grey ones
  // as true colour so that the mask tint can colour them.
  h->cBitCount = isTrueColorOutput(w->kind) ? 24 : 8;
  w->paintHeader = h;
  return h;
}

// The shared output buffer, grown to at least the bytes asked for.
BYTE* displayBuffer(size_t bytes) {
  ApplicationRecord& app = applicationRecord();
  if (bytes == 0) return nullptr;
  if (app.displayScratch && app.displayScratchSize >= bytes) return app.displayScratch;
  void* block = app.displayScratch ? memoryManager().realloc(app.displayScratch, bytes)
                                   : memoryManager().alloc(bytes, false);
  if (!block) return nullptr;
  app.displayScratch = static_cast<BYTE*>(block);
  app.displayScratchSize = bytes;
  return app.displayScratch;
}

// What one paint draws: the picture rectangle, the output raster and where it goes.
struct PaintPlan {
  RECTL source{};   // picture pixels
  Raster output;    // scaled pixels, at (0, 0) of the display buffer
  POINTL zoomed{};  // lower left of the output in zoomed-picture coordinates
  int32_t factor = 1;
  bool enlarge = true;
};

// Picture rectangle and output size for a window rectangle (already cut to the picture). Whole
// factors only: the output covers exactly the window pixels it is drawn to.
bool planPaint(const PictureWindow* w, RECTL r, PaintPlan& plan) {
  const LONG ox = w->originX, oy = w->originY;
  const LONG width = w->picture.width, height = w->picture.height;
  if (w->zoom >= 1) {
    const LONG n = std::max<LONG>(1, static_cast<LONG>(w->zoom));
    // Whole zoomed pixels: a partial one at an edge is drawn whole.
    r.xLeft -= positiveMod(r.xLeft + ox, n);
    r.yBottom -= positiveMod(r.yBottom + oy, n);
    if (LONG m = positiveMod(r.xRight + ox, n)) r.xRight += n - m;
    if (LONG m = positiveMod(r.yTop + oy, n)) r.yTop += n - m;
    plan.source = RECTL{std::clamp<LONG>((r.xLeft + ox) / n, 0, width),
                        std::clamp<LONG>((r.yBottom + oy) / n, 0, height),
                        std::clamp<LONG>((r.xRight + ox) / n, 0, width),
                        std::clamp<LONG>((r.yTop + oy) / n, 0, height)};
    plan.factor = n;
    plan.enlarge = true;
    plan.output.width = (plan.source.xRight - plan.source.xLeft) * n;
    plan.output.height = (plan.source.yTop - plan.source.yBottom) * n;
    plan.zoomed = POINTL{plan.source.xLeft * n, plan.source.yBottom * n};
  } else {
    const LONG n = std::max<LONG>(2, static_cast<LONG>(1 / w->zoom + 0.001));
    const LONG left = std::clamp<LONG>((r.xLeft + ox) * n, 0, width);
    const LONG bottom = std::clamp<LONG>((r.yBottom + oy) * n, 0, height);
    const LONG cols = (std::clamp<LONG>((r.xRight + ox) * n, 0, width) - left) / n;
    const LONG rows = (std::clamp<LONG>((r.yTop + oy) * n, 0, height) - bottom) / n;
    plan.source = RECTL{left, bottom, left + cols * n, bottom + rows * n};
    plan.factor = n;
    plan.enlarge = false;
    plan.output.width = cols;
    plan.output.height = rows;
    plan.zoomed = POINTL{left / n, bottom / n};
  }
  return plan.output.width > 0 && plan.output.height > 0;
}

// Scales the picture into the output; 0 when memory is short or a depth does not fit.
int scaleInto(PictureWindow* w, PaintPlan& plan) {
  Raster& out = plan.output;
  const bool trueColor = isTrueColorOutput(w->kind);
  out.bitsPerPixel = trueColor ? 24 : 8;
  out.bytesPerLine = bytesPerLineFor(out.width, out.bitsPerPixel);
  out.data = displayBuffer(checkedBlockSize(static_cast<uint64_t>(out.bytesPerLine),
                                            static_cast<uint64_t>(out.height)));
  if (!out.data) return 0;
  const RECTL dest{0, 0, out.width, out.height};
  if (trueColor) {
    const Raster* picture = (w->showFlags & 1) ? &w->picture : nullptr;
    const Raster* mask = (w->showFlags & 2) ? &w->mask : nullptr;
    return plan.enlarge ? enlargeWithMaskOverlay(picture, mask, &w->maskColor, plan.source, &out,
                                                 dest, plan.factor, w->maskIntensity)
                        : reduceWithMaskOverlay(picture, mask, &w->maskColor, plan.source, &out,
                                                dest, plan.factor, w->maskIntensity);
  }
  return plan.enlarge ? enlargeInteger(&w->picture, plan.source, &out, dest, plan.factor)
                      : reduceInteger(&w->picture, plan.source, &out, dest, plan.factor);
}

void drawOutput(PictureWindow* w, const PaintPlan& plan) {
  const Raster& out = plan.output;
  const void* bits = out.data;
  const BITMAPINFO2* header = w->paintHeader;
  if (applicationRecord().screenColors == 256 && isTrueColorOutput(w->kind)) {
    // Anchored at the output's place in the zoomed picture, the pattern stays with the picture
    // when it scrolls.
    if (!ditherRows(out.data, 0, 0, out.bytesPerLine, out.width, out.height, plan.zoomed.x,
                    plan.zoomed.y))
      return;
    const DisplayDitherBuffer& d = displayDitherBuffer();
    bits = d.pixels;
    header = reinterpret_cast<const BITMAPINFO2*>(d.header);
  } else {
    w->paintHeader->cx = static_cast<ULONG>(out.width);
    w->paintHeader->cy = static_cast<ULONG>(out.height);
  }
  const LONG left = plan.zoomed.x - w->originX, bottom = plan.zoomed.y - w->originY;
  const POINTL points[4] = {{left, bottom},
                            {left + out.width - 1, bottom + out.height - 1},
                            {0, 0},
                            {out.width, out.height}};
  GpiDrawBits(w->presSpace, bits, header, 4, points, ROP_SRCCOPY, BBO_IGNORE);
}

void fillOutside(HPS hps, LONG left, LONG bottom, LONG right, LONG top) {
  if (right <= left || top <= bottom) return;
  const RECTL r{left, bottom, right, top};
  WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
}

}  // namespace

void PictureWindow::paint(PictureWindow* w, const RECTL& update) {
  if (!w || !w->presSpace || update.xRight <= update.xLeft || update.yTop <= update.yBottom) return;
  HPS hps = w->presSpace;
  if (w->lasso) w->lasso->eraseOutline();
  GpiSetMix(hps, FM_OVERPAINT);
  RECTL r = update;
  bool visible = true;
  if (!w->hasPicture || !w->picture.data) {
    fillOutside(hps, r.xLeft, r.yBottom, r.xRight, r.yTop);
    visible = false;
  }
  if (visible && w->originX <= 0) {
    fillOutside(hps, 0, 0, -w->originX, w->clientHeight);
    fillOutside(hps, w->zoomedWidth - w->originX, 0, w->clientWidth, w->clientHeight);
    r.xLeft = std::max(r.xLeft, -w->originX);
    r.xRight = std::min(r.xRight, w->zoomedWidth - w->originX);
  }
  if (visible && w->originY <= 0) {
    fillOutside(hps, 0, 0, w->clientWidth, -w->originY);
    fillOutside(hps, 0, w->zoomedHeight - w->originY, w->clientWidth, w->clientHeight);
    r.yBottom = std::max(r.yBottom, -w->originY);
    r.yTop = std::min(r.yTop, w->zoomedHeight - w->originY);
  }
  if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) visible = false;
  HPOINTER before = 0;
  if (visible && static_cast<int64_t>(r.xRight - r.xLeft) * (r.yTop - r.yBottom) > kWaitPointerArea) {
    // The pointer the user had (a tool's) comes back afterwards, not the arrow.
    before = WinQueryPointer(HWND_DESKTOP);
    WinSetPointer(HWND_DESKTOP, applicationRecord().waitPointer
                                    ? applicationRecord().waitPointer
                                    : WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  }
  PaintPlan plan;
  if (visible && paintHeaderOf(w) && planPaint(w, r, plan) && scaleInto(w, plan)) {
    // Palette pictures are painted as indices: only true-colour output takes the gamma.
    if (isTrueColorOutput(w->kind) && static_cast<int32_t>(w->gamma * 10) != 10 && w->gamma > 0)
      applyLookupTable(w->gammaTable, w->gammaTableCount, plan.output, nullptr);
    drawOutput(w, plan);
  }
  if (w->lasso) w->lasso->drawOutline();
  if (before) WinSetPointer(HWND_DESKTOP, before);
}
