/*
 * Shows one colour as a bordered field over a dialog control: the first constructor takes the
 * control's rectangle, creates a 24-bit view there and hands the colour to setColor, which writes
 * it into the pixels and asks for a repaint.
 */
#include "window/color_views.h"

// Not built yet: colour field (shows its colour; no polling and no colour chooser on a click)
ColorField::ColorField(ColorValue color, HWND parent, ULONG controlId, ULONG windowId) {
  SWP place{};
  WinQueryWindowPos(WinWindowFromID(parent, controlId), &place);
  Raster r;
  // The border takes one pixel per side, so a control 40 wide gets a raster 38 wide, and one of
  // two pixels or less still gets a width of 1.
  r.width = place.cx > 2 ? place.cx - 2 : 1;
  r.height = place.cy > 2 ? place.cy - 2 : 1;
  r.bitsPerPixel = 24;
  r.bytesPerLine = bytesPerLine(r);
  if (!create(r, PIC_KIND_COLOR24, parent, place.x, place.y, 1, 1, windowId)) return;
  setBorderColours(CLR_WHITE, CLR_DARKGRAY, CLR_DARKGRAY, CLR_WHITE);
  pickable = 1;
  setColor(color);
  show();
}

ColorField::ColorField(ColorValue color, HWND, LONG, LONG, LONG, LONG, LONG, LONG, ULONG) { color_ = color; }
ColorField::~ColorField() {}

void ColorField::setColor(ColorValue color) {
  color_ = color;
  const Raster r = raster();
  for (int32_t y = 0; r.data && y < r.height; ++y)
    for (BYTE* p = rowAt(r, y); p < rowAt(r, y) + 3 * r.width; p += 3) {
      p[0] = static_cast<BYTE>(colorBlue(color));
      p[1] = static_cast<BYTE>(colorGreen(color));
      p[2] = static_cast<BYTE>(colorRed(color));
    }
  invalidate();
}

ColorValue ColorField::color() const { return color_; }
void ColorField::setPickable(int32_t flag) { pickable = flag; }
void ColorField::followColor(ULONG, ColorValue* variable) { linked = variable; }
