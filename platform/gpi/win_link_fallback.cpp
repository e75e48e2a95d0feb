// Stand-ins for the window manager's side of the surface interface, used only when the window
// manager is not linked in (an empty desktop without windows). Weak, so the real ones win.
#include "platform/gpi/gpi.h"
#include "platform/win/surface.h"

__attribute__((weak)) const DesktopSurface& winDesktopSurface() {
  static DesktopSurface none;
  return none;
}
__attribute__((weak)) void winSurfaceDirty(const RECTL&) {}
__attribute__((weak)) BOOL winQueryVisibleRects(HWND, std::vector<RECTL>&) { return FALSE; }
__attribute__((weak)) BOOL winQueryDesktopOrigin(HWND, POINTL*, SIZEL*) { return FALSE; }
__attribute__((weak)) uint32_t winVisSerial() { return 0; }
__attribute__((weak)) BOOL winQueryFontNameSize(HWND, char* buf, ULONG cb) {
  if (buf && cb) buf[0] = 0;
  return FALSE;
}
// Every system colour reads as the pale grey of the dialog background.
__attribute__((weak)) LONG WinQuerySysColor(HWND, LONG, LONG) { return 0xCCCCCC; }
