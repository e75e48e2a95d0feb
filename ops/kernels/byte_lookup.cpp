/*
 * Rewrites the channel bytes of 8- and 24-bit rasters in place through lookup tables, optionally
 * weighted by an 8-bit mask. The entry points check their rasters and then walk the rows;
 * lookupBytes and lookupBytesBlended choose once per call between a scalar and an AVX-512 VBMI row
 * loop, while lookupBytesByMask is scalar alone. Both row loops compute the same truncated
 * quotient, so a change to the blend arithmetic has to be made in both.
 */
#include "ops/kernels/byte_lookup.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "ops/kernels/simd_paths.h"

namespace {

// Three equal tables act as one on every byte of a row.
bool sameTables(const BYTE* const t[3]) {
  // Compares contents, not pointers, so equal tables stored apart also count as one.
  return std::memcmp(t[0], t[1], 256) == 0 && std::memcmp(t[0], t[2], 256) == 0;
}

// The weights add up to 255, so the quotient stays within a byte; 200 over 100 at m = 128 gives
// 38300 / 255 = 150, truncated.
inline BYTE blend255(int lookedUp, int old, int m) {
  return static_cast<BYTE>((lookedUp * m + old * (255 - m)) / 255);
}

// With bpp 1 the width is a count of bytes, which lets lookupBytes pass a 24-bit row as width * 3
// single values.
void lookupRowScalar(BYTE* d, int32_t width, int bpp, const BYTE* const t[3]) {
  if (bpp == 1) {
    const BYTE* m = t[0];
    for (int32_t x = 0; x < width; ++x) d[x] = m[d[x]];
    return;
  }
  const BYTE *b = t[0], *g = t[1], *r = t[2];
  for (int32_t x = 0; x < width; ++x, d += 3) {
    d[0] = b[d[0]];
    d[1] = g[d[1]];
    d[2] = r[d[2]];
  }
}

void blendRowScalar(BYTE* d, const BYTE* mr, int32_t width, int bpp, const BYTE* const t[3]) {
  for (int32_t x = 0; x < width; ++x, d += bpp) {
    const int m = mr[x];
    // A zero mask value would blend back to the old value anyway, so skipping it only saves work.
    if (m == 0) continue;
    for (int k = 0; k < bpp; ++k) d[k] = blend255(t[k][d[k]], d[k], m);
  }
}

#if defined(__x86_64__) || defined(__i386__)

// A 256-byte table in four registers, looked up 64 bytes at a time.
struct Table512 {
  __m512i q[4];
};

VIREL_AVX512_TARGET inline Table512 loadTable(const BYTE* t) {
  Table512 r;
  for (int k = 0; k < 4; ++k) r.q[k] = _mm512_loadu_si512(t + 64 * k);
  return r;
}

// The permutes use the low seven bits of each index byte, so lo answers for values below 128 and
// hi for the rest; the top bit of x then chooses. For x = 200 the low bits are 72, which is byte 8
// of q[3], table entry 192 + 8.
VIREL_AVX512_TARGET inline __m512i look(const Table512& t, __m512i x) {
  const __m512i lo = _mm512_permutex2var_epi8(t.q[0], x, t.q[1]);
  const __m512i hi = _mm512_permutex2var_epi8(t.q[2], x, t.q[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), lo, hi);
}

// Lanes k of a 64-byte block whose channel is c, for a block whose first byte has channel p:
// (p + k) mod 3 == c.
struct Channels512 {
  __mmask64 lane[3][3];    // [p][c]
  __m512i pixelOfLane[3];  // [p]: (p + k) / 3, the lane's pixel from the block's first
  Channels512() {
    for (int p = 0; p < 3; ++p) {
      alignas(64) BYTE idx[64];
      for (int c = 0; c < 3; ++c) lane[p][c] = 0;
      for (int k = 0; k < 64; ++k) {
        lane[p][(p + k) % 3] |= __mmask64{1} << k;
        // The largest index is (2 + 63) / 3 = 21, so one block needs at most 22 mask bytes.
        idx[k] = static_cast<BYTE>((p + k) / 3);
      }
      std::memcpy(&pixelOfLane[p], idx, 64);
    }
  }
};

const Channels512& channels512() {
  static const Channels512 c;
  return c;
}

// Looks the whole block up in all three tables, then replaces the lanes of channels 1 and 2;
// channel 0 keeps the first result.
VIREL_AVX512_TARGET inline __m512i lookChannels(const Table512* t, int p, __m512i x) {
  const Channels512& ch = channels512();
  __m512i r = look(t[0], x);
  r = _mm512_mask_blend_epi8(ch.lane[p][1], r, look(t[1], x));
  return _mm512_mask_blend_epi8(ch.lane[p][2], r, look(t[2], x));
}

// A shift by 64 would be undefined, hence the separate case for full blocks; n = 3 gives binary
// 111.
VIREL_AVX512_TARGET inline __mmask64 firstLanes(size_t n) {
  return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
}

// (t * m + v * (255 - m)) / 255 per byte, in 16-bit lanes: q = (s + 1 + (s >> 8)) >> 8 is the
// exact quotient for every s up to 65534. Unpacking and packing within 128-bit lanes are inverse,
// so the bytes come back in their order.
VIREL_AVX512_TARGET inline __m512i blendWords(__m512i t, __m512i v, __m512i m) {
  // The sum peaks at 255 * 255 = 65025, so unsigned 16-bit lanes do not wrap; there the quotient
  // is (65025 + 1 + 254) >> 8 = 255.
  const __m512i s = _mm512_add_epi16(
      _mm512_mullo_epi16(t, m), _mm512_mullo_epi16(v, _mm512_sub_epi16(_mm512_set1_epi16(255), m)));
  return _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_add_epi16(s, _mm512_set1_epi16(1)), _mm512_srli_epi16(s, 8)), 8);
}

VIREL_AVX512_TARGET inline __m512i blend64(__m512i t, __m512i v, __m512i m) {
  const __m512i z = _mm512_setzero_si512();
  const __m512i lo = blendWords(_mm512_unpacklo_epi8(t, z), _mm512_unpacklo_epi8(v, z),
                                _mm512_unpacklo_epi8(m, z));
  const __m512i hi = blendWords(_mm512_unpackhi_epi8(t, z), _mm512_unpackhi_epi8(v, z),
                                _mm512_unpackhi_epi8(m, z));
  return _mm512_packus_epi16(lo, hi);
}

// A whole block by a plain store; masked stores are slow on some cores.
VIREL_AVX512_TARGET inline void store64(BYTE* p, __mmask64 k, __m512i v) {
  if (k == ~__mmask64{0})
    _mm512_storeu_si512(p, v);
  else
    _mm512_mask_storeu_epi8(p, k, v);
}

// Here n counts bytes. The masked load and store of a partial last block neither read nor write
// past n, which keeps the row's padding intact.
VIREL_AVX512_TARGET void lookupRowAvx512(BYTE* d, size_t n, bool flat, const Table512* t) {
  for (size_t o = 0; o < n; o += 64) {
    const __mmask64 k = firstLanes(n - o);
    const __m512i x = _mm512_maskz_loadu_epi8(k, d + o);
    // Since 64 mod 3 is 1, the starting channel advances by one per block: the block at offset 128
    // starts at channel 2.
    const __m512i r = flat ? look(t[0], x) : lookChannels(t, static_cast<int>((o / 64) % 3), x);
    store64(d + o, k, r);
  }
}

VIREL_AVX512_TARGET void blendRowAvx512(BYTE* d, const BYTE* mr, int32_t width, int bpp, bool flat,
                                        const Table512* t) {
  const size_t n = static_cast<size_t>(width) * bpp;
  const Channels512& ch = channels512();
  for (size_t o = 0; o < n; o += 64) {
    const __mmask64 k = firstLanes(n - o);
    const __m512i x = _mm512_maskz_loadu_epi8(k, d + o);
    __m512i m, r;
    if (bpp == 1) {
      m = _mm512_maskz_loadu_epi8(k, mr + o);
      r = look(t[0], x);
    } else {
      const int p = static_cast<int>((o / 64) % 3);
      // The pixel holding the block's first byte: offset 64 lies in pixel 21 at channel 1, as 21 *
      // 3 + 1 = 64.
      const size_t pixel = o / 3;
      // Limited by the pixels left in the row, so the load never runs past the mask row's width.
      const __m512i raw =
          _mm512_maskz_loadu_epi8(firstLanes(static_cast<size_t>(width) - pixel), mr + pixel);
      // Spreads each mask byte over its pixel's lanes; for p = 1, lanes 0 and 1 take byte 0 and
      // lanes 2 to 4 take byte 1.
      m = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, ch.pixelOfLane[p], raw);
      r = flat ? look(t[0], x) : lookChannels(t, p, x);
    }
    store64(d + o, k, blend64(r, x, m));
  }
}
#endif

}  // namespace

void lookupBytes(const Raster& r, const BYTE* const tables[3]) {
  if (!r.data || (r.bitsPerPixel != 8 && r.bitsPerPixel != 24)) return;
  const int bpp = r.bitsPerPixel / 8;
  // The bpp test comes first, so for 8 bits tables[1] and tables[2] are not read.
  const bool flat = bpp == 1 || sameTables(tables);
#if defined(__x86_64__) || defined(__i386__)
  if (cpuHasAvx512Vbmi()) {
    Table512 t[3];
    // When flat, t[1] and t[2] stay unset; the row functions must then use t[0] alone.
    for (int k = 0; k < (flat ? 1 : 3); ++k) t[k] = loadTable(tables[k]);
    const size_t n = static_cast<size_t>(r.width) * bpp;
    for (int32_t y = 0; y < r.height; ++y) lookupRowAvx512(rowAt(r, y), n, flat, t);
    return;
  }
#endif
  for (int32_t y = 0; y < r.height; ++y) {
    if (flat)
      lookupRowScalar(rowAt(r, y), r.width * bpp, 1, tables);
    else
      lookupRowScalar(rowAt(r, y), r.width, bpp, tables);
  }
}

void lookupBytesBlended(const Raster& r, const Raster& mask, const BYTE* const tables[3]) {
  if (!r.data || (r.bitsPerPixel != 8 && r.bitsPerPixel != 24) || !fitsAsMask(&mask, r)) return;
  const int bpp = r.bitsPerPixel / 8;
#if defined(__x86_64__) || defined(__i386__)
  if (cpuHasAvx512Vbmi()) {
    const bool flat = bpp == 1 || sameTables(tables);
    Table512 t[3];
    for (int k = 0; k < (flat ? 1 : 3); ++k) t[k] = loadTable(tables[k]);
    for (int32_t y = 0; y < r.height; ++y)
      blendRowAvx512(rowAt(r, y), rowAt(mask, y), r.width, bpp, flat, t);
    return;
  }
#endif
  for (int32_t y = 0; y < r.height; ++y)
    blendRowScalar(rowAt(r, y), rowAt(mask, y), r.width, bpp, tables);
}

void lookupBytesByMask(const Raster& r, const Raster& mask, const BYTE* table) {
  if (!r.data || (r.bitsPerPixel != 8 && r.bitsPerPixel != 24) || !fitsAsMask(&mask, r)) return;
  const int bpp = r.bitsPerPixel / 8;
  for (int32_t y = 0; y < r.height; ++y) {
    BYTE* d = rowAt(r, y);
    const BYTE* mr = rowAt(mask, y);
    if (bpp == 1) {
      // The index reaches at most 255 * 256 + 255 = 65535, the table's last byte.
      for (int32_t x = 0; x < r.width; ++x) d[x] = table[mr[x] * 256 + d[x]];
    } else {
      for (int32_t x = 0; x < r.width; ++x, d += 3) {
        const BYTE* t = table + mr[x] * 256;
        d[0] = t[d[0]];
        d[1] = t[d[1]];
        d[2] = t[d[2]];
      }
    }
  }
}
