// The entry field: one line of text with a cursor, a selection, a text limit, read-only mode and
// horizontal scrolling. The text is the window's own text, so WinQueryWindowText reads it.
#include <algorithm>

#include "platform/win/ctl_common.h"
#include "platform/win/look.h"

using namespace ctl;

namespace {

// State of one field, made on WM_CREATE. The text itself stays in the window record, so cursor,
// anchor and first are byte offsets into a string kept elsewhere and have to be pulled back when
// it gets shorter.
struct EntryState : wm::ControlData, EditCursor {
  // Counted in bytes, not characters, since it is compared with the string's size().
  size_t limit = 32;
  size_t first = 0;  // first byte shown
  // Set by changedText and cleared when EM_QUERYCHANGED reads it.
  bool changed = false;
  // Looked at for typed characters; a text set by the program is not filtered.
  bool numeric = false;
  bool dragging = false;  // button 1 went down on the field and selects while it moves
  // Measured character widths. They depend on the font, so onPresParamChanged clears them.
  CharWidths widths;
};

bool readOnly(HWND h) { return (styleOf(h) & ES_READONLY) != 0; }

// Hands out the window's own string for editing in place. There is no null test, so the handle
// must be that of a living window.
std::string& textOf(HWND h) { return wm::find(h)->text; }

// Puts one asterisk per character rather than per byte: a one-byte letter followed by a two-byte
// one gives "**".
std::string shown(HWND h, const std::string& t) {
  if (!(styleOf(h) & ES_UNREADABLE)) return t;
  std::string s;
  for (size_t i = 0; i < t.size(); i = utf8Next(t, i)) s += '*';
  return s;
}

// Shared by paint, offsetAt and keepCursorVisible, which must agree on where the text starts.
LONG margin(HWND h) { return (styleOf(h) & ES_MARGIN) ? 3 : 1; }

// Scrolls so the cursor is inside the visible part.
void keepCursorVisible(HWND hwnd, EntryState* s) {
  Window* w = wm::find(hwnd);
  const std::string& t = w->text;
  // The 2 pixels are the gap before the text and the cursor's own bar. With ES_MARGIN and a width
  // of 100 this gives 92: text starts at 4, the cursor stands at 96 at most, and its bar ends at
  // 97, where the right margin begins.
  LONG avail = std::max<LONG>(1, w->cx - 2 * margin(hwnd) - 2);
  // An erased or replaced text can leave the old scroll position past the end.
  if (s->first > t.size()) s->first = 0;
  if (s->cursor < s->first) s->first = s->cursor;
  // Back from the cursor while the characters fit.
  LONG used = 0;
  size_t i = s->cursor;
  // Finds the leftmost character that still leaves room for the cursor. With 30 pixels, characters
  // 8 wide, the cursor at 10 and first at 0, three characters take 24, the fourth would make 32,
  // so first becomes 7. If everything fits, first stays as it is.
  while (i > s->first) {
    size_t p = utf8Prev(t, i);
    used += (styleOf(hwnd) & ES_UNREADABLE) ? s->widths.of(hwnd, "*", 0) : s->widths.of(hwnd, t, p);
    if (used > avail) {
      s->first = i;
      break;
    }
    i = p;
  }
}

// Final step of each edit. EN_CHANGE goes out after the flag and the scroll position are set, so
// an owner that queries the field in response finds it up to date.
void changedText(HWND hwnd, EntryState* s) {
  s->changed = true;
  keepCursorVisible(hwnd, s);
  invalidate(hwnd);
  notify(hwnd, EN_CHANGE);
}

// Shortens the text and pulls both ends of the selection back inside it. Scrolling and EN_CHANGE
// are left to the caller.
void clampToLimit(HWND hwnd, EntryState* s) {
  std::string& t = textOf(hwnd);
  utf8Truncate(t, s->limit);
  s->cursor = std::min(s->cursor, t.size());
  s->anchor = std::min(s->anchor, t.size());
}

// The selected bytes count as free room because the new text replaces them. With a limit of 32, a
// text of 30 and 3 bytes selected, 5 new bytes fit (32) and 6 are refused (33), leaving the text
// and selection untouched.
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
  for (size_t i = std::min(s->first, t.size()); i < t.size(); i = utf8Next(t, i)) {
    LONG w = hidden ? s->widths.of(hwnd, "*", 0) : s->widths.of(hwnd, t, i);
    // The left half of a character means the place before it, the right half the place after. A
    // first character 8 wide starting at x 2 is hit up to x 5; from x 6 the search goes on to the
    // next.
    if (x < cx + w / 2) return i;
    cx += w;
  }
  return t.size();
}

// Cursor keys move the cursor (Shift extends the selection), Backspace and Delete erase. False
// when the key is none of these.
bool moveOrErase(HWND hwnd, EntryState* s, USHORT fl, USHORT vk) {
  std::string& t = textOf(hwnd);
  size_t c = s->cursor;
  switch (vk) {
    case VK_LEFT: c = utf8Prev(t, c); break;
    case VK_RIGHT: c = utf8Next(t, c); break;
    case VK_HOME: c = 0; break;
    case VK_END: c = t.size(); break;
    case VK_BACKSPACE:
    case VK_DELETE:
      if (readOnly(hwnd)) return false;  // for the owner
      // When erase reports that nothing went, no EN_CHANGE is sent, yet the key still counts as
      // used.
      if (s->erase(t, vk == VK_BACKSPACE)) changedText(hwnd, s);
      return true;
    default: return false;
  }
  s->moveTo(c, (fl & KC_SHIFT) != 0);
  keepCursorVisible(hwnd, s);
  invalidate(hwnd);
  return true;
}

// A typed character replaces the selection; a numeric field refuses all but digits and '-'. A
// read-only field leaves the characters to its owner.
bool typeCharacter(HWND hwnd, EntryState* s, MPARAM mp1, MPARAM mp2) {
  ULONG ch = typedChar(mp1, mp2);
  if (!ch || readOnly(hwnd)) return false;
  if (s->numeric && !((ch >= '0' && ch <= '9') || ch == '-')) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    // The refused character is reported as handled, so it does not travel on to the owner after
    // the alarm.
    return true;
  }
  insert(hwnd, s, utf8Encode(ch));
  return true;
}

bool handleKey(HWND hwnd, EntryState* s, MPARAM mp1, MPARAM mp2) {
  USHORT fl = keyFlags(mp1);
  if (fl & KC_KEYUP) return false;
  // Editing keys come first; a virtual key that moveOrErase declines may still carry a character.
  // Backspace in a read-only field is declined by both and reaches the default procedure.
  if ((fl & KC_VIRTUALKEY) && moveOrErase(hwnd, s, fl, keyVk(mp2))) return true;
  return typeCharacter(hwnd, s, mp1, mp2);
}

void paint(HWND hwnd) {
  beginPaint(hwnd);
  Window* w = wm::find(hwnd);
  EntryState* s = state<EntryState>(hwnd);
  if (!w || !s) return;
  RECTL r{0, 0, w->cx, w->cy};
  bool enabled = WinIsWindowEnabled(hwnd) != 0;
  ULONG bg = readOnly(hwnd) ? background(hwnd, SYSCLR_DIALOGBACKGROUND)
                            : background(hwnd, SYSCLR_ENTRYFIELD);
  fill(hwnd, r, bg);
  LONG m = margin(hwnd);
  if (w->style & ES_MARGIN) look::sunkenEdge(hwnd, r);
  const std::string t = shown(hwnd, w->text);
  LONG x0 = m + 1;
  ULONG fore = enabled ? sys(SYSCLR_WINDOWTEXT) : sys(SYSCLR_MENUDISABLEDTEXT);
  size_t first = std::min(s->first, t.size());
  std::string vis = t.substr(first);
  RECTL tr{x0, 0, w->cx - m, w->cy};
  LONG tw = textWidth(hwnd, vis);
  ULONG align = DT_LEFT;
  // Centring and right alignment apply while the whole text fits unscrolled. Otherwise the text is
  // drawn from the left, beginning at the first shown character.
  if (first == 0 && tw < tr.xRight - tr.xLeft) {
    if (w->style & ES_CENTER)
      align = DT_CENTER;
    else if (w->style & ES_RIGHT)
      align = DT_RIGHT;
  }
  text(hwnd, tr, vis, fore, align | DT_VCENTER);
  bool focus = WinQueryFocus(HWND_DESKTOP) == hwnd;
  // Repeats the offset DT_CENTER or DT_RIGHT gives the text, so selection and cursor line up with
  // it: 40 pixels of text in 100 start at 30 when centred and at 60 when right-aligned.
  LONG shift = align == DT_CENTER  ? (tr.xRight - tr.xLeft - tw) / 2
               : align == DT_RIGHT ? (tr.xRight - tr.xLeft - tw)
                                   : 0;
  auto xOf = [&](size_t off) {
    // An offset scrolled off to the left counts as the left edge, so a selection that begins out
    // of sight is highlighted from there.
    off = std::max(off, first);
    return x0 + shift + textWidth(hwnd, t.substr(first, off - first));
  };
  LONG lh = lineHeight(hwnd), yb = (w->cy - lh) / 2;
  if (focus && s->cursor != s->anchor) {
    size_t a = std::min(s->cursor, s->anchor), b = std::max(s->cursor, s->anchor);
    RECTL sel{xOf(a), yb, std::min(xOf(b), tr.xRight), yb + lh};
    // The highlight covers text already drawn, so the selected part is drawn again on top in its
    // own colour.
    fill(hwnd, sel, sys(SYSCLR_HILITEBACKGROUND));
    std::string part = t.substr(std::max(a, first), b - std::max(a, first));
    text(hwnd, RECTL{sel.xLeft, 0, sel.xRight, w->cy}, part, sys(SYSCLR_HILITEFOREGROUND),
         DT_LEFT | DT_VCENTER);
  }
  if (focus) {
    LONG cx = xOf(s->cursor);
    fill(hwnd, RECTL{cx, yb, cx + 1, yb + lh}, sys(SYSCLR_WINDOWTEXT));
  }
}

MRESULT onCreate(HWND hwnd) {
  makeState<EntryState>(hwnd);
  return 0;
}

MRESULT onPaint(HWND hwnd) {
  paint(hwnd);
  return 0;
}

MRESULT onChar(HWND hwnd, EntryState* s, MPARAM mp1, MPARAM mp2) {
  if (s && handleKey(hwnd, s, mp1, mp2)) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

// The press puts the cursor there (Shift extends the selection) and starts selecting by drag.
MRESULT onButtonDown(HWND hwnd, MPARAM mp1) {
  // Focus comes first because gaining it selects the whole text; moveTo then replaces that
  // selection. The state is looked up afterwards, since the focus change runs owner code.
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (EntryState* s = state<EntryState>(hwnd)) {
    bool extend = (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) != 0;
    s->moveTo(offsetAt(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp1))), extend);
    s->dragging = true;
    // With the capture the field keeps getting moves and the release when the pointer leaves it.
    WinSetCapture(HWND_DESKTOP, hwnd);
    invalidate(hwnd);
  }
  return MRFROMLONG(TRUE);
}

// While dragging, the cursor follows the pointer and the field scrolls past its ends.
MRESULT onMouseMove(HWND hwnd, EntryState* s, MPARAM mp1) {
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
  if (!s || !s->dragging) return MRFROMLONG(TRUE);
  // The cast keeps the sign: a pointer left of the field gives a negative x.
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  // Left of a scrolled field, each move steps back one character and keepCursorVisible scrolls to
  // it. On the right no such case is needed, as offsetAt goes on measuring characters beyond the
  // edge.
  size_t at = x < 0 && s->first > 0 ? utf8Prev(textOf(hwnd), s->first) : offsetAt(hwnd, s, x);
  if (at != s->cursor) {
    s->moveTo(at, true);
    keepCursorVisible(hwnd, s);
    invalidate(hwnd);
  }
  return MRFROMLONG(TRUE);
}

MRESULT onButtonUp(HWND hwnd, EntryState* s) {
  if (s && s->dragging) {
    s->dragging = false;
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
  }
  return MRFROMLONG(TRUE);
}

// A double click selects the whole text.
MRESULT onButtonDoubleClick(HWND hwnd, EntryState* s) {
  if (s) {
    s->anchor = 0;
    s->cursor = textOf(hwnd).size();
    invalidate(hwnd);
  }
  return MRFROMLONG(TRUE);
}

MRESULT onSetFocus(HWND hwnd, EntryState* s, MPARAM mp2) {
  if (!s) return 0;
  if (SHORT1FROMMP(mp2)) {
    // Coming in by keyboard or program selects the whole text, ready to be typed over.
    s->anchor = 0;
    s->cursor = textOf(hwnd).size();
    keepCursorVisible(hwnd, s);
    invalidate(hwnd);
    notify(hwnd, EN_SETFOCUS);
  } else {
    // The selection is kept when focus goes; paint just stops showing it.
    invalidate(hwnd);
    notify(hwnd, EN_KILLFOCUS);
  }
  return 0;
}

// The program set a new text: it is cut to the limit and shown from its start.
MRESULT onSetWindowParams(HWND hwnd, EntryState* s) {
  if (s) {
    clampToLimit(hwnd, s);
    s->cursor = s->anchor = 0;
    s->first = 0;
    // With the focus, the new text ends up wholly selected, and changedText scrolls to the cursor
    // at its end.
    if (WinQueryFocus(HWND_DESKTOP) == hwnd) s->cursor = textOf(hwnd).size();
    changedText(hwnd, s);
  }
  return MRFROMLONG(TRUE);
}

MRESULT onEnable(HWND hwnd) {
  invalidate(hwnd);
  return 0;
}

MRESULT onPresParamChanged(HWND hwnd, EntryState* s) {
  if (s) s->widths.clear();
  invalidate(hwnd);
  return 0;
}

MRESULT onSetTextLimit(HWND hwnd, EntryState* s, MPARAM mp1) {
  if (!s) return 0;
  s->limit = SHORT1FROMMP(mp1);
  // A limit that the present text already meets changes nothing and sends no EN_CHANGE.
  if (textOf(hwnd).size() > s->limit) {
    clampToLimit(hwnd, s);
    changedText(hwnd, s);
  }
  return MRFROMLONG(TRUE);
}

// Whether the text changed since the last query.
MRESULT onQueryChanged(EntryState* s) {
  bool c = s && s->changed;
  if (s) s->changed = false;
  return MRFROMLONG(c);
}

MRESULT onSetSel(HWND hwnd, EntryState* s, MPARAM mp1) {
  if (!s) return 0;
  // The first number becomes the anchor and the second the cursor, each cut to the text length, so
  // 0 and 65535 select a shorter text whole.
  s->anchor = std::min<size_t>(SHORT1FROMMP(mp1), textOf(hwnd).size());
  s->cursor = std::min<size_t>(SHORT2FROMMP(mp1), textOf(hwnd).size());
  keepCursorVisible(hwnd, s);
  invalidate(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT onQuerySel(EntryState* s) {
  if (!s) return 0;
  // The lower offset comes first, whichever end the cursor is on.
  return MRFROM2SHORT(std::min(s->anchor, s->cursor), std::max(s->anchor, s->cursor));
}

MRESULT onSetReadOnly(HWND hwnd, MPARAM mp1) {
  BOOL old = readOnly(hwnd);
  WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? ES_READONLY : 0, ES_READONLY);
  invalidate(hwnd);
  return MRFROMLONG(old);
}

MRESULT onSetFirstChar(HWND hwnd, EntryState* s, MPARAM mp1) {
  if (!s) return 0;
  s->first = std::min<size_t>(SHORT1FROMMP(mp1), textOf(hwnd).size());
  invalidate(hwnd);
  return MRFROMLONG(TRUE);
}

// Deletes the selection, if there is one.
MRESULT onClear(HWND hwnd, EntryState* s) {
  // The selection test is needed because erase with false is what the Delete key uses, which works
  // without a selection too.
  if (s && !readOnly(hwnd) && s->selMin() != s->selMax() && s->erase(textOf(hwnd), false))
    changedText(hwnd, s);
  return MRFROMLONG(TRUE);
}

MRESULT onNumeric(EntryState* s, MPARAM mp1) {
  if (s) s->numeric = SHORT1FROMMP(mp1) != 0;
  return 0;
}

}  // namespace

MRESULT ctlEntryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Fetched before the dispatch, so it is null until WM_CREATE has made the state; handlers that
  // take it have to test it.
  EntryState* s = state<EntryState>(hwnd);
  switch (msg) {
    case WM_CREATE: return onCreate(hwnd);
    case WM_PAINT: return onPaint(hwnd);
    case WM_CHAR: return onChar(hwnd, s, mp1, mp2);
    case WM_BUTTON1DOWN: return onButtonDown(hwnd, mp1);
    case WM_BUTTON1DBLCLK: return onButtonDoubleClick(hwnd, s);
    case WM_MOUSEMOVE: return onMouseMove(hwnd, s, mp1);
    case WM_BUTTON1UP: return onButtonUp(hwnd, s);
    case WM_SETFOCUS: return onSetFocus(hwnd, s, mp2);
    case WM_SETWINDOWPARAMS: return onSetWindowParams(hwnd, s);
    case WM_ENABLE: return onEnable(hwnd);
    case WM_PRESPARAMCHANGED: return onPresParamChanged(hwnd, s);
    case EM_SETTEXTLIMIT: return onSetTextLimit(hwnd, s, mp1);
    case EM_QUERYCHANGED: return onQueryChanged(s);
    case EM_SETSEL: return onSetSel(hwnd, s, mp1);
    case EM_QUERYSEL: return onQuerySel(s);
    case EM_SETREADONLY: return onSetReadOnly(hwnd, mp1);
    case EM_QUERYREADONLY: return MRFROMLONG(readOnly(hwnd));
    case EM_SETFIRSTCHAR: return onSetFirstChar(hwnd, s, mp1);
    case EM_QUERYFIRSTCHAR: return MRFROMSHORT(s ? s->first : 0);
    case EM_CLEAR: return onClear(hwnd, s);
    case EM_SETINSERTMODE: return MRFROMLONG(TRUE);
    case WMP_NUMERIC: return onNumeric(s, mp1);
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_ENTRYFIELD);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
