// The status line under the main window's client area: position, colour and mask value under
// the pointer, and the geometry of drags. A modeless dialog loaded from template 500.
#pragma once

#include <cstdint>

#include "platform/pm_types.h"

struct PictureWindow;

// Control ids of the status line.
enum : ULONG { STATUS_LINE_TEMPLATE = 500, STATUS_INFO_TEXT = 501, STATUS_POSITION_TEXT = 502 };

class InfoBar {
 public:
  static MRESULT dialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  // The pixel under the pointer; the empty text without a record or outside the picture.
  static void showPixel(int32_t x, int32_t y, PictureWindow* window);
};
