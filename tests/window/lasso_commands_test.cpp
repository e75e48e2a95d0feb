/*
 * Runs the lasso's menu commands on a small grey window and checks picture, mask, lasso and change
 * flags afterwards. The fixture fixes the settings the commands read, red as foreground and blue
 * as background among them, and a test alters the one it is about before the command that uses it.
 * The results are then compared pixel by pixel, or as whole byte copies taken before and after,
 * which is how undo and redo are shown to be exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/command_ids.h"
#include "window/brush_set.h"
#include "window/lasso.h"
#include "window/undo_history.h"
#include "window_test_support.h"

namespace {

const BYTE kGreyBgr[3] = {100, 100, 100};

class LassoCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    useDefaultSettings();
    SettingsBlock& s = applicationRecord().settings;
    s.foreColor = makeColor(255, 0, 0);
    s.backColor = makeColor(0, 0, 255);
    s.maskPaintBlackWhite = 1;
    s.deleteMask = 0;
    s.autoMask = 0;
    s.keepHsv = 0;
    s.lassoFillIntensity = 100;
    s.lassoAntialias = 0;
    w = newRecord(PIC_KIND_COLOR24, 40, 30, 0, kGreyBgr);
    ASSERT_NE(w, nullptr);
    w->lasso = new Lasso(w);
  }
  void TearDown() override {
    freeRecord(w);
  }
  void shape(std::initializer_list<std::pair<int32_t, int32_t>> points) {
    // Closing comes last because it can itself set off work: with the automatic mask on it fills
    // the mask from the points present at that moment.
    w->lasso->setClosed(0);
    for (auto [x, y] : points) w->lasso->addPoint(x, y);
    w->lasso->setClosed(1);
  }
  ColorValue pixel(int32_t x, int32_t y) const {
    ColorValue c = 0;
    readPixel(&c, POINTL{x, y}, &w->picture);
    return c;
  }
  // The mask has to exist, either allocated by the test or made by the command before it.
  int maskAt(int32_t x, int32_t y) const { return rowAt(w->mask, y)[x]; }
  PictureWindow* w = nullptr;
  RecordedMessages messages;
};

// Leaves a few steps of room in each channel, so that rounding while blending does not fail a
// fill.
bool isRed(ColorValue c) { return colorRed(c) >= 250 && colorGreen(c) < 5 && colorBlue(c) < 5; }
const ColorValue kGrey = makeColor(100, 100, 100);

}  // namespace

TEST_F(LassoCommands, ARectangleIsFilledWithItsRightAndTopEdges) {
  w->lasso->setRectangle(RECTL{5, 6, 10, 12});
  const std::vector<BYTE> before = bytesOf(w->picture);
  w->lasso->handleCommand(IDM_LASSO_FILLPIC);
  EXPECT_TRUE(isRed(pixel(5, 6)));
  EXPECT_TRUE(isRed(pixel(10, 12)));
  EXPECT_EQ(pixel(11, 12), kGrey);
  EXPECT_EQ(pixel(10, 13), kGrey);
  EXPECT_EQ(w->pictureChanged, 1);
  const std::vector<BYTE> filled = bytesOf(w->picture);
  w->undo->undo(w);
  EXPECT_EQ(bytesOf(w->picture), before);
  w->undo->redo(w);
  EXPECT_EQ(bytesOf(w->picture), filled);
}

TEST_F(LassoCommands, MaskFillsOptionallyResetTheWholeMaskFirst) {
  shape({{5, 5}, {20, 5}, {5, 20}});
  PictureWindow::allocMasks(w, ALLOC_MASK);
  // A marker outside the triangle: it must survive a plain fill, be replaced by 255 when the mask
  // is reset first, and come back with undo.
  rowAt(w->mask, 25)[30] = 7;
  const std::vector<BYTE> before = bytesOf(w->mask);
  w->lasso->handleCommand(IDM_LASSO_FILLMASK);
  EXPECT_LE(maskAt(8, 8), 1);  // black: the foreground of black-and-white mask painting
  EXPECT_EQ(maskAt(30, 25), 7);
  EXPECT_EQ(w->maskChanged, 1);
  applicationRecord().settings.deleteMask = 1;
  w->lasso->handleCommand(IDM_LASSO_FILLMASK);
  EXPECT_EQ(maskAt(30, 25), 255);
  EXPECT_LE(maskAt(8, 8), 1);
  // Each of the two fill commands made an undo step of its own, so two undos lead back to the
  // start.
  w->undo->undo(w);
  w->undo->undo(w);
  EXPECT_EQ(bytesOf(w->mask), before);
}

TEST_F(LassoCommands, ClosingWithTheAutomaticMaskFillsIt) {
  applicationRecord().settings.autoMask = 1;
  shape({{5, 5}, {20, 5}, {20, 20}});
  // No mask existed before the lasso was closed, so closing it has to allocate one as well. Of the
  // two pixels checked, (18, 8) is inside the triangle and (6, 18) on the other side of its
  // diagonal.
  ASSERT_NE(w->mask.data, nullptr);
  EXPECT_LE(maskAt(18, 8), 1);
  EXPECT_EQ(maskAt(6, 18), 255);
}

TEST_F(LassoCommands, KeepFlagsFillOnlyTheArea) {
  shape({{5, 5}, {20, 5}, {5, 20}});
  BYTE* p = rowAt(w->picture, 8) + 3 * 8;
  p[0] = 200;  // a colour of its own: blue 200, green 100, red 100
  applicationRecord().settings.keepHsv = KEEP_VALUE;
  w->lasso->handleCommand(IDM_LASSO_FILLPIC);
  const ColorValue c = pixel(8, 8);
  // Without the flag the pixel would become full red with a value of 255. Keeping the value limits
  // red to the 200 that blue had.
  EXPECT_NEAR(std::max(colorRed(c), std::max(colorGreen(c), colorBlue(c))), 200, 1);  // its value stays
  EXPECT_EQ(colorRed(c), std::max(colorRed(c), std::max(colorGreen(c), colorBlue(c))));  // red's hue
  EXPECT_EQ(pixel(25, 25), kGrey);
}

TEST_F(LassoCommands, CropsKeepBothEdgesAndGiveTheOutsideTheBackground) {
  shape({{4, 3}, {24, 3}, {4, 13}});
  PictureWindow::allocMasks(w, ALLOC_MASK);
  rowAt(w->mask, 3)[4] = 9;
  const std::vector<BYTE> picture = bytesOf(w->picture), mask = bytesOf(w->mask);
  w->lasso->handleCommand(IDM_LASSO_CROP_OLDWIN);
  // The box runs from 4 to 24 and from 3 to 13 with both ends counted, which gives 21 x 11.
  ASSERT_EQ(w->picture.width, 21);
  ASSERT_EQ(w->picture.height, 11);
  EXPECT_EQ(pixel(0, 0), kGrey);
  EXPECT_EQ(pixel(20, 10), makeColor(0, 0, 255));  // outside the triangle: the background colour
  EXPECT_EQ(maskAt(0, 0), 9);
  EXPECT_EQ(maskAt(20, 10), 255);                  // white, the mask's background
  // The points move with the picture by the corner of the box, so 24 becomes 24 - 4 = 20. Index 2
  // is the second point, since index 0 holds the count.
  EXPECT_EQ(pointRecords(w->lasso->points())[2].x, 20);
  EXPECT_EQ(w->pictureChanged, 1);
  EXPECT_EQ(w->maskChanged, 1);
  w->undo->undo(w);
  EXPECT_EQ(w->picture.width, 40);
  EXPECT_EQ(bytesOf(w->picture), picture);
  EXPECT_EQ(bytesOf(w->mask), mask);
  EXPECT_EQ(pointRecords(w->lasso->points())[2].x, 24);
}

// The step keeps the old picture and mask blocks themselves: undo, redo and undo again hand
// back exactly the pixels, mask and lasso of each side, and a window without a mask gets none.
TEST_F(LassoCommands, UndoAndRedoOfACropTradeTheExactPictureMaskAndLasso) {
  for (const bool withMask : {true, false}) {
    shape({{4, 3}, {24, 3}, {30, 20}, {4, 13}});
    if (withMask) {
      PictureWindow::allocMasks(w, ALLOC_MASK);
      // Neighbouring mask values differ in both directions, so a mask cut out at the wrong offset
      // would not compare equal.
      for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) rowAt(w->mask, y)[x] = static_cast<BYTE>(x * 7 + y * 3);
    }
    // Gives column 10 the row number as its green value, so a shift by rows shows in the picture,
    // which is otherwise one colour.
    for (int32_t y = 0; y < 30; ++y) rowAt(w->picture, y)[3 * 10 + 1] = static_cast<BYTE>(y);
    auto lassoPoints = [this] {
      const PointList* list = w->lasso->points();
      // Copies the list as plain numbers, two for each record and the count record included, so
      // that two states of the lasso can be compared after the list itself has changed.
      return std::vector<int32_t>(reinterpret_cast<const int32_t*>(list),
                                  reinterpret_cast<const int32_t*>(list) + 2 * list->count);
    };
    const std::vector<BYTE> picture = bytesOf(w->picture), mask = withMask ? bytesOf(w->mask) : std::vector<BYTE>{};
    const std::vector<int32_t> lasso = lassoPoints();
    w->lasso->handleCommand(IDM_LASSO_CROP_OLDWIN);
    ASSERT_EQ(w->picture.width, 27);
    const std::vector<BYTE> cropped = bytesOf(w->picture), croppedMask = withMask ? bytesOf(w->mask) : std::vector<BYTE>{};
    const std::vector<int32_t> croppedLasso = lassoPoints();
    EXPECT_EQ(w->mask.data != nullptr, withMask);
    auto expectSide = [&](int32_t width, const std::vector<BYTE>& p, const std::vector<BYTE>& m,
                          const std::vector<int32_t>& l) {
      ASSERT_EQ(w->picture.width, width);
      EXPECT_EQ(bytesOf(w->picture), p);
      ASSERT_EQ(w->mask.data != nullptr, withMask);
      if (withMask) {
        EXPECT_EQ(bytesOf(w->mask), m);
      }
      EXPECT_EQ(lassoPoints(), l);
    };
    // The second round shows that an undo or redo leaves the step usable and puts the other side
    // back in its place.
    for (int round = 0; round < 2; ++round) {
      w->undo->undo(w);
      expectSide(40, picture, mask, lasso);
      w->undo->redo(w);
      expectSide(27, cropped, croppedMask, croppedLasso);
    }
    // A fresh window gives the second pass a start without a mask or undo steps, and leaves
    // TearDown a valid record to free.
    freeRecord(w);
    w = newRecord(PIC_KIND_COLOR24, 40, 30, 0, kGreyBgr);
    ASSERT_NE(w, nullptr);
    w->lasso = new Lasso(w);
  }
}

TEST_F(LassoCommands, ASoftBorderMixesTheOutlineHalfAndHalf) {
  shape({{4, 3}, {24, 3}, {24, 13}, {4, 13}, {4, 4}});
  applicationRecord().settings.lassoAntialias = 1;
  w->lasso->handleCommand(IDM_LASSO_CROP_OLDWIN);
  const ColorValue edge = pixel(10, 0), inside = pixel(10, 5);
  EXPECT_EQ(inside, kGrey);
  // The outline pixel is the mean of grey 100 and the blue background: (100 + 255) / 2 = 177 in
  // blue and (100 + 0) / 2 = 50 in red. Pixels inside keep their grey.
  EXPECT_NEAR(colorBlue(edge), (100 + 255) / 2, 1);
  EXPECT_NEAR(colorRed(edge), 50, 1);
}

// Beyond 30000 pixels a side the result is too large, whatever memory there is.
TEST_F(LassoCommands, ABoxBeyondTheLimitIsRefusedAsTooLarge) {
  PointList* far = pointListCreate();
  // The box is 80001 pixels wide. The first point is repeated at the end, so the list describes a
  // closed outline.
  for (auto [x, y] : {std::pair<int32_t, int32_t>{-40000, 0}, {40000, 0}, {0, 5}, {-40000, 0}}) pointListAppend(x, y, &far);
  w->lasso->replacePoints(far);
  const std::vector<BYTE> picture = bytesOf(w->picture);
  w->lasso->handleCommand(IDM_LASSO_CROP_OLDWIN);
  EXPECT_EQ(bytesOf(w->picture), picture);
  ASSERT_FALSE(messages.titles().empty());
  EXPECT_EQ(messages.titles().back(), "BILD_ZU_GROSS");
}

TEST_F(LassoCommands, CommandsThatNeedAnAreaIgnoreAnOpenLasso) {
  w->lasso->setClosed(0);
  for (auto [x, y] : {std::pair<int32_t, int32_t>{5, 5}, {20, 5}, {5, 20}}) w->lasso->addPoint(x, y);
  const std::vector<BYTE> picture = bytesOf(w->picture);
  for (USHORT id : {IDM_LASSO_FILLPIC, IDM_LASSO_CROP_OLDWIN, IDM_LASSO_REMOVE, IDM_LASSO_DRAWPATHINPIC})
    w->lasso->handleCommand(id);
  EXPECT_EQ(bytesOf(w->picture), picture);
  // Three points and the count record make 4, so the remove command has left the open lasso alone
  // too.
  EXPECT_EQ(w->lasso->points()->count, 4);
  // Select all works on any lasso.
  w->lasso->handleCommand(IDM_LASSO_SELECTALL);
  EXPECT_TRUE(w->lasso->isRectangle());
  EXPECT_EQ(w->lassoChanged, 0);
}

TEST_F(LassoCommands, PathStrokesOnTheMaskShowItAndKeepTheEditedPlane) {
  BrushSet brushes(4, nullptr);
  // The application record holds a bare pointer to this local set. It is set back to null right
  // after the command, before the set is destroyed.
  applicationRecord().brushSet = &brushes;
  applicationRecord().settings.brushStep = 10;
  shape({{5, 5}, {30, 5}, {30, 25}});
  w->showFlags = 1;
  w->lasso->handleCommand(IDM_LASSO_DRAWPATHINMASK);
  applicationRecord().brushSet = nullptr;
  EXPECT_EQ(w->editMask, 0);
  // Bit 2 was clear before the command, so drawing on the mask has switched its display on, while
  // editMask is still 0.
  EXPECT_EQ(w->showFlags & 2, 2);
  // The stroke takes the brightness of red although black-and-white mask painting is on; a lasso
  // fill of the mask gives black under the same setting.
  EXPECT_EQ(maskAt(20, 5), luminance(makeColor(255, 0, 0)));  // the foreground colour as it is
  EXPECT_EQ(w->maskChanged, 1);
  EXPECT_EQ(pixel(20, 5), kGrey);
}
