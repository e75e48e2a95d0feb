// A region as a list of disjoint rectangles (right/top exclusive): visible and invalid regions.
#pragma once

#include <vector>

#include "platform/pm_types.h"

namespace wm {

bool rectEmpty(const RECTL& r);
RECTL rectIntersect(const RECTL& a, const RECTL& b);
RECTL rectUnion(const RECTL& a, const RECTL& b);
RECTL rectOffset(const RECTL& r, LONG dx, LONG dy);

class RectSet {
 public:
  RectSet() = default;
  explicit RectSet(const RECTL& r) { add(r); }
  void clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  void add(const RECTL& r);
  // As add, but a set that grows past 64 rectangles becomes its bounding box: for invalid
  // regions, where painting a little more is fine and long lists are not.
  void addCoarse(const RECTL& r);
  void subtract(const RECTL& r);
  void intersect(const RECTL& r);
  void offset(LONG dx, LONG dy);
  RECTL bounds() const;
  const std::vector<RECTL>& rects() const { return rects_; }

 private:
  std::vector<RECTL> rects_;
};

}  // namespace wm
