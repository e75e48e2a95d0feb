// Accelerator tables and key translation. A key is tried against the tables of the frames that
// contain the focus window, innermost first, then the queue's table, and only then against the
// mnemonics of those frames' menu bars (and F10 / a lone Alt for menu mode).
#include <cwctype>
#include <map>
#include <vector>

#include "platform/win/ctl_common.h"

using namespace ctl;

namespace {

std::map<HACCEL, std::vector<ACCEL>>& tables() {
  static std::map<HACCEL, std::vector<ACCEL>> t;
  return t;
}
HACCEL nextHandle = 0x0A000001;
HACCEL queueTable = 0;

// Whether `cmd` is a disabled item of the frame's menu: its accelerator then sends nothing.
bool disabledInMenu(Window* frame, USHORT cmd) {
  HWND menu = WinWindowFromID(frame->hwnd, FID_MENU);
  if (!menu) return false;
  MENUITEM mi;
  if (!LONGFROMMR(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(cmd, TRUE), MPFROMP(&mi)))) return false;
  return (mi.afAttribute & MIA_DISABLED) != 0;
}

bool matches(const ACCEL& a, USHORT fl, USHORT vk, ULONG ch) {
  USHORT mods = fl & (KC_SHIFT | KC_CTRL | KC_ALT);
  // AltGr composes characters: it counts as neither Alt nor Ctrl.
  if (WinGetKeyState(HWND_DESKTOP, VK_ALTGRAF) & 0x8000) mods &= (USHORT)~(KC_CTRL | KC_ALT);
  USHORT want = 0;
  if (a.fs & AF_SHIFT) want |= KC_SHIFT;
  if (a.fs & AF_CONTROL) want |= KC_CTRL;
  if (a.fs & AF_ALT) want |= KC_ALT;
  if (a.fs & AF_LONEKEY) return (fl & KC_LONEKEY) && (fl & KC_VIRTUALKEY) && vk == a.key;
  if (fl & KC_KEYUP) return false;
  if (a.fs & AF_VIRTUALKEY) return (fl & KC_VIRTUALKEY) && vk == a.key && mods == want;
  if (a.fs & AF_CHAR) {
    if (!ch) return false;
    // Letters compare without regard to case; Shift comes from the modifier state, so Caps
    // Lock does not matter.
    if ((ULONG)std::towlower((wint_t)ch) != (ULONG)std::towlower((wint_t)a.key)) return false;
    return mods == want;
  }
  return false;
}

bool translate(HACCEL h, Window* frame, PQMSG q) {
  auto it = tables().find(h);
  if (it == tables().end()) return false;
  USHORT fl = SHORT1FROMMP(q->mp1), vk = SHORT2FROMMP(q->mp2);
  ULONG ch = SHORT1FROMMP(q->mp2);
  for (const ACCEL& a : it->second) {
    if (!matches(a, fl, vk, ch)) continue;
    if (frame && disabledInMenu(frame, a.cmd)) {
      q->msg = WM_NULL;  // taken, but the command is not available now
      return true;
    }
    q->msg = (a.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (a.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
    q->hwnd = frame ? frame->hwnd : q->hwnd;
    q->mp1 = MPFROMSHORT(a.cmd);
    q->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return true;
  }
  return false;
}

}  // namespace

void accelSetQueueTable(HACCEL h) { queueTable = h; }

HACCEL accelQueueTable() { return queueTable; }

HACCEL WinCreateAccelTable(HAB, PACCELTABLE pAccelTable) {
  if (!pAccelTable) {
    wm::setError(PMERR_INVALID_PARM);
    return 0;
  }
  HACCEL h = nextHandle++;
  std::vector<ACCEL>& t = tables()[h];
  t.assign(pAccelTable->aaccel, pAccelTable->aaccel + pAccelTable->cAccel);
  return h;
}

BOOL WinDestroyAccelTable(HACCEL haccel) {
  if (!tables().erase(haccel)) return FALSE;
  if (queueTable == haccel) queueTable = 0;
  return TRUE;
}

ULONG WinCopyAccelTable(HACCEL haccel, PACCELTABLE pAccelTable, ULONG cbCopyMax) {
  auto it = tables().find(haccel);
  if (it == tables().end()) return 0;
  ULONG need = (ULONG)(sizeof(ACCELTABLE) + sizeof(ACCEL) * (it->second.empty() ? 0 : it->second.size() - 1));
  if (!pAccelTable) return need;
  if (cbCopyMax < sizeof(ACCELTABLE) - sizeof(ACCEL)) return 0;
  size_t fit = (cbCopyMax - (sizeof(ACCELTABLE) - sizeof(ACCEL))) / sizeof(ACCEL);
  size_t n = std::min(fit, it->second.size());
  pAccelTable->cAccel = (USHORT)n;
  pAccelTable->codepage = 0;
  for (size_t i = 0; i < n; ++i) pAccelTable->aaccel[i] = it->second[i];
  return (ULONG)(sizeof(ACCELTABLE) - sizeof(ACCEL) + n * sizeof(ACCEL));
}

BOOL WinTranslateAccel(HAB, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
  if (!pqmsg || pqmsg->msg != WM_CHAR) return FALSE;
  Window* f = wm::frameOf(wm::find(hwnd));
  return translate(haccel, f, pqmsg) ? TRUE : FALSE;
}

BOOL accelTranslate(PQMSG q) {
  if (!q || q->msg != WM_CHAR) return FALSE;
  Window* w = wm::find(q->hwnd);
  if (!w) return FALSE;
  std::vector<Window*> frames;
  for (Window* f = wm::frameOf(w); f; f = wm::frameOf(wm::find(f->parent))) frames.push_back(f);
  for (Window* f : frames)
    if (f->accel && translate(f->accel, f, q)) return TRUE;
  if (queueTable && translate(queueTable, frames.empty() ? nullptr : frames.back(), q)) return TRUE;

  // The frame keys: system menu, restore, move, size, minimise, maximise, close.
  HWND target = 0;
  USHORT sc = wm::frameKeyCommand(frames, SHORT1FROMMP(q->mp1), SHORT2FROMMP(q->mp2),
                                  SHORT1FROMMP(q->mp2), &target);
  if (sc) {
    *q = QMSG{target, WM_SYSCOMMAND, MPFROMSHORT(sc), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE),
              q->time, q->ptl, 0};
    return TRUE;
  }

  // Menu mnemonics and menu mode, through the nearest menu bar around the focus.
  USHORT fl = SHORT1FROMMP(q->mp1), vk = SHORT2FROMMP(q->mp2);
  ULONG ch = SHORT1FROMMP(q->mp2);
  bool altGr = WinGetKeyState(HWND_DESKTOP, VK_ALTGRAF) & 0x8000;
  for (Window* f : frames) {
    HWND menu = WinWindowFromID(f->hwnd, FID_MENU);
    if (!menu || !WinIsWindowVisible(menu)) continue;
    bool f10 = (fl & KC_VIRTUALKEY) && vk == VK_F10 && !(fl & KC_KEYUP) && !(fl & (KC_SHIFT | KC_CTRL | KC_ALT));
    bool loneAlt = (fl & KC_KEYUP) && (fl & KC_LONEKEY) && (fl & KC_VIRTUALKEY) && vk == VK_ALT;
    bool altChar = !(fl & KC_KEYUP) && (fl & KC_ALT) && !(fl & KC_CTRL) && !altGr && ch;
    if (f10 || loneAlt) {
      *q = QMSG{menu, WMP_MENUKEY, 0, 0, q->time, q->ptl, 0};
      return TRUE;
    }
    if (altChar) {
      // Only a bar that has the mnemonic takes the key; else it goes on to the focus window.
      if (!LONGFROMMR(WinSendMsg(menu, WMP_MENUKEY, MPFROMLONG(ch), MPFROMLONG(1)))) continue;
      *q = QMSG{menu, WMP_MENUKEY, MPFROMLONG(ch), 0, q->time, q->ptl, 0};
      return TRUE;
    }
  }
  return FALSE;
}
