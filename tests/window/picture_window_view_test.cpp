// Picture windows as a user meets them in the running program: opened, placed and zoomed to
// fit, zoomed by the menu and the keyboard, scrolled by the bars and the keys, with every
// visible pixel where the picture puts it.
#include <gtest/gtest.h>

#include <cstring>

#include "picture_window_program.h"

using namespace picwintest;

namespace {

using PictureWindowView = ProgramTest;

TEST_F(PictureWindowView, APictureOpensTitledPlacedAndZoomedToFit) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 3000, 2000, "/pictures/holiday.jpg");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(rec().pictureWindows.at(0), w);
  EXPECT_EQ(rec().settings.currentPicture, w);
  EXPECT_TRUE(drv.visible(w->frameWindow));
  EXPECT_TRUE(drv.active(w->frameWindow));
  // Too large for the main window: zoomed out by whole steps until it fits, the frame sized to it.
  const SWP m = pos(rec().mainClient), c = pos(w->clientWindow), f = pos(w->frameWindow);
  ASSERT_LT(w->zoom, 1.0);
  const LONG n = static_cast<LONG>(1 / w->zoom + 0.001);
  EXPECT_DOUBLE_EQ(w->zoom, 1.0 / n);
  EXPECT_LE(3000 / n, c.cx);
  EXPECT_LE(2000 / n, c.cy);
  EXPECT_TRUE(3000 / (n - 1) > c.cx || 2000 / (n - 1) > c.cy) << "one step larger would fit";
  EXPECT_GE(f.x + f.cx, 0);
  EXPECT_LE(f.x + f.cx, m.cx);
  EXPECT_LE(f.y + f.cy, m.cy);
  EXPECT_EQ(title(w), "... 1:" + std::to_string(n) + " - /pictures/holiday.jpg 3000*2000*24");
  EXPECT_EQ(mismatches(w), 0);
}

TEST_F(PictureWindowView, ZoomStepsByTheMenuAndTheKeyboard) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 90);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->zoom, 1.0);
  command(w, IDM_ZOOM_PLUS);
  EXPECT_EQ(w->zoom, 2.0);
  EXPECT_EQ(title(w).substr(0, 8), "... 2:1 ");
  EXPECT_EQ(mismatches(w), 0);
  drv.key(0, 'i', KC_CTRL);
  EXPECT_EQ(w->zoom, 3.0);
  EXPECT_EQ(mismatches(w), 0);
  drv.key(0, '1', KC_CTRL);
  EXPECT_EQ(w->zoom, 1.0);
  drv.key(0, 'o', KC_CTRL);
  EXPECT_DOUBLE_EQ(w->zoom, 0.5);
  command(w, IDM_ZOOM_MINUS);
  EXPECT_DOUBLE_EQ(w->zoom, 1.0 / 3);
  EXPECT_EQ(title(w).substr(0, 8), "... 1:3 ");
  EXPECT_EQ(mismatches(w, 1), 0);
  command(w, IDM_ZOOM_PLUS);
  EXPECT_DOUBLE_EQ(w->zoom, 0.5);
  command(w, IDM_ZOOM_PLUS);
  EXPECT_EQ(w->zoom, 1.0);
  // The limits: 64 and 1/64 go no further.
  PictureWindow::setZoom(w, 64, nullptr);
  command(w, IDM_ZOOM_PLUS);
  EXPECT_EQ(w->zoom, 64.0);
  PictureWindow::setZoom(w, 1.0 / 64, nullptr);
  command(w, IDM_ZOOM_MINUS);
  EXPECT_DOUBLE_EQ(w->zoom, 1.0 / 64);
}

TEST_F(PictureWindowView, AZoomCommandActsOnItsOwnWindowEvenWithoutACurrentOne) {
  PictureWindow* a = open(PIC_KIND_COLOR24, 100, 80, "/p/a.bmp");
  PictureWindow* b = open(PIC_KIND_GRAY8, 100, 80, "/p/b.bmp");
  ASSERT_TRUE(a && b);
  rec().settings.currentPicture = nullptr;
  command(a, IDM_ZOOM_PLUS);
  EXPECT_EQ(a->zoom, 2.0);
  EXPECT_EQ(b->zoom, 1.0);
  rec().settings.currentPicture = b;
  command(a, IDM_ZOOM_100);
  EXPECT_EQ(a->zoom, 1.0);
  EXPECT_EQ(b->zoom, 1.0);
}

TEST_F(PictureWindowView, ASmallPictureIsCentredWithTheAreaAroundFilled) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 100, 80);
  ASSERT_NE(w, nullptr);
  // A frame larger than its picture: the picture sits in the middle.
  WinSetWindowPos(w->frameWindow, 0, 10, 10, 400, 300, SWP_SIZE | SWP_MOVE);
  drv.pump();
  EXPECT_LT(w->originX, 0);
  EXPECT_LT(w->originY, 0);
  EXPECT_EQ(w->originX, (100 - w->clientWidth) / 2);
  drv.saveScreenshot("picture_window_centred.png");
  EXPECT_FALSE(drv.enabled(w->horzScrollBar));
  EXPECT_FALSE(drv.enabled(w->vertScrollBar));
  EXPECT_EQ(mismatches(w, 1), 0);
  // Scrolling does nothing in a direction the picture fits.
  scroll(w, WM_HSCROLL, SB_LINERIGHT);
  EXPECT_EQ(w->originX, (100 - w->clientWidth) / 2);
}

// The pixels after every kind of scroll, at zooms above, at and below 1.
TEST_F(PictureWindowView, ScrollBarsAndKeysScrollWithThePixelsWhereTheyBelong) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 1601, 1203);
  ASSERT_NE(w, nullptr);
  WinSetWindowPos(w->frameWindow, 0, 10, 10, 330, 260, SWP_SIZE | SWP_MOVE);
  drv.pump();
  for (double zoom : {1.0, 3.0, 0.5, 0.25, 1.0 / 3}) {
    SCOPED_TRACE(zoom);
    const POINTL middle{800, 600};
    PictureWindow::setZoom(w, zoom, &middle);
    drv.pump();
    EXPECT_EQ(mismatches(w), 0);
    const LONG x0 = w->originX;
    scroll(w, WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(w->originX, static_cast<LONG>(x0 + std::max(10 * zoom, 1.0)));
    EXPECT_EQ(mismatches(w, 1), 0);
    const LONG y0 = w->originY;
    scroll(w, WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(w->originY, std::max<LONG>(0, y0 - std::max<LONG>(1, static_cast<LONG>(zoom))));
    EXPECT_EQ(mismatches(w), 0);
    scroll(w, WM_HSCROLL, SB_PAGERIGHT);
    scroll(w, WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(mismatches(w), 0);
    // The slider dragged to its ends: the right and top edges of the picture.
    scroll(w, WM_HSCROLL, SB_SLIDERTRACK, 30000);
    const LONG z = zoom > 1 ? static_cast<LONG>(zoom) : 1;
    EXPECT_EQ(w->originX, (w->zoomedWidth - w->clientWidth) / z * z);
    scroll(w, WM_VSCROLL, SB_SLIDERPOSITION, 0);
    EXPECT_EQ(w->originY, (w->zoomedHeight - w->clientHeight) / z * z);
    EXPECT_EQ(mismatches(w, 1), 0);
    // The arrow keys through the bars.
    WinSetFocus(HWND_DESKTOP, w->clientWindow);
    const LONG x1 = w->originX, y1 = w->originY;
    drv.key(VK_LEFT);
    drv.key(VK_DOWN);
    EXPECT_LT(w->originX, x1);
    EXPECT_LT(w->originY, y1);
    EXPECT_EQ(mismatches(w), 0);
    drv.key(VK_RIGHT);
    drv.key(VK_UP);
    EXPECT_EQ(mismatches(w), 0);
  }
  drv.saveScreenshot("picture_window_scrolled.png");
}

}  // namespace
