// The mouse tools as a user meets them in the running program: strokes, stamps, lines, fills,
// zoom, lassos and links made with the mouse on real picture windows, each undone and redone,
// with what the window shows compared with the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "files/file_driver.h"
#include "ops/rotate_dialog.h"
#include "picture/lasso_file.h"
#include "picture_window_program.h"
#include "window/brush_set.h"
#include "window/flood_fill.h"
#include "window/free_stamp.h"
#include "window/lasso.h"
#include "window/mouse_tools.h"
#include "window/tool_window.h"
#include "window/undo_history.h"

using namespace picwintest;

namespace {

std::vector<BYTE> bytesOf(const Raster& r) {
  return r.data ? std::vector<BYTE>(r.data, r.data + rasterByteSize(r)) : std::vector<BYTE>();
}

struct MouseTools : ProgramTest {
  void SetUp() override {
    ProgramTest::SetUp();
    SettingsBlock& s = rec().settings;
    s.foreColor = makeColor(255, 0, 0);
    s.backColor = makeColor(0, 0, 255);
    s.brushStep = 10;
    s.keepHsv = 0;
  }
  // Changed pictures would ask before closing; the tests keep nothing.
  void TearDown() override {
    if (running)
      for (PictureWindow* w : rec().pictureWindows) PictureWindow::setChangeFlags(w, 0, 7);
    ProgramTest::TearDown();
  }
  void mainCommand(USHORT id) {
    WinSendMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    drv.pump();
    // The tool's panel comes up active; the picture window takes the activation back, as the
    // click that activates it would.
    if (PictureWindow* w = rec().settings.currentPicture)
      WinSetWindowPos(w->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
    drv.pump();
  }
  // The window point in the middle of a picture pixel.
  static POINTL win(const PictureWindow* w, POINTL p) {
    const POINTL q = windowAt(w, p);
    const LONG half = w->zoom > 1 ? static_cast<LONG>(w->zoom / 2) : 0;
    return POINTL{q.x + half, q.y + half};
  }
  // Presses at the first picture point, moves through the others and releases at the last,
  // the moves and the release fed one by one to the loop the press starts.
  void drag(PictureWindow* w, const std::vector<POINTL>& points, int button = 1) {
    drv.pumpFor(1000);  // never a double click
    const HWND c = w->clientWindow;
    const POINTL a = win(w, points.front()), e = win(w, points.back());
    drv.moveTo(c, a.x, a.y);
    for (size_t i = 1; i < points.size(); ++i) {
      const POINTL b = win(w, points[i]);
      drv.whenIdle([this, c, b] { drv.queueMove(c, b.x, b.y); });
    }
    drv.whenIdle([this, c, e, button] { drv.queueButton(c, e.x, e.y, button, false); });
    drv.queueButton(c, a.x, a.y, button, true);
    drv.runSteps();
  }
  void click(PictureWindow* w, POINTL p, int button = 1) {
    drv.pumpFor(1000);  // never a double click
    const POINTL a = win(w, p);
    drv.moveTo(w->clientWindow, a.x, a.y);
    drv.click(w->clientWindow, a.x, a.y, button);
  }
  void ctrlClick(PictureWindow* w, POINTL p) {
    drv.keyDown(VK_CTRL);
    click(w, p);
    drv.keyUp(VK_CTRL);
  }
  // Red as the single-pixel plotter of fills paints it at 100 % (strength 254).
  static bool nearlyRed(ColorValue c) { return colorRed(c) >= 250 && colorGreen(c) <= 5 && colorBlue(c) <= 5; }
  static ColorValue pixel(const PictureWindow* w, LONG x, LONG y) {
    ColorValue c = 0;
    readPixel(&c, POINTL{x, y}, &w->picture);
    return c;
  }
  // Undo puts the picture (or the mask) back as it was and redo as the tool left it, and the
  // window shows each state.
  void undoAndRedo(PictureWindow* w, const std::vector<BYTE>& before, const std::vector<BYTE>& after,
                   bool mask = false) {
    command(w, IDM_UNDO);
    EXPECT_EQ(bytesOf(mask ? w->mask : w->picture), before) << "undo";
    EXPECT_EQ(mismatches(w), 0) << "after undo";
    command(w, IDM_REDO);
    EXPECT_EQ(bytesOf(mask ? w->mask : w->picture), after) << "redo";
    EXPECT_EQ(mismatches(w), 0) << "after redo";
  }
};


}  // namespace

TEST_F(MouseTools, AColourBrushStrokePaintsThePathAndIsUndone) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  ASSERT_NE(w, nullptr);
  mainCommand(IDM_TOOL_COLORBRUSH);
  ASSERT_EQ(currentToolId(), TOOL_COLOR_BRUSH);
  const std::vector<BYTE> before = bytesOf(w->picture);
  drag(w, {{20, 30}, {60, 40}, {100, 60}, {160, 100}});
  EXPECT_EQ(pixel(w, 20, 30), makeColor(255, 0, 0));
  EXPECT_EQ(pixel(w, 80, 50), makeColor(255, 0, 0));  // between two moves: the segment is stamped
  EXPECT_EQ(pixel(w, 160, 100), makeColor(255, 0, 0));
  EXPECT_NE(pixel(w, 20, 120), makeColor(255, 0, 0));
  EXPECT_EQ(w->pictureChanged, 1);
  EXPECT_EQ(mismatches(w), 0);
  drv.saveScreenshot("mouse_tools_stroke.png");
  undoAndRedo(w, before, bytesOf(w->picture));
}

TEST_F(MouseTools, ShiftDuringAStrokeSwitchesToTheBackgroundColour) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  mainCommand(IDM_TOOL_COLORBRUSH);
  const HWND c = w->clientWindow;
  const POINTL a = win(w, {20, 75}), b = win(w, {80, 75}), e = win(w, {180, 75});
  drv.moveTo(c, a.x, a.y);
  drv.whenIdle([&] { drv.queueMove(c, b.x, b.y); });
  drv.whenIdle([&] { drv.queueKey(VK_SHIFT, 0, true); });
  drv.whenIdle([&] { drv.queueMove(c, e.x, e.y); });
  drv.whenIdle([&] { drv.queueButton(c, e.x, e.y, 1, false); });
  drv.queueButton(c, a.x, a.y, 1, true);
  drv.runSteps();
  drv.keyUp(VK_SHIFT);
  EXPECT_EQ(pixel(w, 40, 75), makeColor(255, 0, 0));
  EXPECT_EQ(pixel(w, 150, 75), makeColor(0, 0, 255));
  EXPECT_EQ(mismatches(w), 0);
}

TEST_F(MouseTools, StrokesOnGreyAndOnTheMaskWhichProtectsThePicture) {
  PictureWindow* w = open(PIC_KIND_GRAY8, 160, 120);
  mainCommand(IDM_TOOL_COLORBRUSH);
  std::vector<BYTE> before = bytesOf(w->picture);
  drag(w, {{10, 10}, {150, 10}});
  EXPECT_EQ(rowAt(w->picture, 10)[80], luminance(makeColor(255, 0, 0)));
  undoAndRedo(w, before, bytesOf(w->picture));
  // On the mask the foreground protects (0) in black-and-white mask painting.
  command(w, IDM_EDIT_MASK);
  ASSERT_EQ(w->editMask, 1);
  rec().settings.maskPaintBlackWhite = 1;
  PictureWindow::allocMasks(w, ALLOC_MASK);
  before = bytesOf(w->mask);
  const std::vector<BYTE> picture = bytesOf(w->picture);
  drag(w, {{80, 30}, {80, 110}});
  EXPECT_EQ(rowAt(w->mask, 70)[80], 0);
  EXPECT_EQ(rowAt(w->mask, 70)[20], 255);
  EXPECT_EQ(bytesOf(w->picture), picture);
  EXPECT_EQ(w->maskChanged, 1);
  undoAndRedo(w, before, bytesOf(w->mask), true);
  // Painting the picture through the mask leaves the protected band alone.
  command(w, IDM_EDIT_PIC);
  w->useMask = 1;
  const BYTE under = rowAt(w->picture, 70)[80];
  drag(w, {{20, 70}, {140, 70}});
  EXPECT_EQ(rowAt(w->picture, 70)[80], under);
  EXPECT_EQ(rowAt(w->picture, 70)[40], luminance(makeColor(255, 0, 0)));
  EXPECT_EQ(mismatches(w), 0);
}

TEST_F(MouseTools, KeepingTheValuePaintsOnlyTheHue) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 90);
  mainCommand(IDM_TOOL_COLORBRUSH);
  mainCommand(IDM_EDIT1_V);
  ASSERT_EQ(rec().settings.keepHsv, KEEP_VALUE);
  const std::vector<BYTE> before = bytesOf(w->picture);
  drag(w, {{10, 45}, {110, 45}});
  int checked = 0;
  for (LONG x = 20; x < 100; x += 7) {
    const BYTE* old = &before[static_cast<size_t>(45) * w->picture.bytesPerLine + 3 * x];
    const ColorValue now = pixel(w, x, 45);
    const int oldValue = std::max(old[0], std::max(old[1], old[2]));
    EXPECT_NEAR(std::max(colorRed(now), std::max(colorGreen(now), colorBlue(now))), oldValue, 2) << x;
    EXPECT_EQ(colorRed(now), std::max(colorRed(now), std::max(colorGreen(now), colorBlue(now))));
    ++checked;
  }
  EXPECT_GT(checked, 5);
  undoAndRedo(w, before, bytesOf(w->picture));
}

TEST_F(MouseTools, TheBrushStampCopiesWhatCtrlClickPickedUp) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  mainCommand(IDM_TOOL_BRUSH);
  const std::vector<BYTE> before = bytesOf(w->picture);
  ctrlClick(w, {40, 40});
  EXPECT_EQ(bytesOf(w->picture), before);  // picking up paints nothing
  EXPECT_EQ(colorFromBytes(rowAt(rec().brushSet->pickUpRaster(), 75) + 3 * 75), pixel(w, 40, 40));
  click(w, {150, 100});
  for (const POINTL d : {POINTL{0, 0}, POINTL{5, -3}, POINTL{-8, 2}})
    EXPECT_EQ(pixel(w, 150 + d.x, 100 + d.y), colorFromBytes(&before[static_cast<size_t>(40 + d.y) * w->picture.bytesPerLine + 3 * (40 + d.x)])) << d.x << "," << d.y;
  EXPECT_EQ(mismatches(w), 0);
  undoAndRedo(w, before, bytesOf(w->picture));
  // The brush-stamp line is also drawn with button 2.
  mainCommand(IDM_TOOL_STAMPLINE);
  const std::vector<BYTE> stamped = bytesOf(w->picture);
  drag(w, {{20, 130}, {70, 140}, {120, 130}}, 2);
  // The stroke's coverage keeps what its first stamp painted: the line starts with the source.
  EXPECT_EQ(pixel(w, 20, 130), pixel(w, 150, 100));
  EXPECT_EQ(pixel(w, 23, 130), pixel(w, 153, 100));
  EXPECT_NE(bytesOf(w->picture), stamped);
  undoAndRedo(w, stamped, bytesOf(w->picture));
}

TEST_F(MouseTools, ALineDragPaintsTheStraightLineOnRelease) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  mainCommand(IDM_TOOL_COLORLINE);
  rec().brushSet->selectBrush(1);  // size 15
  const std::vector<BYTE> before = bytesOf(w->picture);
  drag(w, {{20, 20}, {100, 130}, {180, 20}});
  EXPECT_EQ(pixel(w, 100, 20), makeColor(255, 0, 0));     // on the line
  EXPECT_NE(pixel(w, 100, 130), makeColor(255, 0, 0));    // where the pointer passed
  EXPECT_EQ(mismatches(w), 0);
  undoAndRedo(w, before, bytesOf(w->picture));
}

TEST_F(MouseTools, AFreeStampFromALassoIsStampedAndDrawnAsALine) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  mainCommand(IDM_TOOL_LASSORECT);
  drag(w, {{10, 10}, {15, 18}, {19, 25}});
  ASSERT_TRUE(w->lasso && w->lasso->hasArea());
  command(w, IDM_LASSO_CREATESTAMP);
  FreeStamp* stamp = rec().freeStamp;
  ASSERT_EQ(stamp->width(), 10);
  ASSERT_EQ(stamp->height(), 16);
  command(w, IDM_LASSO_REMOVE);
  const std::vector<BYTE> before = bytesOf(w->picture);
  mainCommand(IDM_TOOL_STAMP);
  click(w, {100, 100});
  // The stamp's pixel (5, 8) is the picture's (15, 18) and lands on the click.
  EXPECT_EQ(pixel(w, 100, 100), colorFromBytes(&before[static_cast<size_t>(18) * w->picture.bytesPerLine + 3 * 15]));
  EXPECT_EQ(mismatches(w), 0);
  undoAndRedo(w, before, bytesOf(w->picture));
  mainCommand(IDM_TOOL_FREESTAMPLINE);
  const std::vector<BYTE> stamped = bytesOf(w->picture);
  drag(w, {{30, 60}, {90, 80}});
  EXPECT_EQ(pixel(w, 90, 80), pixel(w, 100, 100));  // the last stamp of the line, at its end
  undoAndRedo(w, stamped, bytesOf(w->picture));
}

TEST_F(MouseTools, TheRotationLineShowsItsAngleAndPaintsNothing) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  mainCommand(IDM_TOOL_ROTATE);
  // The command brings up the rotation panel; the picture window is activated again to draw.
  ASSERT_NE(rec().rotateDialog, nullptr);
  HWND panel = rec().rotateDialog->window();
  EXPECT_TRUE(drv.visible(panel));
  WinSetActiveWindow(HWND_DESKTOP, w->frameWindow);
  drv.pump();
  const std::vector<BYTE> before = bytesOf(w->picture);
  drag(w, {{50, 50}, {100, 80}, {137, 100}});
  const std::string status = drv.text(WinWindowFromID(rec().statusLine, 502));
  EXPECT_EQ(status.substr(0, 13), "Rotation: 330") << status;
  // The panel shows the angle drawn, as the rotation tool hands it (within -180 .. 180).
  EXPECT_EQ(drv.text(WinWindowFromID(panel, 1172)), "-29.9");
  EXPECT_EQ(bytesOf(w->picture), before);
  EXPECT_EQ(mismatches(w), 0);
}

TEST_F(MouseTools, FloodFillsByRgbAndHsvTolerance) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 80);
  // Left: a blue area whose brightness varies; right: green; a red bar splits them.
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 120; ++x) {
      BYTE* p = rowAt(w->picture, y) + 3 * x;
      const BYTE v = static_cast<BYTE>(150 + (x + y) % 40);
      p[0] = x < 58 ? v : 0;
      p[1] = x >= 62 ? v : 0;
      p[2] = (x >= 58 && x < 62) ? 200 : 0;
    }
  WinInvalidateRect(w->clientWindow, nullptr, FALSE);
  drv.pump();
  FloodFill* fill = rec().floodFill;
  ASSERT_NE(fill, nullptr);
  fill->setIntensity(100);
  fill->setColorMode(0);
  fill->setTolerance(5);  // 12 levels: not the whole variation
  rec().settings.foreColor = makeColor(255, 255, 0);
  mainCommand(IDM_TOOL_FLOODFILL);
  std::vector<BYTE> before = bytesOf(w->picture);
  click(w, {10, 10});
  EXPECT_EQ(pixel(w, 10, 10), makeColor(255, 255, 0));
  EXPECT_NE(pixel(w, 50, 50), makeColor(255, 255, 0));
  EXPECT_NE(pixel(w, 90, 10), makeColor(255, 255, 0));
  EXPECT_EQ(mismatches(w), 0);
  undoAndRedo(w, before, bytesOf(w->picture));
  command(w, IDM_UNDO);
  // In HSV with the value switch off the whole blue area is one hue.
  fill->setColorMode(1);
  fill->setHsvSwitches(1, 1, 0);
  fill->setTolerance(2);
  before = bytesOf(w->picture);
  click(w, {10, 10});
  for (int32_t x = 0; x < 58; x += 3) ASSERT_EQ(pixel(w, x, 40), makeColor(255, 255, 0)) << x;
  EXPECT_NE(pixel(w, 60, 40), makeColor(255, 255, 0));
  EXPECT_NE(pixel(w, 90, 40), makeColor(255, 255, 0));
  drv.saveScreenshot("mouse_tools_fill.png");
  undoAndRedo(w, before, bytesOf(w->picture));
  // Ctrl-click takes the colour under the pointer; with button 2 into the background colour.
  ctrlClick(w, {90, 40});
  EXPECT_EQ(rec().settings.foreColor, pixel(w, 90, 40));
}

TEST_F(MouseTools, TheZoomToolStepsAtTheClickedPoint) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  rec().toolWindow->selectTool(TOOL_ZOOM);  // the zoom tool has no menu item: the tool window picks it
  ASSERT_EQ(w->zoom, 1.0);
  click(w, {100, 75});
  EXPECT_EQ(w->zoom, 2.0);
  ctrlClick(w, {100, 75});
  EXPECT_EQ(w->zoom, 1.0);
  ctrlClick(w, {100, 75});
  EXPECT_EQ(w->zoom, 0.5);
  click(w, {100, 75});
  EXPECT_EQ(w->zoom, 1.0);
  EXPECT_EQ(mismatches(w), 0);
}

namespace {

typedef std::vector<std::pair<int32_t, int32_t>> Points;

Points pointsOf(const PointList* l) {
  Points out;
  for (int32_t i = 1; l && i < l->count; ++i) out.push_back({pointRecords(l)[i].x, pointRecords(l)[i].y});
  return out;
}

}  // namespace

TEST_F(MouseTools, FreeRectangularAndCircularLassos) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  // A plain picture, so that the inverted outline stands out in the screenshot.
  std::memset(w->picture.data, 230, rasterByteSize(w->picture));
  WinInvalidateRect(w->clientWindow, nullptr, FALSE);
  drv.pump();
  mainCommand(IDM_TOOL_LASSO);
  drag(w, {{20, 20}, {60, 25}, {60, 70}});
  ASSERT_NE(w->lasso, nullptr);
  EXPECT_FALSE(w->lasso->isClosed());
  // A second drag adds to the open lasso; button 2 closes it.
  drag(w, {{20, 70}, {22, 60}});
  EXPECT_EQ(pointsOf(w->lasso->points()), (Points{{20, 20}, {60, 25}, {60, 70}, {20, 70}, {22, 60}}));
  click(w, {100, 100}, 2);
  EXPECT_TRUE(w->lasso->hasArea());
  EXPECT_EQ(w->lasso->points()->count, 7);
  // The outline shows in the window, inverted, where the lasso runs.
  for (const POINTL on : {POINTL{60, 40}, POINTL{40, 70}}) {
    const POINTL edge = win(w, on);
    EXPECT_EQ(drv.pixelIn(w->clientWindow, edge.x, edge.y) & 0xFFFFFF, 0x191919u) << on.x << "," << on.y;
  }
  const POINTL inside = win(w, {40, 40});
  EXPECT_EQ(drv.pixelIn(w->clientWindow, inside.x, inside.y) & 0xFFFFFF, 0xE6E6E6u);
  drv.saveScreenshot("mouse_tools_lasso.png");
  // The rectangle follows the pointer whichever way it crosses the start.
  mainCommand(IDM_TOOL_LASSORECT);
  drag(w, {{10, 10}, {12, 4}, {5, 20}});
  RECTL box;
  ASSERT_TRUE(w->lasso->boundingBox(&box));
  EXPECT_EQ(box.xLeft, 5);
  EXPECT_EQ(box.yBottom, 10);
  EXPECT_EQ(box.xRight, 10);
  EXPECT_EQ(box.yTop, 20);
  EXPECT_TRUE(w->lasso->isRectangle());
  EXPECT_TRUE(w->lasso->hasArea());
  EXPECT_EQ(w->dragging, 0);
  // A circle released where it began has radius 0.
  mainCommand(IDM_TOOL_LASSOCIRCLE);
  drag(w, {{100, 70}, {100, 70}});
  EXPECT_EQ(pointsOf(w->lasso->points()), (Points{{100, 70}}));
  drag(w, {{100, 70}, {130, 110}});
  EXPECT_EQ(w->lasso->points()->count, 4 * 50 + 2);
  EXPECT_TRUE(w->lasso->isClosed());
  // Undo brings back the rectangle the circles replaced (the one-point circle had no area to
  // keep), and once more the free lasso.
  command(w, IDM_UNDO);
  ASSERT_TRUE(w->lasso->boundingBox(&box));
  EXPECT_EQ(box.xLeft, 5);
  EXPECT_EQ(box.yTop, 20);
  command(w, IDM_UNDO);
  EXPECT_EQ(w->lasso->points()->count, 7);
  command(w, IDM_REDO);
  EXPECT_TRUE(w->lasso->isRectangle());
  command(w, IDM_LASSO_REMOVE);
  EXPECT_EQ(mismatches(w), 0);
}

TEST_F(MouseTools, TheLassoMoverKeepsTheGrabOffset) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  mainCommand(IDM_TOOL_LASSORECT);
  drag(w, {{20, 20}, {50, 40}});
  mainCommand(IDM_TOOL_LASSOMOVE);
  drag(w, {{30, 30}, {60, 50}, {90, 80}});
  EXPECT_EQ(pointsOf(w->lasso->points()), (Points{{80, 70}, {80, 90}, {110, 90}, {110, 70}, {80, 70}}));
  EXPECT_EQ(w->lassoChanged, 1);
  command(w, IDM_LASSO_REMOVE);
  EXPECT_EQ(mismatches(w), 0);
}

TEST_F(MouseTools, ALassoIsFilledCroppedSavedAndLoadedBack) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  PictureWindow::allocMasks(w, ALLOC_MASK);
  rec().settings.lassoFillIntensity = 100;
  mainCommand(IDM_TOOL_LASSO);
  drag(w, {{20, 20}, {80, 20}, {80, 60}, {40, 90}});
  click(w, {0, 0}, 2);
  ASSERT_TRUE(w->lasso->hasArea());
  // Fill the picture.
  std::vector<BYTE> before = bytesOf(w->picture);
  command(w, IDM_LASSO_FILLPIC);
  EXPECT_TRUE(nearlyRed(pixel(w, 60, 40)));
  EXPECT_TRUE(nearlyRed(pixel(w, 80, 40)));  // the outline belongs to the area
  EXPECT_FALSE(nearlyRed(pixel(w, 100, 40)));
  const std::vector<BYTE> filled = bytesOf(w->picture);
  command(w, IDM_UNDO);
  EXPECT_EQ(bytesOf(w->picture), before);
  command(w, IDM_REDO);
  EXPECT_EQ(bytesOf(w->picture), filled);
  // Save the lasso and load it back over another one.
  const std::string file = dir + "/shape.las";
  drv.whenIdle([&] {
    const HWND d = drv.findById(DID_FILE_DIALOG);
    WinSetDlgItemText(d, DID_FILENAME_ED, file.c_str());
    drv.key(VK_NEWLINE);
  });
  command(w, IDM_LASSO_SAVE);
  drv.runSteps();
  const Points saved = pointsOf(w->lasso->points());
  int32_t status;
  PointList* onDisk = readLassoFile(file.c_str(), &status);
  ASSERT_NE(onDisk, nullptr);
  EXPECT_EQ(pointsOf(onDisk), saved);
  pointListRelease(onDisk);
  EXPECT_EQ(w->lassoChanged, 0);
  EXPECT_EQ(rec().config->getOr("DICT_LASSOPATH", ""), dir + "/");
  command(w, IDM_LASSO_SELECTALL);
  EXPECT_EQ(w->lasso->points()->count, 6);
  drv.whenIdle([&] {
    const HWND d = drv.findById(DID_FILE_DIALOG);
    EXPECT_EQ(drv.text(WinWindowFromID(d, DID_FILENAME_ED)), "*.LAS");  // in the remembered folder
    WinSetDlgItemText(d, DID_FILENAME_ED, "shape.las");
    drv.key(VK_NEWLINE);
  });
  command(w, IDM_LASSO_LOAD);
  drv.runSteps();
  EXPECT_EQ(pointsOf(w->lasso->points()), saved);
  // Crop in place: the bounding box with both edges; outside the lasso the background colour.
  before = bytesOf(w->picture);
  const int32_t oldWidth = w->picture.width;
  command(w, IDM_LASSO_CROP_OLDWIN);
  EXPECT_EQ(w->picture.width, 61);
  EXPECT_EQ(w->picture.height, 71);
  EXPECT_EQ(w->mask.width, 61);
  EXPECT_TRUE(nearlyRed(pixel(w, 40, 20)));               // (60, 40) before
  EXPECT_EQ(pixel(w, 2, 68), makeColor(0, 0, 255));       // outside the lasso
  EXPECT_EQ(pointsOf(w->lasso->points()).front(), std::make_pair(0, 0));
  command(w, IDM_UNDO);
  EXPECT_EQ(w->picture.width, oldWidth);
  EXPECT_EQ(bytesOf(w->picture), before);
  EXPECT_EQ(pointsOf(w->lasso->points()), saved);
  command(w, IDM_REDO);
  EXPECT_EQ(w->picture.width, 61);
  command(w, IDM_LASSO_REMOVE);
  EXPECT_EQ(mismatches(w), 0);
}

TEST_F(MouseTools, BadLassoFilesAreRefusedAndFarPointsDrawnIn) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  command(w, IDM_LASSO_SELECTALL);
  const Points all = pointsOf(w->lasso->points());
  auto load = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    std::string box;
    drv.whenIdle([&] {
      WinSetDlgItemText(drv.findById(DID_FILE_DIALOG), DID_FILENAME_ED, (dir + "/" + name).c_str());
      drv.key(VK_NEWLINE);
    });
    drv.whenIdle([&] {
      // The refusal, when it comes, is a message box: Enter closes it.
      if (HWND b = drv.findByText("Unable to load lasso.")) box = drv.text(b);
      if (!box.empty()) drv.key(VK_NEWLINE);
    });
    command(w, IDM_LASSO_LOAD);
    drv.runSteps();
    return box;
  };
  const std::string magic(kLassoFileMagic, kLassoFileMagicSize);
  auto le = [](int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 255);
    return s;
  };
  for (const auto& bad : {std::string("short"), "VIRELMANTA_LASSO_099" + le(1) + le(1),
                          magic + le(1000000) + le(1000000) + le(1) + le(1)}) {
    EXPECT_FALSE(load("bad.las", bad).empty());
    EXPECT_EQ(pointsOf(w->lasso->points()), all);
  }
  const std::string far = magic + le(4) + le(4) + le(-2000000000) + le(5) + le(2000000000) + le(5) +
                          le(kPointSeparator) + le(kPointSeparator);
  EXPECT_TRUE(load("far.las", far).empty());
  EXPECT_EQ(pointsOf(w->lasso->points()),
            (Points{{-30200, 5}, {30200, 5}, {kPointSeparator, kPointSeparator}}));
  command(w, IDM_LASSO_REMOVE);
  EXPECT_EQ(mismatches(w), 0);
}

// The lasso file dialogs are run as the picture file dialogs are: the program's other dialogs
// (the tool window) wait disabled while they are up and take input again after Cancel.
TEST_F(MouseTools, TheLassoFileDialogsHoldTheOtherDialogsDisabledUntilTheyClose) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  command(w, IDM_LASSO_SELECTALL);
  const HWND tools = rec().toolWindow->window();
  for (USHORT id : {IDM_LASSO_LOAD, IDM_LASSO_SAVE}) {
    bool shown = false, disabledDuring = false;
    drv.whenIdle([&] {
      const HWND d = drv.findById(DID_FILE_DIALOG);
      shown = d != 0;
      disabledDuring = !drv.enabled(tools);
      if (d) WinSendMsg(d, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    command(w, id);
    drv.runSteps();
    EXPECT_TRUE(shown) << id;
    EXPECT_TRUE(disabledDuring) << id;
    EXPECT_TRUE(drv.enabled(tools)) << id;
  }
}

// Lasso files from elsewhere: one reaching far beyond the picture fills what lies inside it,
// and a crop or a stamp of it says the result would be too large; files with fewer than two
// points say that they hold no lasso. Every refusal leaves the picture and the lasso as they were.
TEST_F(MouseTools, FarAndEmptyLassoFilesAreFilledOrRefusedWithTheirReason) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 90);
  command(w, IDM_LASSO_SELECTALL);
  const std::string magic(kLassoFileMagic, kLassoFileMagicSize);
  auto le = [](int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 255);
    return s;
  };
  auto file = [&](std::initializer_list<std::pair<int32_t, int32_t>> points) {
    std::string b = magic + le(static_cast<int32_t>(points.size()) + 1) + le(static_cast<int32_t>(points.size()) + 1);
    for (auto [x, y] : points) b += le(x) + le(y);
    return b;
  };
  // Runs a command and answers the message box it shows, if any, returning its texts.
  int shots = 0;
  auto run = [&](USHORT id, const std::string& lassoFile) {
    std::string text;
    if (!lassoFile.empty()) {
      std::ofstream(dir + "/l.las", std::ios::binary) << lassoFile;
      drv.whenIdle([&] {
        WinSetDlgItemText(drv.findById(DID_FILE_DIALOG), DID_FILENAME_ED, (dir + "/l.las").c_str());
        drv.key(VK_NEWLINE);
      });
    }
    drv.whenIdle([&] {
      if (const HWND b = box(MBID_OK)) {
        text = boxText(b);
        EXPECT_TRUE(drv.saveScreenshot("lasso_refusal_" + std::to_string(++shots) + ".png"));
        clickButton(b, MBID_OK);
      }
    });
    command(w, id);
    drv.runSteps();
    return text;
  };
  struct Empty {
    const char* what;
    std::string bytes;
  };
  const Empty empties[] = {
      {"a header only", file({})},
      {"a single point", file({{5, 5}})},
      {"a point and a separator", file({{5, 5}, {kPointSeparator, kPointSeparator}})},
  };
  const Points all = pointsOf(w->lasso->points());
  for (const Empty& e : empties) {
    SCOPED_TRACE(e.what);
    EXPECT_NE(run(IDM_LASSO_LOAD, e.bytes).find("The file holds no lasso"), std::string::npos);
    EXPECT_EQ(pointsOf(w->lasso->points()), all);
  }
  // A triangle whose corners lie far outside covers the whole picture.
  EXPECT_EQ(run(IDM_LASSO_LOAD, file({{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000},
                                      {-2000000000, -2000000000}})),
            "");
  ASSERT_TRUE(w->lasso->hasArea());
  EXPECT_EQ(run(IDM_LASSO_FILLPIC, ""), "");
  for (POINTL p : {POINTL{0, 0}, POINTL{119, 0}, POINTL{60, 45}, POINTL{0, 89}, POINTL{119, 89}})
    EXPECT_TRUE(nearlyRed(pixel(w, p.x, p.y))) << p.x << "," << p.y;
  const std::vector<BYTE> filled = bytesOf(w->picture);
  const Points far = pointsOf(w->lasso->points());
  for (USHORT id : {IDM_LASSO_CROP_OLDWIN, IDM_LASSO_CROP_NEWWIN}) {
    const int32_t windows = rec().pictureWindows.count();
    const std::string text = run(id, "");
    EXPECT_NE(text.find("The result would be larger than 30000 pixels on a side."), std::string::npos) << text;
    EXPECT_EQ(text.find("memory"), std::string::npos) << text;
    EXPECT_EQ(rec().pictureWindows.count(), windows);
    EXPECT_EQ(w->picture.width, 120);
    EXPECT_EQ(bytesOf(w->picture), filled);
    EXPECT_EQ(pointsOf(w->lasso->points()), far);
  }
  const std::string text = run(IDM_LASSO_CREATESTAMP, "");
  EXPECT_NE(text.find("The stamp would be larger than 30000 pixels on a side."), std::string::npos) << text;
  EXPECT_EQ(rec().freeStamp->width(), 0);
  command(w, IDM_LASSO_REMOVE);
  EXPECT_EQ(mismatches(w), 0);
}

TEST_F(MouseTools, TheLinkToolOpensTheFileOfTheTileUnderThePointer) {
  // A tile's file: a picture saved by the program itself.
  PictureWindow* tile = open(PIC_KIND_COLOR24, 30, 20, "/pictures/tile.bmp");
  const std::string tileFile = dir + "/tile5.bmp";
  rec().saveDirectory = dir + "/";
  drv.whenIdle([&] {
    WinSetDlgItemText(drv.findById(DID_FILE_DIALOG), DID_FILENAME_ED, tileFile.c_str());
    drv.key(VK_NEWLINE);
  });
  ASSERT_EQ(savePicture(tile, 1, SAVE_PART_PICTURE, 0), 1);
  drv.runSteps();
  PictureWindow* overview = open(PIC_KIND_COLOR24, 300, 200, "/pictures/overview.jpg");
  MapTable& map = overview->linkMap;
  map.count = 6;
  map.columns = 3;
  map.rows = 2;
  map.directory = dir;
  map.names = {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "../../elsewhere/tile5.bmp"};
  mainCommand(IDM_TOOL_MAP);
  const int32_t windows = rec().pictureWindows.count();
  click(overview, {100, 50});  // tile 4: no such file
  drv.pumpFor(300);
  EXPECT_EQ(rec().pictureWindows.count(), windows);
  click(overview, {250, 50});  // row 1 from the top, column 2: tile 5
  drv.pumpFor(300);
  ASSERT_EQ(rec().pictureWindows.count(), windows + 1);
  PictureWindow* opened = rec().pictureWindows.at(0);
  EXPECT_STREQ(opened->fileName, tileFile.c_str());
  // A map whose counts do not fit its cells leads nowhere.
  map.count = 7;
  click(overview, {250, 50});
  drv.pumpFor(300);
  EXPECT_EQ(rec().pictureWindows.count(), windows + 1);
}

TEST_F(MouseTools, RubberLinesLeaveNoDebrisThroughRepaintsDuringTheDrag) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  const HWND c = w->clientWindow;
  std::memset(w->picture.data, 230, rasterByteSize(w->picture));
  WinInvalidateRect(c, nullptr, FALSE);
  drv.pump();
  const std::vector<BYTE> before = bytesOf(w->picture);
  auto repaint = [c] { WinInvalidateRect(c, nullptr, FALSE); };
  // The rotation line paints nothing: what stays on the screen is the picture alone.
  mainCommand(IDM_TOOL_ROTATE);
  drv.pumpFor(1000);
  const POINTL a = win(w, {30, 30}), b = win(w, {120, 70}), e = win(w, {150, 120});
  drv.moveTo(c, a.x, a.y);
  drv.whenIdle([&] { drv.queueMove(c, b.x, b.y); });
  drv.whenIdle(repaint);
  drv.whenIdle([&] { drv.queueMove(c, e.x, e.y); });
  drv.whenIdle(repaint);
  drv.whenIdle([&] { drv.queueButton(c, e.x, e.y, 1, false); });
  drv.queueButton(c, a.x, a.y, 1, true);
  drv.runSteps();
  EXPECT_EQ(bytesOf(w->picture), before);
  EXPECT_EQ(mismatches(w, 1), 0);
  // The rectangle lasso's outline goes away and comes back around the repaints too.
  mainCommand(IDM_TOOL_LASSORECT);
  drv.pumpFor(1000);
  drv.moveTo(c, a.x, a.y);
  drv.whenIdle([&] { drv.queueMove(c, b.x, b.y); });
  drv.whenIdle(repaint);
  drv.whenIdle([&] { drv.queueMove(c, e.x, e.y); });
  drv.whenIdle([&] { drv.queueButton(c, e.x, e.y, 1, false); });
  drv.queueButton(c, a.x, a.y, 1, true);
  drv.runSteps();
  ASSERT_TRUE(w->lasso->hasArea());
  command(w, IDM_LASSO_REMOVE);
  EXPECT_EQ(mismatches(w, 1), 0);
  // The rubber line of an open free-form lasso follows the pointer until it leaves the window.
  mainCommand(IDM_TOOL_LASSO);
  drag(w, {{30, 30}, {60, 40}});
  ASSERT_FALSE(w->lasso->isClosed());
  drv.whenIdle([&] { drv.queueMove(c, b.x, b.y); });
  drv.whenIdle(repaint);
  drv.whenIdle([&] { drv.queueMove(c, e.x, e.y); });
  drv.whenIdle([&] { drv.queueMove(c, -40, -40); });
  drv.moveTo(c, a.x + 3, a.y + 3);
  drv.runSteps();
  EXPECT_EQ(w->lasso->points()->count, 3);
  // Closed and removed, the lasso leaves the picture alone on the screen.
  click(w, {100, 100}, 2);
  ASSERT_TRUE(w->lasso->isClosed());
  command(w, IDM_LASSO_REMOVE);
  EXPECT_EQ(mismatches(w, 1), 0);
}

TEST_F(MouseTools, ADragEndsWhenItsWindowLosesTheActivation) {
  PictureWindow* other = open(PIC_KIND_COLOR24, 60, 40, "/pictures/other.bmp");
  // Out of the way of the window the drags are made in.
  WinSetWindowPos(other->frameWindow, HWND_TOP, 500, 20, 0, 0, SWP_MOVE);
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  ASSERT_TRUE(drv.active(w->frameWindow));
  const HWND c = w->clientWindow;
  const std::vector<BYTE> before = bytesOf(w->picture);
  auto switchAway = [other] { WinSetActiveWindow(HWND_DESKTOP, other->frameWindow); };
  mainCommand(IDM_TOOL_COLORLINE);
  drv.pumpFor(1000);
  const POINTL a = win(w, {30, 30}), b = win(w, {120, 70}), e = win(w, {150, 120});
  drv.moveTo(c, a.x, a.y);
  drv.whenIdle([&] { drv.queueMove(c, b.x, b.y); });
  drv.whenIdle(switchAway);
  drv.whenIdle([&] { drv.queueMove(c, e.x, e.y); });
  drv.whenIdle([&] { drv.queueButton(c, e.x, e.y, 1, false); });
  drv.queueButton(c, a.x, a.y, 1, true);
  drv.runSteps();
  EXPECT_FALSE(drv.active(w->frameWindow));
  EXPECT_EQ(bytesOf(w->picture), before);  // the line was not applied
  drv.moveTo(c, -30, -30);                 // the brush outline at the pointer goes
  EXPECT_EQ(mismatches(w, 1), 0);          // and the rubber line is gone
  // A brush stroke stops painting there too.
  WinSetActiveWindow(HWND_DESKTOP, w->frameWindow);
  drv.pump();
  mainCommand(IDM_TOOL_COLORBRUSH);
  drv.pumpFor(1000);
  drv.moveTo(c, a.x, a.y);
  drv.whenIdle(switchAway);
  drv.whenIdle([&] { drv.queueMove(c, e.x, e.y); });
  drv.whenIdle([&] { drv.queueButton(c, e.x, e.y, 1, false); });
  drv.queueButton(c, a.x, a.y, 1, true);
  drv.runSteps();
  EXPECT_EQ(pixel(w, 30, 30), makeColor(255, 0, 0));
  EXPECT_NE(pixel(w, 150, 120), makeColor(255, 0, 0));
  drv.moveTo(c, -30, -30);
  EXPECT_EQ(mismatches(w, 1), 0);
}

TEST_F(MouseTools, EveryDragLoopEndsOnQuitAndPassesItOn) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  const HWND c = w->clientWindow;
  const POINTL a = win(w, {30, 30}), b = win(w, {120, 70});
  for (const USHORT tool : {IDM_TOOL_COLORBRUSH, IDM_TOOL_COLORLINE, IDM_TOOL_LASSO, IDM_TOOL_LASSORECT}) {
    mainCommand(tool);
    drv.pumpFor(1000);
    pmtest::Driver* d = &drv;
    drv.moveTo(c, a.x, a.y);
    drv.whenIdle([d, c, b] { d->queueMove(c, b.x, b.y); });
    drv.whenIdle([] { WinPostMsg(0, WM_QUIT, 0, 0); });
    drv.queueButton(c, a.x, a.y, 1, true);
    drv.runSteps();
    EXPECT_TRUE(drv.quitSeen()) << tool;
    EXPECT_EQ(w->dragging, 0) << tool;
    drv.queueButton(c, b.x, b.y, 1, false);
    drv.pump();
  }
}

TEST_F(MouseTools, CroppingIntoANewWindowLeavesThisOne) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  mainCommand(IDM_TOOL_LASSORECT);
  drag(w, {{40, 30}, {100, 80}});
  const std::vector<BYTE> picture = bytesOf(w->picture);
  const int32_t windows = rec().pictureWindows.count();
  command(w, IDM_LASSO_CROP_NEWWIN);
  ASSERT_EQ(rec().pictureWindows.count(), windows + 1);
  PictureWindow* n = rec().pictureWindows.at(0);
  EXPECT_EQ(bytesOf(w->picture), picture);
  EXPECT_EQ(n->picture.width, 61);
  EXPECT_EQ(n->picture.height, 51);
  EXPECT_EQ(pixel(n, 0, 0), pixel(w, 40, 30));
  EXPECT_EQ(n->pictureChanged, 1);
  EXPECT_EQ(n->lassoChanged, 1);
  ASSERT_NE(n->lasso, nullptr);
  EXPECT_EQ(pointsOf(n->lasso->points()), (Points{{0, 0}, {0, 50}, {60, 50}, {60, 0}, {0, 0}}));
  EXPECT_EQ(std::string(n->fileName).substr(0, 3), "new");
}

TEST_F(MouseTools, AStrokeRepaintsOnlyWhatItsStampsTouched) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  drv.pump();
  RECTL pending{0, 0, 0, 0};
  ASSERT_FALSE(WinQueryUpdateRect(w->clientWindow, &pending));
  // As the colour brush paints a segment of its drag: each stamp invalidates its own area.
  BrushSet* brushes = rec().brushSet;
  brushes->selectBrush(0);  // size 25: a stamp covers 13 pixels on each side, one more invalidated
  ASSERT_EQ(brushes->paintStroke(BRUSH_PAINT_COLOR, w, POINTL{30, 40}, POINTL{90, 40}, 0, nullptr, 0), 1);
  ASSERT_TRUE(WinQueryUpdateRect(w->clientWindow, &pending));
  const POINTL low = windowAt(w, {30 - 14, 40 - 14}), high = windowAt(w, {90 + 14, 40 + 14});
  EXPECT_GE(pending.xLeft, low.x);
  EXPECT_GE(pending.yBottom, low.y);
  EXPECT_LE(pending.xRight, high.x);
  EXPECT_LE(pending.yTop, high.y);
  drv.pump();
  EXPECT_EQ(mismatches(w), 0);
}

// A drag that starts on a picture another picture's activation left inactive: the press
// activates the window and the tool owns the drag to its release, whatever the activation does
// with the click. The path is painted, the moves after the release are plain moves, and one
// undo gives the picture back.
TEST_F(MouseTools, ADragThatActivatesThePictureEndsOnItsRelease) {
  enum Plane { kTrueColour, kGrey, kMask };
  const struct {
    USHORT tool;
    Plane plane;
  } cases[] = {{IDM_TOOL_COLORBRUSH, kTrueColour}, {IDM_TOOL_COLORBRUSH, kGrey},
               {IDM_TOOL_COLORBRUSH, kMask},       {IDM_TOOL_BRUSH, kTrueColour},
               {IDM_TOOL_BRUSH, kGrey},            {IDM_TOOL_COLORLINE, kTrueColour},
               {IDM_TOOL_COLORLINE, kGrey},        {IDM_TOOL_COLORLINE, kMask},
               {IDM_TOOL_LASSORECT, kTrueColour},  {IDM_TOOL_LASSOCIRCLE, kGrey}};
  rec().settings.maskPaintBlackWhite = 1;
  int shots = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " plane " << c.plane);
    PictureWindow* other = open(PIC_KIND_COLOR24, 60, 40, "/pictures/other.bmp");
    WinSetWindowPos(other->frameWindow, HWND_TOP, 500, 20, 0, 0, SWP_MOVE);
    PictureWindow* w = open(c.plane == kGrey ? PIC_KIND_GRAY8 : PIC_KIND_COLOR24, 200, 150);
    ASSERT_TRUE(other && w);
    mainCommand(c.tool);
    rec().brushSet->selectBrush(1);  // size 15
    if (c.plane == kMask) {
      command(w, IDM_EDIT_MASK);
      PictureWindow::allocMasks(w, ALLOC_MASK);
    }
    if (c.tool == IDM_TOOL_BRUSH) ctrlClick(w, {100, 140});  // the stamp's source
    WinSetActiveWindow(HWND_DESKTOP, other->frameWindow);
    drv.pump();
    ASSERT_FALSE(drv.active(w->frameWindow));
    const Raster& plane = c.plane == kMask ? w->mask : w->picture;
    const std::vector<BYTE> before = bytesOf(plane);
    const std::vector<BYTE> picture = bytesOf(w->picture);
    // Press, three moves, the release, and then moves with the button up.
    const HWND client = w->clientWindow;
    const std::vector<POINTL> path{{20, 30}, {60, 40}, {100, 60}, {160, 100}};
    const std::vector<POINTL> after{{160, 20}, {20, 120}, {100, 10}};
    drv.pumpFor(1000);
    const POINTL a = win(w, path.front()), e = win(w, path.back());
    drv.moveTo(client, a.x, a.y);
    for (size_t i = 1; i < path.size(); ++i) {
      const POINTL b = win(w, path[i]);
      drv.whenIdle([this, client, b] { drv.queueMove(client, b.x, b.y); });
    }
    drv.whenIdle([this, client, e] { drv.queueButton(client, e.x, e.y, 1, false); });
    for (const POINTL p : after) {
      const POINTL b = win(w, p);
      drv.whenIdle([this, client, b] { drv.queueMove(client, b.x, b.y); });
    }
    drv.queueButton(client, a.x, a.y, 1, true);
    drv.runSteps();
    // No loop was left waiting for a release the host had to end with a quit.
    EXPECT_FALSE(drv.quitSeen());
    EXPECT_TRUE(drv.active(w->frameWindow));
    EXPECT_EQ(w->dragging, 0);
    const bool lasso = c.tool == IDM_TOOL_LASSORECT || c.tool == IDM_TOOL_LASSOCIRCLE;
    if (lasso) {
      ASSERT_NE(w->lasso, nullptr);
      EXPECT_TRUE(w->lasso->isClosed());
      RECTL box{};
      ASSERT_TRUE(w->lasso->boundingBox(&box));
      if (c.tool == IDM_TOOL_LASSORECT) {
        EXPECT_EQ(box.xLeft, 20);
        EXPECT_EQ(box.yBottom, 30);
        EXPECT_EQ(box.xRight, 160);
        EXPECT_EQ(box.yTop, 100);
      } else {
        const LONG r = static_cast<LONG>(pointDistance({20, 30}, {160, 100}));
        EXPECT_EQ(box.xLeft, 20 - r);
        EXPECT_EQ(box.xRight, 20 + r);
      }
      EXPECT_EQ(bytesOf(w->picture), picture);
    } else {
      ASSERT_NE(bytesOf(plane), before);
      auto painted = [&](POINTL p) {
        const size_t i = static_cast<size_t>(p.y) * plane.bytesPerLine +
                         static_cast<size_t>(p.x) * (plane.bitsPerPixel / 8);
        return std::memcmp(&before[i], plane.data + i, plane.bitsPerPixel / 8) != 0;
      };
      if (c.tool == IDM_TOOL_COLORLINE) {
        // The straight line from the press to the release, not the way the pointer went.
        EXPECT_TRUE(painted({90, 65}));
        EXPECT_FALSE(painted({60, 70}));
      } else {
        for (const POINTL p : path) {
          EXPECT_TRUE(painted(p)) << p.x << "," << p.y;
        }
        // The colour brush stamps the segments between the moves too.
        if (c.tool == IDM_TOOL_COLORBRUSH) {
          EXPECT_TRUE(painted({40, 35}));
          EXPECT_TRUE(painted({80, 50}));
        }
      }
      // Nothing where the pointer went with the button up (the straight line passes near the
      // middle one).
      for (const POINTL p : {POINTL{160, 25}, POINTL{90, 70}, POINTL{25, 115}, POINTL{100, 14}}) {
        if (c.tool != IDM_TOOL_COLORLINE || p.x != 90) {
          EXPECT_FALSE(painted(p)) << p.x << "," << p.y;
        }
      }
      drv.moveTo(client, -30, -30);  // the brush outline at the pointer goes
      if (c.plane != kMask) {
        EXPECT_EQ(mismatches(w), 0);
      }
      if (shots++ == 0) drv.saveScreenshot("mouse_tools_stroke_on_inactive.png");
      // The stroke is one undo step: one undo gives every byte back.
      const std::vector<BYTE> done = bytesOf(plane);
      command(w, IDM_UNDO);
      EXPECT_EQ(bytesOf(plane), before);
      if (c.plane == kMask) {
        EXPECT_EQ(bytesOf(w->picture), picture);
      }
      command(w, IDM_REDO);
      EXPECT_EQ(bytesOf(plane), done);
    }
    for (PictureWindow* p : {w, other}) {
      PictureWindow::setChangeFlags(p, 0, 7);
      closePictureWindow(p);
    }
    drv.pump();
  }
}

// A drag whose release another loop takes (one the drag's loop dispatched into) ends there all
// the same: the brush paints no more, the line is drawn to where the drag last was, and the
// rectangle lasso is closed and follows the pointer no more.
TEST_F(MouseTools, ADragEndsWhenAnotherLoopTakesItsRelease) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  ASSERT_NE(w, nullptr);
  WinRegisterClass(drv.hab(), "ReleaseTaker", releaseTakerProc, 0, 0);
  const HWND taker = WinCreateWindow(HWND_OBJECT, "ReleaseTaker", nullptr, 0, 0, 0, 0, 0, 0,
                                     HWND_TOP, 1, nullptr, nullptr);
  const HWND c = w->clientWindow;
  for (const USHORT tool : {IDM_TOOL_COLORBRUSH, IDM_TOOL_COLORLINE, IDM_TOOL_LASSORECT}) {
    SCOPED_TRACE(tool);
    mainCommand(tool);
    rec().brushSet->selectBrush(1);  // size 15
    const std::vector<BYTE> before = bytesOf(w->picture);
    drv.pumpFor(1000);
    gReleaseTaken = false;
    const POINTL a = win(w, {20, 30}), b = win(w, {100, 60}), e = win(w, {160, 100}),
                 after = win(w, {160, 20});
    drv.moveTo(c, a.x, a.y);
    drv.whenIdle([&] { drv.queueMove(c, b.x, b.y); });
    drv.whenIdle([&] { WinPostMsg(taker, WM_USER, 0, 0); });
    drv.whenIdle([&] { drv.queueMove(c, e.x, e.y); });
    drv.whenIdle([&] { drv.queueButton(c, e.x, e.y, 1, false); });
    drv.whenIdle([&] { drv.queueMove(c, after.x, after.y); });
    drv.queueButton(c, a.x, a.y, 1, true);
    drv.runSteps();
    EXPECT_TRUE(gReleaseTaken);
    EXPECT_FALSE(drv.quitSeen());
    EXPECT_EQ(w->dragging, 0);
    auto painted = [&](POINTL p) { return pixel(w, p.x, p.y) == makeColor(255, 0, 0); };
    if (tool == IDM_TOOL_LASSORECT) {
      ASSERT_NE(w->lasso, nullptr);
      EXPECT_TRUE(w->lasso->isClosed());
      RECTL box{};
      ASSERT_TRUE(w->lasso->boundingBox(&box));
      EXPECT_EQ(box.xRight, 100);
      EXPECT_EQ(box.yTop, 60);
      EXPECT_EQ(bytesOf(w->picture), before);
      command(w, IDM_LASSO_REMOVE);
    } else {
      EXPECT_TRUE(painted({60, 45}));  // from the press to the last point the drag saw
      EXPECT_FALSE(painted({130, 40}));  // nothing after the release
      if (tool == IDM_TOOL_COLORBRUSH) {
        EXPECT_TRUE(painted({100, 60}));
      }
      command(w, IDM_UNDO);
      EXPECT_EQ(bytesOf(w->picture), before);
    }
  }
  WinDestroyWindow(taker);
}

// The zoom tool keeps the clicked picture pixel under the pointer, in and out, except where
// the picture's edge would leave the window's edge; the menu's zoom keeps the middle.
TEST_F(MouseTools, TheZoomToolKeepsTheClickedPixelUnderThePointer) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  WinSetWindowPos(w->frameWindow, 0, 10, 10, 260, 220, SWP_SIZE | SWP_MOVE);
  drv.pump();
  PictureWindow::setZoom(w, 1.0, nullptr);
  drv.pump();
  rec().toolWindow->selectTool(TOOL_ZOOM);
  ASSERT_LT(w->clientWidth, 400);  // zoomed in, the picture is larger than the window
  const HWND c = w->clientWindow;
  auto clickAt = [&](POINTL at, bool ctrl) {
    drv.pumpFor(1000);  // never a double click
    drv.moveTo(c, at.x, at.y);
    if (ctrl) drv.keyDown(VK_CTRL);
    drv.click(c, at.x, at.y);
    if (ctrl) drv.keyUp(VK_CTRL);
  };
  const POINTL at = windowAt(w, {60, 50});
  const struct {
    bool ctrl;
    double zoom;
  } steps[] = {{false, 2}, {false, 3}, {true, 2}};
  for (const auto& s : steps) {
    clickAt(at, s.ctrl);
    ASSERT_EQ(w->zoom, s.zoom);
    const POINTL under = pictureAt(w, at.x, at.y);
    EXPECT_EQ(under.x, 60) << s.zoom;
    EXPECT_EQ(under.y, 50) << s.zoom;
    EXPECT_EQ(mismatches(w), 0);
  }
  // Near the left edge of a picture narrower than the window at 1:1 the origin stops at the
  // picture's edge; upwards, where the picture fills the window, the pixel stays.
  PictureWindow::setZoom(w, 1.0, nullptr);
  drv.pump();
  ASSERT_LT(w->originX, 0);
  ASSERT_GE(w->originY, 0);
  const POINTL corner = windowAt(w, {4, 3});
  clickAt(corner, false);
  ASSERT_EQ(w->zoom, 2.0);
  EXPECT_EQ(w->originX, 0);
  EXPECT_EQ(pictureAt(w, corner.x, corner.y).y, 3);
  // The menu's zoom brings nothing to the pointer: the middle stays in the middle.
  PictureWindow::setZoom(w, 2.0, nullptr);
  const POINTL middle = pictureAt(w, w->clientWidth / 2, w->clientHeight / 2);
  command(w, IDM_ZOOM_PLUS);
  ASSERT_EQ(w->zoom, 3.0);
  const POINTL now = pictureAt(w, w->clientWidth / 2, w->clientHeight / 2);
  EXPECT_LE(std::abs(now.x - middle.x), 1);
  EXPECT_LE(std::abs(now.y - middle.y), 1);
}

TEST_F(MouseTools, ARectangleLassoKeepsItsThinOutlineThroughARepaintAfterALineDrag) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  const HWND c = w->clientWindow;
  std::memset(w->picture.data, 230, rasterByteSize(w->picture));
  WinInvalidateRect(c, nullptr, FALSE);
  drv.pump();
  ASSERT_EQ(w->zoom, 1.0);
  ASSERT_EQ(w->originX, 0);
  ASSERT_EQ(w->originY, 0);
  // The client pixels that differ from the picture.
  auto shown = [&] {
    std::set<std::pair<LONG, LONG>> on;
    for (LONG y = 0; y < w->clientHeight; ++y)
      for (LONG x = 0; x < w->clientWidth; ++x)
        if ((drv.pixelIn(c, x, y) & 0xFFFFFF) != expectedAt(w, x, y)) on.insert({x, y});
    return on;
  };
  // At 1:1 the outline runs once over every pixel of the rectangle's border.
  std::set<std::pair<LONG, LONG>> border;
  for (LONG x = 25; x <= 125; ++x) {
    border.insert({x, 25});
    border.insert({x, 100});
  }
  for (LONG y = 25; y <= 100; ++y) {
    border.insert({25, y});
    border.insert({125, y});
  }
  mainCommand(IDM_TOOL_LASSORECT);
  drag(w, {{25, 25}, {75, 50}, {125, 100}});
  ASSERT_TRUE(w->lasso && w->lasso->isRectangle());
  EXPECT_EQ(shown(), border) << "after the drag";
  // A line drag (the rotation line paints nothing) leaves its thick inverted line behind in
  // the window's drawing state; the lasso is drawn as before whatever other tools drew.
  mainCommand(IDM_TOOL_ROTATE);
  drag(w, {{150, 120}, {180, 140}});
  EXPECT_EQ(shown(), border) << "after the line drag";
  WinInvalidateRect(c, nullptr, FALSE);
  drv.pump();
  EXPECT_EQ(shown(), border) << "after a repaint";
  drv.saveScreenshot("mouse_tools_rectangle_lasso_repainted.png");
  // A lasso drawn after the line drag is thin as well.
  mainCommand(IDM_TOOL_LASSORECT);
  drag(w, {{25, 25}, {125, 100}});
  EXPECT_EQ(shown(), border) << "drawn after the line drag";
  command(w, IDM_LASSO_REMOVE);
  EXPECT_EQ(mismatches(w, 1), 0);
}
