// Painting: the desktop surface, visible regions, invalid regions, WM_PAINT and the paint calls.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/host/host.h"
#include "platform/pm_gpi.h"
#include "platform/win/surface.h"
#include "platform/win/wm.h"

namespace wm {
namespace {

// Tracks which parts of each window are visible and which need painting, and turns this into
// WM_PAINT messages and framebuffer pixels. Invalidation adds to Window::invalid, which is painted
// at once for WS_SYNCPAINT windows or WinUpdateWindow(), and otherwise when nextPaintWindow()
// picks the window. WinBeginPaint() takes the region as its clip and needs a matching
// WinEndPaint(). Changed boxes gather in `dirty` until winPresentDirty() passes them to the host.
// `serial` numbers the window layout: unless visChanged() follows a change, cached visible
// rectangles go stale.
uint32_t serial = 1;
// Serial 0 means not yet computed; the global serial skips that value, so a new entry is computed
// at its first use.
struct VisCache {
  uint32_t serial = 0;
  std::vector<RECTL> rects;
};
std::unordered_map<HWND, VisCache> visCache;
// Boxes in desktop coordinates that changed since the last present.
std::vector<RECTL> dirty;
// Handles, not pointers, since a window may be gone when its turn comes. Each stands here once at
// most.
std::vector<HWND> syncPending;
bool inSyncPaint = false;

struct PaintSession {
  HWND hwnd;
  // True when WinBeginPaint() made the presentation space, so that WinEndPaint() destroys it; one
  // brought by the caller is left alone.
  bool created;
};
std::unordered_map<HPS, PaintSession> sessions;

// Starts from the window's whole rectangle in desktop coordinates and only takes away. A window
// 100 wide with a higher sibling over its columns 60 to 120 keeps 0 to 60.
void computeVis(Window* w, RectSet& out) {
  out.clear();
  if (!isShowing(w)) return;
  Window* d = desktop();
  RECTL r = desktopRect(w);
  if (w == d) r = RECTL{0, 0, d->cx, d->cy};
  out.add(r);
  // Walk up: each level clips by its parent and by the siblings above it.
  Window* cur = w;
  while (cur != d) {
    Window* p = find(cur->parent);
    // A broken parent chain counts as nothing visible.
    if (!p) {
      out.clear();
      return;
    }
    out.intersect(p == d ? RECTL{0, 0, d->cx, d->cy} : desktopRect(p));
    // Top-level windows are cut by those above them whatever their style; deeper down it takes
    // WS_CLIPSIBLINGS, tested at each level of the climb.
    bool clipSiblings = (cur->style & WS_CLIPSIBLINGS) || p == d;
    if (clipSiblings) {
      for (HWND s : p->children) {
        // Children are listed from the top down, so those before the window itself lie above it.
        if (s == cur->hwnd) break;
        Window* sw = find(s);
        if (sw && (sw->style & WS_VISIBLE)) out.subtract(desktopRect(sw));
      }
    }
    cur = p;
    if (out.empty()) return;
  }
  if (w->style & WS_CLIPCHILDREN) {
    for (HWND c : w->children) {
      Window* k = find(c);
      if (k && (k->style & WS_VISIBLE)) out.subtract(desktopRect(k));
    }
  }
}

// The reference points into the cache and its contents are replaced at the next lookup after
// visChanged(); copy it to keep it longer.
const std::vector<RECTL>& visRects(Window* w) {
  VisCache& c = visCache[w->hwnd];
  if (c.serial != serial) {
    RectSet s;
    computeVis(w, s);
    c.rects = s.rects();
    c.serial = serial;
  }
  return c.rects;
}

// Takes the rectangle in the window's own coordinates and only records it. Callers run
// runPendingSyncPaints() themselves when synchronous windows should paint at once.
void invalidateIn(Window* w, const RECTL& rcLocal, bool children) {
  if (!(w->style & WS_VISIBLE)) return;
  RECTL r = rectIntersect(rcLocal, windowRect(w));
  if (rectEmpty(r)) return;
  w->invalid.addCoarse(r);
  if ((w->style & WS_SYNCPAINT) &&
      std::find(syncPending.begin(), syncPending.end(), w->hwnd) == syncPending.end())
    syncPending.push_back(w->hwnd);
  // A window without clip-children paints over everything inside it, down to the windows of
  // the frames it holds: all of them under the area are repainted after it.
  if (children || !(w->style & WS_CLIPCHILDREN)) {
    // The area is shifted into the child's coordinates and clipped there: 10,10..50,50 over a
    // child at 30,30 becomes -20,-20..20,20, of which 0,0..20,20 remains.
    for (HWND c : w->children) {
      Window* k = find(c);
      if (k && (k->style & WS_VISIBLE)) invalidateIn(k, rectOffset(r, -k->x, -k->y), true);
    }
  }
}

// Paint order: a parent before its children, siblings from the bottom up.
Window* firstInvalid(Window* w) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  // A window between WinBeginPaint() and WinEndPaint() is passed over, but its children may still
  // be chosen.
  if (!w->invalid.empty() && !w->painting) return w;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* k = find(*it);
    if (!k) continue;
    if (Window* r = firstInvalid(k)) return r;
  }
  return nullptr;
}

}  // namespace

void visChanged() {
  ++serial;
  // After wrapping round, 0 is skipped because it marks an empty cache entry.
  if (serial == 0) serial = 1;
}

void invalidateDesktopArea(const RECTL& desk) {
  // Does nothing while neither the queue nor the host exists, so it can be called early.
  if (!queueInitialised() && !hostExists()) return;
  invalidateIn(desktop(), desk, true);
}

void invalidateWindowFull(Window* w, bool children) {
  if (!isShowing(w)) return;
  invalidateIn(w, windowRect(w), children);
}

// For a WM_PAINT handler that never called WinBeginPaint(). Its region would stay invalid and the
// same window would be chosen for painting again and again.
void validateUnpainted(Window* w, uint32_t paintCountBefore) {
  if (w->paintCount == paintCountBefore) w->invalid.clear();
}

// With a filter, only that window and its descendants are searched. Nothing is changed, so the
// same window comes back until its region is cleared.
Window* nextPaintWindow(HWND filter) {
  Window* root = filter ? find(filter) : desktop();
  if (!root || !isShowing(root)) return nullptr;
  return firstInvalid(root);
}

void paintWindowNow(Window* w) {
  if (w->painting || w->invalid.empty()) return;
  HWND h = w->hwnd;
  uint32_t before = w->paintCount;
  WinSendMsg(h, WM_PAINT, 0, 0);
  // The handler may have destroyed the window, so it is looked up again by the saved handle.
  if ((w = find(h))) validateUnpainted(w, before);
}

void runPendingSyncPaints() {
  // A call from inside a paint handler returns at once; the outer loop takes care of what it added
  // to the queue.
  if (inSyncPaint) return;
  inSyncPaint = true;
  while (!syncPending.empty()) {
    HWND h = syncPending.front();
    // Removed before painting, so that a window invalidated while it paints can be queued again.
    syncPending.erase(syncPending.begin());
    Window* w = find(h);
    if (w && isShowing(w) && !w->invalid.empty()) {
      // The parents paint first so the synchronous paint ends up on top.
      for (Window* p = find(w->parent); p && p != desktop(); p = find(p->parent))
        if (!p->invalid.empty() && !p->painting) paintWindowNow(p);
      // Painting the parents may have destroyed the window.
      if ((w = find(h))) paintWindowNow(w);
    }
  }
  inSyncPaint = false;
}

// Fixed colours as 0xRRGGBB. Indices not listed, the text colours among them, come out black.
ULONG sysColour(LONG sysclr) {
  switch (sysclr) {
    case SYSCLR_DIALOGBACKGROUND:
    case SYSCLR_MENU:
    case SYSCLR_BUTTONMIDDLE:
    case SYSCLR_FIELDBACKGROUND:
    case SYSCLR_PAGEBACKGROUND: return 0xDCDCDC;
    case SYSCLR_BACKGROUND: return 0x4A6378;
    case SYSCLR_APPWORKSPACE: return 0xB4B9BE;
    case SYSCLR_WINDOW:
    case SYSCLR_ENTRYFIELD:
    case SYSCLR_HELPBACKGROUND:
    case SYSCLR_BUTTONLIGHT: return 0xFFFFFF;
    case SYSCLR_ACTIVETITLE:
    case SYSCLR_HILITEBACKGROUND:
    case SYSCLR_MENUHILITEBGND:
    case SYSCLR_ACTIVETITLETEXTBGND: return 0x2F6FB7;
    case SYSCLR_INACTIVETITLE:
    case SYSCLR_INACTIVETITLETEXTBGND: return 0xB8BEC6;
    case SYSCLR_ACTIVETITLETEXT:
    case SYSCLR_HILITEFOREGROUND:
    case SYSCLR_MENUHILITE: return 0xFFFFFF;
    case SYSCLR_INACTIVETITLETEXT: return 0x3C3C3C;
    case SYSCLR_ACTIVEBORDER: return 0x2F6FB7;
    case SYSCLR_INACTIVEBORDER: return 0xA0A6AE;
    case SYSCLR_WINDOWFRAME:
    case SYSCLR_BUTTONDARK: return 0x808080;
    case SYSCLR_SHADOW: return 0x404040;
    case SYSCLR_MENUDISABLEDTEXT: return 0x909090;
    case SYSCLR_SCROLLBAR: return 0xEBEBEB;
    case SYSCLR_BUTTONDEFAULT: return 0x202020;
    default: return 0x000000;  // texts
  }
}

void fillDesktopClipped(const std::vector<RECTL>& clip, const RECTL& desk, ULONG rgb) {
  const DesktopSurface& s = winDesktopSurface();
  if (!s.pixels) return;
  RECTL bounds{0, 0, 0, 0};
  for (const RECTL& c : clip) {
    // The cut to the surface keeps the row pointers below inside the framebuffer.
    RECTL r = rectIntersect(rectIntersect(c, desk), RECTL{0, 0, s.width, s.height});
    if (rectEmpty(r)) continue;
    for (LONG y = r.yBottom; y < r.yTop; ++y) {
      // The framebuffer starts with the top row while y counts from the bottom: with a height of
      // 600, y = 0 is row 599.
      uint32_t* row = s.pixels + static_cast<ptrdiff_t>(s.height - 1 - y) * s.stride;
      std::fill(row + r.xLeft, row + r.xRight, rgb);
    }
    bounds = rectUnion(bounds, r);
  }
  // One box around all the pieces is reported, even if they lie apart.
  if (!rectEmpty(bounds)) winSurfaceDirty(bounds);
}

void fillDesktop(Window* w, const RECTL& rc, ULONG rgb) {
  // Shifts from window to desktop coordinates, in which the visible rectangles are held.
  POINTL o = desktopOrigin(w);
  fillDesktopClipped(visRects(w), rectOffset(rc, o.x, o.y), rgb);
}

}  // namespace wm

using namespace wm;

// ---- The surface -------------------------------------------------------------------------------

const DesktopSurface& winDesktopSurface() {
  // One shared object, filled in again at each call so that it follows the host's current size.
  // The stride counts pixels, not bytes.
  static DesktopSurface s;
  Host& h = host();
  s.pixels = h.framebuffer();
  s.width = h.width();
  s.height = h.height();
  s.stride = h.width();
  return s;
}

void winSurfaceDirty(const RECTL& r) {
  if (rectEmpty(r)) return;
  for (RECTL& d : dirty) {
    // Merge overlapping boxes so the list stays short.
    if (!rectEmpty(rectIntersect(d, r))) {
      // Only the first overlapping box grows. It may then overlap others, which merely presents
      // some pixels twice.
      d = rectUnion(d, r);
      return;
    }
  }
  dirty.push_back(r);
  // The 33rd box makes the list collapse into a single one around them all.
  if (dirty.size() > 32) {
    RECTL b = dirty[0];
    for (const RECTL& d : dirty) b = rectUnion(b, d);
    dirty.assign(1, b);
  }
}

void winPresentDirty() {
  // Without a host the boxes are kept for a later call.
  if (dirty.empty() || !hostExists()) return;
  host().present(dirty);
  dirty.clear();
}

BOOL winQueryVisibleRects(HWND hwnd, std::vector<RECTL>& out) {
  Window* w = find(hwnd);
  out.clear();
  if (!w) return FALSE;
  out = visRects(w);
  return TRUE;
}

BOOL winQueryDesktopOrigin(HWND hwnd, POINTL* origin, SIZEL* size) {
  Window* w = find(hwnd);
  if (!w) return FALSE;
  if (origin) *origin = desktopOrigin(w);
  if (size) *size = SIZEL{w->cx, w->cy};
  return TRUE;
}

// Lets a caller see whether visible rectangles it has stored are still current.
uint32_t winVisSerial() { return serial; }

// ---- Invalidation ------------------------------------------------------------------------------

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
  Window* w = find(hwnd ? hwnd : HWND_DESKTOP);
  if (!w) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // A window that isn't showing reports success without recording anything.
  if (!isShowing(w)) return TRUE;
  invalidateIn(w, prcl ? *prcl : windowRect(w), fIncludeChildren);
  // Synchronous windows paint before this returns, so their handlers run inside the call.
  runPendingSyncPaints();
  return TRUE;
}

BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
  Window* w = find(hwnd);
  if (!w) return FALSE;
  RECTL r = prcl ? *prcl : windowRect(w);
  w->invalid.subtract(r);
  if (fIncludeChildren)
    for (HWND c : w->children)
      if (Window* k = find(c)) {
        // The rectangle is shifted into the child's coordinates, and the recursion carries on
        // through all levels below.
        RECTL kr = rectOffset(r, -k->x, -k->y);
        WinValidateRect(c, &kr, TRUE);
      }
  return TRUE;
}

// Returns TRUE while something waits for painting, and leaves the region as it is.
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
  Window* w = find(hwnd);
  if (!w) return FALSE;
  if (prcl) *prcl = w->invalid.bounds();
  return w->invalid.empty() ? FALSE : TRUE;
}

namespace {

void updateTree(Window* w) {
  if (!(w->style & WS_VISIBLE)) return;
  HWND h = w->hwnd;
  if (!w->invalid.empty()) paintWindowNow(w);
  // Painting may have destroyed the window, so only its handle is relied on.
  if (!(w = find(h))) return;
  // A copy, bottom child first, because paint handlers may add, remove or reorder children.
  std::vector<HWND> kids(w->children.rbegin(), w->children.rend());
  for (HWND c : kids)
    if (Window* k = find(c)) updateTree(k);
}

}  // namespace

BOOL WinUpdateWindow(HWND hwnd) {
  Window* w = find(hwnd);
  if (!w) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (isShowing(w)) updateTree(w);
  return TRUE;
}

// ---- Paint calls -------------------------------------------------------------------------------

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  Window* w = find(hwnd ? hwnd : HWND_DESKTOP);
  if (!w) {
    setError(PMERR_INVALID_HWND);
    return 0;
  }
  bool created = false;
  if (!hps) {
    hps = gpiWindowPSCreate(w->hwnd, FALSE);
    if (!hps) return 0;
    created = true;
  } else if (!gpiWindowFromPS(hps)) {
    setError(PMERR_INVALID_HPS);
    return 0;
  }
  RectSet update = w->invalid;
  // Cleared before any drawing, so that what is invalidated during painting stays for the next
  // WM_PAINT.
  w->invalid.clear();
  // Tells validateUnpainted() that the handler did take its region.
  ++w->paintCount;
  // Taken before the offset: the caller gets window coordinates, while the clip is set in desktop
  // coordinates.
  RECTL box = update.bounds();
  POINTL o = desktopOrigin(w);
  update.offset(o.x, o.y);
  const std::vector<RECTL>& r = update.rects();
  gpiSetPaintClip(hps, r.empty() ? nullptr : r.data(), static_cast<LONG>(r.size()));
  if (prclPaint) *prclPaint = box;
  sessions[hps] = PaintSession{w->hwnd, created};
  // Until WinEndPaint() clears this, the window is not chosen or sent WM_PAINT again from here.
  w->painting = true;
  return hps;
}

BOOL WinEndPaint(HPS hps) {
  auto it = sessions.find(hps);
  if (it == sessions.end()) {
    setError(PMERR_INVALID_HPS);
    return FALSE;
  }
  // Copied because the erase below destroys the entry.
  PaintSession s = it->second;
  sessions.erase(it);
  if (Window* w = find(s.hwnd)) w->painting = false;
  // A count of -1 lifts the paint clip, unlike the 0 that WinBeginPaint() passes for an empty
  // region.
  gpiSetPaintClip(hps, nullptr, -1);
  if (s.created) gpiWindowPSDestroy(hps);
  return TRUE;
}

// For drawing outside WM_PAINT: there is no session, no clip to the update region, and the invalid
// region stays as it is. WinReleasePS() gives the space back.
HPS WinGetPS(HWND hwnd) {
  Window* w = find(hwnd ? hwnd : HWND_DESKTOP);
  if (!w) {
    setError(PMERR_INVALID_HWND);
    return 0;
  }
  return gpiWindowPSCreate(w->hwnd, FALSE);
}

BOOL WinReleasePS(HPS hps) { return gpiWindowPSDestroy(hps); }

HPS WinGetScreenPS(HWND) { return gpiWindowPSCreate(HWND_DESKTOP, TRUE); }

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
  if (!prcl) return FALSE;
  return gpiFillRect(hps, prcl, lColor);
}

BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBackground,
                   ULONG flCmd) {
  if (!prcl) return FALSE;
  const RECTL& r = *prcl;
  // Negative widths become 0, and large ones are held just past the middle: in a rectangle 10
  // wide, cx = 20 becomes 6.
  cx = std::max<LONG>(0, std::min(cx, (r.xRight - r.xLeft) / 2 + 1));
  cy = std::max<LONG>(0, std::min(cy, (r.yTop - r.yBottom) / 2 + 1));
  BOOL ok = TRUE;
  if (flCmd & DB_INTERIOR) {
    RECTL in{r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy};
    if (!rectEmpty(in)) ok &= gpiFillRect(hps, &in, clrBackground);
  }
  // The upright strips stop short of the level ones, so the corners aren't filled twice with
  // ordinary widths. Strips that come out empty are skipped below.
  RECTL parts[4] = {{r.xLeft, r.yBottom, r.xRight, r.yBottom + cy},
                    {r.xLeft, r.yTop - cy, r.xRight, r.yTop},
                    {r.xLeft, r.yBottom + cy, r.xLeft + cx, r.yTop - cy},
                    {r.xRight - cx, r.yBottom + cy, r.xRight, r.yTop - cy}};
  for (const RECTL& p : parts)
    if (!rectEmpty(p)) ok &= gpiFillRect(hps, &p, clrFore);
  return ok;
}

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd) {
  if (!lpchText || !prcl) return 0;
  // A negative count means the text ends at its null character.
  if (cchText < 0) cchText = static_cast<LONG>(strlen(lpchText));
  return gpiDrawText(hps, cchText, lpchText, prcl, clrFore, clrBack, flCmd);
}

LONG WinQuerySysColor(HWND, LONG clr, LONG) {
  if (clr > -10 || clr < -50) return 0;
  return static_cast<LONG>(sysColour(clr));
}

// ---- The desktop window's own painting ----------------------------------------------------------

MRESULT winDesktopProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    Window* d = desktop();
    RectSet update = d->invalid;
    // The desktop clears its region itself, as it fills the surface directly and has no use for
    // WinBeginPaint().
    d->invalid.clear();
    for (const RECTL& r : update.rects()) fillDesktop(d, r, sysColour(SYSCLR_BACKGROUND));
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- Scrolling a window's pixels -----------------------------------------------------------------

namespace {

// The parts of `a` inside any rectangle of `b`.
wm::RectSet intersectSets(const wm::RectSet& a, const std::vector<RECTL>& b) {
  wm::RectSet out;
  for (const RECTL& r : b) {
    // Each rectangle of `b` cuts its own copy of `a`, since cutting one set by several in turn
    // would leave only what they have in common.
    wm::RectSet part = a;
    part.intersect(r);
    for (const RECTL& p : part.rects()) out.add(p);
  }
  return out;
}

}  // namespace

// Moves the pixels that are good on the surface, carries the waiting invalid parts along and works
// out what is left without content. dx counts to the right and dy upward; the result describes the
// uncovered region.
LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll, const RECTL* prclClip,
                     HRGN, PRECTL prclUpdate, ULONG rgfsw) {
  using namespace wm;
  Window* w = find(hwnd);
  if (!w || isDesktop(hwnd)) {
    setError(PMERR_INVALID_HWND);
    return RGN_ERROR;
  }
  // Set first, so that the early return with RGN_NULL leaves an empty rectangle.
  if (prclUpdate) *prclUpdate = RECTL{0, 0, 0, 0};
  const RECTL whole = windowRect(w);
  const RECTL area = rectIntersect(prclScroll ? *prclScroll : whole, whole);
  const RECTL clip = rectIntersect(prclClip ? *prclClip : whole, whole);
  if (!isShowing(w) || rectEmpty(area) || rectEmpty(clip)) return RGN_NULL;
  const POINTL o = desktopOrigin(w);
  // Sources: the visible part of the area, without children and without what waits for paint.
  RectSet source(rectOffset(area, o.x, o.y));
  source = intersectSets(source, visRects(w));
  for (HWND c : w->children)
    if (Window* k = find(c))
      if (k->style & WS_VISIBLE) source.subtract(desktopRect(k));
  for (const RECTL& r : w->invalid.rects()) source.subtract(rectOffset(r, o.x, o.y));
  RectSet dest = source;
  // Each destination is its source moved, then cut again, as the target may be covered or outside
  // the clip.
  dest.offset(dx, dy);
  dest.intersect(rectOffset(clip, o.x, o.y));
  dest = intersectSets(dest, visRects(w));
  // Copy through a buffer: destinations may overlap other rectangles' sources.
  const DesktopSurface& s = winDesktopSurface();
  std::vector<std::vector<uint32_t>> rows;
  for (const RECTL& r : dest.rects()) {
    const LONG n = r.xRight - r.xLeft;
    for (LONG y = r.yBottom; y < r.yTop; ++y) {
      // The pixel for (x, y) comes from (x - dx, y - dy). With a height of 600 and dy = 10, y = 50
      // lies in framebuffer row 549 and is read from row 559.
      const uint32_t* from = s.pixels + (s.height - 1 - (y - dy)) * s.stride + (r.xLeft - dx);
      rows.emplace_back(from, from + n);
    }
  }
  // Counts through the buffered rows; both loops must visit the rectangles and their rows in the
  // same order.
  size_t row = 0;
  for (const RECTL& r : dest.rects()) {
    for (LONG y = r.yBottom; y < r.yTop; ++y, ++row)
      std::memcpy(s.pixels + (s.height - 1 - y) * s.stride + r.xLeft, rows[row].data(),
                  rows[row].size() * sizeof(uint32_t));
    winSurfaceDirty(r);
  }
  // Invalid parts of the area travel with the pixels.
  RectSet moved;
  RectSet pending = w->invalid;
  pending.intersect(area);
  for (const RECTL& r : pending.rects()) {
    RECTL m = rectIntersect(rectOffset(r, dx, dy), clip);
    if (!rectEmpty(m)) moved.add(m);
  }
  // The old parts go before the moved ones are added; the other way round it would delete those
  // that land inside the area.
  w->invalid.subtract(area);
  for (const RECTL& r : moved.rects()) w->invalid.addCoarse(r);
  // What the move uncovered.
  RectSet uncovered(rectIntersect(area, clip));
  // Whatever received no pixels. An area 100 high scrolled by dy = 10 leaves its bottom ten rows,
  // and parts whose source was hidden or awaiting paint are left too.
  for (const RECTL& r : dest.rects()) uncovered.subtract(rectOffset(r, -o.x, -o.y));
  if (prclUpdate) *prclUpdate = uncovered.bounds();
  // Without this flag the uncovered part is only reported, and repainting it is up to the caller.
  if (rgfsw & SW_INVALIDATERGN) {
    for (const RECTL& r : uncovered.rects()) invalidateIn(w, r, false);
  }
  runPendingSyncPaints();
  if (uncovered.empty()) return RGN_NULL;
  return uncovered.rects().size() == 1 ? RGN_RECT : RGN_COMPLEX;
}
