#include "ops/kernels/rotate_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "ops/kernels/simd_paths.h"

double degreesToRadians(double degrees) { return degrees * 0.005555555555555555 * 3.141592654; }

POINTL rotatePoint(int32_t x, int32_t y, double a, int32_t cx, int32_t cy) {
  const double c = std::cos(a), s = std::sin(a);
  const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
  const double rx = c * dx - s * dy, ry = s * dx + c * dy;
  return POINTL{static_cast<LONG>(cx + static_cast<int64_t>(rx)),
                static_cast<LONG>(cy + static_cast<int64_t>(ry))};
}

RECTL rotatedBounds(RECTL r, double a, POINTL centre) {
  const POINTL p[4] = {rotatePoint(r.xLeft, r.yBottom, a, centre.x, centre.y),
                       rotatePoint(r.xRight, r.yBottom, a, centre.x, centre.y),
                       rotatePoint(r.xRight, r.yTop, a, centre.x, centre.y),
                       rotatePoint(r.xLeft, r.yTop, a, centre.x, centre.y)};
  RECTL b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const POINTL& q : p) {
    b.xLeft = std::min(b.xLeft, q.x);
    b.yBottom = std::min(b.yBottom, q.y);
    b.xRight = std::max(b.xRight, q.x);
    b.yTop = std::max(b.yTop, q.y);
  }
  return b;
}

namespace {

inline void putBit(BYTE* row, int32_t x, int v) {
  const BYTE m = static_cast<BYTE>(0x80 >> (x & 7));
  if (v) row[x >> 3] |= m;
  else row[x >> 3] &= static_cast<BYTE>(~m);
}

// n pixels of the 24-bit fill colour from p on.
void fillPixels24(BYTE* p, int32_t n, ColorValue fill) {
  if (n <= 0) return;
  p[0] = static_cast<BYTE>(colorBlue(fill));
  p[1] = static_cast<BYTE>(colorGreen(fill));
  p[2] = static_cast<BYTE>(colorRed(fill));
  // Doubling copies of the pixels already written.
  const size_t total = static_cast<size_t>(n) * 3;
  for (size_t done = 3; done < total; done *= 2) std::memcpy(p + done, p, std::min(done, total - done));
}

// Fills every pixel of the raster with the fill value of its depth.
void fillRaster(const Raster& r, ColorValue fill) {
  if (r.bitsPerPixel == 24) {
    BYTE* row0 = rowAt(r, 0);
    fillPixels24(row0, r.width, fill);
    for (int32_t y = 1; y < r.height; ++y) std::memcpy(rowAt(r, y), row0, static_cast<size_t>(r.width) * 3);
  } else if (r.bitsPerPixel == 8) {
    std::memset(r.data, colorRed(fill), rasterByteSize(r));
  } else {
    std::memset(r.data, colorRed(fill) < 128 ? 0xFF : 0x00, rasterByteSize(r));
  }
}

// Exact index paths: the source position of result pixel (j, i) is an affine map with unit
// coefficients; pixels whose source lies outside (a box widened by the real angle) keep the fill.
// Square tiles keep both rasters' rows in the cache while one of them is walked by columns.
template <int Bits, class Map>
void indexPathTiled(const Raster& s, const Raster& d, Map map) {
  constexpr int32_t kTile = 64;
  for (int32_t i0 = 0; i0 < d.height; i0 += kTile)
    for (int32_t j0 = 0; j0 < d.width; j0 += kTile) {
      const int32_t i1 = std::min(d.height, i0 + kTile), j1 = std::min(d.width, j0 + kTile);
      for (int32_t i = i0; i < i1; ++i) {
        BYTE* out = rowAt(d, i);
        for (int32_t j = j0; j < j1; ++j) {
          int32_t sx, sy;
          map(j, i, sx, sy);
          if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) continue;
          const BYTE* in = rowAt(s, sy);
          if (Bits == 24) std::memcpy(out + 3 * j, in + 3 * sx, 3);
          else if (Bits == 8) out[j] = in[sx];
          else putBit(out, j, rowBit(in, sx));
        }
      }
    }
}

template <class Map>
void indexPath(const Raster& s, const Raster& d, Map map) {
  if (s.bitsPerPixel == 24) indexPathTiled<24>(s, d, map);
  else if (s.bitsPerPixel == 8) indexPathTiled<8>(s, d, map);
  else indexPathTiled<1>(s, d, map);
}

// The fill value over columns j0 .. j1 - 1 of one result row.
void fillSpan(const Raster& d, BYTE* row, int32_t j0, int32_t j1, ColorValue fill) {
  if (j0 >= j1) return;
  if (d.bitsPerPixel == 24) {
    fillPixels24(row + 3 * j0, j1 - j0, fill);
  } else if (d.bitsPerPixel == 8) {
    std::memset(row + j0, colorRed(fill), static_cast<size_t>(j1 - j0));
  } else {
    for (int32_t j = j0; j < j1; ++j) putBit(row, j, colorRed(fill) < 128);
  }
}

// The columns [lo, hi) of a result row whose source lies inside: each of the four bounds holds
// on a prefix or a suffix of the row, since both source coordinates are monotonic in j.
template <class Inside>
void insideSpan(int32_t width, Inside inside, int32_t& lo, int32_t& hi) {
  lo = 0;
  hi = width;
  for (int k = 0; k < 4; ++k) {
    const bool first = inside(k, 0);
    int32_t a = 0, b = width;  // first j in (0, width] whose test differs from j = 0
    while (a + 1 < b) {
      const int32_t m = a + (b - a) / 2;
      if (inside(k, m) == first) a = m;
      else b = m;
    }
    if (first) hi = std::min(hi, b);
    else lo = std::max(lo, b);
  }
  if (lo > hi) lo = hi;
}

// Byte offsets of the source pixels of result columns a0 .. a1 - 1 of one row, from the start
// of source row sy0: the same subtraction and truncation as rotatePoint, four columns at a time
// with AVX2. Every column given lies inside the source, and the rows a span of at most 1024
// columns reaches lie within 1024 rows of each other, so the offsets fit 32 bits whatever the
// picture's size.
void sourceOffsetsScalar(const double* cdx, const double* sdx, double sdy, double cdy, int32_t cx,
                         int32_t cy, int32_t sy0, int32_t bpl, int32_t a0, int32_t a1,
                         int32_t* offsets) {
  for (int32_t j = a0; j < a1; ++j) {
    const int32_t sx = cx + static_cast<int32_t>(cdx[j] - sdy);
    const int32_t sy = cy + static_cast<int32_t>(sdx[j] + cdy);
    offsets[j] = (sy - sy0) * bpl + 3 * sx;
  }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void sourceOffsetsAvx2(const double* cdx, const double* sdx,
                                                       double sdy, double cdy, int32_t cx,
                                                       int32_t cy, int32_t sy0, int32_t bpl,
                                                       int32_t a0, int32_t a1, int32_t* offsets) {
  const __m256d vsdy = _mm256_set1_pd(sdy), vcdy = _mm256_set1_pd(cdy);
  const __m128i vcx = _mm_set1_epi32(cx), vcy = _mm_set1_epi32(cy - sy0),
                vbpl = _mm_set1_epi32(bpl);
  int32_t j = a0;
  for (; j + 4 <= a1; j += 4) {
    const __m128i sx = _mm_add_epi32(vcx, _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_loadu_pd(cdx + j), vsdy)));
    const __m128i sy = _mm_add_epi32(vcy, _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_loadu_pd(sdx + j), vcdy)));
    const __m128i off = _mm_add_epi32(_mm_mullo_epi32(sy, vbpl), _mm_add_epi32(sx, _mm_add_epi32(sx, sx)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(offsets + j), off);
  }
  sourceOffsetsScalar(cdx, sdx, sdy, cdy, cx, cy, sy0, bpl, j, a1, offsets);
}

#endif

void sourceOffsets(const double* cdx, const double* sdx, double sdy, double cdy, int32_t cx,
                   int32_t cy, int32_t sy0, int32_t bpl, int32_t a0, int32_t a1, int32_t* offsets) {
#if defined(__x86_64__) || defined(__i386__)
  if (cpuHasAvx2()) {
    sourceOffsetsAvx2(cdx, sdx, sdy, cdy, cx, cy, sy0, bpl, a0, a1, offsets);
    return;
  }
#endif
  sourceOffsetsScalar(cdx, sdx, sdy, cdy, cx, cy, sy0, bpl, a0, a1, offsets);
}

}  // namespace

namespace {

// What a turn of the source by the angle gives: the angle within (-360, 360), its tenths, its
// radians, the centre and the turned bounds, and the result's size. False when the source
// cannot be turned or the result would pass the side limit.
struct Turn {
  double angle = 0;
  int32_t tenths = 0;
  double rad = 0;
  POINTL centre{0, 0};
  RECTL bounds{0, 0, 0, 0};
  int32_t width = 0, height = 0;
};

bool turnOf(const Raster& source, double angle, Turn& t) {
  if (!source.data || source.width < 1 || source.height < 1 || !std::isfinite(angle)) return false;
  if (source.bitsPerPixel != 1 && source.bitsPerPixel != 8 && source.bitsPerPixel != 24)
    return false;
  if (std::fabs(angle) > 360.0 * 4096) angle = std::fmod(angle, 360.0);
  while (angle >= 360) angle -= 360;
  while (angle <= -360) angle += 360;
  t.angle = angle;
  t.tenths = static_cast<int32_t>(angle * 10);
  t.rad = degreesToRadians(angle);
  t.centre = POINTL{source.width / 2, source.height / 2};
  t.bounds = rotatedBounds(RECTL{0, 0, source.width, source.height}, t.rad, t.centre);
  // Very small pictures can turn into a box of width or height 0: keep at least one pixel.
  const int64_t w = std::max<int64_t>(1, static_cast<int64_t>(t.bounds.xRight) - t.bounds.xLeft);
  const int64_t h = std::max<int64_t>(1, static_cast<int64_t>(t.bounds.yTop) - t.bounds.yBottom);
  if (w > kMaxRasterSide || h > kMaxRasterSide) return false;
  t.width = static_cast<int32_t>(w);
  t.height = static_cast<int32_t>(h);
  return true;
}

}  // namespace

bool rotatedSize(const Raster& source, double degrees, int32_t* width, int32_t* height) {
  Turn t;
  const bool ok = turnOf(source, degrees, t);
  if (width) *width = ok ? t.width : 0;
  if (height) *height = ok ? t.height : 0;
  return ok;
}

Raster rotateBitmap(const Raster& source, double angle, ColorValue fill) {
  Raster result;
  Turn t;
  if (!turnOf(source, angle, t)) return result;
  if (!allocRaster(result, t.width, t.height, source.bitsPerPixel, false)) return Raster();
  adviseLargePages(result);
  if (!rotateBitmapInto(source, angle, fill, result)) releaseRaster(result);
  return result;
}

int rotateBitmapInto(const Raster& source, double angle, ColorValue fill, const Raster& result) {
  Turn turn;
  if (!turnOf(source, angle, turn)) return 0;
  if (!result.data || result.width != turn.width || result.height != turn.height ||
      result.bitsPerPixel != source.bitsPerPixel ||
      result.bytesPerLine != bytesPerLineFor(turn.width, source.bitsPerPixel))
    return 0;
  const int32_t tenths = turn.tenths;
  const double rad = turn.rad;
  const POINTL centre = turn.centre;
  const RECTL b = turn.bounds;
  const Raster& s = source;
  const Raster& d = result;
  const int32_t W = d.width, H = d.height;
  switch (tenths) {
    case 0:
      if (H == s.height && d.bytesPerLine == s.bytesPerLine) {
        std::memcpy(d.data, s.data, rasterByteSize(d));
      } else {
        fillRaster(d, fill);
        const int32_t ox = std::min(std::max<int32_t>(b.xLeft, 0), W - 1);
        const int32_t oy = std::min(std::max<int32_t>(b.yBottom, 0), H - 1);
        indexPath(s, d, [&](int32_t j, int32_t i, int32_t& sx, int32_t& sy) { sx = j - ox; sy = i - oy; });
      }
      break;
    case 900:
    case -2700:
      if (W != s.height || H != s.width) fillRaster(d, fill);
      indexPath(s, d, [&](int32_t j, int32_t i, int32_t& sx, int32_t& sy) { sx = i; sy = W - 1 - j; });
      break;
    case 2700:
    case -900:
      if (W != s.height || H != s.width) fillRaster(d, fill);
      indexPath(s, d, [&](int32_t j, int32_t i, int32_t& sx, int32_t& sy) { sx = H - 1 - i; sy = j; });
      break;
    case 1800:
    case -1800:
      if (W != s.width || H != s.height) fillRaster(d, fill);
      indexPath(s, d, [&](int32_t j, int32_t i, int32_t& sx, int32_t& sy) { sx = W - 1 - j; sy = H - 1 - i; });
      break;
    default: {
      // rotatePoint(j + left, i + bottom, -rad, centre) with its products computed once per
      // column and once per row; the same operations in the same order, so the same result.
      const double c = std::cos(-rad), sn = std::sin(-rad);
      double* cdx = new (std::nothrow) double[3 * static_cast<size_t>(W)];
      if (!cdx) {
        return 0;
      }
      double* sdx = cdx + W;
      int32_t* offsets = reinterpret_cast<int32_t*>(sdx + W);
      for (int32_t j = 0; j < W; ++j) {
        const double dx = static_cast<double>(static_cast<int32_t>(j + b.xLeft)) - centre.x;
        cdx[j] = c * dx;
        sdx[j] = sn * dx;
      }
      const int bpp = s.bitsPerPixel;
      // Covered span of every row first (and the fill beside it); then the copies in blocks of
      // rows and columns, so that the source rows a block reads stay in the caches.
      int32_t* lo = new (std::nothrow) int32_t[2 * static_cast<size_t>(H)];
      if (!lo) {
        delete[] cdx;
        return 0;
      }
      int32_t* hi = lo + H;
      auto rowTerms = [&](int32_t i, double& sdy, double& cdy) {
        const double dy = static_cast<double>(static_cast<int32_t>(i + b.yBottom)) - centre.y;
        sdy = sn * dy;
        cdy = c * dy;
      };
      for (int32_t i = 0; i < H; ++i) {
        double sdy, cdy;
        rowTerms(i, sdy, cdy);
        auto sxAt = [&](int32_t j) { return centre.x + static_cast<int64_t>(cdx[j] - sdy); };
        auto syAt = [&](int32_t j) { return centre.y + static_cast<int64_t>(sdx[j] + cdy); };
        insideSpan(W, [&](int k, int32_t j) {
          switch (k) {
            case 0: return sxAt(j) >= 0;
            case 1: return sxAt(j) < s.width;
            case 2: return syAt(j) >= 0;
            default: return syAt(j) < s.height;
          }
        }, lo[i], hi[i]);
        BYTE* out = rowAt(d, i);
        fillSpan(d, out, 0, lo[i], fill);
        fillSpan(d, out, hi[i], W, fill);
      }
      const int64_t lastFour = static_cast<int64_t>(rasterByteSize(s)) - 4;
      constexpr int32_t kBlockRows = 64, kBlockColumns = 1024;
      for (int32_t i0 = 0; i0 < H; i0 += kBlockRows) {
        const int32_t i1 = std::min(H, i0 + kBlockRows);
        for (int32_t j0 = 0; j0 < W; j0 += kBlockColumns) {
          const int32_t j1 = std::min(W, j0 + kBlockColumns);
          for (int32_t i = i0; i < i1; ++i) {
            const int32_t a0 = std::max(lo[i], j0), a1 = std::min(hi[i], j1);
            if (a0 >= a1) continue;
            double sdy, cdy;
            rowTerms(i, sdy, cdy);
            BYTE* out = rowAt(d, i);
            auto sxAt = [&](int32_t j) { return centre.x + static_cast<int64_t>(cdx[j] - sdy); };
            auto syAt = [&](int32_t j) { return centre.y + static_cast<int64_t>(sdx[j] + cdy); };
            if (bpp == 24) {
              // Offsets from the source row of the span's first column (they fit 32 bits
              // whatever the picture's size).
              const int32_t sy0 = static_cast<int32_t>(syAt(a0));
              const BYTE* base = rowAt(s, sy0);
              const int64_t limit = lastFour - static_cast<int64_t>(sy0) * s.bytesPerLine;
              int32_t j = a0;
              // Offsets first (a loop the compiler can vectorise), then the copies; four bytes
              // at a time where the next pixel of the span overwrites the fourth.
              sourceOffsets(cdx, sdx, sdy, cdy, centre.x, centre.y, sy0, s.bytesPerLine, j, a1,
                            offsets);
              const bool spanEndsRow = a1 == hi[i];
              for (; j + 1 < a1 || (j < a1 && !spanEndsRow); ++j) {
                if (offsets[j] <= limit)
                  std::memcpy(out + 3 * j, base + offsets[j], 4);
                else
                  std::memcpy(out + 3 * j, base + offsets[j], 3);
              }
              if (j < a1) std::memcpy(out + 3 * j, base + offsets[j], 3);
            } else if (bpp == 8) {
              for (int32_t j = a0; j < a1; ++j) out[j] = rowAt(s, static_cast<int32_t>(syAt(j)))[sxAt(j)];
            } else {
              for (int32_t j = a0; j < a1; ++j)
                putBit(out, j, rowBit(rowAt(s, static_cast<int32_t>(syAt(j))), static_cast<int32_t>(sxAt(j))));
            }
          }
        }
      }
      delete[] lo;
      delete[] cdx;
      break;
    }
  }
  return 1;
}

namespace {

// Row k exchanged with row height - 1 - k through a small block on the stack, so that the
// copies run at the speed of memcpy and nothing is allocated that could fail.
void swapRows(BYTE* a, BYTE* b, size_t n) {
  BYTE block[4096];
  for (size_t o = 0; o < n; o += sizeof block) {
    const size_t m = std::min(sizeof block, n - o);
    std::memcpy(block, a + o, m);
    std::memcpy(a + o, b + o, m);
    std::memcpy(b + o, block, m);
  }
}

// Pixels k and n - 1 - k exchanged for k from `from` up to the middle.
void reverseRowScalar(BYTE* row, int32_t from, int32_t n, int bpp) {
  for (int32_t k = from, m = n - 1 - from; k < m; ++k, --m) {
    BYTE* p = row + static_cast<size_t>(k) * bpp;
    BYTE* q = row + static_cast<size_t>(m) * bpp;
    for (int c = 0; c < bpp; ++c) {
      const BYTE t = p[c];
      p[c] = q[c];
      q[c] = t;
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Blocks of 64 grey pixels or 21 colour pixels (63 bytes) from both ends, each reversed by a
// byte permute and stored at the other end; the middle, less than two blocks, pixel by pixel.
VIREL_AVX512_TARGET void reverseRowAvx512(BYTE* row, int32_t n, int bpp) {
  const int32_t per = bpp == 1 ? 64 : 21;
  const __mmask64 lanes = bpp == 1 ? ~__mmask64{0} : (__mmask64{1} << 63) - 1;
  alignas(64) BYTE idx[64];
  for (int k = 0; k < 64; ++k)
    idx[k] = static_cast<BYTE>(bpp == 1 ? 63 - k : (k < 63 ? 3 * (20 - k / 3) + k % 3 : 63));
  const __m512i order = _mm512_load_si512(idx);
  int32_t left = 0, right = n;  // pixels [left, right) still to do
  // Whole 64-byte loads and stores (masked stores are slow on some cores): a colour block's
  // 64th byte is the next pixel's first, loaded and stored back unchanged. Only the first
  // right-hand block, whose 64th byte lies beyond the row, is stored through the mask.
  while (right - left >= 2 * per) {
    BYTE* a = row + static_cast<size_t>(left) * bpp;
    BYTE* b = row + static_cast<size_t>(right - per) * bpp;
    const bool inside = right < n || bpp == 1;
    const __m512i x = _mm512_loadu_si512(a);
    const __m512i y = inside ? _mm512_loadu_si512(b) : _mm512_maskz_loadu_epi8(lanes, b);
    _mm512_storeu_si512(
        a, _mm512_mask_blend_epi8(lanes, x, _mm512_maskz_permutexvar_epi8(lanes, order, y)));
    const __m512i toB =
        _mm512_mask_blend_epi8(lanes, y, _mm512_maskz_permutexvar_epi8(lanes, order, x));
    if (inside)
      _mm512_storeu_si512(b, toB);
    else
      _mm512_mask_storeu_epi8(b, lanes, toB);
    left += per;
    right -= per;
  }
  reverseRowScalar(row + static_cast<size_t>(left) * bpp, 0, right - left, bpp);
}
#endif

}  // namespace

int mirrorRaster(Raster r, int horizontal) {
  if (!r.data || (r.bitsPerPixel != 8 && r.bitsPerPixel != 24)) return 0;
  const int bpp = r.bitsPerPixel / 8;
  if (horizontal) {
#if defined(__x86_64__) || defined(__i386__)
    if (cpuHasAvx512Vbmi()) {
      for (int32_t y = 0; y < r.height; ++y) reverseRowAvx512(rowAt(r, y), r.width, bpp);
      return 1;
    }
#endif
    for (int32_t y = 0; y < r.height; ++y) reverseRowScalar(rowAt(r, y), 0, r.width, bpp);
  } else {
    // Rows are exchanged in place, so there is no scratch row that could fail.
    const size_t n = static_cast<size_t>(r.bytesPerLine);
    for (int32_t k = 0; k < r.height / 2; ++k) swapRows(rowAt(r, k), rowAt(r, r.height - 1 - k), n);
  }
  return 1;
}
