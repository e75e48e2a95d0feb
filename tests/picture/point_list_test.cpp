/*
 * Tests the point list and the routines that draw, fill and trace with it. makeList and pointsOf
 * turn pairs into a list and back, and a separator pair parts one path from the next. Many tests
 * compare with fixed results. Others draw pseudo-random lines and shapes that reach far outside
 * the raster and compare the bytes with referenceLine and referenceFill, which use plainer
 * methods. The seeds are fixed, so a failure repeats.
 */
#include "picture/point_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/memory.h"
#include "raster_fixtures.h"

namespace {
typedef std::vector<std::pair<int, int>> Points;

// The caller owns the list and has to release it. An append may move it to a larger block, hence
// the address of l.
PointList* makeList(const Points& pts) {
  PointList* l = pointListCreate();
  for (auto [x, y] : pts) EXPECT_NE(pointListAppend(x, y, &l), nullptr);
  return l;
}
Points pointsOf(const PointList* l) {
  Points out;
  // Record 0 holds no point, so the points run from 1 to count - 1 and count is one more than
  // their number.
  for (int i = 1; i < l->count; ++i) out.push_back({pointRecords(l)[i].x, pointRecords(l)[i].y});
  return out;
}
const int S = kPointSeparator;
const BYTE kWhite[3] = {255, 255, 255};
}  // namespace

TEST(PointList, GrowthKeepsCapacityAMultipleOf1024) {
  PointList* l = pointListCreate();
  for (int i = 0; i < 5000; ++i) ASSERT_NE(pointListAppend(i, -i, &l), nullptr);
  EXPECT_EQ(l->count, 5001);
  EXPECT_EQ(l->capacity % 1024, 0);
  EXPECT_GE(l->capacity, 5001);
  EXPECT_EQ(pointRecords(l)[4321].y, -4320);
  pointListRelease(l);
}

TEST(PointList, BoundsSkipSeparators) {
  PointList* l = makeList({{S, S}, {3, 4}, {-1, 9}, {S, S}});
  RECTL b;
  ASSERT_EQ(pointListBounds(l, &b), 1);
  EXPECT_EQ(b.xLeft, -1); EXPECT_EQ(b.yBottom, 4); EXPECT_EQ(b.xRight, 3); EXPECT_EQ(b.yTop, 9);
  pointListRelease(l);
  l = makeList({{S, S}});
  // With separators alone there are no bounds: the result is 0 and the -1 left in b is cleared.
  EXPECT_EQ(pointListBounds(l, &b), 0);
  EXPECT_EQ(b.xLeft, 0);
  TestRaster r(4, 4, 8);
  EXPECT_EQ(fillPolygon(l, &r.r, kWhite), 0);
  pointListRelease(l);
}

TEST(PointList, PlotStrengthAndMask) {
  TestRaster r(2, 1, 8, 0), m(2, 1, 8, 0), wrong(3, 1, 8, 0);
  // The row comes before the column in this call. Strength is a percentage, so 1 gives 255 x 1 /
  // 100 = 2.55, cut to 2, but a strength of 0 paints in full.
  ASSERT_EQ(plotPixelMasked(&r.r, 0, 0, kWhite, nullptr, 1), 1);
  EXPECT_EQ(r.bytes[0], 2);
  plotPixelMasked(&r.r, 0, 1, kWhite, &m.r, 0);
  EXPECT_EQ(r.bytes[1], 0);
  plotPixelMasked(&r.r, 0, 1, kWhite, &wrong.r, 0);  // a mask of another size is ignored
  EXPECT_EQ(r.bytes[1], 255);
  EXPECT_EQ(plotPixel(&r.r, 1, 0, kWhite), 0);
  EXPECT_EQ(plotPixel(&r.r, 0, -1, kWhite), 0);
}

TEST(PointList, LineFromTheLeftEnd) {
  TestRaster r(8, 8, 8, 0);
  drawLineMasked(5, 5, 0, 3, &r.r, kWhite, nullptr, 0);
  int n = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) n += *r.px(x, y) == 255;
  EXPECT_EQ(n, 6);
  EXPECT_EQ(*r.px(0, 3), 255);
  EXPECT_EQ(*r.px(5, 5), 255);
}

TEST(PointList, TriangleFill) {
  PointList* l = makeList({{0, 0}, {10, 0}, {0, 10}, {0, 0}});
  TestRaster r(12, 12, 8, 0);
  ASSERT_EQ(fillPolygon(l, &r.r, kWhite), 1);
  // The slanted edge meets row 5 at x = 5. Row 0 stays bare because an edge covers the rows above
  // its lower end, up to and including its upper end.
  for (int x = 0; x < 12; ++x) EXPECT_EQ(*r.px(x, 5), x <= 5 ? 255 : 0) << x;
  for (int x = 0; x < 12; ++x) EXPECT_EQ(*r.px(x, 0), 0);
  pointListRelease(l);
}

TEST(PointList, FillFarOutsideTheRasterIsClippedQuickly) {
  PointList* l = makeList({{-1000000000, -1000000000}, {1000000000, -1000000000}, {0, 1000000000},
                           {-1000000000, -1000000000}});
  TestRaster r(16, 16, 8, 0);
  ASSERT_EQ(fillPolygon(l, &r.r, kWhite), 1);
  EXPECT_EQ(*r.px(8, 8), 255);
  EXPECT_EQ(*r.px(0, 15), 255);
  pointListRelease(l);
}

TEST(PointList, TracesSquareClockwise) {
  TestRaster r(5, 5, 8, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) *r.px(x, y) = 1;
  PointList* l = traceContours(&r.r);
  ASSERT_NE(l, nullptr);
  // The path goes up the left side first, keeps the corners alone, repeats its start and ends with
  // a separator. A lone pixel gives one point without the repeat.
  EXPECT_EQ(pointsOf(l), (Points{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}, {S, S}}));
  pointListRelease(l);
  TestRaster one(3, 3, 24, 0);
  std::fill_n(one.px(1, 1), 3, 200);
  l = traceContours(&one.r);
  EXPECT_EQ(pointsOf(l), (Points{{1, 1}, {S, S}}));
  pointListRelease(l);
  TestRaster bw(3, 3, 1);
  EXPECT_EQ(traceContours(&bw.r), nullptr);
}

TEST(PointList, TracesHoleButNotAThinRing) {
  TestRaster r(7, 7, 8, 1);
  for (int y = 2; y < 5; ++y)
    for (int x = 2; x < 5; ++x) *r.px(x, y) = 0;
  PointList* l = traceContours(&r.r);
  Points p = pointsOf(l);
  int seps = 0;
  for (auto& q : p) seps += q.first == S;
  EXPECT_EQ(seps, 2);
  EXPECT_EQ(p.front(), (std::pair<int, int>{0, 0}));
  size_t second = 0;
  while (p[second].first != S) ++second;
  // The second path begins after the first separator, on the set pixel (5, 2) next to the hole's
  // corner (4, 2): a hole is outlined by the pixels around it.
  EXPECT_EQ(p[second + 1], (std::pair<int, int>{5, 2}));
  pointListRelease(l);
  // Here the band around the hole is one pixel wide, so the hole's outline would run over pixels
  // of the outer path, and it is not reported.
  TestRaster ring(5, 5, 8, 1);
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 4; ++x) *ring.px(x, y) = 0;
  l = traceContours(&ring.r);
  seps = 0;
  for (auto& q : pointsOf(l)) seps += q.first == S;
  EXPECT_EQ(seps, 1);
  pointListRelease(l);
}

TEST(PointList, CollinearReductionStopsAtSeparators) {
  // Points between equal steps go. The separator starts the comparison afresh, so (2000000000, 5)
  // stays as the first point of its path.
  PointList* l = makeList({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {S, S}, {2000000000, 5}, {2000000001, 5}, {2000000002, 5}});
  removeCollinearPoints(l, 1);
  EXPECT_EQ(pointsOf(l), (Points{{0, 0}, {3, 0}, {3, 1}, {S, S}, {2000000000, 5}, {2000000002, 5}}));
  pointListRelease(l);
}

// Steps between extreme coordinates of one path do not fit 32 bits: a step of 2^31 - 1 and
// one of -(2^31 + 1) look equal when wrapped, which would drop the turning point.
TEST(PointList, CollinearReductionKeepsTurnsBetweenExtremeCoordinates) {
  const int M = INT32_MAX;
  // The fall from M to -M is -(2^32 - 2), which wraps to 2 in 32 bits and would point the same way
  // as the final step of 1.
  PointList* l = makeList({{0, 0}, {M, 0}, {-2, 0}, {-2, M}, {-2, -M}, {-2, -M + 1}});
  removeCollinearPoints(l, 1);
  EXPECT_EQ(pointsOf(l), (Points{{0, 0}, {M, 0}, {-2, 0}, {-2, M}, {-2, -M}, {-2, -M + 1}}));
  pointListRelease(l);
}

TEST(PointList, FailedGrowthIsReportedAndTheListKept) {
  PointList* l = pointListCreate();
  // 1023 points and record 0 fill the first 1024 records, so the next append has to grow the list.
  for (int i = 1; i < 1024; ++i) pointListAppend(i, i, &l);
  rawFailureHook = [](size_t size) { return size > 8192; };
  memoryHooks().showOutOfMemory = [] {};
  EXPECT_EQ(pointListAppend(7, 7, &l), nullptr);
  EXPECT_EQ(l->count, 1024);
  // The tracer gives up and releases its list instead of writing past it.
  TestRaster r(64, 64, 8, 0);
  // This sets 32 rows of 32 lone pixels; a point and a separator for each make 2048 records, past
  // the 1024 that fit.
  for (int y = 0; y < 64; y += 2)
    for (int x = (y / 2) % 2; x < 64; x += 2) *r.px(x, y) = 1;
  EXPECT_EQ(traceContours(&r.r), nullptr);
  rawFailureHook = nullptr;
  memoryHooks().showOutOfMemory = nullptr;
  pointListRelease(l);
}

namespace {
Points lineOf(int x0, int y0, int x1, int y1) {
  PointList* l = pointListCreate();
  EXPECT_EQ(pointListAppendLine(x0, y0, x1, y1, &l), 1);
  Points p = pointsOf(l);
  pointListRelease(l);
  return p;
}
}  // namespace

TEST(PointListLine, RunsFromTheFirstEndToTheSecond) {
  struct Case {
    int x0, y0, x1, y1;
    Points expected;
  };
  // From (5, 0) to (0, 2) the exact y is 0.4 after one step and 0.8 after two, which round to 0
  // and 1. From (0, 0) to (1, 4) x is 0.5 at y = 2, a tie that stays at 0.
  const Case cases[] = {
      {3, 3, 3, 3, {{3, 3}}},
      {5, 0, 0, 2, {{5, 0}, {4, 0}, {3, 1}, {2, 1}, {1, 2}, {0, 2}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
      {2, -1, -2, -1, {{2, -1}, {1, -1}, {0, -1}, {-1, -1}, {-2, -1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(lineOf(c.x0, c.y0, c.x1, c.y1), c.expected) << c.x0 << "," << c.y0;
}

TEST(PointListLine, BothDirectionsSetTheSamePixels) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>(seed >> 24) - 128;
  };
  for (int i = 0; i < 500; ++i) {
    const int x0 = next(), y0 = next(), x1 = next(), y1 = next();
    Points forward = lineOf(x0, y0, x1, y1), back = lineOf(x1, y1, x0, y0);
    ASSERT_EQ(forward.front(), std::make_pair(x0, y0));
    ASSERT_EQ(forward.back(), std::make_pair(x1, y1));
    // The lines must agree point by point, so a tie may not depend on which end comes first.
    std::reverse(back.begin(), back.end());
    ASSERT_EQ(forward, back);
    // Neighbouring points are 8-connected: no gaps.
    for (size_t k = 1; k < forward.size(); ++k) {
      ASSERT_LE(std::abs(forward[k].first - forward[k - 1].first), 1);
      ASSERT_LE(std::abs(forward[k].second - forward[k - 1].second), 1);
    }
  }
}

// The line ends at INT32_MAX, so stepping x once more after the last point would overflow. Its
// middle column is a tie and takes the row of the left end.
TEST(PointListLine, FarEndsDoNotOverflow) {
  // An x-major line across the whole 32-bit range would not fit memory; a short one at its
  // edges must still come out right.
  EXPECT_EQ(lineOf(INT32_MAX - 2, INT32_MIN + 5, INT32_MAX, INT32_MIN + 4),
            (Points{{INT32_MAX - 2, INT32_MIN + 5}, {INT32_MAX - 1, INT32_MIN + 5}, {INT32_MAX, INT32_MIN + 4}}));
}

TEST(PointListLine, AppendsAfterWhatTheListHolds) {
  PointList* l = makeList({{9, 9}});
  ASSERT_EQ(pointListAppendLine(2, 0, 0, 0, &l), 1);
  EXPECT_EQ(pointsOf(l), (Points{{9, 9}, {2, 0}, {1, 0}, {0, 0}}));
  pointListReverse(l);
  EXPECT_EQ(pointsOf(l), (Points{{0, 0}, {1, 0}, {2, 0}, {9, 9}}));
  EXPECT_EQ(pointListAppendLine(0, 0, 1, 1, nullptr), 0);
  pointListRelease(l);
}

namespace {
// Lines and fills as the plain algorithms give them, pixel by pixel over the whole shape: the
// clipped routines must set exactly these pixels.
void referenceLine(int x0, int y0, int x1, int y1, TestRaster& r) {
  // Walks the whole line and drops outside pixels at the end, so no clipping arithmetic can shift
  // a pixel.
  for (auto [x, y] : lineOf(x0, y0, x1, y1))
    if (x >= 0 && y >= 0 && x < r.r.width && y < r.r.height) *r.px(x, y) = 255;
}
void referenceFill(const Points& pts, TestRaster& r, int32_t opacity = 0) {
  int64_t xl = INT64_MAX, xr = INT64_MIN, yb = INT64_MAX, yt = INT64_MIN;
  for (auto [x, y] : pts) {
    if (x == S) continue;
    xl = std::min<int64_t>(xl, x), xr = std::max<int64_t>(xr, x);
    yb = std::min<int64_t>(yb, y), yt = std::max<int64_t>(yt, y);
  }
  for (int64_t y = std::max<int64_t>(yb, 0); y <= std::min<int64_t>(yt, r.r.height - 1); ++y) {
    std::vector<int64_t> xs;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      auto a = pts[i], b = pts[i + 1];
      if (a.first == S || b.first == S || a.second == b.second) continue;
      if (a.second > b.second) std::swap(a, b);
      // An edge counts from just above its lower end up to its upper end. Where one edge continues
      // another at a vertex, the row thus gets one crossing and not two.
      if (!(a.second < y && y <= b.second)) continue;
      double x;
      if (a.first == b.first || y == b.second) {
        x = b.first;
      } else {
        // Takes the crossing at the middle of the row and rounds it. For (10, 0) to (0, 10) at y =
        // 5 the slope is -1 and x = (-10 + 5.5) / -1 + 0.5 = 5.
        const double s = static_cast<double>(int64_t{b.second} - a.second) / static_cast<double>(int64_t{b.first} - a.first);
        x = static_cast<double>(static_cast<int64_t>((a.first * s + (y + 0.5) - a.second) / s + 0.5));
      }
      // The cast cuts towards zero: a crossing at -1.2 becomes -0.7 and then 0, beyond a shape
      // that ends at -1, and the bounds pull it back.
      xs.push_back(static_cast<int64_t>(std::min<double>(xr, std::max<double>(xl, x))));
    }
    std::sort(xs.begin(), xs.end());
    // An open path can leave an odd crossing; repeating the last one makes it a span of one pixel.
    if (xs.size() & 1) xs.push_back(xs.back());
    for (size_t k = 0; k < xs.size(); k += 2)
      for (int64_t x = std::max<int64_t>(xs[k], -1); x <= std::min<int64_t>(xs[k + 1], r.r.width); ++x)
        plotPixelMasked(&r.r, static_cast<int32_t>(y), static_cast<int32_t>(x), kWhite, nullptr, opacity);
  }
}
}  // namespace

TEST(PointList, LinesReachingFarOutsideSetThePixelsOfTheWholeLine) {
  uint32_t seed = 11;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>(seed >> 8) % (2 * range + 1) - range;
  };
  for (int i = 0; i < 400; ++i) {
    // Mostly ends near the raster, some far out on one side or both.
    const int range = i % 8 == 0 ? 100000 : 200;
    const int x0 = next(range), y0 = next(range), x1 = next(200), y1 = next(i % 16 == 0 ? 100000 : 200);
    TestRaster got(37, 23, 8, 0), want(37, 23, 8, 0);
    drawLineMasked(x0, y0, x1, y1, &got.r, kWhite, nullptr, 0);
    referenceLine(x0, y0, x1, y1, want);
    ASSERT_EQ(got.bytes, want.bytes) << x0 << "," << y0 << " " << x1 << "," << y1;
  }
}

TEST(PointList, FillsReachingFarOutsideSetThePixelsOfTheWholeShape) {
  uint64_t seed = 5;
  auto next = [&seed](int64_t range) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<int64_t>((seed >> 16) % static_cast<uint64_t>(2 * range + 1)) - range;
  };
  // Near, far and extreme reaches, each for x and y on its own: steep and flat edges far out.
  const int64_t reaches[] = {60, 5000, 1000000, 2000000000};
  for (int i = 0; i < 800; ++i) {
    Points pts;
    const int n = 3 + i % 20;
    // The two remainders run through the 16 pairs of reaches, so each pair comes up 50 times in
    // 800 shapes.
    const int64_t rx = reaches[i % 4], ry = reaches[(i / 4) % 4];
    for (int k = 0; k < n; ++k) {
      const int64_t x = std::clamp<int64_t>(next(rx) + 18, INT32_MIN + 1, INT32_MAX);
      const int64_t y = std::clamp<int64_t>(next(ry) + 11, INT32_MIN + 1, INT32_MAX);
      pts.push_back({static_cast<int>(x), static_cast<int>(y)});
      if (k == n / 2 && i % 5 == 0) pts.push_back({S, S});  // a second path
    }
    // With a separator in between, joining the end to the very first point closes neither path,
    // which brings in rows with an odd number of crossings.
    pts.push_back(pts.front());
    // Half strength shows a pixel set twice where one span ends and the next begins.
    PointList* l = makeList(pts);
    for (int32_t width : {37, 400}) {
      TestRaster got(width, 23, 8, 60), want(width, 23, 8, 60);
      fillPolygonMasked(l, &got.r, kWhite, nullptr, i % 2 ? 50 : 0);
      referenceFill(pts, want, i % 2 ? 50 : 0);
      ASSERT_EQ(got.bytes, want.bytes) << "shape " << i << ", width " << width;
    }
    pointListRelease(l);
  }
  // A comb whose teeth meet the rows at shared points.
  Points comb;
  // The tips alternate between y = -5 and y = 20, so in row 20 two edges end at the same x and
  // make a span of one pixel.
  for (int k = 0; k <= 20; ++k) comb.push_back({-3 + 2 * k, k % 2 ? 20 : -5});
  comb.push_back({40, -40});
  comb.push_back(comb.front());
  PointList* l = makeList(comb);
  TestRaster got(37, 23, 8, 60), want(37, 23, 8, 60);
  fillPolygonMasked(l, &got.r, kWhite, nullptr, 50);
  referenceFill(comb, want, 50);
  EXPECT_EQ(got.bytes, want.bytes);
  pointListRelease(l);
}
