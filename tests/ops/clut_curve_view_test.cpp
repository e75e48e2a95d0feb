// The curve editor on its own: what it draws, its readouts, levels turned into curves, copies of
// its curves and a stroke that leaves the area.
#include <gtest/gtest.h>

#include <vector>

#include "app/framework_fixture.h"
#include "ops/clut_curve_view.h"

namespace {

// Each test puts its own ClutCurveView on the one visible dialog that SetUp loads and pumps
// beforehand. Curves are then judged as plain 256-byte copies from table, or by the pixels and
// texts the window really shows after input has run.
struct CurveViewTest : fwtest::FrameworkTest {
  HWND dialog = 0;
  void SetUp() override {
    FrameworkTest::SetUp();
    dialog = WinLoadDlg(HWND_DESKTOP, app.mainFrame, nullptr, 0, fwtest::kExampleId, nullptr);
    WinSetWindowPos(dialog, HWND_TOP, 40, 40, 320, 330, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    drv.pump();
  }
  static std::vector<BYTE> table(const ClutCurve* c) { return std::vector<BYTE>(c->table(), c->table() + 256); }
};

TEST_F(CurveViewTest, DrawsTheCurrentCurveOnItsBackgroundAndShowsReadouts) {
  ClutCurveView v(1, CLR_PALEGRAY, dialog, 20, 20, 256, 256, 1, 1, 50);
  v.setReadouts(dialog, fwtest::kText, fwtest::kValue, fwtest::kMissingKeyId);
  // This line is y = 255 - x: it passes through (100, 155), stays far from (100, 20) and makes
  // entry 5 equal to 250.
  v.currentCurve()->setLine(0, 255, 255, 0);
  v.invalidate();
  drv.pump();
  // Window point (x + 1, y + 1) is curve point (x, y): the falling line and the background.
  EXPECT_EQ(drv.pixelIn(v.window(), 1 + 100, 1 + 155) & 0xFFFFFF, 0u);
  EXPECT_NE(drv.pixelIn(v.window(), 1 + 100, 1 + 20) & 0xFFFFFF, 0u);
  drv.moveTo(v.window(), 1 + 5, 1 + 40);
  EXPECT_EQ(drv.text(WinWindowFromID(dialog, fwtest::kText)), "  5");
  EXPECT_EQ(drv.text(WinWindowFromID(dialog, fwtest::kValue)), " 40");
  EXPECT_EQ(drv.text(WinWindowFromID(dialog, fwtest::kMissingKeyId)), "250");
  // Column 256 is one past the last, so dashes replace the number.
  v.showReadouts(256, 10);
  EXPECT_EQ(drv.text(WinWindowFromID(dialog, fwtest::kText)), "--");
}

TEST_F(CurveViewTest, LevelsPickedTurnIntoCurves) {
  ClutCurveView one(1, CLR_PALEGRAY, dialog, 20, 20, 256, 256, 1, 1, 51);
  one.setShadow(makeColor(50, 50, 50));
  ClutCurve want;
  want.setLine(0, 0, 50, 0);
  want.setLine(50, 0, 128, 128);
  EXPECT_EQ(table(one.currentCurve()), table(&want));
  ClutCurveView four(4, CLR_PALEGRAY, dialog, 20, 20, 256, 256, 1, 1, 52);
  four.setHighlight(makeColor(200, 150, 100));
  ClutCurve identity;
  EXPECT_EQ(table(four.curveAt(0)), table(&identity));
  // Blue 100 is below 128, so the rise runs from (0, 0) to (100, 128): entry 99 is 99 * 128 / 100
  // = 126, and entry 100 jumps to 255.
  EXPECT_EQ(four.curveEntry(3, 99), 126);
  EXPECT_EQ(four.curveEntry(3, 100), 255);
  EXPECT_EQ(four.curveEntry(1, 128), 128);
  EXPECT_EQ(four.curveEntry(1, 200), 255);
  EXPECT_EQ(four.curveEntry(2, 150), 255);
  // Four curves have indexes 0 to 3, so 4 is refused and curve 0 stays current.
  four.setCurrent(4);
  four.setCurveColour(CLR_RED, 4);
  EXPECT_EQ(four.current(), 0);
}

TEST_F(CurveViewTest, SnapshotsAreCopiesAndMissingCurvesAreNull) {
  ClutCurveView v(1, CLR_PALEGRAY, dialog, 20, 20, 256, 256, 1, 1, 53);
  ClutCurve* set[4];
  // The array starts uninitialised, so snapshot must also write the slots that have no curve.
  v.snapshot(set, 4);
  ASSERT_NE(set[0], nullptr);
  EXPECT_NE(set[0], v.curveAt(0));
  EXPECT_EQ(set[1], nullptr);
  EXPECT_EQ(set[3], nullptr);
  v.applyOperation(CLUT_OP_INVERT, 0);
  EXPECT_EQ(set[0]->entry(0), 0);  // the copy keeps what it was given
}

TEST_F(CurveViewTest, AStrokeLeavingTheAreaIsLimitedAtTheLastInput) {
  ClutCurveView v(1, CLR_PALEGRAY, dialog, 20, 20, 256, 256, 1, 1, 54);
  // The stroke ends at column 300, beyond the last column 255; height 100 must still reach the
  // edge without a gap at 230.
  drv.drag(v.window(), 1 + 200, 1 + 100, 1 + 300, 1 + 100, 2);
  EXPECT_EQ(v.curveEntry(0, 255), 100);
  EXPECT_EQ(v.curveEntry(0, 230), 100);
}

}  // namespace
