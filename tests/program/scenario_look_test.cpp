// What the user sees of minimised picture windows: each with its title as a caption, arranged
// clear of the main window's text line.
#include "app/command_ids.h"
#include "program_test.h"

namespace {

using programtest::ProgramScenario;

TEST_F(ProgramScenario, MinimisedPicturesShowTheirTitlesAndLeaveTheTextLineClear) {
  const std::string a = makePng("first.png", 120, 90);
  const std::string b = makePng("second.png", 100, 80);
  const std::string c = makePng("third.png", 90, 120);
  ASSERT_EQ(start({"-ENGLISH", a, b, c}), 0);
  drv.pump();
  command(IDM_WINDOW_MINIMIZEALL);
  drv.pump();
  drv.saveScreenshot("look_minimised_pictures.png");
  // The main window's text line, from its baseline at 20 up by a line.
  const HPS ps = WinGetPS(rec().mainClient);
  RECTL line{0, 0, 1000, 1000};
  WinDrawText(ps, -1, "Xg", &line, 0, 0, DT_QUERYEXTENT);
  WinReleasePS(ps);
  const LONG textTop = 20 + (line.yTop - line.yBottom);
  PictureWindow* last = nullptr;
  for (PictureWindow* w : rec().pictureWindows) {
    SWP f{};
    WinQueryWindowPos(w->frameWindow, &f);
    EXPECT_TRUE(f.fl & SWP_MINIMIZE);
    EXPECT_GE(f.y, textTop) << "over the text line";
    // The caption: the frame's title, shown along the icon's bottom edge in the title colours.
    const HWND title = WinWindowFromID(w->frameWindow, FID_TITLEBAR);
    ASSERT_TRUE(drv.visible(title));
    SWP t{};
    WinQueryWindowPos(title, &t);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, f.cx);
    EXPECT_GT(t.cy, 8);
    EXPECT_LT(t.cy, f.cy);
    char frameTitle[300] = {};
    WinQueryWindowText(w->frameWindow, sizeof frameTitle, frameTitle);
    EXPECT_EQ(drv.text(title), frameTitle);
    last = w;
  }
  // A double click on a caption brings its window back.
  ASSERT_NE(last, nullptr);
  const HWND title = WinWindowFromID(last->frameWindow, FID_TITLEBAR);
  SWP t{};
  WinQueryWindowPos(title, &t);
  drv.doubleClick(title, t.cx / 2, t.cy / 2);
  drv.pump();
  SWP f{};
  WinQueryWindowPos(last->frameWindow, &f);
  EXPECT_FALSE(f.fl & SWP_MINIMIZE);
  EXPECT_EQ(finish(), 0);
}

}  // namespace
