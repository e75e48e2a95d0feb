/*
 * Shows lookup curves in a window and lets the mouse reshape the current one. A button press
 * enters trackMouse, which runs its own message loop until the stroke ends, writes segments into
 * the curve and invalidates the window, so that draw paints the new shape. The curves live in a
 * reference-counted list, from which snapshot makes independent copies and liveSet lends the
 * originals. Levels picked elsewhere arrive through setShadow and setHighlight and replace whole
 * curves by straight lines.
 */
#include "ops/clut_curve_view.h"

#include <cstdio>
#include <new>

#include "app/application_record.h"

namespace {

bool keyDown(LONG vkey) { return (WinGetKeyState(HWND_DESKTOP, vkey) & 0x8000) != 0; }

LONG clampLevel(LONG v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

BYTE levelByte(LONG v) { return static_cast<BYTE>(clampLevel(v)); }

// The halves of mp1 are unsigned; the cast to SHORT keeps positions left of or below the window
// negative, so 0xFFFF reads as -1 and not 65535. Such positions occur while the mouse is captured.
POINTL pointOf(MPARAM mp1) {
  return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

bool samePoint(const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void drawClutCurve(HPS ps, const ClutCurve& curve, LONG x, LONG y) {
  POINTL points[256];
  // Window y grows upwards, so entry 0 lies on the line y and entry 255 lies 255 pixels above it.
  for (int i = 0; i < 256; ++i) points[i] = POINTL{x + i, y + curve.entry(i)};
  GpiSetMix(ps, FM_OVERPAINT);
  GpiSetLineType(ps, LINETYPE_SOLID);
  GpiSetColor(ps, curve.colour());
  GpiMove(ps, &points[0]);
  GpiPolyLine(ps, 256, points);
  // The count must match the attribute calls above (mix, line type, colour); another GpiSet call
  // here needs a higher count.
  GpiPop(ps, 3);
}

// ---- Curve list ----

ClutCurveList::~ClutCurveList() { clear(); }

int ClutCurveList::append(ClutCurve* curve) {
  if (!curve) return 0;
  // The list takes a reference of its own; the caller still holds the one it came with and has to
  // drop it.
  curve->addRef();
  return items_.append(curve);
}

ClutCurve* ClutCurveList::itemAt(int32_t index) const { return items_.itemAt(index); }

void ClutCurveList::clear() {
  while (items_.count() > 0) {
    // Taken off the list before its reference is dropped, so the list never holds a curve it has
    // already given up.
    ClutCurve* c = items_.removeAt(0);
    if (c) c->releaseLater();
  }
}

// ---- Curve view ----

ClutCurveView::ClutCurveView(int32_t curveCount, LONG background, HWND parent, LONG x, LONG y, LONG width,
                             LONG height, LONG borderX, LONG borderY, ULONG id)
    : View() {
  init();
  Raster area;
  area.width = width;
  area.height = height;
  create(area, PIC_KIND_UNKNOWN, parent, x, y, borderX, borderY, id);
  setBorderColours(CLR_WHITE, CLR_DARKGRAY, CLR_DARKGRAY, CLR_WHITE);
  // The rubber line is drawn outside draw and also ends with GpiPop, so attribute preservation has
  // to be on from the start.
  if (presSpace) GpiSetAttrMode(presSpace, AM_PRESERVE);
  curveCount_ = curveCount;
  setBackground(background);
  for (int32_t i = 0; i < curveCount; ++i) {
    ClutCurve* c = new (std::nothrow) ClutCurve;
    if (!c) continue;
    curves_.append(c);
    c->releaseNow();  // the list's reference is the only one
  }
  show();
}

ClutCurveView::~ClutCurveView() { curves_.clear(); }

int ClutCurveView::wantsOwnRaster() { return 0; }
BYTE ClutCurveView::typeFlags() { return 0x41; }

void ClutCurveView::setBackground(LONG colour) {
  background_ = colour;
  invalidate();
}

void ClutCurveView::setReadouts(HWND owner, USHORT inputId, USHORT outputId, USHORT valueId) {
  readoutOwner_ = owner;
  inputId_ = inputId;
  outputId_ = outputId;
  valueId_ = valueId;
}

// The index is checked against the number asked for and the number that could be allocated.
// Without these tests the list would answer an index past its end with its last curve.
ClutCurve* ClutCurveView::curveAt(int32_t index) const {
  if (index < 0 || index >= curveCount_ || index >= curves_.count()) return nullptr;
  return curves_.itemAt(index);
}

BYTE ClutCurveView::curveEntry(int32_t index, int32_t input) const {
  const ClutCurve* c = curveAt(index);
  return c ? c->entry(input) : 0;
}

void ClutCurveView::setCurveColour(LONG colour, int32_t index) {
  if (ClutCurve* c = curveAt(index)) {
    c->setColour(colour);
    invalidate();
  }
}

void ClutCurveView::setCurrent(int32_t index) {
  if (index < 0 || index >= curveCount_) return;
  current_ = index;
  invalidate();
}

void ClutCurveView::applyOperation(int32_t number, int32_t amount) {
  if (ClutCurve* c = currentCurve()) c->applyOperation(number, amount);
  invalidate();
}

void ClutCurveView::snapshot(ClutCurve** set, int32_t n) const {
  for (int32_t i = 0; i < n; ++i) {
    // Each slot is written, with null where a curve is missing or its copy could not be allocated,
    // so the caller has to expect nulls.
    set[i] = nullptr;
    const ClutCurve* source = curveAt(i);
    if (!source) continue;
    ClutCurve* copy = new (std::nothrow) ClutCurve;
    if (!copy) continue;
    copy->assign(source);
    copy->releaseLater();
    set[i] = copy;
  }
}

void ClutCurveView::liveSet(ClutCurve** set, int32_t n) const {
  for (int32_t i = 0; i < n; ++i) set[i] = curveAt(i);
}

void ClutCurveView::showReadouts(LONG x, LONG y) {
  if (!readoutOwner_) return;
  const bool inside = pointInRect(x, y, 0, 0, 255, 255) != 0;
  const USHORT ids[3] = {inputId_, outputId_, valueId_};
  // In the order of ids: with the pointer at (100, 90) and a curve whose entry 100 is 120, the
  // fields show 100, 90 and 120.
  const long values[3] = {x, y, curveEntry(current_, x)};
  for (int k = 0; k < 3; ++k) {
    if (!ids[k]) continue;
    char text[16];
    if (inside)
      std::snprintf(text, sizeof text, "%3ld", values[k]);
    else
      std::snprintf(text, sizeof text, "--");
    WinSetDlgItemText(readoutOwner_, ids[k], text);
  }
}

// Serves moves outside a stroke; during one, trackMouse keeps the moves to itself and updates the
// readouts directly.
MRESULT ClutCurveView::onMouseMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (created && window == window_) {
    const POINTL p = pointOf(mp1);
    const POINTL r = toRasterPoint(p.x, p.y);
    showReadouts(r.x, r.y);
  }
  return View::onMouseMove(window, msg, mp1, mp2);
}

void ClutCurveView::draw(const RECTL& update) {
  // The border is drawn without leaving its mix on the attribute stack.
  if (presSpace) GpiSetAttrMode(presSpace, AM_NOPRESERVE);
  View::draw(update);
  // Must be back on before drawClutCurve, whose GpiPop can only restore attributes that were
  // pushed when they were set.
  if (presSpace) GpiSetAttrMode(presSpace, AM_PRESERVE);
  if (!created) return;
  // The right and top edges are exclusive: a window 258 wide with a border of 1 is filled from 1
  // up to 257, the 256 columns that the curve uses.
  RECTL inner{borderX, borderY, windowWidth_ - borderX, windowHeight_ - borderY};
  WinFillRect(presSpace, &inner, background_);
  if (const ClutCurve* c = currentCurve()) drawClutCurve(presSpace, *c, borderX, borderY);
}

// Inverting the same pixels twice restores them, so a second call with the same two points erases
// the line. trackMouse therefore calls it in pairs and must not change the end points between
// drawing and erasing.
void ClutCurveView::drawRubberLine(const POINTL& from, const POINTL& to) {
  GpiSetMix(presSpace, FM_INVERT);
  GpiSetLineType(presSpace, LINETYPE_SOLID);
  GpiSetColor(presSpace, CLR_BLACK);
  POINTL a = from, b = to;
  GpiMove(presSpace, &a);
  GpiLine(presSpace, &b);
  GpiPop(presSpace, 3);
}

// trackMouse returns only when the stroke is over. Messages dispatched during it may have closed
// the window, hence the test before the base class is called.
void ClutCurveView::onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  trackMouse(window, msg, mp1, mp2);
  if (created) View::onButton1Down(window, msg, mp1, mp2);
}

// Freehand, each pointer move sets the segment from the last point; with Ctrl held at the
// press an inverted rubber line follows the pointer and the one segment is set on release.
// Pointer moves are taken here; every other message is dispatched, so that other windows keep
// painting while the curve is drawn.
void ClutCurveView::trackMouse(HWND window, ULONG, MPARAM mp1, MPARAM) {
  const POINTL press = pointOf(mp1);
  if (!created || window != window_ || !pointInRect(press.x, press.y, 0, 0, windowWidth_, windowHeight_)) return;
  const HWND self = window_;
  const HAB hab = applicationRecord().anchorBlock;
  // Read once at the press: letting go of Ctrl during the stroke does not change the mode.
  const bool lineMode = keyDown(VK_CTRL);
  if (WinQueryCapture(HWND_DESKTOP) != self) WinSetCapture(HWND_DESKTOP, self);
  POINTL start = toRasterPoint(press.x, press.y);
  // The press was accepted anywhere in the window, border included, so the point may lie just
  // outside the 256 levels; clamped, it can serve as index and entry.
  start.x = clampLevel(start.x);
  start.y = clampLevel(start.y);
  const POINTL pressPoint = start;
  POINTL last = start;
  POINTL rubberFrom = toWindowPoint(start.x, start.y), rubberTo = rubberFrom;
  ClutCurve* curve = currentCurve();
  if (!lineMode && curve) {
    curve->setEntry(start.x, start.y);
    invalidate();
  }
  showReadouts(last.x, last.y);
  // Still a single point, but it opens the draw and erase pairs: each later change first removes
  // the line shown and then draws the next.
  if (lineMode) drawRubberLine(rubberFrom, rubberTo);

  bool dragging = true;
  QMSG q;
  while (dragging && (keyDown(VK_BUTTON1) || keyDown(VK_BUTTON2) || keyDown(VK_ALT))) {
    if (!WinGetMsg(hab, &q, 0, 0, 0)) {
      // WinGetMsg returned false because it took WM_QUIT off the queue. It is posted again so that
      // the outer message loop ends too.
      WinPostMsg(0, WM_QUIT, 0, 0);
      if (lineMode && created) drawRubberLine(rubberFrom, rubberTo);
      break;
    }
    bool moved = false;
    if (q.msg == WM_MOUSEMOVE) {
      if (keyDown(VK_BUTTON1) || keyDown(VK_BUTTON2)) {
        const POINTL w = pointOf(q.mp1);
        POINTL p = toRasterPoint(w.x, w.y);
        // From a start strictly inside, a freehand segment that leaves is cut at the edge and
        // keeps its direction. Once the start is on the edge, each axis is clamped by itself and
        // the curve follows a pointer moving outside: from (255, 100) a pointer at (300, 180)
        // gives (255, 180).
        const bool startInside = start.x > 0 && start.x < 255 && start.y > 0 && start.y < 255;
        if (lineMode || startInside) {
          POINTL from = lineMode ? pressPoint : start;
          clipSegment(0, 0, windowWidth_, windowHeight_, &from, &p);
        } else {
          p.x = clampLevel(p.x);
          p.y = clampLevel(p.y);
        }
        if (!samePoint(p, last)) {
          if (lineMode) drawRubberLine(rubberFrom, rubberTo);
          last = p;
          showReadouts(last.x, last.y);
          rubberTo = toWindowPoint(last.x, last.y);
          if (lineMode) drawRubberLine(rubberFrom, rubberTo);
          moved = true;
        }
      }
    } else if (q.msg == WM_BUTTON1UP || q.msg == WM_BUTTON2UP) {
      dragging = false;
      if (lineMode) drawRubberLine(rubberFrom, rubberTo);
      WinDispatchMsg(hab, &q);
    } else {
      WinDispatchMsg(hab, &q);
    }
    WinSetPointer(HWND_DESKTOP, applicationRecord().arrowPointer);
    // A dispatched message may have closed the window or switched the current curve, so both are
    // looked up again before the curve is written.
    if (!created) return;
    curve = currentCurve();
    if (!lineMode && dragging && curve) {
      // Clipping used the window's size, which exceeds the 256 levels by the border, so the values
      // are clamped once more. Joining each segment to the end of the last leaves no gaps when the
      // pointer moves fast.
      curve->setLine(levelByte(start.x), levelByte(start.y), levelByte(last.x), levelByte(last.y));
      invalidate();
      start = last;
      rubberFrom = rubberTo;
      // The owner may show the change at once (the preview follows the stroke).
      if (moved && mouseMoveListener) mouseMoveListener->onMouseMove(self, WM_MOUSEMOVE, q.mp1, q.mp2);
    } else if (lineMode && !dragging && curve) {
      // The end point is that of the last pointer move; the position in the release message is not
      // used.
      curve->setLine(levelByte(pressPoint.x), levelByte(pressPoint.y), levelByte(last.x), levelByte(last.y));
      invalidate();
    }
  }
  if (created && WinQueryCapture(HWND_DESKTOP) == self) WinSetCapture(HWND_DESKTOP, 0);
}

// The new shadow wins: highlight and middle are raised where they lie below it. A shadow of 150
// against a highlight of 140 sets both to 150. The fourth byte is stored but takes no part.
void ClutCurveView::setShadow(ColorValue colour) {
  for (int c = 0; c < 4; ++c) {
    shadow_[c] = static_cast<BYTE>(colour >> (8 * c));
    middle_[c] = 128;
  }
  for (int c = 0; c < 3; ++c) {
    if (shadow_[c] > highlight_[c]) highlight_[c] = shadow_[c];
    if (shadow_[c] > middle_[c]) middle_[c] = shadow_[c];
  }
  rebuildFromLevels();
}

// The counterpart lowers the others: with a shadow of 90, a highlight of 60 brings middle and
// shadow down to 60.
void ClutCurveView::setHighlight(ColorValue colour) {
  for (int c = 0; c < 4; ++c) {
    highlight_[c] = static_cast<BYTE>(colour >> (8 * c));
    middle_[c] = 128;
  }
  for (int c = 0; c < 3; ++c) {
    if (middle_[c] > highlight_[c]) middle_[c] = highlight_[c];
    if (shadow_[c] > highlight_[c]) shadow_[c] = highlight_[c];
  }
  rebuildFromLevels();
}

void ClutCurveView::rebuildFromLevels() {
  // Curve index and the byte of the levels it follows: red is byte 2, green 1, blue 0.
  struct Pair {
    int32_t curve;
    int byteIndex;
  };
  static const Pair kOne[] = {{0, 2}};
  static const Pair kFour[] = {{1, 2}, {2, 1}, {3, 0}};
  // With four curves the master curve is left alone; a count other than one or four changes
  // nothing.
  const Pair* pairs = curveCount_ == 1 ? kOne : curveCount_ == 4 ? kFour : nullptr;
  const int n = curveCount_ == 1 ? 1 : curveCount_ == 4 ? 3 : 0;
  for (int k = 0; k < n && pairs; ++k) {
    ClutCurve* c = curveAt(pairs[k].curve);
    if (!c) continue;
    const BYTE s = shadow_[pairs[k].byteIndex], m = middle_[pairs[k].byteIndex], h = highlight_[pairs[k].byteIndex];
    // The four lines cover inputs 0 to 255, so earlier freehand edits of the curve are lost.
    // Levels 20, 128 and 220 give 0 up to input 20, 64 at input 74, 128 at 128 and 255 from 220
    // on. The starting levels 0, 128 and 255 give a straight ramp.
    c->setLine(0, 0, s, 0);
    c->setLine(s, 0, m, 128);
    c->setLine(m, 128, h, 255);
    c->setLine(h, 255, 255, 255);
  }
  invalidate();
}
