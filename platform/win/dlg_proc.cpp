// The dialog behaviour: the modal loop, dismissal, keyboard navigation, the default procedure
// and the item helpers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>

#include "platform/win/ctl_common.h"
#include "platform/win/dlg_state.h"

namespace {

// Asks the control itself what it is through WM_QUERYDLGCODE. The answer's DLGC_ bits, not the
// window class, decide how keys, mnemonics and the default button treat an item.
ULONG dlgCode(HWND h) { return LONGFROMMR(WinSendMsg(h, WM_QUERYDLGCODE, 0, 0)); }

bool isTabStop(HWND h) { return (ctl::styleOf(h) & WS_TABSTOP) != 0; }
bool isGroupStart(HWND h) { return (ctl::styleOf(h) & WS_GROUP) != 0; }

// The item of `items` that holds `h` (the focus may be inside a combo box or spin button).
int indexOf(const std::vector<HWND>& items, HWND h) {
  // The walk goes from h up through its parents, so focus in a child of an item still yields that
  // item's index. The result is -1 when h is 0 or when the desktop is reached without a match.
  for (HWND cur = h; cur && !wm::isDesktop(cur); cur = WinQueryWindow(cur, QW_PARENT)) {
    auto it = std::find(items.begin(), items.end(), cur);
    if (it != items.end()) return (int)(it - items.begin());
  }
  return -1;
}

// [first, last] of the group that holds index i.
void groupOf(const std::vector<HWND>& items, int i, int& first, int& last) {
  // A group runs from an item with WS_GROUP up to the item before the next one. With WS_GROUP on
  // items 0, 3 and 7, index 5 gives first = 3 and last = 6. Index i must be valid.
  first = i;
  while (first > 0 && !isGroupStart(items[first])) --first;
  last = i;
  while (last + 1 < (int)items.size() && !isGroupStart(items[last + 1])) ++last;
}

// The checked radio button of the group at i, or the item itself.
HWND checkedInGroup(const std::vector<HWND>& items, int i) {
  // Used when focus enters a group from outside, so that it lands on the radio button already
  // checked instead of on whichever one navigation reached. A checked button that cannot take the
  // focus is passed over.
  if (!(dlgCode(items[i]) & DLGC_RADIOBUTTON)) return items[i];
  int f, l;
  groupOf(items, i, f, l);
  for (int k = f; k <= l; ++k)
    if ((dlgCode(items[k]) & DLGC_RADIOBUTTON) && dlg::canFocus(items[k]) &&
        SHORT1FROMMR(WinSendMsg(items[k], BM_QUERYCHECK, 0, 0)))
      return items[k];
  return items[i];
}

HWND defaultButton(HWND hwndDlg, HWND focus) {
  // A push button with the focus takes Enter ahead of the marked default, but only when it belongs
  // to this dialog.
  if (focus && (dlgCode(focus) & DLGC_PUSHBUTTON) && WinIsChild(focus, hwndDlg)) return focus;
  for (HWND h : dlg::items(hwndDlg))
    if ((dlgCode(h) & DLGC_DEFAULT) && WinIsWindowEnabled(h) && WinIsWindowVisible(h)) return h;
  return 0;
}

void focusItem(HWND h, bool byArrow) {
  WinSetFocus(HWND_DESKTOP, h);
  // The code is read after the focus change. Only BS_AUTORADIOBUTTON items are clicked here; other
  // radio styles get the focus and nothing more.
  ULONG code = dlgCode(h);
  // Arrows in a group of automatic radio buttons move the check with the focus.
  if (byArrow && (code & DLGC_RADIOBUTTON) && (ctl::styleOf(h) & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON)
    WinSendMsg(h, BM_CLICK, MPFROMSHORT(TRUE), 0);
}

// The text of an item that shows a mnemonic: buttons, group boxes and texts drawn with one.
std::string labelOf(HWND h) {
  wm::Window* w = wm::find(h);
  if (!w) return std::string();
  ULONG code = dlgCode(h);
  if (code & DLGC_BUTTON) return w->text;
  if ((code & DLGC_STATIC) && (((w->style & 0x7F) == SS_GROUPBOX) || (w->style & DT_MNEMONIC)))
    return w->text;
  return std::string();
}

// Whether a plain letter may be a mnemonic: the focus is on a button, which types nothing
// (fields type them, lists and spin buttons may look them up).
bool plainLettersAreMnemonics(HWND focus) { return (dlgCode(focus) & DLGC_BUTTON) != 0; }

// Alt+letter, or the plain letter where the focus types no characters: the next item after the
// focus whose text has that mnemonic is pressed (push buttons), checked and focused (check boxes
// and radio buttons) or focused; a text or group box hands the focus to the item after it.
bool handleMnemonic(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fl = ctl::keyFlags(mp1);
  ULONG ch = ctl::keyChar(mp2);
  // Releases, Ctrl combinations, control characters and the space are never mnemonics. With AltGr
  // held the key may be composing a character, so it is left alone too.
  if ((fl & (KC_KEYUP | KC_CTRL)) || ch <= ' ' || (WinGetKeyState(HWND_DESKTOP, VK_ALTGRAF) & 0x8000))
    return false;
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  // Without Alt the key must carry a character and the focus must be on a button, or typing in a
  // field would trigger items.
  if (!(fl & KC_ALT) && (!(fl & KC_CHAR) || !plainLettersAreMnemonics(focus))) return false;
  ULONG want = static_cast<ULONG>(std::towlower(static_cast<wint_t>(ch)));
  std::vector<HWND> items = dlg::items(hwnd);
  int n = static_cast<int>(items.size()), cur = indexOf(items, focus);
  for (int k = 1; k <= n; ++k) {
    // The search starts after the focused item and wraps, reaching that item last, so items
    // sharing a letter can take turns. With n = 6 and cur = 4 the order is 5, 0, 1, 2, 3, 4. With
    // no current item it starts at 0.
    int i = ((cur < 0 ? -1 : cur) + k) % n;
    HWND h = items[static_cast<size_t>(i)];
    if (!WinIsWindowVisible(h) || !WinIsWindowEnabled(h) || ctl::mnemonicOf(labelOf(h)) != want)
      continue;
    ULONG code = dlgCode(h);
    if (code & DLGC_STATIC) {
      // The search for the labelled item only runs forward. If nothing after the label can take
      // the focus, the key still counts as handled.
      for (int j = i + 1; j < n; ++j)
        if (dlg::canFocus(items[static_cast<size_t>(j)])) {
          focusItem(checkedInGroup(items, j), false);
          return true;
        }
      return true;
    }
    // A push button is clicked without a focus change here, unlike check boxes and radio buttons
    // below, which get the focus before the click.
    if (code & DLGC_PUSHBUTTON) {
      WinSendMsg(h, BM_CLICK, MPFROMSHORT(FALSE), 0);
      return true;
    }
    focusItem(h, false);
    if (code & (DLGC_CHECKBOX | DLGC_RADIOBUTTON)) WinSendMsg(h, BM_CLICK, MPFROMSHORT(FALSE), 0);
    return true;
  }
  return false;
}

// Returns true when the key is used up; on false WinDefDlgProc hands it to the frame. Mnemonics
// come first because they accept Alt, which the navigation keys below refuse.
bool handleKey(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fl = ctl::keyFlags(mp1);
  if (fl & KC_KEYUP) return false;
  if (handleMnemonic(hwnd, mp1, mp2)) return true;
  if (!(fl & KC_VIRTUALKEY)) return false;
  USHORT vk = ctl::keyVk(mp2);
  if (fl & (KC_CTRL | KC_ALT)) return false;
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  switch (vk) {
    case VK_TAB:
    case VK_BACKTAB: {
      bool back = vk == VK_BACKTAB || (fl & KC_SHIFT);
      // The focus may be a window inside an item; WinEnumDlgItem resolves it to the item before
      // stepping.
      HWND h = WinEnumDlgItem(hwnd, focus, back ? EDI_PREVTABITEM : EDI_NEXTTABITEM);
      if (h) {
        std::vector<HWND> items = dlg::items(hwnd);
        int i = indexOf(items, h);
        focusItem(i >= 0 ? checkedInGroup(items, i) : h, false);
      }
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      bool back = vk == VK_LEFT || vk == VK_UP;
      HWND h = WinEnumDlgItem(hwnd, focus, back ? EDI_PREVGROUPITEM : EDI_NEXTGROUPITEM);
      // WinEnumDlgItem returns the current item when its group has no other usable one. The
      // comparison keeps such an arrow key from clicking the focused radio button again.
      if (h && h != focus) focusItem(h, true);
      return true;
    }
    case VK_ENTER:
    case VK_NEWLINE: {
      HWND b = defaultButton(hwnd, focus);
      // Enter goes through the button's own click, so the dialog sees the same notification as
      // from the mouse. Without a default button the key is swallowed.
      if (b) WinSendMsg(b, BM_CLICK, MPFROMSHORT(FALSE), 0);
      return true;
    }
    case VK_ESC: {
      dlg::DialogState* s = dlg::find(hwnd);
      USHORT id = s && s->cancelId ? s->cancelId : DID_CANCEL;
      // Esc is sent as a command instead of dismissing directly, so a dialog procedure can
      // intercept it. A marked cancel button is reported as the source, as if it had been pressed.
      WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(s && s->cancelId ? CMDSRC_PUSHBUTTON : CMDSRC_OTHER, FALSE));
      return true;
    }
    default:
      return false;
  }
}

// The window a modal dialog disables: the frame around its owner (a client, or a control in
// one, blocks with its frame), or the owner itself when no frame holds it.
HWND blockedByDialog(HWND owner) {
  wm::Window* f = wm::frameOf(wm::find(owner));
  return f && !wm::isDesktop(f->hwnd) ? f->hwnd : owner;
}

bool quitQueued() {
  QMSG q;
  // PM_NOREMOVE leaves the WM_QUIT in the queue for the loop that has to see it.
  return WinPeekMsg(0, &q, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

}  // namespace

// hwnd is the starting item or a window inside it, and may be 0 for the first and last tab item.
// The group codes need a current item and return 0 without one.
HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code) {
  std::vector<HWND> items = dlg::items(hwndDlg);
  if (items.empty()) return 0;
  int n = (int)items.size();
  auto usable = [&](int i) { return dlg::canFocus(items[i]); };
  auto tabbable = [&](int i) { return usable(i) && isTabStop(items[i]); };
  int cur = indexOf(items, hwnd);
  switch (code) {
    case EDI_FIRSTTABITEM:
      for (int i = 0; i < n; ++i)
        if (tabbable(i)) return items[i];
      // With no tab stop in the dialog, the first item able to take the focus serves, so that
      // WinProcessDlg still has a place to put it.
      for (int i = 0; i < n; ++i)
        if (usable(i)) return items[i];
      return 0;
    case EDI_LASTTABITEM:
      for (int i = n - 1; i >= 0; --i)
        if (tabbable(i)) return items[i];
      return 0;
    case EDI_NEXTTABITEM:
    case EDI_PREVTABITEM: {
      int step = code == EDI_NEXTTABITEM ? 1 : -1;
      // Without a current item the start lies just outside the list, so the first step lands on
      // item 0 going forward or n - 1 going back.
      int start = cur < 0 ? (step > 0 ? -1 : n) : cur;
      for (int k = 1; k <= n; ++k) {
        // The second addition of n is needed because % keeps the sign in C++. Stepping back from 0
        // with n = 5 gives -1, then 4.
        int i = ((start + step * k) % n + n) % n;
        if (tabbable(i)) return items[i];
      }
      return cur >= 0 ? items[cur] : 0;
    }
    case EDI_FIRSTGROUPITEM:
    case EDI_LASTGROUPITEM: {
      if (cur < 0) return 0;
      int f, l;
      groupOf(items, cur, f, l);
      // The ends of the group are returned as they are, without a canFocus check; callers must not
      // assume they can take the focus.
      return items[code == EDI_FIRSTGROUPITEM ? f : l];
    }
    case EDI_NEXTGROUPITEM:
    case EDI_PREVGROUPITEM: {
      if (cur < 0) return 0;
      int f, l;
      groupOf(items, cur, f, l);
      int len = l - f + 1, step = code == EDI_NEXTGROUPITEM ? 1 : -1;
      for (int k = 1; k < len; ++k) {
        // Wraps inside the group, relative to its first item. For a group 3 to 6, stepping forward
        // from 6 gives 3 + (3 + 1) % 4 = 3.
        int i = f + (((cur - f) + step * k) % len + len) % len;
        if (usable(i)) return items[i];
      }
      return items[cur];
    }
    default:
      return 0;
  }
}

ULONG WinProcessDlg(HWND hwndDlg) {
  dlg::DialogState* s = dlg::find(hwndDlg);
  if (!s) {
    wm::setError(PMERR_INVALID_HWND);
    return DID_ERROR;
  }
  s->dismissed = false;
  s->inLoop = true;
  HWND owner = blockedByDialog(WinQueryWindow(hwndDlg, QW_OWNER)), disabled = 0;
  // Only an owner that was enabled is disabled and remembered. One already disabled, say by an
  // outer dialog, must not be enabled when this one ends.
  if (owner && !wm::isDesktop(owner) && WinIsWindowEnabled(owner)) {
    disabled = owner;
    WinEnableWindow(owner, FALSE);
    s->ownerDisabled = true;
    s->disabledOwner = owner;
  }
  winCancelCaptureForModal();
  WinSetWindowPos(hwndDlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  HWND f = WinQueryFocus(HWND_DESKTOP);
  // The record is looked up again because showing and activating the window runs window
  // procedures, which may destroy the dialog.
  if ((s = dlg::find(hwndDlg)) && s->initialFocus && wm::find(s->initialFocus)) {
    WinSetFocus(HWND_DESKTOP, s->initialFocus);
  } else if (!f || f == hwndDlg || !WinIsChild(f, hwndDlg)) {
    HWND first = WinEnumDlgItem(hwndDlg, 0, EDI_FIRSTTABITEM);
    std::vector<HWND> items = dlg::items(hwndDlg);
    int i = indexOf(items, first);
    if (first) WinSetFocus(HWND_DESKTOP, i >= 0 ? checkedInGroup(items, i) : first);
  }
  QMSG q;
  // Each dispatched message may dismiss or destroy the dialog, so the record is fetched anew on
  // every pass; a pointer kept across the dispatch could dangle.
  while ((s = dlg::find(hwndDlg)) && !s->dismissed) {
    if (!WinGetMsg(0, &q, 0, 0, 0)) {
      // WinGetMsg returns false on WM_QUIT. The message is put back for the outer loops, unless
      // one is already queued, and this dialog ends with DID_ERROR.
      if (!quitQueued()) WinPostMsg(0, WM_QUIT, 0, 0);
      if ((s = dlg::find(hwndDlg)) && !s->dismissed) WinDismissDlg(hwndDlg, DID_ERROR);
      break;
    }
    WinDispatchMsg(0, &q);
  }
  ULONG result = DID_ERROR;
  if ((s = dlg::find(hwndDlg))) {
    result = s->result;
    s->inLoop = false;
    // WinDismissDlg normally enables the owner and clears this flag, so the owner is not enabled
    // twice.
    if (s->ownerDisabled) {
      if (wm::find(s->disabledOwner)) WinEnableWindow(s->disabledOwner, TRUE);
      s->ownerDisabled = false;
    }
  } else if (disabled && wm::find(disabled)) {
    // The dialog was destroyed inside its own loop.
    WinEnableWindow(disabled, TRUE);
  }
  return result;
}

// Stores the result and hides the dialog but does not destroy it; the window and its record stay
// until the caller destroys them. The modal loop notices the flag once the current message
// returns.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  dlg::DialogState* s = dlg::find(hwndDlg);
  if (!s) {
    if (!wm::find(hwndDlg)) {
      wm::setError(PMERR_INVALID_HWND);
      return FALSE;
    }
    // A window without a dialog record has no loop or result, so it is merely hidden.
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
  }
  s->result = usResult;
  s->dismissed = true;
  // The owner comes back before the dialog hides, so the activation can return to it.
  if (s->ownerDisabled) {
    if (wm::find(s->disabledOwner)) WinEnableWindow(s->disabledOwner, TRUE);
    s->ownerDisabled = false;
  }
  WinShowWindow(hwndDlg, FALSE);
  return TRUE;
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      // A command that reaches the default procedure closes the dialog with its id as the result.
      // A dialog that should stay open must handle the command itself.
      WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
      return 0;
    case WM_CLOSE:
      WinDismissDlg(hwnd, 0);
      return 0;
    case WM_CHAR:
      if (handleKey(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
      return winFrameProc(hwnd, msg, mp1, mp2);
    case WM_CONTROL:
    case WM_MENUSELECT:
    case WM_INITMENU:
      return winFrameProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY: {
      MRESULT r = winFrameProc(hwnd, msg, mp1, mp2);
      // The record goes last, so it is still there while the frame handles WM_DESTROY. Its absence
      // then ends a modal loop still running for this window.
      dlg::forget(hwnd);
      return r;
    }
    case WM_QUERYDLGCODE:
      return 0;
    default:
      return winFrameProc(hwnd, msg, mp1, mp2);
  }
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  HWND h = WinWindowFromID(hwndDlg, idItem);
  return h ? WinSetWindowText(h, pszText) : FALSE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText) {
  // Emptied first, so a missing item leaves an empty string in the caller's buffer.
  if (pszText && lMaxText > 0) pszText[0] = 0;
  HWND h = WinWindowFromID(hwndDlg, idItem);
  return h ? (ULONG)WinQueryWindowText(h, lMaxText, pszText) : 0;
}

LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem) {
  HWND h = WinWindowFromID(hwndDlg, idItem);
  return h ? WinQueryWindowTextLength(h) : 0;
}

BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
  char buf[64];
  // On every failure *pResult is left untouched.
  if (!pResult || !WinWindowFromID(hwndDlg, idItem)) return FALSE;
  WinQueryDlgItemText(hwndDlg, idItem, sizeof buf, buf);
  const char* p = buf;
  while (*p == ' ') ++p;
  if (!*p) return FALSE;
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  while (end && *end == ' ') ++end;
  // The whole text must be a number, apart from spaces around it: " 12 " passes, while "12a" and
  // "-" fail.
  if (!end || *end || end == p) return FALSE;
  // Unsigned values above 32767 are stored by bit pattern, so 65535 reads as -1 through the SHORT
  // until cast back. The sign test also refuses "-0", which the range alone would accept.
  if (fSigned ? (v < -32768 || v > 32767) : (v < 0 || v > 65535 || *p == '-')) return FALSE;
  *pResult = (SHORT)(USHORT)v;
  return TRUE;
}

BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  char buf[16];
  // The same bits print differently by fSigned: 0xFFFF gives "-1" or "65535".
  std::snprintf(buf, sizeof buf, "%d", fSigned ? (int)(SHORT)usValue : (int)usValue);
  return WinSetDlgItemText(hwndDlg, idItem, buf);
}
