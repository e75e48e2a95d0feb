// The bubble help as the user meets it: a yellow window beside the control after the rest time,
// wrapped texts, the chosen font, Ctrl and Shift, menus; and a screenshot of one bubble.
#include <memory>
#include <string>

#include "app/bubble_help.h"
#include <cstdio>
#include <cstring>

#include "framework_fixture.h"
#include "platform/host/host.h"

namespace fwtest {
namespace {

// Smallest dialog the tests can run with ModalDialog: OK ends it with result 1, so run() returning
// 1 proves that it was closed through that button and not in some other way.
struct Example : ModalDialog {
  Example() : ModalDialog(kExampleId, kExampleKeys) {}
  int onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) override {
    // The comma expression dismisses the dialog first and then yields 1; any other command yields
    // 0 and leaves the dialog open.
    return SHORT1FROMMP(mp1) == kOk ? WinDismissDlg(window, 1), 1 : 0;
  }
};

// Gives each test its own BubbleHelp and publishes it through app.bubbleHelp, where the framework
// can reach it. Teardown runs in reverse: the pointer is cleared before the object dies, so it
// never dangles, and the object goes before the base fixture is taken down.
struct BubbleTest : FrameworkTest {
  std::unique_ptr<BubbleHelp> bubble;
  void SetUp() override {
    FrameworkTest::SetUp();
    bubble = std::make_unique<BubbleHelp>();
    app.bubbleHelp = bubble.get();
  }
  void TearDown() override {
    app.bubbleHelp = nullptr;
    bubble.reset();
    FrameworkTest::TearDown();
  }
  // Counts the non-empty lines, wherever they stand, so a record made only of empty segments
  // counts as 0.
  int lines(const BubbleRecord& r) {
    int n = 0;
    for (const char* l : r.lines) n += *l != 0;
    return n;
  }
};

TEST_F(BubbleTest, ShortTextsSplitOnlyAtNewlinesAndStopAtTwentyLines) {
  BubbleRecord r;
  bubble->fillRecord(r, "Eighteen chars\nab");
  EXPECT_STREQ(r.lines[0], "Eighteen chars");
  EXPECT_STREQ(r.lines[1], "ab");
  EXPECT_EQ(lines(r), 2);
  bubble->fillRecord(r, "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");  // 20 newlines, 21 segments
  EXPECT_EQ(lines(r), 0);
  bubble->fillRecord(r, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj");
  EXPECT_EQ(lines(r), 10);
}

TEST_F(BubbleTest, LongTextsWrapAtBlanksWithinTheLineWidth) {
  std::string text;
  while (text.size() < 100) text += "word ";
  // Twenty times "word " is exactly 100 characters, so the text ends in a blank and the check for
  // trailing blanks covers the last line too.
  text.resize(100);
  BubbleRecord r;
  bubble->fillRecord(r, text.c_str());
  LONG limit = 25 * bubble->charWidth('x');
  int n = lines(r);
  EXPECT_GE(n, 3);
  // Going up to n relies on the filled lines standing first without gaps; an empty one among them
  // would make the strlen index below wrap around.
  for (int i = 0; i < n; ++i) {
    BubbleRecord one;
    std::snprintf(one.lines[0], sizeof one.lines[0], "%s", r.lines[i]);
    EXPECT_LE(bubble->measureLines(one).cx - 4, limit) << r.lines[i];
    EXPECT_NE(r.lines[i][std::strlen(r.lines[i]) - 1], ' ');
  }
}

TEST_F(BubbleTest, HyphenationMarkBreaksAWordOrVanishes) {
  BubbleRecord r;
  // Enough text that the line breaks inside the marked word.
  bubble->fillRecord(r, "xxxxxxxxxxxxx fore|ground and more words after it to make it long enough");
  std::string all;
  // The slash makes line ends searchable: a break at the mark reads "fore-/ground", an unbroken
  // word "foreground". Which one appears depends on the font's widths, so both are accepted.
  for (const char* l : r.lines) all += std::string(l) + "/";
  EXPECT_EQ(all.find('|'), std::string::npos) << all;
  EXPECT_TRUE(all.find("fore-/ground") != std::string::npos || all.find("foreground") != std::string::npos) << all;
  bubble->fillRecord(r, "a fore|ground");
  EXPECT_STREQ(r.lines[0], "a fore|ground");  // short texts are left as they are
}

TEST_F(BubbleTest, FollowsTheChosenSize) {
  bubble->setFont("WarpSans", 9, 15);
  LONG small = bubble->lineHeight(), smallX = bubble->charWidth('x');
  bubble->setFont("WarpSans", 20, 15);
  EXPECT_GT(bubble->lineHeight(), small);
  EXPECT_GT(bubble->charWidth('x'), smallX);
  EXPECT_STREQ(bubble->fontFace(), "WarpSans");
  bubble->setFont("NoSuchFaceAnywhere", 30, 15);  // keeps the font it has
  EXPECT_GT(bubble->charWidth('x'), smallX);
}

TEST_F(BubbleTest, AppearsAfterTheRestTimeBesideTheControlWithoutTakingTheActivation) {
  Example dlg;
  // Each flag starts as the opposite of what is expected, so a step that never runs fails the
  // test.
  bool before = true, after = false, activeKept = false;
  RECTL bubbleRect{}, dialogRect{}, checkRect{};
  // The steps are queued before run(), which returns only once the dialog is dismissed. The
  // dialog's handle is looked up inside each step because it does not exist yet here.
  drv.whenIdle([&] {
    HWND d = app.modalDialogWindow;
    drv.moveTo(WinWindowFromID(d, kCheck), 20, 10);
  });
  drv.whenIdle([&] {
    before = drv.visible(bubble->window());
    hostAdvanceClock(2100);
  });
  // Everything is copied into locals before Enter closes the dialog, since its windows cannot be
  // queried afterwards.
  drv.whenIdle([&] {
    HWND d = app.modalDialogWindow;
    after = drv.visible(bubble->window());
    activeKept = drv.active(d);
    bubbleRect = drv.desktopRect(bubble->window());
    dialogRect = drv.desktopRect(d);
    checkRect = drv.desktopRect(WinWindowFromID(d, kCheck));
    drv.saveScreenshot("app_bubble_help.png");
    drv.key(VK_ENTER);
  });
  EXPECT_EQ(dlg.run(), 1u);
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_TRUE(activeKept);
  EXPECT_EQ(bubbleRect.xLeft, dialogRect.xRight);
  // Coordinates grow upwards, so these two checks together mean that the bubble and the control
  // overlap in height.
  EXPECT_LT(bubbleRect.yBottom, checkRect.yTop);
  EXPECT_GT(bubbleRect.yTop, checkRect.yBottom);
  EXPECT_EQ(drv.pixel(bubbleRect.xLeft + 1, bubbleRect.yTop - 2) & 0xFFFFFF, 0xFFFF00u);  // yellow
  EXPECT_EQ(bubble->registrationCount(), 0);  // the run unregistered its controls
}

TEST_F(BubbleTest, SwitchedOffShowsNothingUnlessCtrlAndShiftAreHeld) {
  app.settings.bubbleHelp = 0;
  HWND d = WinLoadDlg(HWND_DESKTOP, app.mainFrame, nullptr, 0, kExampleId, nullptr);
  WinSetWindowPos(d, HWND_TOP, screenWidth - 330, 100, 0, 0, SWP_MOVE | SWP_SHOW);
  HWND check = WinWindowFromID(d, kCheck), ok = WinWindowFromID(d, kOk);
  ASSERT_TRUE(bubble->registerWindow(check, d, "HLP_EX_CHECK", kBubbleDefaultFlags));
  ASSERT_TRUE(bubble->registerWindow(ok, d, "HLP_EX_OK", kBubbleDefaultFlags));
  EXPECT_FALSE(bubble->registerWindow(d, d, "HLP_NOT_THERE", kBubbleDefaultFlags));
  drv.moveTo(check, 20, 10);
  // Longer than the 2100 ms that suffice elsewhere, so the missing bubble is due to the setting
  // and not to a short wait.
  drv.pumpFor(2500);
  EXPECT_FALSE(drv.visible(bubble->window()));
  drv.keyDown(VK_CTRL);
  drv.keyDown(VK_SHIFT);
  // The keys are already down when the pointer reaches another control, and no time is pumped
  // before the check.
  drv.moveTo(ok, 20, 10);
  EXPECT_TRUE(drv.visible(bubble->window()));  // at once
  drv.keyUp(VK_SHIFT);
  drv.keyUp(VK_CTRL);
  // Near the right screen edge the bubble is pushed left onto the screen.
  EXPECT_LE(drv.desktopRect(bubble->window()).xRight, screenWidth);
  bubble->unRegisterWin(ok);  // the control whose bubble shows: the bubble goes
  EXPECT_FALSE(drv.visible(bubble->window()));
  bubble->unRegisterWin(check);
  WinDestroyWindow(d);
}

TEST_F(BubbleTest, MenuTextShowsBelowTheMenuWindow) {
  HWND menu = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", WS_VISIBLE, 200, 400, 150, 80, app.mainFrame, HWND_TOP, 5,
                              nullptr, nullptr);
  bubble->showText(menu, menu, "HLP_EX_OK", kBubbleMenuFlags);
  drv.pumpFor(2100);
  ASSERT_TRUE(drv.visible(bubble->window()));
  RECTL r = drv.desktopRect(bubble->window());
  // The menu spans y 400 to 480 with y growing upwards, so a bubble top of 400 touches the menu's
  // lower edge.
  EXPECT_EQ(r.yTop, 400);
  bubble->hide();
  EXPECT_FALSE(drv.visible(bubble->window()));
  WinDestroyWindow(menu);
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

TEST_F(BubbleTest, FindsTheDialogFaceAndRefusesAnUnknownOne) {
  const FONTMETRICS found = findFont("WarpSans", 9, 0);
  EXPECT_STREQ(found.szFacename, "WarpSans");
  EXPECT_TRUE(found.fsDefn & FM_DEFN_OUTLINE);
  // An unknown face is reported by an empty face name in the returned metrics, which is what a
  // caller has to test.
  EXPECT_EQ(findFont("No Such Face Anywhere", 9, 0).szFacename[0], '\0');
}

}  // namespace
}  // namespace fwtest
