/*
 * Draws a slider into a 24-bit raster and turns mouse presses, drags and held step buttons into a
 * value kept within a range. User input ends in setValue(), which clamps, redraws if asked and
 * tells the listener; drags and held buttons run their own message loops, with tracking set until
 * endTracking(). The step buttons belong to the dialog and are subclassed: their shared procedure
 * looks for the owning slider among the application's views and otherwise forwards to the
 * procedure recorded for that button. Buttons must be attached after createInControl(), which
 * detaches any it finds.
 */
#include "app/slider_view.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "app/application_record.h"
#include "base/memory.h"
#include "picture/blit.h"

namespace {

// Knob pattern: grey, light grey, white; rows 0 to 2 are the lowest knob rows, 3 to 5 the
// highest, row 2 repeats between them.
const BYTE kKnobPattern[6][SliderView::kKnobWidth] = {
    {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 2, 2, 1, 1, 2, 0, 2, 1, 1, 1, 0, 0}, {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0},
    {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
const BYTE kKnobGreys[3] = {128, 200, 255};

// The procedure each step button had before a slider took it. A slider that goes away while
// a later subclass sits above its layer leaves its layer in place; it then forwards here.
std::unordered_map<HWND, PFNWP>& stepButtonProcs() {
  static std::unordered_map<HWND, PFNWP> procs;
  return procs;
}

bool isButtonMessage(ULONG msg) {
  return msg == WM_BUTTON1DOWN || msg == WM_BUTTON1UP || msg == WM_BUTTON2DOWN || msg == WM_BUTTON2UP;
}

void putPixel(Raster& r, LONG x, LONG y, ColorValue c) {
  // Three bytes per pixel, blue first. Nothing is checked here, so x and y must lie inside the
  // raster.
  BYTE* p = rowAt(r, y) + 3 * x;
  p[0] = static_cast<BYTE>(colorBlue(c));
  p[1] = static_cast<BYTE>(colorGreen(c));
  p[2] = static_cast<BYTE>(colorRed(c));
}

void copyRow(Raster& r, LONG from, LONG to) {
  std::memcpy(rowAt(r, to), rowAt(r, from), static_cast<size_t>(r.bytesPerLine));
}

SliderView* sliderOfButton(HWND button) {
  for (View* v : applicationRecord().views) {
    // The cast below rests on this test: both bits of 0x11, the value SliderView::typeFlags()
    // returns, must be set.
    if (!v || (v->typeFlags() & 0x11) != 0x11) continue;
    SliderView* s = static_cast<SliderView*>(v);
    if (s->minusButtonWindow() == button || s->plusButtonWindow() == button) return s;
  }
  return nullptr;
}

MRESULT forwardToOwnProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto& procs = stepButtonProcs();
  auto it = procs.find(window);
  // Copied out before the entry may be erased, since erasing makes the iterator invalid and the
  // call below still needs the procedure.
  PFNWP previous = it != procs.end() ? it->second : nullptr;
  // The system can give a destroyed window's handle to a new one, so the entry must not outlive
  // the button.
  if (msg == WM_DESTROY && it != procs.end()) procs.erase(it);
  return previous ? previous(window, msg, mp1, mp2) : WinDefDlgProc(window, msg, mp1, mp2);
}

MRESULT stepButtonProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The loop in holdStepButton() takes its own ticks straight from the queue. One that gets here
  // was not taken there, so it only stops the timer and makes no step.
  if (msg == WM_TIMER && SHORT1FROMMP(mp1) == kSliderTimerStep) {
    WinStopTimer(applicationRecord().anchorBlock, window, kSliderTimerStep);
    return 0;
  }
  SliderView* slider = sliderOfButton(window);
  return slider ? slider->onSpinButton(window, msg, mp1, mp2) : forwardToOwnProc(window, msg, mp1, mp2);
}

// Takes the button: 1 and its previous procedure, or 0 when the dialog has no such control.
int subclassStepButton(HWND dialogWindow, ULONG id, HWND& window, PFNWP& previous) {
  HWND w = WinWindowFromID(dialogWindow, id);
  if (!w) return 0;
  // Subclassing the same button twice would record stepButtonProc as its own predecessor, and
  // forwarding would then call itself without end.
  if (w == window) return 1;
  window = w;
  previous = WinSubclassWindow(w, stepButtonProc);
  stepButtonProcs()[w] = previous;
  return 1;
}

// Gives the button its procedure back when the slider's layer is the top one; otherwise the
// layer stays and forwards to the recorded procedure.
void releaseStepButton(HWND window, PFNWP previous) {
  // The dialog may have destroyed the button before the slider goes away.
  if (!window || !WinIsWindow(0, window) || !previous) return;
  // WinSubclassWindow returns the procedure it replaced, so the swap is also the test. If another
  // layer was on top, it is put back and the map entry stays, because that layer still calls down
  // into stepButtonProc.
  PFNWP top = WinSubclassWindow(window, previous);
  if (top == stepButtonProc)
    stepButtonProcs().erase(window);
  else
    WinSubclassWindow(window, top);
}

}  // namespace

// ---- Construction ----

SliderView::SliderView(LONG boundA, LONG boundB, LONG value, int rows, HWND dialogWindow,
                       ULONG controlId, ULONG id)
    : View() {
  createInControl(boundA, boundB, value, rows, dialogWindow, controlId, id);
}

SliderView::SliderView() : View() { maximum_ = 0; }

SliderView::~SliderView() {
  detachButtons();
  if (knob.data) memoryManager().release(knob.data);
  knob.data = nullptr;
}

// Clearing the handles makes a second call harmless: releaseStepButton() returns at once for a
// null window.
void SliderView::detachButtons() {
  releaseStepButton(minusWindow, minusProc);
  releaseStepButton(plusWindow, plusProc);
  minusWindow = plusWindow = 0;
  minusProc = plusProc = nullptr;
}

int SliderView::createInControl(LONG boundA, LONG boundB, LONG v, int rows, HWND dialogWindow,
                                ULONG controlId, ULONG id) {
  SWP swp{};
  WinQueryWindowPos(WinWindowFromID(dialogWindow, controlId), &swp);
  twoRows = rows;
  buildKnob(rows ? swp.cy / 2 - 1 : swp.cy - 2);
  Raster r;
  r.width = swp.cx - 2;
  // With two rows the raster holds the knob row, two separating lines and a ramp as high as the
  // knob. A knob height of 19 gives 40 rows: 0 to 18 knob, 19 and 20 lines, 21 to 39 ramp.
  r.height = rows ? 2 * knob.height + 2 : knob.height;
  r.bitsPerPixel = 24;
  r.bytesPerLine = bytesPerLine(r);
  minimum_ = boundA < boundB ? boundA : boundB;
  maximum_ = boundA < boundB ? boundB : boundA;
  value_ = v < minimum_ ? minimum_ : v > maximum_ ? maximum_ : v;
  trackLength = r.width;
  formatter = nullptr;
  valueTextDialog = 0;
  valueTextItem = 0;
  detachButtons();
  minusId = plusId = 0;
  backgroundColor = static_cast<ColorValue>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0)) & 0xFFFFFF;
  firstLineColor = makeColor(0, 0, 0);
  secondLineColor = makeColor(128, 128, 128);
  if (!create(r, PIC_KIND_COLOR24, dialogWindow, swp.x, swp.y, 1, 1, id)) return 0;
  setBorderColours(CLR_DARKGRAY, CLR_WHITE, CLR_WHITE, CLR_DARKGRAY);
  return 1;
}

void SliderView::buildKnob(LONG h) {
  if (knob.data) memoryManager().release(knob.data);
  knob = Raster{};
  knob.width = kKnobWidth;
  // Six rows are the least that hold the three bottom and three top pattern rows without overlap.
  knob.height = h > 6 ? h : 6;
  knob.bitsPerPixel = 24;
  knob.bytesPerLine = bytesPerLine(knob);
  knob.data = static_cast<BYTE*>(memoryManager().alloc(knob.bytesPerLine * knob.height, true));
  // The knob keeps its height even without memory, as the layout depends on it; drawKnob() then
  // draws nothing.
  if (!knob.data) return;
  for (LONG y = 0; y < knob.height; ++y) {
    // For a height of 18, rows 0 to 2 use patterns 0 to 2, rows 3 to 14 repeat pattern 2, and rows
    // 15 to 17 use patterns 3 to 5.
    int patternRow = y < 3 ? y : y >= knob.height - 3 ? 3 + (y - (knob.height - 3)) : 2;
    BYTE* row = rowAt(knob, y);
    for (int x = 0; x < kKnobWidth; ++x)
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = kKnobGreys[kKnobPattern[patternRow][x]];
  }
}

int SliderView::attachMinusButton(HWND dialogWindow, ULONG controlId) {
  if (!subclassStepButton(dialogWindow, controlId, minusWindow, minusProc)) return 0;
  minusId = controlId;
  return 1;
}

int SliderView::attachPlusButton(HWND dialogWindow, ULONG controlId) {
  if (!subclassStepButton(dialogWindow, controlId, plusWindow, plusProc)) return 0;
  plusId = controlId;
  return 1;
}

void SliderView::attachValueText(HWND dialogWindow, ULONG itemId) {
  valueTextDialog = dialogWindow;
  valueTextItem = itemId;
  updateValueText();
}

BYTE SliderView::typeFlags() { return 0x11; }

// ---- Value ----

LONG SliderView::value() { return value_; }
int SliderView::isTwoRow() { return twoRows; }
int SliderView::isTracking() { return tracking; }
void SliderView::setNotifyOnRelease(int flag) { notifyOnRelease = flag; }
void SliderView::setListener(ValueFormatter* f) { formatter = f; }
void SliderView::clearListener() { formatter = nullptr; }

// With redrawNow set, the listener is told even if the clamped value is the old one, for instance
// when a drag goes on past the end.
void SliderView::setValue(LONG v, int redrawNow) {
  v = v < minimum_ ? minimum_ : v > maximum_ ? maximum_ : v;
  if (v == value_ && !redrawNow) return;
  value_ = v;
  if (redrawNow) redraw();
  notifyListener();
}

void SliderView::stepUp(LONG n, int redrawNow) { setValue(value_ + n, redrawNow); }
void SliderView::stepDown(LONG n, int redrawNow) { setValue(value_ - n, redrawNow); }

// Bounds in either order; a value outside the new range is brought into it.
void SliderView::setRange(LONG a, LONG b, int redrawNow) {
  LONG lo = a < b ? a : b, hi = a < b ? b : a;
  // An unchanged range returns without a redraw, even if one was asked for.
  if (lo == minimum_ && hi == maximum_) return;
  minimum_ = lo;
  maximum_ = hi;
  LONG v = value_ < lo ? lo : value_ > hi ? hi : value_;
  bool changed = v != value_;
  value_ = v;
  if (redrawNow) redraw();
  if (changed) notifyListener();
}

// With notifyOnRelease, changes made while tracking are held back and endTracking() reports the
// final value once.
void SliderView::notifyListener() {
  if (!formatter || (notifyOnRelease && tracking)) return;
  formatter->valueChanged(this);
}

void SliderView::valueText(LONG v, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  if (formatter) {
    formatter->formatValue(v, buffer, size, this);
    return;
  }
  // Without a listener the number is padded to three places, so 7 gives two spaces and the digit.
  std::snprintf(buffer, size, "%3d", static_cast<int>(v));
  buffer[size - 1] = 0;
}

void SliderView::updateValueText() {
  if (!valueTextDialog || !valueTextItem) return;
  char text[19];
  valueText(value_, text, sizeof text);
  WinSetDlgItemText(valueTextDialog, valueTextItem, text);
}

LONG SliderView::valueToKnobPos() {
  LONG range = std::labs(maximum_ - minimum_);
  if (range == 0) return 0;
  // With a range of 0 to 100 and a track of 200, value 25 lies at 50. The maximum gives
  // trackLength itself, one past the last column.
  return static_cast<LONG>((value_ - minimum_) * (static_cast<double>(trackLength) / range));
}

void SliderView::knobPosToValue(LONG x, int redrawNow) {
  LONG range = std::labs(maximum_ - minimum_);
  double scale = range > 0 ? static_cast<double>(trackLength) / range : 1.0;
  if (scale == 0.0) scale = 0.01;
  // The inverse of valueToKnobPos(), rounded towards zero: with a range of 0 to 100 and a track of
  // 200, x 51 gives 25. x may lie outside the track, since setValue() clamps the result.
  setValue(static_cast<LONG>(x / scale + minimum_), redrawNow);
}

RECTL SliderView::upperBandRect() {
  if (!twoRows) return RECTL{0, 0, 0, 0};
  return RECTL{0, knob.height + 2, raster_.width - 1, raster_.height - 1};
}

// ---- Drawing ----

void SliderView::redraw() {
  if (!created || !raster_.data) return;
  // The order matters: the background wipes the old knob, and the new one is drawn last, over
  // everything else.
  drawBackground();
  if (twoRows) drawTrack();
  drawKnob();
  WinInvalidateRect(window_, nullptr, FALSE);
  // Paints at once instead of waiting for the queue to run empty, so the knob keeps up during a
  // drag.
  WinUpdateWindow(window_);
  // The text follows redraws only; a setValue() without redrawNow leaves the old number showing.
  updateValueText();
}

void SliderView::drawBackground() {
  if (!raster_.data || raster_.height <= 0) return;
  for (LONG x = 0; x < raster_.width; ++x) putPixel(raster_, x, 0, backgroundColor);
  LONG kh = knob.height < raster_.height ? knob.height : raster_.height;
  for (LONG y = 1; y < kh; ++y) copyRow(raster_, 0, y);
  // True only with two rows, since a one-row raster is just as high as the knob.
  if (raster_.height > knob.height + 1) {
    for (LONG x = 0; x < raster_.width; ++x) {
      putPixel(raster_, x, knob.height, firstLineColor);
      putPixel(raster_, x, knob.height + 1, secondLineColor);
    }
  }
}

// The grey ramp in floating point, so that it reaches 255 at the right end without wrapping.
void SliderView::drawTrack() {
  if (!twoRows || !raster_.data) return;
  LONG y0 = knob.height + 2;
  if (y0 >= raster_.height) return;
  double scale = raster_.width / 255.0;
  if (scale == 0.0) scale = 0.01;
  LONG pos = valueToKnobPos();
  for (LONG x = 0; x < raster_.width; ++x) {
    double g = std::trunc(x / scale);
    int grey = g < 0 ? 0 : g > 255 ? 255 : static_cast<int>(g);
    ColorValue c = makeColor(grey, grey, grey);
    // A black column between two white ones marks the value, so it stands out against dark and
    // light greys alike.
    if (x == pos) c = makeColor(0, 0, 0);
    else if (x == pos - 1 || x == pos + 1) c = makeColor(255, 255, 255);
    putPixel(raster_, x, y0, c);
  }
  for (LONG y = y0 + 1; y < raster_.height; ++y) copyRow(raster_, y0, y);
}

void SliderView::drawKnob() {
  if (!raster_.data || !knob.data) return;
  RECTL source{0, 0, kKnobWidth, knob.height};
  // Starting 6 columns to the left puts the middle of the 13-column pattern on the value's
  // position. At the minimum the target therefore starts at -6.
  blitMasked(&knob, nullptr, source, &raster_, nullptr, valueToKnobPos() - 6, 0, nullptr, 100, 0);
}

// ---- Clicks and drags ----

void SliderView::onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  POINTL p = toRasterPoint(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  if (created && pointInRect(p.x, p.y, 0, 0, raster_.width, raster_.height)) {
    tracking = 1;
    LONG pos = valueToKnobPos();
    // A press beside the knob makes it jump there; only a press on the knob starts a drag.
    if (!pointInRect(p.x, p.y, pos - 6, 0, pos + 6, knob.height))
      knobPosToValue(p.x, 1);
    else
      dragKnob(p.x);
    endTracking();
  }
  View::onButton1Down(window, msg, mp1, mp2);
}

void SliderView::endTracking() {
  // Must be cleared first, or notifyListener() would still hold the report back. Without
  // notifyOnRelease the listener has heard each change already.
  tracking = 0;
  if (notifyOnRelease) notifyListener();
}

// Moves the knob by the pointer's movement until a button message arrives (which is still
// dispatched); moves are taken here, everything else is dispatched.
void SliderView::dragKnob(LONG startX) {
  HAB hab = applicationRecord().anchorBlock;
  LONG startPos = valueToKnobPos(), lastX = startX;
  QMSG q;
  for (;;) {
    if (!WinGetMsg(hab, &q, 0, 0, 0)) {
      // WinGetMsg took WM_QUIT out of the queue; posting it again lets the outer message loop end
      // too.
      WinPostMsg(0, WM_QUIT, 0, 0);
      return;
    }
    if (isButtonMessage(q.msg)) {
      WinDispatchMsg(hab, &q);
      return;
    }
    if (q.msg != WM_MOUSEMOVE) {
      WinDispatchMsg(hab, &q);
      continue;
    }
    POINTL pt{static_cast<SHORT>(SHORT1FROMMP(q.mp1)), static_cast<SHORT>(SHORT2FROMMP(q.mp1))};
    // The coordinates are relative to the window the message was meant for, so they are mapped
    // before use.
    if (q.hwnd != window_) WinMapWindowPoints(q.hwnd, window_, &pt, 1);
    POINTL rp = toRasterPoint(pt.x, pt.y);
    if (rp.x != lastX) {
      lastX = rp.x;
      // Reckoned from the start of the drag, not added up move by move, so clamping at an end
      // leaves no drift. With the knob at 50 and the press at 52, a pointer at 72 gives 70.
      knobPosToValue(startPos + rp.x - startX, 1);
    }
  }
}

// ---- Step buttons ----

MRESULT SliderView::onSpinButton(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!created || (window != minusWindow && window != plusWindow)) return WinDefDlgProc(window, msg, mp1, mp2);
  PFNWP previous = window == plusWindow ? plusProc : minusProc;
  // The press is not passed on here; holdStepButton() hands it to the button's own procedure
  // itself.
  if (msg == WM_BUTTON1DOWN) return holdStepButton(window, mp1, mp2);
  return previous ? previous(window, msg, mp1, mp2) : WinDefDlgProc(window, msg, mp1, mp2);
}

void SliderView::stepInDirection(HWND button, LONG n) {
  if (button == plusWindow)
    stepUp(n, 1);
  else
    stepDown(n, 1);
}

// One step at the press, then repeats after 500 ms, each sooner by 5 ms down to 40 ms, the
// step growing by one whenever the interval is a multiple of 15.
MRESULT SliderView::holdStepButton(HWND button, MPARAM mp1, MPARAM mp2) {
  HAB hab = applicationRecord().anchorBlock;
  PFNWP previous = button == plusWindow ? plusProc : minusProc;
  tracking = 1;
  stepInDirection(button, 1);
  if (previous) previous(button, WM_BUTTON1DOWN, mp1, mp2);
  WinStartTimer(hab, button, kSliderTimerStep, 500);
  // The first repeat lowers the interval to 95. The step grows at 90, 75, 60 and 45, so it reaches
  // 5 and stays there, as 40 is no multiple of 15.
  LONG step = 1, interval = 100;
  QMSG q;
  for (;;) {
    if (!WinGetMsg(hab, &q, 0, 0, 0)) {
      WinPostMsg(0, WM_QUIT, 0, 0);
      // Leaves the loop instead of returning, so that the timer is still stopped and tracking
      // still ends.
      break;
    }
    // Noted now but acted on after the message is handled, so the button sees its release and does
    // not stay pressed.
    bool last = isButtonMessage(q.msg);
    if (q.msg == WM_TIMER && q.hwnd == button && SHORT1FROMMP(q.mp1) == kSliderTimerStep) {
      WinStopTimer(hab, button, kSliderTimerStep);
      interval = interval - 5 < 40 ? 40 : interval - 5;
      if (interval % 15 == 0) ++step;
      stepInDirection(button, step);
      WinStartTimer(hab, button, kSliderTimerStep, static_cast<ULONG>(interval));
    } else if (q.hwnd == button && q.msg != WM_PAINT && previous) {
      // Called directly, because dispatching would go through stepButtonProc again, and a second
      // press would start another hold loop inside this one.
      previous(q.hwnd, q.msg, q.mp1, q.mp2);
    } else {
      WinDispatchMsg(hab, &q);
    }
    if (last) break;
  }
  WinStopTimer(hab, button, kSliderTimerStep);
  if (returnsFocus_) WinStartTimer(hab, window_, kViewTimerReturnFocus, 80);
  endTracking();
  return 0;
}
