// What the user sees of the shell's windows: push-button texts that fit their buttons, group
// captions clear of the controls they frame, in both languages.
#include <algorithm>
#include <string>
#include <vector>

#include "app/about_dialog.h"
#include "app/command_ids.h"
#include "app/debug_panel.h"
#include "shell_test_support.h"
#include "window/tool_window.h"

namespace {

using shelltest::ShellTest;

RECTL extentOf(HWND control, const std::string& text) {
  RECTL r{0, 0, 10000, 1000};
  const HPS ps = WinGetPS(control);
  WinDrawText(ps, -1, text.c_str(), &r, 0, 0, DT_QUERYEXTENT | DT_MNEMONIC);
  WinReleasePS(ps);
  return r;
}

std::string classOf(HWND h) {
  char name[32] = {};
  WinQueryClassName(h, sizeof name, name);
  return name;
}

bool isClass(HWND h, PCSZ cls) {
  return classOf(h) == "#" + std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(cls) & 0xFFFF));
}

// The faults a user would see in a dialog's controls: a push-button text wider than the inside
// of its button, a group caption wider than its box, a control inside a group box that reaches
// into the caption's line.
std::vector<std::string> layoutFaults(HWND dialog, const pmtest::Driver& drv) {
  std::vector<std::string> faults;
  std::vector<HWND> children;
  for (HWND c = WinQueryWindow(dialog, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
    if (WinIsWindowVisible(c)) children.push_back(c);
  for (HWND c : children) {
    const std::string text = drv.text(c);
    SWP s{};
    WinQueryWindowPos(c, &s);
    const ULONG style = WinQueryWindowULong(c, QWL_STYLE);
    if (isClass(c, WC_BUTTON) && (style & 0xF) == BS_PUSHBUTTON && !text.empty() && text[0] != '#') {
      // As drawn: the text's ink keeps clear of the first and last column inside the raised
      // edge (two pels, and one more for the default emphasis); a text cut at both ends
      // reaches both.
      const ULONG face = drv.pixelIn(c, 3, 3);
      bool touches = false;
      for (LONG y = 4; y < s.cy - 4; ++y)
        touches |= drv.pixelIn(c, 3, y) != face || drv.pixelIn(c, s.cx - 4, y) != face;
      if (touches) faults.push_back("button \"" + text + "\" cut");
    }
    const ULONG kind = style & 0xF;
    const bool checkOrRadio = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
                              kind == BS_AUTO3STATE || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
    if (isClass(c, WC_BUTTON) && checkOrRadio && !text.empty()) {
      // The text starts right of the 13-pel box and its gap.
      const RECTL e = extentOf(c, text);
      if (19 + (e.xRight - e.xLeft) > s.cx) faults.push_back("check box \"" + text + "\" cut");
    }
    if (isClass(c, WC_STATIC) && (style & 0x7F) == SS_TEXT && (style & DT_WORDBREAK) &&
        !(style & (DT_VCENTER | DT_BOTTOM)) && !text.empty()) {
      // Lines run down from the top: the rows below the last whole line stay empty unless a
      // further line is cut there.
      const RECTL line = extentOf(c, "Xg");
      const LONG height = line.yTop - line.yBottom;
      const LONG rest = height > 0 ? s.cy % height : 0;
      bool ink = false;
      const ULONG face = drv.pixelIn(c, s.cx - 1, 0);
      for (LONG y = 0; y < rest && !ink; ++y)
        for (LONG x = 0; x < s.cx && !ink; ++x) ink = drv.pixelIn(c, x, y) != face;
      if (ink) faults.push_back("text \"" + text.substr(0, 24) + "...\" cut at the bottom");
    }
    if (isClass(c, WC_STATIC) && (style & 0x7F) == SS_GROUPBOX && !text.empty()) {
      const RECTL e = extentOf(c, text);
      const RECTL line = extentOf(c, "Xg");
      const LONG width = e.xRight - e.xLeft, height = line.yTop - line.yBottom;
      if (10 + width > s.cx) faults.push_back("caption \"" + text + "\" cut");
      // Every control paints the whole of its rectangle: none may reach into the caption's line.
      const LONG bandBottom = s.y + s.cy - height;
      for (HWND o : children) {
        if (o == c) continue;
        SWP t{};
        WinQueryWindowPos(o, &t);
        const bool inside = t.x >= s.x && t.x + t.cx <= s.x + s.cx && t.y >= s.y && t.y + t.cy <= s.y + s.cy;
        const bool underCaption = t.x < s.x + 10 + width && t.x + t.cx > s.x + 6;
        if (inside && underCaption && t.y + t.cy > bandBottom)
          faults.push_back("caption \"" + text + "\" cut by \"" + drv.text(o) + "\"");
        // The box paints its whole rectangle too: lying above a control inside it, it hides it.
        const bool above = std::find(children.begin(), children.end(), c) <
                           std::find(children.begin(), children.end(), o);
        if (inside && above) faults.push_back("\"" + drv.text(o) + "\" hidden by \"" + text + "\"");
      }
    }
  }
  return faults;
}

std::string joined(const std::vector<std::string>& v) {
  std::string all;
  for (const std::string& s : v) all += s + "; ";
  return all;
}

TEST_F(ShellTest, TextsFitTheirButtonsAndGroupCaptionsStandClearInBothLanguages) {
  for (const char* language : {"-DEUTSCH", "-ENGLISH"}) {
    const std::string tag = language + 1;
    ASSERT_EQ(start({language}), 0);
    drv.pump();
    EXPECT_EQ(joined(layoutFaults(rec().toolWindow->window(), drv)), "") << tag << " tool window";
    drv.saveScreenshot("look_tool_window_" + tag + ".png");
    for (const USHORT dialog : {IDM_CONFIG, IDM_CONFIGFILE, IDM_SCAN}) {
      std::string faults = "not opened";
      drv.whenIdle([&] {
        const HWND d = rec().modalDialogWindow;
        if (d) faults = joined(layoutFaults(d, drv));
        drv.saveScreenshot("look_dialog_" + std::to_string(dialog) + "_" + tag + ".png");
        drv.queueKey(VK_ESC, 0, true);
        drv.queueKey(VK_ESC, 0, false);
      });
      command(dialog);
      drv.runSteps();
      EXPECT_EQ(faults, "") << tag << " dialog " << dialog;
    }
    ASSERT_EQ(finish(), 0);
  }
}

// The question about unsaved pictures with its "for all windows" box beside the buttons: the
// box's label is whole in both languages.
TEST_F(ShellTest, TheQuestionForUnsavedPicturesShowsItsCheckBoxWhole) {
  for (const char* language : {"-DEUTSCH", "-ENGLISH"}) {
    const std::string tag = language + 1;
    ASSERT_EQ(start({language}), 0);
    for (const char* name : {"/p/one.png", "/p/two.png"}) addPicture(name, true)->pictureChanged = 1;
    std::string faults = "not asked";
    auto answer = [&] {
      const HWND d = rec().modalDialogWindow;
      if (d && faults == "not asked") {
        faults = joined(layoutFaults(d, drv));
        drv.saveScreenshot("look_question_" + tag + ".png");
      }
      drv.queueKey(VK_ESC, 0, true);
      drv.queueKey(VK_ESC, 0, false);
    };
    drv.whenIdle(answer);
    drv.whenIdle(answer);
    command(IDM_WINDOW_CLOSEALL);
    drv.runSteps();
    EXPECT_EQ(faults, "") << tag;
    for (PictureWindow* w : rec().pictureWindows) w->pictureChanged = 0;
    ASSERT_EQ(finish(), 0);
  }
}

// The logo of the about box stands on the dialog's own grey, as on the main window: the corner of
// the logo, its background, has the dialog's colour beside it.
TEST_F(ShellTest, TheAboutBoxLogoStandsOnTheDialogsBackground) {
  ASSERT_EQ(start(), 0);
  ULONG corner = 1, beside = 0;
  drv.whenIdle([&] {
    const HWND d = rec().modalDialogWindow;
    const HWND logo = WinWindowFromID(d, AboutDialog::kLogoView);
    SWP s{};
    WinQueryWindowPos(logo, &s);
    corner = drv.pixelIn(logo, 2, s.cy - 3);
    beside = drv.pixelIn(d, s.x - 2, s.y + s.cy - 3);
    drv.saveScreenshot("look_about_box.png");
    drv.queueKey(VK_ESC, 0, true);
    drv.queueKey(VK_ESC, 0, false);
  });
  command(IDM_INFO);
  drv.runSteps();
  EXPECT_EQ(corner, beside);
  ASSERT_EQ(finish(), 0);
}

// The debug panel opens with a log field of several lines, not one.
TEST_F(ShellTest, TheDebugPanelShowsSeveralLinesOfTheLog) {
  ASSERT_EQ(start(), 0);
  DebugPanel* panel = rec().debugPanel;
  ASSERT_NE(panel, nullptr);
  panel->raise();
  drv.pump();
  const HWND field = WinWindowFromID(panel->window(), DebugPanel::kText);
  SWP f{};
  WinQueryWindowPos(field, &f);
  const RECTL line = extentOf(field, "Xg");
  const LONG lines = (f.cy - 4 - WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL)) / (line.yTop - line.yBottom);
  EXPECT_GE(lines, 5);
  EXPECT_EQ(joined(layoutFaults(panel->window(), drv)), "");
  drv.saveScreenshot("look_debug_panel.png");
  ASSERT_EQ(finish(), 0);
}

}  // namespace
