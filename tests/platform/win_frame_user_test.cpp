// Frames as a user meets them: repainting at every depth, frame controls following the
// activation, minimised frames, the system menu and its keys.
#include <gtest/gtest.h>

#include <string>

#include "dlg_test_support.h"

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

struct Minimised : Fixture {
  HWND mainFrame, mainClient, pic, picClient;
  Minimised() {
    mainFrame = frame(HWND_DESKTOP, 0, 0, 900, 700, &mainClient);
    pic = frame(mainClient, 40, 40, 400, 300, &picClient, kPictureFlags);
    // The picture client keeps the mouse and the keys to itself, as a painting program does.
    hook() = [this](HWND h, ULONG m, MPARAM, MPARAM, MRESULT* r) {
      if (h != picClient || (m != WM_BUTTON1DBLCLK && m != WM_BUTTON1DOWN && m != WM_CHAR)) return false;
      *r = MRFROMLONG(TRUE);
      return true;
    };
    WinSetWindowPos(pic, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    drv.pump();
  }
  bool minimised(HWND f) { return WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED; }
};

TEST(WinFrameUser, MinimisedChildFrameRestoresByDoubleClickEvenWhenTheClientKeepsTheMouse) {
  Minimised t;
  ASSERT_TRUE(t.minimised(t.pic));
  log().clear();
  t.drv.doubleClick(t.pic, 10, 10);
  EXPECT_FALSE(t.minimised(t.pic));
  EXPECT_TRUE(seen(t.picClient, WM_BUTTON1DBLCLK).empty());
  SWP swp;
  WinQueryWindowPos(t.pic, &swp);
  EXPECT_EQ(swp.cx, 400);
  EXPECT_EQ(swp.cy, 300);
}

TEST(WinFrameUser, MinimisedChildFrameMovesByDragAndRestoresByTheKeyboard) {
  Minimised t;
  SWP before, after;
  WinQueryWindowPos(t.pic, &before);
  t.drv.drag(t.pic, 10, 10, 40, 30);
  WinQueryWindowPos(t.pic, &after);
  EXPECT_EQ(after.x, before.x + 30);
  EXPECT_EQ(after.y, before.y + 20);
  EXPECT_TRUE(t.minimised(t.pic));
  ASSERT_TRUE(t.drv.active(t.pic));
  t.drv.key(VK_NEWLINE, '\r');
  EXPECT_FALSE(t.minimised(t.pic));
  WinSetWindowPos(t.pic, 0, 0, 0, 0, 0, SWP_MINIMIZE | SWP_ACTIVATE);
  t.drv.pump();
  ASSERT_TRUE(t.minimised(t.pic));
  t.drv.key(VK_F5, 0, KC_CTRL);  // the restore key of a frame inside a window
  EXPECT_FALSE(t.minimised(t.pic));
}

// A frame with an icon shows the icon when minimised, not a corner of its client; the main
// frame comes back even where no window manager restores the host window.
TEST(WinFrameUser, MinimisedFrameWithAnIconShowsItAndComesBack) {
  Fixture fx;
  HWND client;
  HWND f = fx.frame(HWND_DESKTOP, 100, 100, 500, 400, &client,
                    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_ICON);
  hook() = paintWith([](HWND) { return CLR_RED; });
  WinInvalidateRect(client, nullptr, FALSE);
  fx.drv.pump();
  RECTL cr = fx.drv.desktopRect(client);
  ULONG red = fx.drv.pixel(cr.xLeft + 5, cr.yBottom + 5);
  WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  fx.drv.pump();
  EXPECT_FALSE(WinIsWindowVisible(client));
  RECTL fr = fx.drv.desktopRect(f);
  EXPECT_EQ(fr.xRight - fr.xLeft, 64);
  int redPixels = 0;
  for (LONG y = fr.yBottom; y < fr.yTop; ++y)
    for (LONG x = fr.xLeft; x < fr.xRight; ++x) redPixels += fx.drv.pixel(x, y) == red;
  EXPECT_EQ(redPixels, 0);
  fx.drv.saveScreenshot("frame_minimised_icon.png");
  fx.drv.doubleClick(f, 30, 30);
  EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_TRUE(WinIsWindowVisible(client));
  WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MINIMIZE | SWP_ACTIVATE);
  fx.drv.pump();
  fx.drv.key(VK_F5, 0, KC_ALT);
  EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_EQ(fx.drv.pixel(cr.xLeft + 5, cr.yBottom + 5), red);
}

// The system menu a frame shows: its items with their keys, as the frame's flags allow.
struct SystemMenu {
  HWND menu = 0;
  std::vector<std::string> items;
  void read(HWND client) {
    for (const Seen& s : seen(client, WM_INITMENU)) menu = HWNDFROMMP(s.mp2);
    LONG n = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) {
      USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0));
      char buf[64] = "";
      WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), MPFROMP(buf));
      bool off = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_DISABLED)));
      items.push_back(std::string(off ? "-" : "") + buf);
    }
  }
  void click(USHORT id) {
    RECTL r;
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r));
    dlgtest::inputClick(menu, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
  }
};

TEST(WinFrameUser, SystemMenuOffersTheFrameCommandsWithTheirKeys) {
  Fixture fx;
  HWND client;
  HWND f = fx.frame(HWND_DESKTOP, 100, 100, 400, 300, &client);
  SystemMenu sm;
  fx.drv.whenIdle([&] {
    sm.read(client);
    fx.drv.saveScreenshot("frame_system_menu.png");
    sm.click(SC_MINIMIZE);
  });
  fx.drv.click(WinWindowFromID(f, FID_SYSMENU), 5, 5);
  std::vector<std::string> want = {"-~Restore\tAlt+F5", "~Move\tAlt+F7", "~Size\tAlt+F8",
                                   "Mi~nimize\tAlt+F9", "Ma~ximize\tAlt+F10", "", "~Close\tAlt+F4"};
  EXPECT_EQ(sm.items, want);
  EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_FALSE(WinIsWindow(fx.drv.hab(), sm.menu));

  // By the keyboard: Alt+Space opens it on its first item, Enter chooses.
  WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE);
  for (int i = 0; i < 4; ++i) fx.drv.whenIdle([&] { dlgtest::inputKey(VK_DOWN); });
  fx.drv.whenIdle([&] { dlgtest::inputKey(VK_NEWLINE, '\r'); });
  fx.drv.key(VK_SPACE, ' ', KC_ALT);
  EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MAXIMIZED);
  fx.drv.key(VK_F5, 0, KC_ALT);
  EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MAXIMIZED);

  // Moving and sizing with the arrow keys; Esc puts the frame back.
  SWP a, b;
  WinQueryWindowPos(f, &a);
  fx.drv.whenIdle([&] { dlgtest::inputKey(VK_RIGHT); });
  fx.drv.whenIdle([&] { dlgtest::inputKey(VK_RIGHT); });
  fx.drv.whenIdle([&] { dlgtest::inputKey(VK_UP); });
  fx.drv.whenIdle([&] { dlgtest::inputKey(VK_NEWLINE, '\r'); });
  fx.drv.key(VK_F7, 0, KC_ALT);
  WinQueryWindowPos(f, &b);
  EXPECT_EQ(b.x, a.x + 16);
  EXPECT_EQ(b.y, a.y + 8);
  fx.drv.whenIdle([&] { dlgtest::inputKey(VK_RIGHT); });  // picks the right edge
  fx.drv.whenIdle([&] { dlgtest::inputKey(VK_RIGHT); });
  fx.drv.whenIdle([&] { dlgtest::inputKey(VK_NEWLINE, '\r'); });
  fx.drv.key(VK_F8, 0, KC_ALT);
  WinQueryWindowPos(f, &a);
  EXPECT_EQ(a.cx, b.cx + 8);
  fx.drv.whenIdle([&] { dlgtest::inputKey(VK_LEFT); });
  fx.drv.whenIdle([&] { dlgtest::inputKey(VK_ESC); });
  fx.drv.key(VK_F7, 0, KC_ALT);
  WinQueryWindowPos(f, &b);
  EXPECT_EQ(b.x, a.x);

  log().clear();
  fx.drv.key(VK_F4, 0, KC_ALT);
  EXPECT_FALSE(seen(client, WM_CLOSE).empty());
}

TEST(WinFrameUser, SystemMenuHoldsOnlyWhatTheFrameFlagsAllow) {
  Fixture fx;
  HWND client;
  HWND f = fx.frame(HWND_DESKTOP, 100, 100, 300, 200, &client, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER);
  SystemMenu sm;
  fx.drv.whenIdle([&] {
    sm.read(client);
    dlgtest::inputKey(VK_ESC);
  });
  fx.drv.click(WinWindowFromID(f, FID_SYSMENU), 5, 5);
  std::vector<std::string> want = {"~Move\tAlt+F7", "", "~Close\tAlt+F4"};
  EXPECT_EQ(sm.items, want);
  SWP before, after;
  WinQueryWindowPos(f, &before);
  fx.drv.key(VK_F8, 0, KC_ALT);  // no sizing border: the key is not the frame's
  fx.drv.key(VK_F9, 0, KC_ALT);
  WinQueryWindowPos(f, &after);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
}

// The frame's border has depth: a light outer edge at the top and left, a dark one at the
// bottom and right, and the opposite on its inner edge.
TEST(WinFrameUser, FrameBorderHasLightAndDarkEdges) {
  Fixture fx;
  HWND client;
  HWND f = fx.frame(HWND_DESKTOP, 50, 50, 300, 200, &client);
  auto sys = [](LONG c) { return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, c, 0)); };
  LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  EXPECT_EQ(fx.drv.pixelIn(f, 0, 100), sys(SYSCLR_BUTTONLIGHT));
  EXPECT_EQ(fx.drv.pixelIn(f, 150, 199), sys(SYSCLR_BUTTONLIGHT));
  EXPECT_EQ(fx.drv.pixelIn(f, 299, 100), sys(SYSCLR_SHADOW));
  EXPECT_EQ(fx.drv.pixelIn(f, 150, 0), sys(SYSCLR_SHADOW));
  EXPECT_EQ(fx.drv.pixelIn(f, b - 1, 100), sys(SYSCLR_SHADOW));
  EXPECT_EQ(fx.drv.pixelIn(f, 299 - (b - 1), 100), sys(SYSCLR_BUTTONLIGHT));
  EXPECT_EQ(fx.drv.pixelIn(f, 1, 100), sys(SYSCLR_ACTIVEBORDER));
}

}  // namespace
