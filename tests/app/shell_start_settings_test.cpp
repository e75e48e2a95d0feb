// Stored settings that shape the start: the text tool's text, and the main window's rectangle.
#include "app/command_ids.h"
#include "base/memory.h"
#include "shell_test_support.h"
#include "window/font_panel.h"

namespace {

using shelltest::ShellTest;

// A long text at a large size and an angle is rendered when the text panel is first shown, not
// at every start: the start holds no more memory than one with the text tool's defaults.
TEST_F(ShellTest, AStoredLargeTextIsRenderedWhenTheTextPanelIsFirstShown) {
  ASSERT_EQ(start(), 0);
  const size_t plain = memoryManager().heapTotal();
  ASSERT_EQ(finish(), 0);

  writeConfig({{"CONFIG_TEXTTOOL_text", "The quick brown fox jumps over the lazy dog"},
               {"CONFIG_FONTSIZE1", "300"},
               {"CONFIG_FONT_textAngle", "0.5"}});
  ASSERT_EQ(start(), 0);
  const size_t started = memoryManager().heapTotal();
  EXPECT_LT(started, plain + (size_t{4} << 20));

  command(IDM_TOOL_TEXT);
  FontPanel* panel = rec().fontPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_GT(memoryManager().heapTotal(), started + (size_t{16} << 20));
  EXPECT_GT(panel->textRasterWidth(), 2000);
  EXPECT_GT(panel->textRasterHeight(), 1000);  // turned by half a radian
  EXPECT_EQ(finish(), 0);
}

}  // namespace

namespace {

// However the stored rectangle lies (off an edge, negative, larger than the screen, too small
// for the menu and the tool window), the frame opens wholly on the screen.
TEST_F(ShellTest, TheRestoredMainWindowLiesOnTheScreen) {
  for (const char* stored : {"-0.5 -0.5 0.5 0.5", "-0.05 -0.0525 0.6 0.6", "0.9 0.95 0.5 0.5",
                             "0.99 0.99 0.001 0.001", "-3 -3 0.001 0.001", "2 2 3 3",
                             "0 0 1 1", "0.5 -0.2 0.3 0.1"}) {
    writeConfig({{"MAIN_WINDOW", stored}});
    ASSERT_EQ(start(), 0) << stored;
    SWP f{};
    WinQueryWindowPos(rec().mainFrame, &f);
    EXPECT_GE(f.x, 0) << stored;
    EXPECT_GE(f.y, 0) << stored;
    EXPECT_LE(f.x + f.cx, rec().screenWidth) << stored;
    EXPECT_LE(f.y + f.cy, rec().screenHeight) << stored;
    ASSERT_EQ(finish(), 0);
  }
}

}  // namespace
