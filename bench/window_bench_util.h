// The window system of the benchmarks that need one: the headless host with a message queue,
// the application record holding its anchor block and the screen's size as start-up sets them.
#pragma once

#include <cstdlib>

#include "app/application_record.h"
#include "platform/pm.h"

inline HAB startBenchWindowSystem() {
  setenv("VIRELMANTA_HOST", "headless", 1);
  HAB h = WinInitialize(0);
  WinCreateMsgQueue(h, 0);
  ApplicationRecord& app = applicationRecord();
  app.anchorBlock = h;
  app.screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  app.screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  return h;
}
