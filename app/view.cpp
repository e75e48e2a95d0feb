/*
 * Shows rasters in small bordered windows and turns their mouse input into listener calls.
 * Creating a view builds its headers, pixels, window and presentation space, then enters it in the
 * registry that viewProc searches to route a message to dispatch and on to a virtual handler.
 * Painting runs from onPaint through draw, which fills the border and copies just the part of the
 * raster that needs it. The created flag ties this together: it is set last in create and cleared
 * first in the destructor, and window() reports no handle while it is clear. Two geometry helpers
 * at the end work without a view.
 */
#include "app/view.h"

#include <cstdio>
#include <cstring>

#include "app/application_record.h"
#include "app/bubble_help.h"
#include "app/debug_log.h"
#include "app/dialog.h"
#include "base/memory.h"
#include "picture/dither.h"
#include "picture/stretch.h"
#include "window/picture_window.h"

namespace {

// The short header form of true-colour views: cbFix, cx, cy, planes, bit count.
constexpr ULONG kShortHeaderSize = 16;

LONG clampLong(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

View* viewOf(HWND window) {
  // A linear search by handle. Since window() gives 0 until creation is complete, a half-built
  // view is not found here.
  for (View* v : applicationRecord().views)
    if (v && v->window() == window) return v;
  return nullptr;
}

MRESULT viewProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  View* v = viewOf(window);
  // Messages that arrive while a view is being built, or after it has left the registry, get the
  // default treatment instead of reaching a partly valid object.
  return v ? v->dispatch(window, msg, mp1, mp2) : WinDefDlgProc(window, msg, mp1, mp2);
}

}  // namespace

// ---- Listener and formatter defaults ----

void ControlListener::onMouseMove(HWND, ULONG, MPARAM, MPARAM) {}
// The defaults do nothing, so an owner overrides just the events it cares about.
void ControlListener::onMouseLeave(HWND, ULONG, MPARAM, MPARAM) {}
void ControlListener::onButton1(HWND, ULONG, MPARAM, MPARAM) {}
void ControlListener::onCtrlButton1(HWND, ULONG, MPARAM, MPARAM) {}
void ControlListener::onButton2(HWND, ULONG, MPARAM, MPARAM) {}
void ControlListener::onCtrlButton2(HWND, ULONG, MPARAM, MPARAM) {}
MRESULT ControlListener::defaultProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(window, msg, mp1, mp2);
}
void ControlListener::contentChanged() {}
void ControlListener::selectionChanged(LONG, LONG, LONG, LONG) {}

LONG ValueFormatter::mapValue(LONG value) { return value; }

void ValueFormatter::formatValue(LONG value, char* buffer, size_t size, SliderView*) {
  if (!buffer || size == 0) return;
  // Short numbers are padded on the left to three places, and long ones are cut to fit: 123 in a
  // buffer of 3 becomes 12 and the NUL.
  std::snprintf(buffer, size, "%3d", static_cast<int>(value));
  buffer[size - 1] = 0;
}

void ValueFormatter::valueChanged(SliderView*) {}

// ---- Construction ----

View::View() { init(); }

View::View(const Raster& raster, HWND dialogWindow, ULONG controlId, ULONG windowId) {
  // Although init is virtual, a call from this constructor runs View's own version, since no
  // derived part exists yet.
  init();
  SWP swp{};
  WinQueryWindowPos(WinWindowFromID(dialogWindow, controlId), &swp);
  // The 2 is the one-pixel border on both sides. A raster 50 wide in a control 104 wide leaves 52,
  // so the view starts 26 further right; without room to spare it keeps the control's corner. The
  // query gives coordinates relative to the dialog, which is also the new window's parent, so no
  // mapping is needed.
  LONG x = swp.cx - 2 - raster.width > 0 ? swp.x + (swp.cx - 2 - raster.width) / 2 : swp.x;
  LONG y = swp.cy - 2 - raster.height > 0 ? swp.y + (swp.cy - 2 - raster.height) / 2 : swp.y;
  if (!create(raster, PIC_KIND_COLOR24, dialogWindow, x, y, 1, 1, windowId)) return;
  // Must follow create, which resets the colours to the dialog background, and precede show, so
  // that the first paint already has the raised edge.
  setBorderColours(CLR_WHITE, CLR_DARKGRAY, CLR_DARKGRAY, CLR_WHITE);
  show();
}

View::View(PictureKind kind, HWND parent, LONG x, LONG y, LONG width, LONG height, LONG bx, LONG by,
           ULONG windowId) {
  init();
  // The descriptor carries no data block, which makes create allocate one. The line size is
  // computed last because it depends on the width and depth.
  Raster r;
  r.width = width;
  r.height = height;
  r.bitsPerPixel = bitsForKind(kind);
  r.bytesPerLine = bytesPerLine(r);
  if (!create(r, kind, parent, x, y, bx, by, windowId)) return;
  setBorderColours(CLR_WHITE, CLR_DARKGRAY, CLR_DARKGRAY, CLR_WHITE);
  show();
}

View::View(const Raster& raster, PictureKind kind, HWND parent, LONG x, LONG y, LONG bx, LONG by,
           ULONG windowId) {
  init();
  // Depth and line size are taken from the raster as given, so they have to agree with kind.
  if (!create(raster, kind, parent, x, y, bx, by, windowId)) return;
  setBorderColours(CLR_WHITE, CLR_DARKGRAY, CLR_DARKGRAY, CLR_WHITE);
  show();
}

View::~View() {
  debugLog(1, "View::~View()\n");
  created = 0;
  // Leaving the registry before the window is destroyed sends the window's last messages to the
  // default procedure, not into an object being torn down.
  applicationRecord().views.remove(this);
  rrmem& memory = memoryManager();
  // A derived view that borrows its pixels clears ownsRaster to keep them from being released
  // here.
  if (ownsRaster && raster_.data) memory.release(raster_.data);
  raster_.data = nullptr;
  if (bitmapHeader) memory.release(bitmapHeader);
  if (displayHeader) memory.release(displayHeader);
  bitmapHeader = displayHeader = nullptr;
  if (presSpace) GpiDestroyPS(presSpace);
  if (deviceContext) DevCloseDC(deviceContext);
  // A registered view's record would outlive its window and never be found again.
  if (window_ && applicationRecord().bubbleHelp) applicationRecord().bubbleHelp->unRegisterWin(window_);
  if (window_) WinDestroyWindow(window_);
  presSpace = 0;
  deviceContext = 0;
  window_ = 0;
}

// Only overwrites fields and releases nothing, so it belongs before create and not on a live view.
// The header pointers are left to their member initialisers.
void View::init() {
  created = 0;
  returnsFocus_ = 0;
  windowId = 0;
  raster_ = Raster{};
  ownsRaster = 1;
  window_ = parent = 0;
  presSpace = 0;
  deviceContext = 0;
  mouseLeaveListener = mouseMoveListener = button1Listener = button2Listener = nullptr;
  ctrlButton1Listener = ctrlButton2Listener = nullptr;
}

int View::wantsOwnRaster() { return 1; }

int View::create(const Raster& raster, PictureKind kind, HWND parentWindow, LONG x, LONG y, LONG bx,
                 LONG by, ULONG id) {
  ApplicationRecord& app = applicationRecord();
  // Listeners set before this call are lost; attach them once the view is created.
  mouseLeaveListener = mouseMoveListener = button1Listener = button2Listener = nullptr;
  ctrlButton1Listener = ctrlButton2Listener = nullptr;
  windowId = id;
  kind_ = kind;
  // The data block passes to the view here, so the destructor releases it even if a later step of
  // create fails.
  raster_ = raster;
  displayHeader = nullptr;
  borderTop = borderBottom = borderRight = borderLeft = SYSCLR_DIALOGBACKGROUND;
  bitmapHeader = makeBitmapInfo(kind, raster_.width, raster_.height);
  if (!bitmapHeader) return 0;
  // True-colour views use the short header; the palette kinds keep the full one, so that the
  // drawing call finds their colour table after it.
  if (kind == PIC_KIND_COLOR24) bitmapHeader->cbFix = kShortHeaderSize;
  if (!raster_.data && wantsOwnRaster()) {
    // Negative dimensions go in as 0, because the cast to unsigned would turn them into huge
    // counts.
    int32_t size = checkedBlockSize(static_cast<uint64_t>(raster_.height > 0 ? raster_.height : 0),
                                    static_cast<uint64_t>(raster_.bytesPerLine > 0 ? raster_.bytesPerLine : 0));
    // A failed allocation does not fail create: the window still appears, and draw paints its
    // border alone.
    raster_.data = size > 0 ? static_cast<BYTE*>(memoryManager().alloc(size, true)) : nullptr;
  }
  parent = parentWindow;
  borderX = clampLong(bx, 0, 5);
  borderY = clampLong(by, 0, 5);
  // The raster size plus a border on either side: 50 with a border of 1 gives 52.
  windowWidth_ = raster_.width + 2 * borderX;
  windowHeight_ = raster_.height + 2 * borderY;
  // Without WS_VISIBLE the window starts hidden, which gives the caller time to set colours and
  // listeners before show.
  window_ = WinCreateWindow(parent, WC_FRAME, "", WS_PARENTCLIP | WS_SAVEBITS | WS_SYNCPAINT, x, y,
                            windowWidth_, windowHeight_, parent, HWND_TOP, windowId, nullptr, nullptr);
  if (!window_) return 0;
  deviceContext = WinOpenWindowDC(window_);
  SIZEL size{0, 0};
  // Tied to the window's device context and measured in pixels, this space is kept for the view's
  // lifetime and used for all of its drawing.
  presSpace = GpiCreatePS(app.anchorBlock, deviceContext, &size, PU_PELS | GPIF_LONG | GPIA_ASSOC);
  // The previous window procedure is not kept; what a view does not handle goes to WinDefDlgProc.
  WinSubclassWindow(window_, viewProc);
  app.views.append(this);
  // Only a 256-colour screen needs the palette selected and realised.
  if (app.screenColors == 256 && app.cubePalette) {
    GpiSelectPalette(presSpace, app.cubePalette);
    ULONG changed = 0;
    WinRealizePalette(window_, presSpace, &changed);
  }
  created = 1;
  return 1;
}

// ---- Simple operations ----

void View::show() {
  if (created) WinSetWindowPos(window_, 0, 0, 0, 0, 0, SWP_SHOW);
}

void View::hide() {
  if (created) WinSetWindowPos(window_, 0, 0, 0, 0, 0, SWP_HIDE);
}

int View::isVisible() {
  if (!created) return 0;
  SWP swp;
  // A query that fails counts as not visible.
  if (!WinQueryWindowPos(window_, &swp)) return 0;
  return (swp.fl & SWP_HIDE) ? 0 : 1;
}

void View::invalidate() {
  // New pixels have to be in the raster before this call, because a WS_SYNCPAINT window is
  // repainted without waiting for the message queue to empty.
  if (created) WinInvalidateRect(window_, nullptr, FALSE);
}

HWND View::window() const { return created ? window_ : 0; }

void View::setBorderColours(LONG top, LONG bottom, LONG right, LONG left) {
  borderTop = top;
  borderBottom = bottom;
  borderRight = right;
  borderLeft = left;
}

void View::returnFocus() { returnFocusToWorkWindow(); }

// ---- Dispatch ----

MRESULT View::dispatch(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!created) return 0;
  switch (msg) {
    // The comma runs the handler and then yields the value after it. Moves and min/max changes
    // also get default processing, whereas close, activate and control messages end with the
    // handler.
    case WM_MOVE: return onMove(window, msg, mp1, mp2), WinDefDlgProc(window, msg, mp1, mp2);
    case WM_ADJUSTWINDOWPOS: return onAdjustWindowPos(window, msg, mp1, mp2);
    case WM_ACTIVATE: return onActivate(window, msg, mp1, mp2), MRESULT(0);
    case WM_COMMAND: return dispatchCommand(window, msg, mp1, mp2);
    case WM_PAINT: return onPaint(window, msg, mp1, mp2), MRESULT(0);
    case WM_TIMER: return dispatchTimer(window, msg, mp1, mp2);
    case WM_CLOSE: return onClose(window, msg, mp1, mp2), MRESULT(0);
    case WM_CONTROL: return onControl(window, msg, mp1, mp2), MRESULT(0);
    case WM_MINMAXFRAME: return onMinMaxFrame(window, msg, mp1, mp2), WinDefDlgProc(window, msg, mp1, mp2);
    case WM_REALIZEPALETTE: return onRealizePalette(window, msg, mp1, mp2), MRESULT(0);
    case WM_MOUSEMOVE: return onMouseMove(window, msg, mp1, mp2);
    case WM_BUTTON1DOWN: return dispatchButton(window, msg, mp1, mp2);
    case WM_BUTTON2DOWN: return dispatchButton(window, msg, mp1, mp2);
    default: return WinDefDlgProc(window, msg, mp1, mp2);
  }
}

void View::startReturnFocusTimer() {
  // Starting a timer that is already running resets it, so quick repeated clicks give one return
  // of the focus, 80 ms after the last.
  if (returnsFocus_) WinStartTimer(applicationRecord().anchorBlock, window_, kViewTimerReturnFocus, 80);
}

MRESULT View::dispatchCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  onCommand(window, msg, mp1, mp2);
  // Started after the handler, so the time it takes does not count towards the delay.
  startReturnFocusTimer();
  return 0;
}

MRESULT View::dispatchButton(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BUTTON1DOWN)
    onButton1Down(window, msg, mp1, mp2);
  else
    onButton2Down(window, msg, mp1, mp2);
  if (created) startReturnFocusTimer();
  return 0;
}

MRESULT View::dispatchTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (SHORT1FROMMP(mp1) == kViewTimerReturnFocus) {
    // Presentation Manager timers repeat until stopped; left running, this one would pull the
    // activation away again and again.
    WinStopTimer(applicationRecord().anchorBlock, window, kViewTimerReturnFocus);
    returnFocus();
  } else {
    onTimer(window, msg, mp1, mp2);
  }
  return 0;
}

void View::onCommand(HWND, ULONG, MPARAM, MPARAM) {}
void View::onControl(HWND, ULONG, MPARAM, MPARAM) {}
void View::onTimer(HWND, ULONG, MPARAM, MPARAM) {}
void View::onClose(HWND, ULONG, MPARAM, MPARAM) {}
void View::onMinMaxFrame(HWND, ULONG, MPARAM, MPARAM) {}
void View::onMove(HWND, ULONG, MPARAM, MPARAM) {}
void View::onActivate(HWND, ULONG, MPARAM, MPARAM) {}

MRESULT View::onAdjustWindowPos(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(window, msg, mp1, mp2);
}

// Colours on the screen may have changed meaning, so the whole view is drawn anew.
void View::onRealizePalette(HWND, ULONG, MPARAM, MPARAM) { invalidate(); }

BYTE View::typeFlags() { return 1; }

// ---- Mouse ----

MRESULT View::onMouseMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The cast to SHORT matters under capture, when the pointer can be left of or below the window:
  // 0xFFFF has to read as -1, not 65535.
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  // Both ends are exclusive, so a view 52 wide counts x from 1 to 51 as inside and the outermost
  // column at 0 as already left.
  bool inside = x > 0 && x < windowWidth_ && y > 0 && y < windowHeight_;
  if (inside) {
    if (mouseMoveListener) mouseMoveListener->onMouseMove(window, msg, mp1, mp2);
    // Holding the capture keeps the moves coming once the pointer is outside, which is how leaving
    // gets noticed. The flag is read again because the listener has just run.
    if (created && WinQueryCapture(HWND_DESKTOP) != window_) WinSetCapture(HWND_DESKTOP, window_);
  } else if (WinQueryCapture(HWND_DESKTOP) == window_) {
    // Reached only while this view holds the capture, which is given up right after, so a leave is
    // reported once per visit.
    if (mouseLeaveListener) mouseLeaveListener->onMouseLeave(window, msg, mp1, mp2);
    WinSetCapture(HWND_DESKTOP, 0);
    WinSetPointer(HWND_DESKTOP, applicationRecord().arrowPointer);
  }
  return MRFROMLONG(1);
}

void View::onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The high bit of the key state is set while the key is down.
  bool ctrl = (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0;
  if (!created) return;
  // A Ctrl click without a Ctrl listener is dropped; it does not fall back to the plain one.
  ControlListener* listener = ctrl ? ctrlButton1Listener : button1Listener;
  if (!listener) return;
  if (ctrl)
    listener->onCtrlButton1(window, msg, mp1, mp2);
  else
    listener->onButton1(window, msg, mp1, mp2);
}

void View::onButton2Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  bool ctrl = (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0;
  if (!created) return;
  // The same choice as for button 1, with no fallback between the two listeners.
  ControlListener* listener = ctrl ? ctrlButton2Listener : button2Listener;
  if (!listener) return;
  if (ctrl)
    listener->onCtrlButton2(window, msg, mp1, mp2);
  else
    listener->onButton2(window, msg, mp1, mp2);
}

// ---- Painting ----

void View::onPaint(HWND window, ULONG, MPARAM, MPARAM) {
  if (window != window_) return;
  RECTL update{0, 0, 0, 0};
  // Passing the view's own space makes WinBeginPaint limit that space to the area needing repair,
  // so draw can use presSpace directly.
  HPS hps = WinBeginPaint(window_, presSpace, &update);
  draw(update);
  WinEndPaint(hps);
}

// Fills the border strips and cuts r down to the inside; 0 when nothing of the raster is left.
int View::drawBorder(RECTL& r) {
  if (borderX > 0) {
    RECTL left{0, 0, borderX, windowHeight_};
    // Strips are filled at full length whatever the update covers. Top and bottom come after the
    // sides, so they decide the colour of the corners.
    RECTL right{windowWidth_ - borderX, 0, windowWidth_, windowHeight_};
    WinFillRect(presSpace, &left, borderLeft);
    WinFillRect(presSpace, &right, borderRight);
    if (r.xRight < borderX) return 0;
    // With a window 52 wide and a border of 1, an update from 0 to 52 shrinks to 1 to 51. One from
    // 51 to 52 collapses to 51, 51, which the final test reports as nothing left.
    r.xLeft = clampLong(r.xLeft, borderX, windowWidth_ - borderX);
    r.xRight = clampLong(r.xRight, borderX, windowWidth_ - borderX);
  }
  if (borderY > 0) {
    RECTL bottom{0, 0, windowWidth_, borderY};
    RECTL top{0, windowHeight_ - borderY, windowWidth_, windowHeight_};
    WinFillRect(presSpace, &bottom, borderBottom);
    WinFillRect(presSpace, &top, borderTop);
    if (r.yTop < borderY) return 0;
    r.yBottom = clampLong(r.yBottom, borderY, windowHeight_ - borderY);
    r.yTop = clampLong(r.yTop, borderY, windowHeight_ - borderY);
  }
  // A rectangle that was all border leaves nothing to draw, not a zero-sized raster.
  return r.xRight - r.xLeft > 0 && r.yTop - r.yBottom > 0;
}

void View::draw(const RECTL& update) {
  if (!created || WinIsRectEmpty(0, &update)) return;
  GpiSetMix(presSpace, FM_OVERPAINT);
  RECTL r = update;
  // drawBorder stands first in the condition so that a view without pixels still gets its border.
  if (!drawBorder(r) || !raster_.data) return;
  drawRaster(r);
}

void View::drawRaster(const RECTL& r) {
  rrmem& memory = memoryManager();
  // Built on the first draw and kept until the view is destroyed; later draws change only its
  // width and height.
  if (!displayHeader) {
    const size_t bytes = static_cast<size_t>(bitmapInfoSize(kind_));
    displayHeader = static_cast<BITMAPINFO2*>(memory.alloc(kDisplayHeaderBlockSize, true));
    if (!displayHeader) return;
    std::memcpy(displayHeader, bitmapHeader, bytes);
    // 1-bit rasters are expanded to one byte per pixel for drawing.
    if (kind_ == PIC_KIND_BW) displayHeader->cBitCount = 8;
  }
  // Shifts from window to raster coordinates by taking off the border, then limits to the raster:
  // 1 to 51 with a border of 1 becomes 0 to 50.
  RECTL s{clampLong(r.xLeft - borderX, 0, raster_.width), clampLong(r.yBottom - borderY, 0, raster_.height),
          clampLong(r.xRight - borderX, 0, raster_.width), clampLong(r.yTop - borderY, 0, raster_.height)};
  Raster temp;
  temp.width = s.xRight - s.xLeft;
  temp.height = s.yTop - s.yBottom;
  if (temp.width <= 0 || temp.height <= 0) return;
  // Other kinds than true colour are drawn at one byte per pixel, matching the bit count in
  // displayHeader.
  temp.bitsPerPixel = kind_ == PIC_KIND_COLOR24 ? 24 : 8;
  temp.bytesPerLine = bytesPerLine(temp);
  int32_t size = checkedBlockSize(static_cast<uint64_t>(temp.bytesPerLine), static_cast<uint64_t>(temp.height));
  temp.data = size > 0 ? static_cast<BYTE*>(memory.alloc(size, false)) : nullptr;
  // Short of memory, this paint leaves the inside as it was, and a later one tries again.
  if (!temp.data) return;
  RECTL all{0, 0, temp.width, temp.height};
  // Source and target rectangles have the same size, so this copies one to one, changing the depth
  // where needed.
  if (enlargeInteger(&raster_, s, &temp, all, 1)) {
    const void* bits = temp.data;
    const BITMAPINFO2* header = displayHeader;
    // True colour is dithered on a 256-colour screen. If the dithering reports failure, the pixels
    // are drawn undithered through the other branch.
    if (applicationRecord().screenColors == 256 && temp.bitsPerPixel == 24 &&
        ditherRows(temp.data, 0, 0, temp.bytesPerLine, temp.width, temp.height, s.xLeft, s.yBottom)) {
      DisplayDitherBuffer& dither = displayDitherBuffer();
      bits = dither.pixels;
      header = reinterpret_cast<const BITMAPINFO2*>(dither.header);
    } else {
      // The header has to describe the temporary block and not the whole raster, since GpiDrawBits
      // finds its rows by these sizes.
      displayHeader->cx = static_cast<ULONG>(temp.width);
      displayHeader->cy = static_cast<ULONG>(temp.height);
    }
    // GpiDrawBits includes the right and top edge of the target but not of the source, hence the
    // -1: target 1 to 50 and source 0 to 50 both cover 50 pixels.
    POINTL points[4] = {{r.xLeft, r.yBottom}, {r.xRight - 1, r.yTop - 1}, {0, 0}, {temp.width, temp.height}};
    GpiDrawBits(presSpace, bits, header, 4, points, ROP_SRCCOPY, BBO_IGNORE);
  }
  // Also reached when the copy fails. The dither buffer is shared and not released here.
  memory.release(temp.data);
}

// ---- Geometry helpers ----

int pointInRect(LONG x, LONG y, LONG left, LONG bottom, LONG right, LONG top) {
  return left <= x && x <= right && bottom <= y && y <= top;
}

int clipSegment(LONG left, LONG bottom, LONG right, LONG top, POINTL* p1, POINTL* p2) {
  // With both ends inside there is nothing to cut, and the points stay exactly as given.
  if (pointInRect(p1->x, p1->y, left, bottom, right, top) && pointInRect(p2->x, p2->y, left, bottom, right, top))
    return 1;
  // Ordering the ends by x means the left edge can cut only a and the right edge only b. The swap
  // is undone when the result is written back.
  bool swapped = p1->x > p2->x;
  POINTL a = swapped ? *p2 : *p1, b = swapped ? *p1 : *p2;
  int result = 0;
  if (a.y == b.y) {
    // Horizontal: the y must lie in the rectangle and the x ranges must overlap.
    if (bottom <= a.y && a.y <= top && a.x <= right && b.x >= left) {
      a.x = clampLong(a.x, left, right);
      b.x = clampLong(b.x, left, right);
      result = 1;
    }
  } else if (a.x == b.x) {
    // References to the lower and upper end let the clamping write straight into a or b, so the
    // segment keeps its direction.
    LONG& ya = a.y < b.y ? a.y : b.y;
    LONG& yb = a.y < b.y ? b.y : a.y;
    if (left <= a.x && a.x <= right && ya <= top && yb >= bottom) {
      ya = clampLong(ya, bottom, top);
      yb = clampLong(yb, bottom, top);
      result = 1;
    }
  } else {
    // Neither dx nor dy can be zero here, as the horizontal and vertical cases are handled above,
    // so both divisions are defined.
    double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
    // The four points are where the endless line crosses the lines of the edges, with fractions
    // cut off. In a rectangle from 0 to 10, the segment (-5,0) to (15,10) meets the left edge at
    // 2.5 and the right at 7.5, giving (0,2) to (10,7).
    POINTL t{static_cast<LONG>((top - a.y) * dx / dy + a.x), top};
    POINTL bo{static_cast<LONG>((bottom - a.y) * dx / dy + a.x), bottom};
    POINTL l{left, static_cast<LONG>((left - a.x) * dy / dx + a.y)};
    POINTL rr{right, static_cast<LONG>((right - a.x) * dy / dx + a.y)};
    LONG ylo = a.y < b.y ? a.y : b.y, yhi = a.y < b.y ? b.y : a.y;
    POINTL na = a, nb = b;
    // Lying in the rectangle is not enough; the crossing must also fall within the segment. For
    // (2,4) to (8,16) the line meets the bottom of the same rectangle at (0,0), but the segment
    // starts above it, so only the top crossing (5,10) counts.
    if (pointInRect(t.x, t.y, left, bottom, right, top) && ylo <= top && top <= yhi) {
      // If b lies below the top, the segment comes down through it and a is the end to cut;
      // otherwise it rises to the top and b is cut. The bottom edge works in mirror image.
      if (top > b.y) na = t; else nb = t;
      result = 1;
    }
    if (pointInRect(bo.x, bo.y, left, bottom, right, top) && ylo <= bottom && bottom <= yhi) {
      if (bottom < b.y) na = bo; else nb = bo;
      result = 1;
    }
    if (pointInRect(l.x, l.y, left, bottom, right, top) && a.x <= left && left <= b.x) {
      na = l;
      result = 1;
    }
    if (pointInRect(rr.x, rr.y, left, bottom, right, top) && a.x <= right && right <= b.x) {
      nb = rr;
      result = 1;
    }
    if (result) {
      // An end that no edge replaced keeps its own value, so a segment with one end inside is
      // shortened at the other end only.
      a = na;
      b = nb;
    }
  }
  // Up to here the work was done on copies, so the caller's points are untouched on a miss.
  if (!result) return 0;
  *p1 = swapped ? b : a;
  *p2 = swapped ? a : b;
  return 1;
}
