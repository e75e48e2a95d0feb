// The frame's own parts: title bar, system-menu box, minimise/maximise/close buttons and the
// empty menu bar that stands in until a menu is built into it.
#include <algorithm>

#include "platform/win/ctl_common.h"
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

// Lines for button glyphs, built from rectangles: a glyph cell is (0,0)-(t,t).
void glyphRect(Window* w, LONG x0, LONG t, LONG l, LONG b, LONG r, LONG tp, ULONG c) {
  LONG o = (t - 12) / 2;
  fillDesktop(w, RECTL{x0 + o + l, o + b, x0 + o + r, o + tp}, c);
}

void drawGlyph(Window* w, LONG x0, LONG t, int kind, bool maximised, ULONG c) {
  switch (kind) {
    case 0:  // minimise: a bar at the bottom
      glyphRect(w, x0, t, 2, 1, 10, 3, c);
      break;
    case 1:
      if (maximised) {  // restore: a smaller box
        glyphRect(w, x0, t, 2, 1, 9, 2, c);
        glyphRect(w, x0, t, 2, 6, 9, 8, c);
        glyphRect(w, x0, t, 2, 1, 3, 8, c);
        glyphRect(w, x0, t, 8, 1, 9, 8, c);
        glyphRect(w, x0, t, 4, 9, 11, 10, c);
        glyphRect(w, x0, t, 10, 4, 11, 10, c);
      } else {  // maximise: a box with a thick top
        glyphRect(w, x0, t, 1, 1, 11, 2, c);
        glyphRect(w, x0, t, 1, 8, 11, 11, c);
        glyphRect(w, x0, t, 1, 1, 2, 11, c);
        glyphRect(w, x0, t, 10, 1, 11, 11, c);
      }
      break;
    default:  // close: a cross
      for (LONG i = 0; i < 10; ++i) {
        glyphRect(w, x0, t, 1 + i, 1 + i, 3 + i, 2 + i, c);
        glyphRect(w, x0, t, 1 + i, 10 - i, 3 + i, 11 - i, c);
      }
  }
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

MRESULT titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = find(hwnd);
  if (!w) return 0;
  if (!w->data) w->data = std::make_unique<TitleData>();
  TitleData* d = static_cast<TitleData*>(w->data.get());
  switch (msg) {
    case TBM_SETHILITE:
      if (d->hilite != static_cast<bool>(SHORT1FROMMP(mp1))) {
        d->hilite = SHORT1FROMMP(mp1);
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    case TBM_QUERYHILITE: return MRFROMLONG(d->hilite);
    case WM_PAINT: {
      w->invalid.clear();
      bool on = d->hilite;
      fillDesktop(w, windowRect(w), sysColour(on ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE));
      RECTL r{6, 0, w->cx - 6, w->cy};
      drawText(w, r, w->text, on ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT,
               DT_CENTER | DT_VCENTER);
      return 0;
    }
    case WM_BUTTON1DOWN:
      if (Window* f = frameFor(hwnd)) trackMove(f->hwnd);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      if (Window* f = frameFor(hwnd))
        if (f->frameFlags & FCF_MAXBUTTON)
          WinPostMsg(f->hwnd, WM_SYSCOMMAND,
                     MPFROMSHORT((f->style & WS_MAXIMIZED) ? SC_RESTORE : SC_MAXIMIZE),
                     MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      return MRFROMLONG(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT sysMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_PAINT: {
      w->invalid.clear();
      Window* f = frameFor(hwnd);
      bool on = frameIsActive(f);
      fillDesktop(w, windowRect(w), sysColour(on ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE));
      LONG t = std::min(w->cx, w->cy), o = (t - 10) / 2;
      fillDesktop(w, RECTL{o, o, o + 10, o + 10}, on ? 0xFFFFFF : 0x5A5A5A);
      fillDesktop(w, RECTL{o + 2, o + 4, o + 8, o + 6},
                  sysColour(on ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE));
      return 0;
    }
    case WM_BUTTON1DBLCLK:
      if (Window* f = frameFor(hwnd))
        WinPostMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN:
      if (Window* f = frameFor(hwnd))
        WinSendMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_SYSMENU),
                   MPFROM2SHORT(CMDSRC_MENU, TRUE));
      return MRFROMLONG(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT minMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = find(hwnd);
  if (!w) return 0;
  if (!w->data) w->data = std::make_unique<MinMaxData>();
  MinMaxData* d = static_cast<MinMaxData*>(w->data.get());
  Window* f = frameFor(hwnd);
  std::vector<int> buttons = minMaxButtons(f);
  LONG t = w->cy;
  switch (msg) {
    case WM_PAINT: {
      w->invalid.clear();
      bool on = frameIsActive(f);
      ULONG bg = sysColour(on ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
      fillDesktop(w, windowRect(w), bg);
      for (size_t i = 0; i < buttons.size(); ++i) {
        LONG x0 = static_cast<LONG>(i) * t;
        if (d->pressed == static_cast<int>(i) && d->inside)
          fillDesktop(w, RECTL{x0 + 1, 1, x0 + t - 1, t - 1}, on ? 0x1D4F8A : 0x9AA0A8);
        drawGlyph(w, x0, t, buttons[i], f && (f->style & WS_MAXIMIZED), on ? 0xFFFFFF : 0x3C3C3C);
      }
      return 0;
    }
    case WM_BUTTON1DOWN: {
      LONG x = static_cast<SHORT> SHORT1FROMMP(mp1);
      int idx = t > 0 ? (x / t) : -1;
      if (idx < 0 || idx >= static_cast<int>(buttons.size()) || !f) return MRFROMLONG(TRUE);
      d->pressed = idx;
      d->inside = true;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      trackPointer(hwnd, [&](POINTL p) {
        Window* me = find(hwnd);
        if (!me) return;
        POINTL o = desktopOrigin(me);
        LONG lx = p.x - o.x, ly = p.y - o.y;
        bool in = lx >= idx * t && lx < (idx + 1) * t && ly >= 0 && ly < t;
        if (in != d->inside) {
          d->inside = in;
          WinInvalidateRect(hwnd, nullptr, FALSE);
        }
      });
      if (!(w = find(hwnd))) return MRFROMLONG(TRUE);
      POINTL p;
      WinQueryPointerPos(HWND_DESKTOP, &p);
      POINTL o = desktopOrigin(w);
      bool in =
          p.x - o.x >= idx * t && p.x - o.x < (idx + 1) * t && p.y - o.y >= 0 && p.y - o.y < t;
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
      fillDesktop(w, RECTL{0, 0, w->cx, 1}, sysColour(SYSCLR_BUTTONDARK));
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
