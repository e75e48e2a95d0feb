/*
 * Filters 8-bit and 24-bit rasters in place with small kernels and three pixel effects.
 * convolveRaster and applyEffectRaster share filterRows, which hands a row kernel unchanged copies
 * of the surrounding rows and blends the result in through the mask; a border of half the window
 * stays untouched. convolve5x5Raster has its own loop for 8-bit rasters, treats everything outside
 * as white and so computes the edge pixels too. A kernel table holds the size * size coefficients
 * row by row, then the divisor (0: their sum), the offset and the clamp flag (1 clamps, otherwise
 * the value wraps).
 */
#include "ops/filter_kernels.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "picture/blit.h"
#include "picture/random.h"

// clang-format off
const int32_t kKernelSharpen1[12] = {-1, 0, -1, 0, 5, 0, -1, 0, -1, 0, 0, 1};
// The divisor 0 becomes the sum 9, a plain average.
const int32_t kKernelSmooth1[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1};
const int32_t kKernelSharpen2[28] = {
    -1, 0, -1, 0, -1,   0, -1, 0, -1, 0,   -1, -1, 15, -1, -1,   0, -1, 0, -1, 0,
    -1, 0, -1, 0, -1,   0, 0, 1};
// The sum is 16 * 2 + 8 * 1 = 40; the centre pixel itself does not count.
const int32_t kKernelSmooth2[28] = {
    2, 2, 2, 2, 2,   2, 1, 1, 1, 2,   2, 1, 0, 1, 2,   2, 1, 1, 1, 2,   2, 2, 2, 2, 2,   0, 0, 1};
const int32_t kKernelBlackLight1[28] = {
    -3, -2, -1, 0, 2,   -2, -1, 0, 1, 0,   -1, 0, 1, 0, 1,   0, -1, 0, 1, 2,   -2, 0, 1, 2, 3,
    0, 32, 1};
// These coefficients add up to 0, so the divisor falls back to 1 and an even area turns black.
const int32_t kKernelBlackLight2[28] = {
    -3, -2, -1, 0, 2,   -2, -1, 0, 1, 0,   -1, 0, 0, 0, 1,   0, -1, 0, 1, 2,   -2, 0, 1, 2, 3,
    0, 0, 1};
// The coefficients add up to 50 and the result wraps: an even grey of 100 gives 5000 / 3 = 1666,
// stored as 1666 - 6 * 256 = 130.
const int32_t kKernelFractal1[28] = {
    2, 3, 4, 5, 6,   1, 2, 3, 4, 5,   0, 1, 2, 3, 4,   -1, 0, 1, 2, 3,   -2, -1, 0, 1, 2,   3, 0, 0};
const int32_t kKernelFractal2[28] = {
    2, 3, 4, 5, 6,   1, 2, 3, 4, 5,   0, 1, 2, 3, 4,   -1, 0, 1, 2, 3,   -2, -1, 0, 1, 2,   5, 0, 0};
// Sum and divisor are both -16, so even areas keep their value and only differences along the
// diagonal show.
const int32_t kKernelHipHop1[28] = {
    25, 0, 0, 0, 0,   0, 49, 0, 0, 0,   0, 0, -16, 0, 0,   0, 0, 0, -49, 0,   0, 0, 0, 0, -25,
    -16, 0, 1};
const int32_t kKernelHipHop2[28] = {
    5, 6, 0, 0, 0,   6, 0, 0, 0, 0,   0, 0, 20, 0, 0,   0, 0, 0, 0, 5,   0, 0, 0, 5, 6,   -22, 50, 0};
const int32_t kKernelUv[28] = {
    2, 0, 0, 0, 0,   1, 1, 0, 0, 0,   0, 0, 3, 0, 0,   0, 0, 0, -1, -1,   0, 0, 0, 0, -2,   1, 0, 1};
const int32_t kKernelTextSoft[28] = {
    0, 1, 1, 1, 0,   1, 2, 2, 2, 1,   1, 2, 3, 2, 1,   1, 2, 2, 2, 1,   0, 1, 1, 1, 0,   0, 0, 1};
const int32_t kKernelTextLight[28] = {
    0, 0, 0, 0, 0,   0, 1, 1, 1, 0,   0, 1, 2, 1, 0,   0, 1, 1, 1, 0,   0, 0, 0, 0, 0,   0, 0, 1};
// clang-format on

int32_t kernelDivisor(const int32_t* table, int size) {
  const int n = size * size;
  int32_t d = table[n];
  if (d == 0) {
    for (int k = 0; k < n; ++k) d += table[k];
    // Keeps the callers from dividing by zero.
    if (d == 0) d = 1;
  }
  return d;
}

namespace {

// One output row of a convolution: acc[i] = sum of coef * row_r[i + (c - h) * bpp] over the
// taps, for `count` bytes; rows[r] point at the first byte of the window's column 0 shifted
// so that index i addresses the centre column. Then quotient, offset and clamp or wrap.
// Row-at-a-time over taps keeps the inner loops simple and vectorisable.
struct Taps {
  // 25 entries are enough for the largest window, 5 x 5.
  int n = 0;
  int r[25], off[25];
  int32_t k[25];
};

Taps tapsOf(const int32_t* table, int size, int bpp) {
  Taps t;
  const int h = size / 2;
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      const int32_t k = table[r * size + c];
      // Zero coefficients cost a whole pass over the row in convolveBytes, so they are left out.
      if (k == 0) continue;
      t.r[t.n] = r;
      // Offsets are in bytes, so each colour channel is combined only with the same channel of its
      // neighbours.
      t.off[t.n] = (c - h) * bpp;
      t.k[t.n] = k;
      ++t.n;
    }
  return t;
}

void convolveBytes(const BYTE* const* rows, const Taps& taps, int32_t count, int32_t divisor,
                   int32_t offset, bool clamp, int32_t* acc, BYTE* out) {
  std::fill(acc, acc + count, 0);
  for (int t = 0; t < taps.n; ++t) {
    // Offsets can be negative: the row pointer needs half a window of readable bytes before it and
    // after its last byte.
    const BYTE* src = rows[taps.r[t]] + taps.off[t];
    const int32_t k = taps.k[t];
    for (int32_t i = 0; i < count; ++i) acc[i] += k * src[i];
  }
  if (divisor == 1) {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t v = acc[i] + offset;
      out[i] = clamp ? static_cast<BYTE>(std::min(255, std::max(0, v))) : static_cast<BYTE>(v);
    }
  } else {
    // A double quotient truncates exactly like the integer one for 32-bit operands, and the
    // compiler can vectorise it.
    const double d = divisor;
    for (int32_t i = 0; i < count; ++i) {
      // The quotient is cut towards zero before the offset is added; without clamping, the cast
      // keeps the low 8 bits, so 300 becomes 44.
      const int32_t v = static_cast<int32_t>(acc[i] / d) + offset;
      out[i] = clamp ? static_cast<BYTE>(std::min(255, std::max(0, v))) : static_cast<BYTE>(v);
    }
  }
}

// Working rows of one run, all released together.
struct Rows {
  BYTE* block = nullptr;
  int32_t* acc = nullptr;
  Rows(size_t bytes, size_t accCount) {
    block = new (std::nothrow) BYTE[bytes];
    acc = new (std::nothrow) int32_t[accCount];
  }
  ~Rows() {
    delete[] block;
    delete[] acc;
  }
  // Either allocation can fail on its own; the destructor copes with both cases, as deleting null
  // does nothing.
  bool ok() const { return block && acc; }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
};

// Writes the computed part of row y (columns h .. width - 1 - h) back, plainly or through
// the masked blit.
void writeBack(const Raster& r, int32_t y, int h, const BYTE* out, const Raster* weighting,
               int32_t keep) {
  const int bpp = r.bitsPerPixel / 8;
  const int32_t n = r.width - 2 * h;
  // The keep flags matter only for 24-bit pixels; a grey raster without a mask takes the plain
  // copy.
  if (!weighting && !(keep && bpp == 3)) {
    std::memcpy(rowAt(r, y) + h * bpp, out, static_cast<size_t>(n) * bpp);
    return;
  }
  // Wraps the output as a one-row raster for the blit. Its first pixel belongs to column h, hence
  // the target position h, y, and only n pixels are valid.
  const Raster row{const_cast<BYTE*>(out), r.width, 1, r.bytesPerLine, r.bitsPerPixel};
  blitMasked(&row, nullptr, RECTL{0, 0, n, 1}, &r, weighting, h, y, nullptr, 0, keep);
}

const Raster* fittingMask(const Raster* m, const Raster& r) {
  // A mask of another size or depth is ignored, and the filter then works at full strength
  // everywhere.
  return (m && m->data && m->bitsPerPixel == 8 && sameSize(*m, r)) ? m : nullptr;
}

// The shared frame of the window filters: unchanged copies of rows y - h .. y + h rotate
// through `size` buffers while each row is computed from them and written back.
template <class RowKernel>
int filterRows(Raster& r, int size, const Raster* weighting, int32_t keep, size_t extraBytes,
               RowKernel kernel, BYTE** extra) {
  if (!r.data || !isDepth8or24(&r)) return 0;
  const int h = size / 2;
  const size_t bpl = static_cast<size_t>(r.bytesPerLine);
  const int bpp = r.bitsPerPixel / 8;
  // One block holds `size` row copies, then the output row, then the extra bytes for the caller.
  Rows rows(bpl * (size + 1) + extraBytes, static_cast<size_t>(r.width) * bpp);
  if (!rows.ok()) return 0;
  if (extra) *extra = rows.block + bpl * (size + 1);
  // A raster smaller than the window has no pixel to compute; this counts as success with nothing
  // changed.
  if (r.height < size || r.width < size) return 1;
  const Raster* mask = fittingMask(weighting, r);
  BYTE* buf[5];
  for (int k = 0; k < size; ++k) buf[k] = rows.block + bpl * k;
  BYTE* out = rows.block + bpl * size;
  for (int k = 0; k < size - 1; ++k) std::memcpy(buf[k], rowAt(r, k), bpl);
  for (int32_t y = h; y <= r.height - 1 - h; ++y) {
    // Row y + h is copied before any write reaches it. With size 5 the loop starts at y = 2 with
    // rows 0 to 3 loaded and adds row 4.
    std::memcpy(buf[size - 1], rowAt(r, y + h), bpl);
    kernel(static_cast<const BYTE* const*>(buf), out, rows.acc, y);
    writeBack(r, y, h, out, mask, keep);
    // The oldest copy moves to the end, where the next pass overwrites it.
    BYTE* first = buf[0];
    for (int k = 0; k + 1 < size; ++k) buf[k] = buf[k + 1];
    buf[size - 1] = first;
  }
  return 1;
}

inline BYTE clampByte(int v) { return static_cast<BYTE>(std::min(255, std::max(0, v))); }

}  // namespace

int convolveRaster(Raster raster, const int32_t* table, int size, const Raster* weighting,
                   int32_t keepFlags) {
  if (!table || (size != 3 && size != 5)) return 0;
  const int bpp = raster.bitsPerPixel / 8;
  const int h = size / 2;
  const Taps taps = tapsOf(table, size, bpp);
  const int32_t divisor = kernelDivisor(table, size);
  const int32_t offset = table[size * size + 1];
  const bool clamp = table[size * size + 2] == 1;
  // Negative for a raster narrower than the window, but filterRows then returns before calling the
  // kernel.
  const int32_t count = (raster.width - 2 * h) * bpp;
  return filterRows(
      raster, size, weighting, keepFlags, 0,
      [&](const BYTE* const* buf, BYTE* out, int32_t* acc, int32_t) {
        const BYTE* rows[5];
        // Index 0 now means column h, so the leftmost tap reads column 0.
        for (int k = 0; k < size; ++k) rows[k] = buf[k] + h * bpp;
        convolveBytes(rows, taps, count, divisor, offset, clamp, acc, out);
      },
      nullptr);
}

int applyEffectRaster(Raster raster, int32_t mode, const Raster* weighting, int32_t keepFlags,
                      uint32_t seed) {
  if (mode < EFFECT_NOISE || mode > EFFECT_STRIPES) return 0;
  const int bpp = raster.bitsPerPixel / 8;
  const int32_t count = (raster.width - 4) * bpp;
  const size_t bpl = static_cast<size_t>(raster.bytesPerLine > 0 ? raster.bytesPerLine : 0);
  BYTE* stripes = nullptr;
  bool seeded = false;
  return filterRows(
      raster, 5, weighting, keepFlags, mode == EFFECT_STRIPES ? bpl : 0,
      [&](const BYTE* const* buf, BYTE* out, int32_t*, int32_t) {
        // Runs on the first row because `stripes` is set only inside filterRows, once the memory
        // exists. The lambda captures it by reference and so sees the new value.
        if (!seeded) {
          seeded = true;
          programSrand(seed);
          if (mode == EFFECT_STRIPES) {
            programSrand(seed);
            for (size_t i = 0; i < bpl; ++i) stripes[i] = static_cast<BYTE>(programRand() & 127);
          }
        }
        const BYTE* mid = buf[2] + 2 * bpp;
        if (mode == EFFECT_NOISE) {
          for (int32_t i = 0; i < count; i += bpp) {
            // One shift of -32 to 31 for all channels of a pixel, so the noise changes brightness
            // rather than hue until a channel is clamped.
            const int d = (programRand() & 63) - 32;
            for (int k = 0; k < bpp; ++k) out[i + k] = clampByte(mid[i + k] + d);
          }
        } else if (mode == EFFECT_RELIEF) {
          // Adds the two diagonal neighbours from the following rows and subtracts the two from
          // the preceding ones. An even area gives 128; a rise of 10 per diagonal step gives 128 +
          // 10 + 20 + 10 + 20 = 188.
          const BYTE* up1 = buf[3] + 3 * bpp;
          const BYTE* up2 = buf[4] + 4 * bpp;
          const BYTE* dn1 = buf[1] + 1 * bpp;
          const BYTE* dn2 = buf[0];
          for (int32_t i = 0; i < count; ++i) out[i] = clampByte(128 + up1[i] + up2[i] - dn1[i] - dn2[i]);
        } else {
          // Every row uses the same table, which makes the stripes vertical. The shift is -64 to
          // 63 and drawn per byte, so in a 24-bit raster the channels differ.
          for (int32_t i = 0; i < count; ++i) out[i] = clampByte(mid[i] + stripes[i] - 64);
        }
      },
      &stripes);
}

int convolve5x5Raster(Raster raster, const int32_t* table) {
  if (!raster.data || !table) return 0;
  if (raster.bitsPerPixel != 8) return 0;  // no caller passes another depth
  const size_t bpl = static_cast<size_t>(raster.bytesPerLine);
  const int32_t w = raster.width;
  // Two white bytes on each side let the 5-wide window run over the first and last pixel.
  const size_t padded = bpl + 4;
  Rows rows(padded * 5 + bpl, static_cast<size_t>(std::max<int32_t>(w, 1)));
  if (!rows.ok()) return 0;
  std::memset(rows.block, 255, padded * 5);
  BYTE* out = rows.block + padded * 5;
  // Bytes past the last pixel stay 0 here, and the full-row copy below writes them into the
  // raster's row padding.
  std::memset(out, 0, bpl);
  const Taps taps = tapsOf(table, 5, 1);
  const int32_t divisor = kernelDivisor(table, 5);
  const int32_t offset = table[26];
  const bool clamp = table[27] == 1;
  BYTE* buf[5];
  for (int k = 0; k < 5; ++k) buf[k] = rows.block + padded * k;
  // Window rows y - 2 .. y + 2; rows outside the raster stay white, and so do the two bytes on
  // each side and everything right of the last pixel.
  auto load = [&](BYTE* b, int32_t y) {
    std::memset(b, 255, padded);
    if (y >= 0 && y < raster.height) std::memcpy(b + 2, rowAt(raster, y), static_cast<size_t>(w));
  };
  for (int k = 0; k < 4; ++k) load(buf[k + 1], k - 1);  // rows -1 .. 2; buf[0] is row -2
  for (int32_t y = 0; y < raster.height; ++y) {
    if (y > 0) {
      BYTE* first = buf[0];
      for (int k = 0; k < 4; ++k) buf[k] = buf[k + 1];
      buf[4] = first;
      // Reads the original row y + 2, as only rows above y have been overwritten so far.
      load(buf[4], y + 2);
    } else {
      load(buf[0], -2);
    }
    const BYTE* centred[5];
    // Skips the left margin, so index 0 is the first pixel. A single black pixel under
    // kKernelTextLight becomes 8 * 255 / 10 = 204.
    for (int k = 0; k < 5; ++k) centred[k] = buf[k] + 2;
    convolveBytes(centred, taps, w, divisor, offset, clamp, rows.acc, out);
    std::memcpy(rowAt(raster, y), out, bpl);
  }
  return 1;
}
