// Menus: the menu bar of a frame (wrapping onto more lines when narrow), pull-downs and their
// submenus as windows over the desktop, checked and disabled items, separators, "~" mnemonics
// (the first match wins, "~~" is a literal "~"), a right-aligned shortcut column after "\t",
// and menu mode by mouse and keyboard with WM_INITMENU, WM_MENUSELECT, WM_COMMAND, WM_MENUEND.
#include <algorithm>
#include <cstring>
#include <cwctype>

#include "platform/win/ctl_common.h"
#include "platform/win/look.h"

using namespace ctl;

namespace {

// One menu item: the caller's MENUITEM, a text holding the label and after a tab the shortcut, and
// layout numbers that layoutBar or layoutPulldown write afresh whenever a rectangle is needed.
struct MItem {
  MENUITEM mi{};
  std::string text;
  LONG line = 0, x = 0, w = 0;  // bar layout
  LONG top = 0, h = 0;          // pull-down layout: distance of the item's top from the window's top
};

// State of one menu window, the same for bars and pull-downs. It outlasts menu mode; the course of
// one session is kept in MenuMode.
struct MenuState : wm::ControlData {
  std::vector<MItem> items;
  // Index of the highlighted item, -1 for none.
  LONG sel = -1;
  HWND opener = 0;  // the menu whose item opened this pull-down
  // Set by MM_ENDMENUMODE and picked up by the loop in MenuMode::run.
  bool endMode = false;
};

bool isBar(HWND h) { return (styleOf(h) & MS_ACTIONBAR) != 0; }
bool isSeparator(const MItem& it) { return (it.mi.afStyle & MIS_SEPARATOR) != 0; }
// Disabled items count as selectable: they can be highlighted, but choose refuses them.
bool selectable(const MItem& it) { return !isSeparator(it) && !(it.mi.afStyle & MIS_STATIC); }

// "Open\tCtrl+O" splits into "Open" here and "Ctrl+O" in shortcutOf. Without a tab the whole text
// is the label and the shortcut is empty.
std::string labelOf(const std::string& t) { return t.substr(0, t.find('\t')); }
std::string shortcutOf(const std::string& t) {
  size_t tab = t.find('\t');
  return tab == std::string::npos ? std::string() : t.substr(tab + 1);
}

LONG barLineHeight() { return WinQuerySysValue(HWND_DESKTOP, SV_CYMENU); }

// Lays the bar out for `width`; returns the number of lines.
LONG layoutBar(HWND hwnd, MenuState* s, LONG width) {
  LONG x = 2, line = 0;
  for (MItem& it : s->items) {
    it.w = isSeparator(it) ? 8 : textWidth(hwnd, labelOf(it.text), true) + 16;
    if (x > 2 && x + it.w > width) {
      ++line;
      x = 2;
    }
    it.line = line;
    it.x = x;
    x += it.w;
  }
  // An empty bar still has one line.
  return line + 1;
}

// Stacks the items from the top and returns the window size they need: 20 pixels at each side for
// check mark and arrow, and a 24 pixel gap before the shortcuts if there are some. A label of 60
// and a shortcut of 40 give 164.
void layoutPulldown(HWND hwnd, MenuState* s, LONG* cx, LONG* cy) {
  LONG lh = lineHeight(hwnd) + 6, labelW = 0, keyW = 0, y = 2;
  for (MItem& it : s->items) {
    it.top = y;
    it.h = isSeparator(it) ? 7 : lh;
    y += it.h;
    labelW = std::max(labelW, textWidth(hwnd, labelOf(it.text), true));
    keyW = std::max(keyW, textWidth(hwnd, shortcutOf(it.text)));
  }
  *cx = 20 + labelW + (keyW ? 24 + keyW : 0) + 20;
  *cy = y + 2;
}

RECTL itemRect(HWND hwnd, MenuState* s, size_t i) {
  Window* w = wm::find(hwnd);
  const MItem& it = s->items[i];
  if (isBar(hwnd)) {
    LONG lh = barLineHeight();
    // Laid out anew on each call, so the rectangle fits the present items and width without a
    // cache to keep in step. The reference to the item was taken before, but its numbers are read
    // after this.
    layoutBar(hwnd, s, w->cx);
    LONG top = w->cy - it.line * lh;
    return RECTL{it.x, top - lh, it.x + it.w, top};
  }
  LONG cx, cy;
  layoutPulldown(hwnd, s, &cx, &cy);
  return RECTL{2, w->cy - it.top - it.h, w->cx - 2, w->cy - it.top};
}

LONG itemAt(HWND hwnd, MenuState* s, POINTL local) {
  for (size_t i = 0; i < s->items.size(); ++i) {
    RECTL r = itemRect(hwnd, s, i);
    if (local.x >= r.xLeft && local.x < r.xRight && local.y >= r.yBottom && local.y < r.yTop) return (LONG)i;
  }
  return -1;
}

// Finds an item by id, in this menu or (when deep) its submenus.
bool findItem(HWND menu, USHORT id, bool deep, HWND* where, size_t* index) {
  MenuState* s = state<MenuState>(menu);
  if (!s) return false;
  // The menu's own items are searched before its submenus, so with a repeated id the nearer one
  // wins. The two results are written only on success.
  for (size_t i = 0; i < s->items.size(); ++i)
    if (s->items[i].mi.id == id) {
      *where = menu;
      *index = i;
      return true;
    }
  if (deep)
    for (const MItem& it : s->items)
      if (it.mi.hwndSubMenu && findItem(it.mi.hwndSubMenu, id, true, where, index)) return true;
  return false;
}

// The window that gets the menu's messages: the owner of the outermost menu.
HWND commandTarget(HWND menu) {
  // Climbs by opener while a pull-down has one, otherwise by owner as long as that is a menu. The
  // first owner that is not a menu is the answer, else the parent unless it is the desktop. The
  // count stops the climb should the links form a circle.
  for (int guard = 0; guard < 32; ++guard) {
    MenuState* s = state<MenuState>(menu);
    if (s && s->opener && wm::find(s->opener)) {
      menu = s->opener;
      continue;
    }
    Window* w = wm::find(menu);
    if (!w) return 0;
    if (w->owner && wm::find(w->owner)) {
      Window* o = wm::find(w->owner);
      if (o->className == wm::className(WC_MENU)) {
        menu = w->owner;
        continue;
      }
      return w->owner;
    }
    return w->parent == HWND_DESKTOP ? 0 : w->parent;
  }
  return 0;
}

void tellFrame(HWND menu) {
  Window* w = wm::find(menu);
  // Limited to the bar a frame holds as its FID_MENU child.
  if (!w || !isBar(menu) || w->id != FID_MENU) return;
  MenuState* s = state<MenuState>(menu);
  LONG want = layoutBar(menu, s, w->cx) * barLineHeight();
  // The frame is asked to lay itself out again when the number of lines no longer fits the bar's
  // height. A bar without a width has not been placed yet and would wrap at each item.
  if (w->cx > 0 && want != w->cy) WinSendMsg(w->parent, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), 0);
}

// For changes that can alter an item's width or the number of items. MM_SETITEMATTR just repaints,
// as attributes do not affect the layout.
void changed(HWND menu) {
  invalidate(menu);
  tellFrame(menu);
}

// ---- Menu mode ----------------------------------------------------------------------------------

class MenuMode {
 public:
  // One object serves one stay in menu mode. The target is worked out here, so the menu's owner
  // has to be set before; the anchor is kept as a pointer and must live until run returns.
  MenuMode(HWND top, const RECTL* anchor = nullptr)
      : top_(top), target_(commandTarget(top)), anchor_(anchor) {}

  // Runs a message loop of its own and returns when the menu has closed. Handlers set done_
  // instead of leaving directly, so that finish is reached on every way out.
  void run(LONG first, bool keyboard, bool openFirst) {
    chain_.push_back(top_);
    // Sent before the menu is laid out and shown, so the owner can still add, check or disable
    // items.
    if (target_) WinSendMsg(target_, WM_INITMENU, MPFROMSHORT(idOf(top_)), MPFROMHWND(top_));
    keyboard_ = keyboard;
    fromKeyboard_ = keyboard;
    if (!isBar(top_)) showPulldown(top_, anchor_, 0);
    select(top_, first);
    if (openFirst) openSub(top_, keyboard);
    // The capture brings mouse messages here even when the pointer is outside the menus, which is
    // how a click beside them is noticed.
    WinSetCapture(HWND_DESKTOP, top_);
    pressedOutside_ = false;
    // A pop-up opened by a press keeps open when that press is released beside it.
    movedAway_ = !(anchor_ && (WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000));
    QMSG q;
    while (!done_) {
      if (!WinGetMsg(0, &q, 0, 0, 0)) {
        // The quit message was used up by this loop; posting it again ends the program's own loop
        // too.
        WinPostMsg(0, WM_QUIT, 0, 0);
        break;
      }
      // Looked up for each message, because a dispatched one may have destroyed the menu.
      if (MenuState* s = state<MenuState>(top_)) {
        if (s->endMode) {
          s->endMode = false;
          break;
        }
      } else {
        break;
      }
      if (q.msg >= WM_MOUSEFIRST && q.msg <= WM_MOUSELAST) {
        mouse(q.msg);
      } else if (q.msg == WM_CHAR) {
        key(q.mp1, q.mp2);
      } else if (q.msg == WMP_MENUKEY) {
        // A key that the retrieval made a menu key (F10, Alt, Alt+letter) belongs to this menu
        // mode; dispatched, it would start a second one inside it that outlives its menu.
        menuKey(q);
      } else if ((q.msg == WM_COMMAND || q.msg == WM_SYSCOMMAND || q.msg == WM_HELP) &&
                 SHORT1FROMMP(q.mp2) == CMDSRC_ACCELERATOR) {
        // A shortcut ends the menu first; its command (a dialog, say) runs after it.
        deferred_ = q;
        hasDeferred_ = true;
        done_ = true;
      } else {
        // Other messages go to their windows, so painting continues while a menu is open.
        WinDispatchMsg(0, &q);
      }
    }
    finish();
    // Posted after finish, when the menus are hidden and the capture is released, and only if the
    // window it was meant for still exists.
    if (hasDeferred_ && wm::find(deferred_.hwnd)) WinPostMsg(deferred_.hwnd, deferred_.msg, deferred_.mp1, deferred_.mp2);
  }

 private:
  MenuState* st(HWND m) { return state<MenuState>(m); }

  // Moves the highlight and reports it to the target. The target may change or destroy the menu
  // while it handles WM_MENUSELECT, so callers look the state up again afterwards.
  void select(HWND menu, LONG i) {
    MenuState* s = st(menu);
    if (!s) return;
    // Separators, static items and indexes out of range become -1, which takes the highlight away.
    if (i >= 0 && (i >= (LONG)s->items.size() || !selectable(s->items[(size_t)i]))) i = -1;
    // Ends early so that moving the mouse within one item does not send WM_MENUSELECT over and
    // over.
    if (s->sel == i) return;
    s->sel = i;
    invalidate(menu);
    WinUpdateWindow(menu);
    if (i >= 0 && target_ && (s = st(menu)))
      WinSendMsg(target_, WM_MENUSELECT, MPFROM2SHORT(s->items[(size_t)i].mi.id, FALSE), MPFROMHWND(menu));
  }

  // Closes the pull-downs opened beyond `menu`, the deepest first. The outermost menu stays in the
  // chain in every case, so chain_.back() can be relied on.
  void closeAfter(HWND menu) {
    while (chain_.size() > 1 && chain_.back() != menu) {
      HWND m = chain_.back();
      chain_.pop_back();
      // Remembered because WM_MENUEND is sent for it in finish, not here.
      closed_.push_back(m);
      if (MenuState* s = st(m)) s->sel = -1;
      WinShowWindow(m, FALSE);
    }
  }

  void showPulldown(HWND sub, const RECTL* anchorDesk, int side) {
    MenuState* s = st(sub);
    if (!s) return;
    LONG cx, cy;
    layoutPulldown(sub, s, &cx, &cy);
    Window* d = wm::desktop();
    LONG x = 0, y = 0;
    if (anchorDesk && side == 0) {  // below a bar item, or above when there is no room
      x = anchorDesk->xLeft;
      // A window is placed by its lower left corner. Below a title whose bottom is at 300, a menu
      // 120 high goes to y 180; with the bottom at 80 it would reach -40 and goes above the title
      // instead.
      y = anchorDesk->yBottom - cy;
      if (y < 0) y = std::min(d->cy - cy, anchorDesk->yTop);
    } else if (anchorDesk) {  // beside a pull-down item
      // The 2 pixels let the submenu overlap the edge of its parent.
      x = anchorDesk->xRight - 2;
      y = anchorDesk->yTop - cy + 2;
      // No room on the right: the submenu opens to the left of its parent.
      if (x + cx > d->cx) x = std::max<LONG>(0, anchorDesk->xLeft - cx + 2);
    } else {
      Window* w = wm::find(sub);
      x = w->x;
      y = w->y;
    }
    // The 0 is applied last, so a menu wider than the desktop keeps its left end in view.
    x = std::max<LONG>(0, std::min(x, d->cx - cx));
    y = std::max<LONG>(0, std::min(y, d->cy - cy));
    WinSetWindowPos(sub, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
  }

  // Opens the submenu of the selected item of `menu`.
  void openSub(HWND menu, bool selectFirst) {
    MenuState* s = st(menu);
    if (!s || s->sel < 0 || s->sel >= (LONG)s->items.size()) return;
    // A copy, because the owner may rearrange the items while it handles WM_INITMENU below.
    MItem it = s->items[(size_t)s->sel];
    if (!it.mi.hwndSubMenu || (it.mi.afAttribute & MIA_DISABLED) || !wm::find(it.mi.hwndSubMenu)) return;
    // Closes a neighbouring pull-down first, so the chain remains one path from the outermost menu
    // to the deepest.
    closeAfter(menu);
    HWND sub = it.mi.hwndSubMenu;
    if (MenuState* ss = st(sub)) {
      // Set before the owner is told, so commandTarget can already climb from the submenu to its
      // menu.
      ss->opener = menu;
      ss->sel = -1;
    }
    // Comes before showPulldown, which measures the items, so changes the owner makes now count
    // for the size.
    if (target_) WinSendMsg(target_, WM_INITMENU, MPFROMSHORT(it.mi.id), MPFROMHWND(sub));
    RECTL r = itemRect(menu, s, (size_t)s->sel);
    // A RECTL is two points in a row, so both corners are mapped in one call.
    WinMapWindowPoints(menu, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
    showPulldown(sub, &r, isBar(menu) ? 0 : 1);
    chain_.push_back(sub);
    if (selectFirst) selectFirstEnabled(sub);
  }

  // A menu opened from the keyboard starts on its first item that can be chosen; on none when
  // every item is disabled, so that nothing looks available that is not.
  void selectFirstEnabled(HWND menu) {
    MenuState* s = st(menu);
    if (!s) return;
    for (size_t i = 0; i < s->items.size(); ++i)
      if (selectable(s->items[i]) && !(s->items[i].mi.afAttribute & MIA_DISABLED)) {
        select(menu, (LONG)i);
        return;
      }
  }

  void selectStep(HWND menu, int dir, bool fromEnd) {
    MenuState* s = st(menu);
    if (!s || s->items.empty()) return;
    LONG n = (LONG)s->items.size(), i = fromEnd ? (dir > 0 ? -1 : n) : s->sel;
    for (LONG k = 0; k < n; ++k) {
      // Adding n again keeps the remainder from being negative: from item 0 of 4, a step of -1
      // gives 3. After n tries without a selectable item the highlight stays where it is.
      i = ((i + dir) % n + n) % n;
      if (selectable(s->items[(size_t)i])) {
        select(menu, i);
        return;
      }
    }
  }

  // Acts on item i. openSub works from the highlighted item, so for an item with a submenu the
  // caller must have selected i before.
  void choose(HWND menu, size_t i) {
    MenuState* s = st(menu);
    if (!s || i >= s->items.size()) return;
    const MItem& it = s->items[i];
    if (it.mi.hwndSubMenu) {
      openSub(menu, true);
      return;
    }
    if (it.mi.afAttribute & MIA_DISABLED) return;
    // Only noted here; finish sends the command once the menus are gone.
    command_ = it.mi;
    hasCommand_ = true;
    done_ = true;
  }

  // The deepest open menu under the pointer, and the item there.
  HWND under(LONG* index) {
    POINTL p;
    // Uses where the pointer is now rather than the position in the message.
    WinQueryPointerPos(HWND_DESKTOP, &p);
    // Goes from the deepest menu outward, as a submenu overlaps its parent.
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
      HWND m = *it;
      RECTL r;
      WinQueryWindowRect(m, &r);
      // A fresh copy for each menu, because the mapping overwrites the point.
      POINTL l = p;
      WinMapWindowPoints(HWND_DESKTOP, m, &l, 1);
      if (WinIsWindowVisible(m) && l.x >= 0 && l.y >= 0 && l.x < r.xRight && l.y < r.yTop) {
        MenuState* s = st(m);
        *index = s ? itemAt(m, s, l) : -1;
        return m;
      }
    }
    *index = -1;
    return 0;
  }

  void mouse(ULONG msg) {
    LONG i;
    HWND m = under(&i);
    bool down = WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000;
    if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON1DBLCLK) {
      if (!m) {
        done_ = true;  // a click outside every menu leaves menu mode
        return;
      }
      // From now on the mouse leads, and passing over the bar highlights again.
      keyboard_ = false;
      if (isBar(m) && i >= 0) {
        MenuState* s = st(m);
        // On a bar a press opens the title's menu at once. A press on a pull-down's item does
        // nothing yet; the release chooses it.
        if (s && s->sel == i && chain_.size() > 1) {
          closeAfter(m);  // a second click on the open title closes its pull-down
        } else {
          select(m, i);
          openSub(m, false);
        }
      }
      return;
    }
    if (msg == WM_MOUSEMOVE) {
      if (!m || i < 0) return;
      MenuState* s = st(m);
      if (!s) return;
      if (isBar(m)) {
        // While a pull-down is open or the button is held, the next title opens as the pointer
        // passes. Otherwise it is merely highlighted, and not even that after a key was used, so a
        // resting mouse does not take the highlight from the keyboard.
        if (s->sel != i && (chain_.size() > 1 || down)) {
          select(m, i);
          openSub(m, false);
        } else if (s->sel != i && !keyboard_) {
          select(m, i);
        }
      } else if (s->sel != i) {
        // Moving to another item closes the submenu of the one left behind.
        closeAfter(m);
        select(m, i);
        // The owner may have changed the menu while it was told of the selection.
        if ((s = st(m)) && i < (LONG)s->items.size() && s->items[(size_t)i].mi.hwndSubMenu) openSub(m, false);
      }
      return;
    }
    if (msg == WM_BUTTON1UP) {
      if (!m) {
        // A release outside ends the mode, except the first one after a pop-up was opened by a
        // press: that one just sets the flag.
        if (movedAway_) done_ = true;
        movedAway_ = true;
        return;
      }
      MenuState* s = st(m);
      if (!s || i < 0 || i >= (LONG)s->items.size()) return;
      // Items with a submenu were opened by the press or the move, so the release leaves them
      // open. On a bar the release must also be on the highlighted item.
      if (!s->items[(size_t)i].mi.hwndSubMenu && (!isBar(m) || s->sel == i)) choose(m, (size_t)i);
    }
  }

  // F10 or a lone Alt leaves menu mode; Alt and a mnemonic of this bar opens that item's menu;
  // a key for another menu bar ends this mode and starts that bar's after it.
  void menuKey(const QMSG& q) {
    // 0 stands for F10 or Alt alone, another value is the letter typed with Alt.
    const ULONG ch = LONGFROMMP(q.mp1);
    MenuState* s = st(top_);
    if (!ch || q.hwnd != top_ || !isBar(top_) || !s) {
      if (ch && q.hwnd != top_) {
        deferred_ = q;
        hasDeferred_ = true;
      }
      done_ = true;
      return;
    }
    const ULONG c = (ULONG)std::towlower((wint_t)ch);
    for (size_t i = 0; i < s->items.size(); ++i) {
      if (!selectable(s->items[i]) || mnemonicOf(s->items[i].text) != c) continue;
      keyboard_ = true;
      closeAfter(top_);
      // The highlight must be in place before choose, and the state is read again because the
      // owner was told in between.
      select(top_, (LONG)i);
      if ((s = st(top_))) choose(top_, i);
      return;
    }
  }

  void key(MPARAM mp1, MPARAM mp2) {
    USHORT fl = keyFlags(mp1), vk = keyVk(mp2);
    if (fl & KC_KEYUP) {
      // The flag marks a key released with no other key pressed meanwhile, so releasing Alt after
      // Alt and a letter does not close the menu.
      if ((fl & KC_LONEKEY) && (vk == VK_ALT || vk == VK_ALTGRAF)) done_ = true;
      return;
    }
    keyboard_ = true;
    // Keys go to the deepest open menu.
    HWND m = chain_.back();
    MenuState* s = st(m);
    if (!s) return;
    bool bar = isBar(m);
    if (fl & KC_VIRTUALKEY) {
      switch (vk) {
        case VK_ESC:
          if (chain_.size() > 1) {
            HWND parent = chain_[chain_.size() - 2];
            closeAfter(parent);
            if (chain_.size() == 1 && !isBar(parent)) done_ = true;
            // A pull-down the mouse opened takes the whole menu mode with it: nothing is left
            // highlighted to catch the next click.
            if (chain_.size() == 1 && isBar(parent) && !fromKeyboard_) done_ = true;
          } else {
            done_ = true;
          }
          return;
        case VK_F10:
          done_ = true;
          return;
        case VK_LEFT:
        case VK_RIGHT: {
          int dir = vk == VK_RIGHT ? 1 : -1;
          if (bar) {
            // With no pull-down open, the arrows only move the highlight along the bar.
            selectStep(m, dir, false);
            return;
          }
          if (dir > 0 && s->sel >= 0 && s->sel < (LONG)s->items.size() && s->items[(size_t)s->sel].mi.hwndSubMenu) {
            openSub(m, true);
            return;
          }
          // In a nested submenu, Left goes back one level. In the first pull-down it moves to the
          // neighbouring title, below.
          if (dir < 0 && chain_.size() > 2) {
            closeAfter(chain_[chain_.size() - 2]);
            return;
          }
          if (isBar(chain_[0])) {
            // Closes the whole path, steps along the bar and opens the new title's menu. If that
            // title has no submenu, it is simply highlighted.
            closeAfter(chain_[0]);
            selectStep(chain_[0], dir, false);
            openSub(chain_[0], true);
          }
          return;
        }
        case VK_UP:
        case VK_DOWN:
          if (bar) {
            openSub(m, true);
          } else {
            selectStep(m, vk == VK_DOWN ? 1 : -1, false);
          }
          return;
        case VK_ENTER:
        case VK_NEWLINE:
          // Opens the submenu or notes the command; a disabled item does nothing and the menu
          // stays open.
          if (s->sel >= 0) choose(m, (size_t)s->sel);
          return;
        default:
          break;
      }
    }
    ULONG ch = keyChar(mp2);
    if (ch) {
      // Both cases of a letter reach the same mnemonic. The first match is chosen at once, without
      // Enter.
      ULONG c = (ULONG)std::towlower((wint_t)ch);
      for (size_t i = 0; i < s->items.size(); ++i) {
        if (!selectable(s->items[i]) || mnemonicOf(s->items[i].text) != c) continue;
        select(m, (LONG)i);
        if ((s = st(m))) choose(m, i);
        return;
      }
    }
  }

  // Takes the menus off the screen and releases the capture before telling the target anything, so
  // its handlers find the desktop as it will be after the menu.
  void finish() {
    closeAfter(top_);
    if (!isBar(top_)) {
      closed_.push_back(top_);
      WinShowWindow(top_, FALSE);
    }
    if (MenuState* s = st(top_)) {
      s->sel = -1;
      invalidate(top_);
    }
    // Left alone if another window has taken the capture meanwhile.
    if (WinQueryCapture(HWND_DESKTOP) == top_) WinSetCapture(HWND_DESKTOP, 0);
    if (hasCommand_ && target_ && wm::find(target_)) {
      WinSendMsg(target_, WM_MENUSELECT, MPFROM2SHORT(command_.id, TRUE), MPFROMHWND(top_));
      // The item's style decides which message carries the choice; MIS_SYSCOMMAND goes before
      // MIS_HELP.
      ULONG msg = (command_.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (command_.afStyle & MIS_HELP) ? WM_HELP : WM_COMMAND;
      // Posted, while WM_MENUEND below is sent: the target hears that the menus ended before it
      // runs the command.
      WinPostMsg(target_, msg, MPFROMSHORT(command_.id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    }
    if (target_ && wm::find(target_)) {
      for (HWND m : closed_)
        if (wm::find(m)) WinSendMsg(target_, WM_MENUEND, MPFROMSHORT(idOf(m)), MPFROMHWND(m));
      WinSendMsg(target_, WM_MENUEND, MPFROMSHORT(idOf(top_)), MPFROMHWND(top_));
    }
  }

  HWND top_, target_;
  const RECTL* anchor_;
  // chain_ holds the open menus from the outermost to the deepest. closed_ collects those hidden
  // on the way, a menu closed twice appearing twice.
  std::vector<HWND> chain_, closed_;
  // keyboard_ follows the latest input, unlike fromKeyboard_, which keeps how the mode was
  // entered.
  bool done_ = false, keyboard_ = false, pressedOutside_ = false, movedAway_ = true;
  bool fromKeyboard_ = false;  // entered by F10, Alt or a mnemonic, not by a press on the bar
  bool hasCommand_ = false;
  MENUITEM command_{};
  bool hasDeferred_ = false;  // a message that came in and is to go out after the menu
  QMSG deferred_{};
};

void paint(HWND hwnd) {
  beginPaint(hwnd);
  Window* w = wm::find(hwnd);
  MenuState* s = state<MenuState>(hwnd);
  if (!w || !s) return;
  RECTL all{0, 0, w->cx, w->cy};
  fill(hwnd, all, sys(SYSCLR_MENU));
  if (isBar(hwnd)) {
    look::etchedLine(hwnd, 0, w->cx, 1);
  } else {
    look::raisedEdge(hwnd, all);
  }
  for (size_t i = 0; i < s->items.size(); ++i) {
    const MItem& it = s->items[i];
    RECTL r = itemRect(hwnd, s, i);
    if (isSeparator(it)) {
      // On a bar a separator is just a gap.
      if (!isBar(hwnd)) {
        look::etchedLine(hwnd, r.xLeft + 2, r.xRight - 2, (r.yBottom + r.yTop) / 2);
      }
      continue;
    }
    // The highlight comes either from menu mode or from the attribute the program set.
    bool hilite = (LONG)i == s->sel || (it.mi.afAttribute & MIA_HILITED);
    bool disabled = it.mi.afAttribute & MIA_DISABLED;
    ULONG fore = disabled ? sys(SYSCLR_MENUDISABLEDTEXT) : sys(SYSCLR_MENUTEXT);
    if (hilite) {
      fill(hwnd, r, sys(SYSCLR_MENUHILITEBGND));
      // A disabled item keeps its dim colour under the highlight, so it still shows that it cannot
      // be chosen.
      if (!disabled) fore = sys(SYSCLR_MENUHILITE);
    }
    if (isBar(hwnd)) {
      text(hwnd, r, labelOf(it.text), fore, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
      continue;
    }
    if (it.mi.afAttribute & MIA_CHECKED)
      look::glyph(hwnd, RECTL{r.xLeft + 2, r.yBottom, r.xLeft + 16, r.yTop}, look::Glyph::Check, fore);
    // Item rectangles begin 2 pixels in, so 18 more puts the label at 20, the room layoutPulldown
    // keeps on the left. The shortcut ends 20 from the right edge in the same way, clear of the
    // arrow.
    text(hwnd, RECTL{r.xLeft + 18, r.yBottom, r.xRight, r.yTop}, labelOf(it.text), fore, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    std::string key = shortcutOf(it.text);
    if (!key.empty()) text(hwnd, RECTL{r.xLeft, r.yBottom, r.xRight - 18, r.yTop}, key, fore, DT_RIGHT | DT_VCENTER);
    if (it.mi.hwndSubMenu)
      look::glyph(hwnd, RECTL{r.xRight - 16, r.yBottom, r.xRight - 2, r.yTop}, look::Glyph::Right, fore);
  }
}

}  // namespace

HWND WinCreateMenu(HWND hwndParent, PVOID) {
  // The desktop is not taken as an owner; commandTarget then finds no target until an owner is
  // set.
  HWND owner = hwndParent && !wm::isDesktop(hwndParent) ? hwndParent : 0;
  // Created without size and without WS_VISIBLE; menu mode sizes and shows it.
  return WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 0, 0, owner, HWND_TOP,
                         0, nullptr, nullptr);
}

BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG) {
  MenuState* s = state<MenuState>(hwndMenu);
  if (!s) return FALSE;
  POINTL p{x, y};
  WinMapWindowPoints(hwndParent, HWND_DESKTOP, &p, 1);
  // Has to come before MenuMode is constructed, which looks for the target by way of the owner.
  if (hwndOwner) WinSetOwner(hwndMenu, hwndOwner);
  // Without an anchor, showPulldown takes the position from the window, so the menu's lower left
  // corner goes here and is then moved to fit the desktop.
  WinSetWindowPos(hwndMenu, 0, p.x, p.y, 0, 0, SWP_MOVE);
  LONG first = -1;
  for (size_t i = 0; i < s->items.size(); ++i)
    if (s->items[i].mi.id == (USHORT)idItem) first = (LONG)i;
  // Returns when the menu has closed. By then the chosen command is posted, not yet handled.
  MenuMode(hwndMenu).run(first, false, false);
  return TRUE;
}

void ctl::popupMenuBelow(HWND menu, const RECTL& anchor, bool keyboard) {
  MenuState* s = state<MenuState>(menu);
  if (!s) return;
  // Opened by mouse the menu starts without a highlight, opened by keyboard on its first
  // selectable item.
  LONG first = -1;
  if (keyboard)
    for (size_t i = 0; i < s->items.size() && first < 0; ++i)
      if (selectable(s->items[i])) first = static_cast<LONG>(i);
  MenuMode(menu, &anchor).run(first, keyboard, false);
}

MRESULT ctlMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MenuState* s = state<MenuState>(hwnd);
  switch (msg) {
    case WM_CREATE:
      makeState<MenuState>(hwnd);
      return 0;
    case WM_DESTROY: {
      // Pull-downs live on the desktop: they go with the menu that holds them.
      if (!s) return 0;
      // The handles are gathered first, because destroying a window runs other code while the item
      // list would still be walked.
      std::vector<HWND> subs;
      for (const MItem& it : s->items)
        if (it.mi.hwndSubMenu) subs.push_back(it.mi.hwndSubMenu);
      for (HWND h : subs)
        if (wm::find(h) && !WinIsChild(h, hwnd)) WinDestroyWindow(h);
      return 0;
    }
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case wm::WMP_MENUHEIGHT:
      if (!s) return 0;
      // Answers how high the bar would be at a given width, whatever its present size.
      return MRFROMLONG(layoutBar(hwnd, s, (LONG)LONGFROMMP(mp1)) * barLineHeight());
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      if (s && isBar(hwnd)) {
        POINTL p{(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
        LONG i = itemAt(hwnd, s, p);
        // Everything until the menu closes happens inside this call, the button's release
        // included.
        if (i >= 0) MenuMode(hwnd).run(i, false, true);
      }
      return MRFROMLONG(TRUE);
    case WMP_MENUKEY: {
      // 0 tells the sender that the key was not used here.
      if (!s || s->items.empty()) return 0;
      ULONG c = LONGFROMMP(mp1);
      if (!c) {
        LONG first = 0;
        while (first < (LONG)s->items.size() && !selectable(s->items[(size_t)first])) ++first;
        // If no item is selectable, first equals the item count and select turns it into -1.
        MenuMode(hwnd).run(first, true, false);
        return MRFROMLONG(TRUE);
      }
      c = (ULONG)std::towlower((wint_t)c);
      for (size_t i = 0; i < s->items.size(); ++i)
        if (selectable(s->items[i]) && mnemonicOf(s->items[i].text) == c) {
          if (LONGFROMMP(mp2)) return MRFROMLONG(TRUE);  // only asked whether it has one
          if (s->items[i].mi.hwndSubMenu) {
            MenuMode(hwnd).run((LONG)i, true, true);
          } else if (!(s->items[i].mi.afAttribute & MIA_DISABLED)) {
            // A title without a submenu sends its command straight away, without entering menu
            // mode.
            HWND t = commandTarget(hwnd);
            if (t) WinPostMsg(t, WM_COMMAND, MPFROMSHORT(s->items[i].mi.id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
          }
          return MRFROMLONG(TRUE);
        }
      return 0;
    }
    case MM_INSERTITEM: {
      PMENUITEM mi = static_cast<PMENUITEM>(PVOIDFROMMP(mp1));
      if (!s || !mi) return MRFROMSHORT((SHORT)MIT_ERROR);
      MItem it;
      // The caller's structure is copied and need not outlive the call.
      it.mi = *mi;
      PCSZ t = static_cast<PCSZ>(PVOIDFROMMP(mp2));
      if (t && !(mi->afStyle & MIS_SEPARATOR)) it.text = t;
      utf8Truncate(it.text, 255);
      if (it.mi.hwndSubMenu && wm::find(it.mi.hwndSubMenu)) {
        // A submenu must be a child of the desktop, or it would be clipped to its parent. Making
        // this menu its owner is what commandTarget later follows.
        if (WinQueryWindow(it.mi.hwndSubMenu, QW_PARENT) != HWND_DESKTOP) WinSetParent(it.mi.hwndSubMenu, HWND_DESKTOP, FALSE);
        WinShowWindow(it.mi.hwndSubMenu, FALSE);
        WinSetOwner(it.mi.hwndSubMenu, hwnd);
      }
      LONG n = (LONG)s->items.size(), at = mi->iPosition;
      // A position below 0 or past the end appends.
      if (at < 0 || at > n) at = n;
      it.mi.iPosition = (SHORT)at;
      s->items.insert(s->items.begin() + at, it);
      changed(hwnd);
      return MRFROMSHORT((SHORT)at);
    }
    case MM_SETITEM: {
      PMENUITEM mi = static_cast<PMENUITEM>(PVOIDFROMMP(mp2));
      HWND where;
      size_t i;
      if (!mi || !findItem(hwnd, mi->id, SHORT2FROMMP(mp1) != 0, &where, &i)) return 0;
      MenuState* ws = state<MenuState>(where);
      // Replaces the whole MENUITEM found by its id; the text is stored apart and stays.
      ws->items[i].mi = *mi;
      changed(where);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEM: {
      PMENUITEM out = static_cast<PMENUITEM>(PVOIDFROMMP(mp2));
      HWND where;
      size_t i;
      if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where, &i)) return 0;
      // With a null buffer the call just tells whether the item exists.
      if (out) *out = state<MenuState>(where)->items[i].mi;
      return MRFROMLONG(TRUE);
    }
    case MM_SETITEMTEXT: {
      HWND where;
      size_t i;
      PCSZ t = static_cast<PCSZ>(PVOIDFROMMP(mp2));
      if (!findItem(hwnd, SHORT1FROMMP(mp1), true, &where, &i)) return 0;
      MItem& it = state<MenuState>(where)->items[i];
      if (isSeparator(it)) return 0;
      it.text = t ? t : "";
      utf8Truncate(it.text, 255);
      changed(where);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMTEXT:
    case MM_QUERYITEMTEXTLENGTH: {
      HWND where;
      size_t i;
      if (!findItem(hwnd, SHORT1FROMMP(mp1), true, &where, &i)) return 0;
      const std::string& t = state<MenuState>(where)->items[i].text;
      if (msg == MM_QUERYITEMTEXTLENGTH) return MRFROMSHORT(t.size());
      char* buf = static_cast<char*>(PVOIDFROMMP(mp2));
      LONG cch = SHORT2FROMMP(mp1);
      if (!buf || cch <= 0) return 0;
      return MRFROMSHORT(utf8CopyTruncated(buf, static_cast<size_t>(cch), t));
    }
    case MM_SETITEMATTR: {
      HWND where;
      size_t i;
      if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where, &i)) return 0;
      MItem& it = state<MenuState>(where)->items[i];
      if (isSeparator(it)) return MRFROMLONG(TRUE);
      USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
      // Changes the bits in the mask and no others: attribute 0101 with mask 0110 and data 0010
      // gives 0011.
      it.mi.afAttribute = (USHORT)((it.mi.afAttribute & ~mask) | (data & mask));
      invalidate(where);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMATTR: {
      HWND where;
      size_t i;
      if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where, &i)) return 0;
      return MRFROMSHORT(state<MenuState>(where)->items[i].mi.afAttribute & SHORT1FROMMP(mp2));
    }
    case MM_DELETEITEM:
    case MM_REMOVEITEM: {
      HWND where;
      size_t i;
      // When the item is not found, the answer is this menu's unchanged count.
      if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where, &i)) return MRFROMSHORT(s ? s->items.size() : 0);
      MenuState* ws = state<MenuState>(where);
      HWND sub = ws->items[i].mi.hwndSubMenu;
      ws->items.erase(ws->items.begin() + (ptrdiff_t)i);
      // A highlight that now points past the end is dropped.
      if (ws->sel >= (LONG)ws->items.size()) ws->sel = -1;
      // Read before the calls below, which can run other code that changes the menu.
      size_t left = ws->items.size();
      changed(where);
      // MM_REMOVEITEM differs here: the submenu window lives on for the caller to use again.
      if (msg == MM_DELETEITEM && sub && wm::find(sub)) WinDestroyWindow(sub);
      return MRFROMSHORT(left);
    }
    case MM_QUERYITEMCOUNT:
      return MRFROMSHORT(s ? s->items.size() : 0);
    case MM_ITEMIDFROMPOSITION: {
      LONG i = (SHORT)SHORT1FROMMP(mp1);
      if (!s || i < 0 || i >= (LONG)s->items.size()) return MRFROMSHORT((SHORT)MIT_ERROR);
      return MRFROMSHORT(s->items[(size_t)i].mi.id);
    }
    case MM_ITEMPOSITIONFROMID: {
      HWND where;
      size_t i;
      if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where, &i)) return MRFROMSHORT((SHORT)MIT_NONE);
      // Counted within the menu that holds the item, which may be a submenu of the one asked.
      return MRFROMSHORT(i);
    }
    case MM_QUERYITEMRECT: {
      HWND where;
      size_t i;
      PRECTL out = static_cast<PRECTL>(PVOIDFROMMP(mp2));
      // The rectangle is in the coordinates of the menu that holds the item.
      if (!out || !findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where, &i)) return 0;
      *out = itemRect(where, state<MenuState>(where), i);
      return MRFROMLONG(TRUE);
    }
    case MM_SELECTITEM: {
      HWND where;
      size_t i;
      if (!s) return 0;
      if ((SHORT)SHORT1FROMMP(mp1) == MIT_NONE) {
        // Set directly, not through MenuMode, so the owner gets no WM_MENUSELECT.
        s->sel = -1;
        invalidate(hwnd);
        return MRFROMLONG(TRUE);
      }
      if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where, &i)) return 0;
      state<MenuState>(where)->sel = (LONG)i;
      invalidate(where);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYSELITEMID:
      if (!s || s->sel < 0) return MRFROMSHORT((SHORT)MIT_NONE);
      return MRFROMSHORT(s->items[(size_t)s->sel].mi.id);
    case MM_STARTMENUMODE:
      // Continues from the present highlight, or starts at item 0.
      if (s) MenuMode(hwnd).run(s->sel >= 0 ? s->sel : 0, true, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(TRUE);
    case MM_ENDMENUMODE:
      if (s) s->endMode = true;
      // The loop checks the flag of the outermost menu, so it is passed up along the openers to
      // reach that one.
      for (HWND o = s ? s->opener : 0; o; o = state<MenuState>(o) ? state<MenuState>(o)->opener : 0)
        if (MenuState* os = state<MenuState>(o)) {
          os->endMode = true;
          if (!os->opener) break;
        }
      // The loop waits for a message before it looks at the flag; this one wakes it.
      WinPostMsg(hwnd, WM_NULL, 0, 0);
      return MRFROMLONG(TRUE);
    case WM_SIZE:
      // A new width can wrap the bar differently, so the whole of it is drawn again.
      invalidate(hwnd);
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_MENU);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
