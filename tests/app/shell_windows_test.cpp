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

// The Window menu follows the title: after Save As it names the new file at once.
TEST_F(WindowsSession, TheWindowMenuNamesTheFileSavedAs) {
  const std::string a = makePlainPng("a.png", 80, 60, 0xFF0000, 0x0000FF);
  const std::string b = makePlainPng("b.png", 80, 60, 0x00FF00, 0x0000FF);
  ASSERT_EQ(start({"-ENGLISH", a, b}), 0);
  PictureWindow* w = rec().settings.currentPicture;
  ASSERT_NE(w, nullptr);
  const std::string renamed = pictures + "/renamed.png";
  chooseMenu(w->frameWindow, {"Picture", "Save As..."}, fileDialogSteps(renamed));
  ASSERT_EQ(rec().settings.currentPicture, w);
  ASSERT_STREQ(w->fileName, renamed.c_str());
  EXPECT_EQ(plainText(itemText(IDM_WINDOW_FIRST)), " 1: " + renamed);
}

// A changed picture in a narrow window: its title keeps the marks and the zoom at its start.
TEST_F(WindowsSession, ANarrowPictureWindowStillShowsTheUnsavedMarks) {
  const std::string folder = pictures + "/a-folder-with-a-rather-long-name-for-the-summer-holidays";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string file = makePlainPng("a-folder-with-a-rather-long-name-for-the-summer-holidays/beach.png", 200, 150,
                                        0xFF0000, 0x0000FF);
  ASSERT_EQ(start({"-ENGLISH", file}), 0);
  PictureWindow* w = rec().settings.currentPicture;
  ASSERT_NE(w, nullptr);
  WinSetWindowPos(w->frameWindow, 0, 0, 0, 300, 220, SWP_SIZE);
  drv.pump();
  dragIn(w, {POINTL{10, 10}, POINTL{60, 40}});
  ASSERT_TRUE(w->pictureChanged);
  ASSERT_EQ(drv.text(w->frameWindow).substr(0, 3), "*..");
  const HWND bar = WinWindowFromID(w->frameWindow, FID_TITLEBAR);
  SWP swp{};
  WinQueryWindowPos(bar, &swp);
  const ULONG background = drv.pixelIn(bar, 2, swp.cy / 2);
  int left = -1;
  for (LONG x = 0; x < swp.cx && left < 0; ++x)
    for (LONG y = 0; y < swp.cy; ++y)
      if (drv.pixelIn(bar, x, y) != background) {
        left = x;
        break;
      }
  shot("narrow-title");
  EXPECT_GE(left, 4);
  EXPECT_LE(left, 9);  // the "*" where the text begins, not a clipped middle
}

// A file dropped onto the main window's title bar opens as if dropped onto its client.
TEST_F(WindowsSession, AFileDroppedOntoTheTitleBarOpens) {
  const std::string file = makePlainPng("dropped.png", 80, 60, 0xFF0000, 0x0000FF);
  ASSERT_EQ(start(), 0);
  ASSERT_EQ(rec().pictureWindows.count(), 0);
  const HWND bar = WinWindowFromID(rec().mainFrame, FID_TITLEBAR);
  SWP swp{};
  WinQueryWindowPos(bar, &swp);
  drv.dropFiles({file}, bar, swp.cx / 3, swp.cy / 2);
  drv.pumpFor(500);
  EXPECT_NE(windowOf(file), nullptr);
}

}  // namespace
