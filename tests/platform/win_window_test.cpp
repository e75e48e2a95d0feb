// Window relations, lookup, presentation parameters, z-order of owned windows, rectangles, the
// desktop following the host, presentation of changed rectangles, alarms.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/host.h"
#include "win_test_support.h"

using namespace wintest;

namespace {

TEST(WinWindow, WindowFromPointFindsTheTopmostDescendant) {
  Fixture fx;
  HWND mainClient, aClient, bClient;
  HWND mainFrame = fx.frame(HWND_DESKTOP, 0, 0, 800, 600, &mainClient);
  HWND a = fx.frame(mainClient, 10, 10, 300, 200, &aClient);
  HWND b = fx.frame(mainClient, 100, 50, 300, 200, &bClient);
  RECTL rb = fx.drv.desktopRect(bClient);
  // The frames overlap here: a spans 10 to 310 across and b starts at 100. The frame helper puts
  // each new window on top, so b wins until a is raised.
  POINTL p{rb.xLeft + 5, rb.yBottom + 5};  // over both frames; b is on top
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, TRUE), bClient);
  // With FALSE the search stops at the desktop's immediate children, so the answer is the outer
  // frame rather than the client nested in it.
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, FALSE), mainFrame);
  WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, TRUE), aClient);
  // This starts as a desktop point, right of both inner frames (b ends at 400 in the client), and
  // is then mapped to client coordinates. With no child there, the searched window itself is the
  // answer.
  POINTL inClient{790, 20};
  WinMapWindowPoints(HWND_DESKTOP, mainClient, &inClient, 1);
  EXPECT_EQ(WinWindowFromPoint(mainClient, &inClient, FALSE), mainClient);
  POINTL outside{-5, 5};
  EXPECT_EQ(WinWindowFromPoint(mainClient, &outside, TRUE), 0u);
  // Hidden windows are passed over, so the same point now falls through both frames to the client
  // behind them.
  WinShowWindow(b, FALSE);
  WinShowWindow(a, FALSE);
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, TRUE), mainClient);
}

TEST(WinWindow, PresentationFontIsInheritedAndInvalidValuesAreIgnored) {
  Fixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 0, 0, 300, 200, &client);
  HWND child = WinCreateWindow(client, kClass, "", WS_VISIBLE, 0, 0, 10, 10, client, HWND_TOP, 3, nullptr, nullptr);
  const char* font = "9.WarpSans";
  // The length counts the terminating zero, hence the + 1.
  ASSERT_TRUE(WinSetPresParam(frame, PP_FONTNAMESIZE, (ULONG)strlen(font) + 1, (PVOID)font));
  char buf[64] = {0};
  ULONG found = 0;
  // The font was set only on the frame, so the child has to find it by climbing through the
  // client. With QPF_NOINHERIT the climb is left out and nothing is found.
  EXPECT_GT(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, &found, sizeof buf, buf, 0), 0u);
  EXPECT_STREQ(buf, "9.WarpSans");
  EXPECT_EQ(found, (ULONG)PP_FONTNAMESIZE);
  EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, QPF_NOINHERIT), 0u);
  // Each string lacks a usable size or a face name. A refused value must leave the earlier font in
  // place, which the query after the loop confirms.
  for (const char* bad : {"0.", "12.", ".Face", "x.Face", "0.Face"})
    EXPECT_FALSE(WinSetPresParam(frame, PP_FONTNAMESIZE, (ULONG)strlen(bad) + 1, (PVOID)bad)) << bad;
  WinQueryPresParam(child, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, 0);
  EXPECT_STREQ(buf, "9.WarpSans");
}

TEST(WinWindow, OwnedTopLevelWindowsStayAboveTheirOwner) {
  Fixture fx;
  HWND mainClient, dlgClient, otherClient;
  HWND mainFrame = fx.frame(HWND_DESKTOP, 0, 0, 500, 400, &mainClient);
  HWND dlg = fx.frame(HWND_DESKTOP, 50, 50, 200, 150, &dlgClient);
  HWND other = fx.frame(HWND_DESKTOP, 60, 60, 200, 150, &otherClient);
  // The owner given is the client, not the frame, yet the dialog is expected to stay above the
  // whole top-level frame that contains it.
  WinSetOwner(dlg, mainClient);
  WinSetWindowPos(mainFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), dlg);
  EXPECT_EQ(WinQueryWindow(dlg, QW_NEXT), mainFrame);
  // An unrelated window may still go above the owned one; activating the owner's frame afterwards
  // brings the dialog back on top with it.
  WinSetActiveWindow(HWND_DESKTOP, other);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), other);
  WinSetActiveWindow(HWND_DESKTOP, mainFrame);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), dlg);
}

TEST(WinWindow, TextIsCutOnACharacterBoundary) {
  Fixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 0, 0, 300, 200, &client);
  WinSetWindowText(frame, "Gr\xC3\xBC\xC3\x9F");  // "Grüß"
  char buf[4];  // room for three bytes: the "ü" would be cut in half
  EXPECT_EQ(WinQueryWindowText(frame, sizeof buf, buf), 2);
  EXPECT_STREQ(buf, "Gr");
  // The cut affects only the caller's buffer: the title bar still holds all six bytes.
  EXPECT_EQ(fx.drv.text(WinWindowFromID(frame, FID_TITLEBAR)), "Gr\xC3\xBC\xC3\x9F");
}

// Two input rectangles with the expected results; inter is compared only when intersects is true.
struct RectCase {
  RECTL a, b;
  bool unionNonEmpty;
  RECTL uni;
  bool intersects;
  RECTL inter;
};

TEST(WinRect, UnionIgnoresEmptyAndIntersectionOfDisjointIsEmpty) {
  // Right and top edges are exclusive. In the third case both rectangles meet at x = 10, so the
  // union spans 0 to 20 but no pixel is shared. In the last, {3, 3, 3, 9} has height but no width
  // and counts as empty.
  const RectCase cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {0, 0, 20, 20}, true, {5, 5, 10, 10}},
      {{0, 0, 0, 0}, {5, 5, 20, 20}, true, {5, 5, 20, 20}, false, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, true, {0, 0, 20, 10}, false, {0, 0, 0, 0}},
      {{3, 3, 3, 9}, {0, 0, 0, 0}, false, {0, 0, 0, 0}, false, {0, 0, 0, 0}},
  };
  for (const RectCase& c : cases) {
    RECTL u, i;
    EXPECT_EQ(bool(WinUnionRect(0, &u, &c.a, &c.b)), c.unionNonEmpty);
    EXPECT_TRUE(WinEqualRect(0, &u, &c.uni));
    EXPECT_EQ(bool(WinIntersectRect(0, &i, &c.a, &c.b)), c.intersects);
    EXPECT_TRUE(WinIsRectEmpty(0, &i) == !c.intersects);
    if (c.intersects) {
      EXPECT_TRUE(WinEqualRect(0, &i, &c.inter));
    }
  }
  RECTL r{0, 0, 10, 10};
  // The left and bottom edges belong to the rectangle, the right and top edges do not: (0, 0) is
  // in, x = 10 or y = 10 is out.
  POINTL inside{0, 0}, right{10, 5}, top{5, 10};
  EXPECT_TRUE(WinPtInRect(0, &r, &inside));
  EXPECT_FALSE(WinPtInRect(0, &r, &right));
  EXPECT_FALSE(WinPtInRect(0, &r, &top));
}

TEST(WinDesktop, FollowsTheHostWindowAndKeepsFramesReachable) {
  Fixture fx;
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  HWND client;
  // The frame's right edge lies 20 pixels from the screen's and its top 30 below, so shrinking the
  // desktop to 640 by 480 must pull it back until it touches both new edges.
  HWND frame = fx.frame(HWND_DESKTOP, cx - 200, cy - 150, 180, 120, &client);
  HostEvent ev;
  ev.type = HostEventType::Resize;
  ev.cx = 640;
  ev.cy = 480;
  hostInjectEvent(ev);
  fx.drv.pump();
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
  RECTL r = fx.drv.desktopRect(frame);
  EXPECT_EQ(r.xRight, 640);
  EXPECT_EQ(r.yTop, 480);
  EXPECT_TRUE(fx.drv.saveScreenshot("win_desktop_resized.png"));
  // Returns to the starting size by the same event path, so the test does not end with the smaller
  // desktop.
  ev.cx = cx;
  ev.cy = cy;
  hostInjectEvent(ev);
  fx.drv.pump();
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), cy);
}

TEST(WinDesktop, ClosingTheHostWindowClosesTheMainFrame) {
  Fixture fx;
  HWND client;
  fx.frame(HWND_DESKTOP, 10, 10, 300, 200, &client);
  HostEvent ev;
  ev.type = HostEventType::Quit;
  hostInjectEvent(ev);
  fx.drv.pump();
  // The Fixture constructor clears the log, so the count covers this test alone. With no hook set,
  // the recorder passes the message on to default processing.
  EXPECT_EQ(seen(client, WM_CLOSE).size(), 1u);
  EXPECT_TRUE(fx.drv.quitSeen());  // the client's default answer to WM_CLOSE
}

TEST(WinDesktop, HostRestoreRestoresAMinimisedMainFrame) {
  Fixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 10, 10, 300, 200, &client);
  WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  ASSERT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
  HostEvent ev;
  ev.type = HostEventType::Restored;
  hostInjectEvent(ev);
  fx.drv.pump();
  EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
  SWP s;
  WinQueryWindowPos(frame, &s);
  // Restoring must bring back the width from before minimising, not just clear the style bit.
  EXPECT_EQ(s.cx, 300);
}

TEST(WinDesktop, OnlyChangedRectanglesArePresented) {
  Fixture fx;
  HWND client;
  fx.frame(HWND_DESKTOP, 100, 100, 400, 300, &client);
  // The hook is set after the frame helper has pumped the first painting, leaving the small
  // rectangle as the only area invalidated afterwards.
  hook() = paintWith([](HWND) { return CLR_YELLOW; });
  RECTL small{10, 10, 30, 25};
  WinInvalidateRect(client, &small, FALSE);
  fx.drv.pump();
  std::vector<RECTL> shown = hostLastPresented();
  ASSERT_FALSE(shown.empty());
  RECTL expect = fx.drv.desktopRect(client);
  // The invalid rectangle was in client coordinates, while presented ones are compared in desktop
  // coordinates. Each must lie inside it; several smaller pieces would also pass.
  expect = RECTL{expect.xLeft + 10, expect.yBottom + 10, expect.xLeft + 30, expect.yBottom + 25};
  for (const RECTL& r : shown) {
    EXPECT_GE(r.xLeft, expect.xLeft);
    EXPECT_GE(r.yBottom, expect.yBottom);
    EXPECT_LE(r.xRight, expect.xRight);
    EXPECT_LE(r.yTop, expect.yTop);
  }
}

TEST(WinDesktop, AlarmsAreCountedAndFlashTheActiveTitle) {
  Fixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 100, 100, 400, 300, &client);
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  // The count is compared with its value before the call, so alarms from earlier do not matter.
  ULONG before = fx.drv.alarms();
  ASSERT_TRUE(WinSendMsg(title, TBM_QUERYHILITE, 0, 0));
  WinAlarm(HWND_DESKTOP, WA_ERROR);
  EXPECT_EQ(fx.drv.alarms(), before + 1);
  // The highlight must be off as soon as WinAlarm returns, before any pumping; pumping for 200
  // then gives the flash time to end.
  EXPECT_FALSE(WinSendMsg(title, TBM_QUERYHILITE, 0, 0));
  fx.drv.pumpFor(200);
  EXPECT_TRUE(WinSendMsg(title, TBM_QUERYHILITE, 0, 0));
}

}  // namespace
