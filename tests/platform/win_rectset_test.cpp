// Rectangle sets against a pixel model: random adds, subtractions and intersections on a small
// grid must cover exactly the model's pixels, with disjoint rectangles.
#include <gtest/gtest.h>

#include <bitset>
#include <random>

#include "platform/win/rectset.h"

namespace {

// Coordinates run from 0 to kN inclusive, since right and top edges are exclusive: a rectangle
// ending at 24 still covers pixel 23.
const int kN = 24;
using Grid = std::bitset<kN * kN>;

void paint(Grid& g, const RECTL& r, bool on) {
  for (LONG y = std::max<LONG>(0, r.yBottom); y < std::min<LONG>(kN, r.yTop); ++y)
    for (LONG x = std::max<LONG>(0, r.xLeft); x < std::min<LONG>(kN, r.xRight); ++x) g[y * kN + x] = on;
}

// Unlike paint, this does not clamp, so it relies on the set staying inside the grid. A pixel
// already set when reached again means two rectangles share it.
Grid render(const wm::RectSet& s, bool* overlap) {
  Grid g;
  *overlap = false;
  for (const RECTL& r : s.rects())
    for (LONG y = r.yBottom; y < r.yTop; ++y)
      for (LONG x = r.xLeft; x < r.xRight; ++x) {
        if (g[y * kN + x]) *overlap = true;
        g[y * kN + x] = true;
      }
  return g;
}

TEST(WinRectSet, MatchesAPixelModel) {
  std::mt19937 rng(12345);
  // Both bounds are inclusive. Four operation values with two of them adding keep the set from
  // being emptied too often.
  std::uniform_int_distribution<int> coord(0, kN), op(0, 3);
  for (int round = 0; round < 200; ++round) {
    wm::RectSet s;
    Grid model;
    for (int step = 0; step < 12; ++step) {
      LONG a = coord(rng), b = coord(rng), c = coord(rng), d = coord(rng);
      // Sorting gives ordered edges; equal draws, such as a == b, leave an empty rectangle, which
      // must change nothing when added.
      RECTL r{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
      switch (op(rng)) {
        case 0:
        case 1:
          s.add(r);
          paint(model, r, true);
          break;
        case 2:
          s.subtract(r);
          paint(model, r, false);
          break;
        default: {
          s.intersect(r);
          // Intersecting clears everything outside r, so the model is masked with a grid holding r
          // alone.
          Grid keep;
          paint(keep, r, true);
          model &= keep;
        }
      }
      bool overlap;
      Grid got = render(s, &overlap);
      ASSERT_FALSE(overlap) << "round " << round << " step " << step;
      ASSERT_EQ(got, model) << "round " << round << " step " << step;
      ASSERT_EQ(s.empty(), model.none());
    }
  }
}

TEST(WinRectSet, CoarseAddTurnsLongListsIntoTheirBounds) {
  wm::RectSet s;
  // Gaps of two pixels keep the squares apart; the last spans 297 to 298, hence the right bound
  // below.
  for (LONG i = 0; i < 100; ++i) s.addCoarse(RECTL{i * 3, 0, i * 3 + 1, 1});
  EXPECT_LE(s.rects().size(), 64u);
  RECTL b = s.bounds();
  EXPECT_EQ(b.xLeft, 0);
  EXPECT_EQ(b.xRight, 298);
}

}  // namespace
