// Fills, lines, boxes and borders. Line pixels depend only on the end points (never on the
// clip), so a line drawn twice with FM_XOR or FM_INVERT restores every pixel, wherever it runs.
#include <algorithm>

#include "platform/gpi/gpi.h"
#include "platform/win/surface.h"

namespace gpi {

namespace {

// Draws lines and rectangles onto a clipped surface in device coordinates, with the public calls
// translating from presentation-space coordinates by adding the target's origin. Lines go through
// lineTo to drawLine, which plots pixel by pixel; filled areas, boxes, borders and single pixels
// end in fillDevice. The current position, the figure's start and the posDrawn flag carry over
// between GpiMove, GpiLine and GpiPolyLine, so the order of those calls decides which shared end
// pixels are skipped. Drawing calls end with finish on the target, after their last pixel.
typedef __int128 i128;

inline bool inClip(const Target& t, int64_t x, int64_t y) {
  const RECTL& b = t.clipBounds;
  if (x < b.xLeft || x >= b.xRight || y < b.yBottom || y >= b.yTop) return false;
  // With a single clip rectangle the bounds test above has already decided, so the list need not
  // be walked.
  if (t.clip.size() == 1) return true;
  for (const RECTL& r : t.clip)
    if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return true;
  return false;
}

inline void plot(Target& t, int64_t x, int64_t y, uint32_t c, LONG mix) {
  if (!inClip(t, x, y)) return;
  mixPixel(t.surface->row(static_cast<LONG>(y))[x], c, mix);
}

int64_t ceilDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  // Integer division drops the fraction towards zero, which is already the ceiling for a negative
  // quotient. Only positive ones need the step: 7 / 2 gives 4, while -7 / 2 gives -3.
  if (a % b != 0 && a > 0) ++q;
  return static_cast<int64_t>(q);
}

// Steps i of a line whose major coordinate is m0 + sm * i, kept inside [lo, hi).
void majorRange(int64_t m0, int sm, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
  if (sm > 0) {
    // Solves lo <= m0 + i < hi for i: with m0 = 10 and the range [12, 20), steps 2 to 9 remain.
    first = std::max(first, lo - m0);
    last = std::min(last, hi - 1 - m0);
  } else {
    // The coordinate falls as i grows, so the upper limit sets the first step: with m0 = 10 and
    // [3, 8), steps 3 to 7 remain.
    first = std::max(first, m0 - (hi - 1));
    last = std::min(last, m0 - lo);
  }
}

// The minor offset of step i is floor((2 i dmin + dmaj) / (2 dmaj)); keeps i where the offset
// lies within [klo, khi].
void minorRange(int64_t dmaj, int64_t dmin, int64_t klo, int64_t khi, int64_t& first,
                int64_t& last) {
  if (dmin == 0) {
    // A line without slope has offset 0 throughout, so it is kept whole or dropped whole. This
    // also avoids dividing by zero below.
    if (klo > 0 || khi < 0) last = first - 1;
    return;
  }
  // offset >= klo  <=>  i >= ceil(((2 klo - 1) dmaj) / (2 dmin))
  int64_t a = ceilDiv(static_cast<i128>(2 * static_cast<i128>(klo) - 1) * dmaj,
                      2 * static_cast<i128>(dmin));
  // offset <= khi  <=>  i <= ceil(((2 khi + 1) dmaj) / (2 dmin)) - 1
  int64_t b = ceilDiv(static_cast<i128>(2 * static_cast<i128>(khi) + 1) * dmaj,
                      2 * static_cast<i128>(dmin)) -
              1;
  first = std::max(first, a);
  last = std::min(last, b);
}

// Works along the longer axis, one pixel per step, and limits the range of steps instead of moving
// the end points to the clip edge. That is what keeps the pixels independent of the clip. From
// (0,0) to (4,2) the minor offsets are 0, 1, 1, 2, 2.
void drawLine(Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t c, LONG mix,
              bool wide, bool skipFirst, bool skipLast) {
  if (t.clip.empty()) return;
  int64_t dx = x1 - x0, dy = y1 - y0;
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  bool xMajor = adx >= ady;
  int64_t dmaj = xMajor ? adx : ady, dmin = xMajor ? ady : adx;
  int64_t m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
  int sm = xMajor ? sx : sy, sn = xMajor ? sy : sx;
  const RECTL& b = t.clipBounds;
  int64_t mlo = xMajor ? b.xLeft : b.yBottom, mhi = xMajor ? b.xRight : b.yTop;
  int64_t nlo = xMajor ? b.yBottom : b.xLeft, nhi = xMajor ? b.yTop : b.xRight;
  if (wide) --nlo;  // the second pixel sits one above (x-major) or right (y-major)
  // A line of zero length has the single step 0, so skipping either end leaves an empty range and
  // nothing is drawn.
  int64_t first = skipFirst ? 1 : 0, last = skipLast ? dmaj - 1 : dmaj;
  majorRange(m0, sm, mlo, mhi, first, last);
  if (dmaj > 0) {
    // minor coordinate n0 + sn * k must lie in [nlo, nhi)
    int64_t klo, khi;
    if (sn > 0) {
      klo = nlo - n0;
      khi = nhi - 1 - n0;
    } else {
      klo = n0 - (nhi - 1);
      khi = n0 - nlo;
    }
    minorRange(dmaj, dmin, klo, khi, first, last);
  } else if (n0 < nlo || n0 >= nhi) {
    return;
  }
  if (first > last) return;
  int64_t twoMaj = 2 * dmaj;
  // Computes the offset and remainder of the first visible step directly, as if the loop had run
  // from step 0. The products use 128 bits because long lines could exceed 64.
  i128 num = static_cast<i128>(2) * first * dmin + dmaj;
  int64_t k = dmaj ? static_cast<int64_t>(num / twoMaj) : 0;
  int64_t rem = dmaj ? static_cast<int64_t>(num % twoMaj) : 0;
  int64_t lox = INT64_MAX, loy = INT64_MAX, hix = INT64_MIN, hiy = INT64_MIN;
  for (int64_t i = first; i <= last; ++i) {
    int64_t m = m0 + sm * i, n = n0 + sn * k;
    int64_t x = xMajor ? m : n, y = xMajor ? n : m;
    plot(t, x, y, c, mix);
    if (wide) {
      if (xMajor)
        plot(t, x, y + 1, c, mix);
      else
        plot(t, x + 1, y, c, mix);
    }
    lox = std::min(lox, x);
    loy = std::min(loy, y);
    hix = std::max(hix, x);
    hiy = std::max(hiy, y);
    rem += 2 * dmin;
    // dmin is at most dmaj, so a step moves the minor coordinate by one at most and a single
    // subtraction is enough.
    if (rem >= twoMaj) {
      rem -= twoMaj;
      ++k;
    }
  }
  if (lox <= hix) {
    // One of the two added units makes the far edge exclusive; the other covers the second pixel
    // of a wide line. A thin line therefore reports slightly more than it changed.
    RECTL r = rectIntersect(RECTL{static_cast<LONG>(std::max<int64_t>(lox, b.xLeft)),
                                  static_cast<LONG>(std::max<int64_t>(loy, b.yBottom)),
                                  static_cast<LONG>(std::min<int64_t>(hix + 2, b.xRight)),
                                  static_cast<LONG>(std::min<int64_t>(hiy + 2, b.yTop))},
                            b);
    t.touch(r.xLeft, r.yBottom, r.xRight, r.yTop);
  }
}

}  // namespace

void fillDevice(Target& t, RECTL r, uint32_t colour, LONG mix) {
  r = rectIntersect(r, t.clipBounds);
  if (rectEmpty(r)) return;
  // XOR and invert rely on the clip rectangles not overlapping: a pixel covered twice would return
  // to its old value.
  for (const RECTL& c : t.clip) {
    RECTL i = rectIntersect(r, c);
    if (rectEmpty(i)) continue;
    for (LONG y = i.yBottom; y < i.yTop; ++y) {
      uint32_t* p = t.surface->row(y) + i.xLeft;
      uint32_t* e = p + (i.xRight - i.xLeft);
      switch (mix) {
        case FM_XOR:
          for (; p < e; ++p) *p ^= colour;
          break;
        case FM_INVERT:
          // The mask leaves the high byte unchanged, as it is not part of the colour.
          for (; p < e; ++p) *p ^= 0x00FFFFFFu;
          break;
        case FM_LEAVEALONE: break;
        case FM_OVERPAINT:
        case FM_DEFAULT: std::fill(p, e, colour); break;
        default:
          for (; p < e; ++p) mixPixel(*p, colour, mix);
      }
    }
    t.touch(i.xLeft, i.yBottom, i.xRight, i.yTop);
  }
}

namespace {

LONG effectiveMix(LONG mix) { return mix == FM_DEFAULT ? FM_OVERPAINT : mix; }

uint32_t foreground(PS& ps, Target& t) {
  uint32_t c = resolveColour(ps, ps.a.colour, false);
  // Only an overpainting colour goes through paintColour; the other mixes combine the resolved
  // colour as it is.
  return effectiveMix(ps.a.mix) == FM_OVERPAINT ? paintColour(t, c) : c;
}

// One line from the current position in PS coordinates; the start pixel is left out when it
// ends the previous line, and the end pixel when it closes the figure.
void lineTo(PS& ps, Target* t, const POINTL& p) {
  if (t && ps.a.lineType != LINETYPE_INVISIBLE) {
    // In a triangle A, B, C, A the last line ends on the pixel the first one started with. Drawing
    // it again under XOR would erase it, so it is left out. The second test excludes a line of
    // zero length, which closes nothing.
    bool closes = ps.posDrawn && p.x == ps.figureStart.x && p.y == ps.figureStart.y &&
                  (p.x != ps.pos.x || p.y != ps.pos.y);
    int64_t ox = t->origin.x, oy = t->origin.y;
    drawLine(*t, ps.pos.x + ox, ps.pos.y + oy, p.x + ox, p.y + oy, foreground(ps, *t),
             effectiveMix(ps.a.mix), ps.a.lineWidth >= 0x18000, ps.posDrawn, closes);
  }
  // The position moves on even without a target or with an invisible line type, so later lines
  // start in the right place.
  ps.pos = p;
  ps.posDrawn = true;
}

// A rectangle in PS coordinates; sums are taken wide and clamped, so any LONG is safe.
void fillPS(Target& t, const RECTL& r, uint32_t colour, LONG mix) {
  auto dev = [](int64_t v, LONG o) {
    return static_cast<LONG>(std::max<int64_t>(-(1 << 30), std::min<int64_t>(1 << 30, v + o)));
  };
  fillDevice(t,
             RECTL{dev(r.xLeft, t.origin.x), dev(r.yBottom, t.origin.y), dev(r.xRight, t.origin.x),
                   dev(r.yTop, t.origin.y)},
             colour, mix);
}

bool fillRectPS(HPS hps, const RECTL& r, LONG colour) {
  PS* ps = psOf(hps);
  Target* t;
  if (!ps) return false;
  // Having nothing to draw on counts as success; false is reserved for an invalid handle.
  if (!target(*ps, t)) return true;
  fillPS(*t, r, paintColour(*t, resolveColour(*ps, colour, false)), FM_OVERPAINT);
  t->finish();
  return true;
}

}  // namespace

}  // namespace gpi

using namespace gpi;

BOOL GpiErase(HPS hps) {
  PS* ps = psOf(hps);
  Target* t;
  if (!ps) return FALSE;
  if (!target(*ps, t)) return TRUE;
  // The fill covers the clip bounds, but fillDevice still splits it by the clip rectangles, so
  // pixels between them are not erased.
  fillDevice(*t, t->clipBounds, paintColour(*t, resolveColour(*ps, CLR_BACKGROUND, true)),
             FM_OVERPAINT);
  t->finish();
  return TRUE;
}

BOOL GpiMove(HPS hps, PPOINTL pptl) {
  PS* ps = psOf(hps);
  if (!ps || !pptl) return FALSE;
  ps->pos = *pptl;
  ps->figureStart = *pptl;
  // Starts a new figure: the next line draws its own start pixel, since no earlier line has done
  // so.
  ps->posDrawn = false;
  return TRUE;
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl) {
  PS* ps = psOf(hps);
  if (!ps || !pptl) return FALSE;
  *pptl = ps->pos;
  return TRUE;
}

LONG GpiLine(HPS hps, PPOINTL pptl) {
  PS* ps = psOf(hps);
  if (!ps || !pptl) return GPI_ERROR;
  Target* t = nullptr;
  // A null target makes lineTo skip drawing but still update the position.
  if (!target(*ps, t)) t = nullptr;
  lineTo(*ps, t, *pptl);
  if (t) t->finish();
  return GPI_OK;
}

LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptl) {
  PS* ps = psOf(hps);
  if (!ps || lCount < 0 || (lCount > 0 && !aptl)) return GPI_ERROR;
  Target* t = nullptr;
  if (!target(*ps, t)) t = nullptr;
  // Each point continues from the one before, and finish is called once for the whole sequence
  // rather than per line.
  for (LONG i = 0; i < lCount; ++i) lineTo(*ps, t, aptl[i]);
  if (t) t->finish();
  return GPI_OK;
}

LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptl, LONG, LONG) {
  PS* ps = psOf(hps);
  if (!ps || !pptl || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL) return GPI_ERROR;
  Target* t;
  if (!target(*ps, t)) return GPI_OK;
  // Corners are kept within a range where the inclusive-to-exclusive step cannot overflow.
  auto lim = [](LONG v) { return std::max<LONG>(-(1 << 30), std::min<LONG>(1 << 30, v)); };
  // The box spans the current position and the given point in either order, both corners included.
  // The current position is not changed.
  LONG x0 = lim(std::min(ps->pos.x, pptl->x)), x1 = lim(std::max(ps->pos.x, pptl->x));
  LONG y0 = lim(std::min(ps->pos.y, pptl->y)), y1 = lim(std::max(ps->pos.y, pptl->y));
  LONG mix = effectiveMix(ps->a.mix);
  uint32_t c = foreground(*ps, *t);
  if (lControl & DRO_FILL) {
    // With an outline as well, the fill shrinks by one pixel on each side so that no pixel is
    // mixed twice. Corners 0 and 2 leave one interior pixel; corners 0 and 1 leave none, which the
    // next test catches.
    LONG inset = (lControl & DRO_OUTLINE) ? 1 : 0;
    if (x1 - x0 >= 2 * inset && y1 - y0 >= 2 * inset)
      fillPS(*t, RECTL{x0 + inset, y0 + inset, x1 + 1 - inset, y1 + 1 - inset}, c, mix);
  }
  if ((lControl & DRO_OUTLINE) && ps->a.lineType != LINETYPE_INVISIBLE) {
    // Each outline pixel once: full rows at the bottom and top, columns between them.
    fillPS(*t, RECTL{x0, y0, x1 + 1, y0 + 1}, c, mix);
    // A box one pixel high has the same bottom and top row, and drawing it twice would cancel out
    // under XOR. The column tests below guard the same way.
    if (y1 > y0) fillPS(*t, RECTL{x0, y1, x1 + 1, y1 + 1}, c, mix);
    if (y1 - y0 > 1) {
      fillPS(*t, RECTL{x0, y0 + 1, x0 + 1, y1}, c, mix);
      if (x1 > x0) fillPS(*t, RECTL{x1, y0 + 1, x1 + 1, y1}, c, mix);
    }
  }
  t->finish();
  return GPI_OK;
}

LONG GpiSetPel(HPS hps, PPOINTL pptl) {
  PS* ps = psOf(hps);
  if (!ps || !pptl) return GPI_ERROR;
  Target* t;
  if (!target(*ps, t)) return GPI_OK;
  fillPS(*t, RECTL{pptl->x, pptl->y, pptl->x + 1, pptl->y + 1}, foreground(*ps, *t),
         effectiveMix(ps->a.mix));
  t->finish();
  return GPI_OK;
}

LONG GpiQueryPel(HPS hps, PPOINTL pptl) {
  PS* ps = psOf(hps);
  Target* t;
  if (!ps || !pptl || !target(*ps, t)) return CLR_ERROR;
  int64_t x = static_cast<int64_t>(pptl->x) + t->origin.x,
          y = static_cast<int64_t>(pptl->y) + t->origin.y;
  // The test is against the surface, not the clip, so pixels hidden by the clip can still be read.
  if (x < 0 || y < 0 || x >= t->surface->width || y >= t->surface->height) return CLR_ERROR;
  return static_cast<LONG>(t->surface->row(static_cast<LONG>(y))[x] & 0x00FFFFFFu);
}

BOOL WinDrawBorder(HPS hps, PRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd) {
  PS* ps = psOf(hps);
  if (!ps || !prcl || cx < 0 || cy < 0) return FALSE;
  Target* t;
  if (!target(*ps, t)) return TRUE;
  auto lim = [](LONG v) { return std::max<LONG>(-(1 << 30), std::min<LONG>(1 << 30, v)); };
  const RECTL r{lim(prcl->xLeft), lim(prcl->yBottom), lim(prcl->xRight), lim(prcl->yTop)};
  cx = std::min<LONG>(cx, 1 << 30);
  cy = std::min<LONG>(cy, 1 << 30);
  uint32_t fore = paintColour(*t, resolveColour(*ps, clrFore, false));
  uint32_t back = paintColour(*t, resolveColour(*ps, clrBack, true));
  // Both edge pairs start in the foreground colour. Raised switches the bottom and right to the
  // background colour, depressed the left and top; with both flags all four use it.
  uint32_t topLeft = fore, bottomRight = fore;
  if (flCmd & DB_RAISED) bottomRight = back;
  if (flCmd & DB_DEPRESSED) topLeft = back;
  if (flCmd & DB_INTERIOR)
    fillPS(*t, RECTL{r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy}, back, FM_OVERPAINT);
  // Keeps the horizontal bars from overlapping when the border is thicker than half the height.
  // For a height of 10 and cy = 6, midB is 6 and midT is raised from 4 to 6, so the bars cover 0
  // to 6 and 6 to 10, and the side bars have no height.
  LONG midB = std::min(r.yBottom + cy, r.yTop), midT = std::max(r.yTop - cy, midB);
  fillPS(*t, RECTL{r.xLeft, r.yBottom, r.xRight, midB}, bottomRight, FM_OVERPAINT);
  fillPS(*t, RECTL{r.xLeft, midT, r.xRight, r.yTop}, topLeft, FM_OVERPAINT);
  // The side bars run between the horizontal ones, so the corners take the colour of the bottom or
  // top bar. Their widths are limited to the rectangle.
  fillPS(*t, RECTL{r.xLeft, midB, std::min(r.xLeft + cx, r.xRight), midT}, topLeft, FM_OVERPAINT);
  fillPS(*t, RECTL{std::max(r.xRight - cx, r.xLeft), midB, r.xRight, midT}, bottomRight,
         FM_OVERPAINT);
  t->finish();
  return TRUE;
}

BOOL gpiFillRect(HPS hps, const RECTL* rect, LONG colour) {
  return rect && fillRectPS(hps, *rect, colour) ? TRUE : FALSE;
}
