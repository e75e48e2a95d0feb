// The multi-line entry: text with "\n" line breaks (one character each in lengths and offsets),
// word wrap, read-only mode, a text limit, import and export through a buffer, scroll bars.
#include <algorithm>
#include <cstring>

#include "platform/win/ctl_common.h"
#include "platform/win/look.h"

using namespace ctl;

namespace {

// Thickness of both scroll bars. area() leaves this much room and WM_SIZE sizes the bars with it,
// so the two have to use the same value.
const LONG kBar = 16;

struct Line {
  // After a "\n" the next line starts at end + 1; at a word wrap it starts at end itself, because
  // no character is dropped there.
  size_t start, end;  // end excludes the "\n"
};

// State of one control; the text itself stays in the window, and the offsets here point into it.
// After an edit the order is: change the text, call noteEdit if the exact change is known, then
// call changedText, which brings the scroll position and the owner up to date.
struct MleState : wm::ControlData, EditCursor {
  size_t limit = 4096;
  // topLine counts lines as laid out, so wrapped pieces count one by one; hscroll is a distance in
  // pixels that painting subtracts from x.
  LONG topLine = 0, hscroll = 0;
  bool changed = false;
  // Memory of the caller, set by MLM_SETIMPORTEXPORT. Only the pointer is kept, so it must stay
  // valid for as long as imports and exports use it.
  char* buffer = nullptr;
  size_t bufferSize = 0;
  ULONG format = MLFIE_CFTEXT;
  HWND vbar = 0, hbar = 0;
  bool dragging = false;  // button 1 went down on the text and selects while it moves
  CharWidths widths;
  size_t lineHint = 0;  // lines of the last layout: the next one reserves that many
  // The offsets of the "\n" of the text, kept across the edits the control makes itself, so
  // that an edit of a long text without word wrap costs no layout of all its lines.
  std::vector<size_t> breaks;
  // Text size the breaks were made for. A different size forces a new scan, but a change that
  // keeps the size goes unnoticed here and has to clear breaksValid.
  size_t breaksTextSize = 0;
  bool breaksValid = false;
  bool editNoted = false;  // the edit before changedText updated the breaks
};

std::string& textOf(HWND h) { return wm::find(h)->text; }
bool readOnly(HWND h) { return (styleOf(h) & MLS_READONLY) != 0; }

// The rectangle for text, with y growing upwards, so a horizontal bar raises yBottom. With a
// border and both bars a 200 x 100 window gives x from 4 to 180 and y from 18 to 97.
RECTL area(HWND hwnd, MleState* s) {
  Window* w = wm::find(hwnd);
  LONG b = (w->style & MLS_BORDER) ? 2 : 0;
  RECTL r{b + 2, b + (s->hbar ? kBar : 0), w->cx - b - (s->vbar ? kBar : 0) - 2, w->cy - b - 1};
  return r;
}

// Lines at "\n" and, with word wrap, where the next character would pass the width: after the
// last space when the line has one.
std::vector<Line> layout(HWND hwnd, MleState* s) {
  const std::string& t = textOf(hwnd);
  std::vector<Line> lines;
  lines.reserve(s->lineHint + 1);
  bool wrap = (styleOf(hwnd) & MLS_WORDWRAP) != 0;
  RECTL r = area(hwnd, s);
  LONG width = r.xRight - r.xLeft;
  size_t start = 0;
  while (true) {
    size_t nl = t.find('\n', start);
    size_t end = nl == std::string::npos ? t.size() : nl;
    // With no width to wrap in, as before the first sizing, each paragraph stays one line.
    if (!wrap || width <= 0) {
      lines.push_back({start, end});
    } else {
      size_t ls = start, lastSpace = std::string::npos;
      LONG x = 0;
      for (size_t i = start; i < end; i = utf8Next(t, i)) {
        LONG w = s->widths.of(hwnd, t, i);
        // The test i > ls keeps at least one character on each line, so one wider than the whole
        // area cannot produce empty lines without end.
        if (x + w > width && i > ls) {
          // lastSpace is the offset after the space, so the space stays on the upper line. With
          // width 50 and characters of 10, "abc defgh" overflows at the "e" (offset 5) and is cut
          // at 4, giving {0,4} and {4,9}.
          size_t cut = lastSpace != std::string::npos && lastSpace > ls ? lastSpace : i;
          lines.push_back({ls, cut});
          ls = cut;
          lastSpace = std::string::npos;
          x = 0;
          // The characters between the cut and i move down to the new line, so their width has to
          // be counted again before i is added.
          for (size_t k = ls; k < i; k = utf8Next(t, k)) x += s->widths.of(hwnd, t, k);
        }
        x += w;
        if (t[i] == ' ') lastSpace = utf8Next(t, i);
      }
      // Pushed even when empty: an empty text has one line and "a\n" has two. Callers rely on the
      // result never being empty.
      lines.push_back({ls, end});
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  s->lineHint = lines.size();
  return lines;
}

// The first line that holds the offset (at a wrap both lines do), else the last. The lines
// follow each other without gaps, so that is the first line ending at or after the offset.
LONG lineOf(const std::vector<Line>& lines, size_t off) {
  auto it = std::lower_bound(lines.begin(), lines.end(), off, [](const Line& l, size_t o) { return l.end < o; });
  if (it == lines.end()) return (LONG)lines.size() - 1;
  return (LONG)(it - lines.begin());
}

// Whole lines that fit, but at least 1: with 0, keepCursorVisible would scroll to the line after
// the cursor and paging would not move.
LONG visibleLines(HWND hwnd, MleState* s) {
  RECTL r = area(hwnd, s);
  return std::max<LONG>(1, (r.yTop - r.yBottom) / lineHeight(hwnd));
}

// Rescans the text only when the kept offsets are out of date. The reference is to the state's own
// vector, so the next edit changes what it shows.
const std::vector<size_t>& breaksOf(HWND hwnd, MleState* s) {
  const std::string& t = textOf(hwnd);
  if (!s->breaksValid || s->breaksTextSize != t.size()) {
    s->breaks.clear();
    for (size_t i = t.find('\n'); i != std::string::npos; i = t.find('\n', i + 1)) s->breaks.push_back(i);
    s->breaksTextSize = t.size();
    s->breaksValid = true;
  }
  return s->breaks;
}

// The text now holds `inserted` bytes at `at` where `removed` bytes were.
void noteEdit(HWND hwnd, MleState* s, size_t at, size_t removed, size_t inserted) {
  s->editNoted = true;
  // Breaks that are already out of date are not repaired; breaksOf scans the whole text when they
  // are next needed.
  if (!s->breaksValid) return;
  const std::string& t = textOf(hwnd);
  std::vector<size_t>& b = s->breaks;
  auto first = std::lower_bound(b.begin(), b.end(), at);
  auto last = std::lower_bound(first, b.end(), at + removed);
  for (auto it = last; it != b.end(); ++it) *it = *it - removed + inserted;
  std::vector<size_t> added;
  for (size_t i = t.find('\n', at); i != std::string::npos && i < at + inserted; i = t.find('\n', i + 1))
    added.push_back(i);
  // Kept as an index because the erase below invalidates the iterators.
  const size_t index = static_cast<size_t>(first - b.begin());
  b.erase(first, last);
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(index), added.begin(), added.end());
  // Without the new size breaksOf would take the updated offsets for stale ones and scan again.
  s->breaksTextSize = t.size();
}

bool wraps(HWND hwnd) { return (styleOf(hwnd) & MLS_WORDWRAP) != 0; }

// Without word wrap the count follows from the breaks alone, which spares a layout of the whole
// text.
LONG lineCount(HWND hwnd, MleState* s) {
  return wraps(hwnd) ? (LONG)layout(hwnd, s).size() : (LONG)breaksOf(hwnd, s).size() + 1;
}

// Limits topLine for n lines and passes the result to the bars. The range ends at the last useful
// top line, not the last line: 50 lines with 20 visible give 0 to 30. The limit is applied even
// when there is no vertical bar.
void updateBars(HWND hwnd, MleState* s, LONG n) {
  LONG vis = visibleLines(hwnd, s);
  LONG maxTop = std::max<LONG>(0, n - vis);
  s->topLine = std::max<LONG>(0, std::min(s->topLine, maxTop));
  if (s->vbar) {
    WinSendMsg(s->vbar, SBM_SETSCROLLBAR, MPFROMSHORT(s->topLine), MPFROM2SHORT(0, maxTop));
    WinSendMsg(s->vbar, SBM_SETTHUMBSIZE, MPFROM2SHORT(vis, std::max<LONG>(1, n)), 0);
  }
  if (s->hbar) WinSendMsg(s->hbar, SBM_SETSCROLLBAR, MPFROMSHORT(s->hscroll), MPFROM2SHORT(0, 2000));
}

// Scrolls vertically by as little as possible until the cursor's line is in view; hscroll stays as
// it is.
void keepCursorVisible(HWND hwnd, MleState* s) {
  LONG l, n;
  if (wraps(hwnd)) {
    std::vector<Line> lines = layout(hwnd, s);
    l = lineOf(lines, s->cursor);
    n = (LONG)lines.size();
  } else {
    const std::vector<size_t>& b = breaksOf(hwnd, s);
    l = (LONG)(std::lower_bound(b.begin(), b.end(), s->cursor) - b.begin());
    n = (LONG)b.size() + 1;
  }
  LONG vis = visibleLines(hwnd, s);
  if (l < s->topLine) s->topLine = l;
  if (l >= s->topLine + vis) s->topLine = l - vis + 1;
  updateBars(hwnd, s, n);
}

// Last step of an edit. Unless noteEdit described the change, the breaks are dropped, and this
// must come before keepCursorVisible, which reads them. The owner is told last, when the state is
// consistent again.
void changedText(HWND hwnd, MleState* s) {
  if (!s->editNoted) s->breaksValid = false;
  s->editNoted = false;
  s->changed = true;
  keepCursorVisible(hwnd, s);
  invalidate(hwnd);
  notify(hwnd, MLN_CHANGE);
}

// Inserts at the cursor what fits under the limit; returns the bytes inserted.
size_t insertText(HWND hwnd, MleState* s, const std::string& add) {
  const size_t at = s->selMin(), removed = s->selMax() - at;
  size_t n = s->replace(textOf(hwnd), add, s->limit);
  noteEdit(hwnd, s, at, removed, n);
  if (n < add.size()) notify(hwnd, MLN_OVERFLOW);
  return n;
}

// Drops each "\r" unless the format is MLFIE_NOTRANS, so "a\r\nb" becomes 3 bytes. The counts
// returned by import and insert are of the text after this step.
std::string fromFormat(MleState* s, const char* p, size_t n) {
  std::string out(p, n);
  if (s->format != MLFIE_NOTRANS) out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  return out;
}

// Returns true when the key was used up; on false WM_CHAR hands it to the default procedure.
bool handleKey(HWND hwnd, MleState* s, MPARAM mp1, MPARAM mp2) {
  USHORT fl = keyFlags(mp1);
  if (fl & KC_KEYUP) return false;
  std::string& t = textOf(hwnd);
  bool shift = fl & KC_SHIFT;
  if (fl & KC_VIRTUALKEY) {
    USHORT vk = keyVk(mp2);
    size_t c = s->cursor;
    std::vector<Line> lines;
    // Moves c by d lines, keeping its x position in pixels rather than its character count. The
    // position is measured anew for each key, so passing through a short line loses the earlier
    // column. If the target line does not exist, c stays.
    auto vertical = [&](int d) {
      lines = layout(hwnd, s);
      LONG l = lineOf(lines, c), nl = l + d;
      if (nl < 0 || nl >= (LONG)lines.size()) return;
      LONG x = textWidth(hwnd, t.substr(lines[(size_t)l].start, c - lines[(size_t)l].start));
      const Line& L = lines[(size_t)nl];
      size_t best = L.start;
      for (size_t i = L.start; i <= L.end; i = utf8Next(t, i)) {
        if (textWidth(hwnd, t.substr(L.start, i - L.start)) > x) break;
        best = i;
        // The end of the line is a valid place for the cursor, so the loop includes it and has to
        // leave here instead of stepping beyond the line.
        if (i == L.end) break;
      }
      c = best;
    };
    switch (vk) {
      case VK_LEFT: c = utf8Prev(t, c); break;
      case VK_RIGHT: c = utf8Next(t, c); break;
      case VK_UP: vertical(-1); break;
      case VK_DOWN: vertical(1); break;
      case VK_HOME: lines = layout(hwnd, s); c = lines[(size_t)lineOf(lines, c)].start; break;
      case VK_END: lines = layout(hwnd, s); c = lines[(size_t)lineOf(lines, c)].end; break;
      case VK_PAGEUP: vertical(-visibleLines(hwnd, s)); break;
      case VK_PAGEDOWN: vertical(visibleLines(hwnd, s)); break;
      case VK_BACKSPACE:
      case VK_DELETE:
        if (readOnly(hwnd)) return false;  // for the owner
        if (s->erase(t, vk == VK_BACKSPACE)) changedText(hwnd, s);
        return true;
      case VK_ENTER:
      case VK_NEWLINE:
        if (readOnly(hwnd)) return false;
        insertText(hwnd, s, "\n");
        changedText(hwnd, s);
        return true;
      case VK_TAB:
      case VK_BACKTAB:
        if ((styleOf(hwnd) & MLS_IGNORETAB) || readOnly(hwnd) || vk == VK_BACKTAB) return false;
        insertText(hwnd, s, "\t");
        changedText(hwnd, s);
        return true;
      case VK_ESC:
        return false;
      default:
        // A key with no case of its own may still carry a character, so it gets the same treatment
        // as plain typing.
        goto character;
    }
    s->moveTo(c, shift);
    keepCursorVisible(hwnd, s);
    invalidate(hwnd);
    return true;
  }
character:
  if (ULONG ch = typedChar(mp1, mp2)) {
    if (readOnly(hwnd)) return false;
    insertText(hwnd, s, utf8Encode(ch));
    changedText(hwnd, s);
    return true;
  }
  return false;
}

void paint(HWND hwnd) {
  beginPaint(hwnd);
  Window* w = wm::find(hwnd);
  MleState* s = state<MleState>(hwnd);
  if (!w || !s) return;
  RECTL all{0, 0, w->cx, w->cy};
  ULONG bg = readOnly(hwnd) ? background(hwnd, SYSCLR_DIALOGBACKGROUND) : background(hwnd, SYSCLR_ENTRYFIELD);
  fill(hwnd, all, bg);
  if (w->style & MLS_BORDER) look::sunkenEdge(hwnd, all);
  RECTL r = area(hwnd, s);
  std::vector<Line> lines = layout(hwnd, s);
  LONG h = lineHeight(hwnd), y = r.yTop;
  bool focus = WinQueryFocus(HWND_DESKTOP) == hwnd;
  ULONG fore = WinIsWindowEnabled(hwnd) ? sys(SYSCLR_WINDOWTEXT) : sys(SYSCLR_MENUDISABLEDTEXT);
  const std::string& t = w->text;
  size_t a = std::min(s->cursor, s->anchor), b = std::max(s->cursor, s->anchor);
  // A last line that is cut off is drawn if at least about half of it fits: with h 16 and yBottom
  // 18 its lower edge may be at 10 but not at 9.
  for (LONG i = s->topLine; i < (LONG)lines.size() && y - h >= r.yBottom - h / 2; ++i, y -= h) {
    const Line& L = lines[(size_t)i];
    std::string line = t.substr(L.start, L.end - L.start);
    std::replace(line.begin(), line.end(), '\t', ' ');
    RECTL lr{r.xLeft - s->hscroll, y - h, r.xRight, y};
    // The selection shows only with the focus. Each line fills its own share: selecting 2 to 6
    // over {0,4} and {4,9} fills 2 to 4 on the first and 4 to 6 on the second. The fill comes
    // before the text, which would otherwise be covered.
    if (focus && a < b && b > L.start && a < L.end) {
      size_t sa = std::max(a, L.start), sb = std::min(b, L.end);
      LONG x0 = lr.xLeft + textWidth(hwnd, t.substr(L.start, sa - L.start));
      LONG x1 = lr.xLeft + textWidth(hwnd, t.substr(L.start, sb - L.start));
      fill(hwnd, RECTL{x0, y - h, std::min(x1, r.xRight), y}, sys(SYSCLR_HILITEBACKGROUND));
    }
    text(hwnd, lr, line, fore, DT_LEFT);
    // At a wrap the offset belongs to two lines; asking lineOf draws the cursor once, at the end
    // of the upper one.
    if (focus && lineOf(lines, s->cursor) == i) {
      LONG cx = lr.xLeft + textWidth(hwnd, t.substr(L.start, s->cursor - L.start));
      fill(hwnd, RECTL{cx, y - h, cx + 1, y}, sys(SYSCLR_WINDOWTEXT));
    }
  }
}

// The offset of the character nearest to a point of the window; above and below the text the
// lines before and after it (the text scrolls while a drag goes on there).
size_t offsetAt(HWND hwnd, MleState* s, LONG px, LONG py) {
  std::vector<Line> lines = layout(hwnd, s);
  RECTL r = area(hwnd, s);
  LONG row = r.yTop - 1 - py;
  // A point above the text needs its own case, since division rounds towards zero and would give
  // the top line again. The result -1 lets a drag upwards reach the line before it, and
  // keepCursorVisible then scrolls there.
  LONG l = s->topLine + (row < 0 ? -1 : row / lineHeight(hwnd));
  l = std::max<LONG>(0, std::min<LONG>(static_cast<LONG>(lines.size()) - 1, l));
  const Line& L = lines[static_cast<size_t>(l)];
  const std::string& t = textOf(hwnd);
  LONG x = px - r.xLeft + s->hscroll;
  size_t c = L.start;
  for (size_t i = L.start; i <= L.end; i = utf8Next(t, i)) {
    // Takes the last character boundary at or left of the point: with characters 10 wide, x = 19
    // gives the offset after the first.
    if (textWidth(hwnd, t.substr(L.start, i - L.start)) > x) break;
    c = i;
    if (i == L.end) break;
  }
  return c;
}

// The press puts the cursor there (Shift extends the selection) and starts selecting by drag.
MRESULT onButtonDown(HWND hwnd, MPARAM mp1) {
  WinSetFocus(HWND_DESKTOP, hwnd);
  // Fetched after the focus change, because that sends messages whose handlers may have destroyed
  // the state.
  MleState* s = state<MleState>(hwnd);
  if (!s) return MRFROMLONG(TRUE);
  bool extend = (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) != 0;
  // The coordinates are signed 16-bit values; without the cast a point left of or below the window
  // would turn into a large positive number.
  s->moveTo(offsetAt(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                     static_cast<SHORT>(SHORT2FROMMP(mp1))),
            extend);
  s->dragging = true;
  // With the capture, moves and the release arrive even when the pointer is outside the window, so
  // dragging does not stay set.
  WinSetCapture(HWND_DESKTOP, hwnd);
  invalidate(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT onMouseMove(HWND hwnd, MleState* s, MPARAM mp1, MPARAM mp2) {
  if (!s || !s->dragging) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
  size_t at = offsetAt(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                       static_cast<SHORT>(SHORT2FROMMP(mp1)));
  // Nothing is redrawn while the pointer stays on the same character. There is no timer, so a drag
  // outside the text scrolls only when a move message comes.
  if (at != s->cursor) {
    s->moveTo(at, true);
    keepCursorVisible(hwnd, s);
    invalidate(hwnd);
  }
  return MRFROMLONG(TRUE);
}

MRESULT onButtonUp(HWND hwnd, MleState* s) {
  if (s && s->dragging) {
    s->dragging = false;
    // The capture is given back only if this window still holds it; another window may have taken
    // it since.
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
  }
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT ctlMleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MleState* s = state<MleState>(hwnd);
  switch (msg) {
    case WM_CREATE: {
      s = makeState<MleState>(hwnd);
      ULONG st = styleOf(hwnd);
      HWND v = 0, h = 0;
      // The bars are created with no size; WM_SIZE places them.
      if (st & MLS_VSCROLL)
        v = WinCreateWindow(hwnd, WC_SCROLLBAR, nullptr, SBS_VERT | WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, 0xFFF1, nullptr, nullptr);
      if (st & MLS_HSCROLL)
        h = WinCreateWindow(hwnd, WC_SCROLLBAR, nullptr, SBS_HORZ | WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, 0xFFF2, nullptr, nullptr);
      // Creating the bars runs other window procedures, so the state is looked up again before it
      // is written.
      if ((s = state<MleState>(hwnd))) {
        s->vbar = v;
        s->hbar = h;
      }
      return 0;
    }
    case WM_SIZE:
      if (s) {
        Window* w = wm::find(hwnd);
        LONG b = (w->style & MLS_BORDER) ? 2 : 0;
        // The vertical bar stops above the horizontal one and leaves the corner free. In a
        // bordered 200 x 100 window with both, it sits at 182,18 with height 80, and the
        // horizontal one at 2,2 with width 180.
        if (s->vbar) WinSetWindowPos(s->vbar, 0, w->cx - b - kBar, b + (s->hbar ? kBar : 0), kBar,
                                     std::max<LONG>(0, w->cy - 2 * b - (s->hbar ? kBar : 0)), SWP_MOVE | SWP_SIZE);
        if (s->hbar) WinSetWindowPos(s->hbar, 0, b, b, std::max<LONG>(0, w->cx - 2 * b - (s->vbar ? kBar : 0)), kBar,
                                     SWP_MOVE | SWP_SIZE);
        // A new size changes the wrapping and the number of visible lines, so the scroll position
        // has to be worked out again.
        keepCursorVisible(hwnd, s);
      }
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_CHAR:
      if (s && handleKey(hwnd, s, mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN: return onButtonDown(hwnd, mp1);
    case WM_MOUSEMOVE: return onMouseMove(hwnd, s, mp1, mp2);
    case WM_BUTTON1UP: return onButtonUp(hwnd, s);
    case WM_VSCROLL:
    case WM_HSCROLL: {
      if (!s) return 0;
      // One path serves both directions: v is the top line or the pixel shift, with steps in the
      // matching unit.
      LONG& v = msg == WM_VSCROLL ? s->topLine : s->hscroll;
      LONG line = msg == WM_VSCROLL ? 1 : 8, page = msg == WM_VSCROLL ? visibleLines(hwnd, s) : 40;
      switch (SHORT2FROMMP(mp2)) {
        case SB_LINEUP: v -= line; break;
        case SB_LINEDOWN: v += line; break;
        case SB_PAGEUP: v -= page; break;
        case SB_PAGEDOWN: v += page; break;
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION: v = (SHORT)SHORT1FROMMP(mp2); break;
        default: return 0;
      }
      v = std::max<LONG>(0, v);
      // Limits topLine at the lower end of the text. The cursor is not brought into view, so the
      // user can scroll away from it until the next cursor movement or edit.
      updateBars(hwnd, s, lineCount(hwnd, s));
      invalidate(hwnd);
      return 0;
    }
    case WM_SETFOCUS:
      // Cursor and selection are painted only with the focus, so both gaining and losing it need a
      // repaint.
      invalidate(hwnd);
      notify(hwnd, SHORT1FROMMP(mp2) ? MLN_SETFOCUS : MLN_KILLFOCUS);
      return 0;
    case WM_SETWINDOWPARAMS:
      if (s) {
        // The window text was set from outside, so it gets the control's own rules here: no "\r",
        // no more than the limit, cursor at the start. Without a noteEdit, changedText drops the
        // breaks even if the new text has the old size.
        std::string& t = textOf(hwnd);
        t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
        utf8Truncate(t, s->limit);
        s->cursor = s->anchor = 0;
        s->topLine = 0;
        changedText(hwnd, s);
      }
      return MRFROMLONG(TRUE);
    case WM_ENABLE:
      invalidate(hwnd);
      return 0;
    case WM_PRESPARAMCHANGED:
      // Cached widths belong to the old font and would wrap the lines in the wrong places.
      if (s) s->widths.clear();
      invalidate(hwnd);
      return 0;
    case MLM_SETTEXTLIMIT:
      if (!s) return 0;
      // Applies to later insertions; text that is already longer is not cut here.
      s->limit = (size_t)LONGFROMMP(mp1);
      return 0;
    case MLM_QUERYTEXTLIMIT:
      return MRFROMLONG(s ? s->limit : 0);
    case MLM_QUERYTEXTLENGTH:
      return MRFROMLONG(textOf(hwnd).size());
    case MLM_SETREADONLY: {
      BOOL old = readOnly(hwnd);
      // The flag stops edits by keyboard only: MLM_INSERT, MLM_IMPORT and MLM_DELETE still change
      // the text. The reply is the previous setting.
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? MLS_READONLY : 0, MLS_READONLY);
      invalidate(hwnd);
      return MRFROMLONG(old);
    }
    case MLM_QUERYREADONLY:
      return MRFROMLONG(readOnly(hwnd));
    case MLM_QUERYCHANGED:
      return MRFROMLONG(s && s->changed);
    case MLM_SETCHANGED: {
      BOOL old = s && s->changed;
      if (s) s->changed = SHORT1FROMMP(mp1) != 0;
      return MRFROMLONG(old);
    }
    case MLM_QUERYLINECOUNT:
      return s ? MRFROMLONG(lineCount(hwnd, s)) : 0;
    case MLM_FORMAT:
      if (s) s->format = LONGFROMMP(mp1);
      return MRFROMLONG(TRUE);
    case MLM_SETIMPORTEXPORT:
      if (!s) return 0;
      s->buffer = static_cast<char*>(PVOIDFROMMP(mp1));
      s->bufferSize = LONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    case MLM_IMPORT: {
      PIPT ipt = static_cast<PIPT>(PVOIDFROMMP(mp1));
      // Reads no further than the buffer size and, through strnlen below, the first zero byte.
      size_t count = std::min<size_t>(LONGFROMMP(mp2), s ? s->bufferSize : 0);
      if (!s || !s->buffer || !ipt) return 0;
      size_t at = *ipt < 0 ? s->cursor : std::min<size_t>((size_t)*ipt, textOf(hwnd).size());
      // Collapses the selection first, so an import inserts at its offset and does not replace
      // selected text. A negative offset means the cursor; the offset after the import goes back
      // to the caller, so the next piece can follow on.
      s->cursor = s->anchor = at;
      size_t n = insertText(hwnd, s, fromFormat(s, s->buffer, strnlen(s->buffer, count)));
      *ipt = (IPT)s->cursor;
      changedText(hwnd, s);
      return MRFROMLONG(n);
    }
    case MLM_EXPORT: {
      PIPT ipt = static_cast<PIPT>(PVOIDFROMMP(mp1));
      PULONG count = static_cast<PULONG>(PVOIDFROMMP(mp2));
      if (!s || !s->buffer || !ipt || !count) return 0;
      const std::string& t = textOf(hwnd);
      size_t at = std::min<size_t>((size_t)std::max<IPT>(0, *ipt), t.size());
      // Copies raw bytes with no closing zero and whatever the format is. Offset and count are
      // updated for a loop: 100 bytes through a buffer of 40 go as 40, 40 and 20, with the count
      // falling to 60, 20 and 0.
      size_t n = std::min<size_t>({(size_t)*count, t.size() - at, s->bufferSize});
      std::memcpy(s->buffer, t.data() + at, n);
      *ipt = (IPT)(at + n);
      *count -= (ULONG)n;
      return MRFROMLONG(n);
    }
    case MLM_DELETE: {
      if (!s) return 0;
      std::string& t = textOf(hwnd);
      size_t at = std::min<size_t>(LONGFROMMP(mp1), t.size());
      // Limited to what is left after the offset, so a count that is too large deletes to the end;
      // the reply is the number of bytes removed.
      size_t n = std::min<size_t>(LONGFROMMP(mp2), t.size() - at);
      t.erase(at, n);
      noteEdit(hwnd, s, at, n, 0);
      s->cursor = s->anchor = std::min(s->cursor, t.size());
      changedText(hwnd, s);
      return MRFROMLONG(n);
    }
    case MLM_INSERT: {
      PCSZ p = static_cast<PCSZ>(PVOIDFROMMP(mp1));
      if (!s || !p) return 0;
      size_t n = insertText(hwnd, s, fromFormat(s, p, std::strlen(p)));
      changedText(hwnd, s);
      return MRFROMLONG(n);
    }
    case MLM_SETSEL:
      if (!s) return 0;
      // The first value is the anchor and the second the cursor, so a selection may run backwards.
      // Values past the end become the end.
      s->anchor = std::min<size_t>(LONGFROMMP(mp1), textOf(hwnd).size());
      s->cursor = std::min<size_t>(LONGFROMMP(mp2), textOf(hwnd).size());
      keepCursorVisible(hwnd, s);
      invalidate(hwnd);
      return MRFROMLONG(TRUE);
    case MLM_QUERYSEL:
      if (!s) return 0;
      switch (SHORT1FROMMP(mp1)) {
        case MLFQS_MINSEL: return MRFROMLONG(std::min(s->anchor, s->cursor));
        case MLFQS_MAXSEL: return MRFROMLONG(std::max(s->anchor, s->cursor));
        case MLFQS_ANCHORSEL: return MRFROMLONG(s->anchor);
        case MLFQS_CURSORSEL: return MRFROMLONG(s->cursor);
        // Both ends are packed into 16 bits each; an offset above 65535 comes back whole only from
        // the single queries above.
        default: return MRFROM2SHORT(std::min(s->anchor, s->cursor), std::max(s->anchor, s->cursor));
      }
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_MLE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
