#include "ops/kernels/color_replace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "ops/kernels/byte_lookup.h"
#include "ops/kernels/simd_paths.h"
#include "picture/color_models.h"

ColorValue colorFromRgbLong(int32_t stored) {
  const uint32_t s = static_cast<uint32_t>(stored);
  return makeColor(static_cast<int>(s & 255), static_cast<int>((s >> 8) & 255),
                   static_cast<int>((s >> 16) & 255));
}

int32_t rgbLongFromColor(ColorValue c) {
  return colorRed(c) + 256 * colorGreen(c) + 65536 * colorBlue(c);
}

namespace {

constexpr double kC255 = 0.00392156862745098;

inline double clamp01(double v) { return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v; }
inline BYTE toByte(double x) { return static_cast<BYTE>(static_cast<int>(x * 255.0)); }
inline BYTE blendByte(int n, int old, int m) {
  const int v = (n * m + old * (255 - m)) / 255;
  return static_cast<BYTE>(v >= 255 ? 255 : v < 0 ? 0 : v);
}

// What one run computes once: both windows and the two colours in HSV.
struct Replace {
  double lo1, hi1, lo2, hi2;  // the hue intervals, closed
  double low, high;           // the value window
  double hs, ss, vs, hr, sr, vr;
  bool keep;
  // The replacing hue as hsvToRgb splits it: sector and fraction.
  int sector;
  double fraction;
};

Replace prepare(ColorValue search, ColorValue replacing, int32_t tolerance, int keep) {
  Replace p{};
  const double t = tolerance * 0.00390625;
  rgbToHsv(colorRed(search) * kC255, colorGreen(search) * kC255, colorBlue(search) * kC255, &p.hs,
           &p.ss, &p.vs);
  rgbToHsv(colorRed(replacing) * kC255, colorGreen(replacing) * kC255, colorBlue(replacing) * kC255,
           &p.hr, &p.sr, &p.vr);
  if (t >= 0.5) {
    p.lo1 = p.lo2 = 0.0;
    p.hi1 = p.hi2 = 360.0;
  } else {
    const double lo = p.hs - 360 * t, hi = p.hs + 360 * t;
    if (lo < 0) {
      p.lo1 = 0;
      p.hi1 = hi;
      p.lo2 = lo + 360;
      p.hi2 = 360;
    } else if (hi > 360) {
      p.lo1 = lo;
      p.hi1 = 360;
      p.lo2 = 0;
      p.hi2 = hi - 360;
    } else {
      p.lo1 = p.lo2 = lo;
      p.hi1 = p.hi2 = hi;
    }
  }
  p.low = p.vs - t;
  if (p.low < 0) p.low = 0;
  p.high = p.vs + t;
  if (p.high > 1) p.high = 1;
  p.keep = keep != 0;
  // The replacing hue as hsvToRgb takes it (a hue outside 0..360 wrapped into it).
  double hue = p.hr;
  if (!(hue >= 0.0 && hue < 360.0)) {
    hue = std::fmod(hue, 360.0);
    if (hue < 0.0) hue += 360.0;
    if (!(hue >= 0.0 && hue < 360.0)) hue = 0.0;
  }
  const double h = hue * (1.0 / 60.0);
  p.sector = static_cast<int>(std::floor(h));
  p.fraction = h - p.sector;
  return p;
}

inline bool inHueWindow(const Replace& p, double h) {
  return (h >= p.lo1 && h <= p.hi1) || (h >= p.lo2 && h <= p.hi2);
}

// One 24-bit pixel in colour mode; false when it stays.
bool replaceColour(const Replace& p, const BYTE* px, BYTE out[3]) {
  double h, s, v;
  rgbToHsv(px[2] * kC255, px[1] * kC255, px[0] * kC255, &h, &s, &v);
  if (!inHueWindow(p, h)) return false;
  const double s2 = clamp01((s - p.ss) + p.sr);
  const double v2 = p.keep ? v : clamp01((v - p.vs) + p.vr);
  double r, g, b;
  hsvToRgb(&r, &g, &b, p.hr, s2, v2);
  out[0] = toByte(b);
  out[1] = toByte(g);
  out[2] = toByte(r);
  return true;
}

// The grey rule on a value I in 0..1: -1 when it stays, else the new byte.
int replaceGrey(const Replace& p, double i) {
  if (i > p.high || i < p.low) return -1;
  return toByte(clamp01((i - p.vs) + p.vr));
}

void colourRowsScalar(const Raster& r, const Raster* mask, const Replace& p, int32_t y0, int32_t x0,
                      int32_t x1) {
  BYTE* d = rowAt(r, y0) + 3 * static_cast<size_t>(x0);
  const BYTE* mr = mask ? rowAt(*mask, y0) : nullptr;
  for (int32_t x = x0; x < x1; ++x, d += 3) {
    const int m = mr ? mr[x] : 255;
    if (m == 0) continue;
    BYTE n[3];
    if (!replaceColour(p, d, n)) continue;
    if (mr) {
      for (int k = 0; k < 3; ++k) d[k] = blendByte(n[k], d[k], m);
    } else {
      std::memcpy(d, n, 3);
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Byte orders of the vector path: channel c of eight pixels into the low bytes of 32-bit lanes,
// the channels' bytes (blue 0..7, green 8..15, red 16..23) back to pixel order, a mask byte per
// channel byte, and the 24 bytes of the pixels an 8-bit lane mask selects.
struct ReplaceOrders {
  alignas(32) BYTE channel[3][32];
  alignas(32) BYTE interleave[32];
  alignas(32) BYTE maskOfByte[32];
  uint32_t bytesOf[256];
  ReplaceOrders() {
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 32; ++k)
        channel[c][k] = static_cast<BYTE>(k % 4 == 0 ? 3 * (k / 4) + c : 0);
    for (int k = 0; k < 32; ++k) {
      interleave[k] = static_cast<BYTE>(k < 24 ? 8 * (k % 3) + k / 3 : 0);
      maskOfByte[k] = static_cast<BYTE>(k < 24 ? k / 3 : 0);
    }
    for (int m = 0; m < 256; ++m) {
      bytesOf[m] = 0;
      for (int k = 0; k < 8; ++k)
        if ((m >> k) & 1) bytesOf[m] |= 7u << (3 * k);
    }
  }
};

const ReplaceOrders& replaceOrders() {
  static const ReplaceOrders o;
  return o;
}

// v < 0 ? 0 : (v > 1 ? 1 : v), as the kernel limits a shifted saturation or value.
VIREL_AVX512_TARGET inline __m512d limit01(__m512d v) {
  const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
  const __m512d t = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(v, one, _CMP_GT_OQ), v, one);
  return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(v, zero, _CMP_LT_OQ), t, zero);
}

// std::min(1.0, std::max(0.0, v)), as hsvToRgb limits its inputs.
VIREL_AVX512_TARGET inline __m512d hsvLimit(__m512d v) {
  const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
  const __m512d t = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(zero, v, _CMP_LT_OQ), zero, v);
  return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(t, one, _CMP_LT_OQ), one, t);
}

// Eight values in 0..1 as bytes: times 255.0, truncated.
VIREL_AVX512_TARGET inline __m128i bytesOfUnit(__m512d v) {
  return _mm256_maskz_cvtepi32_epi8(
      0xFF, _mm512_maskz_cvttpd_epi32(0xFF, _mm512_mul_pd(v, _mm512_set1_pd(255.0))));
}

// Eight pixels at a time: the operations of rgbToHsv, the window test and hsvToRgb (with the
// replacing hue's fixed sector) in the same order on the same doubles, so the same bytes. The
// comparisons keep the library's meaning: std::max(a, b) is a < b ? b : a, std::min(a, b) is
// b < a ? b : a. Returns the pixels done; the rest are left to the caller.
VIREL_AVX512_TARGET int32_t colourRowAvx512(BYTE* row, const BYTE* mr, int32_t width,
                                            const Replace& p) {
  const ReplaceOrders& o = replaceOrders();
  const __m256i ch[3] = {_mm256_load_si256(reinterpret_cast<const __m256i*>(o.channel[0])),
                         _mm256_load_si256(reinterpret_cast<const __m256i*>(o.channel[1])),
                         _mm256_load_si256(reinterpret_cast<const __m256i*>(o.channel[2]))};
  const __m256i interleave = _mm256_load_si256(reinterpret_cast<const __m256i*>(o.interleave));
  const __m256i maskOfByte = _mm256_load_si256(reinterpret_cast<const __m256i*>(o.maskOfByte));
  const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0), c255 = _mm512_set1_pd(kC255);
  const __m512d lo1 = _mm512_set1_pd(p.lo1), hi1 = _mm512_set1_pd(p.hi1),
                lo2 = _mm512_set1_pd(p.lo2), hi2 = _mm512_set1_pd(p.hi2);
  const __m512d ss = _mm512_set1_pd(p.ss), sr = _mm512_set1_pd(p.sr), vs = _mm512_set1_pd(p.vs),
                vr = _mm512_set1_pd(p.vr);
  const double f = p.fraction;
  const __m512d vf = _mm512_set1_pd(f), vg = _mm512_set1_pd(1.0 - f);
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    BYTE* px = row + 3 * static_cast<size_t>(x);
    // Eight protected pixels stay without any work; eight fully open ones need no blend.
    uint64_t mask8 = ~uint64_t{0};
    if (mr) std::memcpy(&mask8, mr + x, 8);
    if (mask8 == 0) continue;
    const bool blend = mask8 != ~uint64_t{0};
    const __m256i raw = _mm256_maskz_loadu_epi8(0xFFFFFF, px);
    const __m512d B = _mm512_mul_pd(
        _mm512_maskz_cvtepi32_pd(0xFF, _mm256_maskz_permutexvar_epi8(0x11111111, ch[0], raw)),
        c255);
    const __m512d G = _mm512_mul_pd(
        _mm512_maskz_cvtepi32_pd(0xFF, _mm256_maskz_permutexvar_epi8(0x11111111, ch[1], raw)),
        c255);
    const __m512d R = _mm512_mul_pd(
        _mm512_maskz_cvtepi32_pd(0xFF, _mm256_maskz_permutexvar_epi8(0x11111111, ch[2], raw)),
        c255);
    const __m512d mxgb = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(G, B, _CMP_LT_OQ), G, B);
    const __m512d mx = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(R, mxgb, _CMP_LT_OQ), R, mxgb);
    const __m512d mngb = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(B, G, _CMP_LT_OQ), G, B);
    const __m512d mn = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(mngb, R, _CMP_LT_OQ), R, mngb);
    const __mmask8 nonBlack = _mm512_cmp_pd_mask(mx, zero, _CMP_NEQ_UQ);
    const __m512d s = _mm512_maskz_div_pd(nonBlack, _mm512_sub_pd(mx, mn), mx);
    const __mmask8 coloured = _mm512_cmp_pd_mask(s, zero, _CMP_NEQ_UQ);
    const __m512d dd = _mm512_sub_pd(mx, mn);
    const __mmask8 redMax = _mm512_cmp_pd_mask(R, mx, _CMP_EQ_OQ),
                   greenMax = _mm512_cmp_pd_mask(G, mx, _CMP_EQ_OQ);
    // One division for the three cases: (g - b) / d, (b - r) / d + 2, (r - g) / d + 4.
    __m512d num = _mm512_sub_pd(R, G);
    num = _mm512_mask_blend_pd(greenMax, num, _mm512_sub_pd(B, R));
    num = _mm512_mask_blend_pd(redMax, num, _mm512_sub_pd(G, B));
    const __m512d quot = _mm512_maskz_div_pd(coloured, num, dd);
    const __m512d add = _mm512_mask_blend_pd(greenMax, _mm512_set1_pd(4.0), _mm512_set1_pd(2.0));
    __m512d h = _mm512_maskz_mov_pd(
        coloured, _mm512_mask_add_pd(quot, static_cast<__mmask8>(~redMax), quot, add));
    h = _mm512_mul_pd(h, _mm512_set1_pd(60.0));
    h = _mm512_mask_add_pd(h, _mm512_cmp_pd_mask(h, zero, _CMP_LT_OQ), h, _mm512_set1_pd(360.0));
    const __mmask8 match =
        (_mm512_cmp_pd_mask(h, lo1, _CMP_GE_OQ) & _mm512_cmp_pd_mask(h, hi1, _CMP_LE_OQ)) |
        (_mm512_cmp_pd_mask(h, lo2, _CMP_GE_OQ) & _mm512_cmp_pd_mask(h, hi2, _CMP_LE_OQ));
    if (!match) continue;
    const __m512d s2 = hsvLimit(limit01(_mm512_add_pd(_mm512_sub_pd(s, ss), sr)));
    const __m512d v2 = hsvLimit(p.keep ? mx : limit01(_mm512_add_pd(_mm512_sub_pd(mx, vs), vr)));
    const __m512d pp = _mm512_mul_pd(v2, _mm512_sub_pd(one, s2));
    const __m512d q = _mm512_mul_pd(v2, _mm512_sub_pd(one, _mm512_mul_pd(s2, vf)));
    const __m512d t = _mm512_mul_pd(v2, _mm512_sub_pd(one, _mm512_mul_pd(s2, vg)));
    __m512d r, g, b;
    switch (p.sector) {
      case 0:
        r = v2;
        g = t;
        b = pp;
        break;
      case 1:
        r = q;
        g = v2;
        b = pp;
        break;
      case 2:
        r = pp;
        g = v2;
        b = t;
        break;
      case 3:
        r = pp;
        g = q;
        b = v2;
        break;
      case 4:
        r = t;
        g = pp;
        b = v2;
        break;
      default:
        r = v2;
        g = pp;
        b = q;
        break;
    }
    const __mmask8 grey = _mm512_cmp_pd_mask(s2, zero, _CMP_EQ_OQ);
    r = _mm512_mask_blend_pd(grey, r, v2);
    g = _mm512_mask_blend_pd(grey, g, v2);
    b = _mm512_mask_blend_pd(grey, b, v2);
    const __m128i bg = _mm_unpacklo_epi64(bytesOfUnit(b), bytesOfUnit(g));
    __m256i out =
        _mm256_maskz_permutexvar_epi8(0xFFFFFF, interleave, _mm256_set_m128i(bytesOfUnit(r), bg));
    if (blend) {
      // (n * m + old * (255 - m)) / 255 in 16-bit lanes: q = (s + 1 + (s >> 8)) >> 8 is exact.
      const __m256i m8 = _mm256_maskz_permutexvar_epi8(
          0xFFFFFF, maskOfByte,
          _mm256_zextsi128_si256(_mm_cvtsi64_si128(static_cast<int64_t>(mask8))));
      const __m512i n = _mm512_cvtepu8_epi16(out), old = _mm512_cvtepu8_epi16(raw),
                    m = _mm512_cvtepu8_epi16(m8);
      const __m512i sum =
          _mm512_add_epi16(_mm512_mullo_epi16(n, m),
                           _mm512_mullo_epi16(old, _mm512_sub_epi16(_mm512_set1_epi16(255), m)));
      const __m512i quot16 = _mm512_srli_epi16(
          _mm512_add_epi16(_mm512_add_epi16(sum, _mm512_set1_epi16(1)), _mm512_srli_epi16(sum, 8)),
          8);
      out = _mm512_maskz_cvtepi16_epi8(0xFFFFFFFF, quot16);
    }
    // Merged in the register and stored as 16 + 8 bytes: masked stores are slow on some cores.
    out = _mm256_mask_blend_epi8(o.bytesOf[match], raw, out);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm256_castsi256_si128(out));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(px + 16), _mm256_extracti128_si256(out, 1));
  }
  return x;
}
#endif

void colourMode(const Raster& r, const Raster* mask, const Replace& p) {
  for (int32_t y = 0; y < r.height; ++y) {
    BYTE* row = rowAt(r, y);
    const BYTE* mr = mask ? rowAt(*mask, y) : nullptr;
    int32_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (cpuHasAvx512Vbmi()) done = colourRowAvx512(row, mr, r.width, p);
#endif
    colourRowsScalar(r, mask, p, y, done, r.width);
  }
}

// 24-bit grey mode: the channel sum decides; every matching pixel's three channels take the
// new value, blended with its blue channel.
void greyMode24(const Raster& r, const Raster* mask, const Replace& p) {
  int16_t bySum[766];
  for (int s = 0; s < 766; ++s)
    bySum[s] = static_cast<int16_t>(replaceGrey(p, s * 0.3333333333333333 * kC255));
  for (int32_t y = 0; y < r.height; ++y) {
    BYTE* d = rowAt(r, y);
    const BYTE* mr = mask ? rowAt(*mask, y) : nullptr;
    for (int32_t x = 0; x < r.width; ++x, d += 3) {
      const int n = bySum[d[0] + d[1] + d[2]];
      if (n < 0) continue;
      const int m = mr ? mr[x] : 255;
      if (m == 0) continue;
      const BYTE v = mr ? blendByte(n, d[0], m) : static_cast<BYTE>(n);
      d[0] = d[1] = d[2] = v;
    }
  }
}

}  // namespace

void colorReplaceKernel(Raster raster, const Raster* mask, int useMask, ColorValue search,
                        ColorValue replacing, int32_t tolerance, int keepIntensity, int greyFlag) {
  if (!raster.data || !isDepth8or24(&raster)) return;
  const Raster* weighting = useMask && mask && mask->data ? mask : nullptr;
  // A mask that does not cover the raster cannot say what to protect: nothing is changed.
  if (weighting && !fitsAsMask(weighting, raster)) return;
  const Replace p = prepare(search, replacing, tolerance, keepIntensity);
  if (raster.bitsPerPixel == 8) {
    BYTE table[256];
    for (int v = 0; v < 256; ++v) {
      const int n = replaceGrey(p, v * kC255);
      table[v] = static_cast<BYTE>(n < 0 ? v : n);
    }
    const BYTE* const tables[3] = {table, table, table};
    if (weighting)
      lookupBytesBlended(raster, *weighting, tables);
    else
      lookupBytes(raster, tables);
  } else if (greyFlag) {
    greyMode24(raster, weighting, p);
  } else {
    colourMode(raster, weighting, p);
  }
}
