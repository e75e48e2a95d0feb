/*
 * Turns four signed margins into one source rectangle and one destination position, then leaves
 * the copying to a single unmasked blit.
 */
#include "ops/kernels/copy_raster.h"

#include <algorithm>

#include "picture/blit.h"

int copyRasterAtOffset(Raster source, Raster dest, int32_t top, int32_t left, int32_t bottom,
                       int32_t right) {
  // Bottom trims the low row numbers and top the high ones: bottom = -2, top = -3 on 10 rows
  // copies rows 2..6.
  const int64_t x0 = left < 0 ? -static_cast<int64_t>(left) : 0;
  const int64_t x1 = right < 0 ? static_cast<int64_t>(source.width) + right : source.width;
  const int64_t y0 = bottom < 0 ? -static_cast<int64_t>(bottom) : 0;
  const int64_t y1 = top < 0 ? static_cast<int64_t>(source.height) + top : source.height;
  if (x0 < x1 && y0 < y1 && x1 > 0 && y1 > 0 && x0 < source.width && y0 < source.height) {
    const RECTL r{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1),
                  static_cast<LONG>(y1)};
    blitMasked(&source, nullptr, r, &dest, nullptr, std::max(left, 0), std::max(bottom, 0),
               nullptr, 0, 0);
  }
  return 1;
}
