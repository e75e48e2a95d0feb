// Sleeping on the host's clock.
#include <chrono>
#include <thread>

#include "platform/host/host.h"
#include "platform/pm_sys.h"

APIRET DosSleep(ULONG msec) {
  // Headless time is virtual: a test's sleep costs nothing and timers fall due exactly.
  if (hostExists() && host().headless()) {
    hostAdvanceClock(msec);
    return NO_ERROR;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(msec));
  return NO_ERROR;
}
