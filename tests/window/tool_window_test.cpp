// The tool window as the user works it: the sixteen tool buttons in both layouts with their
// panels, drops on the free stamp buttons, the zoom, layer, modify, channel, gamma and mask
// controls on the current picture window, the colour swatch, and what it does without one.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

namespace picwintest {
namespace {

struct ToolWindowTest : ProgramTest {
  ToolWindow* tools() { return rec().toolWindow; }
  HWND tw() { return tools()->window(); }
  HWND item(ULONG id) { return WinWindowFromID(tw(), id); }
  void clickItem(ULONG id) {
    drv.pumpFor(1000);  // never a double click
    RECTL r = drv.desktopRect(item(id));
    drv.click(item(id), (r.xRight - r.xLeft) / 2, (r.yTop - r.yBottom) / 2);
    drv.pumpFor(100);
  }
  bool hilited(ULONG id) { return SHORT1FROMMR(WinSendMsg(item(id), BM_QUERYHILITE, 0, 0)) != 0; }
  SWP pos(HWND w) {
    SWP swp{};
    WinQueryWindowPos(w, &swp);
    return swp;
  }
  HWND hostedPanel() {
    ToolDialogHost* host = rec().settings.toolDialogHost;
    return host ? host->currentWindow() : 0;
  }
  // The places of the buttons as (column, row) from the top left, in tool order 9101..9116.
  std::vector<std::pair<LONG, LONG>> places() {
    std::vector<std::pair<LONG, LONG>> out;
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
  EXPECT_EQ(tools()->currentTool(), TOOL_COLOR_BRUSH);
  // Table order two to a row: 9101 9102 / 9113 9110 / 9108 9114 / 9103 9104 / 9106 9112 /
  // 9107 9111 / 9105 9109 / 9115 9116.
  const std::vector<std::pair<LONG, LONG>> want = {{0, 0}, {1, 0}, {0, 3}, {1, 3}, {0, 6}, {0, 4}, {0, 5}, {0, 2},
                                                   {1, 6}, {1, 1}, {1, 5}, {1, 4}, {0, 1}, {1, 2}, {0, 7}, {1, 7}};
  EXPECT_EQ(places(), want);
  drv.saveScreenshot("tool_window.png");
  for (int32_t id = TOOL_BRUSH_STAMP; id <= TOOL_LINK; ++id) {
    clickItem(static_cast<ULONG>(id));
    EXPECT_EQ(tools()->currentTool(), id);
    int lit = 0;
    for (int32_t other = TOOL_BRUSH_STAMP; other <= TOOL_LINK; ++other) lit += hilited(static_cast<ULONG>(other));
    EXPECT_EQ(lit, 1) << id;
    EXPECT_TRUE(hilited(static_cast<ULONG>(id)));
  }
}

}  // namespace
}  // namespace picwintest
