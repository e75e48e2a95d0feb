// Positioning messages, frames and child frames, minimise/maximise/restore, scroll bars, frame
// controls used with the mouse, clipping between overlapping frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "win_test_support.h"

using namespace wintest;

namespace {

// Checks how windows and frames are placed, sized, painted and worked with the mouse, on a host
// whose pixels and input the fixture's driver controls. Windows record the messages they get: a
// test clears log(), acts through a Win call or the driver, and then picks out one window's
// messages with seen(). A function put into hook() meets a message first, and returning false lets
// the usual handling go on. Sent messages can be checked at once, while posted ones and ordinary
// painting need a pump. Coordinates start at the bottom left and y grows upward.
const ULONG kPictureFlags = 0x8FF;

TEST(WinFrame, SizeIsSentFromInsideSetWindowPosWithTrueOldAndNewSizes) {
  Fixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 10, 10, 300, 200, &client);
  RECTL before;
  WinQueryWindowRect(client, &before);
  log().clear();
  WinSetWindowPos(frame, 0, 0, 0, 340, 230, SWP_SIZE);
  auto sizes = seen(client, WM_SIZE);  // no pump: it came synchronously
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ((SHORT)SHORT1FROMMP(sizes[0].mp1), before.xRight);
  EXPECT_EQ((SHORT)SHORT2FROMMP(sizes[0].mp1), before.yTop);
  // WM_SIZE carries the old size in mp1 and the new one in mp2. The frame grows from 300 by 200 to
  // 340 by 230 and its borders keep their thickness, so the client gains the same 40 and 30.
  EXPECT_EQ((SHORT)SHORT1FROMMP(sizes[0].mp2), before.xRight + 40);
  EXPECT_EQ((SHORT)SHORT2FROMMP(sizes[0].mp2), before.yTop + 30);
}

TEST(WinFrame, AdjustWindowPosComesBeforeTheChangeAndItsSwpIsApplied) {
  Fixture fx;
  HWND client;
  fx.frame(HWND_DESKTOP, 10, 10, 300, 200, &client);
  HWND child = WinCreateWindow(client, kClass, "", WS_VISIBLE, 0, 0, 10, 10, client, HWND_TOP, 5, nullptr, nullptr);
  // Starts at a width no window can have, so the check for 10 also fails if the message never
  // comes.
  LONG widthDuring = -1;
  hook() = [&](HWND h, ULONG m, MPARAM mp1, MPARAM, MRESULT*) {
    if (h == child && m == WM_ADJUSTWINDOWPOS) {
      SWP* swp = static_cast<SWP*>(PVOIDFROMMP(mp1));
      RECTL r;
      WinQueryWindowRect(h, &r);
      widthDuring = r.xRight;
      // mp1 points to the request itself, so this 50 replaces the 100 asked for below. The window
      // still measures 10 at this moment, because nothing has been applied yet.
      swp->cx = 50;
    }
    return false;
  };
  WinSetWindowPos(child, 0, 0, 0, 100, -20, SWP_SIZE);  // a negative size is taken as 0
  EXPECT_EQ(widthDuring, 10);
  SWP swp;
  WinQueryWindowPos(child, &swp);
  EXPECT_EQ(swp.cx, 50);
  EXPECT_EQ(swp.cy, 0);
}

TEST(WinFrame, QueryWindowPosReportsHiddenAndTopmostStates) {
  Fixture fx;
  HWND c1, c2;
  HWND f1 = fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &c1);
  HWND f2 = fx.frame(HWND_DESKTOP, 50, 50, 200, 150, &c2);
  SWP swp;
  // f2 was created last and lies above f1. Only the topmost sibling reports SWP_ZORDER together
  // with HWND_TOP.
  WinQueryWindowPos(f2, &swp);
  EXPECT_TRUE(swp.fl & SWP_ZORDER);
  EXPECT_EQ(swp.hwndInsertBehind, HWND_TOP);
  WinQueryWindowPos(f1, &swp);
  EXPECT_FALSE(swp.fl & SWP_ZORDER);
  WinShowWindow(f1, FALSE);
  WinQueryWindowPos(f1, &swp);
  EXPECT_TRUE(swp.fl & SWP_HIDE);
}

// A main frame of 900 by 700 with a picture frame of 400 by 300 inside its client. The log is
// cleared last, so the messages of creation do not count in the tests.
struct PictureFrames : Fixture {
  HWND mainFrame, mainClient, pic, picClient;
  PictureFrames() {
    mainFrame = frame(HWND_DESKTOP, 0, 0, 900, 700, &mainClient);
    pic = frame(mainClient, 40, 40, 400, 300, &picClient, kPictureFlags);
    log().clear();
  }
};

TEST(WinFrame, MinimiseInsideTheClientLeavesOnlyTheClientAndRestoresOnDoubleClick) {
  PictureFrames t;
  // Starts true, so the EXPECT_FALSE below also fails if WM_MINMAXFRAME never reaches the client.
  bool minimisedDuringMinMax = true;
  ULONG swpFlags = 0;
  hook() = [&](HWND h, ULONG m, MPARAM mp1, MPARAM, MRESULT*) {
    if (h == t.picClient && m == WM_MINMAXFRAME) {
      // The message comes before the change: the style must not yet say minimised, while the flags
      // in the SWP already name what is about to happen.
      minimisedDuringMinMax = WinQueryWindowULong(t.pic, QWL_STYLE) & WS_MINIMIZED;
      swpFlags = static_cast<SWP*>(PVOIDFROMMP(mp1))->fl;
    }
    return false;
  };
  WinSetWindowPos(t.pic, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  EXPECT_FALSE(minimisedDuringMinMax);
  EXPECT_TRUE(swpFlags & SWP_MINIMIZE);
  EXPECT_TRUE(WinQueryWindowULong(t.pic, QWL_STYLE) & WS_MINIMIZED);
  // The title stays as a caption along the bottom edge.
  const HWND title = WinWindowFromID(t.pic, FID_TITLEBAR);
  EXPECT_TRUE(WinIsWindowVisible(title));
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(t.pic, FID_MENU)));
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(t.pic, FID_VERTSCROLL)));
  EXPECT_FALSE(seen(t.picClient, WM_SIZE).empty());

  // The program sizes the minimised frame for its thumbnail; the client fills it above the
  // caption, which takes the frame's width.
  RECTL r{0, 0, 60, 15};
  // With FALSE the call turns a client rectangle into the frame rectangle around it, so the 60 by
  // 15 of the thumbnail grows by what the minimised frame adds. For a caption of height h the
  // frame becomes 15 + h high.
  WinCalcFrameRect(t.pic, &r, FALSE);
  WinSetWindowPos(t.pic, 0, 0, 0, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_SIZE);
  SWP fs, cs, ts;
  WinQueryWindowPos(t.pic, &fs);
  WinQueryWindowPos(t.picClient, &cs);
  WinQueryWindowPos(title, &ts);
  EXPECT_EQ(cs.x, 0);
  EXPECT_EQ(cs.cx, 60);
  EXPECT_EQ(cs.cy, 15);
  EXPECT_EQ(ts.y, 0);
  EXPECT_EQ(ts.cx, 60);
  EXPECT_GT(ts.cy, 8);
  // The caption lies at y 0 and the client starts where it ends, so together they fill the frame
  // without a gap or an overlap.
  EXPECT_EQ(cs.y, ts.cy);
  EXPECT_EQ(fs.cy, cs.cy + ts.cy);
  RECTL restore;
  // Sizing the minimised frame must not touch the remembered size; otherwise the double click
  // below would bring back a frame of thumbnail size.
  WinQueryRestoreRect(t.pic, &restore);
  EXPECT_EQ(restore.xRight - restore.xLeft, 400);

  t.drv.doubleClick(t.picClient, 10, 5);
  EXPECT_FALSE(WinQueryWindowULong(t.pic, QWL_STYLE) & WS_MINIMIZED);
  WinQueryWindowPos(t.pic, &fs);
  EXPECT_EQ(fs.cx, 400);
  EXPECT_EQ(fs.cy, 300);
  EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(t.pic, FID_TITLEBAR)));
}

TEST(WinFrame, ClientResizingItsMinimisedFrameFromWmSizeSettles) {
  PictureFrames t;
  int sizes = 0;
  // WinSetWindowPos sends WM_SIZE before it returns, so this hook can be entered again from its
  // own call. The exchange ends when the client is empty or measures 60 by 15, or when the frame
  // already has the size asked for and no further WM_SIZE follows.
  hook() = [&](HWND h, ULONG m, MPARAM, MPARAM mp2, MRESULT*) {
    if (h != t.picClient || m != WM_SIZE) return false;
    ++sizes;
    SHORT cx = (SHORT)SHORT1FROMMP(mp2), cy = (SHORT)SHORT2FROMMP(mp2);
    bool minimised = WinQueryWindowULong(t.pic, QWL_STYLE) & WS_MINIMIZED;
    if (minimised && cx && cy && (cx != 60 || cy != 15))
      WinSetWindowPos(t.pic, 0, 0, 0, 60, 15, SWP_SIZE | SWP_ACTIVATE);
    return false;
  };
  WinSetWindowPos(t.pic, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  SWP s;
  WinQueryWindowPos(t.pic, &s);
  EXPECT_EQ(s.cx, 60);
  EXPECT_EQ(s.cy, 15);
  // Bounds the nested WM_SIZE messages, so a layout that swings between two sizes would fail here.
  EXPECT_LE(sizes, 4);
}

TEST(WinFrame, MaximiseFillsTheParentAndRestoreReturns) {
  PictureFrames t;
  WinSetWindowPos(t.pic, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  RECTL parent = t.drv.desktopRect(t.mainClient), client = t.drv.desktopRect(t.picClient);
  RECTL frame = t.drv.desktopRect(t.pic);
  // Inequalities, because the borders of a maximised frame may lie outside the parent; only the
  // client's top has to stay strictly inside.
  EXPECT_LE(frame.xLeft, parent.xLeft);
  EXPECT_GE(frame.xRight, parent.xRight);
  EXPECT_GE(frame.yTop, parent.yTop);
  EXPECT_LT(client.yTop, parent.yTop);  // title and menu stay inside
  WinSetWindowPos(t.pic, 0, 0, 0, 0, 0, SWP_RESTORE);
  SWP s;
  WinQueryWindowPos(t.pic, &s);
  EXPECT_EQ(s.x, 40);
  EXPECT_EQ(s.cx, 400);
  // One message for maximising and one for restoring, as the log was empty when the test began.
  EXPECT_EQ(seen(t.picClient, WM_MINMAXFRAME).size(), 2u);
}

TEST(WinFrame, ClientPlacedByTheProgramStaysUntilTheFrameIsResized) {
  PictureFrames t;
  WinSetWindowPos(t.mainClient, 0, 30, 30, 200, 100, SWP_MOVE | SWP_SIZE);
  // Only SWP_MOVE is given, so the zero sizes are ignored. A plain move must not lay out the
  // client again, whereas the new width of 950 further down does and makes it wider than 900.
  WinSetWindowPos(t.mainFrame, 0, 15, 5, 0, 0, SWP_MOVE);
  SWP s;
  WinQueryWindowPos(t.mainClient, &s);
  EXPECT_EQ(s.x, 30);
  EXPECT_EQ(s.cx, 200);
  WinSetWindowPos(t.mainFrame, 0, 0, 0, 950, 700, SWP_SIZE);
  WinQueryWindowPos(t.mainClient, &s);
  EXPECT_GT(s.cx, 900);
}

TEST(WinFrame, ScrollBarNotifiesLinesThumbTrackingAndKeys) {
  PictureFrames t;
  HWND vs = WinWindowFromID(t.pic, FID_VERTSCROLL);
  // Position 10 in a range of 0 to 100; the next message sets the thumb to 20 visible units out of
  // 120.
  WinSendMsg(vs, SBM_SETSCROLLBAR, MPFROMSHORT(10), MPFROM2SHORT(0, 100));
  WinSendMsg(vs, SBM_SETTHUMBSIZE, MPFROM2SHORT(20, 120), 0);
  RECTL r;
  WinQueryWindowRect(vs, &r);
  auto codes = [&]() {
    std::vector<USHORT> c;
    // The high half of mp2 is the scroll command and the low half the slider position; mp1 holds
    // the id of the bar.
    for (const Seen& s : seen(t.picClient, WM_VSCROLL)) c.push_back(SHORT2FROMMP(s.mp2));
    return c;
  };
  t.drv.click(vs, r.xRight / 2, 3);  // the arrow at the bottom
  EXPECT_EQ(codes(), (std::vector<USHORT>{SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(SHORT1FROMMP(seen(t.picClient, WM_VSCROLL)[0].mp1), FID_VERTSCROLL);

  log().clear();
  // The thumb sits near the top (position 10 of 100): drag it down.
  LONG thumbY = r.yTop - 1 - 45;
  // A smaller y is further down, so the thumb moves 100 pixels towards the bottom and the slider
  // position grows.
  t.drv.drag(vs, r.xRight / 2, thumbY, r.xRight / 2, thumbY - 100, 5);
  std::vector<USHORT> c = codes();
  ASSERT_GE(c.size(), 3u);
  EXPECT_EQ(c[0], SB_SLIDERTRACK);
  // Tracking codes may repeat with each mouse step, so only the order is fixed: tracking first,
  // then the final position, then the end of the scroll.
  EXPECT_EQ(c[c.size() - 2], SB_SLIDERPOSITION);
  EXPECT_EQ(c.back(), SB_ENDSCROLL);
  auto all = seen(t.picClient, WM_VSCROLL);
  // The last but one message is SB_SLIDERPOSITION; its position must have passed the 10 set at the
  // start.
  EXPECT_GT((SHORT)SHORT1FROMMP(all[all.size() - 2].mp2), 10);

  log().clear();
  // Sent straight to the bar, so it needs no keyboard focus. The key gives a single line command
  // without the SB_ENDSCROLL that a mouse click adds.
  WinSendMsg(vs, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_UP));
  EXPECT_EQ(codes(), (std::vector<USHORT>{SB_LINEUP}));
}

TEST(WinFrame, TitleBarDragMovesAndCloseButtonClosesTheClient) {
  PictureFrames t;
  HWND title = WinWindowFromID(t.pic, FID_TITLEBAR);
  SWP before, after;
  WinQueryWindowPos(t.pic, &before);
  // From (20, 10) to (70, -20) is 50 to the right and 30 down, and the frame must follow by
  // exactly that: x + 50 and y - 30.
  t.drv.drag(title, 20, 10, 70, -20, 5);
  WinQueryWindowPos(t.pic, &after);
  EXPECT_EQ(after.x - before.x, 50);
  EXPECT_EQ(after.y - before.y, -30);

  HWND minmax = WinWindowFromID(t.pic, FID_MINMAX);
  RECTL r;
  WinQueryWindowRect(minmax, &r);
  log().clear();
  t.drv.click(minmax, r.xRight - 5, r.yTop / 2);  // the rightmost button closes
  EXPECT_EQ(seen(t.picClient, WM_CLOSE).size(), 1u);
  t.drv.click(minmax, 5, r.yTop / 2);  // the leftmost minimises
  EXPECT_TRUE(WinQueryWindowULong(t.pic, QWL_STYLE) & WS_MINIMIZED);
}

TEST(WinFrame, SizingBorderDragResizes) {
  PictureFrames t;
  SWP before, after;
  WinQueryWindowPos(t.pic, &before);
  // Starts 2 pixels inside the right edge, at half height to stay clear of the corners, which
  // would change the height too. From cx - 2 to cx + 48 is 50 pixels, so 400 becomes 450.
  t.drv.drag(t.pic, before.cx - 2, before.cy / 2, before.cx + 48, before.cy / 2, 4);
  WinQueryWindowPos(t.pic, &after);
  EXPECT_EQ(after.cx, before.cx + 50);
  EXPECT_EQ(after.cy, before.cy);
}

// Clients that paint themselves in one colour.
TEST(WinPaint, OverlappingChildFramesClipEachOther) {
  Fixture fx;
  HWND mainClient, aClient, bClient;
  fx.frame(HWND_DESKTOP, 0, 0, 800, 600, &mainClient);
  HWND a = fx.frame(mainClient, 20, 20, 300, 200, &aClient, FCF_TITLEBAR | FCF_SIZEBORDER);
  HWND b = fx.frame(mainClient, 150, 100, 300, 200, &bClient, FCF_TITLEBAR | FCF_SIZEBORDER);
  // Each client fills itself with its own colour, so a single pixel tells which window is on top
  // there.
  hook() = paintWith([&](HWND h) { return h == aClient ? CLR_RED : h == bClient ? CLR_BLUE : CLR_PALEGRAY; });
  for (HWND c : {mainClient, aClient, bClient}) WinInvalidateRect(c, nullptr, FALSE);
  fx.drv.pump();
  RECTL ra = fx.drv.desktopRect(aClient), rb = fx.drv.desktopRect(bClient);
  LONG ox = rb.xLeft + 10, oy = rb.yBottom + 10;  // inside both
  // If either check fails the point is not covered by both clients, and the colours compared below
  // would prove nothing.
  ASSERT_LT(ox, ra.xRight);
  ASSERT_LT(oy, ra.yTop);
  // Reference colours from opposite corners: the lower left of a's client and the upper right of
  // b's, where the other frame does not reach.
  ULONG red = fx.drv.pixel(ra.xLeft + 5, ra.yBottom + 5), blue = fx.drv.pixel(rb.xRight - 5, rb.yTop - 5);
  ASSERT_NE(red, blue);
  EXPECT_EQ(fx.drv.pixel(ox, oy), blue);
  // Raising the frame uncovers part of its client, which must repaint there in the pump that
  // follows.
  WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  fx.drv.pump();
  EXPECT_EQ(fx.drv.pixel(ox, oy), red);
  // A client's own drawing outside WM_PAINT is clipped by the frame above it.
  HPS ps = WinGetPS(bClient);
  RECTL all{0, 0, 1000, 1000};
  // The rectangle is far larger than the client. The drawing has to stop at the client's edges and
  // at the frame that now lies above it.
  WinFillRect(ps, &all, CLR_GREEN);
  WinReleasePS(ps);
  EXPECT_EQ(fx.drv.pixel(ox, oy), red);
  ULONG green = fx.drv.pixel(rb.xRight - 5, rb.yTop - 5);
  EXPECT_NE(green, blue);
  EXPECT_NE(green, red);
  EXPECT_EQ(fx.drv.pixel(rb.xRight + 5, rb.yTop - 5), fx.drv.pixel(rb.xRight + 5, rb.yTop - 6));
  (void)b;
}

TEST(WinPaint, InvertedLineDrawnTwiceLeavesThePixelsUnchanged) {
  Fixture fx;
  HWND client;
  fx.frame(HWND_DESKTOP, 30, 30, 400, 300, &client);
  hook() = paintWith([](HWND) { return CLR_DARKCYAN; });
  WinInvalidateRect(client, nullptr, FALSE);
  fx.drv.pump();
  RECTL rc = fx.drv.desktopRect(client);
  // Samples every third pixel in both directions, which is enough to meet the long lines and keeps
  // the comparison short.
  auto snapshot = [&]() {
    std::vector<ULONG> px;
    for (LONG y = rc.yBottom; y < rc.yTop; y += 3)
      for (LONG x = rc.xLeft; x < rc.xRight; x += 3) px.push_back(fx.drv.pixel(x, y));
    return px;
  };
  std::vector<ULONG> before = snapshot();
  auto draw = [&]() {
    HPS ps = WinGetPS(client);
    // Inverting a pixel twice gives back its first value, so a second identical drawing must erase
    // the first.
    GpiSetMix(ps, FM_INVERT);
    GpiSetLineWidth(ps, MAKEFIXED(2, 0));
    // The points lie outside the client, so the lines are cut at its edges. The cut must be the
    // same both times, or some pixels would stay inverted.
    POINTL p0{-50, 10}, p1{450, 290}, p2{200, -100};
    GpiMove(ps, &p0);
    GpiLine(ps, &p1);
    GpiLine(ps, &p2);
    WinReleasePS(ps);
  };
  draw();
  EXPECT_NE(snapshot(), before);  // shows at once, without a paint
  draw();
  EXPECT_EQ(snapshot(), before);
}

TEST(WinPaint, SyncPaintWindowsPaintWhenInvalidated) {
  Fixture fx;
  HWND client;
  fx.frame(HWND_DESKTOP, 30, 30, 400, 300, &client);
  HWND view = WinCreateWindow(client, kClass, "", WS_VISIBLE | WS_SYNCPAINT | WS_PARENTCLIP, 10, 10, 50, 50, client,
                              HWND_TOP, 3, nullptr, nullptr);
  fx.drv.pump();
  log().clear();
  // A window with WS_SYNCPAINT gets its WM_PAINT inside this call.
  WinInvalidateRect(view, nullptr, FALSE);
  EXPECT_EQ(seen(view, WM_PAINT).size(), 1u);  // no pump
  log().clear();
  // This area is clear of the view, which covers 10 to 60 in both directions, so only the client
  // is concerned. It lacks WS_SYNCPAINT and waits until WinUpdateWindow sends the paint.
  RECTL away{200, 200, 300, 250};
  WinInvalidateRect(client, &away, FALSE);
  EXPECT_TRUE(seen(client, WM_PAINT).empty());
  WinUpdateWindow(client);
  EXPECT_EQ(seen(client, WM_PAINT).size(), 1u);
}

// A title too long for its bar keeps its start and ends with "...": two titles that share their
// first part show the same pixels there, however their ends differ; a short one stays centred.
TEST(WinFrame, ATitleThatDoesNotFitKeepsItsStartAndEndsWithAnEllipsis) {
  Fixture fx;
  HWND c1;
  const HWND f1 = fx.frame(HWND_DESKTOP, 10, 300, 300, 120, &c1);
  const HWND t1 = WinWindowFromID(f1, FID_TITLEBAR);
  SWP bar{};
  WinQueryWindowPos(t1, &bar);
  ASSERT_GT(bar.cx, 100);
  // Taken 2 pixels from the left edge at half height; every pixel of another colour counts as text
  // below.
  const ULONG background = fx.drv.pixelIn(t1, 2, bar.cy / 2);
  // The bar's pixels as they show a title.
  auto shown = [&](const std::string& title) {
    WinSetWindowText(f1, title.c_str());
    fx.drv.pump();
    std::vector<ULONG> pixels;
    for (LONG x = 0; x < bar.cx; ++x)
      for (LONG y = 0; y < bar.cy; ++y) pixels.push_back(fx.drv.pixelIn(t1, x, y));
    return pixels;
  };
  const std::string start = "*.. 1:1 - /home/someone/pictures/holidays/";
  const std::vector<ULONG> other = shown(start + "a-much-longer-name-of-the-harbour-in-the-rain.png 1600*1200*24");
  const std::vector<ULONG> pixels = shown(start + "the-beach-at-dawn.png 200*150*24");
  int differing = 0, text = 0, textRight = -1;
  for (LONG x = 0; x < bar.cx; ++x)
    for (LONG y = 0; y < bar.cy; ++y) {
      // shown() stores the bar column by column, bottom to top, so pixel (x, y) is at x * bar.cy +
      // y.
      const ULONG p = pixels[x * bar.cy + y];
      // Only the first 100 columns are compared: both titles begin with `start` there, while their
      // ends may differ.
      if (x < 100 && p != other[x * bar.cy + y]) ++differing;
      if (p != background) {
        if (x < 12) ++text;
        textRight = std::max<int>(textRight, x);
      }
    }
  fx.drv.saveScreenshot("win_frame_title_ellipsis.png");
  EXPECT_EQ(differing, 0);
  EXPECT_GT(text, 0);                  // the "*" right at the start
  EXPECT_LE(textRight, bar.cx - 6);    // nothing cut at the right edge
  // A short title is centred as before: as much room left of it as right of it.
  WinSetWindowText(f1, "Short");
  fx.drv.pump();
  int left = -1, right = -1;
  for (LONG x = 0; x < bar.cx; ++x)
    for (LONG y = 0; y < bar.cy; ++y)
      if (fx.drv.pixelIn(t1, x, y) != background) {
        // x only grows in this scan, so the first hit gives the left edge of the text and the last
        // one its right edge.
        if (left < 0) left = x;
        right = x;
      }
  ASSERT_GE(left, 0);
  // Compares the free columns on both sides. In a bar 200 wide, text from column 80 to 119 leaves
  // 80 on each side, a difference of 0; up to 3 is accepted.
  EXPECT_LE(std::abs((left - 0) - (bar.cx - 1 - right)), 3);
}

}  // namespace
