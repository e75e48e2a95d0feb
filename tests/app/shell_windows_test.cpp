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

// The tool window's "show mask" button, enabled only while a picture is active.
constexpr ULONG kShowMaskButton = 5002;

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

// The picture frame highest in the main window's stacking order, or null.
PictureWindow* topPicture() {
  for (HWND h = WinQueryWindow(applicationRecord().mainClient, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    for (PictureWindow* w : applicationRecord().pictureWindows)
      if (w && w->frameWindow == h) return w;
  return nullptr;
}

TEST_F(WindowsSession, ClosingTheActivePictureActivatesTheNextInTheStackingOrder) {
  std::vector<std::string> files;
  for (const char* name : {"a.png", "b.png", "c.png"}) files.push_back(makePlainPng(name, 80, 60, 0xFF0000, 0x0000FF));
  ASSERT_EQ(start({"-ENGLISH", files[0], files[1], files[2]}), 0);
  ASSERT_EQ(rec().pictureWindows.count(), 3);
  const HWND showMask = WinWindowFromID(rec().toolWindow->window(), kShowMaskButton);
  for (int left = 2; left >= 1; --left) {
    PictureWindow* active = rec().settings.currentPicture;
    ASSERT_NE(active, nullptr);
    ASSERT_TRUE(drv.active(active->frameWindow));
    drv.key(VK_F4, 0, KC_CTRL);
    drv.pump();
    ASSERT_EQ(rec().pictureWindows.count(), left);
    PictureWindow* next = topPicture();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(drv.active(next->frameWindow)) << left;
    EXPECT_EQ(rec().settings.currentPicture, next) << left;
    EXPECT_TRUE(drv.enabled(showMask)) << left;
  }
  // The last one gone, the main window is the active one.
  drv.key(VK_F4, 0, KC_CTRL);
  drv.pump();
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  EXPECT_EQ(rec().settings.currentPicture, nullptr);
  EXPECT_TRUE(drv.active(rec().mainFrame));
  EXPECT_FALSE(drv.enabled(showMask));
}

}  // namespace
