// WinScrollWindow: the pixels still valid move, what they uncover is repainted, pixels hidden
// or waiting for a repaint are never copied, and pending repaints move with the contents.
#include <gtest/gtest.h>

#include "win_test_support.h"

using namespace wintest;

namespace {

// Paints column x of a window in a colour of its own, so that a moved column is recognisable.
LONG columnColour(LONG x) { return static_cast<LONG>(0x010203u * static_cast<ULONG>((x % 80 + 80) % 80 + 1)); }

struct Scrolled : Fixture {
  HWND client = 0;
  LONG shift = 0;  // how far the contents have moved left
  std::vector<RECTL> painted;
  Scrolled() {
    frame(HWND_DESKTOP, 40, 40, 300, 200, &client);
    hook() = [this](HWND h, ULONG m, MPARAM, MPARAM, MRESULT*) {
      if (h != client || m != WM_PAINT) return false;
      RECTL r;
      HPS ps = WinBeginPaint(h, 0, &r);
      painted.push_back(r);
      GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
      for (LONG x = r.xLeft; x < r.xRight; ++x) {
        RECTL col{x, r.yBottom, x + 1, r.yTop};
        WinFillRect(ps, &col, columnColour(x + shift));
      }
      WinEndPaint(ps);
      return true;
    };
    WinInvalidateRect(client, nullptr, FALSE);
    drv.pump();
    painted.clear();
  }
  int wrongColumns() {
    RECTL r;
    WinQueryWindowRect(client, &r);
    int bad = 0;
    for (LONG x = 0; x < r.xRight; ++x)
      if (drv.pixelIn(client, x, r.yTop / 2) != static_cast<ULONG>(columnColour(x + shift))) ++bad;
    return bad;
  }
};

TEST(WinScrollWindow, MovesThePixelsAndRepaintsOnlyTheUncoveredStrip) {
  Scrolled s;
  RECTL whole;
  WinQueryWindowRect(s.client, &whole);
  s.shift = 7;
  RECTL update;
  EXPECT_EQ(WinScrollWindow(s.client, -7, 0, nullptr, nullptr, 0, &update, SW_INVALIDATERGN), RGN_RECT);
  EXPECT_EQ(update.xLeft, whole.xRight - 7);
  s.drv.pump();
  ASSERT_EQ(s.painted.size(), 1u);
  EXPECT_EQ(s.painted[0].xLeft, whole.xRight - 7);
  EXPECT_EQ(s.painted[0].xRight, whole.xRight);
  EXPECT_EQ(s.wrongColumns(), 0);
  // Without SW_INVALIDATERGN nothing is painted.
  s.painted.clear();
  WinScrollWindow(s.client, 0, 3, nullptr, nullptr, 0, nullptr, 0);
  s.drv.pump();
  EXPECT_TRUE(s.painted.empty());
}

TEST(WinScrollWindow, PixelsCoveredByAnotherWindowOrWaitingForPaintAreNotCopied) {
  Scrolled s;
  RECTL whole;
  WinQueryWindowRect(s.client, &whole);
  // A window over the right half of the client: its pixels there are not the client's.
  RECTL d = s.drv.desktopRect(s.client);
  HWND coverClient;
  s.frame(HWND_DESKTOP, d.xLeft + 150, d.yBottom - 30, 200, 260, &coverClient);
  s.drv.pump();
  s.painted.clear();
  // A pending repaint of a strip moves with the contents; what came from under the other
  // window is painted, not copied.
  const RECTL pending{100, 0, 110, whole.yTop};
  WinInvalidateRect(s.client, &pending, FALSE);
  s.shift = 40;
  WinScrollWindow(s.client, -40, 0, nullptr, nullptr, 0, nullptr, SW_INVALIDATERGN);
  RECTL waiting;
  ASSERT_TRUE(WinQueryUpdateRect(s.client, &waiting));
  EXPECT_EQ(waiting.xLeft, 60);
  EXPECT_EQ(waiting.xRight, whole.xRight);
  s.drv.pump();
  bool strip = false, fromUnder = false;
  for (const RECTL& r : s.painted) {
    strip |= r.xLeft <= 60 && r.xRight >= 70;
    fromUnder |= r.xLeft <= 110 && r.xRight >= 150;
  }
  EXPECT_TRUE(strip);
  EXPECT_TRUE(fromUnder);
  WinDestroyWindow(WinQueryWindow(coverClient, QW_PARENT));
  s.drv.pump();
  EXPECT_EQ(s.wrongColumns(), 0);
}

}  // namespace
