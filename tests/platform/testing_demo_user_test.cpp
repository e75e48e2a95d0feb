// The demonstration used as a person uses it: its menus open a dialog of every control class, a
// message box and the file and font dialogs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dlg_test_support.h"
#include "platform/testing/demo.h"

using namespace dlgtest;

namespace {

// The classes of the windows inside `root`.
void classesIn(HWND root, std::set<std::string>& out) {
  for (HWND h = WinQueryWindow(root, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
    char cls[32] = "";
    WinQueryClassName(h, sizeof cls, cls);
    out.insert(cls);
    classesIn(h, out);
  }
}

HWND topDialog() {
  HWND h = WinQueryActiveWindow(HWND_DESKTOP);
  while (h && WinQueryWindow(h, QW_PARENT) != HWND_DESKTOP) h = WinQueryWindow(h, QW_PARENT);
  return h;
}

TEST(TestingDemoUser, MenusOpenEveryControlAMessageBoxAndTheStandardDialogs) {
  DlgFixture fx;
  HWND frame = demoOpen(fx.drv.hab(), nullptr);
  fx.drv.pump();
  HWND bar = WinWindowFromID(frame, FID_MENU);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMCOUNT, 0, 0)), 4);
  std::set<std::string> classes;
  std::string box, font, file;
  // Dialogs > Controls: a dialog holding every control class.
  fx.drv.whenIdle([&] { inputKey(0, 'c'); });
  fx.drv.whenIdle([&] {
    classesIn(topDialog(), classes);
    fx.drv.saveScreenshot("demo_controls.png");
    inputKey(VK_ESC);
  });
  fx.drv.key(0, 'd', KC_ALT);
  for (const char* c : {"#2", "#3", "#5", "#6", "#7", "#8", "#9", "#10", "#32"})
    EXPECT_TRUE(classes.count(c)) << c;
  // Dialogs > Message box.
  fx.drv.whenIdle([&] { inputKey(0, 'm'); });
  fx.drv.whenIdle([&] {
    box = fx.drv.text(WinWindowFromID(topDialog(), FID_TITLEBAR));
    inputKey(0, 'n');  // the No button's letter
  });
  fx.drv.key(0, 'd', KC_ALT);
  EXPECT_EQ(box, "Platform demo");
  // Dialogs > Font, then the file dialog by its accelerator.
  fx.drv.whenIdle([&] { inputKey(0, 'f'); });
  fx.drv.whenIdle([&] {
    font = fx.drv.text(WinWindowFromID(topDialog(), FID_TITLEBAR));
    inputKey(VK_ESC);
  });
  fx.drv.key(0, 'd', KC_ALT);
  fx.drv.whenIdle([&] {
    file = fx.drv.text(WinWindowFromID(topDialog(), FID_TITLEBAR));
    inputKey(VK_ESC);
  });
  fx.drv.key(0, 'o', KC_CTRL);
  EXPECT_EQ(font, "Font");
  EXPECT_EQ(file, "Open picture");
  EXPECT_TRUE(WinIsWindowEnabled(frame));
  WinDestroyWindow(frame);
}

}  // namespace
