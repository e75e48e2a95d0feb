// The tool window as the user works it: the sixteen tool buttons in both layouts with their
// panels, drops on the free stamp buttons, the zoom, layer, modify, channel, gamma and mask
// controls on the current picture window, the colour swatch, and what it does without one.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/bubble_help.h"
#include "app/slider_view.h"
#include "app/tool_dialog.h"
#include "picture_window_program.h"
#include "window/color_chooser.h"
#include "window/color_views.h"
#include "window/font_panel.h"
#include "window/free_stamp.h"
#include "window/lasso.h"
#include "window/mouse_tools.h"
#include "window/tool_window.h"
#include "window/undo_history.h"
#include "window/brush_dialog.h"
#include "window/flood_fill_dialog.h"
#include "window/lasso_dialog.h"
#include "window/stamp_dialog.h"
#include "window_test_support.h"

namespace picwintest {
namespace {

// Fixture for the running program with its tool window. The helpers fetch the tool window from the
// application record on each call and keep no pointer, so they go on working when a test deletes
// it and puts another in its place.
struct ToolWindowTest : ProgramTest {
  // Changed pictures would ask before closing; the tests keep nothing.
  void TearDown() override {
    // The flags are cleared while the picture windows still exist, so this has to come before the
    // base class takes the program down.
    if (running)
      for (PictureWindow* w : rec().pictureWindows) PictureWindow::setChangeFlags(w, 0, 7);
    ProgramTest::TearDown();
  }
  ToolWindow* tools() { return rec().toolWindow; }
  HWND tw() { return tools()->window(); }
  HWND item(ULONG id) { return WinWindowFromID(tw(), id); }
  // Presses the middle of a control, worked out from half the width and height of its desktop
  // rectangle. The pumping afterwards lets messages posted by the click be handled before the
  // caller checks anything.
  void clickItem(ULONG id) {
    drv.pumpFor(1000);  // never a double click; a bubble that came up meanwhile goes
    if (rec().bubbleHelp) rec().bubbleHelp->hide();
    RECTL r = drv.desktopRect(item(id));
    drv.click(item(id), (r.xRight - r.xLeft) / 2, (r.yTop - r.yBottom) / 2);
    drv.pumpFor(100);
  }
  bool hilited(ULONG id) { return SHORT1FROMMR(WinSendMsg(item(id), BM_QUERYHILITE, 0, 0)) != 0; }
  // The structure starts zeroed, so a query that fails gives zeros and not leftover stack
  // contents. As everywhere in Presentation Manager, x and y are the lower left corner and y grows
  // upwards.
  SWP pos(HWND w) {
    SWP swp{};
    WinQueryWindowPos(w, &swp);
    return swp;
  }
  // Gives 0 when there is no host, so a comparison with a real panel fails as a plain mismatch and
  // not as a crash.
  HWND hostedPanel() {
    ToolDialogHost* host = rec().settings.toolDialogHost;
    return host ? host->currentWindow() : 0;
  }
  // The places of the buttons as (column, row) from the top left, in tool order 9101..9116.
  std::vector<std::pair<LONG, LONG>> places() {
    std::vector<std::pair<LONG, LONG>> out;
    // Because y grows upwards, the row is the distance down from this line divided by the button
    // height. A button exactly one kButtonHeight below it is in row 1. The division drops
    // remainders, so a few pels of offset do not change the place.
    const LONG top = pos(tw()).cy - 42;
    for (int32_t id = TOOL_BRUSH_STAMP; id <= TOOL_LINK; ++id) {
      const SWP b = pos(tools()->buttonWindow(id));
      out.emplace_back(b.x / ToolWindow::kButtonWidth, (top - b.y) / ToolWindow::kButtonHeight);
    }
    return out;
  }
};

TEST_F(ToolWindowTest, TwoColumnsOnAScreenOf800AndEveryButtonChoosesItsTool) {
  ASSERT_NE(tools(), nullptr);
  ASSERT_NE(tw(), 0u);
  EXPECT_EQ(rec().screenHeight, 800);
  EXPECT_EQ(tools()->columns(), 2);
  EXPECT_EQ(tools()->width(), 96);
  EXPECT_EQ(pos(tw()).cx, 96);
  // The colour brush is the tool at the start; the repaint test at the end of the file counts on
  // it as the button that loses its highlight.
  EXPECT_EQ(tools()->currentTool(), TOOL_COLOR_BRUSH);
  // Table order two to a row: 9101 9102 / 9113 9110 / 9108 9114 / 9103 9104 / 9106 9112 /
  // 9107 9111 / 9105 9109 / 9115 9116.
  const std::vector<std::pair<LONG, LONG>> want = {{0, 0}, {1, 0}, {0, 3}, {1, 3}, {0, 6}, {0, 4}, {0, 5}, {0, 2},
                                                   {1, 6}, {1, 1}, {1, 5}, {1, 4}, {0, 1}, {1, 2}, {0, 7}, {1, 7}};
  // The list is in tool order while the layout above is in screen order. For example 9110 is the
  // tenth entry, {1, 1}: second column, second row.
  EXPECT_EQ(places(), want);
  drv.saveScreenshot("tool_window.png");
  // Each tool's panel, where it has one, comes up in the host.
  auto panelOf = [&](int32_t id) -> HWND {
    // The dialogs are looked up at each call, so a panel that exists only once its tool was
    // clicked is found too.
    ApplicationRecord& a = rec();
    switch (id) {
      case TOOL_BRUSH_STAMP: case TOOL_COLOR_BRUSH: case TOOL_COLOR_LINE: case TOOL_STAMP_LINE:
        return a.brushDialog ? a.brushDialog->window() : 0;
      case TOOL_TEXT_STAMP: case TOOL_COLOR_TEXT: return a.fontPanel ? a.fontPanel->window() : 0;
      case TOOL_FREE_LASSO: case TOOL_RECT_LASSO: case TOOL_CIRCLE_LASSO: case TOOL_LASSO_MOVER:
        return a.lassoDialog ? a.lassoDialog->window() : 0;
      case TOOL_FREE_STAMP: case TOOL_FREE_STAMP_LINE: return a.stampDialog ? a.stampDialog->window() : 0;
      case TOOL_FLOOD_FILL: return a.floodFillDialog ? a.floodFillDialog->window() : 0;
      default: return 0;
    }
  };
  for (int32_t id = TOOL_BRUSH_STAMP; id <= TOOL_LINK; ++id) {
    clickItem(static_cast<ULONG>(id));
    EXPECT_EQ(tools()->currentTool(), id);
    // Has to be asked after the click. A tool without a panel gives 0 and skips the host checks;
    // the highlight checks below still apply to it.
    if (const HWND panel = panelOf(id)) {
      EXPECT_EQ(hostedPanel(), panel) << id;
      EXPECT_TRUE(drv.visible(panel)) << id;
    }
    int lit = 0;
    // Counts the lit buttons over the whole range, so a button left lit from the previous tool is
    // caught; the last check then makes sure that the one lit button is the right one.
    for (int32_t other = TOOL_BRUSH_STAMP; other <= TOOL_LINK; ++other) lit += hilited(static_cast<ULONG>(other));
    EXPECT_EQ(lit, 1) << id;
    EXPECT_TRUE(hilited(static_cast<ULONG>(id)));
  }
}

// On a lower screen the buttons take three columns in the order of their order bytes.
TEST_F(ToolWindowTest, ThreeColumnsBelow800PelsInOrderByteOrder) {
  // The record loses its pointer before the delete, so code that looks for the tool window during
  // the destruction finds none and not a half destroyed one.
  ToolWindow* old = rec().toolWindow;
  rec().toolWindow = nullptr;
  delete old;
  const int32_t height = rec().screenHeight;
  // The column count is settled while the window is constructed, so the lower screen height is
  // needed only around the constructor. The real value goes back at once, before other code can
  // read the wrong one.
  rec().screenHeight = 768;
  rec().toolWindow = new ToolWindow;
  rec().screenHeight = height;
  // Only the size and the visibility change here: without SWP_MOVE and SWP_ZORDER the zero
  // position and HWND_TOP are ignored.
  WinSetWindowPos(tw(), HWND_TOP, 0, 0, tools()->width(), 700, SWP_SIZE | SWP_SHOW);
  drv.pump();
  EXPECT_EQ(tools()->columns(), 3);
  EXPECT_EQ(tools()->width(), 143);
  // 9108 9101 9102 / 9114 9113 9110 / 9109 9103 9104 / 9106 9107 9111 / 9112 9105 9115 / 9116
  const std::vector<std::pair<LONG, LONG>> want = {{1, 0}, {2, 0}, {1, 2}, {2, 2}, {1, 4}, {0, 3}, {1, 3}, {0, 0},
                                                   {0, 2}, {2, 1}, {2, 3}, {0, 4}, {1, 1}, {0, 1}, {2, 4}, {0, 5}};
  // Sixteen buttons in three columns fill five rows and leave 9116 alone at {0, 5}.
  EXPECT_EQ(places(), want);
  // The groups and the swatch are as wide as the three columns.
  EXPECT_EQ(pos(item(5004)).cx, 140);
  EXPECT_EQ(pos(item(5008)).cx, 140);
  EXPECT_EQ(pos(tools()->swatch()->window()).cx, 140);
  // The two buttons share the row with one pel between them, so the second begins where the first
  // ends plus 1.
  EXPECT_EQ(pos(item(5002)).x, pos(item(5001)).x + pos(item(5001)).cx + 1);
  EXPECT_GT(pos(item(5002)).cx, 60);
  drv.saveScreenshot("tool_window_three_columns.png");
  // A drop on the free stamp button of this layout is taken too.
  const std::string file = dir + "/stamp.ppm";
  {
    // The inner block closes the stream, so the whole file is on disk before the drop. It holds 6
    // x 5 pixels of three bytes; the green byte wraps for the last pixels (10 * 29 = 290), which
    // does not matter, as only the size is checked.
    std::ofstream out(file, std::ios::binary);
    out << "P6\n6 5\n255\n";
    for (int i = 0; i < 6 * 5; ++i) out << static_cast<char>(200) << static_cast<char>(10 * i) << static_cast<char>(40);
  }
  // The button handle is taken from the new window; handles from the deleted one would no longer
  // be valid.
  const HWND stampButton = tools()->buttonWindow(TOOL_FREE_STAMP_LINE);
  drv.dropFiles({file}, stampButton, 20, 20);
  EXPECT_EQ(tools()->currentTool(), TOOL_FREE_STAMP_LINE);
  ASSERT_NE(rec().freeStamp, nullptr);
  EXPECT_EQ(rec().freeStamp->width(), 6);
  EXPECT_EQ(rec().freeStamp->height(), 5);
  EXPECT_EQ(hostedPanel(), rec().stampDialog ? rec().stampDialog->window() : 0);
}

TEST_F(ToolWindowTest, DoubleClicksShowThePanelAndDropsElsewhereAreRefused) {
  struct Case {
    int32_t tool;
    HWND panel;
  } cases[] = {{TOOL_BRUSH_STAMP, rec().brushDialog ? rec().brushDialog->window() : 0},
               {TOOL_TEXT_STAMP, rec().fontPanel ? rec().fontPanel->window() : 0},
               {TOOL_RECT_LASSO, rec().lassoDialog ? rec().lassoDialog->window() : 0},
               {TOOL_FREE_STAMP, rec().stampDialog ? rec().stampDialog->window() : 0}};
  for (const Case& c : cases) {
    // The panels have to exist before the first double click, because their handles were collected
    // when the table was built.
    ASSERT_NE(c.panel, 0u);
    // The pause separates the cases, so the last click of one pair cannot join the first click of
    // the next.
    drv.pumpFor(1000);
    drv.doubleClick(tools()->buttonWindow(c.tool), 20, 20);
    drv.pumpFor(100);
    EXPECT_EQ(hostedPanel(), c.panel) << c.tool;
    EXPECT_TRUE(drv.visible(c.panel)) << c.tool;
  }
  // The flood fill panel comes with a click, not a double click.
  clickItem(TOOL_FLOOD_FILL);
  EXPECT_EQ(hostedPanel(), rec().floodFillDialog->window());
  const std::string file = dir + "/x.ppm";
  {
    std::ofstream out(file, std::ios::binary);
    // Two by two pixels of three bytes make the 12 bytes. The file is a complete picture, so the
    // refusal comes from the button it is dropped on and not from its contents.
    out << "P6\n2 2\n255\n" << std::string(12, static_cast<char>(90));
  }
  const int32_t before = rec().freeStamp->width();
  drv.dropFiles({file}, tools()->buttonWindow(TOOL_COLOR_BRUSH), 20, 20);
  // A refused drop may neither replace the free stamp nor open the file as a picture, so both are
  // checked.
  EXPECT_EQ(rec().freeStamp->width(), before);
  EXPECT_EQ(rec().pictureWindows.count(), 0);
}

TEST_F(ToolWindowTest, LeavingTheFreeLassoClosesTheOpenLasso) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 90);
  clickItem(TOOL_FREE_LASSO);
  // Choosing the tool makes no lasso by itself. The test therefore builds one by hand and leaves
  // it open with three points, as if the user were still drawing.
  ASSERT_EQ(w->lasso, nullptr);
  w->lasso = new Lasso(w);
  w->lasso->setClosed(0);
  w->lasso->addPoint(10, 10);
  w->lasso->addPoint(60, 10);
  w->lasso->addPoint(60, 60);
  ASSERT_FALSE(w->lasso->isClosed());
  clickItem(TOOL_FREE_LASSO);  // the same tool again only highlights it
  EXPECT_FALSE(w->lasso->isClosed());
  clickItem(TOOL_ZOOM);
  EXPECT_TRUE(w->lasso->isClosed());
}

TEST_F(ToolWindowTest, ZoomArrowsStepThroughFactorsAndOneToOne) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 400, 300);
  const HWND spin = item(1003);
  // Sends the tool window the notification the spin button would send, with its id and the arrow
  // code. The steps are tested this way without depending on where the arrows are drawn.
  auto arrow = [&](USHORT code) {
    WinSendMsg(tw(), WM_CONTROL, MPFROM2SHORT(1003, code), MPFROMHWND(spin));
    drv.pump();
  };
  // A zoom set directly on the window needs an explicit refresh of the display. After the arrows
  // the text is read without one, so the step has to bring the field up to date itself.
  PictureWindow::setZoom(w, 0.5, nullptr);
  tools()->updateZoomDisplay();
  EXPECT_STREQ(tools()->zoomText(), "1:2");
  arrow(SPBN_UPARROW);
  // Equality is exact on purpose: 0.5, 1, 2, 64 and 1/64 are powers of two, which a double holds
  // without rounding.
  EXPECT_EQ(w->zoom, 1.0);
  EXPECT_STREQ(tools()->zoomText(), "1:1");
  arrow(SPBN_UPARROW);
  EXPECT_EQ(w->zoom, 2.0);
  EXPECT_STREQ(tools()->zoomText(), "2:1");
  arrow(SPBN_DOWNARROW);
  arrow(SPBN_DOWNARROW);
  EXPECT_EQ(w->zoom, 0.5);
  EXPECT_STREQ(tools()->zoomText(), "1:2");
  // Only the beginning of the field is compared, so anything that follows the text in the control
  // does not count.
  EXPECT_EQ(drv.text(spin).find("1:2"), 0u);
  // 64 and 1/64 are the ends of the range: a further arrow has to leave the zoom as it is.
  PictureWindow::setZoom(w, 64, nullptr);
  arrow(SPBN_UPARROW);
  EXPECT_EQ(w->zoom, 64.0);
  PictureWindow::setZoom(w, 1.0 / 64, nullptr);
  arrow(SPBN_DOWNARROW);
  EXPECT_EQ(w->zoom, 1.0 / 64);
  // "1:1" brings the window to zoom 1.
  PictureWindow::setZoom(w, 3, nullptr);
  clickItem(1004);
  EXPECT_EQ(w->zoom, 1.0);
  EXPECT_STREQ(tools()->zoomText(), "1:1");
}

// Texts longer than the field's five characters are shortened.
TEST(ToolWindowZoomText, EveryZoomFitsTheField) {
  // Ratios up to 999 are written out. From 1000 on, thousands are shown with the remainder cut
  // off, so 1500 gives 1k and not 2k. A zoom of 0 gives the dashes shown when there is no picture.
  struct Case {
    double zoom;
    const char* text;
  } cases[] = {{1, "1:1"}, {0.5, "1:2"}, {1.0 / 64, "1:64"}, {1.0 / 999, "1:999"}, {1.0 / 1000, "1:1k"},
               {1.0 / 1500, "1:1k"}, {1.0 / 30000, "1:30k"}, {2, "2:1"}, {64, "64:1"}, {0, "-:-"}};
  for (const Case& c : cases) {
    // Five characters and the terminating zero: "1:999" just fits, "1:1000" would not.
    char text[6];
    ToolWindow::formatZoom(c.zoom, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.zoom;
  }
  // With three bytes the text "1:500" is cut after two characters and still ends in a zero.
  char tiny[3];
  ToolWindow::formatZoom(1.0 / 500, tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "1:");
}

// The scale has two parts that meet at position 30. Above it each position adds 0.1, so 119 gives
// 1.0 + 89 * 0.1 = 9.9; below it the steps are finer, and position 3 gives 0.1.
TEST(ToolWindowGamma, PositionsAndGammasMapBothWays) {
  EXPECT_DOUBLE_EQ(ToolWindow::gammaOfPosition(3), 0.1);
  EXPECT_DOUBLE_EQ(ToolWindow::gammaOfPosition(30), 1.0);
  EXPECT_NEAR(ToolWindow::gammaOfPosition(119), 9.9, 1e-9);
  // The tiny addition keeps each gamma just above its step, so a rounding error in the floating
  // point arithmetic cannot turn it into the position below.
  for (LONG p = 3; p <= 119; ++p) EXPECT_EQ(ToolWindow::positionOfGamma(ToolWindow::gammaOfPosition(p) + 1e-9), p) << p;
}

TEST_F(ToolWindowTest, LayerAndModifyButtonsFollowAndChangeTheWindow) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 90);
  // The view is changed directly on the window, so enableControls has to follow to bring the
  // buttons in line with it.
  PictureWindow::setViewMode(w, 1, 0, -1, -1);
  tools()->enableControls();
  EXPECT_TRUE(drv.enabled(item(5002)));
  EXPECT_TRUE(hilited(5001));
  EXPECT_FALSE(hilited(5002));
  EXPECT_TRUE(hilited(5006));
  // "Pic." while only the picture shows: the mask alone.
  ASSERT_EQ(w->showFlags, 1);
  // In showFlags 1 is the picture and 2 the mask. The clicks go from 1 to 2, then to 3, then back
  // to 1, and at least one of the two stays visible at each step.
  clickItem(5001);
  EXPECT_EQ(w->showFlags, 2);
  EXPECT_FALSE(hilited(5001));
  EXPECT_TRUE(hilited(5002));
  clickItem(5001);
  EXPECT_EQ(w->showFlags, 3);
  // "Mask" while both show: the picture alone.
  clickItem(5002);
  EXPECT_EQ(w->showFlags, 1);
  // Modify: the mask, and the channel buttons go.
  EXPECT_TRUE(drv.enabled(item(1002)));
  clickItem(5007);
  EXPECT_EQ(w->editMask, 1);
  EXPECT_TRUE(hilited(5007));
  EXPECT_FALSE(drv.enabled(item(1002)));
  clickItem(5006);
  EXPECT_EQ(w->editMask, 0);
  // Respect: the mask protects the picture.
  const int32_t used = w->useMask;
  clickItem(5009);
  // The old value is read first and the opposite expected, so the test does not depend on how a
  // new window starts.
  EXPECT_EQ(w->useMask, used ? 0 : 1);
  // The activation goes back to the picture window after each.
  drv.pumpFor(100);
  EXPECT_TRUE(drv.active(w->frameWindow));
  // A grey picture has no channels to keep.
  PictureWindow* grey = open(PIC_KIND_GRAY8, 100, 80);
  // The controls follow the current picture, so the checks below mean something only if the grey
  // window became current when it opened.
  ASSERT_EQ(rec().settings.currentPicture, grey);
  tools()->enableControls();
  EXPECT_FALSE(drv.enabled(item(1002)));
  EXPECT_TRUE(drv.enabled(item(5002)));
}

TEST_F(ToolWindowTest, TheThreeChannelsAreNeverAllKept) {
  open(PIC_KIND_COLOR24, 120, 90);
  tools()->enableControls();
  SettingsBlock& s = rec().settings;
  // The setting is reset together with the buttons so that both start from the same state,
  // whatever earlier settings held.
  s.keepHsv = 0;
  tools()->setKeepHsv(0);
  // The highlight is the opposite of the keep flag: a lit button means that the channel may be
  // changed. With no flag set all three are lit.
  EXPECT_TRUE(hilited(1002) && hilited(1005) && hilited(1006));
  clickItem(1002);
  EXPECT_EQ(s.keepHsv, KEEP_HUE);
  EXPECT_FALSE(hilited(1002));
  clickItem(1005);
  EXPECT_EQ(s.keepHsv, KEEP_HUE | KEEP_SATURATION);
  clickItem(1006);  // value stays modifiable
  // With hue and saturation kept, keeping value as well would leave nothing to modify. The third
  // click therefore changes neither the flags nor the highlight.
  EXPECT_EQ(s.keepHsv, KEEP_HUE | KEEP_SATURATION);
  EXPECT_TRUE(hilited(1006));
  // The Edit menu shows the same.
  EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(menuBar(), MM_QUERYITEMATTR, MPFROM2SHORT(IDM_EDIT1_H, TRUE),
                                       MPFROMSHORT(MIA_CHECKED))) & MIA_CHECKED);
  // The check marks follow the buttons, not the keep flags: H is kept and unchecked, V may be
  // changed and is checked. TRUE makes the menu bar search its submenus for the item.
  EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(menuBar(), MM_QUERYITEMATTR, MPFROM2SHORT(IDM_EDIT1_V, TRUE),
                                      MPFROMSHORT(MIA_CHECKED))) & MIA_CHECKED);
}

TEST_F(ToolWindowTest, GammaSliderShowsAndAppliesTheDisplayGamma) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 60, 40);
  tools()->enableControls();
  tools()->updateZoomDisplay();
  SliderView* slider = tools()->gammaSlider();
  ASSERT_NE(slider, nullptr);
  EXPECT_TRUE(slider->isVisible());
  // Position 30 is gamma 1.0, so a new picture starts in the neutral place and one step to 31
  // gives 1.1.
  EXPECT_EQ(slider->value(), 30);
  EXPECT_EQ(drv.text(item(1077)), "Gamma:1.0");
  clickItem(1009);  // ">": one step
  EXPECT_EQ(slider->value(), 31);
  EXPECT_NEAR(w->gamma, 1.1, 1e-9);
  EXPECT_EQ(drv.text(item(1077)), "Gamma:1.1");
  drv.saveScreenshot("tool_window_with_picture.png");
  clickItem(1079);  // "1.0"
  EXPECT_NEAR(w->gamma, 1.0, 1e-9);
  // A gamma other than 1.0 is needed before applying, otherwise the pixels would have no reason to
  // change and the comparison below would prove nothing.
  tools()->setGamma(2.0);
  EXPECT_NEAR(w->gamma, 2.0, 1e-9);
  // "apply": an undo snapshot, the gamma into the pixels, the slider back at 1.0.
  std::vector<BYTE> before(w->picture.data, w->picture.data + rasterByteSize(w->picture));
  clickItem(1078);
  EXPECT_NEAR(w->gamma, 1.0, 1e-9);
  EXPECT_EQ(slider->value(), 30);
  // The pixels are read again through the window and not through a saved pointer, as applying or
  // undoing may leave them in another buffer.
  EXPECT_NE(std::vector<BYTE>(w->picture.data, w->picture.data + rasterByteSize(w->picture)), before);
  ASSERT_NE(w->undo, nullptr);
  EXPECT_TRUE(w->undo->canUndo());
  command(w, IDM_UNDO);
  EXPECT_EQ(std::vector<BYTE>(w->picture.data, w->picture.data + rasterByteSize(w->picture)), before);
  PictureWindow::setChangeFlags(w, 0, 7);
}

// Without the undo snapshot's memory the gamma is not applied.
TEST_F(ToolWindowTest, ApplyingGammaWithoutAnUndoSnapshotChangesNothing) {
  // 300 x 200 pixels of three bytes take 180000 bytes, more than the 100000 given to HeapShortage
  // below, so the snapshot of this picture is the allocation that fails.
  PictureWindow* w = open(PIC_KIND_COLOR24, 300, 200);
  tools()->enableControls();
  tools()->setGamma(2.0);
  std::vector<BYTE> before(w->picture.data, w->picture.data + rasterByteSize(w->picture));
  {
    // The inner block ends the shortage before the picture is copied again for the comparison.
    RecordedMessages messages;
    HeapShortage shortage(100000);
    clickItem(1078);
  }
  EXPECT_EQ(std::vector<BYTE>(w->picture.data, w->picture.data + rasterByteSize(w->picture)), before);
  // The slider's gamma stays, so the picture looks as before and the user can try again.
  EXPECT_NEAR(w->gamma, 2.0, 1e-9);
}

TEST_F(ToolWindowTest, WithoutAPictureWindowTheControlsRestAndCloseIsIgnored) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 60, 40);
  tools()->enableControls();
  tools()->updateZoomDisplay();
  ASSERT_TRUE(tools()->gammaSlider()->isVisible());
  command(w, IDM_CLOSE);
  ASSERT_EQ(rec().pictureWindows.count(), 0);
  // Before the timers catch up the slider may still be there; its changes find no window.
  SliderView* slider = tools()->gammaSlider();
  // With no picture window left, the change notification has nothing to act on and must simply be
  // dropped.
  slider->setValue(50, 1);
  tools()->enableControls();
  tools()->updateZoomDisplay();
  EXPECT_FALSE(slider->isVisible());
  EXPECT_STREQ(tools()->zoomText(), "-:-");
  for (ULONG id : {5001u, 5002u, 5006u, 5007u, 5009u, 1002u, 1078u, 1079u}) EXPECT_FALSE(drv.enabled(item(id))) << id;
  EXPECT_EQ(drv.text(item(1077)), "Gamma:...");
  // Close messages leave the window and its swatch.
  WinSendMsg(tw(), WM_CLOSE, 0, 0);
  WinSendMsg(tw(), WM_CLOSE, 0, 0);
  // The wait is longer than the second within which the tool window's timed updates run, so a
  // delayed effect of the two close messages would show here.
  drv.pumpFor(1500);
  EXPECT_TRUE(drv.visible(tw()));
  ASSERT_NE(tools()->swatch(), nullptr);
  EXPECT_TRUE(drv.visible(tools()->swatch()->window()));
}

// The swatch: its lower right corner swaps the colours; a square picks its colour in the
// chooser; colours changed elsewhere show within a second.
TEST_F(ToolWindowTest, TheSwatchSwapsAndPicksTheColours) {
  SettingsBlock& s = rec().settings;
  s.foreColor = makeColor(200, 0, 0);
  s.backColor = makeColor(0, 0, 200);
  // The colours were written straight into the settings without telling the swatch, so the test
  // waits until the swatch has looked at them again.
  drv.pumpFor(1100);
  ColorSwatch* swatch = tools()->swatch();
  const HWND sw = swatch->window();
  const SWP p = pos(sw);
  EXPECT_EQ(swatch->foreground(), makeColor(200, 0, 0));
  // The foreground is at the lower left and the background at the upper right. The mask leaves
  // red, green and blue, so a red of 200 reads as 0xC80000.
  EXPECT_EQ(drv.pixelIn(sw, 6, 6) & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(drv.pixelIn(sw, p.cx - 6, p.cy - 6) & 0xFFFFFF, 0x0000C8u);
  drv.click(sw, p.cx - 3, 3);
  EXPECT_EQ(s.foreColor, makeColor(0, 0, 200));
  EXPECT_EQ(s.backColor, makeColor(200, 0, 0));
  // Read without waiting: a swap made on the swatch repaints it at once and does not depend on the
  // timed look at the settings.
  EXPECT_EQ(drv.pixelIn(sw, 6, 6) & 0xFFFFFF, 0x0000C8u);
  // The foreground square: the chooser opens on the foreground colour; a user colour and OK.
  ColorChooser* chooser = rec().colorChooser;
  ColorValue shown = 0;
  // These steps are queued before the click because the chooser holds control until it is closed.
  // They run while it is open, note its starting colour and then choose and confirm.
  drv.whenIdle([&] {
    shown = chooser->color();
    ColorField* green = chooser->field(6);
    ASSERT_NE(green, nullptr);
    drv.click(green->window(), 5, 5);
    drv.key(VK_NEWLINE);
  });
  drv.pumpFor(1000);
  // The button messages are posted and not sent, so they are handled inside runSteps, where the
  // queued steps can work the chooser.
  WinPostMsg(sw, WM_BUTTON1DOWN, MPFROM2SHORT(8, 8), 0);
  WinPostMsg(sw, WM_BUTTON1UP, MPFROM2SHORT(8, 8), 0);
  drv.runSteps();
  EXPECT_EQ(shown, makeColor(0, 0, 200));
  EXPECT_EQ(s.foreColor, makeColor(0, 255, 0));
  EXPECT_EQ(drv.pixelIn(sw, 6, 6) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(s.backColor, makeColor(200, 0, 0));
  s.backColor = makeColor(1, 2, 3);
  drv.pumpFor(1100);
  EXPECT_EQ(swatch->background(), makeColor(1, 2, 3));
}

TEST_F(ToolWindowTest, TheMaskColourFieldSetsTheWindowsMaskColour) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 60, 40);
  tools()->enableControls();
  ColorField* field = tools()->maskColorField();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->isVisible());
  // The field has to start with the window's own mask colour, so the change below is seen against
  // a known state.
  EXPECT_TRUE(sameColor(field->color(), w->maskColor));
  ColorChooser* chooser = rec().colorChooser;
  // Queued before the posted click for the same reason as in the swatch test: the chooser is
  // worked while it is open.
  drv.whenIdle([&] {
    drv.click(chooser->field(8)->window(), 5, 5);  // yellow
    drv.key(VK_NEWLINE);
  });
  WinPostMsg(field->window(), WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), 0);
  WinPostMsg(field->window(), WM_BUTTON1UP, MPFROM2SHORT(5, 5), 0);
  drv.runSteps();
  // The choice has to reach both the picture window and the field; either alone would leave the
  // two showing different colours.
  EXPECT_TRUE(sameColor(w->maskColor, makeColor(255, 255, 0)));
  EXPECT_TRUE(sameColor(field->color(), makeColor(255, 255, 0)));
}

// Changing the tool repaints the two buttons whose highlight changed, no other.
std::map<HWND, PFNWP>& countedProcs() {
  // The original window procedures, kept in a static because a window procedure is a plain
  // function and gets no object passed to it.
  static std::map<HWND, PFNWP> procs;
  return procs;
}
std::map<HWND, int>& paints() {
  static std::map<HWND, int> counts;
  return counts;
}
// Stands in front of a button's own procedure, counts its paint messages and passes everything on.
// A window must be entered in countedProcs before a message reaches it here, since looking up an
// unknown handle would give a null procedure.
MRESULT countingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) ++paints()[hwnd];
  return countedProcs()[hwnd](hwnd, msg, mp1, mp2);
}

TEST_F(ToolWindowTest, ChangingTheToolRepaintsOnlyTheButtonsThatChange) {
  for (int32_t id = TOOL_BRUSH_STAMP; id <= TOOL_LINK; ++id) {
    const HWND b = tools()->buttonWindow(id);
    countedProcs()[b] = WinSubclassWindow(b, countingProc);
  }
  // Paints still outstanding are delivered first and then forgotten, so only those caused by the
  // change of tool are counted.
  drv.pump();
  paints().clear();
  tools()->selectTool(TOOL_FLOOD_FILL);
  drv.pump();
  // The size is checked before the single counts, because looking up a missing handle with []
  // would add an entry.
  EXPECT_EQ(paints().size(), 2u);
  EXPECT_EQ(paints()[tools()->buttonWindow(TOOL_FLOOD_FILL)], 1);
  EXPECT_EQ(paints()[tools()->buttonWindow(TOOL_COLOR_BRUSH)], 1);
  paints().clear();
  tools()->selectTool(TOOL_FLOOD_FILL);
  drv.pump();
  EXPECT_TRUE(paints().empty());
  // The original procedures go back before the map is emptied; the buttons live on, and
  // countingProc would otherwise find nothing to call.
  for (auto& kv : countedProcs()) WinSubclassWindow(kv.first, kv.second);
  countedProcs().clear();
}

}  // namespace
}  // namespace picwintest
