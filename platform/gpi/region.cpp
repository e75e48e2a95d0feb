// Rectangle sets: the clip of every presentation space is one.
#include <algorithm>

#include "platform/gpi/gpi.h"

namespace gpi {

bool rectEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

RECTL rectIntersect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  if (rectEmpty(r)) r = RECTL{0, 0, 0, 0};
  return r;
}

Rects normalise(const Rects& in) {
  Rects src;
  for (const RECTL& r : in)
    if (!rectEmpty(r)) src.push_back(r);
  if (src.size() <= 1) return src;
  std::vector<LONG> ys;
  for (const RECTL& r : src) {
    ys.push_back(r.yBottom);
    ys.push_back(r.yTop);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Rects out;
  std::vector<std::pair<LONG, LONG>> spans, merged;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG y0 = ys[i], y1 = ys[i + 1];
    spans.clear();
    for (const RECTL& r : src)
      if (r.yBottom <= y0 && r.yTop >= y1) spans.emplace_back(r.xLeft, r.xRight);
    std::sort(spans.begin(), spans.end());
    merged.clear();
    for (auto& s : spans) {
      if (!merged.empty() && s.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, s.second);
      else
        merged.push_back(s);
    }
    for (auto& m : merged) {
      // Grow the rectangle of the band below when it has the same span.
      bool grown = false;
      for (RECTL& o : out)
        if (o.yTop == y0 && o.xLeft == m.first && o.xRight == m.second) {
          o.yTop = y1;
          grown = true;
          break;
        }
      if (!grown) out.push_back(RECTL{m.first, y0, m.second, y1});
    }
  }
  return out;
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
