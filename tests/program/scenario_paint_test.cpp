// Painting as a user paints: a brush stroke, a lasso drawn and filled, both undone and one
// redone, then a stroke on the mask, which is shown and hidden again.
#include <string>
#include <vector>

#include "program_test.h"
#include "window/lasso.h"

namespace {

using programtest::ProgramScenario;

std::vector<BYTE> bytesOf(const Raster& r) {
  return r.data ? std::vector<BYTE>(r.data, r.data + rasterByteSize(r)) : std::vector<BYTE>();
}

ColorValue pixelOf(const Raster& r, LONG x, LONG y) {
  ColorValue c = 0;
  readPixel(&c, POINTL{x, y}, &r);
  return c;
}

TEST_F(ProgramScenario, PaintLassoFillUndoRedoAndTheMask) {
  const std::string png = makePng("sketch.png", 240, 180);
  ASSERT_FALSE(png.empty());
  ASSERT_EQ(start({"-ENGLISH", png}), 0);
  PictureWindow* w = windowOf(png);
  ASSERT_NE(w, nullptr);
  const ColorValue fore = rec().settings.foreColor;
  const std::vector<BYTE> original = bytesOf(w->picture);

  // A stroke with the brush.
  chooseMain({"Tools", "Brush"});
  // The tool's panel comes up beside the picture: the user moves it out of the way and clicks
  // the picture's title to make it the active window again.
  ASSERT_NE(toolPanel(), 0u);
  dragTitleBar(toolPanel(), 300, -300);
  clickTitleBar(w->frameWindow);
  ASSERT_TRUE(drv.active(w->frameWindow));
  dragIn(w, {{20, 150}, {80, 150}, {140, 140}, {220, 150}});
  const std::vector<BYTE> stroked = bytesOf(w->picture);
  EXPECT_EQ(pixelOf(w->picture, 20, 150), fore);
  EXPECT_EQ(pixelOf(w->picture, 110, 145), fore);  // between two moves
  EXPECT_NE(pixelOf(w->picture, 110, 100), fore);
  EXPECT_EQ(drv.text(w->frameWindow).substr(0, 4), "*.. ");
  EXPECT_EQ(screenMismatches(w), 0);
  shot("stroke");

  // A free lasso, closed by the right button, and filled.
  chooseMain({"Tools", "Free-form lasso"});
  clickTitleBar(w->frameWindow);
  dragIn(w, {{40, 20}, {160, 20}, {160, 110}, {40, 110}});
  clickIn(w, {100, 60}, 2);
  shot("lasso");
  ASSERT_NE(w->lasso, nullptr);
  EXPECT_TRUE(w->lasso->hasArea());
  EXPECT_TRUE(menuItemEnabled(w->frameWindow, {"Lasso", "Fill picture"}));
  chooseMenu(w->frameWindow, {"Lasso", "Fill picture"});
  EXPECT_EQ(pixelOf(w->picture, 100, 60), fore);
  EXPECT_NE(pixelOf(w->picture, 100, 130), fore);
  EXPECT_EQ(screenMismatches(w), 0);
  shot("filled");

  // Undo the fill and the stroke; redo the stroke.
  chooseMenu(w->frameWindow, {"Edit", "Undo"});
  EXPECT_EQ(bytesOf(w->picture), stroked);
  chooseMenu(w->frameWindow, {"Edit", "Undo"});
  EXPECT_EQ(bytesOf(w->picture), original);
  EXPECT_EQ(screenMismatches(w), 0);
  chooseMenu(w->frameWindow, {"Edit", "Redo"});
  EXPECT_EQ(bytesOf(w->picture), stroked);
  EXPECT_EQ(screenMismatches(w), 0);

  // A stroke on the mask leaves the picture alone.
  chooseMenu(w->frameWindow, {"Edit", "Modify Mask"});
  EXPECT_EQ(w->editMask, 1);
  chooseMain({"Tools", "Brush"});
  clickTitleBar(w->frameWindow);
  const std::vector<BYTE> maskBefore = bytesOf(w->mask);
  dragIn(w, {{120, 10}, {120, 170}});
  EXPECT_EQ(bytesOf(w->picture), stroked);
  ASSERT_NE(w->mask.data, nullptr);
  EXPECT_NE(bytesOf(w->mask), maskBefore);
  EXPECT_EQ(drv.text(w->frameWindow).substr(0, 4), "*** ");  // picture, mask and lasso changed

  // Shown, the mask is what the window shows; hidden again, the picture.
  chooseMenu(w->frameWindow, {"View", "Show Mask"});
  EXPECT_EQ(w->showFlags, 2);
  EXPECT_EQ(screenMismatches(w), 0);
  const POINTL onStroke = clientPoint(w, {120, 90}), beside = clientPoint(w, {60, 90});
  EXPECT_NE(drv.pixelIn(w->clientWindow, onStroke.x, onStroke.y), drv.pixelIn(w->clientWindow, beside.x, beside.y));
  shot("mask-shown");
  chooseMenu(w->frameWindow, {"View", "Show Picture"});
  EXPECT_EQ(w->showFlags, 1);
  EXPECT_EQ(screenMismatches(w), 0);
  shot("mask-hidden");

  for (PictureWindow* p : rec().pictureWindows) PictureWindow::setChangeFlags(p, 0, 7);
  EXPECT_EQ(finish(), 0);
}

}  // namespace
