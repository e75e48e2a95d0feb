/*
 * Does the rectangle arithmetic and keeps a region as a list of non-empty rectangles that never
 * overlap. Adding cuts the new rectangle against the stored ones and appends what is left;
 * subtracting cuts the stored ones instead. Both rely on the same helper, whose pieces are
 * disjoint, and that keeps the list disjoint.
 */
#include "platform/win/rectset.h"

#include <algorithm>

namespace wm {

bool rectEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

RECTL rectIntersect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  if (rectEmpty(r)) r = RECTL{0, 0, 0, 0};
  return r;
}

RECTL rectUnion(const RECTL& a, const RECTL& b) {
  // An empty operand is ignored, which lets bounds() start from a zero rectangle without pulling
  // the origin into the result.
  if (rectEmpty(a)) return b;
  if (rectEmpty(b)) return a;
  return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom),
               std::max(a.xRight, b.xRight), std::max(a.yTop, b.yTop)};
}

RECTL rectOffset(const RECTL& r, LONG dx, LONG dy) {
  return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

namespace {

// Pieces of `a` outside `b` (up to four), appended to out.
void cut(const RECTL& a, const RECTL& b, std::vector<RECTL>& out) {
  RECTL i = rectIntersect(a, b);
  if (rectEmpty(i)) {
    out.push_back(a);
    return;
  }
  // The top and bottom strips take the full width of a, the side strips only the height of the
  // overlap, so no pieces overlap. Cutting {4,4,6,6} from {0,0,10,10} gives {0,6,10,10},
  // {0,0,10,4}, {0,4,4,6} and {6,4,10,6}.
  if (a.yTop > i.yTop) out.push_back(RECTL{a.xLeft, i.yTop, a.xRight, a.yTop});
  if (i.yBottom > a.yBottom) out.push_back(RECTL{a.xLeft, a.yBottom, a.xRight, i.yBottom});
  if (i.xLeft > a.xLeft) out.push_back(RECTL{a.xLeft, i.yBottom, i.xLeft, i.yTop});
  if (a.xRight > i.xRight) out.push_back(RECTL{i.xRight, i.yBottom, a.xRight, i.yTop});
}

}  // namespace

void RectSet::add(const RECTL& r) {
  if (rectEmpty(r)) return;
  std::vector<RECTL> pieces{r};
  for (const RECTL& e : rects_) {
    std::vector<RECTL> next;
    for (const RECTL& p : pieces) cut(p, e, next);
    pieces.swap(next);
    // Nothing is left, so the region already covers r.
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void RectSet::addCoarse(const RECTL& r) {
  add(r);
  if (rects_.size() > 64) {
    RECTL b = bounds();
    rects_.assign(1, b);
  }
}

void RectSet::subtract(const RECTL& r) {
  if (rectEmpty(r) || rects_.empty()) return;
  std::vector<RECTL> next;
  next.reserve(rects_.size() + 4);
  for (const RECTL& e : rects_) cut(e, r, next);
  rects_.swap(next);
}

void RectSet::intersect(const RECTL& r) {
  std::vector<RECTL> next;
  for (const RECTL& e : rects_) {
    RECTL i = rectIntersect(e, r);
    if (!rectEmpty(i)) next.push_back(i);
  }
  rects_.swap(next);
}

void RectSet::offset(LONG dx, LONG dy) {
  for (RECTL& e : rects_) e = rectOffset(e, dx, dy);
}

RECTL RectSet::bounds() const {
  RECTL b{0, 0, 0, 0};
  for (const RECTL& e : rects_) b = rectUnion(b, e);
  return b;
}

}  // namespace wm
