// Creation order, sent and posted messages, nested loops, timers on the virtual clock, stale
// handles.
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "win_test_support.h"

using namespace wintest;

namespace {

const ULONG WM_TEST_A = WM_USER + 1;
const ULONG WM_TEST_B = WM_USER + 2;

TEST(WinQueue, ClientCreateRunsInsideStdWindowBeforeHandleIsReturned) {
  Fixture fx;
  static HWND client = 0;
  client = 0;
  HWND clientSeenInCreate = 1, parentInCreate = 0;
  hook() = [&](HWND h, ULONG m, MPARAM, MPARAM, MRESULT*) {
    if (m == WM_CREATE) {
      clientSeenInCreate = client;
      parentInCreate = WinQueryWindow(h, QW_PARENT);
    }
    return false;
  };
  ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
             FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_TASKLIST;
  ASSERT_EQ(fl, 0x8FFu);
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, kClass, "--", 0, 0, 1, &client);
  ASSERT_NE(frame, 0u);
  EXPECT_EQ(clientSeenInCreate, 0u);
  EXPECT_EQ(parentInCreate, frame);
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
  for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU, FID_VERTSCROLL, FID_HORZSCROLL})
    EXPECT_NE(WinWindowFromID(frame, id), 0u) << std::hex << id;
  EXPECT_FALSE(WinIsWindowVisible(frame));
}

TEST(WinQueue, SentMessagesRunAtOncePostedOnesLater) {
  Fixture fx;
  HWND client;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &client);
  std::vector<ULONG> order;
  hook() = [&](HWND h, ULONG m, MPARAM, MPARAM, MRESULT*) {
    if (m == WM_TEST_A) {
      WinPostMsg(h, WM_TEST_B, 0, 0);
      order.push_back(1);
      WinSendMsg(h, WM_TEST_B, MPFROMLONG(1), 0);
      order.push_back(3);
    } else if (m == WM_TEST_B) {
      order.push_back(2);
    }
    return false;
  };
  WinPostMsg(client, WM_TEST_A, 0, 0);
  fx.drv.pump();
  EXPECT_EQ(order, (std::vector<ULONG>{1, 2, 3, 2}));
}

TEST(WinQueue, QuitEndsNestedLoopAndTheLoopOutsideIt) {
  Fixture fx;
  HWND client;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &client);
  bool nestedEnded = false;
  hook() = [&](HWND, ULONG m, MPARAM, MPARAM, MRESULT*) {
    if (m == WM_TEST_A) {
      WinPostMsg(0, WM_QUIT, 0, 0);
      QMSG q;
      while (WinGetMsg(fx.drv.hab(), &q, 0, 0, 0)) WinDispatchMsg(fx.drv.hab(), &q);
      nestedEnded = true;
    }
    return false;
  };
  WinPostMsg(client, WM_TEST_A, 0, 0);
  QMSG q;
  int dispatched = 0;
  while (WinGetMsg(fx.drv.hab(), &q, 0, 0, 0)) {
    WinDispatchMsg(fx.drv.hab(), &q);
    ASSERT_LT(++dispatched, 1000);
  }
  EXPECT_TRUE(nestedEnded);
  EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
  // The outer loop took the last quit: a later modal loop still runs.
  EXPECT_FALSE(WinPeekMsg(fx.drv.hab(), &q, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST(WinQueue, PeekFiltersByWindowAndRange) {
  Fixture fx;
  HWND c1, c2;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &c1);
  fx.frame(HWND_DESKTOP, 300, 10, 200, 150, &c2);
  WinPostMsg(c1, WM_COMMAND, MPFROMSHORT(5), 0);
  WinPostMsg(c2, WM_COMMAND, MPFROMSHORT(6), 0);
  WinPostMsg(c2, WM_USER + 9, 0, 0);
  QMSG q;
  // The Esc purge: messages 0..WM_CHAR of one window.
  int n = 0;
  while (WinPeekMsg(fx.drv.hab(), &q, c2, 0, WM_CHAR, PM_REMOVE)) ++n;
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(WinPeekMsg(fx.drv.hab(), &q, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.hwnd, c1);
  ASSERT_TRUE(WinPeekMsg(fx.drv.hab(), &q, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.msg, WM_USER + 9);
}

TEST(WinQueue, PeekingAPaintAwayKeepsTheInvalidRegion) {
  Fixture fx;
  HWND client;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &client);
  WinInvalidateRect(client, nullptr, FALSE);
  QMSG q;
  ASSERT_TRUE(WinPeekMsg(fx.drv.hab(), &q, client, WM_PAINT, WM_PAINT, PM_REMOVE));
  ASSERT_TRUE(WinPeekMsg(fx.drv.hab(), &q, client, WM_PAINT, WM_PAINT, PM_REMOVE));
  log().clear();
  fx.drv.pump();
  EXPECT_EQ(seen(client, WM_PAINT).size(), 1u);
  EXPECT_FALSE(WinPeekMsg(fx.drv.hab(), &q, client, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST(WinQueue, InvalidatingWhilePaintingPaintsAgainAndNotPaintingIsNotAskedForEver) {
  Fixture fx;
  HWND client;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &client);
  int paints = 0;
  hook() = [&](HWND h, ULONG m, MPARAM, MPARAM, MRESULT*) {
    if (m != WM_PAINT || h != client) return false;
    if (++paints == 1) {
      HPS ps = WinBeginPaint(h, 0, nullptr);
      WinEndPaint(ps);
      WinInvalidateRect(h, nullptr, FALSE);  // an animation asks for the next frame
    }
    return true;  // the second time it does not paint at all
  };
  WinInvalidateRect(client, nullptr, FALSE);
  fx.drv.pump();
  EXPECT_EQ(paints, 2);
}

// ---- Timers ----------------------------------------------------------------------------------

TEST(WinTimers, DeliveredLaterCoalescedAndPerWindow) {
  Fixture fx;
  HWND a, b;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &a);
  fx.frame(HWND_DESKTOP, 300, 10, 200, 150, &b);
  log().clear();
  ASSERT_EQ(WinStartTimer(fx.drv.hab(), a, 1, 100), 1u);
  ASSERT_EQ(WinStartTimer(fx.drv.hab(), b, 1, 250), 1u);
  EXPECT_TRUE(seen(0, WM_TIMER).empty());  // never inside the start call
  fx.drv.pumpFor(1000);
  EXPECT_EQ(seen(a, WM_TIMER).size(), 10u);
  EXPECT_EQ(seen(b, WM_TIMER).size(), 4u);
  for (const Seen& s : seen(0, WM_TIMER)) EXPECT_EQ(SHORT1FROMMP(s.mp1), 1);

  // A queue that is not read for a long time holds one WM_TIMER per timer, not a backlog.
  log().clear();
  hostAdvanceClock(5000);
  fx.drv.pump();
  EXPECT_EQ(seen(a, WM_TIMER).size(), 1u);
  EXPECT_EQ(seen(b, WM_TIMER).size(), 1u);
  WinStopTimer(fx.drv.hab(), a, 1);
  WinStopTimer(fx.drv.hab(), b, 1);
}

TEST(WinTimers, RestartReplacesAndStopEnds) {
  Fixture fx;
  HWND a;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &a);
  log().clear();
  WinStartTimer(fx.drv.hab(), a, 3, 500);
  fx.drv.pumpFor(300);
  WinStartTimer(fx.drv.hab(), a, 3, 500);  // counts from now again
  fx.drv.pumpFor(300);
  EXPECT_TRUE(seen(a, WM_TIMER).empty());
  fx.drv.pumpFor(200);
  EXPECT_EQ(seen(a, WM_TIMER).size(), 1u);
  EXPECT_TRUE(WinStopTimer(fx.drv.hab(), a, 3));
  EXPECT_FALSE(WinStopTimer(fx.drv.hab(), a, 3));
  fx.drv.pumpFor(2000);
  EXPECT_EQ(seen(a, WM_TIMER).size(), 1u);
}

TEST(WinTimers, NestedLoopWaitsOnTheVirtualClock) {
  Fixture fx;
  HWND a;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &a);
  int ticks = 0;
  ULONG start = fx.drv.now();
  hook() = [&](HWND h, ULONG m, MPARAM, MPARAM, MRESULT*) {
    if (m == WM_TIMER && ++ticks == 20) WinStopTimer(0, h, 9), WinPostMsg(h, WM_TEST_B, 0, 0);
    return false;
  };
  WinStartTimer(fx.drv.hab(), a, 9, 10);
  QMSG q;
  while (WinGetMsg(fx.drv.hab(), &q, 0, 0, 0)) {
    if (q.msg == WM_TEST_B) break;
    WinDispatchMsg(fx.drv.hab(), &q);
  }
  EXPECT_EQ(ticks, 20);
  EXPECT_EQ(fx.drv.now() - start, 200u);
}

// A sleep waits on the host clock and handles nothing meanwhile: the timer that fell due comes
// afterwards, once, from the queue.
TEST(WinTimers, SleepPassesTheClockWithoutHandlingMessages) {
  Fixture fx;
  HWND a;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &a);
  log().clear();
  WinStartTimer(fx.drv.hab(), a, 4, 100);
  WinPostMsg(a, WM_TEST_A, 0, 0);
  const ULONG start = WinGetCurrentTime(fx.drv.hab());
  EXPECT_EQ(DosSleep(350), NO_ERROR);
  EXPECT_EQ(WinGetCurrentTime(fx.drv.hab()) - start, 350u);
  EXPECT_TRUE(log().empty());
  QMSG q;
  ASSERT_TRUE(WinPeekMsg(fx.drv.hab(), &q, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.msg, WM_TEST_A);
  ASSERT_TRUE(WinPeekMsg(fx.drv.hab(), &q, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(q.hwnd, a);
  EXPECT_FALSE(WinPeekMsg(fx.drv.hab(), &q, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  WinStopTimer(fx.drv.hab(), a, 4);
}

// The program reads the last error of a window's anchor block: the one anchor block of all.
TEST(WinQueue, EveryWindowHasTheOneAnchorBlock) {
  Fixture fx;
  HWND client, childClient;
  HWND frame = fx.frame(HWND_DESKTOP, 10, 10, 300, 200, &client);
  HWND child = fx.frame(client, 10, 10, 100, 80, &childClient);
  for (HWND h : {HWND_DESKTOP, frame, client, child, childClient, WinWindowFromID(frame, FID_TITLEBAR)})
    EXPECT_EQ(WinQueryAnchorBlock(h), fx.drv.hab()) << h;
  WinGetLastError(fx.drv.hab());
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 2100), 0u);  // no such pointer: an error to read
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(WinQueryAnchorBlock(childClient))), PMERR_RESOURCE_NOT_FOUND);
  WinDestroyWindow(child);
  EXPECT_EQ(WinQueryAnchorBlock(child), 0u);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(fx.drv.hab())), PMERR_INVALID_HWND);
}

// ---- Stale handles -----------------------------------------------------------------------------

TEST(WinHandles, StaleHandlesFailSafely) {
  Fixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &client);
  HPS ps = WinGetPS(client);
  ASSERT_TRUE(WinDestroyWindow(frame));
  WinGetLastError(fx.drv.hab());
  EXPECT_FALSE(WinIsWindow(fx.drv.hab(), client));
  EXPECT_EQ(WinSendMsg(client, WM_TEST_A, 0, 0), (MRESULT)0);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(fx.drv.hab())), PMERR_INVALID_HWND);
  EXPECT_FALSE(WinPostMsg(client, WM_TEST_A, 0, 0));
  EXPECT_FALSE(WinSetWindowPos(frame, 0, 0, 0, 10, 10, SWP_SIZE));
  SWP swp;
  EXPECT_FALSE(WinQueryWindowPos(client, &swp));
  EXPECT_FALSE(WinDestroyWindow(frame));
  EXPECT_EQ(WinGetPS(client), 0u);
  RECTL r{0, 0, 5, 5};
  EXPECT_FALSE(WinFillRect(ps, &r, 1));  // the PS died with its window
  // A new window never takes the dead handle's value.
  HWND c2;
  HWND f2 = fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &c2);
  EXPECT_NE(f2, frame);
  EXPECT_NE(c2, client);
  EXPECT_EQ(WinSendMsg(c2, WM_NULL, 0, 0), (MRESULT)0);
}

TEST(WinHandles, DestroySendsDestroyToDescendantsAndDropsCapture) {
  Fixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &client);
  HWND child = WinCreateWindow(client, kClass, "", WS_VISIBLE, 5, 5, 20, 20, client, HWND_TOP, 7, nullptr, nullptr);
  WinSetCapture(HWND_DESKTOP, child);
  log().clear();
  WinDestroyWindow(frame);
  EXPECT_EQ(seen(client, WM_DESTROY).size(), 1u);
  EXPECT_EQ(seen(child, WM_DESTROY).size(), 1u);
  EXPECT_LT(indexOf(client, WM_DESTROY), indexOf(child, WM_DESTROY));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
}

}  // namespace

// A loop that waits for mouse messages alone, while a timer of its window is due: the timer
// stays queued and the wait goes on until the move arrives, neither spinning nor hanging.
TEST(WinTimers, AFilteredWaitIsNotCutShortByATimerItLeavesOut) {
  Fixture fx;
  HWND a;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &a);
  WinStartTimer(fx.drv.hab(), a, 5, 10);
  fx.drv.pumpFor(50);
  const ULONG start = fx.drv.now();
  bool gotMove = false, gotTimer = false;
  hook() = [&](HWND, ULONG m, MPARAM, MPARAM, MRESULT*) {
    if (m == WM_USER + 9) {
      QMSG q;
      // The timer falls due while the loop waits; only the move may end the wait.
      if (WinGetMsg(fx.drv.hab(), &q, 0, WM_MOUSEMOVE, WM_MOUSEMOVE)) gotMove = q.msg == WM_MOUSEMOVE;
    }
    if (m == WM_TIMER) gotTimer = true;
    return false;
  };
  fx.drv.whenIdle([&] {
    hostAdvanceClock(30);
    fx.drv.queueMove(a, 20, 20);
  });
  WinPostMsg(a, WM_USER + 9, 0, 0);
  fx.drv.runSteps();
  EXPECT_TRUE(gotMove);
  EXPECT_GE(fx.drv.now() - start, 30u);
  fx.drv.pumpFor(20);
  EXPECT_TRUE(gotTimer);  // left in the queue, not lost
  WinStopTimer(fx.drv.hab(), a, 5);
}

// The same wait with nothing to come: it ends as a starved loop does, not spinning on the
// timer it leaves out.
TEST(WinTimers, AFilteredWaitWithNothingToComeEndsInsteadOfSpinning) {
  Fixture fx;
  HWND a;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &a);
  WinStartTimer(fx.drv.hab(), a, 5, 10);
  hostAdvanceClock(50);
  QMSG q;
  EXPECT_FALSE(WinGetMsg(fx.drv.hab(), &q, 0, WM_MOUSEMOVE, WM_MOUSEMOVE));
  WinStopTimer(fx.drv.hab(), a, 5);
}

// Waiting inside a step of a loop that waits: the driver dispatches nothing there, so pumpFor
// and pumpUntil let the virtual time go by and return; the loop delivers the timers that fell
// due once the step returns, each once, and they show in the next step.
TEST(WinTimers, PumpingInsideAWaitStepPassesTheTimeAndTheWaitingLoopDeliversTheTimers) {
  Fixture fx;
  HWND a;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &a);
  int ticks = 0;
  hook() = [&](HWND, ULONG m, MPARAM, MPARAM, MRESULT*) {
    if (m == WM_TIMER) ++ticks;
    return false;
  };
  WinStartTimer(fx.drv.hab(), a, 6, 50);
  const ULONG start = fx.drv.now();
  ULONG afterFor = 0, afterUntil = 0;
  int ticksInStep = -1, ticksNextStep = -1, ticksAtTheEnd = -1;
  bool held = true, heldAtOnce = false;
  fx.drv.whenIdle([&] {
    fx.drv.pumpFor(120);
    ticksInStep = ticks;  // nothing runs inside the step
    afterFor = fx.drv.now() - start;
  });
  fx.drv.whenIdle([&] {
    ticksNextStep = ticks;
    held = fx.drv.pumpUntil([] { return false; }, 300);
    heldAtOnce = fx.drv.pumpUntil([] { return true; }, 300);
    afterUntil = fx.drv.now() - start;
  });
  fx.drv.whenIdle([&] {
    ticksAtTheEnd = ticks;
    WinPostMsg(a, WM_TEST_B, 0, 0);
  });
  QMSG q;
  while (WinGetMsg(fx.drv.hab(), &q, 0, 0, 0)) {
    if (q.msg == WM_TEST_B) break;
    WinDispatchMsg(fx.drv.hab(), &q);
  }
  WinStopTimer(fx.drv.hab(), a, 6);
  EXPECT_EQ(ticksInStep, 0);
  EXPECT_EQ(afterFor, 120u);
  EXPECT_EQ(ticksNextStep, 1);  // two periods passed: one message, as after any long wait
  EXPECT_FALSE(held);
  EXPECT_TRUE(heldAtOnce);
  EXPECT_EQ(afterUntil, 420u);
  EXPECT_EQ(ticksAtTheEnd, 2);

  // A loop that waits for mouse moves alone leaves the timer out; the step still returns.
  WinStartTimer(fx.drv.hab(), a, 6, 10);
  bool moved = false;
  fx.drv.whenIdle([&] {
    fx.drv.pumpFor(100);
    fx.drv.queueMove(a, 30, 30);
  });
  ASSERT_TRUE(WinGetMsg(fx.drv.hab(), &q, 0, WM_MOUSEMOVE, WM_MOUSEMOVE));
  moved = q.msg == WM_MOUSEMOVE;
  EXPECT_TRUE(moved);
  EXPECT_EQ(fx.drv.now() - start, 520u);
  WinStopTimer(fx.drv.hab(), a, 6);
}
