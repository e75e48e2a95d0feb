// Runs the platform demonstration on the host (SDL, or headless with VIRELMANTA_HOST=headless).
// With an argument, saves a screenshot there after one second and exits.
#include <string>

#include "platform/testing/demo.h"
#include "platform/testing/driver.h"
#include "platform/win/surface.h"

int main(int argc, char** argv) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  HWND frame = demoOpen(hab, nullptr);
  if (argc > 1) WinStartTimer(hab, 0, 77, 1000);
  QMSG q;
  while (WinGetMsg(hab, &q, 0, 0, 0)) {
    if (q.msg == WM_TIMER && q.hwnd == 0 && SHORT1FROMMP(q.mp1) == 77) {
      const DesktopSurface& s = winDesktopSurface();
      pmtest::writePng(argv[1], s.pixels, s.width, s.height, s.stride);
      break;
    }
    WinDispatchMsg(hab, &q);
  }
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
