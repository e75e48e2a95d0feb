/*
 * Builds byte tables for a gamma and maps pixels or palette entries through them in place;
 * applyGammaToRaster does both steps for a whole raster.
 */
#include "picture/gamma.h"

#include <algorithm>
#include <cmath>

int32_t buildGammaTable(BYTE* table, int32_t n, double gamma) {
  if (!table || n < 1) return 0;
  // A single entry would make the division by n - 1 below a division by zero.
  if (n == 1) {
    table[0] = 0;
    return 1;
  }
  for (int32_t i = 0; i < n; ++i) {
    double x = std::min(1.0, std::max(0.0, static_cast<double>(i) / (n - 1)));
    // With n = 256 and gamma 2.0, entry 64 is the root of 64 / 255, about 0.501, times 255 plus
    // 0.5, which truncates to 128.
    if (gamma != 0.0 && gamma != 1.0) x = std::pow(x, 1.0 / gamma);
    const int32_t v = static_cast<int32_t>((n - 1) * x + 0.5);
    table[i] = static_cast<BYTE>(std::min(n - 1, v));
  }
  return n;
}

int applyLookupTable(const BYTE* table, int32_t n, Raster raster, const Raster* mask) {
  if (!table || !raster.data || n < 256 || !isDepth8or24(&raster)) return 0;
  const Raster* m = fitsAsMask(mask, raster) ? mask : nullptr;
  const int32_t bytes = raster.width * (raster.bitsPerPixel / 8);
  const int bpp = raster.bitsPerPixel / 8;
  for (int32_t y = 0; y < raster.height; ++y) {
    BYTE* d = rowAt(raster, y);
    if (!m) {
      for (int32_t i = 0; i < bytes; ++i) d[i] = table[d[i]];
      continue;
    }
    const BYTE* mr = rowAt(*m, y);
    for (int32_t x = 0; x < raster.width; ++x, d += bpp) {
      const int mv = mr[x];
      // Mask 0 keeps the byte and 255 takes the table's; mask 128 with D = 100 and T[D] = 200
      // gives 38300 / 255 = 150.
      for (int k = 0; k < bpp; ++k)
        d[k] = static_cast<BYTE>((mv * table[d[k]] + d[k] * (255 - mv)) / 255);
    }
  }
  return 1;
}

int applyGammaToRaster(double gamma, Raster raster) {
  if (!raster.data) return 0;
  BYTE table[256];
  buildGammaTable(table, 256, gamma);
  return applyLookupTable(table, 256, raster, nullptr);
}

void applyLookupTableToColors(const BYTE* table, ColorValue* colors, int32_t count) {
  if (!table || !colors) return;
  for (int32_t i = 0; i < count; ++i) {
    const ColorValue c = colors[i];
    colors[i] = (c & 0xFF000000u) | makeColor(table[colorRed(c)], table[colorGreen(c)],
                                              table[colorBlue(c)]);
  }
}
