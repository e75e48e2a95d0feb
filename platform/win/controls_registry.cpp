// Where the controls of the layer join the window manager: their classes are registered after
// the built-in ones, and accelerator tables (then menu mnemonics) translate keys as WinGetMsg
// takes them.
#include "platform/win/wm.h"

void ctlRegisterClasses();     // ctl_common.cpp
BOOL accelTranslate(PQMSG q);  // accel.cpp

void winRegisterMoreClasses() { ctlRegisterClasses(); }

BOOL winTranslateAccelHook(PQMSG pqmsg) { return accelTranslate(pqmsg); }
