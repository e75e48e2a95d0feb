// Runs the platform demonstration on the host (SDL, or headless with VIRELMANTA_HOST=headless).
//   platform_demo [screenshot.png [menu|controls|message|file|font]]
// With a screenshot path it saves the desktop there after one second and exits; the second
// argument opens a menu or one of the dialogs first.
#include <cstring>
#include <string>

#include "platform/testing/demo.h"
#include "platform/testing/driver.h"
#include "platform/win/surface.h"

namespace {

const char* shotPath = nullptr;

void saveShot() {
  const DesktopSurface& s = winDesktopSurface();
  pmtest::writePng(shotPath, s.pixels, s.width, s.height, s.stride);
}

DemoShow showOf(const char* name) {
  static const struct {
    const char* name;
    DemoShow show;
  } names[] = {{"menu", DemoShow::Menu},
               {"controls", DemoShow::Controls},
               {"message", DemoShow::MessageBox},
               {"file", DemoShow::FileDialog},
               {"font", DemoShow::FontDialog}};
  for (const auto& n : names)
    if (name && std::strcmp(name, n.name) == 0) return n.show;
  return DemoShow::Nothing;
}

}  // namespace

int main(int argc, char** argv) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  HWND frame = demoOpen(hab, nullptr, showOf(argc > 2 ? argv[2] : nullptr));
  if (argc > 1) {
    shotPath = argv[1];
    demoFinishAfter(frame, 1000, saveShot);
  }
  QMSG q;
  while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
