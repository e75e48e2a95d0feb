// Gamma lookup tables and their application to 8- and 24-bit pixels, optionally through a mask.
#pragma once

#include <cstdint>

#include "picture/raster.h"

// Entry i = min(n - 1, trunc((n - 1) * (i / (n - 1))^(1 / gamma) + 0.5)); identity for a gamma of
// 0 or exactly 1.0. Returns n (0 for n < 1).
int32_t buildGammaTable(BYTE* table, int32_t n, double gamma);
// D = T[D] per byte (each channel of 24-bit pixels); with an 8-bit mask of the raster's size,
// D = (m * T[D] + D * (255 - m)) / 255. A mask that does not fit is ignored.
int applyLookupTable(const BYTE* table, int32_t n, Raster raster, const Raster* mask);
int applyGammaToRaster(double gamma, Raster raster);
// The table applied to colour-table entries (blue, green, red; the fourth byte kept): how
// palette pictures take a display gamma, since their pixels are indices.
void applyLookupTableToColors(const BYTE* table, ColorValue* colors, int32_t count);
