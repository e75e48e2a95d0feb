/*
 * Shows a scaled part of a source picture and keeps it in step while the user zooms or drags. Both
 * actions move sourceRect_; render stretches that part into clean_, copies clean_ over working_
 * and working_ into the middle of the display raster, and present repaints. Since render
 * overwrites working_, the change listener is told afterwards, so that its kernel can run again on
 * the fresh copy before the last present. The window must be created before the first render,
 * which returns at once until then.
 */
#include "ops/preview_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/application_record.h"
#include "base/memory.h"
#include "picture/stretch.h"

namespace {

bool keyDown(LONG vkey) { return (WinGetKeyState(HWND_DESKTOP, vkey) & 0x8000) != 0; }

LONG clampLong(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

// Copies the rows of a 24-bit bitmap into the same-depth display raster at (x, y).
void copyRows(const Raster& from, const Raster& to, LONG x, LONG y) {
  const LONG w = std::min<LONG>(from.width, to.width - x), h = std::min<LONG>(from.height, to.height - y);
  if (w <= 0 || h <= 0 || x < 0 || y < 0) return;
  const int bpp = to.bitsPerPixel / 8;
  for (LONG r = 0; r < h; ++r)
    std::memcpy(rowAt(to, y + r) + static_cast<ptrdiff_t>(x) * bpp, rowAt(from, r), static_cast<size_t>(w) * bpp);
}

}  // namespace

PreviewView::PreviewView() : View() { init(); }

PreviewView::PreviewView(const Raster& display, PictureKind displayKind, const Raster& source,
                         PictureKind sourceKind, const ColorValue* palette, HWND parent, LONG x,
                         LONG y, LONG borderX, LONG borderY, ULONG id)
    : View() {
  init();
  setup(display, displayKind, source, sourceKind, palette, parent, x, y, borderX, borderY, id);
}

PreviewView::~PreviewView() {
  rrmem& memory = memoryManager();
  if (working_.data) memory.release(working_.data);
  if (clean_.data) memory.release(clean_.data);
  working_ = clean_ = Raster{};
}

void PreviewView::init() {
  View::init();
  dragEnabled_ = zoomEnabled_ = 0;
  source_ = working_ = clean_ = Raster{};
  std::memset(palette_, 0, sizeof palette_);
  paletteCount_ = 0;
  changeListener_ = moveListener_ = leaveListener_ = nullptr;
  busyPointer_ = hoverPointer_ = hoverCtrlPointer_ = hoverShiftPointer_ = 0;
}

BYTE PreviewView::typeFlags() { return 3; }

// The source and its visible part are set before render, which works from them. Pointers and the
// drag and zoom flags are cleared here, so an owner sets them after this call.
void PreviewView::setup(const Raster& display, PictureKind displayKind, const Raster& source,
                        PictureKind sourceKind, const ColorValue* palette, HWND parent, LONG x,
                        LONG y, LONG borderX, LONG borderY, ULONG id) {
  busyPointer_ = hoverPointer_ = hoverCtrlPointer_ = hoverShiftPointer_ = 0;
  assignSource(source, sourceKind, palette);
  // The whole picture, its last column and row included.
  sourceRect_ = RECTL{0, 0, source.width, source.height};
  working_ = clean_ = Raster{};
  dragEnabled_ = zoomEnabled_ = 0;
  create(display, displayKind, parent, x, y, borderX, borderY, id);
  render();
}

void PreviewView::setDragEnabled(int32_t flag) { dragEnabled_ = flag; }
void PreviewView::setZoomEnabled(int32_t flag) { zoomEnabled_ = flag; }
void PreviewView::setChangeListener(ControlListener* listener) { changeListener_ = listener; }
void PreviewView::setMoveListener(ControlListener* listener) { moveListener_ = listener; }
void PreviewView::setLeaveListener(ControlListener* listener) { leaveListener_ = listener; }

void PreviewView::setPointer(HPOINTER pointer, int32_t which) {
  switch (which) {
    case 1: busyPointer_ = pointer; break;
    case 2: hoverPointer_ = pointer; break;
    case 3: hoverCtrlPointer_ = pointer; break;
    case 4: hoverShiftPointer_ = pointer; break;
    default: break;
  }
}

// A palette must hold 256 entries, as that many are copied. Without one paletteCount_ is 0 and
// render passes null to the stretch, so an earlier palette is not applied to the new source.
void PreviewView::assignSource(const Raster& source, PictureKind sourceKind, const ColorValue* palette) {
  source_ = source;
  sourceKind_ = sourceKind;
  paletteCount_ = 0;
  if (palette) {
    std::memcpy(palette_, palette, sizeof palette_);
    paletteCount_ = 256;
  }
}

// With a window this renders but neither notifies nor repaints: a kernel result in working_ is
// lost, and the owner has to run the kernel again and call present.
void PreviewView::setSource(const Raster& source, PictureKind sourceKind, const ColorValue* palette) {
  assignSource(source, sourceKind, palette);
  if (created) render();
}

void PreviewView::render() {
  const RECTL& s = sourceRect_;
  if (!created || s.xRight <= s.xLeft || s.yTop <= s.yBottom) return;
  if (busyPointer_) WinSetPointer(HWND_DESKTOP, busyPointer_);
  const Raster& display = raster_;
  // The preview keeps the visible part's aspect inside the display; never thinner than a pixel.
  const double q = static_cast<double>(s.xRight - s.xLeft) / (s.yTop - s.yBottom);
  // Full height is tried first, then full width. On a 200 x 100 display a visible part of 400 x
  // 400 gives 100 x 100; one of 800 x 200 has q = 4, so w = 400 is too wide and the result is 200
  // x 50.
  LONG h = display.height;
  LONG w = static_cast<LONG>(display.height * q);
  if (w > display.width) {
    h = static_cast<LONG>(display.width / q);
    w = display.width;
  }
  // A long strip can truncate to nothing: 1000 x 1 on a 200 x 100 display gives h = 200 / 1000 =
  // 0, raised to 1 here.
  w = clampLong(w, 1, std::max<LONG>(1, display.width));
  h = clampLong(h, 1, std::max<LONG>(1, display.height));
  if (w != working_.width || h != working_.height) {
    rrmem& memory = memoryManager();
    // Both bitmaps get a block of the display's size once, so that they never need to grow.
    const size_t bytes = checkedBlockSize(static_cast<uint64_t>(std::max<LONG>(display.height, 1)),
                                          static_cast<uint64_t>(std::max<LONG>(display.bytesPerLine, 4)));
    for (Raster* r : {&working_, &clean_}) {
      r->width = w;
      r->height = h;
      r->bitsPerPixel = 24;
      r->bytesPerLine = bytesPerLine(*r);
      if (!r->data) r->data = static_cast<BYTE*>(memory.alloc(bytes, false));
      if (r->data) std::memset(r->data, 0, bytes);
    }
    // The copy below covers just the centred part, so without clearing, the edges of a larger
    // earlier preview would stay visible around it.
    if (display.data) std::memset(display.data, 0, rasterByteSize(display));
  }
  if (working_.data && clean_.data) {
    const RECTL all{0, 0, w, h};
    if (!source_.data || !stretchCopyLut(&source_, s, &clean_, all, paletteCount_ > 0 ? palette_ : nullptr))
      std::memset(clean_.data, 0, rasterByteSize(clean_));
    std::memcpy(working_.data, clean_.data, rasterByteSize(clean_));
    copyWorkingToDisplay();
  }
  if (busyPointer_) WinSetPointer(HWND_DESKTOP, applicationRecord().arrowPointer);
}

void PreviewView::copyWorkingToDisplay() {
  const Raster& display = raster_;
  if (!display.data || !working_.data) return;
  const LONG x = (display.width - working_.width) / 2, y = (display.height - working_.height) / 2;
  if (display.bitsPerPixel == 24) {
    copyRows(working_, display, x, y);
  } else {
    stretchCopy(&working_, RECTL{0, 0, working_.width, working_.height}, &display,
                RECTL{x, y, x + working_.width, y + working_.height});
  }
}

void PreviewView::present() {
  copyWorkingToDisplay();
  invalidate();
}

// Starting from clean_ each time keeps a kernel that is rerun with other settings from working on
// its own earlier result.
Raster PreviewView::workingRaster(int32_t presentIt) {
  if (!created || !working_.data || !clean_.data) return Raster{};
  std::memcpy(working_.data, clean_.data, rasterByteSize(clean_));
  if (presentIt) present();
  return working_;
}

double PreviewView::sourcePerPreviewPixel() const {
  if (working_.width == 0) return 1.0;
  return std::fabs(static_cast<double>(sourceRect_.xRight - sourceRect_.xLeft) / working_.width);
}

void PreviewView::notifyChanged() {
  if (changeListener_) changeListener_->contentChanged();
  present();
}

// The visible part with `ratio` source pixels per preview pixel, about the old centre and
// inside the source.
void PreviewView::setVisibleExtent(double ratio, LONG minimumExtent) {
  const Raster& display = raster_;
  ratio = std::max(ratio, 1.0 / kMaxMagnification);
  const double q = static_cast<double>(display.width) / std::max<LONG>(1, display.height);
  LONG a = std::max<LONG>(static_cast<LONG>(display.width * ratio), minimumExtent);
  LONG b = static_cast<LONG>(a / q);
  a = std::max<LONG>(a, kMinExtent);
  b = std::max<LONG>(b, kMinExtent);
  RECTL& s = sourceRect_;
  // xLeft is set first because it needs the old xRight. With a = 400 and 100..200 visible in a
  // source 1000 wide, 100 + 50 - 200 = -50 is held at 0, so 0..400 is shown. A source narrower
  // than a is shown in full width.
  s.xLeft = std::max<LONG>(0, std::min<LONG>(source_.width - a, s.xLeft + (s.xRight - s.xLeft) / 2 - a / 2));
  s.xRight = std::min<LONG>(s.xLeft + a, source_.width);
  s.yBottom = std::max<LONG>(0, std::min<LONG>(source_.height - b, s.yBottom + (s.yTop - s.yBottom) / 2 - b / 2));
  s.yTop = std::min<LONG>(s.yBottom + b, source_.height);
  render();
  notifyChanged();
}

void PreviewView::zoomIn(int32_t oneToOne) {
  if (!created || !zoomEnabled_ || !source_.data) return;
  const double r = static_cast<double>(sourceRect_.xRight - sourceRect_.xLeft) / std::max<LONG>(1, working_.width);
  double c;
  // r is source pixels per preview pixel, c the next closer step; up to 1.1 counts as one to one,
  // which absorbs rounded extents. So r = 4 gives 3, r = 1.5 gives 1, r = 1 gives 0.5 and r = 0.25
  // gives 1 / 5.
  if (oneToOne || (r > 1.1 && r <= 2.0)) {
    c = 1;
  } else if (r < 1) {
    c = 1.0 / (static_cast<int32_t>(1 / r + 0.5) + 1);
  } else if (r <= 1.1) {
    c = 0.5;
  } else {
    c = std::max(1, static_cast<int32_t>(r + 0.5) - 1);
  }
  setVisibleExtent(c, 0);
}

void PreviewView::zoomOut() {
  if (!created || !zoomEnabled_ || !source_.data) return;
  const double r = static_cast<double>(sourceRect_.xRight - sourceRect_.xLeft) / std::max<LONG>(1, working_.width);
  double c;
  // The way back: r = 4 gives 5, r = 1 gives 2, and r = 0.25 gives m = 4 and c = 1 / 3.
  if (r >= 1) {
    c = static_cast<int32_t>(r + 0.5) + 1;
  } else {
    const int32_t m = static_cast<int32_t>(1 / r);
    c = m - 1 > 1 ? 1.0 / (m - 1) : 1;
  }
  // The part this step would need: c = 5 on a 200 x 100 display asks for 1000 x 500, too wide for
  // an 800 x 600 source, so the whole picture is taken.
  const LONG a = static_cast<LONG>(raster_.width * c);
  const LONG b = static_cast<LONG>(a / (static_cast<double>(raster_.width) / std::max<LONG>(1, raster_.height)));
  if (a > source_.width || b > source_.height) {
    // The whole picture.
    sourceRect_ = RECTL{0, 0, source_.width, source_.height};
    render();
    notifyChanged();
    return;
  }
  // Deep in the magnification the truncated extents can repeat: a step out always shows more.
  setVisibleExtent(c, sourceRect_.xRight - sourceRect_.xLeft + 1);
}

// Border and centring margin come off before scaling. With no border, a margin of 50, xLeft = 100
// and 4 source pixels per preview pixel, x = 60 gives 100 + 10 * 4 = 140. A point in the margin
// maps outside the visible part, as nothing is clamped.
POINTL PreviewView::toPicturePoint(LONG x, LONG y) {
  const LONG px = x - borderX - (raster_.width - working_.width) / 2;
  const LONG py = y - borderY - (raster_.height - working_.height) / 2;
  const double s = sourcePerPreviewPixel();
  return POINTL{static_cast<LONG>(sourceRect_.xLeft + px * s), static_cast<LONG>(sourceRect_.yBottom + py * s)};
}

MRESULT PreviewView::onMouseMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!created || !source_.data) return 0;
  // Signed, because under capture positions left of or below the window are negative.
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  const bool inside = x > 0 && x < raster_.width && y > 0 && y < raster_.height;
  if (inside) {
    if (moveListener_) moveListener_->onMouseMove(window, msg, mp1, mp2);
    // Capture keeps the moves coming after the pointer has left the window, which is how the leave
    // further down is noticed.
    if (WinQueryCapture(HWND_DESKTOP) != window_) WinSetCapture(HWND_DESKTOP, window_);
    HPOINTER p = keyDown(VK_CTRL) ? hoverCtrlPointer_ : keyDown(VK_SHIFT) ? hoverShiftPointer_ : hoverPointer_;
    if (p) WinSetPointer(HWND_DESKTOP, p);
    return MRFROMLONG(1);
  }
  if (WinQueryCapture(HWND_DESKTOP) != window_) return 0;
  if (leaveListener_) leaveListener_->onMouseLeave(window, msg, mp1, mp2);
  WinSetCapture(HWND_DESKTOP, 0);
  WinSetPointer(HWND_DESKTOP, applicationRecord().arrowPointer);
  return MRFROMLONG(1);
}

void PreviewView::onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!created || !source_.data) return;
  if (button1Listener) button1Listener->onButton1(window, msg, mp1, mp2);
  // The listener may have closed the window.
  if (!created) return;
  if (keyDown(VK_CTRL) || keyDown(VK_SHIFT) || !dragEnabled_) {
    View::onButton1Down(window, msg, mp1, mp2);
    return;
  }
  runDrag(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
}

// The picture follows the pointer until button 1 is released. Only mouse messages are taken
// from the queue: everything else (a started program's end, timers, paints of other windows)
// stays queued for after the drag.
void PreviewView::runDrag(LONG x0, LONG y0) {
  const HAB hab = applicationRecord().anchorBlock;
  const HWND self = window_;
  WinSetCapture(HWND_DESKTOP, self);
  // Scale and extents are fixed for the whole drag, so rounding cannot creep into the zoom while
  // the part moves.
  const double scale = sourcePerPreviewPixel();
  const LONG extentX = sourceRect_.xRight - sourceRect_.xLeft;
  const LONG extentY = sourceRect_.yTop - sourceRect_.yBottom;
  LONG refX = x0, refY = y0;
  QMSG q;
  for (;;) {
    // A false result means WM_QUIT was taken here; it is posted again so that the outer message
    // loop ends too.
    if (!WinGetMsg(hab, &q, 0, WM_MOUSEFIRST, WM_MOUSELAST)) {
      WinPostMsg(0, WM_QUIT, 0, 0);
      break;
    }
    if (q.msg == WM_BUTTON1UP) break;
    if (q.msg != WM_MOUSEMOVE || q.hwnd != self) continue;
    dragTo(refX, refY, static_cast<SHORT>(SHORT1FROMMP(q.mp1)), static_cast<SHORT>(SHORT2FROMMP(q.mp1)), scale,
           extentX, extentY);
  }
  if (!created) return;
  // dragTo shows the clean picture while the button is down; the listener is told once, for the
  // final part.
  if (changeListener_) {
    changeListener_->contentChanged();
    present();
  }
  if (WinQueryCapture(HWND_DESKTOP) == self) WinSetCapture(HWND_DESKTOP, 0);
}

void PreviewView::dragTo(LONG& refX, LONG& refY, LONG x, LONG y, double scale, LONG extentX, LONG extentY) {
  // Reference minus pointer, so the picture moves with the pointer. At scale 0.25 a move from 100
  // to 98 gives 0.5, cut to 0, and refX stays 100; at 96 the difference of 4 shifts the part by
  // one pixel.
  const LONG dx = static_cast<LONG>((refX - x) * scale), dy = static_cast<LONG>((refY - y) * scale);
  if (dx == 0 && dy == 0) return;  // small moves add up
  RECTL& s = sourceRect_;
  // At an edge the position is held and the extent kept; with the whole width visible the limit is
  // 0 and nothing moves sideways.
  s.xLeft = std::max<LONG>(0, std::min<LONG>(source_.width - extentX, s.xLeft + dx));
  s.xRight = s.xLeft + extentX;
  s.yBottom = std::max<LONG>(0, std::min<LONG>(source_.height - extentY, s.yBottom + dy));
  s.yTop = s.yBottom + extentY;
  refX = x;
  refY = y;
  render();
  present();
}
