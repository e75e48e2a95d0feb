// Rectangle sets: the clip of every presentation space is one.
#include <algorithm>

#include "platform/gpi/gpi.h"

namespace gpi {

// Clips and measures lists of rectangles. Intersecting two lists clips the first against each
// rectangle of the second in turn, and pieces that come out empty are dropped.
Rects normalise(const Rects& in) {
  wm::RectSet set;
  for (const RECTL& r : in) set.add(r);
  return set.rects();
}

Rects intersect(const Rects& a, const RECTL& b) {
  Rects out;
  for (const RECTL& r : a) {
    RECTL i = rectIntersect(r, b);
    if (!rectEmpty(i)) out.push_back(i);
  }
  return out;
}

Rects intersect(const Rects& a, const Rects& b) {
  Rects out;
  // The results are appended without merging, so where rectangles of b overlap, the shared part of
  // a appears more than once.
  for (const RECTL& r : b) {
    Rects part = intersect(a, r);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

RECTL bounds(const Rects& rs) {
  if (rs.empty()) return RECTL{0, 0, 0, 0};
  RECTL b = rs[0];
  for (const RECTL& r : rs) {
    b.xLeft = std::min(b.xLeft, r.xLeft);
    b.yBottom = std::min(b.yBottom, r.yBottom);
    b.xRight = std::max(b.xRight, r.xRight);
    b.yTop = std::max(b.yTop, r.yTop);
  }
  return b;
}

}  // namespace gpi
