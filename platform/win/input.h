// Routing of host input into window messages, and the key state.
#pragma once

#include "platform/host/host.h"
#include "platform/win/wm.h"

namespace wm {
namespace input {

POINTL pointerPos();
// A host event arrived: queue it (moves are coalesced), or handle resizes and quits.
void hostEvent(const HostEvent& ev);
// Routes queued input into messages and takes the first one matching the filter.
bool takeInput(QMSG* q, HWND filt, ULONG first, ULONG last, bool remove);
bool pending();
void windowDestroyed(HWND hwnd);
// Alarm count and last style, for the test driver.
ULONG alarmCount();
// The end of the alarm flash (~0u when none runs), and the check that ends it.
ULONG nextDeadline();
void tick(ULONG now);

}  // namespace input
}  // namespace wm
