#include "picture/point_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "base/memory.h"

PointList* pointListCreate(int32_t capacity) {
  if (capacity < 1) capacity = 1;
  const size_t size = checkedBlockSize(static_cast<uint64_t>(capacity), sizeof(POINTL));
  if (size == 0) return nullptr;
  auto* list = static_cast<PointList*>(memoryManager().alloc(size, false));
  if (!list) return nullptr;
  list->count = 1;
  list->capacity = capacity;
  return list;
}

PointList* pointListAppend(int32_t x, int32_t y, PointList** listp) {
  if (!listp || !*listp) return nullptr;
  PointList* list = *listp;
  if (list->count >= list->capacity) {
    // Geometric growth keeps appending linear; the capacity stays a multiple of 1024.
    const int64_t grow = std::max<int64_t>(kPointListGrowth, list->capacity / 2);
    int64_t cap = (static_cast<int64_t>(list->capacity) + grow + kPointListGrowth - 1) /
                  kPointListGrowth * kPointListGrowth;
    // Count and capacity are 32-bit fields of the list.
    if (cap > INT32_MAX) return nullptr;
    const size_t size = checkedBlockSize(static_cast<uint64_t>(cap), sizeof(POINTL));
    if (size == 0) return nullptr;
    auto* grown = static_cast<PointList*>(memoryManager().realloc(list, size));
    if (!grown) return nullptr;
    list = grown;
    list->capacity = static_cast<int32_t>(cap);
    *listp = list;
  }
  pointRecords(list)[list->count] = POINTL{x, y};
  ++list->count;
  return list;
}

void pointListRelease(PointList*& list) {
  if (list) memoryManager().release(list);
  list = nullptr;
}

void pointListReverse(PointList* list) {
  if (!list || list->count < 3) return;
  POINTL* p = pointRecords(list);
  std::reverse(p + 1, p + list->count);
}

int pointListAppendLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, PointList** listp) {
  if (!listp || !*listp) return 0;
  const int32_t first = (*listp)->count;
  // The line is always built from its lower end along the major axis and reversed afterwards,
  // so both directions set the same pixels.
  const bool xMajor = std::llabs(static_cast<int64_t>(x0) - x1) >= std::llabs(static_cast<int64_t>(y0) - y1);
  int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;  // a: major axis, b: minor axis
  int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  const bool reversed = a0 > a1;
  if (reversed) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  const int64_t step = b0 > b1 ? -1 : 1;
  const int64_t db = b1 > b0 ? b1 - b0 : b0 - b1;
  const int64_t da = a1 - a0;
  int64_t d = 2 * db - da;
  int64_t a = a0, b = b0;
  auto append = [&]() {
    const int32_t x = static_cast<int32_t>(xMajor ? a : b), y = static_cast<int32_t>(xMajor ? b : a);
    return pointListAppend(x, y, listp) != nullptr;
  };
  bool ok = append();
  while (ok && a < a1) {
    if (d <= 0) {
      d += 2 * db;
    } else {
      d += 2 * (db - da);
      b += step;
    }
    ++a;
    ok = append();
  }
  if (reversed) {
    // Only the points of this line turn round: callers start from an empty list, but a list
    // that holds more keeps its earlier points in place.
    POINTL* p = pointRecords(*listp);
    std::reverse(p + first, p + (*listp)->count);
  }
  return ok ? 1 : 0;
}

int pointListBounds(const PointList* list, RECTL* bounds) {
  *bounds = RECTL{0, 0, 0, 0};
  if (!list) return 0;
  const POINTL* p = pointRecords(list);
  bool any = false;
  for (int32_t i = 1; i < list->count; ++i) {
    if (isSeparator(p[i])) continue;
    if (!any) {
      *bounds = RECTL{p[i].x, p[i].y, p[i].x, p[i].y};
      any = true;
      continue;
    }
    bounds->xLeft = std::min(bounds->xLeft, p[i].x);
    bounds->xRight = std::max(bounds->xRight, p[i].x);
    bounds->yBottom = std::min(bounds->yBottom, p[i].y);
    bounds->yTop = std::max(bounds->yTop, p[i].y);
  }
  return any ? 1 : 0;
}

namespace {

int32_t plotStrength(int32_t opacity) {
  if (opacity == 0) return 255;
  return std::min<int32_t>(255, std::max<int32_t>(1, static_cast<int32_t>(opacity * 2.55)));
}

// Pixel writer with everything decided once: strength, paint values, mask.
struct Plotter {
  const Raster* raster;
  const Raster* mask;
  int32_t h;
  int lum;
  BYTE bgr[3];
  bool ok;

  Plotter(const Raster* r, const BYTE* c, const Raster* m, int32_t opacity)
      : raster(r), mask(nullptr), h(plotStrength(opacity)), lum(0), bgr{0, 0, 0} {
    ok = hasPixels(r) && isDepth8or24(r) && c;
    if (!ok) return;
    mask = fitsAsMask(m, *r) ? m : nullptr;
    bgr[0] = c[0];
    bgr[1] = c[1];
    bgr[2] = c[2];
    lum = luminance(c[2], c[1], c[0]);
  }

  // x0 .. x1 inclusive on row y, already inside the raster.
  void span(int32_t y, int32_t x0, int32_t x1) const {
    const BYTE* m = mask ? rowAt(*mask, y) : nullptr;
    BYTE* row = rowAt(*raster, y);
    for (int32_t x = x0; x <= x1; ++x) {
      const int32_t w = m ? h * m[x] / 255 : h;
      if (raster->bitsPerPixel == 8) {
        row[x] = static_cast<BYTE>((w * lum + row[x] * (255 - w)) / 255);
      } else {
        BYTE* p = row + 3 * x;
        for (int k = 0; k < 3; ++k) p[k] = static_cast<BYTE>((w * bgr[k] + p[k] * (255 - w)) / 255);
      }
    }
  }
  bool inside(int64_t x, int64_t y) const {
    return x >= 0 && y >= 0 && x < raster->width && y < raster->height;
  }
  void pixel(int64_t x, int64_t y) const {
    if (inside(x, y)) span(static_cast<int32_t>(y), static_cast<int32_t>(x), static_cast<int32_t>(x));
  }
};

// The minor steps taken after k major steps of the line below (error 2 db - da at the start,
// a minor step whenever the error is above 0): ceil((2 db k - da) / (2 da)), at least 0.
int64_t minorSteps(int64_t k, int64_t da, int64_t db) {
  if (da == 0) return 0;
  const __int128 num = static_cast<__int128>(2) * db * k - da, den = static_cast<__int128>(2) * da;
  __int128 q = num / den;  // toward zero: the ceiling for a negative quotient
  if (num > 0 && num % den != 0) ++q;
  return q > 0 ? static_cast<int64_t>(q) : 0;
}

// Bresenham from the end with the smaller major coordinate. Only the steps whose pixel lies
// inside the raster are walked: a line reaching far beyond it costs what its visible part costs.
void line(const Plotter& p, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const bool xMajor = std::llabs(x0 - x1) >= std::llabs(y0 - y1);
  int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;  // a: major axis, b: minor axis
  int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  if (a0 > a1) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  const int64_t da = a1 - a0, db = std::llabs(b1 - b0), step = b0 > b1 ? -1 : 1;
  const int64_t aSize = xMajor ? p.raster->width : p.raster->height;
  const int64_t bSize = xMajor ? p.raster->height : p.raster->width;
  // Steps whose major coordinate is inside.
  int64_t kLo = std::max<int64_t>(0, -a0), kHi = std::min<int64_t>(da, aSize - 1 - a0);
  if (kLo > kHi) return;
  // Minor steps that keep the minor coordinate inside; they grow with k.
  const int64_t mLo = step > 0 ? -b0 : b0 - (bSize - 1), mHi = step > 0 ? bSize - 1 - b0 : b0;
  if (mHi < 0) return;
  if (db > 0) {
    // m_k >= mLo  <=>  k > da (2 mLo - 1) / (2 db);  m_k <= mHi  <=>  k <= da (2 mHi + 1) / (2 db)
    const __int128 twoDb = static_cast<__int128>(2) * db;
    if (mLo > 0)
      kLo = std::max<int64_t>(kLo, static_cast<int64_t>(static_cast<__int128>(da) * (2 * mLo - 1) / twoDb) + 1);
    kHi = std::min<int64_t>(kHi, static_cast<int64_t>(std::min<__int128>(
                                     static_cast<__int128>(da) * (2 * mHi + 1) / twoDb, INT64_MAX)));
  } else if (mLo > 0) {
    return;
  }
  if (kLo > kHi) return;
  int64_t m = minorSteps(kLo, da, db);
  // The error before the step from kLo: 2 db (k + 1) - da - 2 da m, small whatever k is.
  int64_t e = static_cast<int64_t>(static_cast<__int128>(2) * db * (kLo + 1) - da -
                                   static_cast<__int128>(2) * da * m);
  for (int64_t k = kLo;; ++k) {
    const int64_t a = a0 + k, b = b0 + step * m;
    p.pixel(xMajor ? a : b, xMajor ? b : a);
    if (k >= kHi) break;
    if (e <= 0) {
      e += 2 * db;
    } else {
      e += 2 * (db - da);
      ++m;
    }
  }
}

struct Edge {
  int32_t xLow, yLow, xHigh, yHigh;
};

// Rows from .. to (inclusive) of an edge whose crossings are worked out one by one, with the
// edge and its slope s = dy / dx (worked out once).
struct NearRows {
  int64_t from, to;
  Edge e;
  double s;
};

NearRows nearRows(int64_t from, int64_t to, const Edge& e) {
  const double s = e.xLow == e.xHigh ? 0.0
                                     : static_cast<double>(static_cast<int64_t>(e.yHigh) - e.yLow) /
                                           static_cast<double>(static_cast<int64_t>(e.xHigh) - e.xLow);
  return NearRows{from, to, e, s};
}

// Where the edge crosses row y (y_low < y <= y_high), limited to the bounds' columns.
inline int32_t crossing(const NearRows& n, int64_t y, const RECTL& bounds) {
  double x;
  if (n.e.xLow == n.e.xHigh || y == n.e.yHigh) {
    x = n.e.xHigh;
  } else {
    x = static_cast<double>(static_cast<int64_t>((n.e.xLow * n.s + (y + 0.5) - n.e.yLow) / n.s + 0.5));
  }
  return static_cast<int32_t>(std::min<double>(bounds.xRight, std::max<double>(bounds.xLeft, x)));
}

// Sets the spans of one row between the crossings taken in pairs, first with second, third
// with fourth and so on (an odd last one is repeated). The crossings lie in -1 .. width. A pixel
// where one span ends and the next begins is set once for each, as pixel by pixel. Many
// crossings are counted per column rather than sorted.
void paintCrossings(const Plotter& p, int32_t y, std::vector<int32_t>& xs, std::vector<int32_t>& counts) {
  const int32_t width = p.raster->width;
  if (xs.size() * 16 <= static_cast<size_t>(width)) {
    std::sort(xs.begin(), xs.end());
    if (xs.size() & 1) xs.push_back(xs.back());
    for (size_t k = 0; k < xs.size(); k += 2) {
      const int32_t a = std::max(xs[k], 0), b = std::min(xs[k + 1], width - 1);
      if (a <= b) p.span(y, a, b);
    }
    return;
  }
  counts.assign(static_cast<size_t>(width) + 2, 0);  // column x at x + 1
  int32_t last = -1;
  for (int32_t x : xs) {
    ++counts[static_cast<size_t>(x) + 1];
    last = std::max(last, x);
  }
  if (xs.size() & 1) ++counts[static_cast<size_t>(last) + 1];
  // Crossing indexes before the column (L) and at it (c): the pairs that hold the column are
  // those starting at an even index in max(L - 1, 0) .. L + c - 1.
  int64_t before = counts[0];
  int32_t runStart = -1;
  for (int32_t x = 0; x < width; ++x) {
    const int64_t c = counts[static_cast<size_t>(x) + 1];
    const int64_t lo = std::max<int64_t>(before - 1, 0), hi = before + c - 1;
    const int64_t pairs = hi < lo ? 0 : hi / 2 + 1 - (lo >= 1 ? (lo - 1) / 2 + 1 : 0);
    before += c;
    if (pairs == 1) {
      if (runStart < 0) runStart = x;
      continue;
    }
    if (runStart >= 0) p.span(y, runStart, x - 1);
    runStart = -1;
    for (int64_t k = 0; k < pairs; ++k) p.span(y, x, x);
  }
  if (runStart >= 0) p.span(y, runStart, width - 1);
}

}  // namespace

int plotPixelMasked(const Raster* raster, int32_t y, int32_t x, const BYTE* colorBgr,
                    const Raster* mask, int32_t opacity) {
  const Plotter p(raster, colorBgr, mask, opacity);
  if (!p.ok || !p.inside(x, y)) return 0;
  p.span(y, x, x);
  return 1;
}

int plotPixel(const Raster* raster, int32_t y, int32_t x, const BYTE* colorBgr) {
  return plotPixelMasked(raster, y, x, colorBgr, nullptr, 0);
}

void drawLineMasked(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Raster* raster,
                    const BYTE* colorBgr, const Raster* mask, int32_t opacity) {
  const Plotter p(raster, colorBgr, mask, opacity);
  if (p.ok) line(p, x0, y0, x1, y1);
}

void drawPolylineMasked(const PointList* list, const Raster* raster, const BYTE* colorBgr,
                        const Raster* mask, int32_t opacity) {
  const Plotter p(raster, colorBgr, mask, opacity);
  if (!p.ok || !list) return;
  const POINTL* r = pointRecords(list);
  for (int32_t i = 1; i + 1 < list->count; ++i)
    if (!isSeparator(r[i]) && !isSeparator(r[i + 1])) line(p, r[i].x, r[i].y, r[i + 1].x, r[i + 1].y);
}

void drawPolyline(const PointList* list, const Raster* raster, const BYTE* colorBgr) {
  drawPolylineMasked(list, raster, colorBgr, nullptr, 0);
}

int fillPolygonMasked(const PointList* list, const Raster* raster, const BYTE* colorBgr,
                      const Raster* mask, int32_t opacity) {
  RECTL bounds;
  if (!pointListBounds(list, &bounds)) return 0;
  const Plotter p(raster, colorBgr, mask, opacity);
  if (!p.ok) return 1;
  // Rows outside the raster set nothing: only the visible ones are scanned.
  const int64_t yStart = std::max<int64_t>(bounds.yBottom, 0);
  const int64_t yEnd = std::min<int64_t>(bounds.yTop, raster->height - 1);
  if (yStart > yEnd) return 1;
  const int32_t width = raster->width;
  try {
    // Crossings left or right of the raster decide only by their number which spans inside it
    // are set. Where an edge surely crosses on one side, its rows are counted for that side
    // in one go; only the rows where it may cross near or inside the raster are worked out
    // one by one. So the cost follows the picture and the points, not how far the points reach.
    const size_t rows = static_cast<size_t>(yEnd - yStart + 1);
    std::vector<int32_t> leftDiff(rows + 1), rightDiff(rows + 1);
    std::vector<NearRows> near;
    const auto side = [&](bool left, int64_t from, int64_t to) {
      if (from > to) return;
      std::vector<int32_t>& d = left ? leftDiff : rightDiff;
      ++d[static_cast<size_t>(from - yStart)];
      --d[static_cast<size_t>(to - yStart + 1)];
    };
    const POINTL* r = pointRecords(list);
    for (int32_t i = 1; i + 1 < list->count; ++i) {
      const POINTL a = r[i], b = r[i + 1];
      if (isSeparator(a) || isSeparator(b) || a.y == b.y) continue;
      const Edge e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y} : Edge{b.x, b.y, a.x, a.y};
      // An edge counts for y_low < y <= y_high.
      const int64_t from = std::max<int64_t>(int64_t{e.yLow} + 1, yStart);
      int64_t to = std::min<int64_t>(e.yHigh, yEnd);
      if (from > to) continue;
      if (to == e.yHigh || e.xLow == e.xHigh) {
        // The top row, or every row of a vertical edge, crosses at x_high itself.
        const int32_t x = static_cast<int32_t>(
            std::min<double>(bounds.xRight, std::max<double>(bounds.xLeft, e.xHigh)));
        const int64_t first = e.xLow == e.xHigh ? from : to;
        if (x < 0 || x > width - 1)
          side(x < 0, first, to);
        else
          near.push_back(nearRows(first, to, e));
        if (e.xLow == e.xHigh) continue;
        to = e.yHigh - 1;
        if (from > to) continue;
      }
      // The crossing lies within 1.5 of x(y) = x_low + (y + 0.5 - y_low) dx / dy, which is
      // monotone in y: it is surely left of -2 below one row and surely right of width + 1
      // beyond another. A row on either side of those two keeps a margin for rounding.
      const double dx = static_cast<double>(int64_t{e.xHigh} - e.xLow);
      const double dy = static_cast<double>(int64_t{e.yHigh} - e.yLow);
      const auto rowOf = [&](double x) { return e.yLow - 0.5 + (x - e.xLow) * (dy / dx); };
      const double ya = rowOf(-3.0), yb = rowOf(width + 2.0);
      const double lo = std::floor(std::min(ya, yb)) - 1, hi = std::ceil(std::max(ya, yb)) + 1;
      const int64_t nearFrom = static_cast<int64_t>(std::max<double>(from, std::min<double>(to + 1, lo)));
      const int64_t nearTo = static_cast<int64_t>(std::max<double>(from - 1, std::min<double>(to, hi)));
      // Below the band a rising edge is on the left, a falling one on the right.
      side(dx > 0, from, std::min(nearFrom - 1, to));
      side(dx < 0, std::max(nearTo + 1, from), to);
      if (std::max(nearFrom, from) <= std::min(nearTo, to))
        near.push_back(nearRows(std::max(nearFrom, from), std::min(nearTo, to), e));
    }
    std::sort(near.begin(), near.end(), [](const NearRows& a, const NearRows& b) { return a.from < b.from; });
    std::vector<NearRows> active;
    std::vector<int32_t> xs, counts;
    size_t next = 0;
    int64_t leftRun = 0, rightRun = 0;
    for (int64_t y = yStart; y <= yEnd; ++y) {
      leftRun += leftDiff[static_cast<size_t>(y - yStart)];
      rightRun += rightDiff[static_cast<size_t>(y - yStart)];
      int64_t left = leftRun, right = rightRun;
      while (next < near.size() && near[next].from <= y) active.push_back(near[next++]);
      active.erase(std::remove_if(active.begin(), active.end(),
                                  [y](const NearRows& n) { return n.to < y; }),
                   active.end());
      xs.clear();
      for (const NearRows& n : active) {
        const int32_t x = crossing(n, y, bounds);
        if (x < 0) {
          ++left;
        } else if (x > width - 1) {
          ++right;
        } else {
          xs.push_back(x);
        }
      }
      // Pairs wholly to the left set nothing; an odd one out opens a span at the left edge.
      // On the right one crossing stands for all when it closes a span opened inside.
      if (left & 1) xs.push_back(-1);
      if (right && (xs.size() & 1)) xs.push_back(width);
      if (!xs.empty()) paintCrossings(p, static_cast<int32_t>(y), xs, counts);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int fillPolygon(const PointList* list, const Raster* raster, const BYTE* colorBgr) {
  return fillPolygonMasked(list, raster, colorBgr, nullptr, 0);
}

int isContourPixel(const BYTE* row, int32_t x, int32_t bitsPerPixel) {
  if (bitsPerPixel == 8) return row[x] != 0 ? 1 : 0;
  if (bitsPerPixel == 24) {
    const BYTE* p = row + 3 * x;
    return (p[0] > 126 && p[1] > 126 && p[2] > 126) ? 1 : 0;
  }
  return 0;
}

void removeCollinearPoints(PointList* list, int32_t from) {
  if (!list || list->count < from + 4) return;
  POINTL* r = pointRecords(list);
  int32_t out = from;
  int32_t inPath = 0;  // points of the current path seen so far
  POINTL prev{0, 0};
  // Steps in 64 bits: between extreme coordinates of one path they do not fit 32.
  int64_t pdx = 0, pdy = 0;
  for (int32_t i = from; i < list->count; ++i) {
    const POINTL p = r[i];
    if (isSeparator(p)) {
      r[out++] = p;
      inPath = 0;
      continue;
    }
    // Steps are taken only between points of one path.
    const int64_t dx = inPath ? int64_t{p.x} - prev.x : 0, dy = inPath ? int64_t{p.y} - prev.y : 0;
    if (inPath >= 2 && dx == pdx && dy == pdy)
      r[out - 1] = p;
    else
      r[out++] = p;
    pdx = dx;
    pdy = dy;
    prev = p;
    ++inPath;
  }
  list->count = out;
}

PointList* traceContours(const Raster* raster) {
  if (!hasPixels(raster) || !isDepth8or24(raster)) return nullptr;
  const int32_t w = raster->width, h = raster->height;
  PointList* list = pointListCreate(kPointListGrowth);
  if (!list) return nullptr;
  // Pixels already in the list, one bit each.
  const size_t words = (static_cast<size_t>(w) * static_cast<size_t>(h) + 63) / 64;
  uint64_t* seen = new (std::nothrow) uint64_t[words]();
  if (!seen) {
    pointListRelease(list);
    return nullptr;
  }
  auto index = [w](int32_t x, int32_t y) { return static_cast<size_t>(y) * w + x; };
  auto isSeen = [&](int32_t x, int32_t y) { const size_t i = index(x, y); return (seen[i >> 6] >> (i & 63)) & 1; };
  auto mark = [&](int32_t x, int32_t y) { const size_t i = index(x, y); seen[i >> 6] |= uint64_t{1} << (i & 63); };
  auto set = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && isContourPixel(rowAt(*raster, y), x, raster->bitsPerPixel);
  };
  bool failed = false;
  auto append = [&](int32_t x, int32_t y) {
    if (!pointListAppend(x, y, &list)) return !(failed = true);
    if (x != kPointSeparator) mark(x, y);
    return true;
  };
  static const int kDx[9] = {0, -1, 0, 1, 1, 1, 0, -1, -1};
  static const int kDy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  // A boundary visits each pixel a bounded number of times; the cap only guards against a
  // walk that never comes back.
  const int64_t maxSteps = 8 * static_cast<int64_t>(w) * h + 16;
  for (int32_t y = 0; y < h && !failed; ++y) {
    const BYTE* row = rowAt(*raster, y);
    for (int32_t x = 0; x < w && !failed; ++x) {
      if (!isContourPixel(row, x, raster->bitsPerPixel)) continue;
      if (!isSeen(x, y)) {
        if (!append(x, y)) break;
        int32_t cx = x, cy = y, start = 1;
        for (int64_t steps = 0; steps < maxSteps; ++steps) {
          int dir = 0;
          for (int k = 0; k < 8; ++k) {
            const int d = (start - 1 + k) % 8 + 1;
            if (set(cx + kDx[d], cy + kDy[d])) {
              dir = d;
              break;
            }
          }
          if (!dir) break;  // an isolated pixel
          cx += kDx[dir];
          cy += kDy[dir];
          if (!append(cx, cy)) break;
          if (cx == x && cy == y) break;
          start = (dir + 5) % 8 + 1;  // two positions counter-clockwise of the move
        }
        if (failed || !append(kPointSeparator, kPointSeparator)) break;
      }
      while (x + 1 < w && isContourPixel(row, x + 1, raster->bitsPerPixel)) ++x;
    }
  }
  delete[] seen;
  if (failed) {
    pointListRelease(list);
    return nullptr;
  }
  removeCollinearPoints(list, 1);
  return list;
}
