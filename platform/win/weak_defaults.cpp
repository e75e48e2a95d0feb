// Defaults for hooks that other parts of the layer replace: window presentation spaces with solid
// fills only (the graphics engine defines the real ones), and accelerator translation.
#include <map>

#include "platform/win/surface.h"
#include "platform/win/wm.h"

namespace wm {
// Supplies weak fallback versions of the graphics hooks, so the window manager links without the
// full engine; a strong definition elsewhere replaces each one at link time. A presentation space
// here is a small record in a map, keyed by handle. Only solid fills draw: gpiFillRect moves the
// rectangle to desktop coordinates and cuts it by the clip that clipOf computes afresh for each
// call.
ULONG colourRGB(LONG colour);
void fillDesktopClipped(const std::vector<RECTL>& clip, const RECTL& desk, ULONG rgb);
}  // namespace wm

using namespace wm;

namespace {

struct MiniPS {
  HWND hwnd;
  bool screen;
  // Kept apart from paintClip because an empty restriction means draw nothing, while no
  // restriction means the whole visible region.
  bool hasPaintClip;
  RectSet paintClip;
};
std::map<HPS, MiniPS> miniPS;
HPS nextPS = 0x00F00001;

std::vector<RECTL> clipOf(const MiniPS& ps) {
  std::vector<RECTL> vis;
  if (ps.screen) {
    const DesktopSurface& s = winDesktopSurface();
    vis.push_back(RECTL{0, 0, s.width, s.height});
  } else {
    winQueryVisibleRects(ps.hwnd, vis);
  }
  if (!ps.hasPaintClip) return vis;
  // Both lists hold disjoint rectangles, so the pairwise intersections are disjoint too.
  RectSet out;
  for (const RECTL& v : vis)
    for (const RECTL& p : ps.paintClip.rects()) out.add(rectIntersect(v, p));
  return out.rects();
}

}  // namespace

__attribute__((weak)) HPS gpiWindowPSCreate(HWND hwnd, BOOL screen) {
  if (!find(hwnd)) return 0;
  HPS h = nextPS++;
  miniPS[h] = MiniPS{hwnd, screen != 0, false, RectSet()};
  return h;
}

__attribute__((weak)) BOOL gpiWindowPSDestroy(HPS hps) { return miniPS.erase(hps) ? TRUE : FALSE; }

__attribute__((weak)) HWND gpiWindowFromPS(HPS hps) {
  auto it = miniPS.find(hps);
  return it == miniPS.end() ? 0 : it->second.hwnd;
}

__attribute__((weak)) BOOL gpiSetPaintClip(HPS hps, const RECTL* rects, LONG count) {
  auto it = miniPS.find(hps);
  if (it == miniPS.end()) return FALSE;
  it->second.paintClip.clear();
  // A count of 0 still sets the restriction and blocks drawing; a negative count lifts it.
  it->second.hasPaintClip = count >= 0;
  for (LONG i = 0; i < count && rects; ++i) it->second.paintClip.add(rects[i]);
  return TRUE;
}

__attribute__((weak)) BOOL gpiFillRect(HPS hps, const RECTL* rect, LONG colour) {
  auto it = miniPS.find(hps);
  if (it == miniPS.end() || !rect) return FALSE;
  POINTL o{0, 0};
  // A screen PS keeps the origin (0,0). For a window at (100,50), the rectangle {0,0,10,10}
  // becomes {100,50,110,60}.
  if (!it->second.screen) winQueryDesktopOrigin(it->second.hwnd, &o, nullptr);
  fillDesktopClipped(clipOf(it->second), rectOffset(*rect, o.x, o.y), colourRGB(colour));
  return TRUE;
}

__attribute__((weak)) LONG gpiDrawText(HPS, LONG, const char*, RECTL*, LONG, LONG, ULONG) { return 0; }

__attribute__((weak)) void gpiWindowDestroyed(HWND hwnd) {
  // erase() returns the next iterator, which keeps the walk valid while entries go.
  for (auto it = miniPS.begin(); it != miniPS.end();)
    it = it->second.hwnd == hwnd ? miniPS.erase(it) : std::next(it);
}

__attribute__((weak)) ULONG gpiColourToRGB(HPS, LONG colour) { return colourRGB(colour); }

__attribute__((weak)) BOOL winTranslateAccelHook(PQMSG) { return FALSE; }

__attribute__((weak)) void winRegisterMoreClasses() {}
