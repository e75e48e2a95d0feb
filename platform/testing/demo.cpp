#include "platform/testing/demo.h"

namespace {

const ULONG kTick = 1;
LONG markerStep = 0;

MRESULT demoMainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL upd, all;
      HPS ps = WinBeginPaint(hwnd, 0, &upd);
      WinQueryWindowRect(hwnd, &all);
      WinFillRect(ps, &all, SYSCLR_APPWORKSPACE);
      // A row of the sixteen colour indices along the bottom.
      for (LONG i = 0; i < 16; ++i) {
        RECTL r{10 + i * 30, 10, 10 + i * 30 + 26, 36};
        WinFillRect(ps, &r, i);
      }
      RECTL marker{10 + (markerStep % 16) * 30, 40, 36 + (markerStep % 16) * 30, 46};
      WinFillRect(ps, &marker, CLR_BLACK);
      RECTL text{10, all.yTop - 30, all.xRight - 10, all.yTop - 6};
      WinDrawText(ps, -1, "Platform layer: frames, painting, timers", &text, SYSCLR_WINDOWTEXT, 0, DT_LEFT | DT_VCENTER);
      WinEndPaint(ps);
      return 0;
    }
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == kTick) {
        ++markerStep;
        RECTL strip{0, 38, 10 + 16 * 30, 48};
        WinInvalidateRect(hwnd, &strip, FALSE);
        return 0;
      }
      break;
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_QUIT, 0, 0);
      return 0;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT demoChildProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL upd, all;
      HPS ps = WinBeginPaint(hwnd, 0, &upd);
      WinQueryWindowRect(hwnd, &all);
      WinFillRect(ps, &all, CLR_WHITE);
      // A checkerboard, so that clipping and scrolling are easy to see.
      for (LONG y = 0; y < all.yTop; y += 20)
        for (LONG x = ((y / 20) % 2) * 20; x < all.xRight; x += 40) {
          RECTL r{x, y, x + 20, y + 20};
          WinFillRect(ps, &r, CLR_PALEGRAY);
        }
      RECTL box{20, 20, 80, 60};
      WinDrawBorder(ps, &box, 2, 2, CLR_DARKBLUE, CLR_CYAN, DB_INTERIOR);
      WinEndPaint(ps);
      return 0;
    }
    case WM_CLOSE:
      WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
      return 0;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

HWND demoOpen(HAB hab, HWND* childFrame) {
  WinRegisterClass(hab, "DemoMain", demoMainProc, CS_SIZEREDRAW, 0);
  WinRegisterClass(hab, "DemoChild", demoChildProc, CS_SIZEREDRAW, 0);
  ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_TASKLIST;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "DemoMain", "Virelmanta platform demo", 0, 0, 1, &client);
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  WinSetWindowPos(frame, HWND_TOP, cx / 10, cy / 10, cx * 4 / 5, cy * 4 / 5, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  ULONG cfl = 0x8FF;
  HWND inner = 0;
  HWND child = WinCreateStdWindow(client, 0, &cfl, "DemoChild", "Picture", 0, 0, 2, &inner);
  WinSetOwner(child, client);
  WinSetWindowPos(child, HWND_TOP, 60, 70, 360, 260, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  HWND vs = WinWindowFromID(child, FID_VERTSCROLL), hs = WinWindowFromID(child, FID_HORZSCROLL);
  WinSendMsg(vs, SBM_SETSCROLLBAR, MPFROMSHORT(20), MPFROM2SHORT(0, 100));
  WinSendMsg(vs, SBM_SETTHUMBSIZE, MPFROM2SHORT(30, 130), 0);
  WinSendMsg(hs, SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
  WinSendMsg(hs, SBM_SETTHUMBSIZE, MPFROM2SHORT(60, 160), 0);
  WinStartTimer(hab, client, kTick, 500);
  if (childFrame) *childFrame = child;
  return frame;
}
