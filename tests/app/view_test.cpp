// Views as the user sees and touches them: border and raster of each kind on the screen, the
// listeners for moves, leaving and clicks, the activation going back after a click; and the
// two geometry helpers.
#include <cstring>
#include <memory>

#include "app/view.h"
#include "framework_fixture.h"

namespace fwtest {
namespace {

// One object can serve as several listeners at once; separate counters show which of them a view
// called.
struct Recorder : ControlListener {
  int moves = 0, leaves = 0, button1 = 0, ctrlButton1 = 0;
  void onMouseMove(HWND, ULONG, MPARAM, MPARAM) override { ++moves; }
  void onMouseLeave(HWND, ULONG, MPARAM, MPARAM) override { ++leaves; }
  void onButton1(HWND, ULONG, MPARAM, MPARAM) override { ++button1; }
  void onCtrlButton1(HWND, ULONG, MPARAM, MPARAM) override { ++ctrlButton1; }
};

// Gives the views a visible parent dialog.
struct ViewTest : FrameworkTest {
  HWND dialog = 0;
  void SetUp() override {
    FrameworkTest::SetUp();
    // The main frame is the owner. The final pump lets the dialog's own painting finish before a
    // test reads pixels.
    dialog = WinLoadDlg(HWND_DESKTOP, app.mainFrame, nullptr, 0, kExampleId, nullptr);
    WinSetWindowPos(dialog, HWND_TOP, 100, 100, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ZORDER);
    drv.pump();
  }
  // Repeats one pixel over whole raster rows, padding included. A 24-bit row of 40 pixels, 120
  // bytes long, takes 40 copies; a remainder shorter than a pixel stays as it was. It changes
  // memory only, so the screen keeps the old picture until the view is drawn.
  void fill(View& v, const BYTE* pixel, int bytes) {
    Raster r = v.raster();
    for (int32_t y = 0; y < r.height; ++y)
      for (int32_t x = 0; x < r.bytesPerLine / bytes; ++x) std::memcpy(rowAt(r, y) + x * bytes, pixel, bytes);
  }
};

TEST_F(ViewTest, WindowIsTheRasterPlusTheBorderClampedToFive) {
  View a(PIC_KIND_COLOR24, dialog, 10, 10, 100, 20, 1, 1, 1);
  // Borders of 7 count as 5, which makes 100 + 2 * 5 = 110 by 20 + 2 * 5 = 30.
  View b(PIC_KIND_COLOR24, dialog, 10, 40, 100, 20, 7, 7, 2);
  EXPECT_EQ(a.windowWidth(), 102);
  EXPECT_EQ(a.windowHeight(), 22);
  EXPECT_EQ(b.windowWidth(), 110);
  EXPECT_EQ(b.windowHeight(), 30);
  // Constructing a view is enough to enter it in the application's list.
  EXPECT_EQ(app.views.count(), 2);
}

struct PaintCase {
  PictureKind kind;
  BYTE value;     // byte written into every raster byte
  // In a BW raster a set bit shows black and a clear one white, so 0xFF is expected as 0x000000.
  ULONG shown;    // 0x00RRGGBB expected inside
};

// The parameter pairs a paint case with a border width.
class ViewPaint : public ViewTest, public ::testing::WithParamInterface<std::tuple<PaintCase, int>> {};

TEST_P(ViewPaint, ShowsTheRasterInsideItsBorder) {
  PaintCase c = std::get<0>(GetParam());
  int border = std::get<1>(GetParam());
  View v(c.kind, dialog, 20, 20, 40, 30, border, border, 3);
  fill(v, &c.value, 1);
  v.invalidate();
  drv.pump();
  EXPECT_EQ(drv.pixelIn(v.window(), border + 20, border + 15) & 0xFFFFFF, c.shown);
  // The raster's corner pixel, just inside the border, catches an offset that is wrong by one,
  // which the sample in the middle would miss.
  EXPECT_EQ(drv.pixelIn(v.window(), border, border) & 0xFFFFFF, c.shown);
  if (border > 0) {
    EXPECT_EQ(drv.pixelIn(v.window(), 0, 15) & 0xFFFFFF, 0xFFFFFFu);        // left: white
    EXPECT_EQ(drv.pixelIn(v.window(), border - 1, 30) & 0xFFFFFF, 0xFFFFFFu);  // top: white
  }
}

// Four paint cases times four borders give 16 runs; with border 0 the checks for white are
// skipped.
INSTANTIATE_TEST_SUITE_P(KindsAndBorders, ViewPaint,
                         ::testing::Combine(::testing::Values(PaintCase{PIC_KIND_BW, 0xFF, 0x000000},
                                                              PaintCase{PIC_KIND_BW, 0x00, 0xFFFFFF},
                                                              PaintCase{PIC_KIND_GRAY8, 0x80, 0x808080},
                                                              PaintCase{PIC_KIND_COLOR24, 0x80, 0x808080}),
                                            ::testing::Values(0, 1, 3, 5)));

TEST_F(ViewTest, UpdateOfTheLeftBorderAloneRefillsOnlyTheStrips) {
  View v(PIC_KIND_COLOR24, dialog, 20, 20, 40, 30, 2, 2, 3);
  // Pixel bytes run blue, green, red, so {0, 0, 255} is expected on the screen as 0xFF0000.
  BYTE red[3] = {0, 0, 255}, blue[3] = {255, 0, 0};
  fill(v, red, 3);
  v.invalidate();
  drv.pump();
  ASSERT_EQ(drv.pixelIn(v.window(), 10, 10) & 0xFFFFFF, 0xFF0000u);
  // No invalidate() follows: the raster is blue while the screen is still red, so the sample pixel
  // tells whether a draw touched the raster area.
  fill(v, blue, 3);
  v.draw(RECTL{0, 0, 2, v.windowHeight()});  // exactly the left strip: no raster of zero width
  v.draw(RECTL{0, 0, 1, 1});
  EXPECT_EQ(drv.pixelIn(v.window(), 10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(drv.pixelIn(v.window(), 0, 10) & 0xFFFFFF, 0xFFFFFFu);
  // This rectangle covers the sample pixel at 10, 10, so the waiting blue now appears.
  v.draw(RECTL{5, 5, 15, 15});
  EXPECT_EQ(drv.pixelIn(v.window(), 10, 10) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ViewTest, ListenersHearMovesLeavingAndClicks) {
  View v(PIC_KIND_COLOR24, dialog, 20, 20, 40, 30, 1, 1, 3);
  Recorder r;
  v.setMouseMoveListener(&r);
  v.setMouseLeaveListener(&r);
  v.setButton1Listener(&r);
  drv.moveTo(v.window(), 10, 10);
  EXPECT_EQ(r.moves, 1);
  // The first move inside takes the mouse capture, which lets the view notice the pointer leaving;
  // leaving gives it up again.
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), v.window());
  drv.moveTo(v.window(), 0, 10);  // the outermost column already counts as outside
  EXPECT_EQ(r.leaves, 1);
  EXPECT_NE(WinQueryCapture(HWND_DESKTOP), v.window());
  drv.click(v.window(), 10, 10);
  EXPECT_EQ(r.button1, 1);
  drv.keyDown(VK_CTRL);
  drv.click(v.window(), 12, 12);  // no Ctrl listener: nothing, not the plain one either
  drv.keyUp(VK_CTRL);
  EXPECT_EQ(r.button1, 1);
  // With a listener set, the same Ctrl click is delivered to it.
  v.setCtrlButton1Listener(&r);
  drv.keyDown(VK_CTRL);
  drv.click(v.window(), 12, 12);
  drv.keyUp(VK_CTRL);
  EXPECT_EQ(r.ctrlButton1, 1);
}

TEST_F(ViewTest, ClickWithReturnsFocusActivatesTheMainFrameLater) {
  View v(PIC_KIND_COLOR24, dialog, 20, 20, 40, 30, 1, 1, 3);
  v.setReturnsFocus(1);
  WinSetActiveWindow(HWND_DESKTOP, dialog);
  drv.click(v.window(), 10, 10);
  // The switch is deferred: right after the click the dialog is still active, and the main frame
  // takes over only while messages are pumped.
  EXPECT_TRUE(drv.active(dialog));
  drv.pumpFor(100);
  EXPECT_TRUE(drv.active(app.mainFrame));
}

TEST(ViewGeometry, PointInRectCountsTheEdges) {
  // Both limits belong to the rectangle: 10 is inside, 11 is not.
  EXPECT_TRUE(pointInRect(0, 0, 0, 0, 10, 10));
  EXPECT_TRUE(pointInRect(10, 10, 0, 0, 10, 10));
  EXPECT_FALSE(pointInRect(11, 5, 0, 0, 10, 10));
  EXPECT_FALSE(pointInRect(5, -1, 0, 0, 10, 10));
}

// a and b go in, ca and cb are the ends expected back. With result 0 the ends have to come back
// unchanged.
struct ClipCase {
  POINTL a, b;
  int result;
  POINTL ca, cb;
};

// The segment from (-5, 5) to (5, 15) follows y = x + 10 and meets the square only at (0, 10), so
// it counts as a hit with both ends on that point. From (10, 15) to (15, 10) x + y stays 25,
// beyond the corner's 20: a miss. Clipping keeps the order of the ends.
TEST(ViewGeometry, ClipSegmentAgainstTheRectangle) {
  const ClipCase cases[] = {
      {{2, 3}, {8, 7}, 1, {2, 3}, {8, 7}},          // inside
      {{-10, 5}, {20, 5}, 1, {0, 5}, {10, 5}},      // horizontal, crossing
      {{20, 5}, {-10, 5}, 1, {10, 5}, {0, 5}},      // the same the other way round
      {{-10, 20}, {20, 20}, 0, {-10, 20}, {20, 20}},  // horizontal, above
      {{20, 5}, {30, 5}, 0, {20, 5}, {30, 5}},      // horizontal, beside: x ranges miss
      {{-30, 5}, {-20, 5}, 0, {-30, 5}, {-20, 5}},
      {{5, 20}, {5, 30}, 0, {5, 20}, {5, 30}},      // vertical, above
      {{5, -10}, {5, 20}, 1, {5, 0}, {5, 10}},      // vertical, crossing
      {{10, 20}, {10, 5}, 1, {10, 10}, {10, 5}},    // vertical on the edge
      {{-5, -5}, {15, 15}, 1, {0, 0}, {10, 10}},    // diagonal through
      {{10, 15}, {15, 10}, 0, {10, 15}, {15, 10}},  // diagonal, touching nothing
      {{-5, 5}, {5, 15}, 1, {0, 10}, {0, 10}},      // diagonal touching the corner
  };
  for (const ClipCase& c : cases) {
    // clipSegment writes through its pointers, so it gets copies and the originals remain for the
    // failure text.
    POINTL a = c.a, b = c.b;
    EXPECT_EQ(clipSegment(0, 0, 10, 10, &a, &b), c.result) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    EXPECT_EQ(a.x, c.ca.x);
    EXPECT_EQ(a.y, c.ca.y);
    EXPECT_EQ(b.x, c.cb.x);
    EXPECT_EQ(b.y, c.cb.y);
  }
}

}  // namespace
}  // namespace fwtest
