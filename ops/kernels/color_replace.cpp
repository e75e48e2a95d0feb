#include "ops/kernels/color_replace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
  const double h = p.hr * (1.0 / 60.0);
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

// N pixels at a time in vector registers: the same operations in the same order as rgbToHsv,
// the window test and hsvToRgb with the replacing hue's fixed sector, so the same bytes.
template <int N>
struct Lanes {
  typedef double D __attribute__((vector_size(8 * N)));
  typedef int64_t L __attribute__((vector_size(8 * N)));
  typedef int32_t I __attribute__((vector_size(4 * N)));
};

template <int N>
__attribute__((always_inline)) inline void colourRowVector(BYTE* row, const BYTE* mr, int32_t width,
                                                           const Replace& p, int32_t& done) {
  typedef typename Lanes<N>::D D;
  typedef typename Lanes<N>::L L;
  typedef typename Lanes<N>::I I;
  const D zero = D{} + 0.0, one = zero + 1.0;
  int32_t x = 0;
  for (; x + N <= width; x += N) {
    BYTE* px = row + 3 * static_cast<size_t>(x);
    L rb, gb, bb;
    for (int k = 0; k < N; ++k) {
      bb[k] = px[3 * k];
      gb[k] = px[3 * k + 1];
      rb[k] = px[3 * k + 2];
    }
    const D R = __builtin_convertvector(rb, D) * kC255;
    const D G = __builtin_convertvector(gb, D) * kC255;
    const D B = __builtin_convertvector(bb, D) * kC255;
    // std::max(a, b) is (a < b ? b : a); std::min(a, b) is (b < a ? b : a).
    const D mxgb = G < B ? B : G;
    const D mx = R < mxgb ? mxgb : R;
    const D mngb = B < G ? B : G;
    const D mn = mngb < R ? mngb : R;
    const D s = mx == 0.0 ? zero : (mx - mn) / mx;
    const D dd = mx - mn;
    const D h1 = (G - B) / dd, h2 = (B - R) / dd + 2.0, h3 = (R - G) / dd + 4.0;
    D h = s != 0.0 ? (R == mx ? h1 : (G == mx ? h2 : h3)) : zero;
    h = h * 60.0;
    h = h < 0.0 ? h + 360.0 : h;
    L match = ((h >= p.lo1) & (h <= p.hi1)) | ((h >= p.lo2) & (h <= p.hi2));
    bool any = false;
    for (int k = 0; k < N; ++k) any |= match[k] != 0;
    if (!any) continue;
    D s2 = (s - p.ss) + p.sr;
    s2 = s2 < 0.0 ? zero : (s2 > 1.0 ? one : s2);
    D v2 = mx;
    if (!p.keep) {
      v2 = (mx - p.vs) + p.vr;
      v2 = v2 < 0.0 ? zero : (v2 > 1.0 ? one : v2);
    }
    // hsvToRgb: the clamps again (values already in 0..1 keep their bits), then by sector.
    s2 = s2 > 0.0 ? s2 : zero;
    s2 = one < s2 ? one : s2;
    v2 = v2 > 0.0 ? v2 : zero;
    v2 = one < v2 ? one : v2;
    const double f = p.fraction;
    const D pp = v2 * (1.0 - s2), q = v2 * (1.0 - s2 * f), t = v2 * (1.0 - s2 * (1.0 - f));
    D r, g, b;
    switch (p.sector) {
      case 0: r = v2; g = t; b = pp; break;
      case 1: r = q; g = v2; b = pp; break;
      case 2: r = pp; g = v2; b = t; break;
      case 3: r = pp; g = q; b = v2; break;
      case 4: r = t; g = pp; b = v2; break;
      default: r = v2; g = pp; b = q; break;
    }
    const L grey = s2 == 0.0;
    r = grey ? v2 : r;
    g = grey ? v2 : g;
    b = grey ? v2 : b;
    const I ri = __builtin_convertvector(r * 255.0, I), gi = __builtin_convertvector(g * 255.0, I),
            bi = __builtin_convertvector(b * 255.0, I);
    for (int k = 0; k < N; ++k) {
      if (!match[k]) continue;
      BYTE* o = px + 3 * k;
      const int m = mr ? mr[x + k] : 255;
      if (m == 255) {
        o[0] = static_cast<BYTE>(bi[k]);
        o[1] = static_cast<BYTE>(gi[k]);
        o[2] = static_cast<BYTE>(ri[k]);
      } else if (m != 0) {
        o[0] = blendByte(bi[k], o[0], m);
        o[1] = blendByte(gi[k], o[1], m);
        o[2] = blendByte(ri[k], o[2], m);
      }
    }
  }
  done = x;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void colourRowAvx512(BYTE* row, const BYTE* mr,
                                                                            int32_t width, const Replace& p,
                                                                            int32_t& done) {
  colourRowVector<8>(row, mr, width, p, done);
}
__attribute__((target("avx2"))) void colourRowAvx2(BYTE* row, const BYTE* mr, int32_t width,
                                                   const Replace& p, int32_t& done) {
  colourRowVector<4>(row, mr, width, p, done);
}
#endif

void colourMode(const Raster& r, const Raster* mask, const Replace& p) {
  for (int32_t y = 0; y < r.height; ++y) {
    BYTE* row = rowAt(r, y);
    const BYTE* mr = mask ? rowAt(*mask, y) : nullptr;
    int32_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (cpuHasAvx512Vbmi()) colourRowAvx512(row, mr, r.width, p, done);
    else if (cpuHasAvx2()) colourRowAvx2(row, mr, r.width, p, done);
#endif
    colourRowsScalar(r, mask, p, y, done, r.width);
  }
}

// 24-bit grey mode: the channel sum decides; every matching pixel's three channels take the
// new value, blended with its blue channel.
void greyMode24(const Raster& r, const Raster* mask, const Replace& p) {
  int16_t bySum[766];
  for (int s = 0; s < 766; ++s) bySum[s] = static_cast<int16_t>(replaceGrey(p, s * 0.3333333333333333 * kC255));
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
    if (weighting) lookupBytesBlended(raster, *weighting, tables);
    else lookupBytes(raster, tables);
  } else if (greyFlag) {
    greyMode24(raster, weighting, p);
  } else {
    colourMode(raster, weighting, p);
  }
}
