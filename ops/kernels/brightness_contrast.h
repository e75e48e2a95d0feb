// Brightness, then contrast, on every channel value of an 8- or 24-bit raster, in place.
#pragma once

#include <cstdint>

#include "picture/raster.h"

// Brightness is added (any value; results limited to 0..255); contrast is a percentage, the
// factor 1 + contrast / 100 stretching the values away from 127 / 128 (any value). With a
// weighting mask (8 bits, the raster's size, with data) each step blends with the value before
// it by the mask value: 255 the full change, 0 none. Other depths stay unchanged.
void brightnessContrastKernel(Raster raster, const Raster* mask, int32_t contrast,
                              int32_t brightness);
