// Table lookups over the channel values of 8- and 24-bit rasters: the inner loops of the curve,
// brightness and contrast and grey colour-replace kernels. For 8 bits tables[0] serves every
// value; for 24 bits tables[0], [1], [2] serve blue, green and red. Rows are done one by one,
// their padding bytes left alone.
#pragma once

#include "picture/raster.h"

// v = T[v].
void lookupBytes(const Raster& raster, const BYTE* const tables[3]);
// Weighted by an 8-bit mask of the raster's size: v = (T[v] * m + v * (255 - m)) / 255 with
// the pixel's mask value m (0 keeps the value).
void lookupBytesBlended(const Raster& raster, const Raster& mask, const BYTE* const tables[3]);
// v = table[m * 256 + v] with the pixel's mask value m, one 65536-byte table for every channel.
void lookupBytesByMask(const Raster& raster, const Raster& mask, const BYTE* table);
