// The frame's system commands: which ones a frame offers, its system menu, the keys that send
// them, and moving and sizing a frame with the arrow keys.
#include <algorithm>
#include <string>

#include "platform/pm_texts.h"
#include "platform/win/ctl_common.h"
#include "platform/win/wm.h"

namespace wm {
namespace {

// A frame inside another window answers the Ctrl keys, so that Alt+F4 and its kin stay with
// the top-level frame around it.
bool insideWindow(const Window* f) { return f->parent != HWND_DESKTOP; }

struct SystemItem {
  USHORT sc;
  ULONG text;  // in the window system's table of texts
  USHORT vk;
};

const SystemItem kItems[] = {
    {SC_RESTORE, STX_SYSMENU_RESTORE, VK_F5},   {SC_MOVE, STX_SYSMENU_MOVE, VK_F7},
    {SC_SIZE, STX_SYSMENU_SIZE, VK_F8},         {SC_MINIMIZE, STX_SYSMENU_MINIMIZE, VK_F9},
    {SC_MAXIMIZE, STX_SYSMENU_MAXIMIZE, VK_F10}, {SC_CLOSE, STX_SYSMENU_CLOSE, VK_F4},
};

// Whether the frame's flags give it the command at all (its state aside).
bool hasCommand(const Window* f, USHORT sc) {
  ULONG fl = f->frameFlags;
  switch (sc) {
    case SC_RESTORE: return (fl & (FCF_MINBUTTON | FCF_MAXBUTTON)) != 0;
    case SC_MOVE: return (fl & FCF_TITLEBAR) != 0;
    case SC_SIZE: return (fl & FCF_SIZEBORDER) != 0;
    case SC_MINIMIZE: return (fl & FCF_MINBUTTON) != 0;
    case SC_MAXIMIZE: return (fl & FCF_MAXBUTTON) != 0;
    case SC_CLOSE: return (fl & (FCF_SYSMENU | FCF_CLOSEBUTTON)) != 0;
    case SC_SYSMENU: return (fl & FCF_SYSMENU) != 0;
    default: return false;
  }
}

std::string keyText(const Window* f, USHORT vk) {
  return std::string(WinQueryStandardText(insideWindow(f) ? STX_KEY_CTRL : STX_KEY_ALT)) + "+F" +
         std::to_string(vk - VK_F1 + 1);
}

HWND buildMenu(Window* f) {
  HWND menu = WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0,
                              0, 0, f->hwnd, HWND_TOP, FID_SYSMENU, nullptr, nullptr);
  if (!menu) return 0;
  for (const SystemItem& it : kItems) {
    if (!hasCommand(f, it.sc)) continue;
    if (it.sc == SC_CLOSE) {
      MENUITEM sep{MIT_END, MIS_SEPARATOR, 0, 0, 0, 0};
      WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&sep), nullptr);
    }
    MENUITEM mi{MIT_END, MIS_TEXT | MIS_SYSCOMMAND, 0, it.sc, 0, 0};
    if (!frameAllows(f, it.sc)) mi.afAttribute = MIA_DISABLED;
    std::string text = std::string(WinQueryStandardText(it.text)) + "\t" + keyText(f, it.vk);
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(text.c_str()));
  }
  return menu;
}

// The frames a frame key may reach: the top-level frame, and the innermost frame inside a
// window that has a system menu.
Window* keyTarget(const std::vector<Window*>& frames, bool inner) {
  if (frames.empty()) return nullptr;
  if (!inner) return insideWindow(frames.back()) ? nullptr : frames.back();
  for (Window* f : frames)
    if (insideWindow(f) && (f->frameFlags & FCF_SYSMENU)) return f;
  return nullptr;
}

}  // namespace

bool frameAllows(const Window* f, USHORT sc) {
  if (!f || !f->isFrame || !hasCommand(f, sc)) return false;
  bool min = f->style & WS_MINIMIZED, max = f->style & WS_MAXIMIZED;
  switch (sc) {
    case SC_RESTORE: return min || max;
    case SC_MOVE: return !max;
    case SC_SIZE: return !min && !max;
    case SC_MINIMIZE: return !min;
    case SC_MAXIMIZE: return !max;
    default: return true;
  }
}

void openSystemMenu(HWND frame, bool keyboard) {
  Window* f = find(frame);
  if (!f || !hasCommand(f, SC_SYSMENU)) return;
  HWND box = WinWindowFromID(frame, FID_SYSMENU);
  Window* b = find(box);
  // Below the system-menu box; a minimised frame shows none: below the frame itself.
  RECTL anchor = b && isShowing(b) ? desktopRect(b) : desktopRect(f);
  if (!(b && isShowing(b))) anchor.yTop = anchor.yBottom;
  HWND menu = buildMenu(f);
  if (!menu) return;
  ctl::popupMenuBelow(menu, anchor, keyboard);
  if (find(menu)) WinDestroyWindow(menu);
}

USHORT frameKeyCommand(const std::vector<Window*>& frames, USHORT fl, USHORT vk, ULONG ch,
                       HWND* target) {
  if (fl & KC_KEYUP) return 0;
  USHORT mods = fl & (KC_SHIFT | KC_CTRL | KC_ALT);
  bool virt = fl & KC_VIRTUALKEY;
  // Enter on a minimised frame brings it back.
  if (!mods && virt && (vk == VK_NEWLINE || vk == VK_ENTER)) {
    for (Window* f : frames)
      if (f->parent == HWND_DESKTOP || (f->frameFlags & FCF_TITLEBAR)) {
        if (!(f->style & WS_MINIMIZED)) return 0;
        *target = f->hwnd;
        return SC_RESTORE;
      }
    return 0;
  }
  if (mods != KC_ALT && mods != KC_CTRL) return 0;
  Window* f = keyTarget(frames, mods == KC_CTRL);
  if (!f) return 0;
  USHORT sc = 0;
  if ((virt && vk == VK_SPACE) || ch == ' ') {
    if (mods == KC_ALT) sc = SC_SYSMENU;
  } else if (ch == '-') {
    if (mods == KC_ALT && (f = keyTarget(frames, true))) sc = SC_SYSMENU;
  } else if (virt) {
    for (const SystemItem& it : kItems)
      if (it.vk == vk) sc = it.sc;
  }
  if (!sc || !frameAllows(f, sc)) return 0;
  *target = f->hwnd;
  return sc;
}

void trackKeyboard(HWND frame, bool size) {
  Window* f = find(frame);
  if (!f) return;
  const RECTL start{f->x, f->y, f->x + f->cx, f->y + f->cy};
  const LONG minSize = 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  RECTL r = start;
  int edges = 0;  // sizing: 1 left, 2 right, 4 bottom, 8 top, chosen by the first arrows
  auto place = [&](const RECTL& to) {
    if (find(frame))
      WinSetWindowPos(frame, 0, to.xLeft, to.yBottom, to.xRight - to.xLeft, to.yTop - to.yBottom,
                      SWP_MOVE | (size ? SWP_SIZE : 0));
  };
  QMSG q;
  for (;;) {
    if (!WinGetMsg(0, &q, 0, 0, 0)) {
      WinPostMsg(0, WM_QUIT, 0, 0);
      return;
    }
    if (!find(frame)) return;
    if (q.msg == WM_BUTTON1DOWN || q.msg == WM_BUTTON2DOWN) return;
    if (q.msg != WM_CHAR) {
      WinDispatchMsg(0, &q);
      continue;
    }
    USHORT fl = SHORT1FROMMP(q.mp1), vk = SHORT2FROMMP(q.mp2);
    if ((fl & KC_KEYUP) || !(fl & KC_VIRTUALKEY)) continue;
    if (vk == VK_ENTER || vk == VK_NEWLINE) return;
    if (vk == VK_ESC) {
      place(start);
      return;
    }
    LONG step = (fl & KC_CTRL) ? 1 : 8, dx = 0, dy = 0;
    if (vk == VK_LEFT) dx = -step;
    if (vk == VK_RIGHT) dx = step;
    if (vk == VK_DOWN) dy = -step;
    if (vk == VK_UP) dy = step;
    if (!dx && !dy) continue;
    if (!size) {
      r = RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
    } else {
      if (dx && !(edges & 3)) {
        edges |= dx < 0 ? 1 : 2;
        continue;
      }
      if (dy && !(edges & 12)) {
        edges |= dy < 0 ? 4 : 8;
        continue;
      }
      if (edges & 1) r.xLeft = std::min(r.xLeft + dx, r.xRight - minSize);
      if (edges & 2) r.xRight = std::max(r.xRight + dx, r.xLeft + minSize);
      if (edges & 4) r.yBottom = std::min(r.yBottom + dy, r.yTop - minSize);
      if (edges & 8) r.yTop = std::max(r.yTop + dy, r.yBottom + minSize);
    }
    place(r);
  }
}

}  // namespace wm
