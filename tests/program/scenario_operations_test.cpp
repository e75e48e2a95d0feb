// Operations as a user gives them: a curve drawn in the gradation dialog, a rotation by 17
// degrees into a new window from the rotation panel, a scaling in the size dialog, a 5 x 5
// filter and the conversion to grey, each from the picture window's menus.
#include <string>
#include <vector>

#include "ops/clut_dialog.h"
#include "ops/clut_curve_view.h"
#include "ops/kernels/clut_curve.h"
#include "ops/kernels/filter_kernels.h"
#include "ops/kernels/rotate_kernels.h"
#include "ops/kernels/scale.h"
#include "ops/operations_program.h"
#include "ops/rotate_dialog.h"
#include "program_test.h"

namespace {

using programtest::ProgramScenario;
using opstest::rowBytes;

enum : USHORT {
  kClutOk = 2301,
  kRdNewWindow = 1171, kRdValue = 1172, kRdOk = 1177,
  kSdOk = 1501, kSdNewWindow = 1505, kSdXPixels = 1516, kSdYPixels = 1517,
};

TEST_F(ProgramScenario, CurvesRotateScaleFilterAndGrey) {
  const std::string png = makePng("scene.png", 160, 120);
  ASSERT_FALSE(png.empty());
  ASSERT_EQ(start({"-ENGLISH", png}), 0);
  PictureWindow* w = windowOf(png);
  ASSERT_NE(w, nullptr);
  const ColorValue back = rec().settings.backColor;

  // Curves: a line drawn in the curve of all channels from (10, 10) to (200, 100), then OK.
  Raster expected = copyRaster(w->picture);
  ASSERT_NE(expected.data, nullptr);
  ClutCurve master, identity;
  master.setLine(10, 10, 200, 100);
  ClutCurve* set[4] = {&master, &identity, &identity, &identity};
  applyClutToPixels(expected, nullptr, 0, set, 4);
  HWND curve = 0;
  chooseMenu(w->frameWindow, {"Actions", "Gradation..."},
             {[&] {
                ASSERT_NE(rec().clutDialog, nullptr);
                curve = rec().clutDialog->curveView()->window();
                drv.press(curve, 11, 11);  // curve point (x, y) is view point (x + 1, y + 1)
              },
              [&] { drv.moveTo(curve, 201, 101); },
              [&] { drv.release(curve, 201, 101); },
              [&] {
                shot("gradation");
                clickOn(WinWindowFromID(WinQueryWindow(curve, QW_PARENT), kClutOk));
              }});
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  releaseRaster(expected);
  EXPECT_EQ(w->pictureChanged, 1);
  EXPECT_EQ(screenMismatches(w), 0);

  // The rotation panel: 17 degrees into a new window.
  chooseMain({"Tools", "Rotate Picture"});
  ASSERT_NE(rec().rotateDialog, nullptr);
  const HWND panel = rec().rotateDialog->window();
  ASSERT_TRUE(drv.visible(panel));
  typeInto(panel, kRdValue, "17");
  drv.key(VK_TAB);
  if (!isChecked(panel, kRdNewWindow)) clickOn(WinWindowFromID(panel, kRdNewWindow));
  EXPECT_TRUE(isChecked(panel, kRdNewWindow));
  Raster turned = rotateBitmap(w->picture, 17.0, back);
  const int windows = rec().pictureWindows.count();
  clickOn(WinWindowFromID(panel, kRdOk));
  ASSERT_EQ(rec().pictureWindows.count(), windows + 1);
  PictureWindow* r = rec().pictureWindows.itemAt(0);
  ASSERT_NE(r, w);
  EXPECT_EQ(r->picture.width, turned.width);
  EXPECT_EQ(r->picture.height, turned.height);
  EXPECT_EQ(rowBytes(r->picture), rowBytes(turned));
  releaseRaster(turned);
  EXPECT_TRUE(drv.visible(r->frameWindow));
  EXPECT_EQ(screenMismatches(r), 0);
  shot("rotated");

  // Scaled to 120 pixels wide in the size dialog, in place; the height follows.
  const Raster before = copyRaster(r->picture);
  LONG newHeight = 0;
  chooseMenu(r->frameWindow, {"Actions", "Scale Picture", "Scale Picture..."},
             {[&] {
                const HWND d = box(kSdOk);
                ASSERT_NE(d, 0u);
                typeInto(d, kSdXPixels, "120");
                drv.key(VK_TAB);
              },
              [&] {
                const HWND d = box(kSdOk);
                newHeight = std::stol(drv.text(WinWindowFromID(d, kSdYPixels)));
                if (isChecked(d, kSdNewWindow)) clickOn(WinWindowFromID(d, kSdNewWindow));
              },
              [&] { clickButton(box(kSdOk), kSdOk); }});
  EXPECT_EQ(rec().pictureWindows.count(), windows + 1);
  EXPECT_EQ(r->picture.width, 120);
  EXPECT_EQ(r->picture.height, newHeight);
  EXPECT_NEAR(newHeight, 120.0 * before.height / before.width, 1.0);
  Raster scaled;
  ASSERT_TRUE(allocRaster(scaled, 120, newHeight, 24, true));
  scaleRaster(before, scaled, nullptr);
  EXPECT_EQ(rowBytes(r->picture), rowBytes(scaled));
  releaseRaster(scaled);
  Raster b = before;
  releaseRaster(b);

  // Smoothen (strong), a 5 x 5 kernel.
  Raster smooth = copyRaster(r->picture);
  ASSERT_EQ(convolveRaster(smooth, kKernelSmooth2, 5, nullptr, 0), 1);
  chooseMenu(r->frameWindow, {"Actions", "Filter", "Smoothen (strong)"});
  EXPECT_EQ(rowBytes(r->picture), rowBytes(smooth));
  releaseRaster(smooth);
  EXPECT_EQ(screenMismatches(r), 0);

  // Converted to 8-bit grey, into a window of its own.
  chooseMenu(r->frameWindow, {"Actions", "Convert", "8 Bit Gray"});
  ASSERT_EQ(rec().pictureWindows.count(), windows + 2);
  PictureWindow* g = rec().pictureWindows.itemAt(0);
  EXPECT_EQ(g->kind, PIC_KIND_GRAY8);
  EXPECT_EQ(g->picture.width, 120);
  const std::string title = drv.text(g->frameWindow);
  EXPECT_EQ(title.substr(title.size() - 2), "*8") << title;
  int far = 0;
  for (int32_t y = 0; y < g->picture.height; y += 7)
    for (int32_t x = 0; x < g->picture.width; x += 7) {
      ColorValue c = 0;
      readPixel(&c, POINTL{x, y}, &r->picture);
      if (std::abs(rowAt(g->picture, y)[x] - static_cast<int>(luminance(c))) > 1) ++far;
    }
  EXPECT_EQ(far, 0);
  EXPECT_EQ(screenMismatches(g), 0);
  shot("grey");

  for (PictureWindow* p : rec().pictureWindows) PictureWindow::setChangeFlags(p, 0, 7);
  EXPECT_EQ(finish(), 0);
}

}  // namespace
