#include "ops/kernels/brightness_contrast.h"

#include "ops/kernels/byte_lookup.h"

namespace {

constexpr double kC255 = 0.00392156862745098;

inline int clampByte64(int64_t t) { return t >= 255 ? 255 : t < 0 ? 0 : static_cast<int>(t); }

// The contrast step on a brightened value, before truncation.
inline double contrastOf(int vb, double f) {
  double d;
  if (vb <= 127) {
    d = (127 - vb) * f;
    if (d > 127) d = 127;
    if (d < 0) d = 0;
    return 127 - d;
  }
  d = (vb - 128) * f;
  if (d > 127) d = 127;
  if (d < 0) d = 0;
  return 128 + d;
}

}  // namespace

void brightnessContrastKernel(Raster raster, const Raster* mask, int32_t contrast,
                              int32_t brightness) {
  if (!raster.data || !isDepth8or24(&raster)) return;
  const double f = 1 + contrast * 0.01;
  const int64_t b = brightness;
  if (mask && mask->data) {
    // A mask that does not cover the raster cannot say what to protect: nothing is changed.
    if (!fitsAsMask(mask, raster)) return;
    // The result depends on the value and the mask value alone: one table of 256 x 256 (on
    // the stack, so that the kernel allocates nothing).
    BYTE table[65536];
    for (int m = 0; m < 256; ++m)
      for (int v = 0; v < 256; ++v) {
        const int vb = clampByte64((m * (v + b) + v * (255 - m)) / 255);
        const double r = contrastOf(vb, f);
        table[m * 256 + v] = static_cast<BYTE>(static_cast<int>((r * m + vb * (255 - m)) * kC255));
      }
    lookupBytesByMask(raster, *mask, table);
    return;
  }
  BYTE table[256];
  for (int v = 0; v < 256; ++v)
    table[v] = static_cast<BYTE>(static_cast<int>(contrastOf(clampByte64(v + b), f)));
  const BYTE* const tables[3] = {table, table, table};
  lookupBytes(raster, tables);
}
