// The entry field: one line of text with a cursor, a selection, a text limit, read-only mode and
// horizontal scrolling. The text is the window's own text, so WinQueryWindowText reads it.
#include <algorithm>

#include "platform/win/ctl_common.h"

using namespace ctl;

namespace {

struct EntryState : wm::ControlData, EditCursor {
  size_t limit = 32;
  size_t first = 0;  // first byte shown
  bool changed = false;
  bool numeric = false;
  CharWidths widths;
};

bool readOnly(HWND h) { return (styleOf(h) & ES_READONLY) != 0; }

std::string& textOf(HWND h) { return wm::find(h)->text; }

std::string shown(HWND h, const std::string& t) {
  if (!(styleOf(h) & ES_UNREADABLE)) return t;
  std::string s;
  for (size_t i = 0; i < t.size(); i = nextChar(t, i)) s += '*';
  return s;
}

LONG margin(HWND h) { return (styleOf(h) & ES_MARGIN) ? 3 : 1; }

// Scrolls so the cursor is inside the visible part.
void keepCursorVisible(HWND hwnd, EntryState* s) {
  Window* w = wm::find(hwnd);
  const std::string& t = w->text;
  LONG avail = std::max<LONG>(1, w->cx - 2 * margin(hwnd) - 2);
  if (s->first > t.size()) s->first = 0;
  if (s->cursor < s->first) s->first = s->cursor;
  // Back from the cursor while the characters fit.
  LONG used = 0;
  size_t i = s->cursor;
  while (i > s->first) {
    size_t p = prevChar(t, i);
    used += (styleOf(hwnd) & ES_UNREADABLE) ? s->widths.of(hwnd, "*", 0) : s->widths.of(hwnd, t, p);
    if (used > avail) {
      s->first = i;
      break;
    }
    i = p;
  }
}

void changedText(HWND hwnd, EntryState* s) {
  s->changed = true;
  keepCursorVisible(hwnd, s);
  invalidate(hwnd);
  notify(hwnd, EN_CHANGE);
}

void clampToLimit(HWND hwnd, EntryState* s) {
  std::string& t = textOf(hwnd);
  if (t.size() > s->limit) {
    size_t n = s->limit;
    while (n > 0 && ((unsigned char)t[n] & 0xC0) == 0x80) --n;
    t.resize(n);
  }
  s->cursor = std::min(s->cursor, t.size());
  s->anchor = std::min(s->anchor, t.size());
}

void insert(HWND hwnd, EntryState* s, const std::string& add) {
  std::string& t = textOf(hwnd);
  // The entry field refuses what does not fit whole.
  if (t.size() - (s->selMax() - s->selMin()) + add.size() > s->limit) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  s->replace(t, add, s->limit);
  changedText(hwnd, s);
}

size_t offsetAt(HWND hwnd, EntryState* s, LONG x) {
  const std::string& t = textOf(hwnd);
  bool hidden = (styleOf(hwnd) & ES_UNREADABLE) != 0;
  LONG cx = margin(hwnd) + 1;
  for (size_t i = std::min(s->first, t.size()); i < t.size(); i = nextChar(t, i)) {
    LONG w = hidden ? s->widths.of(hwnd, "*", 0) : s->widths.of(hwnd, t, i);
    if (x < cx + w / 2) return i;
    cx += w;
  }
  return t.size();
}

bool handleKey(HWND hwnd, EntryState* s, MPARAM mp1, MPARAM mp2) {
  USHORT fl = keyFlags(mp1);
  if (fl & KC_KEYUP) return false;
  std::string& t = textOf(hwnd);
  bool shift = fl & KC_SHIFT;
  if (fl & KC_VIRTUALKEY) {
    size_t c = s->cursor;
    switch (keyVk(mp2)) {
      case VK_LEFT: c = prevChar(t, c); break;
      case VK_RIGHT: c = nextChar(t, c); break;
      case VK_HOME: c = 0; break;
      case VK_END: c = t.size(); break;
      case VK_BACKSPACE:
      case VK_DELETE:
        if (!readOnly(hwnd) && s->erase(t, keyVk(mp2) == VK_BACKSPACE)) changedText(hwnd, s);
        return true;
      default:
        goto character;
    }
    s->moveTo(c, shift);
    keepCursorVisible(hwnd, s);
    invalidate(hwnd);
    return true;
  }
character:
  if (ULONG ch = typedChar(mp1, mp2)) {
    if (readOnly(hwnd)) return true;
    if (s->numeric && !((ch >= '0' && ch <= '9') || ch == '-')) {
      WinAlarm(HWND_DESKTOP, WA_WARNING);
      return true;
    }
    insert(hwnd, s, utf8(ch));
    return true;
  }
  return false;
}

void paint(HWND hwnd) {
  beginPaint(hwnd);
  Window* w = wm::find(hwnd);
  EntryState* s = state<EntryState>(hwnd);
  if (!w || !s) return;
  RECTL r{0, 0, w->cx, w->cy};
  bool enabled = WinIsWindowEnabled(hwnd) != 0;
  ULONG bg = readOnly(hwnd) ? background(hwnd, SYSCLR_DIALOGBACKGROUND) : background(hwnd, SYSCLR_ENTRYFIELD);
  fill(hwnd, r, bg);
  LONG m = margin(hwnd);
  if (w->style & ES_MARGIN) bevel(hwnd, r, true);
  const std::string t = shown(hwnd, w->text);
  LONG x0 = m + 1;
  ULONG fore = enabled ? sys(SYSCLR_WINDOWTEXT) : sys(SYSCLR_MENUDISABLEDTEXT);
  size_t first = std::min(s->first, t.size());
  std::string vis = t.substr(first);
  RECTL tr{x0, 0, w->cx - m, w->cy};
  LONG tw = textWidth(hwnd, vis);
  ULONG align = DT_LEFT;
  if (first == 0 && tw < tr.xRight - tr.xLeft) {
    if (w->style & ES_CENTER) align = DT_CENTER;
    else if (w->style & ES_RIGHT) align = DT_RIGHT;
  }
  text(hwnd, tr, vis, fore, align | DT_VCENTER);
  bool focus = WinQueryFocus(HWND_DESKTOP) == hwnd;
  LONG shift = align == DT_CENTER ? (tr.xRight - tr.xLeft - tw) / 2 : align == DT_RIGHT ? (tr.xRight - tr.xLeft - tw) : 0;
  auto xOf = [&](size_t off) {
    off = std::max(off, first);
    return x0 + shift + textWidth(hwnd, t.substr(first, off - first));
  };
  LONG lh = lineHeight(hwnd), yb = (w->cy - lh) / 2;
  if (focus && s->cursor != s->anchor) {
    size_t a = std::min(s->cursor, s->anchor), b = std::max(s->cursor, s->anchor);
    RECTL sel{xOf(a), yb, std::min(xOf(b), tr.xRight), yb + lh};
    fill(hwnd, sel, sys(SYSCLR_HILITEBACKGROUND));
    std::string part = t.substr(std::max(a, first), b - std::max(a, first));
    text(hwnd, RECTL{sel.xLeft, 0, sel.xRight, w->cy}, part, sys(SYSCLR_HILITEFOREGROUND), DT_LEFT | DT_VCENTER);
  }
  if (focus) {
    LONG cx = xOf(s->cursor);
    fill(hwnd, RECTL{cx, yb, cx + 1, yb + lh}, sys(SYSCLR_WINDOWTEXT));
  }
}

}  // namespace

MRESULT ctlEntryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  EntryState* s = state<EntryState>(hwnd);
  switch (msg) {
    case WM_CREATE:
      makeState<EntryState>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_CHAR:
      if (s && handleKey(hwnd, s, mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      if ((s = state<EntryState>(hwnd))) {
        s->cursor = s->anchor = offsetAt(hwnd, s, (SHORT)SHORT1FROMMP(mp1));
        invalidate(hwnd);
      }
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      if (s) {
        s->anchor = 0;
        s->cursor = textOf(hwnd).size();
        invalidate(hwnd);
      }
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
      return MRFROMLONG(TRUE);
    case WM_SETFOCUS:
      if (!s) return 0;
      if (SHORT1FROMMP(mp2)) {
        // Coming in by keyboard or program selects the whole text, ready to be typed over.
        s->anchor = 0;
        s->cursor = textOf(hwnd).size();
        keepCursorVisible(hwnd, s);
        invalidate(hwnd);
        notify(hwnd, EN_SETFOCUS);
      } else {
        invalidate(hwnd);
        notify(hwnd, EN_KILLFOCUS);
      }
      return 0;
    case WM_SETWINDOWPARAMS:
      if (s) {
        clampToLimit(hwnd, s);
        s->cursor = s->anchor = 0;
        s->first = 0;
        if (WinQueryFocus(HWND_DESKTOP) == hwnd) s->cursor = textOf(hwnd).size();
        changedText(hwnd, s);
      }
      return MRFROMLONG(TRUE);
    case WM_ENABLE:
      invalidate(hwnd);
      return 0;
    case WM_PRESPARAMCHANGED:
      if (s) s->widths.clear();
      invalidate(hwnd);
      return 0;
    case EM_SETTEXTLIMIT:
      if (!s) return 0;
      s->limit = SHORT1FROMMP(mp1);
      if (textOf(hwnd).size() > s->limit) {
        clampToLimit(hwnd, s);
        changedText(hwnd, s);
      }
      return MRFROMLONG(TRUE);
    case EM_QUERYCHANGED: {
      bool c = s && s->changed;
      if (s) s->changed = false;
      return MRFROMLONG(c);
    }
    case EM_SETSEL:
      if (!s) return 0;
      s->anchor = std::min<size_t>(SHORT1FROMMP(mp1), textOf(hwnd).size());
      s->cursor = std::min<size_t>(SHORT2FROMMP(mp1), textOf(hwnd).size());
      keepCursorVisible(hwnd, s);
      invalidate(hwnd);
      return MRFROMLONG(TRUE);
    case EM_QUERYSEL:
      if (!s) return 0;
      return MRFROM2SHORT(std::min(s->anchor, s->cursor), std::max(s->anchor, s->cursor));
    case EM_SETREADONLY: {
      BOOL old = readOnly(hwnd);
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? ES_READONLY : 0, ES_READONLY);
      invalidate(hwnd);
      return MRFROMLONG(old);
    }
    case EM_QUERYREADONLY:
      return MRFROMLONG(readOnly(hwnd));
    case EM_SETFIRSTCHAR:
      if (!s) return 0;
      s->first = std::min<size_t>(SHORT1FROMMP(mp1), textOf(hwnd).size());
      invalidate(hwnd);
      return MRFROMLONG(TRUE);
    case EM_QUERYFIRSTCHAR:
      return MRFROMSHORT(s ? s->first : 0);
    case EM_CLEAR:
      if (s && !readOnly(hwnd) && s->selMin() != s->selMax() && s->erase(textOf(hwnd), false)) changedText(hwnd, s);
      return MRFROMLONG(TRUE);
    case EM_SETINSERTMODE:
      return MRFROMLONG(TRUE);
    case WMP_NUMERIC:
      if (s) s->numeric = SHORT1FROMMP(mp1) != 0;
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
