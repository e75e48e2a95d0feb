#include "platform/pm.h"
#include "window/picture_window_proc.h"

// Not built yet: picture window procedure
MRESULT pictureWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
