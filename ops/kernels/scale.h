// The raster scaler: nearest neighbour when both axes grow, box averages otherwise. The caller
// supplies the destination with its buffer and geometry; the scaler fills every pixel.
#pragma once

#include "picture/raster.h"

// Pairs: 8 -> 8, 24 -> 24, 1 -> 8 (clear bit 255, set bit 0), 8 -> 24 with a palette. A palette
// given for 8 -> 8 marks palette indices, which are never averaged: that pair then always takes
// the nearest pixel. 0 for another pair or an empty source; 1 when the destination is filled
// (also for a destination without pixels, where nothing is written).
int scaleRaster(Raster source, Raster dest, const ColorValue* palette);
int scaleNearest(Raster source, Raster dest, const ColorValue* palette);
// One destination pixel of the box path as {blue, green, red}; grey values in b2 only.
void boxAveragePixel(int32_t row, int32_t column, double ratioX, double ratioY,
                     const Raster& source, const ColorValue* palette, BYTE out[3]);

// The wait pointer shown around the pixel loops; set by the window layer, no-ops until then.
struct WaitPointerHooks {
  void (*showWait)() = nullptr;
  void (*showArrow)() = nullptr;
};
WaitPointerHooks& waitPointerHooks();
