// Static controls: text with alignment and word break, group boxes, frames and rectangles.
#include "platform/win/ctl_common.h"
#include "platform/win/look.h"

using namespace ctl;

namespace {

struct StaticState : wm::ControlData {
  uintptr_t handle = 0;  // SM_SETHANDLE (icons)
};

void paint(HWND hwnd) {
  beginPaint(hwnd);
  Window* w = wm::find(hwnd);
  if (!w) return;
  RECTL r{0, 0, w->cx, w->cy};
  // The kind sits in the low seven bits together with SS_AUTOSIZE, which is masked out so that
  // self-sizing text still matches SS_TEXT.
  ULONG kind = w->style & 0x7F & ~SS_AUTOSIZE;
  ULONG bg = background(hwnd, SYSCLR_DIALOGBACKGROUND);
  ULONG fg = WinIsWindowEnabled(hwnd) ? sys(SYSCLR_WINDOWSTATICTEXT) : sys(SYSCLR_MENUDISABLEDTEXT);
  ULONG fgPP = 0;
  // Only a colour set on this window itself counts, not an inherited one. It also replaces the
  // grey of a disabled control.
  if (WinQueryPresParam(hwnd, PP_FOREGROUNDCOLOR, 0, nullptr, sizeof fgPP, &fgPP, QPF_NOINHERIT) == sizeof fgPP)
    fg = fgPP & 0xFFFFFF;
  switch (kind) {
    case SS_TEXT: {
      fill(hwnd, r, bg);
      ULONG flags = w->style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_MNEMONIC);
      if (w->style & DT_WORDBREAK) {
        std::vector<std::string> lines = wrapText(hwnd, w->text, w->cx);
        LONG h = lineHeight(hwnd), total = h * (LONG)lines.size();
        // Lines are placed from the top down while y grows upwards. With a height of 100 and two
        // lines of 20, top is 100 by default, 70 when centred and 40 at the bottom.
        LONG top = w->cy;
        if (w->style & DT_VCENTER) top = (w->cy + total) / 2;
        else if (w->style & DT_BOTTOM) top = total;
        for (const std::string& line : lines) {
          // The vertical flags are left out because each rectangle is already one line high and in
          // place.
          text(hwnd, RECTL{0, top - h, w->cx, top}, line, fg, flags & (DT_CENTER | DT_RIGHT | DT_MNEMONIC));
          top -= h;
        }
      } else {
        text(hwnd, r, w->text, fg, flags);
      }
      return;
    }
    case SS_GROUPBOX: {
      LONG h = lineHeight(hwnd);
      // The edge runs through the middle of the caption: height 100 and line height 20 put it at
      // 90, with the caption from 80 to 100.
      LONG mid = w->cy - h / 2;
      fill(hwnd, r, bg);
      RECTL box{0, 0, w->cx, mid + 1};
      look::etchedEdge(hwnd, box);
      if (!w->text.empty()) {
        LONG tw = textWidth(hwnd, w->text, true);
        RECTL t{6, w->cy - h, std::min(w->cx, 10 + tw), w->cy};
        // Clears the edge behind the caption, which is why it comes after etchedEdge() and before
        // the text. The patch starts 2 units left of the text.
        fill(hwnd, t, bg);
        text(hwnd, RECTL{8, t.yBottom, t.xRight, t.yTop}, w->text, fg, DT_LEFT | DT_MNEMONIC);
      }
      return;
    }
    case SS_FGNDFRAME:
    case SS_BKGNDFRAME:
    case SS_HALFTONEFRAME:
      // The fill stays one unit inside, leaving the border to frameRect().
      fill(hwnd, RECTL{1, 1, w->cx - 1, w->cy - 1}, bg);
      look::frameRect(hwnd, r, kind == SS_BKGNDFRAME ? bg : kind == SS_HALFTONEFRAME ? sys(SYSCLR_BUTTONDARK) : fg);
      return;
    case SS_FGNDRECT:
      fill(hwnd, r, fg);
      return;
    case SS_HALFTONERECT:
      fill(hwnd, r, sys(SYSCLR_BUTTONDARK));
      return;
    case SS_ICON:
    case SS_SYSICON:
      fill(hwnd, r, bg);
      // The icon comes from the window text; an id of 0 leaves just the background.
      if (ULONG id = iconIdOf(w->text)) drawIcon(hwnd, id, r, false);
      return;
    default:
      fill(hwnd, r, bg);
      return;
  }
}

}  // namespace

MRESULT ctlStaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      makeState<StaticState>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_SETWINDOWPARAMS:
      // A status text changed in the middle of a long operation shows at once.
      if (WinIsWindowShowing(hwnd)) {
        // WinUpdateWindow paints only what is already invalid, so this must come first.
        WinInvalidateRect(hwnd, nullptr, FALSE);
        WinUpdateWindow(hwnd);
      }
      return MRFROMLONG(TRUE);
    case WM_ENABLE:
      invalidate(hwnd);
      return 0;
    case SM_SETHANDLE:
      if (StaticState* s = state<StaticState>(hwnd)) s->handle = (uintptr_t)mp1;
      invalidate(hwnd);
      return MRFROMLONG(TRUE);
    case SM_QUERYHANDLE:
      if (StaticState* s = state<StaticState>(hwnd)) return (MRESULT)s->handle;
      return 0;
    case WM_QUERYDLGCODE:
      // This code makes dlg::canFocus() refuse the control, so dialogs do not give it the focus.
      return MRFROMLONG(DLGC_STATIC);
    case WM_HITTEST:
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
