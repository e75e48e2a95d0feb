#include "window/font_panel.h"

#include <cstring>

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

// Not built yet: text raster (renders nothing: the text raster stays empty, so captions show no
// text).
void FontPanel::loadSettings() {}
void FontPanel::saveSettings() {}
int32_t FontPanel::setFont(const FATTRS&, int32_t, int32_t, double, int32_t) { return 0; }
int32_t FontPanel::setTextAndFont(const char*, const FATTRS&, int32_t, int32_t, double, int32_t) {
  return 0;
}
int32_t FontPanel::chooseFont() { return 0; }
FATTRS FontPanel::queryFontAttrs() {
  FATTRS attrs;
  std::memset(&attrs, 0, sizeof attrs);
  return attrs;
}
int32_t FontPanel::textWidth(const char*) { return 0; }
const FATTRS& FontPanel::fontAttrs() const {
  static const FATTRS none = {};
  return none;
}
int32_t FontPanel::fontSize() const { return 0; }
const FONTMETRICS& FontPanel::fontMetrics() const {
  static const FONTMETRICS none = {};
  return none;
}
int32_t FontPanel::stampTextAt(const Raster&, POINTL, ColorValue, RECTL* covered, int32_t) {
  if (covered) *covered = RECTL{0, 0, 0, 0};
  return 0;
}
