// The text tool panel: text, font, angle, intensity and antialiasing of the text tools.
#pragma once

#include <cstdint>

#include "picture/point_list.h"
#include "picture/raster.h"
#include "platform/pm_types.h"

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
};
