/*
 * Transfers pixels or a single colour into 8- or 24-bit rasters, pixel by pixel through weights of
 * 0 to 255. The blit and the colour painting work alike: reject unsuitable rasters, drop masks
 * that do not fit, clip, then for every row obtain weights and mix by runs. Weights come straight
 * from one mask, from masks scaled by the opacity, or from a coverage raster that remembers how
 * much of a stroke has already landed. That coverage is changed while weights are computed, so a
 * row's weights must be computed just once per call. The rectangle fill clips the same way but
 * does its own floating-point mixing.
 */
#include "picture/blit.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "picture/color_models.h"

// Zero percent means full strength here, and the lower clamp keeps other small or negative values
// at 1 or more, so a dab never vanishes entirely. For example 20 % gives 51 + 0.5, truncated to
// 51, and 100 % gives 255.5, limited to 255.
int32_t opacityStrength(int32_t percent) {
  if (percent == 0) return 255;
  return static_cast<int32_t>(std::min(255.0, std::max(1.0, percent * 2.55 + 0.5)));
}

// Unlike opacityStrength, 0 % becomes the smallest fraction, 0.01. Staying above zero matters
// because strokeCoverageWeight divides by a limit derived from this value.
double coverageFraction(int32_t percent) {
  return std::min(1.0, std::max(0.01, percent * 0.01));
}

// The stored byte is relative to the limit: 255 means the pixel has reached the opacity allowed
// for the stroke, not that it is opaque. With x = 0.5, no destination mask, a source mask of 255
// and coverage 0, the wanted weight 1 is cut to 0.5, 127 is returned and 255 is stored; the next
// dab on that pixel then returns 0.
int32_t strokeCoverageWeight(const BYTE* destMask, const BYTE* sourceMask, BYTE* coverage,
                             double x) {
  const int c = *coverage;
  // The destination mask lowers the limit itself. A mask byte of 0 leaves the limit at x so that
  // the division by o below stays defined; the weight is 0 in that case anyway.
  const double o = (destMask && *destMask != 0) ? x * *destMask / 255 : x;
  // Converts the stored relative coverage back to the absolute part of the pixel already painted,
  // rounded to a whole 255th.
  const double a = static_cast<int32_t>(c * 100 * o * 0.01 + 0.5) / 255.0;
  if (c == 255) return 0;
  double w;
  if (destMask && sourceMask)
    w = *sourceMask * *destMask / 65025.0;
  else if (destMask)
    w = *destMask / 255.0;
  else
    w = *sourceMask / 255.0;
  // Painting with weight w over a pixel already covered by a leaves (1 - w) * (1 - a) of the
  // original showing, so the new coverage is one minus that product.
  double t = (1 - w) * a + w;
  if (t > o) {
    // Solves (1 - w) * a + w = o for w, the weight that lands exactly on the limit.
    w = a == 1.0 ? 0.0 : (o - a) / (1 - a);
    // Coverage already beyond the limit (a lower mask value than before): add nothing rather
    // than a negative dab that would lower the stored coverage.
    if (w < 0) w = 0;
    t = (1 - w) * a + w;
  }
  *coverage = static_cast<BYTE>(static_cast<int32_t>(std::min(255.0, t * 255.2 / o + 0.5)));
  return static_cast<int32_t>(w * 255);
}

namespace {

// Says which rows weightRow reads: the first three modes need the named rows to be non-null, while
// coverage mode accepts either mask row as null, but not both.
enum WeightMode { kWeightDest, kWeightSource, kWeightBoth, kWeightCoverage };

// One row of weights. s, d: source (shape) and destination mask rows or null; c the coverage
// row in coverage mode.
void weightRow(BYTE* w, const BYTE* s, const BYTE* d, BYTE* c, int32_t n, WeightMode mode,
               int32_t h, double fraction) {
  switch (mode) {
    case kWeightDest:
      for (int32_t i = 0; i < n; ++i) w[i] = static_cast<BYTE>(d[i] * h / 255);
      break;
    case kWeightSource:
      for (int32_t i = 0; i < n; ++i) w[i] = static_cast<BYTE>(s[i] * h / 255);
      break;
    case kWeightBoth:
      // The divisor is 255 * 255, one 255 for the extra mask and one for the strength. The largest
      // product, 255 cubed, is about 16.6 million and fits an int.
      for (int32_t i = 0; i < n; ++i) w[i] = static_cast<BYTE>(d[i] * s[i] * h / 65025);
      break;
    case kWeightCoverage:
      // This mode also writes the coverage row, so running it twice over the same row would count
      // the dab twice.
      for (int32_t i = 0; i < n; ++i)
        w[i] = static_cast<BYTE>(
            strokeCoverageWeight(d ? d + i : nullptr, s ? s + i : nullptr, c + i, fraction));
      break;
  }
}

// Truncating division, yet exact at both ends: weight 0 returns d and weight 255 returns s. The
// run shortcuts further down depend on that.
inline BYTE mix(int s, int d, int w) { return static_cast<BYTE>((s * w + d * (255 - w)) / 255); }

// d[i] = (s[i] * w[i] + d[i] * (255 - w[i])) / 255 over n bytes, each byte with its own weight.
void blendBytesScalar(const BYTE* s, BYTE* d, const BYTE* w, int32_t from, int32_t n) {
  for (int32_t i = from; i < n; ++i) d[i] = mix(s[i], d[i], w[i]);
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen bytes at a time in 16-bit lanes; x / 255 = (x + 1 + (x >> 8)) >> 8 exactly for the
// sums that occur (at most 255 * 255).
__attribute__((target("avx2"))) void blendBytesAvx2(const BYTE* s, BYTE* d, const BYTE* w,
                                                    int32_t n) {
  const __m256i full = _mm256_set1_epi16(255), one = _mm256_set1_epi16(1);
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    // Bytes are widened to 16 bits because the products need them; s * w + d * (255 - w) is at
    // most 65025, which still fits an unsigned lane, so no carry is lost.
    const __m256i sv = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    const __m256i dv = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)));
    const __m256i wv = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i)));
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(sv, wv),
                                       _mm256_mullo_epi16(dv, _mm256_sub_epi16(full, wv)));
    // The shift must be the logical one, since sums above 32767 would look negative to an
    // arithmetic shift. For x = 65025 this is (65025 + 1 + 254) >> 8 = 255, the same result as the
    // scalar division.
    const __m256i q = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
    // The pack works within 128-bit halves and leaves the wanted eight-byte groups in quarters 0
    // and 2; the permutation brings them together in the low half, which is then stored.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(q, q), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(packed));
  }
  // The remaining bytes, fewer than sixteen, go through the scalar loop starting at i.
  blendBytesScalar(s, d, w, i, n);
}
#endif

// The processor is asked at run time because blendBytesAvx2 is compiled for AVX2 whatever the rest
// of the build targets; it must not be called without this check.
void blendBytes(const BYTE* s, BYTE* d, const BYTE* w, int32_t n) {
#if defined(__x86_64__) || defined(__i386__)
  if (cpuHasAvx2()) {
    blendBytesAvx2(s, d, w, n);
    return;
  }
#endif
  blendBytesScalar(s, d, w, 0, n);
}

// The new colour with the destination's hue, saturation or value kept as the bits say.
inline void keepChannels(const BYTE* s, const BYTE* d, int32_t keep, BYTE* out) {
  // Both pixels are read into locals before anything is written, so out may be the destination
  // pixel itself, as in copyRow.
  int32_t hs, ss, vs, hd, sd, vd;
  rgbToHsvInt(s[2], s[1], s[0], &hs, &ss, &vs);
  rgbToHsvInt(d[2], d[1], d[0], &hd, &sd, &vd);
  if (keep & KEEP_HUE) hs = hd;
  if (keep & KEEP_SATURATION) ss = sd;
  if (keep & KEEP_VALUE) vs = vd;
  hsvToRgbInt(&out[2], &out[1], &out[0], hs, ss, vs);
}

// Handles grey to colour by repeating the byte and colour to grey by the plain mean of the three
// bytes. The last branch is for 24-bit pixels on both sides with keep bits set. The memcpy needs
// rows that do not overlap, which blitMasked ensures with its temporary copy.
void copyRow(const BYTE* s, BYTE* d, int32_t n, int sb, int db, int32_t keep) {
  if (sb == db && !keep) {
    std::memcpy(d, s, static_cast<size_t>(n) * sb);
  } else if (sb == 1) {
    for (int32_t i = 0; i < n; ++i, d += 3) d[0] = d[1] = d[2] = s[i];
  } else if (db == 1) {
    for (int32_t i = 0; i < n; ++i, s += 3) d[i] = static_cast<BYTE>((s[0] + s[1] + s[2]) / 3);
  } else {
    for (int32_t i = 0; i < n; ++i, s += 3, d += 3) keepChannels(s, d, keep, d);
  }
}

// w3: room for 3 n weights, used to spread the weights over the bytes of 24-bit pixels.
void blendRow(const BYTE* s, BYTE* d, const BYTE* w, BYTE* w3, int32_t n, int sb, int db,
              int32_t keep) {
  if (sb == 1 && db == 1) {
    blendBytes(s, d, w, n);
  } else if (sb == 3 && db == 3 && !keep) {
    // Each pixel's weight is written three times so that blendBytes can treat the colour row as 3
    // n independent bytes.
    for (int32_t i = 0; i < n; ++i) w3[3 * i] = w3[3 * i + 1] = w3[3 * i + 2] = w[i];
    blendBytes(s, d, w3, 3 * n);
  } else if (sb == 1) {
    for (int32_t i = 0; i < n; ++i, d += 3) {
      const int wi = w[i];
      d[0] = mix(s[i], d[0], wi);
      d[1] = mix(s[i], d[1], wi);
      d[2] = mix(s[i], d[2], wi);
    }
  } else if (db == 1) {
    for (int32_t i = 0; i < n; ++i, s += 3) {
      const int wi = w[i];
      // The weight is applied to the sum before dividing by 3, so only the final results are
      // truncated. At weight 255 this equals the plain mean that copyRow writes.
      d[i] = static_cast<BYTE>(((s[0] + s[1] + s[2]) * wi / 3 + d[i] * (255 - wi)) / 255);
    }
  } else {
    for (int32_t i = 0; i < n; ++i, s += 3, d += 3) {
      const int wi = w[i];
      if (wi == 0) continue;
      BYTE c[3];
      keepChannels(s, d, keep, c);
      d[0] = mix(c[0], d[0], wi);
      d[1] = mix(c[1], d[1], wi);
      d[2] = mix(c[2], d[2], wi);
    }
  }
}

bool overlaps(const Raster& a, const Raster& b) {
  // Compares the whole pixel buffers as half-open address ranges, so two separate rectangles of
  // one raster count as overlapping too. That can cost a needless copy but never misses a shared
  // pixel.
  const uintptr_t a0 = reinterpret_cast<uintptr_t>(a.data), a1 = a0 + rasterByteSize(a);
  const uintptr_t b0 = reinterpret_cast<uintptr_t>(b.data), b1 = b0 + rasterByteSize(b);
  return a0 < b1 && b0 < a1;
}

// Shape clipping shared by the two painting routines: the rectangle is cut to the destination
// and, with a shape, to the shape from the point. False when nothing remains.
bool clipToShape(RECTL& rect, POINTL* point, const Raster* shape, int32_t dw, int32_t dh) {
  // Works in 64 bits so that shifting and adding extreme LONG values cannot overflow before the
  // result is cut to size. Rows run from yBottom up to yTop, which is exclusive.
  int64_t left = rect.xLeft, bottom = rect.yBottom;
  int64_t right = std::min<int64_t>(rect.xRight, dw), top = std::min<int64_t>(rect.yTop, dh);
  int64_t px = shape ? point->x : 0, py = shape ? point->y : 0;
  if (shape) {
    // A negative shape point means the shape starts inside the rectangle, so the near edge moves
    // instead. With left = 10 and px = -3, left becomes 13 and px becomes 0.
    if (px < 0) { left -= px; px = 0; }
    if (py < 0) { bottom -= py; py = 0; }
  }
  // Cutting the part before the destination skips as many shape pixels: left = -4 with px = 0
  // becomes left = 0 with px = 4. This follows the step above, which has already made px
  // non-negative.
  if (left < 0) { px -= left; left = 0; }
  if (bottom < 0) { py -= bottom; bottom = 0; }
  int64_t width = right - left, height = top - bottom;
  if (left + width > dw) width = dw - left;
  if (bottom + height > dh) height = dh - bottom;
  if (shape) {
    if (px + width > shape->width) width = shape->width - px;
    if (py + height > shape->height) height = shape->height - py;
  }
  const bool ok = !(shape && (px >= shape->width || py >= shape->height)) && left < dw &&
                  bottom < dh && width >= 1 && height >= 1;
  if (!ok) return false;
  // Reached only when something remains; a rejected rectangle and its point keep the caller's
  // values.
  rect = RECTL{static_cast<LONG>(left), static_cast<LONG>(bottom), static_cast<LONG>(left + width),
               static_cast<LONG>(bottom + height)};
  if (shape) *point = POINTL{static_cast<LONG>(px), static_cast<LONG>(py)};
  return true;
}

// The end of the run of bytes equal to value that starts at i (eight at a time).
int32_t runEnd(const BYTE* w, int32_t i, int32_t n, BYTE value) {
  // The multiplication repeats the value in all eight bytes. A word that differs stops the fast
  // loop, and the byte loop then finds the exact end inside it as well as handling the last few
  // bytes. Callers pass a start that already matches, so the result lies beyond i and their loops
  // advance.
  const uint64_t all = 0x0101010101010101ull * value;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, w + i, 8);
    if (word != all) break;
  }
  while (i < n && w[i] == value) ++i;
  return i;
}

// A row blended through its weights run by run: runs of full weight are copied and runs of none
// left, which is what the blend gives them exactly; the rest are blended. w3 as for blendRow.
void blendRowByRuns(const BYTE* s, BYTE* d, const BYTE* w, BYTE* w3, int32_t n, int sb, int db,
                    int32_t keep) {
  for (int32_t i = 0; i < n;) {
    const BYTE v = w[i];
    int32_t e = i + 1;
    if (v == 0 || v == 255)
      e = runEnd(w, i, n, v);
    else
      while (e < n && w[e] != 0 && w[e] != 255) ++e;
    const size_t si = static_cast<size_t>(i) * static_cast<size_t>(sb);
    const size_t di = static_cast<size_t>(i) * static_cast<size_t>(db);
    if (v == 255)
      copyRow(s + si, d + di, e - i, sb, db, keep);
    else if (v != 0)
      blendRow(s + si, d + di, w + i, w3, e - i, sb, db, keep);
    i = e;
  }
}

// A row of weights on the stack for narrow rectangles, on the heap for wide ones.
struct RowBuffer {
  // The pointer p may refer to this array inside the object, which is why copying is disabled. A
  // failed heap allocation leaves p null, so users test it before writing. The contents start
  // uninitialised.
  BYTE local[4096];
  BYTE* heap = nullptr;
  BYTE* p = local;
  explicit RowBuffer(size_t n) {
    if (n > sizeof local) p = heap = new (std::nothrow) BYTE[n];
  }
  ~RowBuffer() { delete[] heap; }
  RowBuffer(const RowBuffer&) = delete;
  RowBuffer& operator=(const RowBuffer&) = delete;
};

}  // namespace

int blitMasked(const Raster* source, const Raster* sourceMask, RECTL sourceRect,
               const Raster* dest, const Raster* destMask, int32_t destX, int32_t destY,
               const Raster* coverage, int32_t opacity, int32_t keepFlags) {
  if (!hasPixels(source) || !hasPixels(dest) || !isDepth8or24(source) || !isDepth8or24(dest))
    return 0;
  // A mask that does not fit is dropped and the blit continues without it, rather than failing.
  const Raster* dm = fitsAsMask(destMask, *dest) ? destMask : nullptr;
  const Raster* sm = fitsAsMask(sourceMask, *source) ? sourceMask : nullptr;
  const Raster* cov =
      (coverage && coverage->data && sameSize(*coverage, *dest)) ? coverage : nullptr;

  int64_t x0 = sourceRect.xLeft, y0 = sourceRect.yBottom;
  const int64_t x1 = std::min<int64_t>(sourceRect.xRight, source->width);
  const int64_t y1 = std::min<int64_t>(sourceRect.yTop, source->height);
  int64_t dx = destX, dy = destY;
  // Clipping at the lower left moves source and destination together, to keep the pixels paired.
  // With destX = -5 and a source starting at 0, x0 becomes 5 and dx 0; with a source starting at
  // -3 and destX = 10, x0 becomes 0 and dx 13.
  if (dx < 0) { x0 -= dx; dx = 0; }
  if (dy < 0) { y0 -= dy; dy = 0; }
  if (x0 < 0) { dx -= x0; x0 = 0; }
  if (y0 < 0) { dy -= y0; y0 = 0; }
  int64_t width = x1 - x0, height = y1 - y0;
  if (dx + width >= dest->width) width = dest->width - dx;
  if (dy + height >= dest->height) height = dest->height - dy;
  if (!(x0 < source->width && y0 < source->height && dx < dest->width && dy < dest->height &&
        width > 0 && height > 0))
    return 0;

  const int sb = source->bitsPerPixel / 8, db = dest->bitsPerPixel / 8;
  // Keep bits may survive only for 24-bit pixels on both sides. With one-byte pixels on both
  // sides, a nonzero value would lead copyRow into its branch that writes three bytes per pixel.
  const int32_t keep = (sb == 3 && db == 3) ? (keepFlags & 7) : 0;
  const int32_t n = static_cast<int32_t>(width);

  // A source that shares pixels with the destination is read from a copy of the rectangle.
  const BYTE* srcBase = source->data + y0 * source->bytesPerLine + x0 * sb;
  ptrdiff_t srcStride = source->bytesPerLine;
  BYTE* temp = nullptr;
  // Copying just the clipped rectangle is enough; base and stride are redirected to it, while the
  // source mask is still addressed by the original x0 and y0. Both allocations come before the
  // first pixel is written, so a failure leaves the destination untouched.
  if (overlaps(*source, *dest)) {
    const size_t rowBytes = static_cast<size_t>(n) * sb;
    temp = new (std::nothrow) BYTE[rowBytes * static_cast<size_t>(height)];
    if (!temp) return 0;
    for (int64_t i = 0; i < height; ++i)
      std::memcpy(temp + i * rowBytes, srcBase + i * srcStride, rowBytes);
    srcBase = temp;
    srcStride = static_cast<ptrdiff_t>(rowBytes);
  }

  const bool weighted = dm || sm;
  WeightMode mode = kWeightBoth;
  if (cov) mode = kWeightCoverage;
  else if (!sm) mode = kWeightDest;
  else if (!dm) mode = kWeightSource;
  const int32_t h = opacityStrength(opacity);
  const double fraction = coverageFraction(opacity);
  // Room for n weights followed by the 3 n spread weights that blendRow needs, hence the factor 4
  // and the w.p + n passed below.
  RowBuffer w(weighted ? static_cast<size_t>(n) * 4 : 0);
  if (!w.p) {
    delete[] temp;
    return 0;
  }
  // At full strength one mask's values are the weights themselves (v * 255 / 255 == v).
  const Raster* direct = nullptr;
  if (h == 255 && mode == kWeightSource) direct = sm;
  if (h == 255 && mode == kWeightDest) direct = dm;
  // When mask and destination share memory, writing pixels would alter weights not yet read;
  // falling back to weightRow fixes the row's weights in the buffer first.
  if (direct && overlaps(*direct, *dest)) direct = nullptr;
  for (int64_t i = 0; i < height; ++i) {
    const BYTE* s = srcBase + i * srcStride;
    BYTE* d = rowAt(*dest, static_cast<int32_t>(dy + i)) + dx * db;
    // With no mask at all the row is simply copied; opacity and coverage take part only when there
    // is a mask.
    if (!weighted) {
      copyRow(s, d, n, sb, db, keep);
      continue;
    }
    const BYTE* smRow = sm ? rowAt(*sm, static_cast<int32_t>(y0 + i)) + x0 : nullptr;
    const BYTE* dmRow = dm ? rowAt(*dm, static_cast<int32_t>(dy + i)) + dx : nullptr;
    BYTE* cRow = cov ? rowAt(*cov, static_cast<int32_t>(dy + i)) + dx : nullptr;
    const BYTE* wr = w.p;
    if (direct)
      wr = direct == sm ? smRow : dmRow;
    else
      weightRow(w.p, smRow, dmRow, cRow, n, mode, h, fraction);
    blendRowByRuns(s, d, wr, w.p + n, n, sb, db, keep);
  }
  delete[] temp;
  return 1;
}

int paintColorMasked(ColorValue color, const Raster* shape, POINTL* shapePoint,
                     const Raster* dest, const Raster* destMask, RECTL* rect,
                     const Raster* coverage, int32_t opacity, int32_t keepFlags) {
  if (!hasPixels(dest) || !isDepth8or24(dest) || !rect) return 0;
  const bool is24 = dest->bitsPerPixel == 24;
  int32_t keep = is24 ? (keepFlags & 7) : 0;
  int32_t h0 = 0, s0 = 0, v0 = 0;
  if (keep) {
    rgbToHsvInt(colorRed(color), colorGreen(color), colorBlue(color), &h0, &s0, &v0);
    // A nearly grey colour has no meaningful hue: pure grey yields hue 0, which is red. So the
    // destination's hue stays and the saturation comes from the paint, which lets grey paint turn
    // pixels grey even when the caller asked to keep saturation.
    if (s0 < 10) keep = (keep | KEEP_HUE) & ~KEEP_SATURATION;
  }
  const Raster* dm = fitsAsMask(destMask, *dest) ? destMask : nullptr;
  // Unless point, pixels and 8-bit depth are all present the shape is ignored and the entire
  // rectangle is painted.
  const bool shapeOk = shapePoint && shape && shape->data && shape->bitsPerPixel == 8;
  const Raster* sh = shapeOk ? shape : nullptr;
  const Raster* cov =
      (coverage && coverage->data && sameSize(*coverage, *dest)) ? coverage : nullptr;
  if (!clipToShape(*rect, shapePoint, sh, dest->width, dest->height)) return 0;

  const int32_t n = rect->xRight - rect->xLeft;
  const int32_t h = opacityStrength(opacity);
  const double fraction = coverageFraction(opacity);
  const bool weighted = sh || dm;
  WeightMode mode = kWeightBoth;
  if (cov) mode = kWeightCoverage;
  else if (!sh) mode = kWeightDest;
  else if (!dm) mode = kWeightSource;

  RowBuffer w(static_cast<size_t>(n));
  if (!w.p) return 0;
  // Without masks one constant row serves every line, so opacity still applies here, while the
  // coverage raster is neither read nor changed.
  if (!weighted) std::memset(w.p, h, static_cast<size_t>(n));
  // At full strength one mask's values are the weights themselves (v * 255 / 255 == v): its
  // rows are read as they are, unless the destination shares its pixels.
  const Raster* direct = nullptr;
  if (h == 255 && mode == kWeightSource) direct = sh;
  if (h == 255 && mode == kWeightDest) direct = dm;
  if (direct && overlaps(*direct, *dest)) direct = nullptr;
  const int lum = luminance(color);
  const BYTE paint[3] = {static_cast<BYTE>(colorBlue(color)), static_cast<BYTE>(colorGreen(color)),
                         static_cast<BYTE>(colorRed(color))};
  // The colour repeated along a row, copied in one piece over runs of full weight.
  RowBuffer pattern(is24 && !keep ? static_cast<size_t>(n) * 3 : 0);
  if (!pattern.p) return 0;
  if (is24 && !keep)
    for (int32_t i = 0; i < n; ++i) std::memcpy(pattern.p + 3 * static_cast<size_t>(i), paint, 3);
  for (int32_t y = rect->yBottom; y < rect->yTop; ++y) {
    const int32_t row = y - rect->yBottom;
    const BYTE* wr = w.p;
    if (weighted) {
      const BYTE* sRow = sh ? rowAt(*sh, shapePoint->y + row) + shapePoint->x : nullptr;
      const BYTE* dRow = dm ? rowAt(*dm, y) + rect->xLeft : nullptr;
      BYTE* cRow = cov ? rowAt(*cov, y) + rect->xLeft : nullptr;
      if (direct)
        wr = direct == sh ? sRow : dRow;
      else
        weightRow(w.p, sRow, dRow, cRow, n, mode, h, fraction);
    }
    if (!is24) {
      BYTE* d = rowAt(*dest, y) + rect->xLeft;
      if (!weighted && h == 255) {
        std::memset(d, lum, static_cast<size_t>(n));
        continue;
      }
      for (int32_t i = 0; i < n;) {
        // Splits the row into stretches of equal weight, so the weight is tested once per stretch
        // instead of once per pixel.
        const int32_t e = runEnd(wr, i, n, wr[i]);
        if (wr[i] == 255)
          std::memset(d + i, lum, static_cast<size_t>(e - i));
        else if (wr[i] != 0)
          for (int32_t k = i; k < e; ++k) d[k] = mix(lum, d[k], wr[i]);
        i = e;
      }
      continue;
    }
    BYTE* d = rowAt(*dest, y) + rect->xLeft * 3;
    if (!keep) {
      // Shapes such as a filled area are mostly runs of all or nothing: those skip the blend.
      for (int32_t i = 0; i < n;) {
        const int wi = wr[i];
        const int32_t e = runEnd(wr, i, n, wr[i]);
        if (wi == 255) {
          std::memcpy(d + 3 * static_cast<size_t>(i), pattern.p, 3 * static_cast<size_t>(e - i));
        } else if (wi != 0) {
          for (int32_t k = i; k < e; ++k) {
            BYTE* p = d + 3 * static_cast<size_t>(k);
            p[0] = mix(paint[0], p[0], wi);
            p[1] = mix(paint[1], p[1], wi);
            p[2] = mix(paint[2], p[2], wi);
          }
        }
        i = e;
      }
      continue;
    }
    // Keeping channels needs a conversion per pixel, because the final colour depends on what is
    // already there; hence no prepared pattern and no runs.
    for (int32_t i = 0; i < n; ++i, d += 3) {
      const int wi = wr[i];
      if (weighted && wi == 0) continue;
      int32_t hh, ss, vv;
      rgbToHsvInt(d[2], d[1], d[0], &hh, &ss, &vv);
      // Channels not marked as kept are replaced by those of the paint colour, computed once
      // before the loops.
      if (!(keep & KEEP_HUE)) hh = h0;
      if (!(keep & KEEP_SATURATION)) ss = s0;
      if (!(keep & KEEP_VALUE)) vv = v0;
      BYTE c[3];
      hsvToRgbInt(&c[2], &c[1], &c[0], hh, ss, vv);
      if (!weighted && h == 255) {
        std::memcpy(d, c, 3);
      } else {
        d[0] = mix(c[0], d[0], wi);
        d[1] = mix(c[1], d[1], wi);
        d[2] = mix(c[2], d[2], wi);
      }
    }
  }
  return 1;
}

// Opacity and coverage matter only when a shape is present as well; otherwise the rectangle gets
// the solid colour. The rectangle and point are clipped in place before the palette lookup, so
// they may have changed even when 0 is returned.
int fillRectWithColorMasked(RECTL* rect, const Raster* dest, POINTL* shapePoint,
                            const Raster* shape, const BYTE* colorBgr, const Raster* coverage,
                            int32_t opacity, const PaletteRef* palette) {
  if (!rect || !colorBgr || !hasPixels(dest) || !isDepth8or24(dest)) return 0;
  const bool shapeOk = shapePoint && shape && shape->data && shape->bitsPerPixel == 8;
  const Raster* sh = shapeOk ? shape : nullptr;
  const Raster* cov =
      (coverage && coverage->data && sameSize(*coverage, *dest)) ? coverage : nullptr;
  const bool palettePicture = palette != nullptr;
  if (sh && palettePicture) return 0;  // blending palette indices means nothing
  if (!clipToShape(*rect, shapePoint, sh, dest->width, dest->height)) return 0;

  const int32_t n = rect->xRight - rect->xLeft;
  const int blue = colorBgr[0], green = colorBgr[1], red = colorBgr[2];
  const bool is24 = dest->bitsPerPixel == 24;
  const int lum = luminance(red, green, blue);
  BYTE fill8 = static_cast<BYTE>(lum);
  // A palette picture stores indices, so its fill byte is an entry number instead of the
  // luminance; an unsuccessful lookup ends the call before any pixel is written.
  if (!is24 && !sh && palettePicture) {
    const int32_t index =
        nearestPaletteIndex(makeColor(red, green, blue), palette->colors, palette->count);
    if (index < 0) return 0;
    fill8 = static_cast<BYTE>(index);
  }
  const double x = std::min(1.0, opacity * 0.01);
  const int32_t limitPercent = static_cast<int32_t>(x * 100);
  for (int32_t y = rect->yBottom; y < rect->yTop; ++y) {
    BYTE* d = rowAt(*dest, y) + rect->xLeft * (is24 ? 3 : 1);
    if (!sh) {
      if (is24)
        for (int32_t i = 0; i < n; ++i, d += 3) {
          d[0] = static_cast<BYTE>(blue);
          d[1] = static_cast<BYTE>(green);
          d[2] = static_cast<BYTE>(red);
        }
      else
        std::memset(d, fill8, static_cast<size_t>(n));
      continue;
    }
    const BYTE* s = rowAt(*sh, shapePoint->y + (y - rect->yBottom)) + shapePoint->x;
    if (!cov) {
      if (is24) {
        for (int32_t i = 0; i < n; ++i, d += 3) {
          const double w = s[i] / 255.0;
          d[0] = static_cast<BYTE>(static_cast<int32_t>(blue * w + d[0] * (1 - w)));
          d[1] = static_cast<BYTE>(static_cast<int32_t>(green * w + d[1] * (1 - w)));
          d[2] = static_cast<BYTE>(static_cast<int32_t>(red * w + d[2] * (1 - w)));
        }
      } else {
        // The shaped grey fill uses the mean of the three components, not the luminance of the
        // other grey paths. The added 0.5 makes full weight round to the nearest value.
        const double average = (blue + green + red) / 3.0 + 0.5;
        for (int32_t i = 0; i < n; ++i) {
          const double w = s[i] / 255.0;
          d[i] = static_cast<BYTE>(static_cast<int32_t>(w * average + d[i] * (1 - w)));
        }
      }
      continue;
    }
    BYTE* c = rowAt(*cov, y) + rect->xLeft;
    for (int32_t i = 0; i < n; ++i) {
      // As in strokeCoverageWeight, the stored byte is relative to the limit x and is turned back
      // into absolute coverage, rounded to a 255th for colour pixels only.
      const double a = is24 ? static_cast<int32_t>(c[i] * 100 * x * 0.01 + 0.5) / 255.0
                            : c[i] * x / 255;
      // Pixels whose coverage has reached the limit in whole percent are left alone. At opacity 0
      // the limit is 0 and nothing passes, which also keeps the division by x below from seeing
      // zero.
      if (!(static_cast<int32_t>(a * 100 + 0.5) < limitPercent)) continue;
      // For colour pixels the shape value is cut to whole percent: 128 becomes 50, so w = 0.5.
      // With x = 0.5 and no coverage yet, t is 0.5 and 255 is stored, and a second pass skips the
      // pixel.
      double w = is24 ? static_cast<int32_t>(s[i] * 0.392156862745098) / 100.0 : s[i] / 255.0;
      double t = (1 - w) * a + w;
      if (t > x) {
        w = a == 1.0 ? 0.0 : (x - a) / (1 - a);
        t = (1 - w) * a + w;
      }
      c[i] = static_cast<BYTE>(static_cast<int32_t>(t * 255 / x + 0.5));
      if (is24) {
        BYTE* p = d + 3 * i;
        p[0] = static_cast<BYTE>(static_cast<int32_t>(blue * w + p[0] * (1 - w)));
        p[1] = static_cast<BYTE>(static_cast<int32_t>(green * w + p[1] * (1 - w)));
        p[2] = static_cast<BYTE>(static_cast<int32_t>(red * w + p[2] * (1 - w)));
      } else {
        d[i] = static_cast<BYTE>(static_cast<int32_t>(lum * w + d[i] * (1 - w)));
      }
    }
  }
  return 1;
}

// The opacity of 0 does not weaken the fill, because without a coverage raster it is not used. The
// null palette makes an 8-bit destination receive grey values.
int fillRectWithColor(RECTL* rect, const Raster* dest, POINTL* shapePoint, const Raster* shape,
                      const BYTE* colorBgr) {
  return fillRectWithColorMasked(rect, dest, shapePoint, shape, colorBgr, nullptr, 0,
                                 static_cast<const PaletteRef*>(nullptr));
}
