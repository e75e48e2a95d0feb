// The preview view in a dialog, as an operation dialog uses it: what it shows of the picture,
// the zoom steps and their limits, dragging the visible part, and a drag that must not swallow
// the end message of a program that ends meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "app/framework_fixture.h"
#include "app/startup.h"
#include "base/memory.h"
#include "ops/preview_view.h"

namespace {

using fwtest::FrameworkTest;

struct Counter : ControlListener {
  int changes = 0;
  void contentChanged() override { ++changes; }
};

BYTE sourceByte(int32_t x, int32_t y, int c) { return static_cast<BYTE>((x * 7 + y * 13 + c * 71) & 255); }

struct PreviewTest : FrameworkTest {
  HWND dialog = 0;
  Raster source;
  Counter counter;
  void SetUp() override {
    FrameworkTest::SetUp();
    dialog = WinLoadDlg(HWND_DESKTOP, app.mainFrame, nullptr, 0, fwtest::kExampleId, nullptr);
    WinSetWindowPos(dialog, HWND_TOP, 60, 60, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ZORDER);
    drv.pump();
  }
  void TearDown() override {
    releaseRaster(source);
    FrameworkTest::TearDown();
  }
  void makeSource(int32_t w, int32_t h) {
    releaseRaster(source);
    ASSERT_TRUE(allocRaster(source, w, h, 24, false));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) rowAt(source, y)[3 * x + c] = sourceByte(x, y, c);
  }
  // A preview of displayWidth x displayHeight with dragging and zooming on, as the dialogs make it.
  std::unique_ptr<PreviewView> makePreview(LONG displayWidth, LONG displayHeight) {
    Raster display;
    display.width = displayWidth;
    display.height = displayHeight;
    display.bitsPerPixel = 24;
    display.bytesPerLine = bytesPerLine(display);
    display.data = static_cast<BYTE*>(memoryManager().alloc(rasterByteSize(display), true));
    auto p = std::make_unique<PreviewView>(display, PIC_KIND_COLOR24, source, PIC_KIND_COLOR24, nullptr, dialog, 10,
                                           10, 1, 1, 77);
    p->show();
    p->setDragEnabled(1);
    p->setZoomEnabled(1);
    p->setChangeListener(&counter);
    p->present();
    drv.pump();
    return p;
  }
  static double ratio(const PreviewView& p) {
    return static_cast<double>(p.sourceRect().xRight - p.sourceRect().xLeft) / p.workingWidth();
  }
};

TEST_F(PreviewTest, ShowsTheWholePictureScaledWithItsLastColumnAndRow) {
  makeSource(400, 200);
  auto p = makePreview(200, 100);
  EXPECT_EQ(p->workingWidth(), 200);
  EXPECT_EQ(p->workingHeight(), 100);
  const RECTL r = p->sourceRect();
  EXPECT_EQ(r.xRight, 400);
  EXPECT_EQ(r.yTop, 200);
  // Every second source pixel, up to the last column and row.
  for (LONG x : {0L, 57L, 199L})
    for (LONG y : {0L, 31L, 99L}) {
      const ULONG want = static_cast<ULONG>(sourceByte(2 * x, 2 * y, 2)) << 16 |
                         static_cast<ULONG>(sourceByte(2 * x, 2 * y, 1)) << 8 | sourceByte(2 * x, 2 * y, 0);
      EXPECT_EQ(drv.pixelIn(p->window(), x + 1, y + 1) & 0xFFFFFF, want) << x << "," << y;
    }
}

TEST_F(PreviewTest, WorkingRasterIsEmptyBeforeTheWindowExistsAndFreshAfterwards) {
  PreviewView bare;
  const Raster none = bare.workingRaster(0);
  EXPECT_EQ(none.data, nullptr);
  EXPECT_EQ(none.width, 0);
  makeSource(50, 50);
  auto p = makePreview(100, 100);
  Raster w = p->workingRaster(0);
  ASSERT_NE(w.data, nullptr);
  std::memset(w.data, 0, rasterByteSize(w));
  w = p->workingRaster(1);
  EXPECT_EQ(w.data[0], sourceByte(0, 0, 0));
}

struct ZoomCase {
  double startRatio;  // source pixels per preview pixel before
  bool in;            // zoom in, else out
  double endRatio;
};

class PreviewZoom : public PreviewTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(PreviewZoom, StepsAsTheDialogsExpect) {
  const ZoomCase c = GetParam();
  makeSource(2000, 2000);
  auto p = makePreview(200, 200);
  // Reach the start: one to one, then the steps that lead there.
  p->zoomIn(1);
  const double startRatios[] = {5, 2, 1, 0.5, 1.0 / 3};
  for (double s : startRatios) {
    if (s != c.startRatio) continue;
    if (s == 5) for (int i = 0; i < 4; ++i) p->zoomOut();  // 2, 3, 4, 5
    if (s == 2) p->zoomOut();
    if (s == 0.5) p->zoomIn(0);
    if (s == 1.0 / 3) {
      p->zoomIn(0);
      p->zoomIn(0);
    }
  }
  ASSERT_NEAR(ratio(*p), c.startRatio, 0.02);
  const int before = counter.changes;
  if (c.in) p->zoomIn(0); else p->zoomOut();
  EXPECT_NEAR(ratio(*p), c.endRatio, 0.02);
  EXPECT_EQ(counter.changes, before + 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, PreviewZoom,
                         ::testing::Values(ZoomCase{5, true, 4}, ZoomCase{2, true, 1}, ZoomCase{1, true, 0.5},
                                           ZoomCase{0.5, true, 1.0 / 3}, ZoomCase{1, false, 2},
                                           ZoomCase{1.0 / 3, false, 0.5}, ZoomCase{0.5, false, 1}));

TEST_F(PreviewTest, MagnificationStopsAtItsLimitWithoutAnEmptyPart) {
  makeSource(300, 300);
  auto p = makePreview(200, 200);
  for (int i = 0; i < 100; ++i) p->zoomIn(0);
  const RECTL r = p->sourceRect();
  EXPECT_GE(r.xRight - r.xLeft, PreviewView::kMinExtent);
  EXPECT_GE(r.yTop - r.yBottom, PreviewView::kMinExtent);
  EXPECT_EQ(r.xRight - r.xLeft, 200 / PreviewView::kMaxMagnification);
  // Zooming back out works from there.
  for (int i = 0; i < 100; ++i) p->zoomOut();
  EXPECT_EQ(p->sourceRect().xRight - p->sourceRect().xLeft, 300);
}

TEST_F(PreviewTest, AVeryElongatedPictureKeepsAPreviewOfAtLeastOnePixel) {
  makeSource(4000, 2);
  auto p = makePreview(200, 150);
  EXPECT_GE(p->workingHeight(), 1);
  EXPECT_EQ(p->workingWidth(), 200);
  p->zoomIn(0);
  p->zoomIn(0);
  p->zoomOut();
  EXPECT_GE(p->workingHeight(), 1);
  EXPECT_GE(p->workingWidth(), 1);
  const RECTL r = p->sourceRect();
  EXPECT_GT(r.xRight, r.xLeft);
  EXPECT_GT(r.yTop, r.yBottom);
}

TEST_F(PreviewTest, ADragMovesThePartWithThePointerAndStopsAtTheEdges) {
  makeSource(1000, 800);
  auto p = makePreview(200, 160);
  p->zoomIn(1);
  const RECTL start = p->sourceRect();
  const int before = counter.changes;
  drv.drag(p->window(), 150, 120, 100, 80, 5);
  RECTL r = p->sourceRect();
  EXPECT_EQ(r.xLeft, start.xLeft + 50);
  EXPECT_EQ(r.yBottom, start.yBottom + 40);
  EXPECT_EQ(counter.changes, before + 1);
  // Far beyond the lower left corner: the part stops at the picture's edge and keeps its size.
  for (int i = 0; i < 4; ++i) {
    drv.pumpFor(1000);  // not a double click
    drv.drag(p->window(), 20, 20, 200, 160, 3);
  }
  r = p->sourceRect();
  EXPECT_EQ(r.xLeft, 0);
  EXPECT_EQ(r.yBottom, 0);
  EXPECT_EQ(r.xRight - r.xLeft, start.xRight - start.xLeft);
  EXPECT_EQ(r.yTop - r.yBottom, start.yTop - start.yBottom);
  // What is shown is the picture from its corner.
  EXPECT_EQ(drv.pixelIn(p->window(), 1 + (200 - p->workingWidth()) / 2, 1 + (160 - p->workingHeight()) / 2) & 255u,
            sourceByte(0, 0, 0));
}

// The end of a started program arrives while the user drags the preview: it is kept for after
// the drag and reaches its window.
struct Ended {
  int count = 0;
  ULONG code = 0;
};
Ended gEnded;
MRESULT endProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_APPTERMINATENOTIFY) {
    ++gEnded.count;
    gEnded.code = LONGFROMMP(mp2);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(PreviewTest, ADragKeepsTheEndMessageOfAProgramThatEndsMeanwhile) {
  gEnded = Ended();
  WinRegisterClass(drv.hab(), "PreviewEndNotify", endProc, 0, 0);
  HWND notify = WinCreateWindow(HWND_DESKTOP, "PreviewEndNotify", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 5, nullptr, nullptr);
  makeSource(1000, 800);
  auto p = makePreview(200, 160);
  p->zoomIn(1);
  ASSERT_NE(startExternalProgram("/bin/sh", "-c \"sleep 0.3; exit 7\"", "/", "", 0, 1, notify), 0u);
  bool queuedDuringDrag = false;
  int endedBeforeRelease = -1;
  const RECTL where = drv.desktopRect(p->window());
  // While the button is held the program ends (it lasts long enough to end during the drag);
  // its end message is queued meanwhile.
  drv.whenIdle([&] {
    for (int i = 0; i < 250 && !queuedDuringDrag; ++i) {
      usleep(20 * 1000);
      QMSG q;
      queuedDuringDrag = WinPeekMsg(drv.hab(), &q, notify, WM_APPTERMINATENOTIFY, WM_APPTERMINATENOTIFY, PM_NOREMOVE);
    }
  });
  drv.whenIdle([&] {
    endedBeforeRelease = gEnded.count;
    drv.releaseAtDesktop(where.xLeft + 60, where.yBottom + 50);
  });
  drv.press(p->window(), 100, 80);  // the drag runs the steps queued above
  drv.runSteps();
  EXPECT_TRUE(queuedDuringDrag);
  EXPECT_EQ(endedBeforeRelease, 0);  // the drag dispatches nothing
  EXPECT_TRUE(drv.pumpUntil([] { return gEnded.count > 0; }, 1000, 3000));
  EXPECT_EQ(gEnded.count, 1);
  EXPECT_EQ(gEnded.code, 7u);
  WinDestroyWindow(notify);
}

}  // namespace
