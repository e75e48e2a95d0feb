// The main window's windows and menus as a user meets them: dialogs that leave nothing behind,
// clicks after a menu, closing and activating pictures, the Window menu and the titles, what the
// screen keeps after its state has ended, and files dropped onto the frame.
#include <string>
#include <vector>

#include "app/bubble_help.h"
#include "app/config_dialog.h"
#include "platform/host/host.h"
#include "program/session_steps.h"
#include "window/color_chooser.h"
#include "window/color_views.h"
#include "window/info_bar.h"
#include "window/tool_window.h"

namespace {

struct WindowsSession : programtest::Session {
  // Alt and a letter, queued as a hand types them: the menu mode the letter starts takes the
  // releases in its own loop.
  void altKey(char letter) {
    drv.queueKey(VK_ALT, 0, true);
    drv.queueKey(0, static_cast<ULONG>(letter), true);
    drv.queueKey(0, static_cast<ULONG>(letter), false);
    drv.queueKey(VK_ALT, 0, false);
  }
  // What the status line shows, all its fields.
  std::string statusText() const {
    std::string all;
    for (HWND c = WinQueryWindow(rec().statusLine, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) all += drv.text(c);
    return all;
  }
};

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
  // A bubble showing for a colour field when the chooser closes goes with it.
  bool shown = false;
  drv.pumpFor(1000);
  run({[&] { drv.click(swatch, 8, 8); },
       [&] { drv.moveTo(rec().colorChooser->field(6)->window(), 5, 5); },
       [&] { hostAdvanceClock(2100); },
       [&] {
         shown = drv.visible(bubble->window());
         drv.key(VK_ESC);
       }});
  EXPECT_TRUE(shown);
  EXPECT_EQ(rec().colorChooser->window(), 0u);
  EXPECT_FALSE(drv.visible(bubble->window()));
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
  // A brush stroke across the picture.
  const POINTL from = windowAt(w, POINTL{10, 40}), to = windowAt(w, POINTL{120, 60});
  drv.drag(w->clientWindow, from.x, from.y, to.x, to.y, 8);
  drv.pumpFor(300);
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
  w->pictureChanged = 0;  // nothing to ask about at the end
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

// After a menu is left with Esc, the next click does what it does without a menu: the
// maximise button maximises the main window, and a picture window hears the pointer again.
TEST_F(WindowsSession, TheClickAfterAMenuLeftWithEscIsNotLost) {
  const std::string file = makePlainPng("moves.png", 120, 90, 0xFF0000, 0x0000FF);
  ASSERT_EQ(start({"-ENGLISH", file}), 0);
  PictureWindow* w = windowOf(file);
  ASSERT_NE(w, nullptr);
  const HWND bar = menuBar();
  RECTL fileTitle{};
  WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_DATEI, FALSE), MPFROMP(&fileTitle));
  auto clickFile = [&] { drv.click(bar, (fileTitle.xLeft + fileTitle.xRight) / 2, (fileTitle.yBottom + fileTitle.yTop) / 2); };
  struct Case {
    const char* what;
    std::vector<Step> keys;
  } cases[] = {
      {"File clicked, Esc", {clickFile, [&] { drv.key(VK_ESC); }}},
      {"Alt+W, Esc, Esc", {[&] { altKey('w'); }, [&] { drv.key(VK_ESC); }, [&] { drv.key(VK_ESC); }}},
      {"F10, Down, Esc, Esc",
       {[&] { drv.key(VK_F10); }, [&] { drv.key(VK_DOWN); }, [&] { drv.key(VK_ESC); }, [&] { drv.key(VK_ESC); }}},
      {"File clicked, Esc, Alt+W, Esc, Esc",
       {clickFile, [&] { drv.key(VK_ESC); }, [&] { altKey('w'); }, [&] { drv.key(VK_ESC); },
        [&] { drv.key(VK_ESC); }}},
  };
  const HWND minMax = WinWindowFromID(rec().mainFrame, FID_MINMAX);
  for (const Case& c : cases) {
    InfoBar::showPixel(0, 0, nullptr);
    std::string status;
    std::vector<Step> steps = c.keys;
    // The pointer over the picture: the status line tells what lies under it. Then the main
    // window's maximise button, clicked once; the buttons are square cells: minimise,
    // maximise, close.
    USHORT highlighted = 0;
    steps.push_back([&] { drv.moveTo(w->clientWindow, 30, 30); });
    steps.push_back([&] {
      status = statusText();
      highlighted = SHORT1FROMMR(WinSendMsg(bar, MM_QUERYSELITEMID, 0, 0));
      if (&c == &cases[3]) shot("menu-bar-after-esc");
      SWP mm{};
      WinQueryWindowPos(minMax, &mm);
      drv.click(minMax, mm.cx - mm.cy - mm.cy / 2, mm.cy / 2);
    });
    run(steps);
    drv.pump();
    EXPECT_EQ(status.substr(0, 2), "X:") << c.what << ": no pointer moves in the picture window";
    EXPECT_EQ(highlighted, static_cast<USHORT>(MIT_NONE)) << c.what << ": the menu bar stays highlighted";
    SWP frame{};
    WinQueryWindowPos(rec().mainFrame, &frame);
    EXPECT_TRUE(frame.fl & SWP_MAXIMIZE) << c.what << ": the click on the maximise button was lost";
    // Back to normal for the next case: the same button, now the restore button.
    if (frame.fl & SWP_MAXIMIZE) {
      SWP mm{};
      WinQueryWindowPos(minMax, &mm);
      drv.pumpFor(1000);  // not a double click
      drv.click(minMax, mm.cx - mm.cy - mm.cy / 2, mm.cy / 2);
      drv.pump();
      WinQueryWindowPos(rec().mainFrame, &frame);
      ASSERT_FALSE(frame.fl & SWP_MAXIMIZE) << c.what;
    }
    drv.pumpFor(1000);
  }
}

// What a menu, a picture or a bubble leaves on the screen goes when its state ends.
TEST_F(WindowsSession, WhatTheScreenShowsIsClearedWhenItsStateEnds) {
  const std::string file = makePlainPng("status.png", 120, 90, 0xFF0000, 0x0000FF);
  ASSERT_EQ(start(), 0);
  const HWND bar = menuBar();
  MENUITEM windowMenu{};
  WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(IDM_WINDOW, FALSE), MPFROMP(&windowMenu));
  ASSERT_TRUE(windowMenu.hwndSubMenu);
  auto selected = [](HWND menu) { return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, 0, 0)); };

  // Alt+W without pictures: the list's "1: ---" is disabled and not highlighted.
  USHORT openedOn = 0, barDuringDialog = 0;
  std::string dialog;
  run({[&] { altKey('w'); },
       [&] {
         openedOn = selected(windowMenu.hwndSubMenu);
         shot("window-menu-open");
         drv.key(VK_ESC);  // back to the highlighted bar
       },
       // A shortcut while the bar is highlighted: the menu ends before its dialog opens.
       [&] { drv.key(0, 'n', KC_CTRL); },
       [&] {
         dialog = activeTitle();
         barDuringDialog = selected(bar);
         drv.key(VK_ESC);
       }});
  drv.pumpFor(500);
  EXPECT_NE(openedOn, IDM_WINDOW_FIRST);
  EXPECT_EQ(openedOn, IDM_WINDOW_CASCADE);
  EXPECT_EQ(dialog, "New Picture");
  EXPECT_EQ(barDuringDialog, static_cast<USHORT>(MIT_NONE));
  EXPECT_EQ(selected(bar), static_cast<USHORT>(MIT_NONE));
  shot("after-dialog");

  // The menu left, the pointer resting on a title of the bar shows no bubble.
  RECTL fileTitle{}, helpTitle{};
  WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_DATEI, FALSE), MPFROMP(&fileTitle));
  WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_HELP, FALSE), MPFROMP(&helpTitle));
  run({[&] { drv.click(bar, (fileTitle.xLeft + fileTitle.xRight) / 2, (fileTitle.yBottom + fileTitle.yTop) / 2); },
       [&] { drv.key(VK_ESC); }, [&] { altKey('w'); }, [&] { drv.key(VK_ESC); },
       [&] { drv.key(VK_ESC); },
       [&] { drv.moveTo(bar, (helpTitle.xLeft + helpTitle.xRight) / 2, (helpTitle.yBottom + helpTitle.yTop) / 2); },
       [&] { drv.pumpFor(2500); }});
  drv.pumpFor(2500);
  EXPECT_FALSE(drv.visible(rec().bubbleHelp->window()));
  EXPECT_EQ(selected(bar), static_cast<USHORT>(MIT_NONE));

  // The status line tells of the pixel under the pointer while there is a picture to tell of.
  drv.dropFiles({file}, rec().mainClient, 300, 200);
  PictureWindow* w = windowOf(file);
  ASSERT_NE(w, nullptr);
  drv.moveTo(w->clientWindow, 20, 20);
  drv.pump();
  EXPECT_EQ(statusText().substr(0, 2), "X:");
  drv.key(VK_F4, 0, KC_CTRL);
  drv.pump();
  ASSERT_EQ(rec().pictureWindows.count(), 0);
  EXPECT_EQ(statusText(), "");
}

}  // namespace
