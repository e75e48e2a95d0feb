// Input: mouse and key routing with double clicks, key state, capture, activation and focus.
#include "platform/win/input.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "platform/win/surface.h"

namespace wm {

// The frame that takes part in activation for `w`: the nearest frame around it that is a
// top-level window or has a title bar. Frames without one (views, the tool window, the status
// line) belong to the frame around them.
namespace {

Window* activationFrameOf(Window* w) {
  for (Window* f = frameOf(w); f; f = frameOf(find(f->parent)))
    if (f->parent == HWND_DESKTOP || (f->frameFlags & FCF_TITLEBAR)) return f;
  return nullptr;
}

}  // namespace

namespace {

std::deque<HostEvent> raw;
std::deque<QMSG> routed;
POINTL ptr{0, 0};
uint16_t keys[256];  // 0x8000 down, 0x0001 toggled
HWND capture = 0;
HWND active = 0;
HWND focus = 0;
ULONG buttonsDown = 0;
HPOINTER currentPointer = 0;
ULONG alarms = 0;
HWND flashFrame = 0;
ULONG flashUntil = 0;
bool loneKey = false;

struct LastClick {
  int button = 0;
  ULONG time = 0;
  POINTL pt{0, 0};
  bool wasDouble = false;
} lastClick;

SHORT clamp16(LONG v) {
  return static_cast<SHORT>(std::max<LONG>(-32768, std::min<LONG>(32767, v)));
}

void updateGrab() {
  if (hostExists()) host().setGrab(capture != 0 || buttonsDown != 0);
}

USHORT kcModifiers(ULONG mods) {
  USHORT f = 0;
  if (mods & HOSTMOD_SHIFT) f |= KC_SHIFT;
  if (mods & HOSTMOD_CTRL) f |= KC_CTRL;
  if (mods & HOSTMOD_ALT) f |= KC_ALT;
  return f;
}

void setModifierState(ULONG mods) {
  auto set = [](int vk, bool down) {
    keys[vk] = static_cast<USHORT>(down ? (keys[vk] | 0x8000) : (keys[vk] & ~0x8000));
  };
  set(VK_SHIFT, mods & HOSTMOD_SHIFT);
  set(VK_CTRL, mods & HOSTMOD_CTRL);
  set(VK_ALT, mods & HOSTMOD_ALT);
}

// Mouse target: the capture window, or the window under the pointer; over a minimised frame,
// the frame itself, which moves and restores it whatever its client shows.
Window* mouseTarget(POINTL& local) {
  HWND h = capture;
  if (!h || !find(h)) {
    POINTL p = ptr;
    h = WinWindowFromPoint(HWND_DESKTOP, &p, TRUE);
    if (!h) h = HWND_DESKTOP;
    for (Window* a = find(h); a && a != desktop(); a = find(a->parent))
      if (a->isFrame && (a->style & WS_MINIMIZED)) h = a->hwnd;
  }
  Window* w = find(h);
  if (!w) return nullptr;
  POINTL o = desktopOrigin(w);
  local = POINTL{ptr.x - o.x, ptr.y - o.y};
  return w;
}

// A click activates the innermost frame around it unless that frame is already in the active chain.
void clickActivate(Window* w) {
  Window* f = activationFrameOf(w);
  if (!f) return;
  if (active && isAncestor(f->hwnd, active)) return;
  setActive(f->hwnd, true);
}

// Shift+Tab is the back-tab key, whatever the host calls it; a release ends both.
HostEvent withBackTab(const HostEvent& in) {
  HostEvent ev = in;
  bool tab = ev.vkey == VK_TAB || ev.vkey == VK_BACKTAB;
  if (tab && ev.type == HostEventType::KeyUp) {
    keys[VK_TAB] &= static_cast<uint16_t>(~0x8000);
    keys[VK_BACKTAB] &= static_cast<uint16_t>(~0x8000);
  }
  if (tab && (ev.mods & HOSTMOD_SHIFT)) {
    ev.vkey = VK_BACKTAB;
    ev.ch = 0;
  } else if (tab) {
    ev.vkey = VK_TAB;
  }
  return ev;
}

bool routeOne(const HostEvent& in, QMSG& q) {
  const HostEvent ev = withBackTab(in);
  q = QMSG{};
  q.time = host().now();
  switch (ev.type) {
    case HostEventType::MouseMove:
    case HostEventType::ButtonDown:
    case HostEventType::ButtonUp: {
      ptr = POINTL{ev.x, ev.y};
      setModifierState(ev.mods);
      int b = ev.button;
      int vk = b == 1 ? VK_BUTTON1 : b == 2 ? VK_BUTTON2 : VK_BUTTON3;
      ULONG msgBase = b == 1 ? WM_BUTTON1DOWN : b == 2 ? WM_BUTTON2DOWN : WM_BUTTON3DOWN;
      if (ev.type == HostEventType::ButtonDown) {
        keys[vk] |= 0x8000;
        buttonsDown |= 1u << b;
        updateGrab();
      } else if (ev.type == HostEventType::ButtonUp) {
        keys[vk] &= static_cast<USHORT>(~0x8000);
        buttonsDown &= ~(1u << b);
        updateGrab();
      }
      POINTL local;
      Window* w = mouseTarget(local);
      if (!w) return false;
      bool blocked = !capture && !isEnabledChain(w);
      if (blocked) {
        // Input to a disabled window (or one inside a disabled owner) is refused.
        if (ev.type == HostEventType::MouseMove)
          WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
        else if (ev.type == HostEventType::ButtonDown)
          lastClick = LastClick{};
        return false;
      }
      q.hwnd = w->hwnd;
      q.ptl = ptr;
      q.mp1 = MPFROM2SHORT(clamp16(local.x), clamp16(local.y));
      q.mp2 = MPFROM2SHORT(0, kcModifiers(ev.mods));
      if (ev.type == HostEventType::MouseMove) {
        q.msg = WM_MOUSEMOVE;
      } else if (ev.type == HostEventType::ButtonDown) {
        ULONG dbl = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME));
        LONG cxd = WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK),
             cyd = WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK);
        bool isDouble =
            lastClick.button == b && !lastClick.wasDouble && q.time - lastClick.time <= dbl &&
            std::labs(ptr.x - lastClick.pt.x) <= cxd && std::labs(ptr.y - lastClick.pt.y) <= cyd;
        lastClick = LastClick{b, q.time, ptr, isDouble};
        q.msg = isDouble ? msgBase + 2 : msgBase;
        // A window that holds the capture while the pointer is over it (picture windows do)
        // is activated by a click on it as any other window is.
        POINTL at = ptr;
        const HWND under = capture ? WinWindowFromPoint(HWND_DESKTOP, &at, TRUE) : 0;
        if (!capture || (under && isAncestor(capture, under))) {
          clickActivate(w);
          if (!find(q.hwnd)) return false;
        }
      } else {
        q.msg = msgBase + 1;
      }
      return true;
    }
    case HostEventType::KeyDown:
    case HostEventType::KeyUp: {
      bool up = ev.type == HostEventType::KeyUp;
      setModifierState(ev.mods);
      bool isModifier = ev.vkey == VK_SHIFT || ev.vkey == VK_CTRL || ev.vkey == VK_ALT;
      if (ev.vkey) {
        if (up) {
          keys[ev.vkey] &= static_cast<USHORT>(~0x8000);
        } else {
          if (!(keys[ev.vkey] & 0x8000)) keys[ev.vkey] ^= 0x0001;
          keys[ev.vkey] |= 0x8000;
        }
      }
      USHORT fl = kcModifiers(ev.mods) | KC_SCANCODE;
      if (up) fl |= KC_KEYUP;
      if (ev.repeat) fl |= KC_PREVDOWN;
      if (ev.vkey) fl |= KC_VIRTUALKEY;
      bool ctrlAlt = ev.mods & (HOSTMOD_CTRL | HOSTMOD_ALT);
      if (ev.ch && !ctrlAlt) fl |= KC_CHAR;
      if (isModifier) {
        if (!up)
          loneKey = true;
        else if (loneKey)
          fl |= KC_LONEKEY;
      } else {
        loneKey = false;
      }
      HWND h = focus && find(focus) ? focus : active;
      Window* w = find(h);
      if (!w || !isEnabledChain(w)) return false;
      q.hwnd = h;
      q.msg = WM_CHAR;
      q.ptl = ptr;
      q.mp1 = MPFROMSH2CH(fl, 1, ev.scan);
      q.mp2 = MPFROM2SHORT(static_cast<USHORT>(ev.ch <= 0xFFFF ? ev.ch : 0), ev.vkey);
      return true;
    }
    default: return false;
  }
}

// After the desktop shrank: windows that fit move fully onto it, larger ones keep their top-left
// corner (and so the title bar) on it.
void keepTopLevelReachable() {
  Window* d = desktop();
  for (HWND c : std::vector<HWND>(d->children)) {
    Window* w = find(c);
    if (!w) continue;
    LONG x = std::max<LONG>(0, std::min(w->x, d->cx - w->cx));
    LONG y = std::min(w->y, d->cy - w->cy);
    if (w->cy <= d->cy) y = std::max<LONG>(0, y);
    if (x != w->x || y != w->y) WinSetWindowPos(c, 0, x, y, 0, 0, SWP_MOVE);
  }
}

}  // namespace

namespace input {

POINTL pointerPos() { return ptr; }

void hostEvent(const HostEvent& ev) {
  switch (ev.type) {
    case HostEventType::Resize: {
      Window* d = desktop();
      d->cx = ev.cx;
      d->cy = ev.cy;
      visChanged();
      keepTopLevelReachable();
      invalidateWindowFull(d, true);
      return;
    }
    case HostEventType::Restored:
      // The host window came back from the task bar: so does a minimised main frame.
      for (HWND c : std::vector<HWND>(desktop()->children)) {
        Window* w = find(c);
        if (w && w->isFrame && !w->owner && (w->style & WS_MINIMIZED))
          WinSetWindowPos(c, 0, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE);
      }
      return;
    case HostEventType::Expose: invalidateWindowFull(desktop(), true); return;
    case HostEventType::Quit: {
      // Closing the host window closes the main frame, so the program can ask about its work.
      for (HWND c : desktop()->children) {
        Window* w = find(c);
        if (w && w->isFrame && !w->owner && (w->style & WS_VISIBLE) && !w->destroying) {
          WinPostMsg(c, WM_CLOSE, 0, 0);
          return;
        }
      }
      WinPostMsg(0, WM_QUIT, 0, 0);
      return;
    }
    case HostEventType::MouseMove:
      if (!raw.empty() && raw.back().type == HostEventType::MouseMove) {
        raw.back() = ev;
        return;
      }
      raw.push_back(ev);
      return;
    case HostEventType::None: return;
    default: raw.push_back(ev);
  }
}

bool takeInput(QMSG* q, HWND filt, ULONG first, ULONG last, bool remove) {
  for (;;) {
    for (auto it = routed.begin(); it != routed.end(); ++it) {
      bool ok = true;
      if (filt && it->hwnd != filt && !isAncestor(filt, it->hwnd)) ok = false;
      if (ok && !(first == 0 && last == 0)) {
        if (first <= last)
          ok = it->msg >= first && it->msg <= last;
        else
          ok = it->msg >= first || it->msg <= last;
      }
      if (!ok) continue;
      *q = *it;
      if (remove) routed.erase(it);
      return true;
    }
    if (raw.empty()) return false;
    // Route one more event: routing has effects (activation, key state) in input order.
    HostEvent ev = raw.front();
    raw.pop_front();
    QMSG m;
    if (routeOne(ev, m)) routed.push_back(m);
  }
}

bool pending() { return !raw.empty() || !routed.empty(); }

void windowDestroyed(HWND hwnd) {
  routed.erase(
      std::remove_if(routed.begin(), routed.end(), [&](const QMSG& q) { return q.hwnd == hwnd; }),
      routed.end());
  if (focus == hwnd) focus = 0;
  if (active == hwnd) active = 0;
}

ULONG alarmCount() { return alarms; }

ULONG nextDeadline() { return flashFrame ? flashUntil : ~0u; }

void tick(ULONG now) {
  if (!flashFrame || static_cast<LONG>(now - flashUntil) < 0) return;
  Window* f = find(flashFrame);
  flashFrame = 0;
  if (f && active && isAncestor(f->hwnd, active)) frameSetHilite(f, true);
}

}  // namespace input

// ---- Capture -----------------------------------------------------------------------------------

void releaseCaptureOf(HWND hwnd) {
  if (capture && (capture == hwnd || isAncestor(hwnd, capture))) {
    capture = 0;
    updateGrab();
  }
}

void cancelCaptureForModal() {
  capture = 0;
  updateGrab();
}

// ---- Activation --------------------------------------------------------------------------------

namespace {

std::vector<HWND> activeChain(HWND h) {
  std::vector<HWND> chain;  // innermost first
  for (Window* w = activationFrameOf(find(h)); w; w = activationFrameOf(find(w->parent)))
    chain.push_back(w->hwnd);
  return chain;
}

// Brings the activation frame of `w` and those around it to the top of their siblings.
void raiseChain(Window* w) {
  // Only the frames of the chain move; the windows between them keep their places.
  for (Window* f = activationFrameOf(w); f; f = activationFrameOf(find(f->parent))) {
    Window* p = find(f->parent);
    if (p && !p->children.empty() && p->children.front() != f->hwnd)
      WinSetWindowPos(f->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  }
}

void setFocusInternal(HWND h);

// Makes `next` the active window: the frames of the old chain that are not in the new one lose
// activation (innermost first), then those of the new chain that were not active gain it
// (outermost first).
void switchActive(HWND next) {
  std::vector<HWND> oldChain = activeChain(active), newChain = activeChain(next);
  HWND was = active;
  active = next;
  for (HWND o : oldChain) {
    if (std::find(newChain.begin(), newChain.end(), o) != newChain.end()) continue;
    if (Window* ow = find(o)) frameSetHilite(ow, false);
    WinSendMsg(o, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(next));
  }
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
    if (std::find(oldChain.begin(), oldChain.end(), *it) != oldChain.end()) continue;
    if (Window* nw = find(*it)) frameSetHilite(nw, true);
    WinSendMsg(*it, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(was));
  }
}

}  // namespace

bool setActive(HWND hwnd, bool fromClick) {
  Window* w = find(hwnd);
  if (!w || w == desktop()) {
    if (!hwnd && active) {
      switchActive(0);
      return true;
    }
    return false;
  }
  Window* f = activationFrameOf(w);
  if (!f) f = topLevelOf(w);
  if (!f || f->destroying) return false;
  // A window that takes no input (a modal dialog's owner and what lies in it, a dialog
  // disabled for the run) cannot take the activation from the dialog, whoever asks.
  if (!isEnabledChain(f)) return false;
  // A top-level frame gets back the descendant that was active in it.
  if (f->parent == HWND_DESKTOP && f->lastActiveChild && f->lastActiveChild != f->hwnd) {
    Window* c = find(f->lastActiveChild);
    if (c && !c->destroying && isAncestor(f->hwnd, c->hwnd) && isShowing(c)) f = c;
  }
  if (active && (active == f->hwnd || (fromClick && isAncestor(f->hwnd, active)))) {
    raiseChain(find(active));
    return true;
  }
  if (active && isAncestor(f->hwnd, active) && !fromClick) {
    raiseChain(find(active));
    return true;
  }
  if (Window* top = topLevelOf(f)) top->lastActiveChild = f->hwnd;
  raiseChain(f);
  switchActive(f->hwnd);
  // Focus goes into the newly active frame unless it is there already.
  Window* af = find(active);
  if (af && !(focus && isAncestor(af->hwnd, focus))) {
    HWND target = af->lastFocus;
    if (!target || !find(target) || !isAncestor(af->hwnd, target)) {
      target = WinWindowFromID(af->hwnd, FID_CLIENT);
      if (!target) target = af->hwnd;
    }
    setFocusInternal(target);
  }
  return true;
}

bool inActiveChain(const Window* frame) {
  if (!frame || !frame->isFrame || !active) return false;
  for (Window* w = activationFrameOf(find(active)); w; w = activationFrameOf(find(w->parent)))
    if (w == frame) return true;
  return false;
}

namespace {

// Finds a new active window after `w` goes away or hides.
void activateSuccessor(Window* w) {
  HWND next = 0;
  if (w->parent != HWND_DESKTOP) {
    Window* pf = activationFrameOf(find(w->parent));
    if (pf) next = pf->hwnd;
    // A child frame gives the activation to the next frame beside it, topmost first, as a
    // top-level one does; the frame around them only when none is left.
    if (w->isFrame)
      if (Window* parent = find(w->parent))
        for (HWND c : parent->children) {
          Window* k = find(c);
          if (k && k != w && k->isFrame && !k->destroying && isShowing(k) && isEnabledChain(k)) {
            next = c;
            break;
          }
        }
    if (Window* top = pf ? topLevelOf(pf) : nullptr) top->lastActiveChild = 0;
  } else {
    Window* o = activationFrameOf(find(w->owner));
    if (o && o != w && !o->destroying && isShowing(o)) next = o->hwnd;
    if (!next)
      for (HWND c : desktop()->children) {
        Window* k = find(c);
        if (k && k != w && !k->destroying && isShowing(k) && k->isFrame) {
          next = c;
          break;
        }
      }
  }
  if (next && w->parent == HWND_DESKTOP) {
    // The top-level window that takes over gets back the child frame that was active in it.
    setActive(next, false);
    if (active == w->hwnd) switchActive(next);
  } else {
    switchActive(next);
    if (Window* top = topLevelOf(find(next))) top->lastActiveChild = next;
  }
  if (focus && isAncestor(w->hwnd, focus)) {
    HWND t = next ? WinWindowFromID(next, FID_CLIENT) : 0;
    setFocusInternal(t ? t : next);
  }
}

}  // namespace

void activationWindowDestroyed(Window* w) {
  if (active && isAncestor(w->hwnd, active)) activateSuccessor(w);
  if (focus && isAncestor(w->hwnd, focus)) setFocusInternal(0);
}

void focusWindowHidden(Window* w) {
  if (active && isAncestor(w->hwnd, active)) activateSuccessor(w);
  if (focus && isAncestor(w->hwnd, focus)) {
    HWND client = active ? WinWindowFromID(active, FID_CLIENT) : 0;
    if (client && !isShowing(find(client))) client = 0;  // a minimised frame showing its icon
    setFocusInternal(client ? client : active);
  }
}

namespace {

void setFocusInternal(HWND h) {
  if (h == focus) return;
  HWND old = focus;
  focus = h;
  if (old && find(old)) WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(h), MPFROMSHORT(FALSE));
  if (focus != h) return;  // the old window moved the focus itself
  if (h && find(h)) {
    if (Window* f = activationFrameOf(find(h))) f->lastFocus = h;
    WinSendMsg(h, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
  }
}

}  // namespace

}  // namespace wm

using namespace wm;

// ---- Public calls ------------------------------------------------------------------------------

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
  if (hwnd && !find(hwnd)) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  return setActive(hwnd, false) ? TRUE : FALSE;
}

HWND WinQueryActiveWindow(HWND) { return active && find(active) ? active : 0; }

BOOL WinSetFocus(HWND, HWND hwnd) {
  Window* w = find(hwnd);
  if (hwnd && (!w || w->destroying)) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (hwnd == HWND_DESKTOP) hwnd = 0;
  // Keys to a window that takes no input are dropped: the focus stays where they arrive.
  if (hwnd && !isEnabledChain(w)) return FALSE;
  if (hwnd) {
    Window* f = activationFrameOf(w);
    if (f && active != f->hwnd) {
      // Activation would put the focus on the client; aim it at this window instead.
      f->lastFocus = hwnd;
      setActive(f->hwnd, false);
    }
  }
  setFocusInternal(hwnd);
  return TRUE;
}

HWND WinQueryFocus(HWND) { return focus && find(focus) ? focus : 0; }

BOOL WinSetCapture(HWND, HWND hwnd) {
  if (hwnd == HWND_DESKTOP) hwnd = 0;
  if (hwnd && !find(hwnd)) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  capture = hwnd;
  updateGrab();
  return TRUE;
}

HWND WinQueryCapture(HWND) { return capture && find(capture) ? capture : 0; }

LONG WinGetKeyState(HWND, LONG vkey) {
  if (vkey < 0 || vkey > 255) return 0;
  return static_cast<LONG>(static_cast<SHORT>(keys[vkey]));
}

LONG WinGetPhysKeyState(HWND, LONG sc) { return WinGetKeyState(HWND_DESKTOP, sc); }

BOOL WinQueryPointerPos(HWND, PPOINTL pptl) {
  if (!pptl) return FALSE;
  *pptl = ptr;
  return TRUE;
}

BOOL WinSetPointerPos(HWND, LONG x, LONG y) {
  ptr = POINTL{x, y};
  return TRUE;
}

// System pointers are 0x01000000 | SPTR_*, loaded ones 0x02000000 | resource id.
HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL) {
  if (iptr <= 0 || iptr > 0xFFFF) return 0;
  return static_cast<HPOINTER>(0x01000000u | static_cast<ULONG>(iptr));
}

BOOL WinRegisterPointerImage(ULONG idPointer, const uint32_t* argb, LONG cx, LONG cy, LONG xHot,
                             LONG yHot) {
  if (idPointer == 0 || idPointer > 0xFFFF || !argb || cx < 1 || cy < 1 || cx > 256 || cy > 256 ||
      xHot < 0 || yHot < 0 || xHot >= cx || yHot >= cy) {
    setError(PMERR_PARAMETER_OUT_OF_RANGE);
    return FALSE;
  }
  hostDefinePointer(idPointer, argb, cx, cy, xHot, yHot);
  // A pointer shown now takes its new image at once.
  const HPOINTER loaded = static_cast<HPOINTER>(0x02000000u | idPointer);
  if (currentPointer == loaded && hostExists()) host().setPointerShape(static_cast<LONG>(loaded));
  return TRUE;
}

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG idres) {
  if (idres == 0 || idres > 0xFFFF || !hostPointerImage(idres)) {
    setError(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  return static_cast<HPOINTER>(0x02000000u | idres);
}

BOOL WinDestroyPointer(HPOINTER hptr) { return (hptr >> 24) == 2 ? TRUE : FALSE; }

BOOL WinSetPointer(HWND, HPOINTER hptrNew) {
  if (hptrNew && (hptrNew >> 24) != 1 && (hptrNew >> 24) != 2) {
    setError(PMERR_INVALID_HPTR);
    return FALSE;
  }
  if (hptrNew == currentPointer) return TRUE;
  currentPointer = hptrNew;
  if (hostExists()) host().setPointerShape(hptrNew ? static_cast<LONG>(hptrNew) : 0);
  return TRUE;
}

HPOINTER WinQueryPointer(HWND) { return currentPointer; }

BOOL WinShowPointer(HWND, BOOL) { return TRUE; }

BOOL WinAlarm(HWND, ULONG rgfType) {
  ++alarms;
  if (hostExists()) host().beep(rgfType);
  // A short flash of the active frame's title bar makes the alarm visible without sound.
  if (Window* f = find(active)) {
    frameSetHilite(f, false);
    flashFrame = f->hwnd;
    flashUntil = host().now() + 150;
  }
  return TRUE;
}

void winCancelCaptureForModal() { wm::cancelCaptureForModal(); }
