// Position, size, z-order, visibility, minimise/maximise/restore and enabling.
#include <algorithm>

#include "platform/host/host.h"
#include "platform/win/wm.h"

namespace wm {}

using namespace wm;

namespace {

// The width and height a minimised frame gets; minMaxGeometry leaves its x and y alone.
const LONG kMinimizedSize = 64;

// Whether top-level window `c` is owned, directly or through its owner's owners, by `top`.
bool ownedBy(Window* c, HWND top) {
  // Walks from each window to the top-level window of its owner. The depth cap ends the walk even
  // if the owners form a cycle, and tl == o stops it when a window's owner lies inside that same
  // window.
  Window* o = c;
  for (int depth = 0; o && depth < 32; ++depth) {
    Window* tl = topLevelOf(find(o->owner));
    if (!tl || tl == o) return false;
    if (tl->hwnd == top) return true;
    o = tl;
  }
  return false;
}

// Owned top-level windows stay above their owner.
void keepOwnedAbove(HWND top) {
  auto& c = desktop()->children;
  // Collected in list order, front first, so the owned windows keep their order among themselves
  // when they are put back.
  std::vector<HWND> owned;
  for (HWND h : c)
    if (h != top && ownedBy(find(h), top)) owned.push_back(h);
  if (owned.empty()) return;
  // If top is not in the list, ownerPos is end(), each owned window then counts as above it and
  // nothing moves.
  auto ownerPos = std::find(c.begin(), c.end(), top);
  bool allAbove = true;
  for (HWND h : owned) allAbove &= std::find(c.begin(), ownerPos, h) != ownerPos;
  if (allAbove) return;
  // Erasing invalidates ownerPos, so the insertion looks the owner up again. Example: with A and B
  // owned by top, [X, top, A, Y, B] becomes [X, A, B, top, Y].
  for (HWND h : owned) c.erase(std::remove(c.begin(), c.end(), h), c.end());
  c.insert(std::find(c.begin(), c.end(), top), owned.begin(), owned.end());
}

// Fills in the geometry of a minimise, maximise or restore request; false when the frame is in
// that state already.
bool minMaxGeometry(Window* w, SWP& swp) {
  // Only swp and the restore rectangle change here. WinSetWindowPos sets the style bits later, so
  // it can still compare old and new state.
  bool isMin = w->style & WS_MINIMIZED, isMax = w->style & WS_MAXIMIZED;
  if ((swp.fl & SWP_MINIMIZE) && !isMin) {
    // Only a frame in its normal state saves its rectangle. One that goes from maximised to
    // minimised keeps the rectangle saved earlier, so a restore does not bring back the maximised
    // size.
    if (!isMax) {
      w->restore = RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy};
      w->hasRestore = true;
    }
    swp.x = w->x;
    swp.y = w->y;
    swp.cx = kMinimizedSize;
    swp.cy = kMinimizedSize;
    swp.fl |= SWP_SIZE | SWP_MOVE;
  } else if ((swp.fl & SWP_MAXIMIZE) && !isMax) {
    if (!isMin) {
      w->restore = RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy};
      w->hasRestore = true;
    }
    // The frame overshoots its parent by one border width on each side, which puts the borders
    // outside it. With a 640 x 480 parent and b = 4 the result is x = y = -4, cx = 648, cy = 488.
    Window* p = find(w->parent);
    LONG b = frameBorderWidth(w);
    swp.x = -b;
    swp.y = -b;
    swp.cx = (p ? p->cx : 0) + 2 * b;
    swp.cy = (p ? p->cy : 0) + 2 * b;
    swp.fl |= SWP_SIZE | SWP_MOVE;
  } else if ((swp.fl & SWP_RESTORE) && (isMin || isMax)) {
    // Without a saved rectangle the geometry stays as it is, but the function still returns true,
    // so the caller clears the minimised and maximised bits.
    if (w->hasRestore) {
      swp.x = w->restore.xLeft;
      swp.y = w->restore.yBottom;
      swp.cx = w->restore.xRight - w->restore.xLeft;
      swp.cy = w->restore.yTop - w->restore.yBottom;
      swp.fl |= SWP_SIZE | SWP_MOVE;
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Works in three stages: build an SWP and let the window edit it through messages, apply it and
// record what really changed, then repaint and notify. Each message may destroy the window, so w
// is looked up again after it. A window lost before the change is applied gives FALSE, one lost
// afterwards gives TRUE.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  Window* w = find(hwnd);
  if (!w || isDesktop(hwnd) || hwnd == HWND_OBJECT || w->destroying) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // The initialiser follows the member order of SWP, with cy before cx and y before x.
  SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
  // Values the caller did not ask to change are filled with the current ones, so message handlers
  // see a complete geometry.
  if (!(fl & SWP_SIZE)) {
    swp.cx = w->cx;
    swp.cy = w->cy;
  }
  if (!(fl & SWP_MOVE)) {
    swp.x = w->x;
    swp.y = w->y;
  }
  // minMaxGeometry stands last because it has side effects: it may save the restore rectangle,
  // which must happen only for a frame with one of these flags.
  bool minmax =
      w->isFrame && (fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)) && minMaxGeometry(w, swp);
  if (minmax) {
    WinSendMsg(hwnd, WM_MINMAXFRAME, MPFROMP(&swp), 0);
    if (!(w = find(hwnd))) return FALSE;
  }
  // Tests swp.fl rather than fl, so the size and position added for a minimise, maximise or
  // restore are offered for adjustment too.
  if ((swp.fl & (SWP_SIZE | SWP_MOVE)) && !(swp.fl & SWP_NOADJUST)) {
    WinSendMsg(hwnd, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), 0);
    if (!(w = find(hwnd))) return FALSE;
  }
  // Clamped after the handlers have run, since they can write any size into swp.
  swp.cx = std::max<LONG>(0, swp.cx);
  swp.cy = std::max<LONG>(0, swp.cy);
  // From here on the flags include those added by minMaxGeometry or altered by a handler.
  fl = swp.fl;

  bool wasShowing = isShowing(w);
  RECTL oldDesk = desktopRect(w);
  LONG ocx = w->cx, ocy = w->cy, ox = w->x, oy = w->y;
  ULONG oldStyle = w->style;
  bool zChanged = false;

  if (fl & SWP_SIZE) {
    w->cx = swp.cx;
    w->cy = swp.cy;
  }
  if (fl & SWP_MOVE) {
    w->x = swp.x;
    w->y = swp.y;
  }
  if (fl & SWP_ZORDER) {
    Window* p = find(w->parent);
    if (p) {
      HWND behind = swp.hwndInsertBehind;
      // A window that is not a sibling, or is hwnd itself, cannot serve as a reference point; the
      // request then means the top.
      if (behind != HWND_TOP && behind != HWND_BOTTOM &&
          (behind == hwnd ||
           std::find(p->children.begin(), p->children.end(), behind) == p->children.end()))
        behind = HWND_TOP;
      std::vector<HWND> before = p->children;
      insertChild(p, hwnd, behind);
      if (p == desktop()) keepOwnedAbove(hwnd);
      zChanged = before != p->children;
    }
  }
  if (minmax) {
    // Checks the old style as minMaxGeometry does, so both pick the same branch: SWP_MINIMIZE |
    // SWP_RESTORE on a minimised frame restores it.
    if ((fl & SWP_MINIMIZE) && !(oldStyle & WS_MINIMIZED)) {
      w->style = (w->style | WS_MINIMIZED) & ~WS_MAXIMIZED;
    } else if ((fl & SWP_MAXIMIZE) && !(oldStyle & WS_MAXIMIZED)) {
      w->style = (w->style | WS_MAXIMIZED) & ~WS_MINIMIZED;
    } else if (fl & SWP_RESTORE) {
      w->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
    }
  }
  if (fl & SWP_SHOW) w->style |= WS_VISIBLE;
  if (fl & SWP_HIDE) w->style &= ~WS_VISIBLE;

  // Compares values, not flags: a move to the present position sends no WM_MOVE and repaints
  // nothing.
  bool sized = w->cx != ocx || w->cy != ocy;
  bool moved = w->x != ox || w->y != oy;
  bool visFlip = (oldStyle & WS_VISIBLE) != (w->style & WS_VISIBLE);
  bool stateFlip =
      (oldStyle & (WS_MINIMIZED | WS_MAXIMIZED)) != (w->style & (WS_MINIMIZED | WS_MAXIMIZED));
  if (sized || moved || zChanged || visFlip || stateFlip) {
    visChanged();
    if (!(fl & SWP_NOREDRAW)) {
      if (wasShowing && (sized || moved || visFlip)) invalidateDesktopArea(oldDesk);
      if (isShowing(w)) invalidateWindowFull(w, true);
    }
  }
  if (visFlip) WinSendMsg(hwnd, WM_SHOW, MPFROMLONG((w->style & WS_VISIBLE) ? 1 : 0), 0);
  if (!(w = find(hwnd))) return TRUE;
  if (w->isFrame && (sized || stateFlip)) formatFrame(w);
  if (!(w = find(hwnd))) return TRUE;
  // Old size first, then the size as it stands now, which an earlier handler may have changed
  // again.
  if (sized) WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(ocx, ocy), MPFROM2SHORT(w->cx, w->cy));
  if (!(w = find(hwnd))) return TRUE;
  if (moved) WinSendMsg(hwnd, WM_MOVE, 0, 0);
  if (!(w = find(hwnd))) return TRUE;
  if (!(w->style & WS_VISIBLE) && visFlip) focusWindowHidden(w);
  if (fl & SWP_ACTIVATE) setActive(hwnd, false);
  // The main frame minimised: the host window goes with it.
  if (stateFlip && (w->style & WS_MINIMIZED) && w->parent == HWND_DESKTOP && !w->owner &&
      hostExists())
    host().minimize();
  runPendingSyncPaints();
  return TRUE;
}

BOOL WinSetMultWindowPos(HAB, PSWP pswp, ULONG cswp) {
  if (!pswp) return FALSE;
  BOOL ok = TRUE;
  // Entries are applied one by one in array order. A failure does not stop the rest, but makes the
  // result FALSE.
  for (ULONG i = 0; i < cswp; ++i)
    ok &= WinSetWindowPos(pswp[i].hwnd, pswp[i].hwndInsertBehind, pswp[i].x, pswp[i].y, pswp[i].cx,
                          pswp[i].cy, pswp[i].fl);
  return ok;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  Window* w = find(hwnd);
  if (!w || !pswp) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  *pswp = SWP{};
  pswp->hwnd = hwnd;
  pswp->x = w->x;
  pswp->y = w->y;
  pswp->cx = w->cx;
  pswp->cy = w->cy;
  pswp->fl = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
  if (w->style & WS_MINIMIZED) pswp->fl |= SWP_MINIMIZE;
  if (w->style & WS_MAXIMIZED) pswp->fl |= SWP_MAXIMIZE;
  Window* p = find(w->parent);
  if (p && !isDesktop(hwnd)) {
    // The list runs from front to back, so the window to insert behind is the preceding entry: for
    // [A, B, C], a query on C gives B and one on A gives HWND_TOP.
    auto it = std::find(p->children.begin(), p->children.end(), hwnd);
    if (it == p->children.begin()) {
      pswp->fl |= SWP_ZORDER;
      pswp->hwndInsertBehind = HWND_TOP;
    } else if (it != p->children.end()) {
      pswp->hwndInsertBehind = *(it - 1);
    }
  }
  return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  Window* w = find(hwnd);
  if (!w || !prclDest) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  *prclDest = windowRect(w);
  return TRUE;
}

BOOL WinQueryRestoreRect(HWND hwndFrame, PRECTL prcl) {
  Window* w = find(hwndFrame);
  if (!w || !prcl) return FALSE;
  if ((w->style & (WS_MINIMIZED | WS_MAXIMIZED)) && w->hasRestore)
    *prcl = w->restore;
  else
    *prcl = RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy};
  return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  // Without SWP_SIZE, SWP_MOVE or SWP_ZORDER the zeros are ignored.
  return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinIsWindowVisible(HWND hwnd) {
  Window* w = find(hwnd);
  return w && isShowing(w) ? TRUE : FALSE;
}

// Stricter than WinIsWindowVisible: a minimised window, or one inside a minimised frame, does not
// count.
BOOL WinIsWindowShowing(HWND hwnd) {
  Window* w = find(hwnd);
  if (!w || !isShowing(w)) return FALSE;
  for (Window* a = w; a && a != desktop(); a = find(a->parent))
    if (a->style & WS_MINIMIZED && a->isFrame && a != w) return FALSE;
  return (w->style & WS_MINIMIZED) ? FALSE : TRUE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  Window* w = find(hwnd);
  if (!w || isDesktop(hwnd)) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // Kept as a bool because fEnable may be any nonzero value; WM_ENABLE goes out only when the
  // state flips.
  bool was = !(w->style & WS_DISABLED);
  if (fEnable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (was != static_cast<bool>(fEnable)) {
    WinSendMsg(hwnd, WM_ENABLE, MPFROMLONG(fEnable ? 1 : 0), 0);
    // The window shows its new state; what is inside keeps its pixels (a frame blocked by a
    // modal dialog does not repaint its client).
    if ((w = find(hwnd)) && isShowing(w)) invalidateWindowFull(w, false);
  }
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  Window* w = find(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
  Window* w = find(hwnd);
  if (!w || isDesktop(hwnd)) return FALSE;
  // Off: the window counts as invisible but stays on the screen; on: visible and repainted.
  if (fEnable) {
    // Sets the bit directly, so unlike WinShowWindow it sends no WM_SHOW and does not touch the
    // focus.
    w->style |= WS_VISIBLE;
    visChanged();
    if (isShowing(w)) invalidateWindowFull(w, true);
  } else {
    w->style &= ~WS_VISIBLE;
    visChanged();
  }
  return TRUE;
}
