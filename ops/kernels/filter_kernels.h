// Convolution and effect kernels on rasters, and the kernel tables of the filters. A 3 x 3
// table holds 9 coefficients, divisor, offset and clamp flag; a 5 x 5 table 25 coefficients and
// the same three. Coefficient n * r + c weighs column x + c - h of row y + r - h (rows count
// up from the bottom). Divisor 0 means the sum of the coefficients (1 when that is 0 too);
// clamp 1 limits results to 0..255, clamp 0 keeps their low 8 bits.
#pragma once

#include <cstdint>

#include "picture/raster.h"

extern const int32_t kKernelSharpen1[12];     // sharpen (normal), 3 x 3
extern const int32_t kKernelSmooth1[12];      // smoothen (normal), 3 x 3
extern const int32_t kKernelSharpen2[28];     // sharpen (strong)
extern const int32_t kKernelSmooth2[28];      // smoothen (strong); also softens free stamps
extern const int32_t kKernelBlackLight1[28];
extern const int32_t kKernelBlackLight2[28];
extern const int32_t kKernelFractal1[28];
extern const int32_t kKernelFractal2[28];
extern const int32_t kKernelHipHop1[28];  // "Flop"
extern const int32_t kKernelHipHop2[28];  // "Flip"
extern const int32_t kKernelUv[28];
extern const int32_t kKernelTextSoft[28];   // text antialiasing, strong
extern const int32_t kKernelTextLight[28];  // text antialiasing, light

// The divisor a table uses.
int32_t kernelDivisor(const int32_t* table, int size);

// In-place convolution of an 8- or 24-bit raster with a 3 x 3 (size 3) or 5 x 5 (size 5)
// table. The h = size / 2 outermost rows and columns keep their values; a raster with fewer
// than size rows or columns is left as it is. Each finished row is blended into the raster
// through the weighting mask (an 8-bit mask of the raster's size, or null) and the keep bits
// of 24-bit pixels. 0 when a table or the working rows are missing (raster unchanged).
int convolveRaster(Raster raster, const int32_t* table, int size, const Raster* weighting,
                   int32_t keepFlags);

enum EffectMode : int32_t { EFFECT_NOISE = 0, EFFECT_RELIEF = 1, EFFECT_STRIPES = 2 };
// The pixel effects with the 2-pixel border of the 5 x 5 filter. The program's generator is
// seeded with `seed` before the rows (and again before the stripes' random row).
int applyEffectRaster(Raster raster, int32_t mode, const Raster* weighting, int32_t keepFlags,
                      uint32_t seed);

// 5 x 5 convolution of a bare 8-bit raster in place, values outside it counting as 255; the
// bytes behind the last pixel of a row become 0. 0 without data or table, for other depths,
// or when memory is short (raster unchanged).
int convolve5x5Raster(Raster raster, const int32_t* table);
