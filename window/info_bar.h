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
  // The pixel under the pointer with its colour and mask value; the empty text without a
  // record, before the start-up is complete, or outside the picture.
  static void showPixel(int32_t x, int32_t y, PictureWindow* window);
  // A line from (x1, y1) to (x2, y2) with the colour and mask value at its end; empty as above
  // when the end lies outside.
  static void showLine(int32_t x2, int32_t y2, int32_t x1, int32_t y1, PictureWindow* window);
  // Left, bottom, width and height of an inclusive rectangle.
  static void showRect(const RECTL& rect);
  static void showCircle(int32_t x, int32_t y, int32_t radius);
  // The rotation angle in degrees, a negative one turned into 0..360.
  static void showAngle(double degrees);
};
