// The list box: items with texts and handles, single or multiple selection, a vertical and an
// optional horizontal scroll bar, LN_SELECT sent synchronously with every selection change.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/utf8.h"
#include "platform/win/ctl_common.h"
#include "platform/win/look.h"

using namespace ctl;

namespace {

// Longest item text in bytes, applied on insertion and on LM_SETITEMTEXT.
const size_t kMaxText = 255;
// Thickness of both scroll bars. inner, layout and onListHeight all reckon with it.
const LONG kBar = 16;
const LONG kEdge = 2;  // the sunken edge around the list

// The selected flag and the program's handle sit in the item, so they move with it when others are
// inserted or deleted.
struct Item {
  std::string text;
  uintptr_t handle = 0;
  bool selected = false;
};

// State of one list. Row numbers are indexes into items, and a change to items, heights or scroll
// position is followed by changed(), which brings top back into range.
struct ListState : wm::ControlData {
  std::vector<Item> items;
  LONG top = 0;
  // Index of the item the keyboard works on, -1 for none. In a multiple-selection list it is
  // independent of what is selected.
  LONG cursor = -1;
  // In pixels, while top counts rows.
  LONG hscroll = 0;
  // 0 or less means the height follows the font.
  LONG itemHeight = 0;
  HWND vbar = 0, hbar = 0;
};

// Signed, so that it can be compared with -1 and subtracted from without wrapping round.
LONG count(const ListState* s) { return static_cast<LONG>(s->items.size()); }

bool multi(HWND h) { return (styleOf(h) & (LS_MULTIPLESEL | LS_EXTENDEDSEL)) != 0; }

LONG itemHeight(HWND hwnd, ListState* s) {
  return s->itemHeight > 0 ? s->itemHeight : lineHeight(hwnd) + 2;
}

// The area for rows, inside the edge and the bars. The origin is at the bottom left, so a
// horizontal bar raises yBottom. A window 100 by 80 with a vertical bar leaves x 2 to 82 and y 2
// to 78.
RECTL inner(HWND hwnd, ListState* s) {
  Window* w = wm::find(hwnd);
  RECTL r{kEdge, kEdge, w->cx - kEdge, w->cy - kEdge};
  if (s->vbar) r.xRight -= kBar;
  if (s->hbar) r.yBottom += kBar;
  return r;
}

LONG visibleCount(HWND hwnd, ListState* s) {
  RECTL r = inner(hwnd, s);
  // Whole rows that fit: 76 pixels at 15 per row give 5. The minimum of 1 keeps paging moving in a
  // list lower than one row.
  return std::max<LONG>(1, (r.yTop - r.yBottom) / itemHeight(hwnd, s));
}

void updateBars(HWND hwnd, ListState* s) {
  LONG n = count(s), vis = visibleCount(hwnd, s);
  LONG maxTop = std::max<LONG>(0, n - vis);
  // Keeps the last page full: with 10 items and 4 visible, top can be 6 at most. Callers may
  // therefore set top freely and rely on this to correct it.
  s->top = std::max<LONG>(0, std::min(s->top, maxTop));
  if (s->vbar) {
    WinSendMsg(s->vbar, SBM_SETSCROLLBAR, MPFROMSHORT(s->top), MPFROM2SHORT(0, maxTop));
    // The total is at least 1, so an empty list does not give the bar a range of zero.
    WinSendMsg(s->vbar, SBM_SETTHUMBSIZE, MPFROM2SHORT(vis, std::max<LONG>(n, 1)), 0);
    WinEnableWindow(s->vbar, maxTop > 0);
  }
  if (s->hbar) {
    LONG widest = 0;
    // With a horizontal bar each update measures all texts again, as the widest one sets the
    // range.
    for (const Item& it : s->items) widest = std::max(widest, textWidth(hwnd, it.text));
    RECTL r = inner(hwnd, s);
    // The 4 pixels are the 2 that paint leaves before the text and as many after it.
    LONG maxH = std::max<LONG>(0, widest + 4 - (r.xRight - r.xLeft));
    s->hscroll = std::min(s->hscroll, maxH);
    WinSendMsg(s->hbar, SBM_SETSCROLLBAR, MPFROMSHORT(s->hscroll), MPFROM2SHORT(0, maxH));
    WinEnableWindow(s->hbar, maxH > 0);
  }
}

// Places the bars along the right and bottom edges, leaving the corner where they would meet free.
// The sizes are held at 0 or more for a window smaller than its edges and bars.
void layout(HWND hwnd, ListState* s) {
  Window* w = wm::find(hwnd);
  if (!w) return;
  if (s->vbar)
    WinSetWindowPos(s->vbar, 0, w->cx - kEdge - kBar, s->hbar ? kEdge + kBar : kEdge, kBar,
                    std::max<LONG>(0, w->cy - 2 * kEdge - (s->hbar ? kBar : 0)),
                    SWP_MOVE | SWP_SIZE);
  if (s->hbar)
    WinSetWindowPos(s->hbar, 0, kEdge, kEdge, std::max<LONG>(0, w->cx - 2 * kEdge - kBar), kBar,
                    SWP_MOVE | SWP_SIZE);
  // A new window size changes how many rows fit, and with that the scroll range.
  updateBars(hwnd, s);
}

void changed(HWND hwnd, ListState* s) {
  updateBars(hwnd, s);
  invalidate(hwnd);
}

// Scrolls no further than needed: with 5 rows visible from 0, item 7 becomes the bottom row and
// top becomes 3. A negative index, as in an empty list, does nothing.
void ensureVisible(HWND hwnd, ListState* s, LONG i) {
  if (i < 0) return;
  LONG vis = visibleCount(hwnd, s);
  if (i < s->top) s->top = i;
  if (i >= s->top + vis) s->top = i - vis + 1;
  changed(hwnd, s);
}

// Selects or deselects item i (LIT_NONE: every item) and tells the owner.
BOOL select(HWND hwnd, LONG i, bool on) {
  ListState* s = state<ListState>(hwnd);
  if (!s) return FALSE;
  LONG n = count(s);
  // Clearing everything ends here: the cursor stays where it was and no LN_SELECT is sent.
  if (i == LIT_NONE) {
    for (Item& it : s->items) it.selected = false;
    changed(hwnd, s);
    return TRUE;
  }
  if (i < 0 || i >= n) return FALSE;
  // A single-selection list drops the old choice first, so at most one item is left selected.
  if (!multi(hwnd) && on)
    for (Item& it : s->items) it.selected = false;
  s->items[static_cast<size_t>(i)].selected = on;
  // Deselecting leaves the cursor alone.
  if (on) s->cursor = i;
  if (on) ensureVisible(hwnd, s, i);
  changed(hwnd, s);
  // Sent last, when the list is consistent, because the owner may query or change it from here.
  // The state is not touched after this call.
  notify(hwnd, LN_SELECT);
  return TRUE;
}

LONG itemAt(HWND hwnd, ListState* s, LONG y) {
  RECTL r = inner(hwnd, s);
  if (y < r.yBottom || y >= r.yTop) return -1;
  // Rows hang from the top edge while y grows upward. With yTop 78, rows of 15 and top 3, y 77 is
  // item 3 and y 62 is item 4.
  LONG i = s->top + (r.yTop - 1 - y) / itemHeight(hwnd, s);
  return i < count(s) ? i : -1;
}

LONG insert(HWND hwnd, ListState* s, SHORT where, PCSZ text) {
  if (!text) return LIT_ERROR;
  Item it;
  // The text is cut to kMaxText bytes before sorting, so the comparison sees what is stored.
  it.text.assign(text, utf8PrefixLength(text, kMaxText));
  LONG n = count(s), at;
  if (where == LIT_END) {
    at = n;
  } else if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
    at = 0;
    // Walks past equal texts, so a new item lands after its equals: "b" into a, b, b, c goes to
    // position 3. This relies on the list already being in that order; the comparison is by bytes
    // and minds case.
    while (at < n &&
           (where == LIT_SORTASCENDING ? s->items[static_cast<size_t>(at)].text <= it.text
                                       : s->items[static_cast<size_t>(at)].text >= it.text))
      ++at;
  } else if (where >= 0 && where <= n) {
    at = where;
  } else {
    return LIT_ERROR;
  }
  s->items.insert(s->items.begin() + at, it);
  // Keeps the cursor on the same item when the new one goes in at or before it. A cursor of -1
  // stays -1.
  if (s->cursor >= at) ++s->cursor;
  changed(hwnd, s);
  return at;
}

// Compares an item with a search key. Substring is tested before prefix and so wins when both
// flags are set; without either the whole text must match.
bool matches(const std::string& item, const std::string& key, USHORT fl) {
  std::string a = item, b = key;
  if (!(fl & LSS_CASESENSITIVE)) {
    // tolower needs the unsigned value, since a negative char is outside its range. Folding goes
    // byte by byte.
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (fl & LSS_SUBSTRING) return a.find(b) != std::string::npos;
  if (fl & LSS_PREFIX) return a.compare(0, b.size(), b) == 0;
  return a == b;
}

void paint(HWND hwnd) {
  beginPaint(hwnd);
  Window* w = wm::find(hwnd);
  ListState* s = state<ListState>(hwnd);
  if (!w || !s) return;
  bool enabled = WinIsWindowEnabled(hwnd) != 0;
  RECTL all{0, 0, w->cx, w->cy};
  look::sunkenEdge(hwnd, all);
  RECTL r = inner(hwnd, s);
  fill(hwnd, r, background(hwnd, SYSCLR_ENTRYFIELD));
  LONG h = itemHeight(hwnd, s);
  bool focus = WinQueryFocus(HWND_DESKTOP) == hwnd;
  // Whole rows only, unless the style asks for the list to be filled to its bottom edge.
  LONG last = (styleOf(hwnd) & LS_NOADJUSTPOS) ? r.yBottom : r.yBottom + h - 1;
  LONG y = r.yTop;
  // y is the top of the next row. With the bottom at 2 and rows of 15, last is 16: a row starting
  // at 17 just fits and is drawn, one starting at 16 is not.
  for (LONG i = s->top; i < count(s) && y > last; ++i, y -= h) {
    const Item& it = s->items[static_cast<size_t>(i)];
    // With LS_NOADJUSTPOS the last row may be partly below the area, so it is cut at the bottom
    // edge.
    RECTL row{r.xLeft, std::max(r.yBottom, y - h), r.xRight, y};
    ULONG fore = enabled ? sys(SYSCLR_WINDOWTEXT) : sys(SYSCLR_MENUDISABLEDTEXT);
    if (it.selected) {
      fill(hwnd, row, sys(SYSCLR_HILITEBACKGROUND));
      fore = sys(SYSCLR_HILITEFOREGROUND);
    }
    text(hwnd, RECTL{row.xLeft + 2 - s->hscroll, row.yBottom, row.xRight, row.yTop}, it.text, fore,
         DT_LEFT | DT_VCENTER);
    if (focus && i == s->cursor) look::focusRect(hwnd, row);
  }
}

MRESULT scroll(HWND hwnd, ListState* s, bool vertical, MPARAM mp2) {
  if (!s) return 0;
  USHORT cmd = SHORT2FROMMP(mp2);
  SHORT pos = static_cast<SHORT>(SHORT1FROMMP(mp2));
  // One switch serves both directions through this reference, in rows for the vertical bar and in
  // pixels for the horizontal one.
  LONG& v = vertical ? s->top : s->hscroll;
  LONG page = vertical ? visibleCount(hwnd, s) : 40, line = vertical ? 1 : 8;
  switch (cmd) {
    case SB_LINEUP: v -= line; break;
    case SB_LINEDOWN: v += line; break;
    case SB_PAGEUP: v -= page; break;
    case SB_PAGEDOWN: v += page; break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: v = pos; break;
    default: return 0;
  }
  // Handles the lower end; updateBars, reached through changed, handles the upper one.
  v = std::max<LONG>(0, v);
  changed(hwnd, s);
  if (vertical) notify(hwnd, LN_SCROLL);
  return 0;
}

// The item a message names in the low short of mp1, or -1 when there is no such item.
LONG itemIndex(const ListState* s, MPARAM mp1) {
  // The cast turns 0xFFFF back into -1. A missing state gives -1 as well, so a caller that got 0
  // or more may use s without testing it.
  LONG i = static_cast<SHORT>(SHORT1FROMMP(mp1));
  return s && i >= 0 && i < count(s) ? i : -1;
}

MRESULT onCreate(HWND hwnd) {
  ListState* s = makeState<ListState>(hwnd);
  s->vbar = WinCreateWindow(hwnd, WC_SCROLLBAR, nullptr, SBS_VERT | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                            HWND_TOP, 0xFFF1, nullptr, nullptr);
  // The state is read again because creating the bar runs other window procedures. Both bars start
  // with no size and are placed by layout on WM_SIZE.
  if ((s = state<ListState>(hwnd)) && (styleOf(hwnd) & LS_HORZSCROLL))
    s->hbar = WinCreateWindow(hwnd, WC_SCROLLBAR, nullptr, SBS_HORZ | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                              HWND_TOP, 0xFFF2, nullptr, nullptr);
  return 0;
}

MRESULT onSize(HWND hwnd, ListState* s) {
  if (s) layout(hwnd, s);
  return 0;
}

MRESULT onPaint(HWND hwnd) {
  paint(hwnd);
  return 0;
}

// A click picks an item; a double click also chooses it (LN_ENTER).
MRESULT onButtonDown(HWND hwnd, bool doubleClick, MPARAM mp1) {
  WinSetFocus(HWND_DESKTOP, hwnd);
  ListState* s = state<ListState>(hwnd);
  if (!s) return MRFROMLONG(TRUE);
  LONG i = itemAt(hwnd, s, static_cast<SHORT>(SHORT2FROMMP(mp1)));
  if (i < 0) return MRFROMLONG(TRUE);
  Item& it = s->items[static_cast<size_t>(i)];
  if (doubleClick) {
    // The first press of the pair has already acted. Selecting only when needed keeps a
    // multiple-selection list from switching the item off again.
    if (!it.selected) select(hwnd, i, true);
    notify(hwnd, LN_ENTER);
    return MRFROMLONG(TRUE);
  }
  // Set here because select does not move the cursor when the click switches an item off.
  s->cursor = i;
  select(hwnd, i, multi(hwnd) ? !it.selected : true);
  return MRFROMLONG(TRUE);
}

// A combo box closes its drop-down list when the click is over.
MRESULT onButtonUp(HWND hwnd, ListState* s) {
  Window* owner = wm::find(ownerOf(hwnd));
  if (s && s->cursor >= 0 && owner && owner->className == wm::className(WC_COMBOBOX))
    WinSendMsg(ownerOf(hwnd), WMP_LISTCLICK, MPFROMLONG(s->cursor), MPFROMHWND(hwnd));
  return MRFROMLONG(TRUE);
}

// The keys that move the cursor; in a single-selection list the cursor's item is selected.
MRESULT onChar(HWND hwnd, ListState* s, MPARAM mp1, MPARAM mp2) {
  USHORT fl = keyFlags(mp1);
  if (!s || (fl & KC_KEYUP) || !(fl & KC_VIRTUALKEY) || (fl & (KC_CTRL | KC_ALT)))
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  // Without a cursor c is -1, from which both Up and Down lead to item 0.
  LONG n = count(s), c = s->cursor, vis = visibleCount(hwnd, s);
  switch (keyVk(mp2)) {
    case VK_UP: c = std::max<LONG>(0, c - 1); break;
    case VK_DOWN: c = std::min(n - 1, c + 1); break;
    case VK_PAGEUP: c = std::max<LONG>(0, c - vis); break;
    case VK_PAGEDOWN: c = std::min(n - 1, c + vis); break;
    case VK_HOME: c = 0; break;
    case VK_END: c = n - 1; break;
    case VK_SPACE:
      if (multi(hwnd) && c >= 0) select(hwnd, c, !s->items[static_cast<size_t>(c)].selected);
      return MRFROMLONG(TRUE);
    case VK_ENTER:
    case VK_NEWLINE:
      // Enter goes on to the dialog's default button unless the owner took it as the list's
      // own choice (answering LN_ENTER with TRUE).
      if (LONGFROMMR(notify(hwnd, LN_ENTER))) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    default: return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  }
  // Must come before the item is looked at: in an empty list c is now 0 or -1, and neither exists.
  if (n == 0) return MRFROMLONG(TRUE);
  // In a multiple-selection list these keys move the cursor and leave the selection to the space
  // bar.
  if (multi(hwnd)) {
    s->cursor = c;
    ensureVisible(hwnd, s, c);
  } else if (c != s->cursor || !s->items[static_cast<size_t>(c)].selected) {
    // Also reached when the cursor stayed put but its item had been deselected, for instance by
    // LIT_NONE.
    select(hwnd, c, true);
  }
  return MRFROMLONG(TRUE);
}

MRESULT onSetFocus(HWND hwnd, MPARAM mp2) {
  // The focus rectangle has to appear or go.
  invalidate(hwnd);
  notify(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS);
  return 0;
}

MRESULT onEnable(HWND hwnd) {
  invalidate(hwnd);
  return 0;
}

MRESULT onInsertItem(HWND hwnd, ListState* s, MPARAM mp1, MPARAM mp2) {
  if (!s) return MRFROMSHORT(static_cast<SHORT>(LIT_ERROR));
  PCSZ text = static_cast<PCSZ>(PVOIDFROMMP(mp2));
  return MRFROMSHORT(
      static_cast<SHORT>(insert(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp1)), text)));
}

MRESULT onDeleteItem(HWND hwnd, ListState* s, MPARAM mp1) {
  LONG i = itemIndex(s, mp1);
  if (i < 0) return MRFROMSHORT(static_cast<SHORT>(LIT_ERROR));
  s->items.erase(s->items.begin() + i);
  // Deleting the last item moves a cursor there to the new last one, or to -1 when the list is now
  // empty.
  if (s->cursor >= count(s)) s->cursor = count(s) - 1;
  changed(hwnd, s);
  return MRFROMSHORT(s->items.size());
}

MRESULT onDeleteAll(HWND hwnd, ListState* s) {
  if (!s) return 0;
  s->items.clear();
  s->top = 0;
  s->cursor = -1;
  s->hscroll = 0;
  changed(hwnd, s);
  return MRFROMLONG(TRUE);
}

MRESULT onSelectItem(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  // The sign must survive the cast so that LIT_NONE is recognised in select.
  return MRFROMLONG(select(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), SHORT1FROMMP(mp2) != 0));
}

// The first selected item after mp1 (LIT_FIRST: from the start), or the cursor (LIT_CURSOR).
MRESULT onQuerySelection(ListState* s, MPARAM mp1) {
  if (!s) return MRFROMSHORT(static_cast<SHORT>(LIT_NONE));
  LONG from = static_cast<SHORT>(SHORT1FROMMP(mp1));
  if (from == LIT_CURSOR) return MRFROMSHORT(static_cast<SHORT>(s->cursor));
  // Lets a caller walk a multiple selection by passing back the last answer: with items 1 and 4
  // selected, LIT_FIRST gives 1, then 1 gives 4, and 4 gives LIT_NONE.
  for (LONG i = from < 0 ? 0 : from + 1; i < count(s); ++i)
    if (s->items[static_cast<size_t>(i)].selected) return MRFROMSHORT(static_cast<SHORT>(i));
  return MRFROMSHORT(static_cast<SHORT>(LIT_NONE));
}

MRESULT onSetItemText(HWND hwnd, ListState* s, MPARAM mp1, MPARAM mp2) {
  LONG i = itemIndex(s, mp1);
  PCSZ t = static_cast<PCSZ>(PVOIDFROMMP(mp2));
  if (i < 0 || !t) return 0;
  // Handle and selection are kept, and the item stays in its place even in a list filled in sorted
  // order.
  s->items[static_cast<size_t>(i)].text.assign(t, utf8PrefixLength(t, kMaxText));
  changed(hwnd, s);
  return MRFROMLONG(TRUE);
}

MRESULT onQueryItemTextLength(ListState* s, MPARAM mp1) {
  LONG i = itemIndex(s, mp1);
  if (i < 0) return MRFROMSHORT(static_cast<SHORT>(LIT_ERROR));
  // In bytes, as stored.
  return MRFROMSHORT(s->items[static_cast<size_t>(i)].text.size());
}

// Copies the item's text into the caller's buffer of SHORT2FROMMP(mp1) bytes, cut on a
// character boundary.
MRESULT onQueryItemText(ListState* s, MPARAM mp1, MPARAM mp2) {
  LONG i = itemIndex(s, mp1), cch = SHORT2FROMMP(mp1);
  char* buf = static_cast<char*>(PVOIDFROMMP(mp2));
  if (i < 0 || !buf || cch <= 0) return 0;
  const std::string& t = s->items[static_cast<size_t>(i)].text;
  return MRFROMSHORT(utf8CopyTruncated(buf, static_cast<size_t>(cch), t));
}

MRESULT onSetItemHandle(ListState* s, MPARAM mp1, MPARAM mp2) {
  LONG i = itemIndex(s, mp1);
  if (i < 0) return 0;
  s->items[static_cast<size_t>(i)].handle = reinterpret_cast<uintptr_t>(mp2);
  return MRFROMLONG(TRUE);
}

MRESULT onQueryItemHandle(ListState* s, MPARAM mp1) {
  LONG i = itemIndex(s, mp1);
  if (i < 0) return 0;
  return reinterpret_cast<MRESULT>(s->items[static_cast<size_t>(i)].handle);
}

// The next item after SHORT2FROMMP(mp1) (LIT_FIRST: from the start) whose text matches, round
// the end of the list.
MRESULT onSearchString(ListState* s, MPARAM mp1, MPARAM mp2) {
  USHORT fl = SHORT1FROMMP(mp1);
  LONG start = static_cast<SHORT>(SHORT2FROMMP(mp1));
  PCSZ key = static_cast<PCSZ>(PVOIDFROMMP(mp2));
  if (!s || !key) return MRFROMSHORT(static_cast<SHORT>(LIT_ERROR));
  LONG n = count(s);
  for (LONG k = 0; k < n; ++k) {
    // Begins after start and ends with start itself: in 5 items with start 3 the order is 4, 0, 1,
    // 2, 3.
    LONG i = start < 0 ? k : (start + 1 + k) % n;
    if (matches(s->items[static_cast<size_t>(i)].text, key, fl))
      return MRFROMSHORT(static_cast<SHORT>(i));
  }
  return MRFROMSHORT(static_cast<SHORT>(LIT_NONE));
}

MRESULT onSetTopIndex(HWND hwnd, ListState* s, MPARAM mp1) {
  if (!s) return 0;
  // Stored unchecked; changed brings it into range.
  s->top = static_cast<SHORT>(SHORT1FROMMP(mp1));
  changed(hwnd, s);
  return MRFROMLONG(TRUE);
}

// The window height that shows `rows` whole rows within the edges (and the scroll bar below).
MRESULT onListHeight(HWND hwnd, ListState* s, MPARAM mp1) {
  if (!s) return 0;
  LONG rows = std::max<LONG>(1, static_cast<LONG>(LONGFROMMP(mp1)));
  // The reverse of inner and visibleCount: 5 rows of 15 without a horizontal bar need 79 pixels,
  // of which inner leaves 75, which is 5 rows again.
  return MRFROMLONG(2 * kEdge + (s->hbar ? kBar : 0) + rows * itemHeight(hwnd, s));
}

MRESULT onSetItemHeight(HWND hwnd, ListState* s, MPARAM mp1) {
  if (!s) return 0;
  s->itemHeight = static_cast<LONG>(LONGFROMMP(mp1));
  changed(hwnd, s);
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT ctlListProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Null until WM_CREATE has run. Handlers that first set the focus look the state up themselves
  // afterwards.
  ListState* s = state<ListState>(hwnd);
  switch (msg) {
    case WM_CREATE: return onCreate(hwnd);
    case WM_SIZE: return onSize(hwnd, s);
    case WM_PAINT: return onPaint(hwnd);
    case WM_VSCROLL: return scroll(hwnd, s, true, mp2);
    case WM_HSCROLL: return scroll(hwnd, s, false, mp2);
    case WM_BUTTON1DOWN: return onButtonDown(hwnd, false, mp1);
    case WM_BUTTON1DBLCLK: return onButtonDown(hwnd, true, mp1);
    case WM_BUTTON1UP: return onButtonUp(hwnd, s);
    case WM_CHAR: return onChar(hwnd, s, mp1, mp2);
    case WM_SETFOCUS: return onSetFocus(hwnd, mp2);
    case WM_ENABLE: return onEnable(hwnd);
    case LM_QUERYITEMCOUNT: return MRFROMSHORT(s ? s->items.size() : 0);
    case LM_INSERTITEM: return onInsertItem(hwnd, s, mp1, mp2);
    case LM_DELETEITEM: return onDeleteItem(hwnd, s, mp1);
    case LM_DELETEALL: return onDeleteAll(hwnd, s);
    case LM_SELECTITEM: return onSelectItem(hwnd, mp1, mp2);
    case LM_QUERYSELECTION: return onQuerySelection(s, mp1);
    case LM_SETITEMTEXT: return onSetItemText(hwnd, s, mp1, mp2);
    case LM_QUERYITEMTEXTLENGTH: return onQueryItemTextLength(s, mp1);
    case LM_QUERYITEMTEXT: return onQueryItemText(s, mp1, mp2);
    case LM_SETITEMHANDLE: return onSetItemHandle(s, mp1, mp2);
    case LM_QUERYITEMHANDLE: return onQueryItemHandle(s, mp1);
    case LM_SEARCHSTRING: return onSearchString(s, mp1, mp2);
    case LM_SETTOPINDEX: return onSetTopIndex(hwnd, s, mp1);
    case LM_QUERYTOPINDEX: return MRFROMSHORT(s ? s->top : static_cast<SHORT>(LIT_NONE));
    case LM_SETITEMHEIGHT: return onSetItemHeight(hwnd, s, mp1);
    case WMP_LISTHEIGHT: return onListHeight(hwnd, s, mp1);
    case WM_QUERYDLGCODE: return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
