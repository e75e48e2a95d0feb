// Unfiltered scaled copies for the display, previews and printing: nearest-neighbour stretch
// with an optional lookup table, integer zoom with or without the mask tint.
// None of them clips: rectangles (right and top exclusive) lie inside their rasters.
#pragma once

#include <cstdint>

#include "picture/raster.h"

int stretchCopyLut(const Raster* source, RECTL sourceRect, const Raster* dest, RECTL destRect,
                   const ColorValue* table);
int stretchCopy(const Raster* source, RECTL sourceRect, const Raster* dest, RECTL destRect);

// Each source pixel repeated factor x factor times (1-bit pixels become bytes 0 and 1).
int enlargeInteger(const Raster* source, RECTL sourceRect, const Raster* dest, RECTL destRect,
                   int32_t factor);
// One source pixel of each step x step block.
int reduceInteger(const Raster* source, RECTL sourceRect, const Raster* dest, RECTL destRect,
                  int32_t step);

// Integer zoom of a grey or true-colour picture into a 24-bit display buffer with the parts the
// mask protects tinted in the mask colour (null: the display mask colour below). Without a
// picture the mask alone is shown; without either the rectangle becomes white.
int enlargeWithMaskOverlay(const Raster* picture, const Raster* mask, const ColorValue* maskColor,
                           RECTL sourceRect, const Raster* dest, RECTL destRect, int32_t factor,
                           uint8_t maskIntensity);
int reduceWithMaskOverlay(const Raster* picture, const Raster* mask, const ColorValue* maskColor,
                          RECTL sourceRect, const Raster* dest, RECTL destRect, int32_t step,
                          uint8_t maskIntensity);

// The mask colour used when a caller passes none; start-up sets it from the settings.
void setDisplayMaskColor(ColorValue color);
ColorValue displayMaskColor();
