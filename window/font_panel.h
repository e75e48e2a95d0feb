// The text tool panel: text, font, angle, intensity and antialiasing of the text tools. Beside
// its panel it is the program's renderer of text into 8-bit text rasters, which the captions of
// compositions and overview pictures borrow for their own font.
#pragma once

#include <cstdint>

#include "picture/point_list.h"
#include "picture/raster.h"
#include "platform/pm.h"

struct PictureWindow;

class FontPanel {
 public:
  FontPanel();
  virtual ~FontPanel();
  FontPanel(const FontPanel&) = delete;
  FontPanel& operator=(const FontPanel&) = delete;
  void show();
  // The text raster's size and contours, for the outline at the pointer.
  int32_t textRasterWidth() const;
  int32_t textRasterHeight() const;
  const PointList* outline() const;
  // Coloured text centred on the picture point (the rectangle covered in *rect); changed.
  int32_t paintText(PictureWindow* window, POINTL point, ColorValue color, RECTL* rect,
                    int32_t keepFlags);
  // The text stamp centred on the point; changed.
  int32_t stampText(PictureWindow* window, POINTL point, RECTL* rect, int32_t keepFlags);
  // Fills the text stamp from the window around the point.
  void fillStamp(PictureWindow* window, POINTL point);

  // The text tool's six configuration keys.
  void loadSettings();
  void saveSettings();
  // Takes the values, makes the font current and renders the text again: 1, or 0 when the
  // rendering failed. The angle is in radians, the intensity 1 .. 100.
  int32_t setFont(const FATTRS& attrs, int32_t size, int32_t antialias, double angle,
                  int32_t intensity);
  // The text (at most 2047 characters; null: the panel's entry field), then setFont.
  int32_t setTextAndFont(const char* text, const FATTRS& attrs, int32_t size, int32_t antialias,
                         double angle, int32_t intensity);
  // The system font dialog on the current font; 1 when a font was chosen (not rendered yet).
  int32_t chooseFont();
  // The attributes of the presentation space's default font.
  FATTRS queryFontAttrs();
  // The width of the text in the current font, size and angle.
  int32_t textWidth(const char* text);
  const FATTRS& fontAttrs() const;
  int32_t fontSize() const;
  const FONTMETRICS& fontMetrics() const;
  // Paints the colour through the text raster into the raster, the text raster's centre on the
  // point; the rectangle covered (bottom-up, right and top exclusive) goes to `covered`.
  int32_t stampTextAt(const Raster& target, POINTL point, ColorValue color, RECTL* covered,
                      int32_t keepFlags);
};
