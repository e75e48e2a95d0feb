// Classes still to come answer as plain windows.
#include "platform/win/ctl_common.h"
MRESULT ctlMenuProc(HWND h, ULONG m, MPARAM a, MPARAM b) { return WinDefWindowProc(h, m, a, b); }
BOOL accelTranslate(PQMSG) { return FALSE; }
