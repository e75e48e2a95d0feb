// The main window's windows and menus as a user meets them: dialogs that leave nothing behind,
// clicks after a menu, closing and activating pictures, the Window menu and the titles, what the
// screen keeps after its state has ended, and files dropped onto the frame.
#include <string>
#include <vector>

#include "app/bubble_help.h"
#include "app/config_dialog.h"
#include "program/session_steps.h"
#include "window/color_chooser.h"
#include "window/color_views.h"
#include "window/tool_window.h"

namespace {

struct WindowsSession : programtest::Session {};

TEST_F(WindowsSession, OpeningAndClosingDialogsLeavesNoBubbleHelpRecordsBehind) {
  ASSERT_EQ(start(), 0);
  BubbleHelp* bubble = rec().bubbleHelp;
  ASSERT_NE(bubble, nullptr);
  const HWND swatch = rec().toolWindow->swatch()->window();
  const int32_t before = bubble->registrationCount();
  bool chooserSeen = false, settingsSeen = false;
  for (int i = 0; i < 10; ++i) {
    // The foreground square of the tool window opens the colour chooser; Esc closes it.
    drv.pumpFor(1000);
    drv.whenIdle([&] {
      chooserSeen = rec().colorChooser->window() != 0;
      drv.key(VK_ESC);
    });
    drv.click(swatch, 8, 8);
    drv.runSteps();
    EXPECT_TRUE(chooserSeen);
    EXPECT_EQ(bubble->registrationCount(), before) << "after the colour chooser, round " << i;
    chooseFromMenu(rec().mainFrame, IDM_SETTINGS, IDM_CONFIG, {[&] {
                     settingsSeen = box(ConfigDialog::kCancel) != 0;
                     clickControl(ConfigDialog::kCancel);
                   }});
    EXPECT_TRUE(settingsSeen);
    EXPECT_EQ(bubble->registrationCount(), before) << "after the settings, round " << i;
  }
}

}  // namespace
