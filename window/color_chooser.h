// The one colour chooser of the program: set a colour, run it, read the choice.
#pragma once

#include <cstdint>

#include "picture/raster.h"

class ColorChooser {
 public:
  ColorChooser();
  virtual ~ColorChooser();
  ColorChooser(const ColorChooser&) = delete;
  ColorChooser& operator=(const ColorChooser&) = delete;
  void setColor(ColorValue color);
  int32_t choose();
  ColorValue color() const;
};
