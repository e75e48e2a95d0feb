/*
 * Checks how a brush set reads and clamps its stored brushes, renders them as 8-bit stamps, and
 * lays those stamps on a picture as single dabs, strokes, point lists or picked-up pixels. The
 * fixture supplies a fresh white 80 x 60 picture and a configuration store; painting is read back
 * either as the columns that changed in a row or as raw bytes. Stroke spacing comes from the
 * shared application settings, so brushStep has to be set before a stroke is painted. Stamp
 * rendering needs neither set nor picture and is tested on a bare raster.
 */
#include "window/brush_set.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "base/key_value_store.h"
#include "window/undo_history.h"
#include "window_test_support.h"

namespace {

const BYTE kWhiteBgr[3] = {255, 255, 255};

class BrushSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useDefaultSettings();
    // Works in hundredths: at size 1, a value of 500 puts stamps 5 points apart and 300 puts them
    // 3 apart, while 10 still advances by one whole point.
    applicationRecord().settings.brushStep = 10;
    w = newRecord(PIC_KIND_COLOR24, 80, 60, 0, kWhiteBgr);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override { freeRecord(w); }
  // The columns of row y that differ from white.
  std::set<int32_t> paintedColumns(int32_t y) const {
    std::set<int32_t> xs;
    for (int32_t x = 0; x < w->picture.width; ++x) {
      // A pixel is three bytes in the order blue, green, red, hence the factor 3.
      const BYTE* p = rowAt(w->picture, y) + 3 * x;
      if (p[0] != 255 || p[1] != 255 || p[2] != 255) xs.insert(x);
    }
    return xs;
  }
  KeyValueStore config{"/nonexistent/brushes.cfg"};
  PictureWindow* w = nullptr;
  RecordedMessages messages;
};

int stampAt(const Raster& r, int x, int y) { return rowAt(r, y)[x]; }

}  // namespace

TEST_F(BrushSetTest, ValuesFromTheConfigurationAreClampedToTheDialogsRanges) {
  // The fields are shape, size, intensity and scale. Here shape 7 becomes 1, size 500 becomes 150,
  // intensity 0 becomes 1 and scale 200 becomes 100; the next entry tries the opposite limits.
  config.set("BRUSHVALUES 0", "7 500 0 200");
  config.set("BRUSHVALUES 1", "0 -3 150 -1");
  // Text that does not parse falls back to defaults, as the absent entry 2 does. The defaults
  // depend on the index: brush 2 gets 1 51 50 20, brush 3 gets 0 99 100 0.
  config.set("BRUSHVALUES 3", "not numbers");
  BrushSet set(4, &config);
  struct Expected {
    int32_t shape, size, intensity, scale;
  } expected[4] = {{1, 150, 1, 100}, {0, 1, 100, 0}, {1, 51, 50, 20}, {0, 99, 100, 0}};
  for (int32_t i = 0; i < 4; ++i) {
    int32_t shape;
    int16_t size, intensity, scale;
    ASSERT_EQ(set.getBrush(i, &shape, &size, &intensity, &scale), 1);
    EXPECT_EQ(shape, expected[i].shape) << i;
    EXPECT_EQ(size, expected[i].size) << i;
    EXPECT_EQ(intensity, expected[i].intensity) << i;
    EXPECT_EQ(scale, expected[i].scale) << i;
  }
  // What is stored back is what is used.
  EXPECT_STREQ(config.get("BRUSHVALUES 0"), "1 150 1 100");
  EXPECT_STREQ(config.get("BRUSHVALUES 2"), "1 51 50 20");
  EXPECT_EQ(set.getBrush(4, nullptr, nullptr, nullptr, nullptr), 0);
  // selectBrush clamps a bad index and returns the one it chose, whereas getBrush refuses it with
  // 0. After the 9, brush 3 is current, which is why the size below is 99.
  EXPECT_EQ(set.selectBrush(-3), 0);
  EXPECT_EQ(set.selectBrush(9), 3);
  EXPECT_EQ(set.currentSize(), 99);
  EXPECT_NE(set.currentOutline(), nullptr);
}

TEST_F(BrushSetTest, TheSetWritesItsMarkWhenDestroyed) {
  { BrushSet set(4, &config); }
  // The destructor writes the mark, so the set must end in its own scope before this read, and the
  // store must outlive the set.
  EXPECT_STREQ(config.get("DEBUG970601"), "99");
}

TEST(BrushStamp, RenderingByShapeSizeIntensityAndScale) {
  Raster r;
  ASSERT_TRUE(allocRaster(r, 150, 150, 8, true));
  // Sizes 1 and 2: a pixel and a 2 x 2 block of a strength set by the intensity only.
  BrushSet::renderStamp(&r, 1, 40, 100, 1);
  EXPECT_EQ(stampAt(r, 75, 75), 102);
  EXPECT_EQ(stampAt(r, 76, 75), 0);
  BrushSet::renderStamp(&r, 2, 100, 0, 0);
  EXPECT_EQ(stampAt(r, 76, 76), static_cast<int>(255 - (255 - 2.55 * 100)));  // 254: 2.55 * 100 < 255
  EXPECT_EQ(stampAt(r, 77, 76), 0);
  // Scale 0: flat inside the circle, 0 outside.
  BrushSet::renderStamp(&r, 20, 50, 0, 1);
  // The complement is truncated, not the strength: 2.55 * 50 is about 127.5, the complement cuts
  // to 127, and the result is 128 rather than 127.
  EXPECT_EQ(stampAt(r, 75, 75), 255 - static_cast<int>(255 - 2.55 * 50));
  EXPECT_EQ(stampAt(r, 84, 75), stampAt(r, 75, 75));
  EXPECT_EQ(stampAt(r, 86, 75), 0);
  // Nine columns and nine rows off the centre is about 12.7 away, beyond the radius of 10.
  EXPECT_EQ(stampAt(r, 84, 84), 0);  // a corner of the square, outside the circle
  // Scale 100 falls to nothing at the border.
  BrushSet::renderStamp(&r, 20, 100, 100, 1);
  EXPECT_EQ(stampAt(r, 75, 75), 255);
  EXPECT_EQ(stampAt(r, 85, 75), 0);
  EXPECT_GT(stampAt(r, 80, 75), 100);
  // A square falls off by concentric squares.
  BrushSet::renderStamp(&r, 20, 100, 100, 0);
  // The larger of the two offsets decides the strength, so (5, 0), (5, 5) and (0, -5) from the
  // centre all lie on the same square.
  EXPECT_EQ(stampAt(r, 80, 75), stampAt(r, 80, 80));
  EXPECT_EQ(stampAt(r, 80, 75), stampAt(r, 75, 70));
  EXPECT_EQ(stampAt(r, 84, 84), stampAt(r, 84, 75));
  // Only square rasters are drawn.
  Raster wide;
  ASSERT_TRUE(allocRaster(wide, 10, 5, 8, true));
  BrushSet::renderStamp(&wide, 4, 100, 0, 1);
  EXPECT_EQ(stampAt(wide, 5, 2), 0);
  releaseRaster(wide);
  releaseRaster(r);
}

TEST_F(BrushSetTest, AStampIsCentredOnItsPointAndCoversSizePlusOne) {
  BrushSet set(4, nullptr);
  set.setBrush(0, 3, 100, 0, 1);
  RECTL rect;
  ASSERT_EQ(set.paintColorAt(w, POINTL{10, 10}, makeColor(255, 0, 0), &rect, 0), 1);
  // The rectangle extends (3 + 1) / 2 = 2 to each side of the point, one more than the columns 9
  // to 11 that change.
  EXPECT_EQ(rect.xLeft, 8);
  EXPECT_EQ(rect.yBottom, 8);
  EXPECT_EQ(rect.xRight, 12);
  EXPECT_EQ(rect.yTop, 12);
  EXPECT_EQ(paintedColumns(10), (std::set<int32_t>{9, 10, 11}));
  const BYTE* centre = rowAt(w->picture, 10) + 30;
  EXPECT_EQ(centre[2], 255);
  EXPECT_EQ(centre[0], 0);
  // Near the border only the inside is painted; the rectangle reaches beyond.
  ASSERT_EQ(set.paintColorAt(w, POINTL{0, 0}, 0, &rect, 0), 1);
  // The rectangle is not clipped to the picture, so a caller must expect negative coordinates.
  EXPECT_EQ(rect.xLeft, -2);
  // Entirely outside, nothing is painted.
  EXPECT_EQ(set.paintColorAt(w, POINTL{-20, 5}, 0, &rect, 0), 0);
}

TEST_F(BrushSetTest, StrokesStampAtTheSpacingFromTheirFirstPoint) {
  BrushSet set(4, nullptr);
  set.setBrush(0, 1, 100, 0, 1);  // single pixels show every stamp
  applicationRecord().settings.brushStep = 500;  // spacing 5
  RECTL rect;
  ASSERT_EQ(set.paintStroke(BRUSH_PAINT_COLOR, w, POINTL{30, 20}, POINTL{10, 20}, 0, &rect, 0), 1);
  EXPECT_EQ(paintedColumns(20), (std::set<int32_t>{10, 15, 20, 25, 30}));
  EXPECT_EQ(rect.xLeft, 9);
  EXPECT_EQ(rect.xRight, 31);
  // A stroke whose ends coincide is one stamp.
  ASSERT_EQ(set.paintStroke(BRUSH_PAINT_COLOR, w, POINTL{40, 30}, POINTL{40, 30}, 0, nullptr, 0), 1);
  EXPECT_EQ(paintedColumns(30), (std::set<int32_t>{40}));
  // Spacing 1 stamps every point of the line.
  applicationRecord().settings.brushStep = 10;
  ASSERT_EQ(set.paintStroke(BRUSH_PAINT_COLOR, w, POINTL{50, 40}, POINTL{44, 40}, 0, nullptr, 0), 1);
  EXPECT_EQ(paintedColumns(40), (std::set<int32_t>{44, 45, 46, 47, 48, 49, 50}));
}

TEST_F(BrushSetTest, PointListStrokesBreakAtSeparators) {
  BrushSet set(4, nullptr);
  set.setBrush(0, 1, 100, 0, 1);
  applicationRecord().settings.brushStep = 300;  // spacing 3
  PointList* one = pointListCreate();
  pointListAppend(5, 5, &one);
  RECTL rect;
  // A lone point forms no segment and paints nothing, unlike a stroke whose two ends coincide.
  EXPECT_EQ(set.paintPointList(BRUSH_PAINT_COLOR, w, one, 0, &rect, 0), 0);
  EXPECT_TRUE(paintedColumns(5).empty());
  PointList* paths = pointListCreate();
  for (auto [x, y] : std::initializer_list<std::pair<int32_t, int32_t>>{
           {0, 10}, {4, 10}, {7, 10}, {kPointSeparator, kPointSeparator}, {20, 10}, {26, 10}})
    pointListAppend(x, y, &paths);
  ASSERT_EQ(set.paintPointList(BRUSH_PAINT_COLOR, w, paths, 0, &rect, 0), 1);
  // The spacing carries across segments and paths; only the list's first point is stamped
  // unconditionally.
  EXPECT_EQ(paintedColumns(10), (std::set<int32_t>{0, 3, 6, 20, 23, 26}));
  pointListRelease(one);
  pointListRelease(paths);
}

TEST_F(BrushSetTest, StampsSaveTheirTilesAndUndoTakesThemBack) {
  BrushSet set(4, nullptr);
  const std::vector<BYTE> before = bytesOf(w->picture);
  // The step has to be open before the stroke, so that the tiles saved by its stamps are undone
  // together.
  w->undo->beginStep();
  ASSERT_EQ(set.paintStroke(BRUSH_PAINT_COLOR, w, POINTL{5, 5}, POINTL{70, 50}, makeColor(0, 0, 255), nullptr, 0), 1);
  const std::vector<BYTE> painted = bytesOf(w->picture);
  ASSERT_NE(painted, before);
  w->undo->undo(w);
  EXPECT_EQ(bytesOf(w->picture), before);
  w->undo->redo(w);
  EXPECT_EQ(bytesOf(w->picture), painted);
}

TEST_F(BrushSetTest, OnTheMaskWithoutKeepFlagsAndThroughTheProtectingMask) {
  BrushSet set(4, nullptr);
  set.setBrush(0, 9, 100, 0, 0);
  w->editMask = 1;
  // KEEP_HUE has no effect on the mask: the stamp still writes plain 0, which marks protected
  // pixels, while 255 leaves them open to paint.
  ASSERT_EQ(set.paintColorAt(w, POINTL{20, 20}, 0, nullptr, KEEP_HUE), 1);
  ASSERT_NE(w->mask.data, nullptr);
  EXPECT_EQ(rowAt(w->mask, 20)[20], 0);
  EXPECT_EQ(rowAt(w->mask, 20)[40], 255);
  EXPECT_TRUE(paintedColumns(20).empty());
  // Painting the picture now: the mask protects (20, 20), not (40, 20).
  w->editMask = 0;
  w->useMask = 1;
  set.paintColorAt(w, POINTL{20, 20}, 0, nullptr, 0);
  set.paintColorAt(w, POINTL{40, 20}, 0, nullptr, 0);
  EXPECT_EQ(paintedColumns(20).count(20), 0u);
  EXPECT_EQ(paintedColumns(20).count(40), 1u);
}

TEST_F(BrushSetTest, PickUpCopiesAroundThePointAndStampsItBack) {
  BrushSet set(4, nullptr);
  set.setBrush(0, 5, 100, 0, 0);
  BYTE* source = rowAt(w->picture, 30) + 3 * 30;
  source[0] = 1;
  source[1] = 2;
  source[2] = 3;
  set.pickUp(w, POINTL{30, 30});
  // The picked point lands at the raster's centre, (75, 75), whatever the brush size.
  const BYTE* picked = rowAt(set.pickUpRaster(), 75) + 3 * 75;
  EXPECT_EQ(picked[2], 3);
  ASSERT_EQ(set.stampPickUpAt(w, POINTL{60, 10}, nullptr, 0), 1);
  const BYTE* copied = rowAt(w->picture, 10) + 3 * 60;
  EXPECT_EQ(copied[0], 1);
  EXPECT_EQ(copied[2], 3);
  // Near the border the part outside the picture keeps what the raster held.
  set.pickUp(w, POINTL{0, 0});
  // This corner corresponds to picture point (-75, -75), and to (-45, -45) in the earlier pick, so
  // neither call wrote it.
  EXPECT_EQ(rowAt(set.pickUpRaster(), 0)[0], 0);
}

TEST_F(BrushSetTest, ASetWithoutItsBuffersPaintsNothing) {
  // Must be declared before the set, so that the shortage is in force while the constructor
  // allocates.
  HeapShortage shortage(60000);
  BrushSet set(4, &config);
  EXPECT_EQ(set.count(), 0);
  EXPECT_EQ(set.currentOutline(), nullptr);
  EXPECT_EQ(set.paintColorAt(w, POINTL{10, 10}, 0, nullptr, 0), 0);
  EXPECT_EQ(set.paintStroke(BRUSH_PAINT_PICKUP, w, POINTL{10, 10}, POINTL{20, 20}, 0, nullptr, 0), 0);
  // Returns nothing to check; the point is that it can be called without buffers.
  set.pickUp(w, POINTL{1, 1});
}
