// The window manager's hot paths on the headless host: posting and taking messages, many timers,
// and a full-desktop invalidate and repaint at 1920 x 1080.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/host/host.h"
#include "platform/pm.h"

namespace {

// The static initializer runs once, so all benchmarks here share one anchor block and one message
// queue. Both variables are set before the first window manager call and replace values the
// environment already holds.
HAB setUp() {
  static HAB hab = [] {
    setenv("VIRELMANTA_HOST", "headless", 1);
    setenv("VIRELMANTA_SCREEN", "1920x1080", 1);
    HAB h = WinInitialize(0);
    WinCreateMsgQueue(h, 0);
    return h;
  }();
  return hab;
}

// Fills just the update rectangle that WinBeginPaint returns. The begin and end pair also
// validates the window; without it WM_PAINT would keep coming and drain would not finish.
MRESULT benchProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL r;
    HPS ps = WinBeginPaint(hwnd, 0, &r);
    WinFillRect(ps, &r, CLR_PALEGRAY);
    WinEndPaint(ps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND benchFrame(HAB hab, LONG cx, LONG cy) {
  WinRegisterClass(hab, "BenchClient", benchProc, CS_SIZEREDRAW, 0);
  ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;
  HWND client;
  HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "BenchClient", "bench", 0, 0, 1, &client);
  WinSetWindowPos(f, HWND_TOP, 0, 0, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  return f;
}

void drain(HAB hab) {
  QMSG q;
  while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}

void BM_PostAndGetMillion(benchmark::State& state) {
  HAB hab = setUp();
  HWND f = benchFrame(hab, 300, 200);
  HWND client = WinWindowFromID(f, FID_CLIENT);
  drain(hab);
  for (auto _ : state) {
    for (int i = 0; i < 1000000; ++i) {
      // Each message is taken before the next is posted, so the queue stays short and WinGetMsg
      // has something to return. One iteration is a million such round trips.
      WinPostMsg(client, WM_USER, MPFROMLONG(i), 0);
      QMSG q;
      WinGetMsg(hab, &q, 0, 0, 0);
      WinDispatchMsg(hab, &q);
    }
  }
  WinDestroyWindow(f);
  drain(hab);
}
BENCHMARK(BM_PostAndGetMillion)->Unit(benchmark::kMillisecond);

void BM_TenThousandTimers(benchmark::State& state) {
  HAB hab = setUp();
  HWND f = benchFrame(hab, 300, 200);
  HWND client = WinWindowFromID(f, FID_CLIENT);
  drain(hab);
  for (auto _ : state) {
    // The intervals run from 10 ms (id 100) to 109 ms (id 99), with 100 timers on each.
    for (ULONG id = 1; id <= 10000; ++id) WinStartTimer(hab, client, id, 10 + id % 100);
    // Let 100 virtual milliseconds pass, taking every timer message that falls due.
    for (int step = 0; step < 10; ++step) {
      hostAdvanceClock(10);
      drain(hab);
    }
    for (ULONG id = 1; id <= 10000; ++id) WinStopTimer(hab, client, id);
  }
  WinDestroyWindow(f);
  // The queue outlives the window, so what its destruction leaves behind is taken here, before the
  // next benchmark.
  drain(hab);
}
BENCHMARK(BM_TenThousandTimers)->Unit(benchmark::kMillisecond);

void BM_FullDesktopRepaint(benchmark::State& state) {
  HAB hab = setUp();
  HWND f = benchFrame(hab, 1920, 1080);
  drain(hab);
  for (auto _ : state) {
    // A null rectangle means the whole desktop, and TRUE includes its child windows, so the frame
    // and client repaint too.
    WinInvalidateRect(HWND_DESKTOP, nullptr, TRUE);
    drain(hab);
  }
  WinDestroyWindow(f);
  drain(hab);
}
BENCHMARK(BM_FullDesktopRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
