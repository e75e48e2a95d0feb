// The combo box: an entry field (CBID_EDIT) with a list (CBID_LIST) that drops down over the
// desktop, or stays open below for CBS_SIMPLE. LM_* messages go to the list; the combo's own
// text mirrors the entry field so WinQueryWindowText reads it.
#include <algorithm>

#include "platform/win/ctl_common.h"
#include "platform/win/look.h"

using namespace ctl;

namespace {

// Width of the arrow button at the right edge. WM_CREATE narrows the entry field by this amount
// and paint draws the arrow in the strip left free, so both must use the same value.
const LONG kButton = 18;

// Made in WM_CREATE. Code that has just moved the focus or set a text fetches the record again
// with state<ComboState>, because the messages sent on the way may have destroyed the window and
// the record with it.
struct ComboState : wm::ControlData {
  HWND edit = 0, list = 0;
  // Room for the dropped list: the height given at creation less the entry's. showList uses at
  // least 40.
  LONG listHeight = 100;
  // Set while WM_SETWINDOWPARAMS copies the combo's text into the entry field, so that a nested
  // WM_SETWINDOWPARAMS does not copy it again.
  bool syncing = false;
};

bool dropDown(HWND h) { return (styleOf(h) & (CBS_DROPDOWN | CBS_DROPDOWNLIST)) != 0; }

bool listShowing(ComboState* s) { return s->list && WinIsWindowVisible(s->list); }

// Does nothing for CBS_SIMPLE or when the list is already in the wanted state, so CBN_SHOWLIST
// goes out on a real opening and not on a repeated request.
void showList(HWND hwnd, ComboState* s, bool show) {
  if (!dropDown(hwnd) || !s->list || show == listShowing(s)) return;
  if (show) {
    Window* w = wm::find(hwnd);
    POINTL p{0, 0};
    // The list is a child of the desktop, so the combo's lower left corner is needed in desktop
    // coordinates.
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    // Whole rows in the room the template gave, and no more than the items need.
    LONG n = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(s->list, LM_QUERYITEMCOUNT, 0, 0)));
    // An empty list still opens one row high.
    LONG room = std::max<LONG>(40, s->listHeight), rows = std::max<LONG>(1, n);
    LONG h = LONGFROMMR(WinSendMsg(s->list, WMP_LISTHEIGHT, MPFROMLONG(rows), 0));
    // Drops one row at a time until the list fits. If a row took 16 and nothing else counted, 10
    // items in a room of 100 would shrink from 160 to 96, which is 6 rows. One row is kept even
    // when it is too tall.
    while (rows > 1 && h > room)
      h = LONGFROMMR(WinSendMsg(s->list, WMP_LISTHEIGHT, MPFROMLONG(--rows), 0));
    if (h <= 0) h = room;
    // The list hangs from the combo's lower edge, with y growing upwards. Near the bottom of the
    // desktop it is pushed up over the combo: p.y = 60 and h = 96 give a bottom of 0, not -36.
    WinSetWindowPos(s->list, HWND_TOP, p.x, std::max<LONG>(0, p.y - h), w->cx, h,
                    SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    // "No selection" is -1 in 16 bits; without the cast to SHORT it would read as 65535 and pass
    // the test below.
    LONG sel = static_cast<SHORT> SHORT1FROMMR(
        WinSendMsg(s->list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (sel >= 0) WinSendMsg(s->list, LM_SETTOPINDEX, MPFROMSHORT(sel), 0);
    notify(hwnd, CBN_SHOWLIST);
  } else {
    WinShowWindow(s->list, FALSE);
  }
}

// Changes the selection in the list and leaves the entry field alone; the text is copied in the
// LN_SELECT branch of ctlComboProc.
void moveSelection(HWND hwnd, ComboState* s, int step) {
  LONG n = static_cast<SHORT> SHORT1FROMMR(WinSendMsg(s->list, LM_QUERYITEMCOUNT, 0, 0));
  if (n <= 0) return;
  LONG sel = static_cast<SHORT> SHORT1FROMMR(
      WinSendMsg(s->list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
  // Without a selection either arrow picks item 0. Otherwise the step stops at the ends: with 3
  // items, item 2 and step 1 give 2 again, and no message is sent.
  LONG next = sel < 0 ? 0 : std::max<LONG>(0, std::min(n - 1, sel + step));
  if (next != sel) WinSendMsg(s->list, LM_SELECTITEM, MPFROMSHORT(next), MPFROMSHORT(TRUE));
  (void)hwnd;
}

// The entry field of a combo box: clicks on a drop-down list open it; arrows change the choice.
MRESULT comboEditProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND combo = WinQueryWindow(hwnd, QW_PARENT);
  ComboState* s = state<ComboState>(combo);
  if (s) {
    // The click does not reach ctlEntryProc here, so the focus has to be set by hand before the
    // list is toggled.
    if (msg == WM_BUTTON1DOWN && (styleOf(combo) & CBS_DROPDOWNLIST)) {
      WinSetFocus(HWND_DESKTOP, hwnd);
      if ((s = state<ComboState>(combo))) showList(combo, s, !listShowing(s));
      return MRFROMLONG(TRUE);
    }
    if (msg == WM_CHAR && keyDown(mp1) && (keyFlags(mp1) & KC_VIRTUALKEY)) {
      USHORT vk = keyVk(mp2);
      // Must come before the plain arrow test, which would also match Alt+Down.
      if (vk == VK_DOWN && (keyFlags(mp1) & KC_ALT)) {
        showList(combo, s, !listShowing(s));
        return MRFROMLONG(TRUE);
      }
      if (vk == VK_UP || vk == VK_DOWN) {
        moveSelection(combo, s, vk == VK_UP ? -1 : 1);
        return MRFROMLONG(TRUE);
      }
      if (vk == VK_ENTER || vk == VK_NEWLINE) {
        // Remembered before closing: Enter that closes a list is used up here, while otherwise it
        // goes on to ctlEntryProc. CBN_ENTER is sent in both cases.
        bool was = listShowing(s);
        showList(combo, s, false);
        notify(combo, CBN_ENTER);
        if (was) return MRFROMLONG(TRUE);
      }
      if (vk == VK_ESC && listShowing(s)) {
        showList(combo, s, false);
        return MRFROMLONG(TRUE);
      }
    }
  }
  return ctlEntryProc(hwnd, msg, mp1, mp2);
}

// Paints the background and the arrow; the entry field and the list are windows that paint
// themselves.
void paint(HWND hwnd) {
  beginPaint(hwnd);
  Window* w = wm::find(hwnd);
  if (!w) return;
  fill(hwnd, RECTL{0, 0, w->cx, w->cy}, background(hwnd, SYSCLR_DIALOGBACKGROUND));
  if (!dropDown(hwnd)) return;
  RECTL b{w->cx - kButton, 0, w->cx, w->cy};
  ULONG c = WinIsWindowEnabled(hwnd) ? sys(SYSCLR_WINDOWTEXT) : sys(SYSCLR_MENUDISABLEDTEXT);
  look::glyph(hwnd, look::buttonFace(hwnd, b, false), look::Glyph::Down, c);
}

}  // namespace

MRESULT ctlComboProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ComboState* s = state<ComboState>(hwnd);
  switch (msg) {
    case WM_CREATE: {
      s = makeState<ComboState>(hwnd);
      PCREATESTRUCT cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
      Window* w = wm::find(hwnd);
      LONG eh = lineHeight(hwnd) + 8;
      ULONG style = styleOf(hwnd);
      bool drop = dropDown(hwnd);
      // Shrinks the window to the entry's height but keeps its top edge. With y = 10, cy = 120 and
      // eh = 22, listHeight becomes 98 and the window moves to y = 108, so its top stays at 130.
      if (drop) {
        // The template's height includes the dropped list; the window keeps the entry's.
        s->listHeight = std::max<LONG>(0, w->cy - eh);
        LONG top = w->y + w->cy;
        WinSetWindowPos(hwnd, 0, w->x, top - eh, w->cx, eh, SWP_MOVE | SWP_SIZE);
      }
      w = wm::find(hwnd);
      ULONG es = WS_VISIBLE | ES_MARGIN | ((style & CBS_DROPDOWNLIST) ? ES_READONLY : 0);
      HWND edit = WinCreateWindow(hwnd, WC_ENTRYFIELD, cs && cs->pszText ? cs->pszText : "", es, 0,
                                  w->cy - eh, drop ? w->cx - kButton : w->cx, eh, hwnd, HWND_TOP,
                                  CBID_EDIT, nullptr, nullptr);
      WinSendMsg(edit, EM_SETTEXTLIMIT, MPFROMSHORT(1024), 0);
      WinSubclassWindow(edit, comboEditProc);
      // As a child of the desktop, a drop-down list is not clipped to the combo; with the combo as
      // owner, its notifications still arrive here. It starts hidden and without size, and
      // showList places it. A simple list is an ordinary child below the entry.
      HWND list =
          drop ? WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, nullptr, WS_CLIPSIBLINGS | WS_SAVEBITS,
                                 0, 0, 0, 0, hwnd, HWND_TOP, CBID_LIST, nullptr, nullptr)
               : WinCreateWindow(hwnd, WC_LISTBOX, nullptr, WS_VISIBLE, 0, 0, w->cx,
                                 std::max<LONG>(0, w->cy - eh), hwnd, HWND_TOP, CBID_LIST, nullptr,
                                 nullptr);
      if ((s = state<ComboState>(hwnd))) {
        s->edit = edit;
        s->list = list;
      }
      return 0;
    }
    case WM_DESTROY:
      // A drop-down list is not a child of the combo and has to be destroyed explicitly; a simple
      // list goes with its parent.
      if (s && s->list && dropDown(hwnd)) WinDestroyWindow(s->list);
      return 0;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_BUTTON1DOWN:
      if (s && dropDown(hwnd)) {
        if (s->edit) WinSetFocus(HWND_DESKTOP, s->edit);
        if ((s = state<ComboState>(hwnd))) showList(hwnd, s, !listShowing(s));
      }
      return MRFROMLONG(TRUE);
    case WM_SETFOCUS:
      if (s && SHORT1FROMMP(mp2) && s->edit) WinSetFocus(HWND_DESKTOP, s->edit);
      return 0;
    case WM_ENABLE:
      if (s && s->edit) WinEnableWindow(s->edit, SHORT1FROMMP(mp1));
      invalidate(hwnd);
      return 0;
    case WM_SHOW:
      // Hiding the combo would leave the list standing on the desktop.
      if (s && !SHORT1FROMMP(mp1)) showList(hwnd, s, false);
      return 0;
    case WM_SETWINDOWPARAMS:
      if (s && s->edit && !s->syncing) {
        Window* w = wm::find(hwnd);
        s->syncing = true;
        WinSetWindowText(s->edit, w->text.c_str());
        if ((s = state<ComboState>(hwnd))) s->syncing = false;
      }
      return MRFROMLONG(TRUE);
    case WM_CONTROL: {
      if (!s) return 0;
      USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == CBID_EDIT) {
        if (code == EN_CHANGE) {
          Window* w = wm::find(hwnd);
          Window* e = wm::find(s->edit);
          // Assigned directly rather than through WinSetWindowText, so the copy does not send the
          // text back to the entry field.
          if (w && e) w->text = e->text;
          notify(hwnd, CBN_EFCHANGE);
        } else if (code == EN_KILLFOCUS) {
          HWND f = WinQueryFocus(HWND_DESKTOP);
          // Focus moving into the list must not close it, or a click there would hide it before an
          // item is chosen.
          if (f != s->list) showList(hwnd, s, false);
        }
      } else if (id == CBID_LIST) {
        if (code == LN_SELECT) {
          LONG sel = static_cast<SHORT> SHORT1FROMMR(
              WinSendMsg(s->list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
          if (sel >= 0) {
            char buf[256];
            WinSendMsg(s->list, LM_QUERYITEMTEXT, MPFROM2SHORT(sel, sizeof buf), MPFROMP(buf));
            WinSetWindowText(s->edit, buf);
          }
          notify(hwnd, CBN_LBSELECT);
        } else if (code == LN_ENTER) {
          showList(hwnd, s, false);
          notify(hwnd, CBN_ENTER);
        }
      }
      return 0;
    }
    case WMP_LISTCLICK:
      if (s && dropDown(hwnd)) {
        showList(hwnd, s, false);
        if (s->edit) WinSetFocus(HWND_DESKTOP, s->edit);
      }
      return 0;
    case CBM_SHOWLIST:
      if (s) showList(hwnd, s, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(TRUE);
    // A simple combo answers TRUE because its list has no closed state.
    case CBM_ISLISTSHOWING: return MRFROMLONG(s && (listShowing(s) || !dropDown(hwnd)));
    case CBM_HILITE:
      if (!s) return 0;
      if (SHORT1FROMMP(mp1))
        WinSendMsg(s->edit, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), 0);
      else
        WinSendMsg(s->edit, EM_SETSEL, MPFROM2SHORT(0, 0), 0);
      return MRFROMLONG(TRUE);
    case EM_SETTEXTLIMIT:
    case EM_QUERYSEL:
    case EM_SETSEL:
    case EM_QUERYCHANGED:
    case EM_SETREADONLY:
    case EM_QUERYREADONLY: return s ? WinSendMsg(s->edit, msg, mp1, mp2) : 0;
    case WM_QUERYDLGCODE: return 0;
    default:
      // Forwards the whole range of list messages by number, so a message numbered between these
      // two also goes to the list.
      if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL)
        return s ? WinSendMsg(s->list, msg, mp1, mp2) : 0;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
