/*
 * Checks the lasso's point list on its own, with no window on screen: adding points, building
 * rectangles and circles, closing, transforming, clearing and copying. The fixture gives each test
 * a fresh 40 by 30 picture record. A lasso built on that record has an owner, which supplies the
 * clamping limits, the centre for turning and the undo history; one built without it works on bare
 * points. Results are read back through pointsOf, which leaves out the list's first record.
 */
#include "window/lasso.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ops/kernels/rotate_kernels.h"
#include "window/undo_history.h"
#include "window_test_support.h"

namespace {

typedef std::vector<std::pair<int32_t, int32_t>> Points;
const int32_t S = kPointSeparator;

// Record 0 is not a point, so reading starts at 1 and count is one more than the number of points:
// an empty lasso has count 1. A null list reads as empty.
Points pointsOf(const PointList* l) {
  Points out;
  if (!l) return out;
  for (int32_t i = 1; i < l->count; ++i) out.push_back({pointRecords(l)[i].x, pointRecords(l)[i].y});
  return out;
}

void add(Lasso& lasso, const Points& pts) {
  for (auto [x, y] : pts) lasso.addPoint(x, y);
}

class LassoTest : public ::testing::Test {
 protected:
  // At 40 by 30 the last valid pixel is (39, 29), the corner the clamping expectations rest on.
  void SetUp() override {
    useDefaultSettings();
    w = newRecord(PIC_KIND_COLOR24, 40, 30);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override { freeRecord(w); }
  PictureWindow* w = nullptr;
  RecordedMessages messages;
};

}  // namespace

TEST_F(LassoTest, PointsRepeatOnceAndLandOnThePictureBorder) {
  Lasso lasso(w);
  add(lasso, {{3, 4}, {3, 4}, {-5, 50}, {100, 7}, {101, 7}});
  // addPoint compares before it clamps; addPointDrawn clamps first.
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{3, 4}, {0, 29}, {39, 7}, {39, 7}}));
  Lasso drawn(w);
  for (auto [x, y] : Points{{3, 4}, {100, 7}, {101, 7}}) drawn.addPointDrawn(x, y);
  EXPECT_EQ(pointsOf(drawn.points()), (Points{{3, 4}, {39, 7}}));
  // Without an owner nothing is clamped.
  Lasso shape;
  add(shape, {{-5, 50}});
  EXPECT_EQ(pointsOf(shape.points()), (Points{{-5, 50}}));
}

// 10005 points plus record 0 make 10006 records, so the second block of 10000 is needed. Every x
// differs, so no point is dropped as a repeat, and without an owner 10004 is not clamped.
TEST_F(LassoTest, ThePointBufferGrowsByTenThousand) {
  Lasso lasso;
  for (int32_t i = 0; i < 10005; ++i) lasso.addPoint(i, 0);
  EXPECT_EQ(lasso.points()->count, 10006);
  EXPECT_EQ(lasso.points()->capacity, 20000);
  EXPECT_EQ(pointRecords(lasso.points())[10005].x, 10004);
}

TEST_F(LassoTest, RectanglesAndTheirTest) {
  Lasso lasso(w);
  lasso.setRectangle(RECTL{2, 3, 10, 20});
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{2, 3}, {2, 20}, {10, 20}, {10, 3}, {2, 3}}));
  EXPECT_TRUE(lasso.isRectangle());
  // With left equal to right, the five corners (5,3), (5,9), (5,9), (5,3), (5,3) keep three once
  // neighbouring repeats are gone. The path is closed but no longer counts as a rectangle.
  lasso.setRectangle(RECTL{5, 3, 5, 9});
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{5, 3}, {5, 9}, {5, 3}}));
  EXPECT_FALSE(lasso.isRectangle());
  EXPECT_TRUE(lasso.isClosed());
}

TEST_F(LassoTest, Circles) {
  Lasso lasso;
  ASSERT_EQ(lasso.setCircle(0, 7, 8), 1);
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{7, 8}}));
  ASSERT_EQ(lasso.setCircle(2, 10, 20), 1);
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{12, 20}, {11, 21}, {10, 22}, {9, 21}, {8, 20}, {9, 19},
                                              {10, 18}, {11, 19}, {12, 20}}));
  // The radius is limited to the picture's diagonal, so that one mouse move cannot ask for a
  // list of millions of points (or overflow r * r).
  Lasso owned(w);
  ASSERT_EQ(owned.setCircle(2000000000, 20, 15), 1);
  // The diagonal of 40 by 30 is 50 and the limit comes out at 51. A circle takes 4 * r steps, its
  // repeated start and record 0, here 206 records. Its start at x = 71 lies outside the picture,
  // so circle points are not clamped.
  EXPECT_EQ(owned.points()->count, 4 * 51 + 2);
  EXPECT_EQ(pointRecords(owned.points())[1].x, 20 + 51);
}

TEST_F(LassoTest, ACircleThatCannotGrowLeavesTheLasso) {
  Lasso lasso;
  lasso.setRectangle(RECTL{1, 1, 4, 4});
  const Points before = pointsOf(lasso.points());
  HeapShortage shortage(100000);
  // Without an owner no diagonal limits the radius, so 4 * 40000 + 2 = 160002 records are asked
  // for. The old points must survive the failure.
  EXPECT_EQ(lasso.setCircle(40000, 0, 0), 0);
  EXPECT_EQ(pointsOf(lasso.points()), before);
}

TEST_F(LassoTest, Closing) {
  Lasso lasso(w);
  lasso.setClosed(0);
  lasso.addPoint(4, 4);
  lasso.setClosed(1);  // one point: only the flag
  EXPECT_TRUE(lasso.isClosed());
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{4, 4}}));
  EXPECT_FALSE(lasso.hasArea());
  lasso.setClosed(0);
  add(lasso, {{9, 4}, {9, 9}});
  EXPECT_FALSE(lasso.hasArea());  // open
  // Closing appends the first point again, giving four points and count 5.
  lasso.setClosed(1);
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{4, 4}, {9, 4}, {9, 9}, {4, 4}}));
  EXPECT_TRUE(lasso.hasArea());
  EXPECT_EQ(w->lassoChanged, 1);
  lasso.setClosed(1);  // closed already: nothing added
  EXPECT_EQ(lasso.points()->count, 5);
  // A lasso whose ends coincide gets no second copy of its first point.
  Lasso ring(w);
  ring.setClosed(0);
  add(ring, {{1, 1}, {5, 1}, {1, 1}});
  ring.setClosed(1);
  EXPECT_EQ(pointsOf(ring.points()), (Points{{1, 1}, {5, 1}, {1, 1}}));
}

TEST_F(LassoTest, RelativePointsKeepSeparators) {
  Lasso lasso;
  EXPECT_EQ(lasso.relativePoints(), nullptr);
  lasso.addPoint(5, 6);
  EXPECT_EQ(lasso.relativePoints(), nullptr);  // one point has no shape
  add(lasso, {{9, 10}, {S, S}, {7, 12}});
  // Offsets are taken from the first point: (7, 12) less (5, 6) gives (2, 6). The caller owns the
  // new list and must release it.
  PointList* rel = lasso.relativePoints();
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(pointsOf(rel), (Points{{0, 0}, {4, 4}, {S, S}, {2, 6}}));
  EXPECT_EQ(rel->capacity, rel->count);
  EXPECT_EQ(pointRecords(rel)[rel->count].x, 0);  // the spare record
  pointListRelease(rel);
}

TEST_F(LassoTest, TransformsKeepSeparatorsAndNeedAnOwner) {
  Lasso lasso(w);
  add(lasso, {{1, 2}, {3, 4}});
  lasso.addPoint(S, S);
  lasso.addPoint(10, 20);
  lasso.translate(2, -1);
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{3, 1}, {5, 3}, {S, S}, {12, 19}}));
  // Fractions are cut off: 3 * 0.5 gives 1 and 19 * 0.5 gives 9.
  lasso.scale(2.0, 0.5);
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{6, 0}, {10, 1}, {S, S}, {24, 9}}));
  // Mirroring maps x to 40 - x, then y to 30 - y. A y of 0 becomes 30, one past the last row, so
  // transforms do not clamp.
  lasso.mirror(1);
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{34, 0}, {30, 1}, {S, S}, {16, 9}}));
  lasso.mirror(0);
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{34, 30}, {30, 29}, {S, S}, {16, 21}}));
  lasso.rotate(90);  // about (20, 15)
  const POINTL turned = rotatePoint(34, 30, 90 * (1.0 / 180) * 3.141592654, 20, 15);
  EXPECT_EQ(pointsOf(lasso.points())[0], std::make_pair(turned.x, turned.y));
  EXPECT_EQ(pointsOf(lasso.points())[2], std::make_pair(S, S));
  Lasso shape;
  add(shape, {{1, 2}});
  shape.translate(5, 5);
  EXPECT_EQ(pointsOf(shape.points()), (Points{{1, 2}}));
}

TEST_F(LassoTest, RemovingTheLastPoint) {
  Lasso lasso(w);
  lasso.removeLastPoint();
  EXPECT_EQ(lasso.points()->count, 1);
  add(lasso, {{1, 1}, {2, 2}});
  lasso.removeLastPoint();
  EXPECT_EQ(pointsOf(lasso.points()), (Points{{1, 1}}));
  // Removal stops at count 1, because record 0 has to stay.
  lasso.removeLastPoint();
  EXPECT_EQ(lasso.points()->count, 1);
}

TEST_F(LassoTest, ClearingRecordsTheOldLassoForUndo) {
  Lasso* lasso = new Lasso(w);
  w->lasso = lasso;
  lasso->setRectangle(RECTL{1, 1, 5, 5});
  ASSERT_TRUE(lasso->hasArea());
  lasso->clear();
  EXPECT_EQ(w->lasso->points()->count, 1);
  // The result is read through w->lasso, not the local pointer, so the check holds even if undo
  // puts another object there.
  w->undo->undo(w);
  EXPECT_EQ(pointsOf(w->lasso->points()), (Points{{1, 1}, {1, 5}, {5, 5}, {5, 1}, {1, 1}}));
  // A lasso without an owner clears without an undo history to record in.
  Lasso shape;
  shape.setRectangle(RECTL{0, 0, 3, 3});
  shape.clear();
  EXPECT_EQ(shape.points()->count, 1);
}

TEST_F(LassoTest, CopiesAreClosed) {
  Lasso open(w);
  open.setClosed(0);
  add(open, {{1, 1}, {2, 2}});
  // Only the flag changes: the copy counts as closed, yet no closing point is appended.
  Lasso copy(w, &open);
  EXPECT_TRUE(copy.isClosed());
  EXPECT_EQ(pointsOf(copy.points()), pointsOf(open.points()));
  EXPECT_EQ(copy.points()->capacity, open.points()->capacity);
  Lasso none(w, nullptr);
  EXPECT_EQ(none.points()->count, 1);
}
