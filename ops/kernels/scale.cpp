/*
 * Resamples one raster into another, either by taking one source pixel per destination pixel or by
 * averaging a box of source pixels. The public scalers first reduce the two bit depths and the
 * palette to one pair code, reject bad input, and then run a whole-raster loop on that code. The
 * box loop averages in two truncating steps, across each source row and then down the rows, and
 * exact two-by-two boxes take a shorter route with a vector form. Each route has to repeat these
 * truncations in the same order, or its bytes differ from the others.
 */
#include "ops/kernels/scale.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "ops/kernels/simd_paths.h"

namespace {

enum Pair { kNone, kGray, kBgr, kBits, kPalette };

// A palette given with 8 to 8 still yields kGray, so the caller has to look at the palette itself
// before averaging. Without a palette, 8 to 24 is refused.
Pair pairOf(const Raster& s, const Raster& d, const ColorValue* palette) {
  if (s.bitsPerPixel == 8 && d.bitsPerPixel == 8) return kGray;
  if (s.bitsPerPixel == 24 && d.bitsPerPixel == 24) return kBgr;
  if (s.bitsPerPixel == 1 && d.bitsPerPixel == 8) return kBits;
  if (s.bitsPerPixel == 8 && d.bitsPerPixel == 24 && palette) return kPalette;
  return kNone;
}

// Truncates, then clamps into 0 .. size - 1, so a product rounded up to size cannot index past the
// end. With 5 columns scaled to 3 the ratio is 1.67, and column 2 maps to 3.33, giving 3.
inline int32_t clampIndex(double v, int32_t size) {
  const int32_t i = static_cast<int32_t>(v);
  return std::min(std::max(i, 0), size - 1);
}

// Expands source pixels x0 .. x0 + count - 1 of a row into channel bytes (1 or 3 per pixel).
const BYTE* expandRow(Pair pair, const BYTE* row, int32_t x0, int32_t count,
                      const ColorValue* palette, BYTE* scratch) {
  // The grey and colour cases return a pointer into the source row and leave scratch untouched;
  // the other two fill scratch, so their result lasts only until the next call with the same
  // buffer.
  switch (pair) {
    case kGray: return row + x0;
    case kBgr: return row + 3 * static_cast<ptrdiff_t>(x0);
    case kBits:
      for (int32_t k = 0; k < count; ++k) {
        const int32_t x = x0 + k;
        scratch[k] = rowBit(row, x) ? 0 : 255;
      }
      return scratch;
    default:
      for (int32_t k = 0; k < count; ++k) {
        const ColorValue c = palette[row[x0 + k]];
        scratch[3 * k] = static_cast<BYTE>(c);
        scratch[3 * k + 1] = static_cast<BYTE>(c >> 8);
        scratch[3 * k + 2] = static_cast<BYTE>(c >> 16);
      }
      return scratch;
  }
}

// Ties the wait pointer to a scope: the destructor restores the arrow on every return path. Either
// hook may be null.
struct Pointer {
  Pointer() {
    if (waitPointerHooks().showWait) waitPointerHooks().showWait();
  }
  ~Pointer() {
    if (waitPointerHooks().showArrow) waitPointerHooks().showArrow();
  }
};

int nearest(const Raster& s, const Raster& d, const ColorValue* palette, Pair pair) {
  const double rx = static_cast<double>(s.width) / d.width;
  const double ry = static_cast<double>(s.height) / d.height;
  // The column table is computed once and reused for every row. If it cannot be allocated, 0 is
  // returned before any destination byte is written.
  int32_t* cols = new (std::nothrow) int32_t[static_cast<size_t>(d.width)];
  if (!cols) return 0;
  for (int32_t j = 0; j < d.width; ++j) cols[j] = clampIndex(j * rx, s.width);
  for (int32_t i = 0; i < d.height; ++i) {
    const BYTE* sr = rowAt(s, clampIndex(i * ry, s.height));
    BYTE* dr = rowAt(d, i);
    switch (pair) {
      case kGray:
        for (int32_t j = 0; j < d.width; ++j) dr[j] = sr[cols[j]];
        break;
      case kBgr:
        for (int32_t j = 0; j < d.width; ++j, dr += 3) std::memcpy(dr, sr + 3 * cols[j], 3);
        break;
      case kBits:
        for (int32_t j = 0; j < d.width; ++j) {
          const int32_t x = cols[j];
          dr[j] = rowBit(sr, x) ? 0 : 255;
        }
        break;
      default:
        for (int32_t j = 0; j < d.width; ++j, dr += 3) {
          const ColorValue c = palette[sr[cols[j]]];
          dr[0] = static_cast<BYTE>(c);
          dr[1] = static_cast<BYTE>(c >> 8);
          dr[2] = static_cast<BYTE>(c >> 16);
        }
        break;
    }
  }
  delete[] cols;
  return 1;
}

// Halving: every destination pixel is the box of source pixels 2j, 2j + 1 in rows 2i, 2i + 1,
// each channel (a + b) / 2 per row, then the two rows' quotients halved again, as the general
// path computes it.
void halveRowScalar(const BYTE* r0, const BYTE* r1, int32_t width, int ch, BYTE* out) {
  for (int32_t j = 0; j < width; ++j)
    for (int c = 0; c < ch; ++c) {
      const int k = 2 * j * ch + c;
      // Each row is truncated before the rows are combined. Values 1, 2 above 2, 3 give u = 1, w =
      // 2 and the result 1, while dividing the sum 8 by 4 would give 2.
      const unsigned u = (r0[k] + r0[k + ch]) / 2u, w = (r1[k] + r1[k + ch]) / 2u;
      out[j * ch + c] = static_cast<BYTE>((u + w) / 2u);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// (a + b) / 2 in bytes: the rounding-up mean less the dropped half.
VIREL_AVX512_TARGET inline __m512i floorMean(__m512i a, __m512i b) {
  // For 1 and 2 the rounding mean is 2, and the differing low bits subtract 1, giving 1. For 1 and
  // 3 the low bits agree, so the mean 2 stands.
  return _mm512_sub_epi8(_mm512_avg_epu8(a, b),
                         _mm512_and_si512(_mm512_xor_si512(a, b), _mm512_set1_epi8(1)));
}

// 64 grey or 21 colour destination pixels from 128 or 126 source bytes of each row; the two
// bytes of each box are picked by two-register permutes.
VIREL_AVX512_TARGET void halveRowAvx512(const BYTE* r0, const BYTE* r1, int32_t width, int ch,
                                        BYTE* out) {
  // 21 colour pixels make 63 bytes, the most whole pixels that fit a 64-byte register.
  const int32_t per = ch == 1 ? 64 : 21;
  alignas(64) BYTE first[64], second[64];
  for (int k = 0; k < 64; ++k) {
    // Indices of 64 and above select from the second register. For colour, k = 4 is the green byte
    // of pixel 1: it pairs source bytes 7 and 10, the greens of source pixels 2 and 3. Entry 63 is
    // only a filler.
    const int f = ch == 1 ? 2 * k : (k < 63 ? 6 * (k / 3) + k % 3 : 0);
    first[k] = static_cast<BYTE>(f);
    second[k] = static_cast<BYTE>(ch == 1 ? f + 1 : (k < 63 ? f + 3 : 0));
  }
  const __m512i i0 = _mm512_load_si512(first), i1 = _mm512_load_si512(second);
  for (int32_t j = 0; j < width; j += per) {
    const int32_t n = std::min(per, width - j);
    const size_t inBytes = static_cast<size_t>(2 * n * ch), outBytes = static_cast<size_t>(n * ch);
    // The full case is separate because shifting a 64-bit value by 64 is undefined. Five grey
    // pixels left over read 10 bytes, so lo has its low 10 bits set, hi is 0 and o has its low 5
    // bits set.
    const __mmask64 lo = inBytes >= 64 ? ~__mmask64{0} : (__mmask64{1} << inBytes) - 1;
    const __mmask64 hi = inBytes <= 64    ? 0
                         : inBytes >= 128 ? ~__mmask64{0}
                                          : (__mmask64{1} << (inBytes - 64)) - 1;
    const __mmask64 o = outBytes >= 64 ? ~__mmask64{0} : (__mmask64{1} << outBytes) - 1;
    const BYTE* p0 = r0 + 2 * static_cast<size_t>(j) * ch;
    const BYTE* p1 = r1 + 2 * static_cast<size_t>(j) * ch;
    // Whole blocks by plain loads and stores (masked stores are slow on some cores); a colour
    // block's 64th byte belongs to the next block, which overwrites it.
    const bool whole = n == per && j + per < width;
    const __m512i a0 = whole ? _mm512_loadu_si512(p0) : _mm512_maskz_loadu_epi8(lo, p0);
    // Stays masked for whole blocks too: a colour block needs only 62 bytes here, and masked-out
    // bytes are not accessed.
    const __m512i b0 = _mm512_maskz_loadu_epi8(hi, p0 + 64);
    const __m512i a1 = whole ? _mm512_loadu_si512(p1) : _mm512_maskz_loadu_epi8(lo, p1);
    const __m512i b1 = _mm512_maskz_loadu_epi8(hi, p1 + 64);
    const __m512i u =
        floorMean(_mm512_permutex2var_epi8(a0, i0, b0), _mm512_permutex2var_epi8(a0, i1, b0));
    const __m512i w =
        floorMean(_mm512_permutex2var_epi8(a1, i0, b1), _mm512_permutex2var_epi8(a1, i1, b1));
    if (whole)
      _mm512_storeu_si512(out + static_cast<size_t>(j) * ch, floorMean(u, w));
    else
      _mm512_mask_storeu_epi8(out + static_cast<size_t>(j) * ch, o, floorMean(u, w));
  }
}
#endif

void halveRow(const BYTE* r0, const BYTE* r1, int32_t width, int ch, BYTE* out) {
#if defined(__x86_64__) || defined(__i386__)
  if (cpuHasAvx512Vbmi()) {
    halveRowAvx512(r0, r1, width, ch, out);
    return;
  }
#endif
  halveRowScalar(r0, r1, width, ch, out);
}

// The box path a row at a time: every source row of a destination row's box is expanded once
// and its per-box row quotients are added to the accumulators, which gives the same truncations
// as summing box by box.
int boxes(const Raster& s, const Raster& d, const ColorValue* palette, Pair pair) {
  const double rx = static_cast<double>(s.width) / d.width;
  const double ry = static_cast<double>(s.height) / d.height;
  // The span counts the pixels after the first, from the ratio rounded to nearest. A ratio of 2.5
  // gives 2, so boxes of three pixels that overlap; 2.4 gives 1, so boxes of two that skip some
  // columns.
  const int32_t spanX = rx > 1 ? static_cast<int32_t>(rx + 0.5) - 1 : 0;
  const int32_t spanY = ry > 1 ? static_cast<int32_t>(ry + 0.5) - 1 : 0;
  const int ch = (pair == kBgr || pair == kPalette) ? 3 : 1;
  const size_t dw = static_cast<size_t>(d.width), sw = static_cast<size_t>(s.width);
  int32_t* x0 = new (std::nothrow) int32_t[dw];
  int32_t* nx = new (std::nothrow) int32_t[dw];
  uint32_t* acc = new (std::nothrow) uint32_t[dw * ch];
  // Three bytes per source pixel cover the palette case, the widest expansion.
  BYTE* scratch = new (std::nothrow) BYTE[sw * 3];
  int ok = x0 && nx && acc && scratch;
  if (ok) {
    for (int32_t j = 0; j < d.width; ++j) {
      x0[j] = clampIndex(j * rx, s.width);
      // Trimmed at the right edge, yet at least 1 because x0 is inside the row, so the divisions
      // by nx are safe from zero.
      nx[j] = std::min(spanX, s.width - 1 - x0[j]) + 1;  // pixels in the box's row
    }
    // Boxes of exactly two source columns each, side by side, take the halving rows.
    bool halves = pair == kGray || pair == kBgr;
    // The ratio need not be exactly 2: 11 columns to 5 gives starts 0, 2, 4, 6, 8 with two pixels
    // each, which qualifies.
    for (int32_t j = 0; j < d.width && halves; ++j) halves = x0[j] == 2 * j && nx[j] == 2;
    const BYTE* expanded = nullptr;
    for (int32_t i = 0; i < d.height; ++i) {
      const int32_t y0 = clampIndex(i * ry, s.height);
      const int32_t ny = std::min(spanY, s.height - 1 - y0) + 1;
      // Decided per destination row, since the box height comes from the vertical ratio and the
      // bottom edge.
      if (halves && ny == 2) {
        halveRow(rowAt(s, y0), rowAt(s, y0 + 1), d.width, ch, rowAt(d, i));
        continue;
      }
      std::memset(acc, 0, dw * ch * sizeof(uint32_t));
      for (int32_t yy = y0; yy < y0 + ny; ++yy) {
        expanded = expandRow(pair, rowAt(s, yy), 0, s.width, palette, scratch);
        if (ch == 1) {
          for (int32_t j = 0; j < d.width; ++j) {
            const BYTE* p = expanded + x0[j];
            uint32_t sum = 0;
            for (int32_t k = 0; k < nx[j]; ++k) sum += p[k];
            // Dividing here, before the rows are added, keeps the per-row truncation that the
            // halving rows also make.
            acc[j] += sum / static_cast<uint32_t>(nx[j]);
          }
        } else {
          for (int32_t j = 0; j < d.width; ++j) {
            const BYTE* p = expanded + 3 * static_cast<size_t>(x0[j]);
            uint32_t b = 0, g = 0, r = 0;
            for (int32_t k = 0; k < nx[j]; ++k, p += 3) {
              b += p[0];
              g += p[1];
              r += p[2];
            }
            const uint32_t n = static_cast<uint32_t>(nx[j]);
            acc[3 * j] += b / n;
            acc[3 * j + 1] += g / n;
            acc[3 * j + 2] += r / n;
          }
        }
      }
      BYTE* dr = rowAt(d, i);
      const uint32_t n = static_cast<uint32_t>(ny);
      // Each accumulator holds ny quotients of at most 255, so the result fits a byte.
      for (size_t k = 0; k < dw * ch; ++k) dr[k] = static_cast<BYTE>(acc[k] / n);
    }
  }
  // Reached after a failed allocation too; delete[] accepts the null pointers.
  delete[] x0;
  delete[] nx;
  delete[] acc;
  delete[] scratch;
  return ok ? 1 : 0;
}

bool usable(const Raster& s) { return s.data && s.width > 0 && s.height > 0; }

}  // namespace

// One shared object, created on first use, so hooks set through the returned reference are seen by
// later scaling calls.
WaitPointerHooks& waitPointerHooks() {
  static WaitPointerHooks hooks;
  return hooks;
}

// Works out a single pixel with the same starts, spans and two-step truncation as the row loop. An
// unusable source leaves all three bytes 0.
void boxAveragePixel(int32_t row, int32_t column, double rx, double ry, const Raster& s,
                     const ColorValue* palette, BYTE out[3]) {
  out[0] = out[1] = out[2] = 0;
  // The palette counts only for depths other than 24 and 1, where it switches the result from one
  // grey value to three channels.
  const Pair pair = s.bitsPerPixel == 24 ? kBgr
                    : s.bitsPerPixel == 1 ? kBits
                    : palette           ? kPalette
                                        : kGray;
  if (!usable(s)) return;
  const int32_t x0 = clampIndex(column * rx, s.width), y0 = clampIndex(row * ry, s.height);
  int32_t nx = rx > 1 ? static_cast<int32_t>(rx + 0.5) - 1 : 0;
  int32_t ny = ry > 1 ? static_cast<int32_t>(ry + 0.5) - 1 : 0;
  if (x0 + nx > s.width - 1) nx = s.width - 1 - x0;
  if (y0 + ny > s.height - 1) ny = s.height - 1 - y0;
  const int ch = (pair == kBgr || pair == kPalette) ? 3 : 1;
  uint32_t acc[3] = {0, 0, 0};
  BYTE scratch[3 * 64];
  for (int32_t y = y0; y <= y0 + ny; ++y) {
    uint32_t sum[3] = {0, 0, 0};
    for (int32_t x = x0; x <= x0 + nx; ++x) {
      const BYTE* p = expandRow(pair, rowAt(s, y), x, 1, palette, scratch);
      for (int c = 0; c < ch; ++c) sum[c] += p[c];
    }
    for (int c = 0; c < ch; ++c) acc[c] += sum[c] / static_cast<uint32_t>(nx + 1);
  }
  if (ch == 1) {
    out[2] = static_cast<BYTE>(acc[0] / static_cast<uint32_t>(ny + 1));
  } else {
    for (int c = 0; c < 3; ++c) out[c] = static_cast<BYTE>(acc[c] / static_cast<uint32_t>(ny + 1));
  }
}

// The pair and source are checked before the destination size, so an unsupported pair returns 0
// even when there is nothing to fill.
int scaleNearest(Raster source, Raster dest, const ColorValue* palette) {
  const Pair pair = pairOf(source, dest, palette);
  if (pair == kNone || !usable(source)) return 0;
  if (dest.width <= 0 || dest.height <= 0) return 1;
  if (!dest.data) return 0;
  return nearest(source, dest, pair == kPalette ? palette : nullptr, pair);
}

int scaleRaster(Raster source, Raster dest, const ColorValue* palette) {
  const Pair pair = pairOf(source, dest, palette);
  if (pair == kNone || !usable(source)) return 0;
  if (dest.width <= 0 || dest.height <= 0) return 1;
  if (!dest.data) return 0;
  // The size check above must come first, as it keeps these divisors positive.
  const double rx = static_cast<double>(source.width) / dest.width;
  const double ry = static_cast<double>(source.height) / dest.height;
  // Lives until the function returns, so the arrow comes back only after the pixel loop has ended.
  const Pointer pointer;
  // If just one axis grows, the box path runs with a span of 0 on that axis. Equal sizes also go
  // there and copy pixel by pixel.
  if ((rx < 1 && ry < 1) || (pair == kGray && palette)) return nearest(source, dest, palette, pair);
  return boxes(source, dest, palette, pair);
}
