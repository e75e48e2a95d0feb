// The selection view of the scan dialog's preview, used with the mouse: handles and their
// tolerance, dragging edges past each other, moving against the picture's edge, the frame and
// handles drawn over the picture, and a drag that leaves every other message to its window.
#include <cstring>
#include <vector>

#include "file_fixture.h"
#include "files/select_view.h"

using filetest::FileTest;

namespace {

struct Heard : ControlListener {
  std::vector<RECTL> selections;
  int button1 = 0;
  void selectionChanged(LONG l, LONG b, LONG r, LONG t) override { selections.push_back(RECTL{l, b, r, t}); }
  void onButton1(HWND, ULONG, MPARAM, MPARAM) override { ++button1; }
};

bool same(const RECTL& a, const RECTL& b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

std::string text(const RECTL& r) {
  return std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + "," + std::to_string(r.xRight) + "," +
         std::to_string(r.yTop);
}

struct SelectViewTest : FileTest {
  SelectView* view = nullptr;
  Heard heard;

  // A 100 x 80 grey picture with a border of one pixel and the selection (20, 20, 60, 50).
  void make(const RECTL& selection = RECTL{20, 20, 60, 50}) {
    Raster r;
    ASSERT_TRUE(allocRaster(r, 100, 80, 24, false));
    std::memset(r.data, 0x80, rasterByteSize(r));
    view = new SelectView(r, PIC_KIND_COLOR24, app.mainClient, 30, 30, 1, 1, 77, selection);
    ASSERT_TRUE(view->window());
    view->setSelectionListener(&heard);
    view->setButton1Listener(&heard);
    view->show();
    drv.pump();
  }
  void TearDown() override {
    delete view;
    FileTest::TearDown();
  }
  // A drag of button 1 from the raster point through the given moves, each relative to the one
  // before, then the release.
  void drag(POINTL from, const std::vector<POINTL>& moves) {
    POINTL at{from.x + 1, from.y + 1};  // the border
    drv.moveTo(view->window(), at.x, at.y);
    for (const POINTL& d : moves) {
      at.x += d.x;
      at.y += d.y;
      const POINTL p = at;
      drv.whenIdle([this, p] { drv.moveTo(view->window(), p.x, p.y); });
    }
    const POINTL end = at;
    drv.whenIdle([this, end] { drv.release(view->window(), end.x, end.y); });
    drv.press(view->window(), from.x + 1, from.y + 1);
    drv.runSteps();
  }
};

}  // namespace

TEST_F(SelectViewTest, HandlesHaveATolerance) {
  make();
  struct Case {
    LONG x, y;
    int32_t hit;
  } cases[] = {
      {40, 35, SELECT_HIT_INSIDE},       {17, 17, SELECT_HIT_BOTTOM_LEFT}, {16, 16, SELECT_HIT_BOTTOM_LEFT}, {15, 15, SELECT_HIT_NONE},
      {20, 35, SELECT_HIT_LEFT},         {20, 50, SELECT_HIT_TOP_LEFT},    {40, 53, SELECT_HIT_TOP},
      {63, 53, SELECT_HIT_TOP_RIGHT},    {64, 35, SELECT_HIT_RIGHT},       {60, 20, SELECT_HIT_BOTTOM_RIGHT},
      {40, 16, SELECT_HIT_BOTTOM},
      // 4 pixels outside an edge, away from its handle, moves; 5 pixels outside hits nothing.
      {28, 54, SELECT_HIT_INSIDE},       {28, 55, SELECT_HIT_NONE},        {15, 28, SELECT_HIT_NONE},
      {16, 28, SELECT_HIT_INSIDE},
  };
  for (const Case& c : cases) EXPECT_EQ(view->hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  // Smaller than the handle squares: the highest code wins.
  view->setSelection(RECTL{20, 20, 23, 23});
  EXPECT_EQ(view->hitTest(21, 21), SELECT_HIT_BOTTOM);
  EXPECT_EQ(view->hitTest(21, 26), SELECT_HIT_TOP_RIGHT);
}

TEST_F(SelectViewTest, TheSelectionIsCutToThePicture) {
  make(RECTL{200, 200, 300, 300});
  EXPECT_TRUE(same(view->selection(), RECTL{200, 200, 300, 300}));  // as created, not cut
  view->setSelection(RECTL{200, 200, 300, 300});
  EXPECT_TRUE(same(view->selection(), RECTL{0, 0, 0, 0})) << text(view->selection());
  view->setSelection(RECTL{-10, 70, 50, 120});
  EXPECT_TRUE(same(view->selection(), RECTL{0, 70, 50, 80})) << text(view->selection());
  EXPECT_TRUE(heard.selections.empty());
}

TEST_F(SelectViewTest, ALeftEdgeDraggedPastTheRightOneBecomesTheRightEdge) {
  make();
  drag(POINTL{20, 35}, {{15, 0}, {15, 0}, {15, 0}, {15, 0}});
  ASSERT_EQ(heard.selections.size(), 4u);
  EXPECT_TRUE(same(heard.selections[2], RECTL{60, 20, 65, 50})) << text(heard.selections[2]);
  // The drag goes on with the right edge.
  EXPECT_TRUE(same(view->selection(), RECTL{60, 20, 80, 50})) << text(view->selection());
  EXPECT_EQ(heard.button1, 1);
}

TEST_F(SelectViewTest, ABottomLeftCornerDraggedPastBothEdgesBecomesTheTopRightCorner) {
  make();
  drag(POINTL{20, 20}, {{30, 25}, {30, 25}, {5, 5}});
  ASSERT_EQ(heard.selections.size(), 3u);
  EXPECT_TRUE(same(heard.selections[1], RECTL{60, 50, 80, 70})) << text(heard.selections[1]);
  EXPECT_TRUE(same(view->selection(), RECTL{60, 50, 85, 75})) << text(view->selection());
}

TEST_F(SelectViewTest, MovingAgainstAnEdgeStopsThereAndKeepsTheSize) {
  make();
  drag(POINTL{40, 35}, {{-30, 0}, {5, 0}, {0, 100}});
  ASSERT_EQ(heard.selections.size(), 3u);
  EXPECT_TRUE(same(heard.selections[0], RECTL{0, 20, 40, 50})) << text(heard.selections[0]);
  EXPECT_TRUE(same(heard.selections[1], RECTL{5, 20, 45, 50})) << text(heard.selections[1]);
  EXPECT_TRUE(same(heard.selections[2], RECTL{5, 50, 45, 80})) << text(heard.selections[2]);
  // Corners and edges stop at the picture's edges too.
  heard.selections.clear();
  drag(POINTL{45, 80}, {{100, 50}});
  EXPECT_TRUE(same(view->selection(), RECTL{5, 50, 100, 80})) << text(view->selection());
}

TEST_F(SelectViewTest, AClickOutsideTheSelectionIsAPlainClick) {
  make();
  drag(POINTL{90, 70}, {{-5, -5}});
  EXPECT_TRUE(heard.selections.empty());
  EXPECT_TRUE(same(view->selection(), RECTL{20, 20, 60, 50}));
  EXPECT_EQ(heard.button1, 2);  // as the selection view tells it, then as every view does
}

TEST_F(SelectViewTest, TheFrameInvertsThePictureAndTheHandlesAreWhiteAndBlack) {
  make();
  const HWND w = view->window();
  // Window coordinates: raster + 1.
  EXPECT_EQ(drv.pixelIn(w, 31, 51), 0x7F7F7Fu);  // on the top edge, away from the handles
  EXPECT_EQ(drv.pixelIn(w, 21, 31), 0x7F7F7Fu);  // on the left edge
  EXPECT_EQ(drv.pixelIn(w, 31, 41), 0x808080u);  // inside
  EXPECT_EQ(drv.pixelIn(w, 19, 19), 0xFFFFFFu);  // bottom-left handle: white ring
  EXPECT_EQ(drv.pixelIn(w, 20, 20), 0x000000u);  // then black
  EXPECT_EQ(drv.pixelIn(w, 43, 53), 0xFFFFFFu);  // top middle handle
  EXPECT_EQ(drv.pixelIn(w, 42, 52), 0x000000u);
  // A change repaints: the old frame goes, the new one shows.
  view->setSelection(RECTL{10, 10, 30, 30});
  drv.pump();
  EXPECT_EQ(drv.pixelIn(w, 31, 51), 0x808080u);
  EXPECT_EQ(drv.pixelIn(w, 16, 31), 0x7F7F7Fu);  // now the top edge of the new frame
  EXPECT_TRUE(drv.saveScreenshot("select-view.png"));
}

namespace {

int gUserMessages = 0;
MRESULT countingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER + 7) ++gUserMessages;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

TEST_F(SelectViewTest, ADragDispatchesWhatIsNotMouseInputAndEndsOnQuit) {
  make();
  gUserMessages = 0;
  PFNWP old = WinSubclassWindow(app.mainClient, countingProc);
  drv.moveTo(view->window(), 41, 36);
  RECTL during{};
  drv.whenIdle([&] { WinPostMsg(app.mainClient, WM_USER + 7, 0, 0); });
  drv.whenIdle([&] { drv.moveTo(view->window(), 46, 36); });
  drv.whenIdle([&] {
    during = view->selection();
    EXPECT_EQ(gUserMessages, 1);  // handled while the button is still down
    WinPostMsg(0, WM_QUIT, 0, 0);
  });
  drv.press(view->window(), 41, 36);
  drv.runSteps();
  EXPECT_TRUE(same(during, RECTL{25, 20, 65, 50})) << text(during);
  // The quit ended the drag and reached the loop outside it.
  EXPECT_TRUE(drv.quitSeen());
  EXPECT_NE(WinQueryCapture(HWND_DESKTOP), view->window());
  WinSubclassWindow(app.mainClient, old);
}
