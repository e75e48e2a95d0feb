// The frame's own parts: title bar, system-menu box, minimise/maximise/close buttons and the
// empty menu bar that stands in until a menu is built into it.
#include <algorithm>

#include "platform/win/ctl_common.h"
#include "platform/win/look.h"
#include "platform/win/surface.h"
#include "platform/win/wm.h"

namespace wm {
namespace {

struct TitleData : ControlData {
  bool hilite = false;
};

struct MinMaxData : ControlData {
  int pressed = -1;
  bool inside = false;
};

Window* frameFor(HWND part) {
  Window* w = find(part);
  return w ? find(w->parent) : nullptr;
}

// The buttons the minmax part holds, left to right: 0 minimise, 1 maximise/restore, 2 close.
std::vector<int> minMaxButtons(Window* frame) {
  std::vector<int> b;
  if (!frame) return b;
  if (frame->frameFlags & FCF_MINBUTTON) b.push_back(0);
  if (frame->frameFlags & FCF_MAXBUTTON) b.push_back(1);
  if (frame->frameFlags & (FCF_SYSMENU | FCF_CLOSEBUTTON)) b.push_back(2);
  return b;
}

bool frameIsActive(Window* f) {
  HWND a = WinQueryActiveWindow(HWND_DESKTOP);
  return f && a && isAncestor(f->hwnd, a);
}

ULONG titleColour(bool active) { return sysColour(active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE); }

// A small raised button in a cell of the title bar's height, its glyph darker while the frame
// is active; the title colour shows around it.
void titleButton(Window* w, LONG x0, LONG t, bool active, bool pressed, look::Glyph g) {
  fillDesktop(w, RECTL{x0, 0, x0 + t, t}, titleColour(active));
  RECTL b{x0 + 2, 2, x0 + t - 2, t - 2};
  RECTL in = look::buttonFace(w->hwnd, b, pressed);
  look::glyph(w->hwnd, in, g, sysColour(active ? SYSCLR_WINDOWTEXT : SYSCLR_BUTTONDARK));
}

// ---- Title bar -------------------------------------------------------------------------------

TitleData* titleData(Window* w) {
  if (!w->data) w->data = std::make_unique<TitleData>();
  return static_cast<TitleData*>(w->data.get());
}

MRESULT onTitleSetHilite(HWND hwnd, TitleData* d, MPARAM mp1) {
  if (d->hilite != bool(SHORT1FROMMP(mp1))) {
    d->hilite = SHORT1FROMMP(mp1);
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
  return MRFROMLONG(TRUE);
}

// The title as it fits the width: whole, or its longest start that fits with "..." behind it.
std::string fittedTitle(HWND hwnd, const std::string& title, LONG width) {
  if (ctl::textWidth(hwnd, title) <= width) return title;
  static const std::string kEllipsis = "...";
  auto cutAt = [&](size_t end) {
    std::string cut = title.substr(0, end);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut + kEllipsis;
  };
  // The character boundaries; the longest start that fits, found by halving.
  std::vector<size_t> ends;
  for (size_t at = 0; at < title.size(); at = utf8Next(title, at)) ends.push_back(at);
  size_t lo = 0, hi = ends.size();  // ends[lo] fits (the empty start always does)
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    if (ctl::textWidth(hwnd, cutAt(ends[mid])) <= width)
      lo = mid;
    else
      hi = mid;
  }
  return cutAt(ends.empty() ? 0 : ends[lo]);
}

MRESULT onTitlePaint(Window* w, TitleData* d) {
  w->invalid.clear();
  bool on = d->hilite;
  fillDesktop(w, windowRect(w), titleColour(on));
  RECTL r{6, 0, w->cx - 6, w->cy};
  const LONG fore = on ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT;
  const std::string fitted = fittedTitle(w->hwnd, w->text, r.xRight - r.xLeft);
  // A title that does not fit keeps its start, where a window says what matters most.
  drawText(w, r, fitted, fore, (fitted == w->text ? DT_CENTER : DT_LEFT) | DT_VCENTER);
  return 0;
}

MRESULT onTitleButtonDown(HWND hwnd) {
  if (Window* f = frameFor(hwnd)) trackMove(f->hwnd);
  return MRFROMLONG(TRUE);
}

// A double click on the title maximises or restores the frame.
MRESULT onTitleDoubleClick(HWND hwnd) {
  Window* f = frameFor(hwnd);
  if (f && (f->frameFlags & FCF_MAXBUTTON))
    WinPostMsg(f->hwnd, WM_SYSCOMMAND,
               MPFROMSHORT((f->style & WS_MAXIMIZED) ? SC_RESTORE : SC_MAXIMIZE),
               MPFROM2SHORT(CMDSRC_OTHER, TRUE));
  return MRFROMLONG(TRUE);
}

MRESULT titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = find(hwnd);
  if (!w) return 0;
  TitleData* d = titleData(w);
  switch (msg) {
    case TBM_SETHILITE: return onTitleSetHilite(hwnd, d, mp1);
    case TBM_QUERYHILITE: return MRFROMLONG(d->hilite);
    case WM_PAINT: return onTitlePaint(w, d);
    case WM_BUTTON1DOWN: return onTitleButtonDown(hwnd);
    case WM_BUTTON1DBLCLK: return onTitleDoubleClick(hwnd);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// ---- System-menu box -------------------------------------------------------------------------

MRESULT onSystemBoxPaint(Window* w) {
  w->invalid.clear();
  titleButton(w, 0, std::min(w->cx, w->cy), frameIsActive(frameFor(w->hwnd)), false,
              look::Glyph::SystemMenu);
  return 0;
}

// A double click closes the frame, a press opens its system menu.
MRESULT onSystemBoxDoubleClick(HWND hwnd) {
  if (Window* f = frameFor(hwnd))
    WinPostMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
  return MRFROMLONG(TRUE);
}

MRESULT onSystemBoxButtonDown(HWND hwnd) {
  if (Window* f = frameFor(hwnd))
    WinSendMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_SYSMENU), MPFROM2SHORT(CMDSRC_MENU, TRUE));
  return MRFROMLONG(TRUE);
}

MRESULT sysMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_PAINT: return onSystemBoxPaint(w);
    case WM_BUTTON1DBLCLK: return onSystemBoxDoubleClick(hwnd);
    case WM_BUTTON1DOWN: return onSystemBoxButtonDown(hwnd);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// ---- Minimise, maximise and close buttons ------------------------------------------------------

MinMaxData* minMaxData(Window* w) {
  if (!w->data) w->data = std::make_unique<MinMaxData>();
  return static_cast<MinMaxData*>(w->data.get());
}

look::Glyph glyphOf(int button, const Window* f) {
  if (button == 0) return look::Glyph::Minimise;
  if (button == 2) return look::Glyph::Close;
  return f && (f->style & WS_MAXIMIZED) ? look::Glyph::Restore : look::Glyph::Maximise;
}

MRESULT onMinMaxPaint(Window* w, MinMaxData* d) {
  w->invalid.clear();
  Window* f = frameFor(w->hwnd);
  std::vector<int> buttons = minMaxButtons(f);
  bool on = frameIsActive(f);
  LONG t = w->cy;
  fillDesktop(w, windowRect(w), titleColour(on));
  for (size_t i = 0; i < buttons.size(); ++i) {
    bool pressed = d->pressed == static_cast<int>(i) && d->inside;
    titleButton(w, static_cast<LONG>(i) * t, t, on, pressed, glyphOf(buttons[i], f));
  }
  return 0;
}

// A press on a button tracks it until the release, which sends its command when it is over it.
MRESULT onMinMaxButtonDown(HWND hwnd, Window* w, MinMaxData* d, MPARAM mp1) {
  Window* f = frameFor(hwnd);
  std::vector<int> buttons = minMaxButtons(f);
  LONG t = w->cy;
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  int idx = t > 0 ? (x / t) : -1;
  if (idx < 0 || idx >= static_cast<int>(buttons.size()) || !f) return MRFROMLONG(TRUE);
  d->pressed = idx;
  d->inside = true;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  auto over = [&](POINTL p) {
    Window* me = find(hwnd);
    if (!me) return false;
    POINTL o = desktopOrigin(me);
    LONG lx = p.x - o.x, ly = p.y - o.y;
    return lx >= idx * t && lx < (idx + 1) * t && ly >= 0 && ly < t;
  };
  trackPointer(hwnd, [&](POINTL p) {
    bool in = over(p);
    if (in != d->inside && find(hwnd)) {
      d->inside = in;
      WinInvalidateRect(hwnd, nullptr, FALSE);
    }
  });
  if (!find(hwnd)) return MRFROMLONG(TRUE);
  POINTL p;
  WinQueryPointerPos(HWND_DESKTOP, &p);
  bool in = over(p);
  d->pressed = -1;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  if (in && (f = frameFor(hwnd))) {
    USHORT sc = buttons[idx] == 0           ? SC_MINIMIZE
                : buttons[idx] == 2         ? SC_CLOSE
                : (f->style & WS_MAXIMIZED) ? SC_RESTORE
                                            : SC_MAXIMIZE;
    if (buttons[idx] == 0 && (f->style & WS_MINIMIZED)) sc = SC_RESTORE;
    WinPostMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(sc), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  }
  return MRFROMLONG(TRUE);
}

MRESULT minMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = find(hwnd);
  if (!w) return 0;
  MinMaxData* d = minMaxData(w);
  switch (msg) {
    case WM_PAINT: return onMinMaxPaint(w, d);
    case WM_BUTTON1DOWN: return onMinMaxButtonDown(hwnd, w, d, mp1);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Stands in for the menu bar until the menu control replaces the class: paints the bar and
// reports one line of height.
MRESULT emptyMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WMP_MENUHEIGHT: return MRFROMLONG(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU));
    case WM_PAINT:
      w->invalid.clear();
      fillDesktop(w, windowRect(w), sysColour(SYSCLR_MENU));
      look::etchedLine(hwnd, 0, w->cx, 1);
      return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void registerControlClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  registerFrameClasses();
  WinRegisterClass(0, WC_TITLEBAR, titleBarProc, 0, 0);
  WinRegisterClass(0, "#sysmenu", sysMenuProc, 0, 0);
  WinRegisterClass(0, "#minmax", minMaxProc, 0, 0);
  WinRegisterClass(0, WC_MENU, emptyMenuProc, CS_SAVEBITS, 0);
  WinRegisterClass(0, WC_SCROLLBAR, scrollBarProc, 0, 0);
  ctlRegisterClasses();
}

void drawText(Window* w, const RECTL& rc, const std::string& text, LONG fore, ULONG flags) {
  if (text.empty()) return;
  HPS hps = gpiWindowPSCreate(w->hwnd, FALSE);
  if (!hps) return;
  RECTL r = rc;
  gpiDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &r, fore, 0, flags);
  gpiWindowPSDestroy(hps);
}

}  // namespace wm
