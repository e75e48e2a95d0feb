// Frames as a user meets them: repainting at every depth, frame controls following the
// activation, minimised frames, the system menu and its keys.
#include <gtest/gtest.h>

#include "win_test_support.h"

using namespace wintest;

namespace {

const ULONG kPictureFlags = 0x8FF;

// A client without clip-children paints over the frames inside it, so those frames' own
// windows must be repainted too, at every depth.
TEST(WinFrameUser, RepaintingAClientRepaintsTheWindowsOfTheFramesInsideIt) {
  Fixture fx;
  HWND mainClient, picClient, coverClient;
  fx.frame(HWND_DESKTOP, 0, 0, 800, 600, &mainClient);
  fx.frame(mainClient, 50, 50, 300, 200, &picClient, kPictureFlags);
  HWND view = WinCreateWindow(picClient, kClass, "", WS_VISIBLE, 10, 10, 60, 40, picClient, HWND_TOP, 7,
                              nullptr, nullptr);
  hook() = paintWith([&](HWND h) { return h == view ? CLR_BLUE : h == picClient ? CLR_RED : CLR_PALEGRAY; });
  for (HWND c : {mainClient, picClient, view}) WinInvalidateRect(c, nullptr, FALSE);
  fx.drv.pump();
  RECTL pr = fx.drv.desktopRect(picClient), vr = fx.drv.desktopRect(view);
  LONG px = pr.xRight - 20, py = pr.yTop - 20, vx = vr.xLeft + 5, vy = vr.yBottom + 5;
  ULONG red = fx.drv.pixel(px, py), blue = fx.drv.pixel(vx, vy);
  ASSERT_NE(red, blue);
  // The main client repaints an area across the picture window (as a timer or a scroll does).
  log().clear();
  RECTL strip = fx.drv.desktopRect(mainClient);
  RECTL across{0, 0, strip.xRight - strip.xLeft, strip.yTop - strip.yBottom};
  WinInvalidateRect(mainClient, &across, FALSE);
  fx.drv.pump();
  EXPECT_FALSE(seen(picClient, WM_PAINT).empty());
  EXPECT_FALSE(seen(view, WM_PAINT).empty());
  EXPECT_EQ(fx.drv.pixel(px, py), red);
  EXPECT_EQ(fx.drv.pixel(vx, vy), blue);
  // Uncovered by a top-level window going away: the same at every depth.
  HWND cover = fx.frame(HWND_DESKTOP, pr.xLeft - 20, pr.yBottom - 20, 200, 150, &coverClient);
  log().clear();
  WinDestroyWindow(cover);
  fx.drv.pump();
  EXPECT_FALSE(seen(view, WM_PAINT).empty());
  EXPECT_EQ(fx.drv.pixel(vx, vy), blue);
}

// The pixels of a window on the desktop, every other pixel.
std::vector<ULONG> pixelsOf(pmtest::Driver& drv, HWND h) {
  RECTL r = drv.desktopRect(h);
  std::vector<ULONG> px;
  for (LONG y = r.yBottom; y < r.yTop; y += 2)
    for (LONG x = r.xLeft; x < r.xRight; x += 2) px.push_back(drv.pixel(x, y));
  return px;
}

TEST(WinFrameUser, FrameControlsFollowTheActivation) {
  Fixture fx;
  HWND ca, cb;
  HWND a = fx.frame(HWND_DESKTOP, 10, 10, 300, 200, &ca);
  fx.frame(HWND_DESKTOP, 350, 10, 300, 200, &cb);
  HWND parts[] = {WinWindowFromID(a, FID_SYSMENU), WinWindowFromID(a, FID_MINMAX), WinWindowFromID(a, FID_TITLEBAR)};
  auto fresh = [&](HWND h) {
    WinInvalidateRect(h, nullptr, TRUE);
    fx.drv.pump();
    return pixelsOf(fx.drv, h);
  };
  ASSERT_FALSE(fx.drv.active(a));
  std::vector<ULONG> inactive[3];
  for (int i = 0; i < 3; ++i) {
    inactive[i] = pixelsOf(fx.drv, parts[i]);
    EXPECT_EQ(inactive[i], fresh(parts[i])) << i;
  }
  fx.drv.click(ca, 20, 20);
  ASSERT_TRUE(fx.drv.active(a));
  for (int i = 0; i < 3; ++i) {
    std::vector<ULONG> now = pixelsOf(fx.drv, parts[i]);
    EXPECT_NE(now, inactive[i]) << i;
    EXPECT_EQ(now, fresh(parts[i])) << i;
  }
  fx.drv.click(cb, 20, 20);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pixelsOf(fx.drv, parts[i]), inactive[i]) << i;
}

}  // namespace
