// A window class for tests: records every message and lets a test hook in its own handling.
#pragma once

#include <functional>
#include <vector>

#include "platform/pm.h"
#include "platform/testing/driver.h"

namespace wintest {

struct Seen {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

inline std::vector<Seen>& log() {
  static std::vector<Seen> l;
  return l;
}

// Return true from the hook to stop default processing, with *result as the answer.
using Hook = std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT*)>;
inline Hook& hook() {
  static Hook h;
  return h;
}

inline MRESULT recorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  log().push_back(Seen{hwnd, msg, mp1, mp2});
  MRESULT r = 0;
  if (hook() && hook()(hwnd, msg, mp1, mp2, &r)) return r;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline const char* kClass = "TestRecorder";

// A hook that paints each window's update rectangle in the colour the function gives for it.
inline Hook paintWith(std::function<LONG(HWND)> colourOf) {
  return [colourOf](HWND h, ULONG m, MPARAM, MPARAM, MRESULT*) {
    if (m != WM_PAINT) return false;
    RECTL r;
    HPS ps = WinBeginPaint(h, 0, &r);
    WinFillRect(ps, &r, colourOf(h));
    WinEndPaint(ps);
    return true;
  };
}

// Messages of one kind that `hwnd` received, in order.
inline std::vector<Seen> seen(HWND hwnd, ULONG msg) {
  std::vector<Seen> out;
  for (const Seen& s : log())
    if ((!hwnd || s.hwnd == hwnd) && s.msg == msg) out.push_back(s);
  return out;
}

// Index of the first message matching, or -1.
inline int indexOf(HWND hwnd, ULONG msg, size_t from = 0) {
  for (size_t i = from; i < log().size(); ++i)
    if (log()[i].hwnd == hwnd && log()[i].msg == msg) return (int)i;
  return -1;
}

struct Fixture {
  pmtest::Driver drv;
  Fixture() {
    log().clear();
    hook() = nullptr;
    WinRegisterClass(drv.hab(), kClass, recorderProc, CS_SIZEREDRAW, 0);
  }
  ~Fixture() { hook() = nullptr; }

  // A top-level frame with title bar, system menu, min/max buttons, sizing border and client.
  HWND frame(HWND parent, LONG x, LONG y, LONG cx, LONG cy, HWND* client, ULONG flags = 0) {
    ULONG fl = flags ? flags : (FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON);
    HWND f = WinCreateStdWindow(parent, 0, &fl, kClass, "Test", 0, 0, 1, client);
    WinSetWindowPos(f, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    drv.pump();
    return f;
  }
};

}  // namespace wintest
