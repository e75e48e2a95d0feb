// Where the controls of the layer join the window manager: their classes are registered after
// the built-in ones, and accelerator tables translate keys as WinGetMsg takes them. The control
// and accelerator code fills these in; until then there are no further classes and no
// translation.
#include "platform/win/wm.h"

void winRegisterMoreClasses() {}

BOOL winTranslateAccelHook(PQMSG) { return FALSE; }
