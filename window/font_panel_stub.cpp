#include "window/font_panel.h"

// Not built yet: text tool panel
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
FontPanel::~FontPanel() {}
void FontPanel::show() {}

// Not built yet: text tool (no text raster yet, so nothing is drawn or painted).
int32_t FontPanel::textRasterWidth() const { return 0; }
int32_t FontPanel::textRasterHeight() const { return 0; }
const PointList* FontPanel::outline() const { return nullptr; }
int32_t FontPanel::paintText(PictureWindow*, POINTL, ColorValue, RECTL* rect, int32_t) {
  if (rect) *rect = RECTL{0, 0, 0, 0};
  return 0;
}
int32_t FontPanel::stampText(PictureWindow*, POINTL, RECTL* rect, int32_t) {
  if (rect) *rect = RECTL{0, 0, 0, 0};
  return 0;
}
void FontPanel::fillStamp(PictureWindow*, POINTL) {}
