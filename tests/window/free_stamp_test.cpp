/*
 * Makes stamps from a lasso, a mask or a raster and checks their size, outline, pixels and mask,
 * then presses them into a small grey window. Since that window has one known colour, a byte other
 * than 100 shows where a stamp landed. Further tests cover undo, a box too large, a shortage of
 * memory and refilling a stamp whose shape stays.
 */
#include "window/free_stamp.h"

#include <gtest/gtest.h>

#include "window/lasso.h"
#include "window/undo_history.h"
#include "window_test_support.h"

namespace {

const BYTE kGreyBgr[3] = {100, 100, 100};

class FreeStampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useDefaultSettings();
    applicationRecord().settings.brushStep = 10;
    w = newRecord(PIC_KIND_COLOR24, 50, 40, 0, kGreyBgr);
    ASSERT_NE(w, nullptr);
    w->lasso = new Lasso(w);
  }
  void TearDown() override { freeRecord(w); }
  // A closed triangle lasso in the window.
  void triangle() {
    // The lasso is opened before the points are added and closed after the last one, which joins
    // the end to the start.
    w->lasso->setClosed(0);
    for (auto [x, y] : {std::pair<int32_t, int32_t>{10, 10}, {20, 10}, {10, 16}}) w->lasso->addPoint(x, y);
    w->lasso->setClosed(1);
  }
  PictureWindow* w = nullptr;
  RecordedMessages messages;
};

}  // namespace

TEST_F(FreeStampTest, ALassoWithoutAnAreaMakesNoStamp) {
  FreeStamp stamp;
  w->lasso->addPoint(5, 5);  // one point, closed
  // The call returns 1 even though no stamp was made, so the shape and the width are what tell an
  // empty stamp.
  EXPECT_EQ(stamp.createFromLasso(w, 0, 1), 1);
  EXPECT_EQ(stamp.shape(), nullptr);
  EXPECT_EQ(stamp.width(), 0);
  RECTL rect;
  EXPECT_EQ(stamp.stampAt(w, POINTL{5, 5}, &rect, 100, 0), 0);
  EXPECT_EQ(stamp.stampLine(w, POINTL{5, 5}, POINTL{30, 30}, nullptr, 100, 0), 0);
}

TEST_F(FreeStampTest, FromTheMaskOfAWindowWithoutMaskIsWhiteInTheLassosShape) {
  triangle();
  FreeStamp stamp;
  stamp.createFromLasso(w, 1, 0);
  // Both edges belong to the stamp: 20 - 10 + 1 = 11 wide and 16 - 10 + 1 = 7 high.
  ASSERT_EQ(stamp.width(), 11);
  ASSERT_EQ(stamp.height(), 7);
  // The count includes the record at index 0, which holds the count itself: that one, three
  // corners and the closing point make 5.
  EXPECT_EQ(stamp.shape()->count, 5);
  EXPECT_EQ(rowAt(stamp.stampMask(), 0)[0], 255);
  EXPECT_EQ(rowAt(stamp.stampMask(), 6)[10], 0);  // outside the triangle
  EXPECT_EQ(rowAt(stamp.stampMask(), 6)[0], 255);
  // Nine bytes into the row is pixel 3 at three bytes a pixel, which lies inside the triangle.
  const BYTE* p = rowAt(stamp.stampPicture(), 3) + 9;
  EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255);
}

TEST_F(FreeStampTest, AMaskOfAll255ShapesNothing) {
  triangle();
  FreeStamp plain, masked;
  plain.createFromLasso(w, 0, 0);
  PictureWindow::allocMasks(w, ALLOC_MASK);
  masked.createFromLasso(w, 0, 1);
  EXPECT_EQ(bytesOf(masked.stampMask()), bytesOf(plain.stampMask()));
  EXPECT_EQ(bytesOf(masked.stampPicture()), bytesOf(plain.stampPicture()));
  // A mask value inside the shape is taken over.
  rowAt(w->mask, 10)[10] = 40;
  masked.createFromLasso(w, 0, 1);
  // Stamp pixel (0, 0) is window pixel (10, 10), the corner of the lasso's box, so the 40 replaces
  // the 255 there. Outside the triangle the shape still gives 0.
  EXPECT_EQ(rowAt(masked.stampMask(), 0)[0], 40);
  EXPECT_EQ(rowAt(masked.stampMask(), 6)[10], 0);
}

TEST_F(FreeStampTest, ABoxBeyondTheRasterLimitOrAShortageLeavesAnEmptyStamp) {
  triangle();
  FreeStamp stamp;
  // A good stamp is made first, so that the empty results below show that the old contents are
  // dropped.
  stamp.createFromLasso(w, 0, 0);
  ASSERT_NE(stamp.shape(), nullptr);
  // Points as a lasso file may bring them, far apart.
  PointList* far = pointListCreate();
  for (auto [x, y] : {std::pair<int32_t, int32_t>{0, 0}, {100000, 0}, {0, 3}, {0, 0}}) pointListAppend(x, y, &far);
  w->lasso->replacePoints(far);
  stamp.createFromLasso(w, 0, 0);
  EXPECT_EQ(stamp.width(), 0);
  EXPECT_EQ(stamp.shape(), nullptr);
  ASSERT_EQ(messages.titles().size(), 1u);  // said to be too large
  EXPECT_EQ(messages.titles().back(), "STEMPEL_ZU_GROSS");
  // With a shortage the shape goes too, so that no outline is shown for an empty stamp.
  w->lasso->setRectangle(RECTL{0, 0, 49, 39});
  // The rectangle covers the whole 50 x 40 window, whose pixels take 6000 bytes, more than the
  // 5000 given here. The shortage starts after the lasso has its new points.
  HeapShortage shortage(5000);
  stamp.createFromLasso(w, 0, 0);
  EXPECT_EQ(stamp.width(), 0);
  EXPECT_EQ(stamp.shape(), nullptr);
}

TEST_F(FreeStampTest, APictureBecomesARectangularStampAndIsTakenOver) {
  Raster grey;
  ASSERT_TRUE(allocRaster(grey, 6, 4, 8, true));
  rowAt(grey, 1)[2] = 77;
  // The address is kept to show that the stamp takes over the block itself. Afterwards the
  // caller's raster is empty and no longer owns it.
  BYTE* data = grey.data;
  FreeStamp stamp;
  stamp.createFromRaster(grey);
  EXPECT_EQ(grey.data, nullptr);
  EXPECT_EQ(stamp.stampPicture().data, data);
  EXPECT_EQ(stamp.stampPicture().bitsPerPixel, 8);
  EXPECT_EQ(stamp.width(), 6);
  EXPECT_EQ(stamp.size(), 6);
  ASSERT_NE(stamp.shape(), nullptr);
  EXPECT_EQ(stamp.shape()->count, 6);
  // Points start at index 1, so index 3 is the third corner, opposite the origin: (5, 3) for a 6 x
  // 4 stamp.
  EXPECT_EQ(pointRecords(stamp.shape())[3].x, 5);
  EXPECT_EQ(pointRecords(stamp.shape())[3].y, 3);
  // Stamped at (20, 20): W / 2 = 3 to the left, H / 2 = 2 down.
  RECTL rect;
  ASSERT_EQ(stamp.stampAt(w, POINTL{20, 20}, &rect, 100, 0), 1);
  EXPECT_EQ(rect.xLeft, 17);
  EXPECT_EQ(rect.yBottom, 18);
  // Right and top are exclusive: 17 + 6 = 23 and 18 + 4 = 22. The 77 at stamp pixel (2, 1) lands
  // on (19, 19), and x = 16 is the first column left untouched.
  EXPECT_EQ(rect.xRight, 23);
  EXPECT_EQ(rect.yTop, 22);
  EXPECT_EQ(rowAt(w->picture, 19)[3 * 19], 77);
  EXPECT_EQ(rowAt(w->picture, 19)[3 * 16], 100);
}

TEST_F(FreeStampTest, StampsAndLinesAreUndone) {
  triangle();
  FreeStamp stamp;
  // This pixel is marked before the stamp is made. It lies at (2, 2) in the stamp, so the last
  // stamp, whose corner is at (40 - 5, 30 - 3), puts it on (37, 29).
  BYTE* p = rowAt(w->picture, 12) + 3 * 12;
  p[0] = 1;
  stamp.createFromLasso(w, 0, 0);
  const std::vector<BYTE> before = bytesOf(w->picture);
  // The step is opened once before the line, so a single undo takes back all its stamps.
  w->undo->beginStep();
  ASSERT_EQ(stamp.stampLine(w, POINTL{10, 30}, POINTL{40, 30}, nullptr, 100, 0), 1);
  // The line is stamped from its start on: the last stamp, at (40, 30), stays on top.
  const std::vector<BYTE> painted = bytesOf(w->picture);
  EXPECT_EQ(rowAt(w->picture, 29)[3 * 37], 1);
  w->undo->undo(w);
  EXPECT_EQ(bytesOf(w->picture), before);
  w->undo->redo(w);
  EXPECT_EQ(bytesOf(w->picture), painted);
}

TEST_F(FreeStampTest, RefillingKeepsTheShape) {
  triangle();
  FreeStamp stamp;
  stamp.createFromLasso(w, 0, 0);
  const std::vector<BYTE> mask = bytesOf(stamp.stampMask());
  BYTE* p = rowAt(w->picture, 30) + 3 * 40;
  p[2] = 9;
  stamp.fillFromPicture(w, POINTL{45, 33});  // the rectangle starts at (40, 30)
  EXPECT_EQ(rowAt(stamp.stampPicture(), 0)[2], 9);
  EXPECT_EQ(bytesOf(stamp.stampMask()), mask);
}
