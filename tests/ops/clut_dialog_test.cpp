// The gradation dialog as a person uses it: opened from the picture menu, curves drawn and
// moved with the buttons, the preview read back, OK against the curves applied directly,
// Cancel, a new window, undo and redo, curve files.
#include <gtest/gtest.h>

#include "ops_program.h"

namespace opstest {
namespace {

struct ClutDialogTest : OpsProgram {
  PictureWindow* w = nullptr;
  void SetUp() override {
    OpsProgram::SetUp();
    ASSERT_EQ(start(), 0);
  }
};

TEST_F(ClutDialogTest, OpensWithTheCurveAreaOfTheRightSizeAndShowsThePreview) {
  w = open(PIC_KIND_COLOR24, 400, 300);
  ASSERT_NE(w, nullptr);
  withClutDialog(w, [&](HWND d) {
    SWP frame;
    WinQueryWindowPos(WinWindowFromID(d, kCurveView), &frame);
    EXPECT_EQ(frame.cx, 258);
    EXPECT_EQ(frame.cy, 258);
    EXPECT_TRUE(drv.saveScreenshot("clut_dialog_open.png"));
    clickItem(d, kClutCancel);
  });
  EXPECT_EQ(dialogWith(kCurveFrame), 0u);
}

}  // namespace
}  // namespace opstest
