// The operations of the picture menu on real picture windows, as the menu runs them: each
// result against its kernel applied directly to a copy, in place with undo and redo and into a
// new window, the mask and the lasso carried along, and the refusals and shortages that must
// leave the window as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>

#include "ops/kernels/brightness_contrast.h"
#include "ops/kernels/copy_raster.h"
#include "ops/kernels/filter_kernels.h"
#include "ops/kernels/kind_convert.h"
#include "ops/kernels/rotate_kernels.h"
#include "ops/kernels/scale.h"
#include "ops/picture_operations.h"
#include "picture/random.h"
#include "operations_program.h"
#include "window/picture_window_pixels.h"
#include "base/nothrow_failure.h"
#include "window/window_test_support.h"

namespace opstest {
namespace {

// The bar belongs to the comparison: a shown message is checked up to and including it, so
// whatever text follows the bar does not matter to the tests.
const char* const kNoMemory = "Not enough memory|";

// ---- Kind conversion ----

struct ConvertCase {
  // Kind of the picture that is opened; it also decides whether the test adds a mask and a lasso
  // before converting.
  PictureKind from;
  USHORT command;
  PictureKind to;
  // Only the direct kernel call takes this value; the menu command chooses its own. It therefore
  // has to agree with what the command does, for example 0 for IDM_KONVERT2BIT1 and 1 for
  // IDM_KONVERT2BIT1FS.
  int diffusion;
};

class Conversions : public OperationsTest, public ::testing::WithParamInterface<ConvertCase> {};

// Converts a copy with the kernel first and then the window with the menu command, and expects
// equal rows, palette and kind. The state before and the state after are both kept, so that undo
// and redo can each be held against the side they must bring back.
TEST_P(Conversions, InPlaceEqualTheKernelAndUndoRedo) {
  const ConvertCase c = GetParam();
  // The same 100 is written as the threshold argument of the kernel call below; changing one
  // without the other makes the black-and-white cases differ.
  rec().settings.bwThreshold = 100;
  PictureWindow* w = openKind(c.from, 61, 37);
  // True for the two target kinds that may carry a mask and a lasso. The same condition decides
  // whether the result counts as paintable.
  const bool keeps = c.to == PIC_KIND_GRAY8 || c.to == PIC_KIND_COLOR24;
  const bool canHaveMask = c.from == PIC_KIND_GRAY8 || c.from == PIC_KIND_COLOR24;
  if (canHaveMask) addMaskAndLasso(w);
  const WindowState before = stateOf(w);
  // The kernel applied directly to the picture as it is.
  Raster expected;
  // The result raster takes its depth from the target kind, since the kernel writes into a raster
  // that already has the right size and bits.
  ASSERT_TRUE(allocRaster(expected, 61, 37, bitsForKind(c.to), true));
  KindPalette palette;
  // Error diffusion jitters its threshold with the program's generator: both runs start alike.
  programSrand(7);
  // This has to run before the command, which replaces the window's picture, kind and palette, the
  // very things the kernel reads here.
  ASSERT_EQ(convertKindPixels(w->picture, w->kind, displayPaletteRef(w), expected, c.to, 100, c.diffusion, palette), 1);
  // The kernel call above has already drawn numbers from the generator, so without a second
  // seeding the command would diffuse with different jitter.
  programSrand(7);
  command(w, c.command);
  EXPECT_EQ(w->kind, c.to);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  ASSERT_EQ(displayPaletteCount(w), palette.count);
  // The mask drops the top byte of each entry, so only the three colour bytes are compared.
  for (int32_t i = 0; i < palette.count; ++i) EXPECT_EQ(displayPalette(w)[i] & 0xFFFFFF, palette.colors[i] & 0xFFFFFF);
  EXPECT_EQ(w->paintable, keeps ? 1 : 0);
  if (canHaveMask) {
    // Grey and true colour keep the mask and the lasso; the other kinds lose both.
    EXPECT_EQ(w->mask.data != nullptr, keeps);
    EXPECT_EQ(w->lasso != nullptr, keeps);
  }
  EXPECT_EQ(w->pictureChanged, 1);
  EXPECT_EQ(wrongPixels(w), 0);
  // Taken before the undo, because redo is expected to lead back to exactly this state.
  const WindowState after = stateOf(w);
  command(w, IDM_UNDO);
  EXPECT_EQ(stateLike(w, before).differences(before), "");
  EXPECT_EQ(wrongPixels(w), 0);
  command(w, IDM_REDO);
  EXPECT_EQ(stateLike(w, after).differences(after), "");
  releaseRaster(expected);
}

// Four kinds give twelve ordered pairs of different kinds. The three that end in black and white
// appear twice, without and with error diffusion, which makes fifteen cases.
INSTANTIATE_TEST_SUITE_P(
    EveryKindPair, Conversions,
    ::testing::Values(ConvertCase{PIC_KIND_GRAY8, IDM_KONVERT2BIT1, PIC_KIND_BW, 0},
                      ConvertCase{PIC_KIND_GRAY8, IDM_KONVERT2BIT1FS, PIC_KIND_BW, 1},
                      ConvertCase{PIC_KIND_COLOR8, IDM_KONVERT2BIT1, PIC_KIND_BW, 0},
                      ConvertCase{PIC_KIND_COLOR8, IDM_KONVERT2BIT1FS, PIC_KIND_BW, 1},
                      ConvertCase{PIC_KIND_COLOR24, IDM_KONVERT2BIT1, PIC_KIND_BW, 0},
                      ConvertCase{PIC_KIND_COLOR24, IDM_KONVERT2BIT1FS, PIC_KIND_BW, 1},
                      ConvertCase{PIC_KIND_BW, IDM_KONVERT2BIT8G, PIC_KIND_GRAY8, 1},
                      ConvertCase{PIC_KIND_COLOR8, IDM_KONVERT2BIT8G, PIC_KIND_GRAY8, 1},
                      ConvertCase{PIC_KIND_COLOR24, IDM_KONVERT2BIT8G, PIC_KIND_GRAY8, 1},
                      ConvertCase{PIC_KIND_BW, IDM_KONVERT2BIT8C, PIC_KIND_COLOR8, 1},
                      ConvertCase{PIC_KIND_GRAY8, IDM_KONVERT2BIT8C, PIC_KIND_COLOR8, 1},
                      ConvertCase{PIC_KIND_COLOR24, IDM_KONVERT2BIT8C, PIC_KIND_COLOR8, 1},
                      ConvertCase{PIC_KIND_BW, IDM_KONVERT2BIT24, PIC_KIND_COLOR24, 1},
                      ConvertCase{PIC_KIND_GRAY8, IDM_KONVERT2BIT24, PIC_KIND_COLOR24, 1},
                      ConvertCase{PIC_KIND_COLOR8, IDM_KONVERT2BIT24, PIC_KIND_COLOR24, 1}));

// A set bit means black in a black-and-white picture, so the two-entry palette must have white at
// index 0 and black at index 1. Swapped entries would show the picture inverted although the
// stored indices were right.
TEST_F(OperationsTest, BlackAndWhiteBecomesAPaletteOfItsTwoColours) {
  PictureWindow* w = openKind(PIC_KIND_BW, 30, 20);
  command(w, IDM_KONVERT2BIT8C);
  ASSERT_EQ(w->kind, PIC_KIND_COLOR8);
  ASSERT_EQ(displayPaletteCount(w), 2);
  EXPECT_EQ(displayPalette(w)[0] & 0xFFFFFF, makeColor(255, 255, 255));
  EXPECT_EQ(displayPalette(w)[1] & 0xFFFFFF, 0u);
  // The window shows white and black where the picture was white and black.
  EXPECT_EQ(wrongPixels(w), 0);
  // With two palette entries an index above 1 would point past the palette; the first row is
  // looked at as a sample.
  for (int32_t x = 0; x < 30; ++x) EXPECT_LE(rowAt(w->picture, 0)[x], 1);
}

// The threshold is set to 200, away from the middle, so that the two rules give different answers:
// grey pictures split between 127 and 128 whatever the setting says, while the true-colour picture
// follows the setting.
TEST_F(OperationsTest, GreyToBlackAndWhiteUsesTheFixedMiddleTheOtherKindsTheThreshold) {
  rec().settings.bwThreshold = 200;
  PictureWindow* g = openKind(PIC_KIND_GRAY8, 2, 1);
  rowAt(g->picture, 0)[0] = 127;
  rowAt(g->picture, 0)[1] = 128;
  command(g, IDM_KONVERT2BIT1);
  // The leftmost pixel sits in the highest bit and a set bit is black. 127 gives 1 and 128 gives
  // 0, so the top two bits read 10, which is 0x80; the rest of the byte is masked off.
  EXPECT_EQ(rowAt(g->picture, 0)[0] & 0xC0, 0x80);  // 127 black, 128 white
  PictureWindow* t = openKind(PIC_KIND_COLOR24, 1, 1);
  // All three channels get 150, a neutral grey between the two candidate limits. A split at 128
  // would turn it white, the setting of 200 turns it black, so the result tells which one was
  // used.
  std::memset(t->picture.data, 150, 3);
  command(t, IDM_KONVERT2BIT1);
  EXPECT_EQ(rowAt(t->picture, 0)[0] & 0x80, 0x80);  // 150 is below 200: black
}

TEST_F(OperationsTest, ConversionIntoANewWindowCarriesMaskAndLassoForGreyOnly) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 50, 40);
  addMaskAndLasso(w);
  rec().settings.newWindowConverting = 1;
  // Both conversions start from this one source window, which is compared with this state at the
  // end to show that neither touched it.
  const WindowState before = stateOf(w);
  command(w, IDM_KONVERT2BIT8G);
  PictureWindow* grey = newest();
  ASSERT_NE(grey, w);
  EXPECT_EQ(grey->kind, PIC_KIND_GRAY8);
  EXPECT_EQ(rowBytes(grey->mask), before.mask);
  ASSERT_NE(grey->lasso, nullptr);
  EXPECT_TRUE(grey->lasso->hasArea());
  EXPECT_NE(title(grey).find("new_1"), std::string::npos) << title(grey);
  command(w, IDM_KONVERT2BIT8C);
  PictureWindow* palette = newest();
  EXPECT_EQ(palette->kind, PIC_KIND_COLOR8);
  EXPECT_EQ(palette->mask.data, nullptr);
  // The new window may have no lasso object at all or one without an area; either counts as no
  // lasso.
  EXPECT_TRUE(palette->lasso == nullptr || !palette->lasso->hasArea());
  EXPECT_EQ(stateOf(w).differences(before), "");
  EXPECT_EQ(undoCount(w), 0);
}

// The number in the title counts operations and not windows: the first mirror gives new_1, the
// conversion in place takes 2 without showing it, and the next mirror is new_3.
TEST_F(OperationsTest, NewWindowsAreNumberedAndAConversionInPlaceUsesUpANumber) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 20, 20);
  rec().settings.newWindowMirroring = 1;
  command(w, IDM_MIRRORHORIZ);
  EXPECT_NE(title(newest()).find("new_1"), std::string::npos) << title(newest());
  PictureWindow::activate(w);
  command(w, IDM_KONVERT2BIT8G);  // in place
  command(w, IDM_MIRRORVERT);
  EXPECT_NE(title(newest()).find("new_3"), std::string::npos) << title(newest());
}

// ---- Rotation ----

class Rotations : public OperationsTest, public ::testing::WithParamInterface<double> {};

// Turns copies of picture, mask and lasso by hand and expects the operation to give the same, then
// goes through undo and redo. The expected rasters are made first, because the operation replaces
// the ones they are made from.
TEST_P(Rotations, InPlaceEqualTheKernelWithMaskAndLasso) {
  const double angle = GetParam();
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 100, 50);
  addMaskAndLasso(w);
  const WindowState before = stateOf(w);
  Raster picture = rotateBitmap(w->picture, angle, makeColor(255, 255, 255));
  // An 8-bit raster takes its fill value from the first colour component, so this fills the
  // corners of the mask with 255.
  Raster mask = rotateBitmap(w->mask, angle, makeColor(255, 0, 0));
  ASSERT_NE(picture.data, nullptr);
  // The lasso moves with the picture's centre, then turns about the new one.
  Lasso expectedLasso(w, w->lasso);
  EXPECT_EQ(rotatePicture(w, 0, angle), 1);
  // Half the growth of each side carries the old centre to the new one. For 90 degrees 100 by 50
  // becomes 50 by 100, the shift is -25 and 25, and the centre (50, 25) lands on (25, 50). The
  // shift must come before the turn, which goes about the new centre.
  expectedLasso.translate((picture.width - 100) / 2, (picture.height - 50) / 2);
  expectedLasso.rotate(angle);
  ASSERT_EQ(w->picture.width, picture.width);
  ASSERT_EQ(w->picture.height, picture.height);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(picture));
  EXPECT_EQ(rowBytes(w->mask), rowBytes(mask));
  const std::vector<POINTL> got = lassoPoints(w->lasso), want = lassoPoints(&expectedLasso);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y) << i;
  // All three change flags are expected at 1, since a rotation alters the picture, the mask and
  // the lasso together.
  EXPECT_EQ(w->pictureChanged + w->maskChanged + w->lassoChanged, 3);
  EXPECT_EQ(wrongPixels(w), 0);
  const WindowState after = stateOf(w);
  command(w, IDM_UNDO);
  EXPECT_EQ(stateOf(w).differences(before), "");
  EXPECT_EQ(wrongPixels(w), 0);
  command(w, IDM_REDO);
  EXPECT_EQ(stateOf(w).differences(after), "");
  releaseRaster(picture);
  releaseRaster(mask);
}

// Beside the right angles there are no turn at all, a full turn, a negative angle, and 90.05,
// which lies so close to a right angle that a coarse comparison would take it for one.
INSTANTIATE_TEST_SUITE_P(Angles, Rotations, ::testing::Values(0.0, 90.0, 180.0, 270.0, 17.0, 90.05, -90.0, 360.0, 45.0));

// Checks the right angles pixel by pixel, without the rotation kernel as a reference. For the
// quarter turn the new pixel at row 0, column 0 comes from row 49, column 0 of the source. A
// quarter turn followed by 270 degrees, and two half turns, must give back every byte.
TEST_F(OperationsTest, RightAnglesTakeEveryPixelAndTheMenuAnglesAreThoseOfTheCommands) {
  PictureWindow* w = openKind(PIC_KIND_GRAY8, 100, 50);
  const std::vector<BYTE> original = rowBytes(w->picture);
  command(w, IDM_ROTATE90);
  ASSERT_EQ(w->picture.width, 50);
  ASSERT_EQ(w->picture.height, 100);
  // Source pixel (x = i, y = W' - 1 - j) lands at row i, column j.
  for (int32_t i = 0; i < 100; i += 7)
    for (int32_t j = 0; j < 50; j += 3) EXPECT_EQ(rowAt(w->picture, i)[j], original[static_cast<size_t>(49 - j) * 100 + i]);
  command(w, IDM_ROTATE270);
  EXPECT_EQ(rowBytes(w->picture), original);
  command(w, IDM_ROTATE180);
  command(w, IDM_ROTATE180);
  EXPECT_EQ(rowBytes(w->picture), original);
  // The stored angle of the rotation panel, in tenths.
  rec().config->setLong("ROTATEDIALOG_FLOATWINKEL", 453);
  // The 453 stored above stands for 45.3 degrees. The picture is back in its original form here,
  // so the expected raster is made from the same pixels the command will read; 255 in the first
  // component is white for a grey picture.
  Raster expected = rotateBitmap(w->picture, 45.3, makeColor(255, 0, 0));
  command(w, IDM_ROTATE);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  releaseRaster(expected);
}

TEST_F(OperationsTest, ThirtyDegreesLeaveWhiteCornersInPictureAndMask) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 60, 40);
  addMaskAndLasso(w);
  // The whole mask is set to 0 so that a 255 in its corner can only be the fill of the rotation.
  // The centre, which stays covered by the turned mask, must still be 0.
  std::memset(w->mask.data, 0, rasterByteSize(w->mask));
  EXPECT_EQ(rotatePicture(w, 0, 30.0), 1);
  EXPECT_EQ(rgbAt(w->picture, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(rowAt(w->mask, 0)[0], 255);
  EXPECT_EQ(rowAt(w->mask, w->mask.height / 2)[w->mask.width / 2], 0);
}

TEST_F(OperationsTest, PalettePicturesRotateWithTheNearestEntryOfTheBackground) {
  PictureWindow* w = openKind(PIC_KIND_COLOR8, 40, 30);
  rec().settings.backColor = makeColor(250, 10, 200);
  // A palette picture stores indices, so the background colour has to be turned into the index of
  // its nearest entry before it can fill the corners.
  const int32_t index = nearestPaletteIndex(makeColor(250, 10, 200), displayPalette(w), displayPaletteCount(w));
  Raster expected = rotateBitmap(w->picture, 33.0, makeColor(index, 0, 0));
  rotatePicture(w, 0, 33.0);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  // At 33 degrees the corner of the result lies outside the turned picture and therefore shows the
  // fill.
  EXPECT_EQ(rowAt(w->picture, 0)[0], index);
  releaseRaster(expected);
}

TEST_F(OperationsTest, RotationIntoANewWindowLeavesTheSource) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 80, 60);
  addMaskAndLasso(w);
  const WindowState before = stateOf(w);
  // With this setting the same command leaves the source alone and puts its result into a window
  // of its own, with no undo step on either side.
  rec().settings.newWindowRotating = 1;
  command(w, IDM_ROTATE45);
  PictureWindow* r = newest();
  ASSERT_NE(r, w);
  Raster expected = rotateBitmap(w->picture, 45.0, makeColor(255, 255, 255));
  EXPECT_EQ(rowBytes(r->picture), rowBytes(expected));
  EXPECT_EQ(r->mask.width, expected.width);
  ASSERT_NE(r->lasso, nullptr);
  EXPECT_TRUE(r->lasso->hasArea());
  // A new window may have no undo object yet, which counts as no steps.
  EXPECT_EQ(r->undo ? r->undo->count() : 0, 0);
  EXPECT_EQ(stateOf(w).differences(before), "");
  EXPECT_EQ(undoCount(w), 0);
  releaseRaster(expected);
}

// The sides of so small a picture, once turned, come to only a few fractions of a pixel, and a
// side of 0 would leave a raster without pixels.
TEST_F(OperationsTest, TinyPicturesKeepAtLeastOnePixel) {
  for (double angle : {45.0, 17.0, 135.0, 300.0}) {
    PictureWindow* w = openKind(PIC_KIND_GRAY8, 1, 2);
    EXPECT_EQ(rotatePicture(w, 0, angle), 1);
    EXPECT_GE(w->picture.width, 1);
    EXPECT_GE(w->picture.height, 1);
  }
}

// ---- Mirroring ----

TEST_F(OperationsTest, MirroringBothWaysAndTwiceRestores) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 33, 21);
  // Its outline, drawn inverted, keeps off the rows and columns the display check looks at.
  addMaskAndLasso(w, RECTL{10, 8, 20, 14});
  const WindowState before = stateOf(w);
  // Each round mirrors twice and then undoes both commands, so the second direction starts from
  // the same state as the first.
  for (USHORT cmd : {IDM_MIRRORHORIZ, IDM_MIRRORVERT}) {
    const int horizontal = cmd == IDM_MIRRORHORIZ;
    // The copies are mirrored separately and serve as the reference, so they must be taken before
    // the command changes the window's own rasters.
    Raster picture = copyOf(w->picture), mask = copyOf(w->mask);
    mirrorRaster(picture, horizontal);
    mirrorRaster(mask, horizontal);
    const std::vector<POINTL> points = lassoPoints(w->lasso);
    command(w, cmd);
    EXPECT_EQ(rowBytes(w->picture), rowBytes(picture));
    EXPECT_EQ(rowBytes(w->mask), rowBytes(mask));
    const std::vector<POINTL> now = lassoPoints(w->lasso);
    ASSERT_EQ(now.size(), points.size());
    for (size_t i = 0; i < now.size(); ++i) {
      // Lasso points lie on pixel edges, so the range from 0 to the width 33 maps onto itself: x =
      // 10 goes to 23. Subtracting from 32, as for pixel columns, would shift the outline by one.
      EXPECT_EQ(now[i].x, horizontal ? 33 - points[i].x : points[i].x);
      EXPECT_EQ(now[i].y, horizontal ? points[i].y : 21 - points[i].y);
    }
    EXPECT_EQ(wrongPixels(w), 0);
    command(w, cmd);
    EXPECT_EQ(stateOf(w).differences(before), "");
    // Two commands have recorded two steps; the picture already looks restored after the second
    // mirror, but the history has to be walked back as well.
    command(w, IDM_UNDO);
    command(w, IDM_UNDO);
    EXPECT_EQ(stateOf(w).differences(before), "");
    releaseRaster(picture);
    releaseRaster(mask);
  }
}

TEST_F(OperationsTest, MirroringIntoANewWindowAndBlackAndWhiteRefused) {
  PictureWindow* w = openKind(PIC_KIND_GRAY8, 30, 20);
  addMaskAndLasso(w);
  const WindowState before = stateOf(w);
  // The second argument asks for a new window and the third is the horizontal flag, so this
  // mirrors top to bottom, as mirrorRaster with 0 does below.
  EXPECT_EQ(mirrorPicture(w, 1, 0), 1);
  PictureWindow* m = newest();
  ASSERT_NE(m, w);
  Raster expected = copyOf(w->picture);
  mirrorRaster(expected, 0);
  EXPECT_EQ(rowBytes(m->picture), rowBytes(expected));
  EXPECT_EQ(m->maskChanged, 1);
  EXPECT_EQ(stateOf(w).differences(before), "");
  releaseRaster(expected);
  PictureWindow* bw = openKind(PIC_KIND_BW, 30, 20);
  const WindowState bwBefore = stateOf(bw);
  // A refusal returns 0 and leaves the window and its state alone; a null window gets the same
  // answer.
  EXPECT_EQ(mirrorPicture(bw, 0, 1), 0);
  EXPECT_EQ(stateOf(bw).differences(bwBefore), "");
  EXPECT_EQ(mirrorPicture(nullptr, 0, 1), 0);
}

// ---- Resize ----

struct ResizeCase {
  PictureKind kind;
  int32_t width, height;
};

class Resizes : public OperationsTest, public ::testing::WithParamInterface<ResizeCase> {};

// Scales picture, mask and lasso separately and compares all three with what the operation leaves
// in the window. The last undo must restore the old size along with the pixels.
TEST_P(Resizes, InPlaceEqualTheScaler) {
  const ResizeCase c = GetParam();
  PictureWindow* w = openKind(c.kind, 90, 60);
  addMaskAndLasso(w);
  const WindowState before = stateOf(w);
  Raster picture, mask;
  ASSERT_TRUE(allocRaster(picture, c.width, c.height, w->picture.bitsPerPixel, true));
  ASSERT_TRUE(allocRaster(mask, c.width, c.height, 8, true));
  // Palette indices are never averaged: a palette picture is scaled as nearest neighbour.
  if (c.kind == PIC_KIND_COLOR8)
    scaleNearest(w->picture, picture, nullptr);
  else
    scaleRaster(w->picture, picture, nullptr);
  // The mask is scaled as nearest neighbour for every kind, also where the picture itself goes
  // through scaleRaster.
  scaleNearest(w->mask, mask, nullptr);
  Lasso expectedLasso(w, w->lasso);
  // The factors are kept as fractions, since 200 / 90 or 130 / 60 in whole numbers would move the
  // points to the wrong places.
  expectedLasso.scale(c.width / 90.0, c.height / 60.0);
  EXPECT_EQ(resizePicture(w, c.width, c.height, 0), 1);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(picture));
  EXPECT_EQ(rowBytes(w->mask), rowBytes(mask));
  const std::vector<POINTL> got = lassoPoints(w->lasso), want = lassoPoints(&expectedLasso);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y) << i;
  EXPECT_EQ(wrongPixels(w), 0);
  command(w, IDM_UNDO);
  EXPECT_EQ(stateOf(w).differences(before), "");
  releaseRaster(picture);
  releaseRaster(mask);
}

// The sizes cover growing, shrinking, one side growing while the other shrinks (37 by 100), and a
// single extra column with the height unchanged (91 by 60).
INSTANTIATE_TEST_SUITE_P(UpDownAndMixed, Resizes,
                         ::testing::Values(ResizeCase{PIC_KIND_COLOR24, 200, 130}, ResizeCase{PIC_KIND_COLOR24, 45, 30},
                                           ResizeCase{PIC_KIND_COLOR24, 37, 100}, ResizeCase{PIC_KIND_GRAY8, 181, 121},
                                           ResizeCase{PIC_KIND_GRAY8, 30, 20}, ResizeCase{PIC_KIND_COLOR8, 200, 130},
                                           ResizeCase{PIC_KIND_COLOR8, 31, 17}, ResizeCase{PIC_KIND_COLOR8, 91, 60}));

// The menu commands limit each side by itself. Halving 1 by 3 gives 1 by 1, as neither side may
// fall to 0. Doubling 20000 by 2 gives 30000 by 4 and not 40000 by 4; doubling again changes only
// the height.
TEST_F(OperationsTest, HalfAndDoubleFromTheMenuStayWithinOneAnd30000) {
  PictureWindow* w = openKind(PIC_KIND_GRAY8, 1, 3);
  command(w, IDM_SIZEPIC_WHHALF);
  EXPECT_EQ(w->picture.width, 1);
  EXPECT_EQ(w->picture.height, 1);
  PictureWindow* big = openKind(PIC_KIND_GRAY8, 20000, 2);
  command(big, IDM_SIZEPIC_WHDOUBLE);
  EXPECT_EQ(big->picture.width, 30000);
  EXPECT_EQ(big->picture.height, 4);
  command(big, IDM_SIZEPIC_WHDOUBLE);
  EXPECT_EQ(big->picture.width, 30000);
  EXPECT_EQ(big->picture.height, 8);
  // The size is limited before the resize is asked for, so the message about too large a picture
  // must not appear.
  EXPECT_TRUE(shownMessages().empty());
}

TEST_F(OperationsTest, ResizeIntoANewWindowKeepsTheFileTypeAndBlackAndWhiteIsLeftAlone) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 40, 30);
  // A value set by hand, to be found again in the new window.
  w->fileType = 2;
  rec().settings.newWindowSizing = 1;
  command(w, IDM_SIZEPIC_WHDOUBLE);
  PictureWindow* r = newest();
  ASSERT_NE(r, w);
  EXPECT_EQ(r->picture.width, 80);
  EXPECT_EQ(r->fileType, 2);
  EXPECT_EQ(r->mask.data, nullptr);
  PictureWindow* bw = openKind(PIC_KIND_BW, 40, 30);
  const WindowState before = stateOf(bw);
  // Unlike mirroring, which answers 0, a resize of a black-and-white picture returns 1 and yet
  // changes nothing.
  EXPECT_EQ(resizePicture(bw, 20, 15, 0), 1);
  EXPECT_EQ(stateOf(bw).differences(before), "");
}

// ---- Canvas border ----

struct BorderCase {
  // Pixels added at each side, in the order of resizeCanvas's arguments; a negative number cuts
  // that many away.
  int32_t top, left, bottom, right;
};

class Borders : public OperationsTest, public ::testing::WithParamInterface<BorderCase> {};

// Builds the expected rasters by filling them with background and copying the old content over it
// at the offset, then compares picture, mask and lasso with the result of resizeCanvas.
TEST_P(Borders, EachSideAddsBackgroundOrCuts) {
  const BorderCase c = GetParam();
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 100, 80);
  addMaskAndLasso(w);
  rec().settings.backColor = makeColor(10, 20, 30);
  const WindowState before = stateOf(w);
  // For the case -5, 10, 0, 0 the result is 110 wide and 75 high: ten columns are added at the
  // left and five rows cut at the top.
  const int32_t nw = 100 + c.left + c.right, nh = 80 + c.top + c.bottom;
  Raster picture, mask;
  ASSERT_TRUE(allocRaster(picture, nw, nh, 24, false));
  ASSERT_TRUE(allocRaster(mask, nw, nh, 8, false));
  for (int32_t y = 0; y < nh; ++y)
    for (int32_t x = 0; x < nw; ++x) {
      // Stored pixels run blue, green, red, so the background colour (10, 20, 30) is written as
      // 30, 20, 10. New mask area gets 255.
      BYTE* p = rowAt(picture, y) + 3 * x;
      p[0] = 30;
      p[1] = 20;
      p[2] = 10;
      rowAt(mask, y)[x] = 255;
    }
  // Has to come after the fill, which would otherwise wipe out the copied pixels.
  copyRasterAtOffset(w->picture, picture, c.top, c.left, c.bottom, c.right);
  copyRasterAtOffset(w->mask, mask, c.top, c.left, c.bottom, c.right);
  const std::vector<POINTL> points = lassoPoints(w->lasso);
  EXPECT_EQ(resizeCanvas(w, c.top, c.left, c.bottom, c.right, 0), 1);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(picture));
  EXPECT_EQ(rowBytes(w->mask), rowBytes(mask));
  const std::vector<POINTL> now = lassoPoints(w->lasso);
  ASSERT_EQ(now.size(), points.size());
  for (size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i].x, points[i].x + c.left);
    // Lasso coordinates count upwards from the lower edge, so y moves with the bottom border and
    // not with the top one. Ten rows added at the top leave the points where they are, and three
    // rows cut at the bottom lower them by 3.
    EXPECT_EQ(now[i].y, points[i].y + c.bottom);
  }
  EXPECT_EQ(wrongPixels(w), 0);
  command(w, IDM_UNDO);
  EXPECT_EQ(stateOf(w).differences(before), "");
  releaseRaster(picture);
  releaseRaster(mask);
}

// Each side grows alone first, then one side grows or shrinks together with another, then all four
// grow. The last case cuts on every side and leaves 40 by 40.
INSTANTIATE_TEST_SUITE_P(EverySide, Borders,
                         ::testing::Values(BorderCase{10, 0, 0, 0}, BorderCase{0, 10, 0, 0}, BorderCase{0, 0, 10, 0},
                                           BorderCase{0, 0, 0, 10}, BorderCase{-5, 10, 0, 0}, BorderCase{0, -7, -3, 0},
                                           BorderCase{4, 4, 4, 4}, BorderCase{-20, -30, -20, -30}));

TEST_F(OperationsTest, BorderOfAPalettePictureTakesTheNearestEntry) {
  PictureWindow* w = openKind(PIC_KIND_COLOR8, 20, 10);
  rec().settings.backColor = makeColor(0, 0, 250);
  const int32_t index = nearestPaletteIndex(makeColor(0, 0, 250), displayPalette(w), displayPaletteCount(w));
  ASSERT_EQ(resizeCanvas(w, 0, 3, 0, 0, 1), 1);
  PictureWindow* r = newest();
  ASSERT_NE(r, w);
  EXPECT_EQ(rowAt(r->picture, 5)[0], index);
  // Three columns were added at the left: column 0 is border and column 3 holds what was column 0
  // in the source.
  EXPECT_EQ(rowAt(r->picture, 5)[3], rowAt(w->picture, 5)[0]);
}

// ---- Brightness and contrast from the menu ----

struct BrightnessCase {
  USHORT command;
  // What the kernel is given for the command; in the cases below exactly one of the two differs
  // from 0.
  int32_t contrast, brightness;
};

class BrightnessSteps : public OperationsTest, public ::testing::WithParamInterface<BrightnessCase> {};

// The mask takes part because useMask is set, so the kernel gets it too. The change must match at
// every weight, come back with undo and return with redo.
TEST_P(BrightnessSteps, EqualTheKernelWeightedByTheMask) {
  const BrightnessCase c = GetParam();
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 70, 45);
  addMaskAndLasso(w);
  w->useMask = 1;
  const WindowState before = stateOf(w);
  Raster expected = copyOf(w->picture);
  brightnessContrastKernel(expected, &w->mask, c.contrast, c.brightness);
  command(w, c.command);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  EXPECT_EQ(w->pictureChanged, 1);
  EXPECT_EQ(wrongPixels(w), 0);
  command(w, IDM_UNDO);
  EXPECT_EQ(stateOf(w).differences(before), "");
  command(w, IDM_REDO);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  releaseRaster(expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, BrightnessSteps,
    ::testing::Values(BrightnessCase{IDM_KONTRAST_KPLUS25, 25, 0}, BrightnessCase{IDM_KONTRAST_KPLUS100, 100, 0},
                      BrightnessCase{IDM_KONTRAST_KMINUS25, -25, 0}, BrightnessCase{IDM_KONTRAST_KMINUS100, -100, 0},
                      BrightnessCase{IDM_KONTRAST_HPLUS25, 0, 25}, BrightnessCase{IDM_KONTRAST_HPLUS100, 0, 100},
                      BrightnessCase{IDM_KONTRAST_HMINUS25, 0, -25}, BrightnessCase{IDM_KONTRAST_HMINUS100, 0, -100}));

// While the mask is being edited the command works on the mask. Where there is none, one is made
// at 255 throughout, so a brightness of -100 leaves 155 in all 30 * 20 = 600 bytes; the picture
// stays as it was.
TEST_F(OperationsTest, BrightnessOnTheMaskOfAPictureWithoutOneStartsFrom255) {
  PictureWindow* w = openKind(PIC_KIND_GRAY8, 30, 20);
  w->editMask = 1;
  const std::vector<BYTE> picture = rowBytes(w->picture);
  command(w, IDM_KONTRAST_HMINUS100);
  ASSERT_NE(w->mask.data, nullptr);
  EXPECT_EQ(rowBytes(w->mask), std::vector<BYTE>(600, 155));
  EXPECT_EQ(rowBytes(w->picture), picture);
  EXPECT_EQ(w->maskChanged, 1);
  EXPECT_EQ(w->pictureChanged, 0);
  EXPECT_TRUE(w->showFlags & 2);
}

// An operation whose values change no pixel is still an operation: it records one undo step and
// marks the picture as changed.
TEST_F(OperationsTest, TheRepeatCommandBeforeAnyDialogRecordsAStepAndChangesNothing) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 30, 20);
  const std::vector<BYTE> picture = rowBytes(w->picture);
  command(w, IDM_KONTRAST_LASTVALUES);
  EXPECT_EQ(rowBytes(w->picture), picture);
  EXPECT_EQ(undoCount(w), 1);
  EXPECT_EQ(w->pictureChanged, 1);
}

TEST_F(OperationsTest, BrightnessIntoANewWindowAndThePaletteKindsRefused) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 30, 20);
  addMaskAndLasso(w);
  // With the mask switched off the kernel is given none and the whole picture changes, yet the
  // mask itself still goes along to the new window.
  w->useMask = 0;
  rec().settings.newWindowBrightness = 1;
  const WindowState before = stateOf(w);
  Raster expected = copyOf(w->picture);
  brightnessContrastKernel(expected, nullptr, 0, 25);
  command(w, IDM_KONTRAST_HPLUS25);
  PictureWindow* r = newest();
  ASSERT_NE(r, w);
  EXPECT_EQ(rowBytes(r->picture), rowBytes(expected));
  EXPECT_EQ(rowBytes(r->mask), before.mask);
  EXPECT_EQ(stateOf(w).differences(before), "");
  releaseRaster(expected);
  PictureWindow* p = openKind(PIC_KIND_COLOR8, 30, 20);
  const WindowState pBefore = stateOf(p);
  // Brightness of palette indices is refused with 0; changing the index numbers would pick
  // unrelated colours.
  EXPECT_EQ(applyBrightnessContrast(p, 0, 0, 0, 50, 50), 0);
  EXPECT_EQ(stateOf(p).differences(pBefore), "");
}

// ---- Filters ----

struct FilterCase {
  USHORT command;
  // The convolution table, or null when the command runs an effect instead.
  const int32_t* table;
  // Side length of the table, 3 or 5; where the table is null it holds the number of the effect.
  int size;
};

class Filters : public OperationsTest, public ::testing::WithParamInterface<FilterCase> {};

// Runs each filter on a grey and on a true-colour picture through the mask. Table filters are
// compared with convolveRaster, effects with applyEffectRaster under the seed the command must
// have used.
TEST_P(Filters, EqualTheKernelThroughMaskAndKeepBits) {
  const FilterCase c = GetParam();
  for (PictureKind kind : {PIC_KIND_GRAY8, PIC_KIND_COLOR24}) {
    PictureWindow* w = openKind(kind, 23, 17);
    addMaskAndLasso(w);
    w->useMask = 1;
    // Keeping the hue makes sense for colour only, so the grey picture runs with no keep bits.
    rec().settings.keepHsv = kind == PIC_KIND_COLOR24 ? KEEP_HUE : 0;
    const WindowState before = stateOf(w);
    Raster expected = copyOf(w->picture);
    if (c.table) {
      convolveRaster(expected, c.table, c.size, &w->mask, rec().settings.keepHsv);
      command(w, c.command);
    } else {
      // The effects seed from the clock in seconds: retried until one second holds the run.
      for (int attempt = 0; attempt < 3; ++attempt) {
        // The second is read before and after the command. If both agree, the command must have
        // seeded from this value; if not, the seed is unknown and the attempt is undone, so that
        // the next one starts from the unfiltered pixels.
        const time_t t0 = std::time(nullptr);
        command(w, c.command);
        if (std::time(nullptr) != t0) {
          command(w, IDM_UNDO);
          continue;
        }
        applyEffectRaster(expected, c.size, &w->mask, rec().settings.keepHsv, static_cast<uint32_t>(t0));
        break;
      }
    }
    EXPECT_EQ(rowBytes(w->picture), rowBytes(expected)) << "kind " << int(kind);
    // Makes sure the filter did something. It also catches the case that all three attempts
    // crossed a second, where picture and reference would both be unfiltered and agree.
    EXPECT_NE(rowBytes(w->picture), before.picture);
    EXPECT_EQ(wrongPixels(w), 0);
    command(w, IDM_UNDO);
    EXPECT_EQ(stateOf(w).differences(before), "");
    releaseRaster(expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFilter, Filters,
    ::testing::Values(FilterCase{IDM_FILTER_SHARP1, kKernelSharpen1, 3}, FilterCase{IDM_FILTER_SHARP2, kKernelSharpen2, 5},
                      FilterCase{IDM_FILTER_SMOOTH1, kKernelSmooth1, 3}, FilterCase{IDM_FILTER_SMOOTH2, kKernelSmooth2, 5},
                      FilterCase{IDM_FILTER_BLACKLIGHT1, kKernelBlackLight1, 5},
                      FilterCase{IDM_FILTER_BLACKLIGHT2, kKernelBlackLight2, 5},
                      FilterCase{IDM_FILTER_FRAKTAL1, kKernelFractal1, 5}, FilterCase{IDM_FILTER_FRAKTAL2, kKernelFractal2, 5},
                      FilterCase{IDM_FILTER_HIPHOP1, kKernelHipHop1, 5}, FilterCase{IDM_FILTER_HIPHOP2, kKernelHipHop2, 5},
                      FilterCase{IDM_FILTER_UV, kKernelUv, 5}, FilterCase{IDM_FILTER_RELIEF, nullptr, EFFECT_RELIEF},
                      FilterCase{IDM_FILTER_STRIPES, nullptr, EFFECT_STRIPES},
                      FilterCase{IDM_FILTER_NOISE, nullptr, EFFECT_NOISE}));

// A filter does not create a missing mask as the brightness command does: it returns 0 and records
// nothing. With a mask present it filters that, unweighted and without keep bits, and leaves the
// picture alone.
TEST_F(OperationsTest, FiltersOnTheMaskAndOnAMaskThatIsNotThere) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 20, 20);
  w->editMask = 1;
  EXPECT_EQ(convolve3x3(w, kKernelSmooth1), 0);
  EXPECT_EQ(undoCount(w), 0);
  EXPECT_EQ(w->mask.data, nullptr);
  addMaskAndLasso(w);
  const std::vector<BYTE> picture = rowBytes(w->picture);
  Raster expected = copyOf(w->mask);
  convolveRaster(expected, kKernelSharpen2, 5, nullptr, 0);
  command(w, IDM_FILTER_SHARP2);
  EXPECT_EQ(rowBytes(w->mask), rowBytes(expected));
  EXPECT_EQ(rowBytes(w->picture), picture);
  EXPECT_EQ(w->maskChanged, 1);
  releaseRaster(expected);
}

// Four columns are narrower than the 5 by 5 table, so no pixel changes, but the step is recorded
// and the picture is marked as changed all the same.
TEST_F(OperationsTest, APictureTooSmallToFilterStillRecordsItsStep) {
  PictureWindow* w = openKind(PIC_KIND_GRAY8, 4, 100);
  const std::vector<BYTE> picture = rowBytes(w->picture);
  command(w, IDM_FILTER_SMOOTH2);
  EXPECT_EQ(rowBytes(w->picture), picture);
  EXPECT_EQ(undoCount(w), 1);
  EXPECT_EQ(w->pictureChanged, 1);
}

// ---- Refusals and shortages ----

TEST_F(OperationsTest, ResultsOver30000PixelsAreRefusedWithAMessage) {
  PictureWindow* w = openKind(PIC_KIND_GRAY8, 29999, 1000);
  const int32_t steps = undoCount(w);
  // Turning by 2 degrees needs about 29999 * 0.9994 + 1000 * 0.0349 = 30016 columns, just over the
  // limit, although the picture itself is within it.
  EXPECT_EQ(rotatePicture(w, 0, 2.0), 0);
  EXPECT_EQ(resizePicture(w, 30001, 10, 0), 0);
  // One column on each side gives 30001, the first width that is refused; 30000 is still allowed,
  // as the doubling test shows.
  EXPECT_EQ(resizeCanvas(w, 0, 1, 0, 1, 0), 0);
  EXPECT_EQ(shownMessages().size(), 3u);
  for (const std::string& m : shownMessages()) EXPECT_EQ(m.substr(0, m.find('|')), "Picture too large");
  EXPECT_EQ(w->picture.width, 29999);
  EXPECT_EQ(w->picture.height, 1000);
  EXPECT_EQ(undoCount(w), steps);
  EXPECT_EQ(w->pictureChanged, 0);
}

// The operation runs with the heap refusing requests above the limit after `granted` of them;
// it must give 0 and leave window and history as they were.
struct ShortageCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits
  // only.
  const char* name;
  // Requests of more bytes than this are the ones that count; smaller ones go through, so messages
  // and small records still work.
  size_t limit;
  // How many of the large requests succeed before the rest are refused. 0 fails the first one, 1
  // lets the operation get half way before it fails.
  int granted;
  std::function<int32_t(PictureWindow*)> run;
};

class Shortages : public OperationsTest, public ::testing::WithParamInterface<ShortageCase> {};

TEST_P(Shortages, LeaveTheWindowAndItsHistory) {
  const ShortageCase& c = GetParam();
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 120, 90);
  addMaskAndLasso(w);
  const WindowState before = stateOf(w);
  const int32_t steps = undoCount(w);
  const int32_t windows = rec().pictureWindows.count();
  // Starts at a value that no refusal returns, so the 0 expected below has to come from the
  // operation.
  int32_t result = -1;
  {
    // The block ends the shortage before the checks, which need memory for their own copies of the
    // window's state.
    HeapShortage shortage(c.limit, c.granted);
    result = c.run(w);
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(stateOf(w).differences(before), "");
  EXPECT_EQ(undoCount(w), steps);
  EXPECT_EQ(w->pictureChanged, 0);
  // Stops the test here if there is no message, because the next line takes the last one from the
  // list.
  ASSERT_FALSE(shownMessages().empty());
  EXPECT_EQ(shownMessages().back().substr(0, strlen(kNoMemory)), kNoMemory);
  EXPECT_EQ(rec().pictureWindows.count(), windows);
  EXPECT_EQ(wrongPixels(w), 0);
}

// The picture takes 120 * 90 * 3 = 32400 bytes and the mask 10800, both above 5000, so with one
// grant the picture is made and the mask is refused. Two cases need lower limits: the mask resized
// to 60 by 45 takes only 2700 bytes, and the black-and-white result about 1400, so neither would
// be held up at 5000.
INSTANTIATE_TEST_SUITE_P(
    InTheMiddle, Shortages,
    ::testing::Values(
        ShortageCase{"RotatedMask", 5000, 1, [](PictureWindow* w) { return rotatePicture(w, 0, 30.0); }},
        ShortageCase{"RotatedPicture", 5000, 0, [](PictureWindow* w) { return rotatePicture(w, 0, 30.0); }},
        ShortageCase{"MirroredMask", 5000, 1, [](PictureWindow* w) { return mirrorPicture(w, 0, 0); }},
        ShortageCase{"ResizedMask", 2000, 1, [](PictureWindow* w) { return resizePicture(w, 60, 45, 0); }},
        ShortageCase{"BorderedMask", 5000, 1, [](PictureWindow* w) { return resizeCanvas(w, 5, 5, 5, 5, 0); }},
        ShortageCase{"BrightnessCopy", 5000, 0,
                     [](PictureWindow* w) { return applyBrightnessContrast(w, 0, 0, 0, 10, 10); }},
        ShortageCase{"ReplaceCopy", 5000, 0,
                     [](PictureWindow* w) { return applyColorReplace(w, 0, 0, 0, 0xFF0000, 0x00FF00, 100, 1, 0); }},
        ShortageCase{"DiffusionRows", 700, 1,
                     [](PictureWindow* w) { return convertPictureKind(w, 0, PIC_KIND_BW, 1); }},
        ShortageCase{"ConvertedPicture", 5000, 0,
                     [](PictureWindow* w) { return convertPictureKind(w, 0, PIC_KIND_GRAY8, 0); }},
        ShortageCase{"NewWindowCopy", 5000, 0, [](PictureWindow* w) { return mirrorPicture(w, 1, 1); }}),
    [](const ::testing::TestParamInfo<ShortageCase>& info) { return std::string(info.param.name); });

// Tried again after undo, an operation records its step first, which drops the undone one, and
// takes over that step's blocks for its result (pictures and masks above a megabyte): each
// result is the kernel's, and undo and redo give back each side exactly.
TEST_F(OperationsTest, AnOperationAgainAfterUndoTakesOverTheUndoneStepsBlocks) {
  // Pairs an operation on the window with the same change made directly to copies of picture and
  // mask. The number passed to both is the round, which varies the values so that each round gives
  // a different result where the operation has settings.
  struct Case {
    const char* name;
    std::function<int32_t(PictureWindow*, int)> run;
    std::function<void(Raster&, Raster&, int)> kernel;
  };
  const Case cases[] = {
      {"brightness", [](PictureWindow* w, int i) { return applyBrightnessContrast(w, 0, 0, 0, 10 * i, 5 * i); },
       [](Raster& p, Raster&, int i) { brightnessContrastKernel(p, nullptr, 10 * i, 5 * i); }},
      {"mirror", [](PictureWindow* w, int i) { return mirrorPicture(w, 0, i % 2); },
       [](Raster& p, Raster& m, int i) {
         // Mirroring turns the mask along with the picture; the other two operations leave the
         // mask raster as it is.
         mirrorRaster(p, i % 2);
         mirrorRaster(m, i % 2);
       }},
      {"smooth", [](PictureWindow* w, int) { return convolve5x5(w, kKernelSmooth2); },
       [](Raster& p, Raster&, int) { convolveRaster(p, kKernelSmooth2, 5, nullptr, 0); }},
  };
  for (const Case& c : cases) {
    // 1100 * 1000 makes even the one-byte mask larger than a megabyte (1048576), so picture and
    // mask both reach the size at which blocks are taken over.
    PictureWindow* w = openKind(PIC_KIND_COLOR24, 1100, 1000);
    addMaskAndLasso(w);
    w->useMask = 0;  // the filter works through the mask only on request
    rec().settings.keepHsv = 0;
    const WindowState before = stateOf(w);
    // The first round has no undone step to draw on; the second and third find the one left by the
    // round before.
    for (int i = 1; i <= 3; ++i) {
      Raster picture = copyOf(w->picture), mask = copyOf(w->mask);
      c.kernel(picture, mask, i);
      ASSERT_EQ(c.run(w, i), 1) << c.name;
      EXPECT_EQ(rowBytes(w->picture), rowBytes(picture)) << c.name << " " << i;
      EXPECT_EQ(rowBytes(w->mask), rowBytes(mask)) << c.name << " " << i;
      // The new step replaces the undone one; a count of 2 would mean that it had been kept.
      EXPECT_EQ(undoCount(w), 1) << c.name;
      const WindowState after = stateOf(w);
      command(w, IDM_UNDO);
      EXPECT_EQ(stateOf(w).differences(before), "") << c.name << " " << i;
      command(w, IDM_REDO);
      EXPECT_EQ(stateOf(w).picture == after.picture && stateOf(w).mask == after.mask, true) << c.name;
      // Leaves an undone step behind for the next round, which is the situation under test.
      command(w, IDM_UNDO);
      releaseRaster(picture);
      releaseRaster(mask);
    }
  }
}

// The undo step is recorded before anything is changed, so when that fails the operation can
// return 0 with window, history and change flags untouched and a single message shown.
TEST_F(OperationsTest, ARefusedUndoStepStopsBeforeAnyChange) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 50, 40);
  addMaskAndLasso(w);
  const WindowState before = stateOf(w);
  const int32_t steps = undoCount(w);
  // The plus sign turns each lambda into a plain function pointer. Without it every lambda would
  // have a type of its own and the list could not be looped over.
  for (auto run : {+[](PictureWindow* p) { return rotatePicture(p, 0, 20.0); },
                   +[](PictureWindow* p) { return mirrorPicture(p, 0, 1); },
                   +[](PictureWindow* p) { return convertPictureKind(p, 0, PIC_KIND_COLOR8, 1); },
                   +[](PictureWindow* p) { return applyBrightnessContrast(p, 0, 0, 0, 40, 0); },
                   +[](PictureWindow* p) { return convolve5x5(p, kKernelSmooth2); }}) {
    shownMessages().clear();
    failNothrowNew = 1;  // the undo record
    EXPECT_EQ(run(w), 0);
    // Switched off before the checks, so that they do not run into the failure meant for the
    // operation.
    failNothrowNew = 0;
    EXPECT_EQ(stateOf(w).differences(before), "");
    EXPECT_EQ(undoCount(w), steps);
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0].substr(0, shownMessages()[0].find('|')), "Creating Undo failed");
  }
}

// With no steps allowed, an operation of the same size adds none but leaves the older step usable.
// Halving changes the size from 50 by 40 to 25 by 20, the older step no longer matches the
// picture, and the history is emptied.
TEST_F(OperationsTest, WithUndoSwitchedOffAResizeDropsTheStepsThatNoLongerFit) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 50, 40);
  command(w, IDM_KONTRAST_HPLUS25);
  ASSERT_EQ(undoCount(w), 1);
  rec().settings.maxUndoSteps = 0;
  Raster expected = copyOf(w->picture);
  brightnessContrastKernel(expected, nullptr, 0, -25);
  command(w, IDM_KONTRAST_HMINUS25);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  EXPECT_EQ(undoCount(w), 1);  // the earlier step still fits
  command(w, IDM_SIZEPIC_WHHALF);
  EXPECT_EQ(w->picture.width, 25);
  EXPECT_EQ(undoCount(w), 0);
  releaseRaster(expected);
}

}  // namespace
}  // namespace opstest

namespace opstest {
namespace {

// An operation into a new window leaves a source whose lasso is still open as it was: the new
// window's activation does not close that lasso (no closing point, no change flag, no mask
// filled by the automatic mask), and the new window gets no lasso.
TEST_F(OperationsTest, AnOpenLassoStaysOpenInTheSourceAndGoesToNoNewWindow) {
  SettingsBlock& s = rec().settings;
  s.newWindowSizing = s.newWindowRotating = s.newWindowMirroring = 1;
  s.newWindowBrightness = s.newWindowConverting = 1;
  // With the automatic mask on, closing the lasso by mistake would fill a mask, which the check
  // for a missing mask at the end of each round would notice.
  s.autoMask = 1;
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 60, 40);
  // The window takes over the lasso; the test does not delete it.
  w->lasso = new Lasso(w);
  // The lasso has to be open while the points are added, since an open one with three points is
  // what the operations must leave alone.
  w->lasso->setClosed(0);
  for (const POINTL p : {POINTL{10, 8}, POINTL{40, 10}, POINTL{30, 30}})
    w->lasso->addPointDrawn(p.x, p.y);
  const WindowState before = stateOf(w);
  // One command for each of the five new-window settings switched on above, all run on the same
  // source.
  for (const USHORT id : {IDM_MIRRORHORIZ, IDM_ROTATE90, IDM_SIZEPIC_WHHALF, IDM_KONTRAST_KPLUS25,
                          IDM_KONVERT2BIT8G}) {
    SCOPED_TRACE(id);
    // The round before left its new window in front. The source is activated again and the
    // messages are handled, so that it is the current picture when the command arrives.
    WinSetWindowPos(w->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
    drv.pump();
    ASSERT_EQ(rec().settings.currentPicture, w);
    const int32_t windows = rec().pictureWindows.count();
    command(w, id);
    // Without a window more, newest() would return an older result and the checks after it would
    // prove nothing.
    ASSERT_EQ(rec().pictureWindows.count(), windows + 1);
    PictureWindow* result = newest();
    ASSERT_NE(result, w);
    // The new window may own a lasso object, but with at most one point it outlines nothing.
    EXPECT_TRUE(result->lasso == nullptr || result->lasso->points()->count <= 1);
    EXPECT_EQ(result->lassoChanged, 0);
    ASSERT_NE(w->lasso, nullptr);
    EXPECT_FALSE(w->lasso->isClosed());
    EXPECT_EQ(stateOf(w).differences(before), "");
    EXPECT_EQ(w->mask.data, nullptr);
    EXPECT_EQ(w->lassoChanged, 0);
  }
}

}  // namespace
}  // namespace opstest
