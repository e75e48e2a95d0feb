/*
 * Lets the user move and resize a selection rectangle over a picture with the mouse. The selection
 * and its limits are kept in raster pixels with y upwards; mouse positions go through
 * toRasterPoint, and drawing adds the border. A press that hits the selection enters trackMouse,
 * which runs its own message loop until the button is released and passes each movement to step.
 * step changes the rectangle and returns the handle now held, the listener hears the new edges,
 * and invalidate asks for the repaint that draw answers. Handle codes index both the pointer
 * shapes and the table of turned handles, so their order must agree with the enumeration.
 */
#include "files/select_view.h"

#include <utility>

#include "app/application_record.h"
#include "app/debug_log.h"

namespace {

// For each hit code, the handle the pointer holds after the rectangle turned over while it was
// resized: nothing turned, top and bottom swapped, left and right swapped, both swapped.
constexpr int32_t kFlip[10][4] = {
    {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 4, 8, 6}, {3, 3, 7, 7}, {4, 2, 6, 8},
    {5, 9, 5, 9}, {6, 8, 4, 2}, {7, 7, 3, 3}, {8, 6, 2, 4}, {9, 5, 9, 5},
};

LONG clampTo(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

// The coordinates are 16-bit and signed. With the mouse captured they can lie left of or below the
// window, and without the cast 0xFFFF would read as 65535 instead of -1.
POINTL mousePoint(MPARAM mp1) {
  return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

bool isMouseMessage(ULONG msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

}  // namespace

SelectView::SelectView() : View() { init(); }

SelectView::SelectView(const Raster& raster, PictureKind kind, HWND parent, LONG x, LONG y, LONG bx,
                       LONG by, ULONG id, const RECTL& selection)
    : View() {
  init();
  create(raster, kind, parent, x, y, bx, by, id, selection);
}

SelectView::~SelectView() { debugLog(1, "SelectView::~SelectView()\n"); }

void SelectView::init() {
  View::init();
  selectionListener = nullptr;
  selection_ = RECTL{0, 0, 0, 0};
  // Until create sets the picture's size the limits are empty, so setSelection yields an empty
  // rectangle.
  limits = RECTL{0, 0, 0, 0};
  static constexpr LONG kShapes[10] = {SPTR_ARROW,   SPTR_MOVE,     SPTR_SIZENESW, SPTR_SIZEWE,
                                       SPTR_SIZENWSE, SPTR_SIZENS,  SPTR_SIZENESW, SPTR_SIZEWE,
                                       SPTR_SIZENWSE, SPTR_SIZENS};
  // FALSE asks for the system's own pointer and not a copy, so these handles are not this object's
  // to destroy.
  for (int i = 0; i < 10; ++i) pointers[i] = WinQuerySysPointer(HWND_DESKTOP, kShapes[i], FALSE);
}

int SelectView::create(const Raster& raster, PictureKind kind, HWND parentWindow, LONG x, LONG y,
                       LONG bx, LONG by, ULONG id, const RECTL& selection) {
  const int made = View::create(raster, kind, parentWindow, x, y, bx, by, id);
  selection_ = selection;
  // Read after View::create, from the view's own raster. The right and top limits equal the width
  // and height, one past the last pixel, so a selection can cover the whole picture.
  limits = RECTL{0, 0, raster_.width, raster_.height};
  return made;
}

BYTE SelectView::typeFlags() { return 0x81; }

void SelectView::setSelectionListener(ControlListener* listener) { selectionListener = listener; }

void SelectView::setSelection(const RECTL& rect) {
  WinIntersectRect(applicationRecord().anchorBlock, &selection_, &rect, &limits);
  invalidate();
}

// ---- Geometry ----

RECTL SelectView::handleRect(int32_t hit, LONG tx, LONG ty) const {
  const RECTL& s = selection_;
  // The middle is cut to a whole pixel: edges 10 and 21 give 15.
  const LONG midY = static_cast<LONG>((s.yTop - s.yBottom) * 0.5 + s.yBottom);
  const LONG midX = static_cast<LONG>((s.xRight - s.xLeft) * 0.5 + s.xLeft);
  RECTL r;
  switch (hit) {
    case SELECT_HIT_INSIDE: r = s; break;
    case SELECT_HIT_BOTTOM_LEFT: r = RECTL{s.xLeft, s.yBottom, s.xLeft, s.yBottom}; break;
    case SELECT_HIT_LEFT: r = RECTL{s.xLeft, midY, s.xLeft, midY}; break;
    case SELECT_HIT_TOP_LEFT: r = RECTL{s.xLeft, s.yTop, s.xLeft, s.yTop}; break;
    case SELECT_HIT_TOP: r = RECTL{midX, s.yTop, midX, s.yTop}; break;
    case SELECT_HIT_TOP_RIGHT: r = RECTL{s.xRight, s.yTop, s.xRight, s.yTop}; break;
    case SELECT_HIT_RIGHT: r = RECTL{s.xRight, midY, s.xRight, midY}; break;
    case SELECT_HIT_BOTTOM_RIGHT: r = RECTL{s.xRight, s.yBottom, s.xRight, s.yBottom}; break;
    case SELECT_HIT_BOTTOM: r = RECTL{midX, s.yBottom, midX, s.yBottom}; break;
    default: return RECTL{0, 0, 0, 0};
  }
  // A handle starts as a single point, so at x = 50 a tolerance of 0 gives 48 to 52 and a
  // tolerance of 2 gives 46 to 54.
  return RECTL{r.xLeft - tx - 2, r.yBottom - ty - 2, r.xRight + tx + 2, r.yTop + ty + 2};
}

int32_t SelectView::hitTest(LONG x, LONG y) const {
  int32_t found = SELECT_HIT_NONE;
  for (int32_t h = SELECT_HIT_INSIDE; h <= SELECT_HIT_BOTTOM; ++h) {
    const RECTL r = handleRect(h, 2, 2);
    // The last match wins, so handles take precedence over the inside, which is tested first.
    // Where handles of a small selection overlap, the highest code is taken.
    if (pointInRect(x, y, r.xLeft, r.yBottom, r.xRight, r.yTop)) found = h;
  }
  return found;
}

int32_t SelectView::step(int32_t hit, LONG dx, LONG dy) {
  RECTL& s = selection_;
  switch (hit) {
    case SELECT_HIT_INSIDE:
      // The movement is cut, not the edges, so the selection keeps its size at the border: 20 to
      // 60 within 0 to 100, moved by 50, goes only 40 and ends at 60 to 100. The lower bound
      // relies on the limits starting at 0, as create sets them.
      dx = clampTo(dx, -s.xLeft, limits.xRight - s.xRight);
      dy = clampTo(dy, -s.yBottom, limits.yTop - s.yTop);
      s.xLeft += dx;
      s.xRight += dx;
      s.yBottom += dy;
      s.yTop += dy;
      break;
    case SELECT_HIT_BOTTOM_LEFT: s.xLeft += dx, s.yBottom += dy; break;
    case SELECT_HIT_LEFT: s.xLeft += dx; break;
    case SELECT_HIT_TOP_LEFT: s.xLeft += dx, s.yTop += dy; break;
    case SELECT_HIT_TOP: s.yTop += dy; break;
    case SELECT_HIT_TOP_RIGHT: s.xRight += dx, s.yTop += dy; break;
    case SELECT_HIT_RIGHT: s.xRight += dx; break;
    case SELECT_HIT_BOTTOM_RIGHT: s.xRight += dx, s.yBottom += dy; break;
    case SELECT_HIT_BOTTOM: s.yBottom += dy; break;
    default: break;
  }
  // A handle dragged past the opposite edge leaves the edges in the wrong order. They are swapped,
  // and bits 1 (vertical) and 2 (horizontal) pick the new handle. With x from 10 to 20, moving the
  // bottom-left handle by 15 gives 25 and 20, swapped to 20 and 25; kFlip[2][2] is 8, the
  // bottom-right handle. Equal edges do not count as turned.
  if (hit >= SELECT_HIT_BOTTOM_LEFT && hit <= SELECT_HIT_BOTTOM) {
    int turned = 0;
    if (s.yTop < s.yBottom) {
      std::swap(s.yTop, s.yBottom);
      turned |= 1;
    }
    if (s.xRight < s.xLeft) {
      std::swap(s.xRight, s.xLeft);
      turned |= 2;
    }
    hit = kFlip[hit][turned];
  }
  // Clamping after the swap keeps the edges in order, since both are cut to the same range.
  s.xLeft = clampTo(s.xLeft, limits.xLeft, limits.xRight);
  s.xRight = clampTo(s.xRight, limits.xLeft, limits.xRight);
  s.yBottom = clampTo(s.yBottom, limits.yBottom, limits.yTop);
  s.yTop = clampTo(s.yTop, limits.yBottom, limits.yTop);
  return hit;
}

// ---- Mouse ----

MRESULT SelectView::onMouseMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!created) return 0;
  const POINTL p = mousePoint(mp1);
  const POINTL r = toRasterPoint(p.x, p.y);
  // The picture inside the border, whole.
  const bool inside = r.x >= 0 && r.x < raster_.width && r.y >= 0 && r.y < raster_.height;
  if (inside) {
    const int32_t hit = hitTest(r.x, r.y);
    if (mouseMoveListener) mouseMoveListener->onMouseMove(window, msg, mp1, mp2);
    // Set after the listener has run, so the shape for this hit is the one that remains.
    WinSetPointer(HWND_DESKTOP, pointers[hit]);
  } else if (WinQueryCapture(HWND_DESKTOP) == window_) {
    // Leaving is told only while this window has the capture. Giving the capture up right after
    // keeps further moves outside from telling it again.
    if (mouseLeaveListener) mouseLeaveListener->onMouseLeave(window, msg, mp1, mp2);
    WinSetCapture(HWND_DESKTOP, 0);
    WinSetPointer(HWND_DESKTOP, pointers[SELECT_HIT_NONE]);
  }
  return MRFROMLONG(1);
}

void SelectView::onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!created) return;
  const POINTL p = mousePoint(mp1);
  const POINTL r = toRasterPoint(p.x, p.y);
  const int32_t hit = hitTest(r.x, r.y);
  WinSetPointer(HWND_DESKTOP, pointers[hit]);
  if (button1Listener) button1Listener->onButton1(window, msg, mp1, mp2);
  // A press that misses the selection is left to the base view; no drag starts.
  if (hit == SELECT_HIT_NONE) {
    View::onButton1Down(window, msg, mp1, mp2);
    return;
  }
  // Returns only when the drag is over. The window, and this object with it, may be gone by then,
  // so nothing here should touch members afterwards.
  trackMouse(r, hit);
}

// The drag takes only the mouse messages for itself; every other message is dispatched as it
// comes, so that the end of a scanner program, timers and repaints are not lost while the
// button is held.
void SelectView::trackMouse(const POINTL& start, int32_t hit) {
  const HAB hab = applicationRecord().anchorBlock;
  // A local copy, because the test after dispatching must not read a member of a view that may be
  // gone.
  const HWND own = window_;
  WinSetCapture(HWND_DESKTOP, own);
  POINTL last = start;
  QMSG q;
  for (;;) {
    WinSetPointer(HWND_DESKTOP, pointers[hit]);
    if (!WinGetMsg(hab, &q, 0, 0, 0)) {
      // WinGetMsg returns false for WM_QUIT and has taken it from the queue. It is posted again so
      // that the outer message loop ends too.
      WinPostMsg(0, WM_QUIT, 0, 0);
      break;
    }
    if (!isMouseMessage(q.msg)) {
      WinDispatchMsg(hab, &q);
      // The view went with its window: nothing of it may be touched any more.
      if (!WinIsWindow(hab, own)) return;
      continue;
    }
    if (q.msg == WM_BUTTON1UP) break;
    // Other mouse messages, such as those of the other buttons, are dropped during the drag.
    if (q.msg != WM_MOUSEMOVE) continue;
    POINTL pt = mousePoint(q.mp1);
    // The loop fetches messages for any window of the thread, so a position may be relative to
    // another window.
    if (q.hwnd != own) WinMapWindowPoints(q.hwnd, own, &pt, 1);
    const POINTL r = toRasterPoint(pt.x, pt.y);
    const LONG dx = r.x - last.x, dy = r.y - last.y;
    // Movements count from the previous position, not from the start, because step has already
    // applied the earlier ones.
    last = r;
    if (dx == 0 && dy == 0) continue;
    // The handle may change when the rectangle turns over; the next round uses it for both the
    // pointer shape and the next step.
    hit = step(hit, dx, dy);
    if (selectionListener)
      selectionListener->selectionChanged(selection_.xLeft, selection_.yBottom, selection_.xRight,
                                          selection_.yTop);
    invalidate();
  }
  // A dispatched message may have given the capture to another window, which then keeps it.
  if (WinQueryCapture(HWND_DESKTOP) == own) WinSetCapture(HWND_DESKTOP, 0);
}

// ---- Drawing ----

void SelectView::draw(const RECTL& update) {
  View::draw(update);
  if (!created || WinIsRectEmpty(0, &update)) return;
  const LONG bx = borderX, by = borderY;
  // Keeps the frame and the handles off the border, even where a handle at the picture's edge
  // reaches beyond it.
  RECTL clip{limits.xLeft + bx, limits.yBottom + by, limits.xRight + bx, limits.yTop + by};
  HRGN region = GpiCreateRegion(presSpace, 1, &clip);
  HRGN previous = 0;
  GpiSetClipRegion(presSpace, region, &previous);
  // A region that was selected before is destroyed, not put back; the view is left without a clip
  // region at the end.
  if (previous) GpiDestroyRegion(presSpace, previous);
  const LONG mix = GpiQueryMix(presSpace), colour = GpiQueryColor(presSpace);

  const RECTL& s = selection_;
  // Exclusive-or with white inverts the pixels beneath, so the frame shows on dark and light parts
  // alike.
  GpiSetMix(presSpace, FM_XOR);
  GpiSetLineType(presSpace, LINETYPE_SOLID);
  GpiSetColor(presSpace, CLR_WHITE);
  POINTL frame[5] = {{s.xLeft + bx, s.yBottom + by}, {s.xLeft + bx, s.yTop + by},
                     {s.xRight + bx, s.yTop + by}, {s.xRight + bx, s.yBottom + by},
                     {s.xLeft + bx, s.yBottom + by}};
  GpiMove(presSpace, &frame[0]);
  GpiPolyLine(presSpace, 4, &frame[1]);

  GpiSetMix(presSpace, FM_OVERPAINT);
  for (int32_t h = SELECT_HIT_BOTTOM_LEFT; h <= SELECT_HIT_BOTTOM; ++h) {
    // No tolerance here, so a handle is drawn smaller than the area that grabs it. At x = 50 the
    // white box runs from 48 to 52 and the black one inside it from 49 to 51, which contrasts with
    // any picture.
    const RECTL b = handleRect(h, 0, 0);
    POINTL outer[2] = {{b.xLeft + bx, b.yBottom + by}, {b.xRight + bx, b.yTop + by}};
    POINTL inner[2] = {{outer[0].x + 1, outer[0].y + 1}, {outer[1].x - 1, outer[1].y - 1}};
    GpiSetColor(presSpace, CLR_WHITE);
    GpiMove(presSpace, &outer[0]);
    GpiBox(presSpace, DRO_OUTLINE, &outer[1], 0, 0);
    GpiSetColor(presSpace, CLR_BLACK);
    GpiMove(presSpace, &inner[0]);
    GpiBox(presSpace, DRO_OUTLINE, &inner[1], 0, 0);
  }

  GpiSetMix(presSpace, mix);
  GpiSetColor(presSpace, colour);
  GpiSetLineType(presSpace, LINETYPE_DEFAULT);
  // Selecting no region hands back the one created above, which can be destroyed only once it is
  // no longer selected.
  GpiSetClipRegion(presSpace, 0, &previous);
  if (previous) GpiDestroyRegion(presSpace, previous);
}
