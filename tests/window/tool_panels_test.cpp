// The tool panels in their host as the user works them: the brush panel with its four brushes,
// shape and sliders; the lasso, free stamp and flood fill panels with their actions on a
// picture, each refused cleanly without a lasso that encloses an area.
#include <string>
#include <vector>

#include "app/bubble_help.h"
#include "app/slider_view.h"
#include "app/tool_dialog.h"
#include "picture_window_program.h"
#include "window/brush_dialog.h"
#include "window/brush_set.h"
#include "window/flood_fill.h"
#include "window/flood_fill_dialog.h"
#include "window/free_stamp.h"
#include "window/lasso.h"
#include "window/lasso_dialog.h"
#include "window/mouse_tools.h"
#include "window/stamp_dialog.h"
#include "window/tool_window.h"
#include "window/undo_history.h"

namespace picwintest {
namespace {

std::vector<BYTE> bytesOf(const Raster& r) {
  return r.data ? std::vector<BYTE>(r.data, r.data + rasterByteSize(r)) : std::vector<BYTE>();
}

struct ToolPanelsTest : ProgramTest {
  void TearDown() override {
    if (running)
      for (PictureWindow* w : rec().pictureWindows) PictureWindow::setChangeFlags(w, 0, 7);
    ProgramTest::TearDown();
  }
  HWND host() { return rec().settings.toolDialogHost->window(); }
  HWND hosted() { return rec().settings.toolDialogHost->currentWindow(); }
  void clickIn(HWND panel, ULONG id) {
    drv.pumpFor(1000);  // never a double click; a bubble that came up meanwhile goes
    if (rec().bubbleHelp) rec().bubbleHelp->hide();
    const HWND c = WinWindowFromID(panel, id);
    SWP swp{};
    WinQueryWindowPos(c, &swp);
    drv.click(c, swp.cx / 2, swp.cy / 2);
    drv.pumpFor(100);
  }
  // The command a button sends, also while the button is disabled.
  void send(HWND panel, USHORT id) {
    WinSendMsg(panel, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    drv.pump();
  }
  void typeInto(HWND panel, ULONG spin, const char* text, USHORT notification = SPBN_KILLFOCUS) {
    const HWND s = WinWindowFromID(panel, spin);
    WinSetWindowText(s, text);
    WinSendMsg(panel, WM_CONTROL, MPFROM2SHORT(spin, notification), MPFROMHWND(s));
    drv.pump();
  }
  bool enabled(HWND panel, ULONG id) { return drv.enabled(WinWindowFromID(panel, id)); }
  bool hilited(HWND panel, ULONG id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(panel, id, BM_QUERYHILITE, 0, 0)) != 0;
  }
  // A closed rectangular lasso of the window, or an open one of the points.
  void setLasso(PictureWindow* w, std::vector<POINTL> points, bool closed) {
    if (!w->lasso) w->lasso = new Lasso(w);
    w->lasso->clear();
    w->lasso->setClosed(0);
    for (const POINTL& p : points) w->lasso->addPoint(p.x, p.y);
    if (closed) w->lasso->setClosed(1);
    drv.pump();
  }
};

// ---- Brush panel ----

TEST_F(ToolPanelsTest, TheBrushPanelPicksAndEditsTheFourBrushes) {
  BrushDialog* panel = rec().brushDialog;
  BrushSet* set = rec().brushSet;
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(set, nullptr);
  command(IDM_TOOL_COLORBRUSH);
  ASSERT_EQ(hosted(), panel->window());
  EXPECT_TRUE(drv.visible(host()));
  EXPECT_EQ(drv.text(host()), "Brush Tool");
  EXPECT_EQ(drv.text(WinWindowFromID(panel->window(), 1106)), "Size:");
  // Brush 2 becomes current: sliders, shape buttons and the brush set follow.
  set->setBrush(2, 37, 64, 20, BRUSH_SQUARE);
  ASSERT_NE(set->currentIndex(), 2);
  drv.pumpFor(1000);

  drv.click(panel->preview(2)->window(), 10, 10);
  EXPECT_EQ(set->currentIndex(), 2);
  EXPECT_EQ(panel->sizeSlider()->value(), 37);
  EXPECT_EQ(panel->intensitySlider()->value(), 64);
  EXPECT_EQ(panel->scaleSlider()->value(), 20);
  EXPECT_EQ(drv.text(WinWindowFromID(panel->window(), 1916)), " 37");
  EXPECT_TRUE(SHORT1FROMMR(WinSendDlgItemMsg(panel->window(), 1112, BM_QUERYCHECK, 0, 0)));
  EXPECT_FALSE(SHORT1FROMMR(WinSendDlgItemMsg(panel->window(), 1111, BM_QUERYCHECK, 0, 0)));
  // The size slider's plus button: the current brush grows and is stored at once.
  clickIn(panel->window(), 1911);
  EXPECT_EQ(set->currentSize(), 38);
  EXPECT_NE(std::string(rec().config->getOr("BRUSHVALUES 2", "")).find(" 38 "), std::string::npos);
  // The circle: the brush is rendered round now.
  const int32_t squareWidth = set->stampWidth();
  clickIn(panel->window(), 1111);
  int32_t shape = -1;
  int16_t size = 0, intensity = 0, scale = 0;
  ASSERT_TRUE(set->getBrush(2, &shape, &size, &intensity, &scale));
  EXPECT_EQ(shape, BRUSH_CIRCLE);
  EXPECT_EQ(size, 38);
  EXPECT_EQ(set->stampWidth(), squareWidth);
  drv.saveScreenshot("brush_panel.png");
  // Clicking the current brush's preview changes nothing.
  const int steps = rec().settings.brushStep;
  drv.pumpFor(1000);
  drv.click(panel->preview(2)->window(), 10, 10);
  EXPECT_EQ(set->currentIndex(), 2);
  EXPECT_EQ(panel->sizeSlider()->value(), 38);
  // The step slider sets the step of strokes; the other sliders keep their values.
  clickIn(panel->window(), 1922);
  EXPECT_EQ(rec().settings.brushStep, steps + 1);
  EXPECT_EQ(panel->sizeSlider()->value(), 38);
  EXPECT_EQ(panel->intensitySlider()->value(), 64);
  // Intensity and scale reach the brush set too.
  clickIn(panel->window(), 1908);
  clickIn(panel->window(), 1906);
  ASSERT_TRUE(set->getBrush(2, &shape, &size, &intensity, &scale));
  EXPECT_EQ(intensity, 63);
  EXPECT_EQ(scale, 21);
  EXPECT_NE(std::string(rec().config->getOr("BRUSHVALUES 2", "")).find(" 63 21"), std::string::npos);
  // The free stamp panel shows the new step when it comes up.
  command(IDM_TOOL_STAMP);
  ASSERT_NE(rec().stampDialog, nullptr);
  EXPECT_EQ(rec().stampDialog->stepSlider()->value(), steps + 1);
}

// Brushes of 0, 1 or 2 pels in the preview's scale show as one pixel or a 2 x 2 block.
TEST_F(ToolPanelsTest, TinyBrushesShowAsOnePixelOrTwoByTwo) {
  BrushDialog* panel = rec().brushDialog;
  BrushSet* set = rec().brushSet;
  command(IDM_TOOL_COLORBRUSH);
  const Raster r = panel->preview(0)->raster();
  // The preview's scale: size x (side - 4) / 150 with a side of 44.
  struct Case {
    int16_t size;
    int pixels;
  } cases[] = {{1, 1}, {4, 1}, {8, 4}};
  for (const Case& c : cases) {
    drv.pumpFor(1000);
    drv.click(panel->preview(1)->window(), 5, 5);
    ASSERT_EQ(set->currentIndex(), 1);
    set->setBrush(0, c.size, 100, 0, BRUSH_CIRCLE);
    drv.pumpFor(1000);
    drv.click(panel->preview(0)->window(), 5, 5);
    ASSERT_EQ(set->currentIndex(), 0);
    int painted = 0;
    for (int32_t y = 0; y < r.height; ++y)
      for (int32_t x = 0; x < r.width; ++x) {
        const BYTE* p = rowAt(r, y) + 3 * x;
        painted += !(p[0] == 255 && p[1] == 0 && p[2] == 0);
      }
    EXPECT_EQ(painted, c.pixels) << c.size << " in a preview of " << r.width;
  }
}

// ---- Lasso and free stamp panels ----

TEST_F(ToolPanelsTest, TheLassoPanelFillsAndMakesStampsOnlyWithALassoArea) {
  LassoDialog* lasso = rec().lassoDialog;
  StampDialog* stamp = rec().stampDialog;
  ASSERT_NE(lasso, nullptr);
  ASSERT_NE(stamp, nullptr);
  const HWND lp = lasso->window(), sp = stamp->window();
  command(IDM_TOOL_LASSO);
  EXPECT_EQ(hosted(), lp);
  EXPECT_EQ(drv.text(host()), "Lasso Tool");
  for (ULONG id : {719u, 716u, 717u}) EXPECT_FALSE(enabled(lp, id)) << "no picture window";
  for (ULONG id : {801u, 811u, 812u}) EXPECT_FALSE(enabled(sp, id));
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 90);
  rec().settings.foreColor = makeColor(10, 200, 30);
  // An open lasso and one of a single point: nothing enabled, and the commands do nothing.
  struct Case {
    std::vector<POINTL> points;
    bool closed;
  } cases[] = {{{{10, 10}, {60, 10}, {60, 60}, {10, 60}}, false}, {{{10, 10}}, true}};
  for (const Case& c : cases) {
    setLasso(w, c.points, c.closed);
    lasso->refresh();
    for (ULONG id : {719u, 716u, 717u}) EXPECT_FALSE(enabled(lp, id));
    for (ULONG id : {801u, 811u, 812u}) EXPECT_FALSE(enabled(sp, id));
    const std::vector<BYTE> before = bytesOf(w->picture);
    const int32_t stampWidth = rec().freeStamp->width();
    for (USHORT id : {719, 716, 717}) send(lp, id);
    for (USHORT id : {801, 811, 812}) send(sp, id);
    EXPECT_EQ(bytesOf(w->picture), before);
    EXPECT_EQ(w->mask.data, nullptr);
    EXPECT_EQ(rec().freeStamp->width(), stampWidth);
  }
  // Closing the lasso enables all six.
  setLasso(w, {{10, 10}, {60, 10}, {60, 60}, {10, 60}}, true);
  lasso->refresh();
  for (ULONG id : {719u, 716u, 717u}) EXPECT_TRUE(enabled(lp, id));
  for (ULONG id : {801u, 811u, 812u}) EXPECT_TRUE(enabled(sp, id));
  drv.saveScreenshot("lasso_panel.png");
  // Fill: the foreground colour inside, at the panel's intensity; undo takes it back.
  const std::vector<BYTE> before = bytesOf(w->picture);
  clickIn(lp, 719);
  const BYTE* inside = rowAt(w->picture, 30) + 3 * 30;
  EXPECT_NEAR(inside[2], 10, 2);
  EXPECT_NEAR(inside[1], 200, 2);
  EXPECT_NEAR(inside[0], 30, 2);
  const size_t row80 = static_cast<size_t>(80) * static_cast<size_t>(w->picture.bytesPerLine);
  EXPECT_EQ(std::vector<BYTE>(rowAt(w->picture, 80), rowAt(w->picture, 80) + 30),
            std::vector<BYTE>(before.begin() + static_cast<ptrdiff_t>(row80),
                              before.begin() + static_cast<ptrdiff_t>(row80) + 30));
  command(w, IDM_UNDO);
  EXPECT_EQ(bytesOf(w->picture), before);
  // The stamp from the lasso: the lasso's box.
  clickIn(lp, 717);
  EXPECT_EQ(rec().freeStamp->width(), 51);
  EXPECT_EQ(rec().freeStamp->height(), 51);
  // The intensity typed as 0 becomes 1; the switches reach the settings.
  typeInto(lp, 708, "0");
  EXPECT_EQ(rec().settings.lassoFillIntensity, 1);
  EXPECT_EQ(drv.text(WinWindowFromID(lp, 708)), "1");
  const int32_t autoMask = rec().settings.autoMask;
  clickIn(lp, 706);
  EXPECT_EQ(rec().settings.autoMask, autoMask ? 0 : 1);
  const int32_t deleteMask = rec().settings.deleteMask;
  clickIn(lp, 707);
  EXPECT_EQ(rec().settings.deleteMask, deleteMask ? 0 : 1);
}

TEST_F(ToolPanelsTest, TheLassoPanelRefreshesThreeSecondsAfterItIsShown) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 90);
  LassoDialog* lasso = rec().lassoDialog;
  command(IDM_TOOL_LASSO);
  EXPECT_FALSE(enabled(lasso->window(), 719));
  // A lasso that came without a refresh.
  w->lasso = new Lasso(w);
  w->lasso->setClosed(0);
  for (POINTL p : {POINTL{5, 5}, POINTL{50, 5}, POINTL{50, 50}}) w->lasso->addPoint(p.x, p.y);
  w->lasso->setClosed(1);
  WinEnableWindow(WinWindowFromID(lasso->window(), 719), FALSE);
  drv.pumpFor(2000);
  EXPECT_FALSE(enabled(lasso->window(), 719));
  drv.pumpFor(1200);
  EXPECT_TRUE(enabled(lasso->window(), 719));
}

TEST_F(ToolPanelsTest, TheFreeStampPanelMakesTheStampThreeWays) {
  PictureWindow* w = open(PIC_KIND_GRAY8, 100, 80);
  StampDialog* stamp = rec().stampDialog;
  command(IDM_TOOL_STAMP);
  EXPECT_EQ(hosted(), stamp->window());
  EXPECT_EQ(drv.text(host()), "Tool stamp");
  PictureWindow::allocMasks(w, ALLOC_MASK);
  for (int32_t y = 0; y < w->mask.height; ++y)
    for (int32_t x = 0; x < w->mask.width; ++x) rowAt(w->mask, y)[x] = static_cast<BYTE>(x * 2);
  setLasso(w, {{20, 20}, {40, 20}, {40, 40}, {20, 40}}, true);
  stamp->refresh();
  // From the picture: the picture's pixels.
  clickIn(stamp->window(), 801);
  ASSERT_EQ(rec().freeStamp->width(), 21);
  const Raster& sp = rec().freeStamp->stampPicture();
  ASSERT_NE(sp.data, nullptr);
  const ColorValue first = sp.bitsPerPixel == 24 ? colorFromBytes(rowAt(sp, 5) + 15) : rowAt(sp, 5)[5];
  // From the mask: the mask's values.
  clickIn(stamp->window(), 811);
  const Raster& mp = rec().freeStamp->stampPicture();
  const int fromMask = mp.bitsPerPixel == 24 ? rowAt(mp, 5)[15] : rowAt(mp, 5)[5];
  EXPECT_EQ(fromMask, 2 * 25);
  EXPECT_NE(first, 0u);
  drv.saveScreenshot("free_stamp_panel.png");
  // The intensity spin.
  typeInto(stamp->window(), 803, "150", SPBN_ENDSPIN);
  EXPECT_EQ(rec().settings.stampIntensity, 100);
}

// ---- Flood fill panel ----

TEST_F(ToolPanelsTest, TheFloodFillPanelKeepsOneChannelPerGroupAndSetsTheEngine) {
  FloodFillDialog* panel = rec().floodFillDialog;
  FloodFill* engine = rec().floodFill;
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(engine, nullptr);
  const HWND p = panel->window();
  command(IDM_TOOL_FLOODFILL);
  EXPECT_EQ(hosted(), p);
  EXPECT_EQ(drv.text(host()), "Flood Fill");
  clickIn(p, 3205);  // RGB
  EXPECT_EQ(engine->colorMode(), 0);
  EXPECT_TRUE(enabled(p, 3202));
  EXPECT_FALSE(enabled(p, 3211));
  // Switching every lit channel of the row off leaves the last one on.
  for (ULONG id : {3202u, 3209u, 3210u})
    if (hilited(p, id)) clickIn(p, id);
  int32_t r = 0, g = 0, b = 0;
  engine->rgbSwitches(&r, &g, &b);
  EXPECT_EQ(r + g + b, 1);
  const ULONG lastOn = b ? 3210 : g ? 3209 : 3202;
  EXPECT_EQ(hilited(p, 3202) + hilited(p, 3209) + hilited(p, 3210), 1);
  EXPECT_TRUE(hilited(p, lastOn));
  clickIn(p, lastOn);
  engine->rgbSwitches(&r, &g, &b);
  EXPECT_EQ(r + g + b, 1);
  EXPECT_TRUE(hilited(p, lastOn));
  // HSV: the RGB row is disabled and keeps its highlights; the HSV row comes back as it was.
  const bool hueLit = hilited(p, 3211);
  clickIn(p, 3204);
  EXPECT_EQ(engine->colorMode(), 1);
  EXPECT_FALSE(enabled(p, lastOn));
  EXPECT_TRUE(hilited(p, lastOn));
  EXPECT_TRUE(enabled(p, 3211));
  EXPECT_EQ(hilited(p, 3211), hueLit);
  for (ULONG id : {3211u, 3212u, 3213u})
    if (!hilited(p, id)) clickIn(p, id);
  int32_t h = 0, sat = 0, v = 0;
  engine->hsvSwitches(&h, &sat, &v);
  EXPECT_EQ(h + sat + v, 3);
  clickIn(p, 3212);
  engine->hsvSwitches(&h, &sat, &v);
  EXPECT_EQ(sat, 0);
  EXPECT_FALSE(hilited(p, 3212));
  // Spins: tolerance takes 0, the intensity is at least 1, the threshold up to 255.
  typeInto(p, 3201, "0");
  EXPECT_EQ(engine->tolerance(), 0);
  typeInto(p, 3207, "0");
  EXPECT_EQ(engine->intensity(), 1);
  typeInto(p, 3215, "300");
  EXPECT_EQ(engine->maskThreshold(), 255);
  const int32_t on = engine->thresholdOn();
  clickIn(p, 3216);
  EXPECT_EQ(engine->thresholdOn(), on ? 0 : 1);
  drv.saveScreenshot("flood_fill_panel.png");
}

// Ending a spin with its arrows gives the activation back to the picture window in the flood
// fill panel, not in the lasso panel.
TEST_F(ToolPanelsTest, EndingASpinReturnsTheActivationOnlyInTheFloodFillPanel) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 80, 60);
  command(IDM_TOOL_FLOODFILL);
  ASSERT_FALSE(drv.active(w->frameWindow));
  typeInto(rec().floodFillDialog->window(), 3201, "20", SPBN_ENDSPIN);
  drv.pumpFor(200);
  EXPECT_TRUE(drv.active(w->frameWindow));
  command(IDM_TOOL_LASSO);
  ASSERT_FALSE(drv.active(w->frameWindow));
  typeInto(rec().lassoDialog->window(), 708, "20", SPBN_ENDSPIN);
  drv.pumpFor(200);
  EXPECT_FALSE(drv.active(w->frameWindow));
}

}  // namespace
}  // namespace picwintest
