/*
 * Runs small window filters over 8- and 24-bit rasters in place: table-driven convolutions, and
 * noise, relief and stripe effects. A table is first reduced to its nonzero weights, sorted so
 * that equal ones share a multiplication; the largest possible sum then decides between 16-bit
 * lanes, 32-bit lanes with float division, and plain integer code. The masked filters share one
 * frame that keeps unchanged copies of the window rows, because the raster is overwritten while
 * later rows still need the old pixels. The 5x5 filter at the end has its own loop, which pads
 * with white so that edge pixels are computed too.
 */
#include "ops/kernels/filter_kernels.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "ops/kernels/simd_paths.h"
#include "picture/blit.h"
#include "picture/random.h"

// clang-format off
const int32_t kKernelSharpen1[12] = {-1, 0, -1, 0, 5, 0, -1, 0, -1, 0, 0, 1};
// Each table holds the weights row by row, then the divisor, the offset and the clamp flag. The
// divisor 0 here stands for the sum of the weights, 9.
const int32_t kKernelSmooth1[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1};
// The weights sum to 15 - 14 = 1, so a flat area keeps its value.
const int32_t kKernelSharpen2[28] = {
    -1, 0, -1, 0, -1,   0, -1, 0, -1, 0,   -1, -1, 15, -1, -1,   0, -1, 0, -1, 0,
    -1, 0, -1, 0, -1,   0, 0, 1};
// The centre weighs 0, so a pixel has no part in its own result; the ring of 2s and the inner 1s
// give a divisor of 40.
const int32_t kKernelSmooth2[28] = {
    2, 2, 2, 2, 2,   2, 1, 1, 1, 2,   2, 1, 0, 1, 2,   2, 1, 1, 1, 2,   2, 2, 2, 2, 2,   0, 0, 1};
// The weights sum to 1 and the offset adds 32, so a flat 100 becomes 132.
const int32_t kKernelBlackLight1[28] = {
    -3, -2, -1, 0, 2,   -2, -1, 0, 1, 0,   -1, 0, 1, 0, 1,   0, -1, 0, 1, 2,   -2, 0, 1, 2, 3,
    0, 32, 1};
// These weights sum to 0, which kernelDivisor turns into a divisor of 1; a flat area therefore
// becomes 0.
const int32_t kKernelBlackLight2[28] = {
    -3, -2, -1, 0, 2,   -2, -1, 0, 1, 0,   -1, 0, 0, 0, 1,   0, -1, 0, 1, 2,   -2, 0, 1, 2, 3,
    0, 0, 1};
// The last 0 turns clamping off, so results wrap: a flat 100 gives 5000 / 3 = 1666, whose low 8
// bits are 130.
const int32_t kKernelFractal1[28] = {
    2, 3, 4, 5, 6,   1, 2, 3, 4, 5,   0, 1, 2, 3, 4,   -1, 0, 1, 2, 3,   -2, -1, 0, 1, 2,   3, 0, 0};
const int32_t kKernelFractal2[28] = {
    2, 3, 4, 5, 6,   1, 2, 3, 4, 5,   0, 1, 2, 3, 4,   -1, 0, 1, 2, 3,   -2, -1, 0, 1, 2,   5, 0, 0};
// Weights and divisor are both -16 in total, so flat areas keep their value. The largest sum, 255
// * 164 = 41820, is too big for the 16-bit path.
const int32_t kKernelHipHop1[28] = {
    25, 0, 0, 0, 0,   0, 49, 0, 0, 0,   0, 0, -16, 0, 0,   0, 0, 0, -49, 0,   0, 0, 0, 0, -25,
    -16, 0, 1};
// A flat 100 gives 5300 / -22 = -240, plus 50 is -190, and the low 8 bits of that are 66.
const int32_t kKernelHipHop2[28] = {
    5, 6, 0, 0, 0,   6, 0, 0, 0, 0,   0, 0, 20, 0, 0,   0, 0, 0, 0, 5,   0, 0, 0, 5, 6,   -22, 50, 0};
// The weights sum to 3 over a divisor of 1: a flat 80 becomes 240, and anything flat from 85 up
// ends at 255.
const int32_t kKernelUv[28] = {
    2, 0, 0, 0, 0,   1, 1, 0, 0, 0,   0, 0, 3, 0, 0,   0, 0, 0, -1, -1,   0, 0, 0, 0, -2,   1, 0, 1};
const int32_t kKernelTextSoft[28] = {
    0, 1, 1, 1, 0,   1, 2, 2, 2, 1,   1, 2, 3, 2, 1,   1, 2, 2, 2, 1,   0, 1, 1, 1, 0,   0, 0, 1};
const int32_t kKernelTextLight[28] = {
    0, 0, 0, 0, 0,   0, 1, 1, 1, 0,   0, 1, 2, 1, 0,   0, 1, 1, 1, 0,   0, 0, 0, 0, 0,   0, 0, 1};
// clang-format on

int32_t kernelDivisor(const int32_t* table, int size) {
  // The divisor is stored right after the weights. The result is never 0, which finishValue relies
  // on when it divides.
  const int n = size * size;
  int32_t d = table[n];
  if (d == 0) {
    for (int k = 0; k < n; ++k) d += table[k];
    if (d == 0) d = 1;
  }
  return d;
}

namespace {

// Taps of a table: the kernel row, the byte offset of its column from the centre, the weight.
struct Taps {
  // Number of taps used in the arrays below, at most the 25 of a 5x5 table.
  int n = 0;
  int r[25], off[25];
  int32_t k[25];
  int64_t bound = 0;  // largest possible |sum|
  // Taps sorted by weight: group g holds taps groupStart[g] .. groupStart[g + 1] - 1.
  int groups = 0;
  // One entry more than the 25 possible groups, for the end mark after the last one.
  int groupStart[26];
};

// Reduces a table to what the row loops need. The offsets are in bytes, so one set of loops serves
// both pixel depths.
Taps tapsOf(const int32_t* table, int size, int bpp) {
  Taps t;
  const int h = size / 2;
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      const int32_t k = table[r * size + c];
      // A zero weight adds nothing, so its tap is dropped; kKernelHipHop1 keeps 5 of its 25.
      if (k == 0) continue;
      t.r[t.n] = r;
      // Stepping by whole pixels keeps each tap on its own channel: column 0 of a 5x5 table in
      // 24-bit pixels lies 6 bytes before the centre.
      t.off[t.n] = (c - h) * bpp;
      t.k[t.n] = k;
      // Widened before the negation because the most negative 32-bit weight has no positive 32-bit
      // counterpart. The bound also covers partial sums, whatever the order of adding.
      t.bound += 255 * (k < 0 ? -static_cast<int64_t>(k) : k);
      ++t.n;
    }
  // Equal weights are summed first and multiplied once.
  for (int a = 1; a < t.n; ++a)
    for (int b = a; b > 0 && t.k[b - 1] > t.k[b]; --b) {
      // The three arrays move together, or a weight would end up on another tap's position.
      std::swap(t.k[b - 1], t.k[b]);
      std::swap(t.r[b - 1], t.r[b]);
      std::swap(t.off[b - 1], t.off[b]);
    }
  // A group starts where the weight differs from its left neighbour, which finds the groups only
  // because the taps are sorted by now.
  for (int a = 0; a < t.n; ++a)
    if (a == 0 || t.k[a] != t.k[a - 1]) t.groupStart[t.groups++] = a;
  // The end mark lets the last group be read like the others, up to groupStart[g + 1].
  t.groupStart[t.groups] = t.n;
  return t;
}

// The scalar form of the last step, which the vector paths must match byte for byte. Division
// truncates towards zero, so -7 / 2 gives -3, not -4.
inline BYTE finishValue(int32_t sum, int32_t divisor, int32_t offset, bool clamp) {
  // In 64 bits: the most negative sum divided by -1 has no 32-bit quotient.
  const int64_t v = static_cast<int64_t>(sum) / divisor + offset;
  return clamp ? static_cast<BYTE>(std::min<int64_t>(255, std::max<int64_t>(0, v)))
               : static_cast<BYTE>(v & 255);
}

// Bytes from..count of one output row, value by value, as the rule reads: 32-bit sums,
// truncating division, offset, clamp or low 8 bits.
void convolveScalar(const BYTE* const* rows, const Taps& taps, int32_t from, int32_t count,
                    int32_t divisor, int32_t offset, bool clamp, BYTE* out) {
  // Starting at `from` lets the vector loops hand over the bytes left after their last full block;
  // 0 computes the whole row here.
  for (int32_t i = from; i < count; ++i) {
    uint32_t sum = 0;  // wraps like the 32-bit sum it stands for
    for (int t = 0; t < taps.n; ++t)
      sum += static_cast<uint32_t>(taps.k[t]) * rows[taps.r[t]][taps.off[t] + i];
    out[i] = finishValue(static_cast<int32_t>(sum), divisor, offset, clamp);
  }
}

// The first four types have sixteen lanes each, since __builtin_convertvector needs equal lane
// counts. U8x64 is only the byte view of an I32x16.
typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef int16_t I16x16 __attribute__((vector_size(32)));
typedef int32_t I32x16 __attribute__((vector_size(64)));
typedef float F32x16 __attribute__((vector_size(64)));
typedef uint8_t U8x64 __attribute__((vector_size(64)));

// Sixteen values at a time in vector registers, all taps per block. Acc is I16x16 when the
// sums cannot leave 16 bits, else I32x16. The quotient goes through float, which truncates
// exactly like the integer division while |sum| < 2^22 and |divisor| < 2^24.
template <class Acc>
__attribute__((always_inline)) inline int32_t convolveVector(const BYTE* const* rows,
                                                             const Taps& taps, int32_t count,
                                                             int32_t divisor, int32_t offset,
                                                             bool clamp, BYTE* out) {
  // The conversion is exact because convolveBytes comes here only with a divisor below 2^24 in
  // magnitude.
  const float d = static_cast<float>(divisor);
  const BYTE* src[25];
  // Resolves row and column once per tap, so that the loops below only add i.
  for (int t = 0; t < taps.n; ++t) src[t] = rows[taps.r[t]] + taps.off[t];
  // The element type of Acc. Narrowing a weight to 16 bits loses nothing: a bound of at most 32767
  // means no weight exceeds 128 in magnitude.
  typedef std::remove_reference_t<decltype(std::declval<Acc>()[0])> Lane;
  int32_t i = 0;
  // Takes full blocks only, so neither reads nor writes pass the row's count; a row shorter than
  // 16 bytes returns 0 and is left to convolveScalar.
  for (; i + 16 <= count; i += 16) {
    Acc acc = {};
    for (int g = 0; g < taps.groups; ++g) {
      Acc sum = {};  // at most 25 bytes: fits any lane
      for (int t = taps.groupStart[g]; t < taps.groupStart[g + 1]; ++t) {
        U8x16 b;
        std::memcpy(&b, src[t] + i, 16);
        sum += __builtin_convertvector(b, Acc);
      }
      // One multiplication per group instead of one per tap: kKernelSmooth1 adds nine bytes and
      // multiplies once.
      acc += sum * static_cast<Lane>(taps.k[taps.groupStart[g]]);
    }
    I32x16 v = __builtin_convertvector(acc, I32x16);
    // Skipped for a divisor of 1, where the sum already is the quotient.
    if (divisor != 1) v = __builtin_convertvector(__builtin_convertvector(v, F32x16) / d, I32x16);
    v += offset;
    if (clamp) {
      // Comparison and choice work lane by lane here, as the vector extension defines them for
      // C++.
      v = v < 0 ? 0 : v;
      v = v > 255 ? 255 : v;
    }
    // The low byte of each lane: the clamped value, or the low 8 bits.
    U8x64 bytes;
    std::memcpy(&bytes, &v, sizeof bytes);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // In little-endian order the low byte of each 32-bit lane comes first, hence every fourth byte
    // from 0; the other branch starts at 3.
    const U8x16 o = __builtin_shufflevector(bytes, bytes, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40,
                                            44, 48, 52, 56, 60);
#else
    const U8x16 o = __builtin_shufflevector(bytes, bytes, 3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43,
                                            47, 51, 55, 59, 63);
#endif
    std::memcpy(out + i, &o, 16);
  }
  return i;
}

// Built for the compiler's baseline instruction set, so it runs on processors that have neither of
// the x86 extensions chosen in convolveBytes.
template <class Acc>
void convolveRowDefault(const BYTE* const* rows, const Taps& taps, int32_t count, int32_t divisor,
                        int32_t offset, bool clamp, BYTE* out) {
  const int32_t done = convolveVector<Acc>(rows, taps, count, divisor, offset, clamp, out);
  convolveScalar(rows, taps, done, count, divisor, offset, clamp, out);
}

#if defined(__x86_64__) || defined(__i386__)
// The same loop as in convolveRowDefault, but being inlined into an AVX2 function it is compiled
// to AVX2 instructions. It may run only after cpuHasAvx2 has said yes.
template <class Acc>
__attribute__((target("avx2"))) void convolveRowAvx2(const BYTE* const* rows, const Taps& taps,
                                                     int32_t count, int32_t divisor,
                                                     int32_t offset, bool clamp, BYTE* out) {
  const int32_t done = convolveVector<Acc>(rows, taps, count, divisor, offset, clamp, out);
  convolveScalar(rows, taps, done, count, divisor, offset, clamp, out);
}

// Sixteen bytes widened to 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i widenSixteen(const BYTE* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The quotient, offset and clamp or low byte of sixteen sums, stored as bytes.
__attribute__((target("avx2"), always_inline)) inline void finishSixteen(
    __m256i acc, __m256 d, __m256i off, int32_t divisor, bool clamp, BYTE* o) {
  const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi32(255);
  // Sign extension, because sums are negative wherever negative weights prevail.
  __m256i lo = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(acc));
  __m256i hi = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(acc, 1));
  if (divisor != 1) {
    lo = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(lo), d));
    hi = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(hi), d));
  }
  lo = _mm256_add_epi32(lo, off);
  hi = _mm256_add_epi32(hi, off);
  if (clamp) {
    lo = _mm256_min_epi32(_mm256_max_epi32(lo, zero), top);
    hi = _mm256_min_epi32(_mm256_max_epi32(hi, zero), top);
  } else {
    // Without this mask the packs below would saturate, turning 300 into 255 instead of its low
    // byte 44.
    lo = _mm256_and_si256(lo, top);
    hi = _mm256_and_si256(hi, top);
  }
  // 0..255 in every lane: the saturating packs only reorder.
  const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
  // The packs work inside each 128-bit half. 0xD8 puts the mixed quarters back in order after the
  // first pack, and 0x08 gathers the two useful quarters of the second into the low 16 bytes.
  const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(bytes));
}

// Truncating division of 16-bit sums by a fixed divisor without leaving 16 bits: |n| / d =
// (|n| * magic) >> (16 + shift) exactly for |n| < 2^15 when the error term allows it, checked
// once per call; then sign, offset and clamp or low byte in 16-bit lanes.
struct FixedQuotient {
  // While this is false the callers take the float division of finishSixteen or finishWords512
  // instead, and the other fields do not matter.
  bool usable = false;
  bool negate = false;  // a negative divisor: divide -n by |d|
  bool unit = false;    // |d| = 1
  uint16_t magic = 0;
  int shift = 0;
};

// Finds the multiplier for a divisor, or leaves `usable` false when 16-bit lanes cannot hold the
// work.
FixedQuotient fixedQuotientFor(int32_t divisor, int32_t offset, int64_t bound) {
  FixedQuotient q;
  const int64_t d = divisor < 0 ? -static_cast<int64_t>(divisor) : divisor;
  // Both the sum and the quotient with its offset must stay within 16 bits, since finishFixed adds
  // the offset there. The zero test comes first because bound / d follows.
  if (d == 0 || bound > 32767 || bound / d + (offset < 0 ? -int64_t{offset} : offset) > 32767)
    return q;
  q.negate = divisor < 0;
  if (d == 1) {
    q.usable = q.unit = true;
    return q;
  }
  // Tries the largest shift first, as a larger multiplier is more precise. For d = 9 the first to
  // fit 16 bits is 58255 at shift 3; a sum of 100 then gives 5825500 >> 19 = 11.
  for (int shift = 15; shift >= 0; --shift) {
    const int64_t p = int64_t{1} << (16 + shift);
    const int64_t magic = (p + d - 1) / d;
    if (magic > 65535) continue;
    // Rounding the multiplier up adds |n| * (magic * d - p) / (p * d) to the quotient. While that
    // stays below 1 / d it cannot reach the next integer. For d = 9 the excess is 7, and 7 * 32768
    // is well below 2^19.
    if ((magic * d - p) * 32768 >= p) continue;  // not exact for every |n| < 2^15
    q.usable = true;
    q.magic = static_cast<uint16_t>(magic);
    q.shift = shift;
    return q;
  }
  return q;
}

__attribute__((target("avx2"), always_inline)) inline void finishFixed(
    __m256i acc, const FixedQuotient& q, __m256i off16, bool clamp, BYTE* o) {
  // Cannot overflow: the bound keeps sums within -32767..32767, so -32768 does not occur.
  if (q.negate) acc = _mm256_sub_epi16(_mm256_setzero_si256(), acc);
  __m256i v = acc;
  if (!q.unit) {
    // Dividing the magnitude and restoring the sign afterwards truncates towards zero, as the
    // integer division does; shifting a negative value would round down.
    const __m256i mag = _mm256_abs_epi16(acc);
    const __m256i quot = _mm256_srli_epi16(
        _mm256_mulhi_epu16(mag, _mm256_set1_epi16(static_cast<int16_t>(q.magic))), q.shift);
    v = _mm256_sign_epi16(quot, acc);  // back to the sign of the sum; 0 stays 0
  }
  v = _mm256_add_epi16(v, off16);
  if (clamp)
    v = _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(255));
  else
    v = _mm256_and_si256(v, _mm256_set1_epi16(255));
  // Packing v with itself fills both halves; 0x08 brings the two distinct quarters together in the
  // low 16 bytes.
  const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(bytes));
}

// The 16-bit case written out for AVX2: the generic vectors above pack their bytes poorly.
__attribute__((target("avx2"))) void convolveRowAvx2Narrow(const BYTE* const* rows,
                                                           const Taps& taps, int32_t count,
                                                           int32_t divisor, int32_t offset,
                                                           bool clamp, BYTE* out) {
  const BYTE* src[25];
  for (int t = 0; t < taps.n; ++t) src[t] = rows[taps.r[t]] + taps.off[t];
  __m256i weight[25];
  // One weight per group is enough, since all taps of a group share it.
  for (int g = 0; g < taps.groups; ++g)
    weight[g] = _mm256_set1_epi16(static_cast<int16_t>(taps.k[taps.groupStart[g]]));
  const __m256 d = _mm256_set1_ps(static_cast<float>(divisor));
  const __m256i off = _mm256_set1_epi32(offset);
  const __m256i zero = _mm256_setzero_si256();
  // Worked out once per row; it depends only on the table, so each row of a run takes the same
  // branch.
  const FixedQuotient fixed = fixedQuotientFor(divisor, offset, taps.bound);
  // An offset that might not fit 16 bits is not narrowed; the float path uses the 32-bit `off`
  // instead.
  const __m256i off16 = _mm256_set1_epi16(static_cast<int16_t>(fixed.usable ? offset : 0));
  int32_t i = 0;
  // Two independent accumulators per pass, 32 bytes in all; the next loop can then run at most
  // once.
  for (; i + 32 <= count; i += 32) {
    __m256i acc0 = zero, acc1 = zero;
    for (int g = 0; g < taps.groups; ++g) {
      __m256i sum0 = zero, sum1 = zero;
      for (int t = taps.groupStart[g]; t < taps.groupStart[g + 1]; ++t) {
        const BYTE* p = src[t] + i;
        sum0 = _mm256_add_epi16(sum0, widenSixteen(p));
        sum1 = _mm256_add_epi16(sum1, widenSixteen(p + 16));
      }
      // The low 16 bits are the whole product, because no group's product can exceed the bound.
      acc0 = _mm256_add_epi16(acc0, _mm256_mullo_epi16(sum0, weight[g]));
      acc1 = _mm256_add_epi16(acc1, _mm256_mullo_epi16(sum1, weight[g]));
    }
    if (fixed.usable) {
      finishFixed(acc0, fixed, off16, clamp, out + i);
      finishFixed(acc1, fixed, off16, clamp, out + i + 16);
    } else {
      finishSixteen(acc0, d, off, divisor, clamp, out + i);
      finishSixteen(acc1, d, off, divisor, clamp, out + i + 16);
    }
  }
  for (; i + 16 <= count; i += 16) {
    __m256i acc = zero;
    for (int g = 0; g < taps.groups; ++g) {
      __m256i sum = zero;
      for (int t = taps.groupStart[g]; t < taps.groupStart[g + 1]; ++t)
        sum = _mm256_add_epi16(sum, widenSixteen(src[t] + i));
      acc = _mm256_add_epi16(acc, _mm256_mullo_epi16(sum, weight[g]));
    }
    if (fixed.usable) finishFixed(acc, fixed, off16, clamp, out + i);
    else finishSixteen(acc, d, off, divisor, clamp, out + i);
  }
  convolveScalar(rows, taps, i, count, divisor, offset, clamp, out);
}

// Serves the sums that need 32-bit lanes; the narrow ones go to convolveRowAvx512Narrow.
template <class Acc>
VIREL_AVX512_TARGET void convolveRowAvx512(const BYTE* const* rows, const Taps& taps, int32_t count,
                                           int32_t divisor, int32_t offset, bool clamp, BYTE* out) {
  const int32_t done = convolveVector<Acc>(rows, taps, count, divisor, offset, clamp, out);
  convolveScalar(rows, taps, done, count, divisor, offset, clamp, out);
}

// The quotient, offset and clamp or low byte of 32 sums in 16-bit lanes through float.
VIREL_AVX512_TARGET inline __m256i finishWords512(__m512i acc, __m512 d, __m512i off,
                                                  int32_t divisor, bool clamp) {
  // The 32 sums are split into two halves of 16, as a 32-bit lane takes twice the room.
  __m512i lo = _mm512_maskz_cvtepi16_epi32(0xFFFF, _mm512_maskz_extracti64x4_epi64(0xFF, acc, 0));
  __m512i hi = _mm512_maskz_cvtepi16_epi32(0xFFFF, _mm512_maskz_extracti64x4_epi64(0xFF, acc, 1));
  if (divisor != 1) {
    lo = _mm512_maskz_cvttps_epi32(0xFFFF, _mm512_div_ps(_mm512_maskz_cvtepi32_ps(0xFFFF, lo), d));
    hi = _mm512_maskz_cvttps_epi32(0xFFFF, _mm512_div_ps(_mm512_maskz_cvtepi32_ps(0xFFFF, hi), d));
  }
  lo = _mm512_add_epi32(lo, off);
  hi = _mm512_add_epi32(hi, off);
  const __m512i top = _mm512_set1_epi32(255);
  if (clamp) {
    lo = _mm512_maskz_min_epi32(0xFFFF, _mm512_maskz_max_epi32(0xFFFF, lo, _mm512_setzero_si512()),
                                top);
    hi = _mm512_maskz_min_epi32(0xFFFF, _mm512_maskz_max_epi32(0xFFFF, hi, _mm512_setzero_si512()),
                                top);
  } else {
    lo = _mm512_and_si512(lo, top);
    hi = _mm512_and_si512(hi, top);
  }
  // This narrowing keeps the low byte of each lane in lane order, so no permutation is needed as
  // after the AVX2 packs.
  const __m128i a = _mm512_maskz_cvtepi32_epi8(0xFFFF, lo),
                b = _mm512_maskz_cvtepi32_epi8(0xFFFF, hi);
  return _mm256_set_m128i(b, a);
}

// The fixed-divisor quotient of finishFixed on 32 lanes.
VIREL_AVX512_TARGET inline __m256i finishFixed512(__m512i acc, const FixedQuotient& q,
                                                  __m512i off16, bool clamp) {
  const __m512i zero = _mm512_setzero_si512();
  if (q.negate) acc = _mm512_sub_epi16(zero, acc);
  __m512i v = acc;
  if (!q.unit) {
    const __m512i mag = _mm512_abs_epi16(acc);
    // The high half of the product is already a shift by 16; the second shift supplies the rest.
    const __m512i quot = _mm512_srli_epi16(
        _mm512_mulhi_epu16(mag, _mm512_set1_epi16(static_cast<int16_t>(q.magic))), q.shift);
    // Back to the sign of the sum; 0 stays 0.
    v = _mm512_mask_sub_epi16(quot, _mm512_cmplt_epi16_mask(acc, zero), zero, quot);
  }
  v = _mm512_add_epi16(v, off16);
  if (clamp)
    v = _mm512_min_epi16(_mm512_max_epi16(v, zero), _mm512_set1_epi16(255));
  else
    v = _mm512_and_si512(v, _mm512_set1_epi16(255));
  return _mm512_maskz_cvtepi16_epi8(0xFFFFFFFF, v);
}

// The 16-bit case of convolveRowAvx2Narrow, 32 values per register.
VIREL_AVX512_TARGET void convolveRowAvx512Narrow(const BYTE* const* rows, const Taps& taps,
                                                 int32_t count, int32_t divisor, int32_t offset,
                                                 bool clamp, BYTE* out) {
  const BYTE* src[25];
  for (int t = 0; t < taps.n; ++t) src[t] = rows[taps.r[t]] + taps.off[t];
  __m512i weight[25];
  for (int g = 0; g < taps.groups; ++g)
    weight[g] = _mm512_set1_epi16(static_cast<int16_t>(taps.k[taps.groupStart[g]]));
  const __m512 d = _mm512_set1_ps(static_cast<float>(divisor));
  const __m512i off = _mm512_set1_epi32(offset);
  const __m512i zero = _mm512_setzero_si512();
  const FixedQuotient fixed = fixedQuotientFor(divisor, offset, taps.bound);
  // Narrowed only after fixedQuotientFor has shown that the offset fits; otherwise this value is
  // not used.
  const __m512i off16 = _mm512_set1_epi16(static_cast<int16_t>(fixed.usable ? offset : 0));
  int32_t i = 0;
  // Full blocks of 64, then at most one of 32, then up to 31 bytes one by one.
  for (; i + 64 <= count; i += 64) {
    __m512i acc0 = zero, acc1 = zero;
    for (int g = 0; g < taps.groups; ++g) {
      __m512i sum0 = zero, sum1 = zero;
      for (int t = taps.groupStart[g]; t < taps.groupStart[g + 1]; ++t) {
        const BYTE* p = src[t] + i;
        sum0 = _mm512_add_epi16(
            sum0, _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))));
        sum1 = _mm512_add_epi16(
            sum1,
            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))));
      }
      acc0 = _mm512_add_epi16(acc0, _mm512_mullo_epi16(sum0, weight[g]));
      acc1 = _mm512_add_epi16(acc1, _mm512_mullo_epi16(sum1, weight[g]));
    }
    const __m256i r0 = fixed.usable ? finishFixed512(acc0, fixed, off16, clamp)
                                    : finishWords512(acc0, d, off, divisor, clamp);
    const __m256i r1 = fixed.usable ? finishFixed512(acc1, fixed, off16, clamp)
                                    : finishWords512(acc1, d, off, divisor, clamp);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 32), r1);
  }
  for (; i + 32 <= count; i += 32) {
    __m512i acc = zero;
    for (int g = 0; g < taps.groups; ++g) {
      __m512i sum = zero;
      for (int t = taps.groupStart[g]; t < taps.groupStart[g + 1]; ++t)
        sum = _mm512_add_epi16(
            sum,
            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[t] + i))));
      acc = _mm512_add_epi16(acc, _mm512_mullo_epi16(sum, weight[g]));
    }
    const __m256i r = fixed.usable ? finishFixed512(acc, fixed, off16, clamp)
                                   : finishWords512(acc, d, off, divisor, clamp);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
  }
  convolveScalar(rows, taps, i, count, divisor, offset, clamp, out);
}

#endif

// One output row: out[i] for i in 0..count-1 from the rows of the window, where rows[r] + i
// addresses the centre column's byte i in kernel row r.
void convolveBytes(const BYTE* const* rows, const Taps& taps, int32_t count, int32_t divisor,
                   int32_t offset, bool clamp, BYTE* out) {
  // A quotient that is not whole lies at least 1 / |d| from the next integer. With |sum| < 2^22
  // the float rounding error is under a quarter of that, so truncation cannot land on the wrong
  // integer. Larger values take the integer code.
  const bool floatExact = taps.bound < (int64_t{1} << 22) && divisor > -(1 << 24) &&
                          divisor < (1 << 24);
  if (!floatExact) {
    convolveScalar(rows, taps, 0, count, divisor, offset, clamp, out);
    return;
  }
  // Sums within 16 bits fit twice as many lanes in a register.
  const bool narrow = taps.bound <= 32767;
#if defined(__x86_64__) || defined(__i386__)
  // The widest available path wins. All of them have to give the same bytes, or a picture would
  // depend on the processor.
  if (cpuHasAvx512Vbmi()) {
    if (narrow)
      convolveRowAvx512Narrow(rows, taps, count, divisor, offset, clamp, out);
    else
      convolveRowAvx512<I32x16>(rows, taps, count, divisor, offset, clamp, out);
    return;
  }
  if (cpuHasAvx2()) {
    if (narrow) convolveRowAvx2Narrow(rows, taps, count, divisor, offset, clamp, out);
    else convolveRowAvx2<I32x16>(rows, taps, count, divisor, offset, clamp, out);
    return;
  }
#endif
  if (narrow) convolveRowDefault<I16x16>(rows, taps, count, divisor, offset, clamp, out);
  else convolveRowDefault<I32x16>(rows, taps, count, divisor, offset, clamp, out);
}

// Working rows of one run, all released together.
struct Rows {
  BYTE* block = nullptr;
  int32_t* acc = nullptr;
  Rows(size_t bytes, size_t accCount) {
    // A failed allocation gives null instead of an exception; ok() reports it and the filters
    // return 0 with the raster untouched.
    block = new (std::nothrow) BYTE[bytes];
    acc = new (std::nothrow) int32_t[accCount];
  }
  ~Rows() {
    delete[] block;
    delete[] acc;
  }
  bool ok() const { return block && acc; }
  // A copy would free both blocks a second time.
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
};

// Writes the computed part of row y (columns h .. width - 1 - h) back, plainly or through
// the masked blit.
void writeBack(const Raster& r, int32_t y, int h, const BYTE* out, const Raster* weighting,
               int32_t keep) {
  const int bpp = r.bitsPerPixel / 8;
  const int32_t n = r.width - 2 * h;
  // The keep flags matter only for 24-bit pixels, so an unmasked 8-bit row is copied directly
  // whatever they say.
  if (!weighting && !(keep && bpp == 3)) {
    std::memcpy(rowAt(r, y) + h * bpp, out, static_cast<size_t>(n) * bpp);
    return;
  }
  // Presents the computed bytes as a raster one row high. Its column 0 is column h of the picture,
  // which is why the blit starts at 0 in the source and at h in the target.
  const Raster row{const_cast<BYTE*>(out), r.width, 1, r.bytesPerLine, r.bitsPerPixel};
  blitMasked(&row, nullptr, RECTL{0, 0, n, 1}, &r, weighting, h, y, nullptr, 0, keep);
}

// The shared frame of the window filters: unchanged copies of rows y - h .. y + h rotate
// through `size` buffers while each row is computed from them and written back.
template <class RowKernel>
int filterRows(Raster& r, int size, const Raster* weighting, int32_t keep, size_t extraBytes,
               RowKernel kernel, BYTE** extra) {
  // Refuses a raster without data or of another depth with 0; 1 means that the run was completed,
  // even if there was nothing to change.
  if (!r.data || !isDepth8or24(&r)) return 0;
  const int h = size / 2;
  const size_t bpl = static_cast<size_t>(r.bytesPerLine);
  const int bpp = r.bitsPerPixel / 8;
  // One block holds the `size` window rows, then the output row, then the caller's extra bytes.
  Rows rows(bpl * (size + 1) + extraBytes, static_cast<size_t>(r.width) * bpp);
  if (!rows.ok()) return 0;
  // Set before the first kernel call, since a kernel may reach its extra bytes through this
  // pointer.
  if (extra) *extra = rows.block + bpl * (size + 1);
  // No pixel has a full window in a raster this small, so it stays as it is and the run counts as
  // done.
  if (r.height < size || r.width < size) return 1;
  // A mask that does not fit is dropped, and the filter then works on the picture unweighted.
  const Raster* mask = fitsAsMask(weighting, r) ? weighting : nullptr;
  BYTE* buf[5];
  for (int k = 0; k < size; ++k) buf[k] = rows.block + bpl * k;
  BYTE* out = rows.block + bpl * size;
  // Loads all but the last window row; the loop adds that one for each y.
  for (int k = 0; k < size - 1; ++k) std::memcpy(buf[k], rowAt(r, k), bpl);
  // The h outer rows at both ends are never written, as their windows would reach outside the
  // raster.
  for (int32_t y = h; y <= r.height - 1 - h; ++y) {
    // Row y + h is still the original here, because only rows up to y - 1 have been written back.
    std::memcpy(buf[size - 1], rowAt(r, y + h), bpl);
    kernel(static_cast<const BYTE* const*>(buf), out, rows.acc, y);
    writeBack(r, y, h, out, mask, keep);
    // Rotates pointers, not pixels: after y = 1 of a 3x3 run the buffers hold rows 1, 2, 0, and
    // row 3 then overwrites the oldest.
    BYTE* first = buf[0];
    for (int k = 0; k + 1 < size; ++k) buf[k] = buf[k + 1];
    buf[size - 1] = first;
  }
  return 1;
}

inline BYTE clampByte(int v) { return static_cast<BYTE>(std::min(255, std::max(0, v))); }

}  // namespace

// Applies a 3x3 or 5x5 table to the inner pixels; a border of size / 2 pixels keeps its old
// values. The other sizes are refused because Taps and the window buffers end at 5x5.
int convolveRaster(Raster raster, const int32_t* table, int size, const Raster* weighting,
                   int32_t keepFlags) {
  if (!table || (size != 3 && size != 5)) return 0;
  const int bpp = raster.bitsPerPixel / 8;
  const int h = size / 2;
  const Taps taps = tapsOf(table, size, bpp);
  const int32_t divisor = kernelDivisor(table, size);
  const int32_t offset = table[size * size + 1];
  // Only the value 1 clamps; any other flag keeps the low 8 bits.
  const bool clamp = table[size * size + 2] == 1;
  // Bytes, not pixels: a 24-bit row of 10 pixels under a 5x5 table has 6 * 3 = 18.
  const int32_t count = (raster.width - 2 * h) * bpp;
  return filterRows(
      raster, size, weighting, keepFlags, 0,
      [&](const BYTE* const* buf, BYTE* out, int32_t*, int32_t) {
        const BYTE* rows[5];
        // Moves to column h, so that output byte 0 belongs to the first pixel with a full window
        // and the negative tap offsets stay inside the row.
        for (int k = 0; k < size; ++k) rows[k] = buf[k] + h * bpp;
        convolveBytes(rows, taps, count, divisor, offset, clamp, out);
      },
      nullptr);
}

// Runs one effect in the frame of a 5x5 filter, so a border of two pixels stays unchanged even for
// noise, which looks at no neighbours. The same seed gives the same result.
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
        // Seeding waits for the first computed row. By then filterRows has set `stripes`, and a
        // raster it turns away leaves the generator alone.
        if (!seeded) {
          seeded = true;
          programSrand(seed);
          if (mode == EFFECT_STRIPES) {
            programSrand(seed);
            // One value from 0 to 127 per byte of a row, used again for every row, which is what
            // makes the stripes run across the rows.
            for (size_t i = 0; i < bpl; ++i) stripes[i] = static_cast<BYTE>(programRand() & 127);
          }
        }
        const BYTE* mid = buf[2] + 2 * bpp;
        if (mode == EFFECT_NOISE) {
          for (int32_t i = 0; i < count; i += bpp) {
            // One draw of -32..31 per pixel, shared by its channels, so the noise changes
            // brightness rather than adding coloured specks.
            const int d = (programRand() & 63) - 32;
            for (int k = 0; k < bpp; ++k) out[i + k] = clampByte(mid[i + k] + d);
          }
        } else if (mode == EFFECT_RELIEF) {
          // With `mid` at column 2 as the centre, these point one and two pixels along the
          // diagonal: the two in later rows are added, the two in earlier rows subtracted.
          const BYTE* up1 = buf[3] + 3 * bpp;
          const BYTE* up2 = buf[4] + 4 * bpp;
          const BYTE* dn1 = buf[1] + 1 * bpp;
          const BYTE* dn2 = buf[0];
          // A flat area cancels out to 128; only differences along the diagonal move a pixel away
          // from that grey.
          for (int32_t i = 0; i < count; ++i) out[i] = clampByte(128 + up1[i] + up2[i] - dn1[i] - dn2[i]);
        } else {
          // Subtracting 64 centres the stripe values, so a byte changes by -64..63 before the
          // clamp.
          for (int32_t i = 0; i < count; ++i) out[i] = clampByte(mid[i] + stripes[i] - 64);
        }
      },
      &stripes);
}

// Convolves every pixel of an 8-bit raster, edges included, by treating everything outside as
// white (255). Under kKernelTextLight the corner of a black picture has five outside neighbours of
// weight 1 and becomes 1275 / 10 = 127.
int convolve5x5Raster(Raster raster, const int32_t* table) {
  if (!raster.data || !table) return 0;
  if (raster.bitsPerPixel != 8) return 0;  // no caller passes another depth
  const size_t bpl = static_cast<size_t>(raster.bytesPerLine);
  const int32_t w = raster.width;
  // Two more bytes on each side, the reach of a 5x5 window.
  const size_t padded = bpl + 4;
  Rows rows(padded * 5 + bpl, static_cast<size_t>(std::max<int32_t>(w, 1)));
  if (!rows.ok()) return 0;
  std::memset(rows.block, 255, padded * 5);
  BYTE* out = rows.block + padded * 5;
  // Only w bytes are computed per row; the rest stay 0 and are copied along, so the padding at the
  // end of each raster row becomes 0.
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
    // The first row needs only its missing top buffer; each later row rotates the buffers and
    // loads one new row.
    if (y > 0) {
      BYTE* first = buf[0];
      for (int k = 0; k < 4; ++k) buf[k] = buf[k + 1];
      buf[4] = first;
      // Row y + 2 has not been overwritten yet, as the raster is changed only up to y - 1. Past
      // the last row the buffer is simply white.
      load(buf[4], y + 2);
    } else {
      load(buf[0], -2);
    }
    const BYTE* centred[5];
    // Skips the two white bytes on the left, so that index 0 is the first pixel and offsets down
    // to -2 stay in the buffer.
    for (int k = 0; k < 5; ++k) centred[k] = buf[k] + 2;
    convolveBytes(centred, taps, w, divisor, offset, clamp, out);
    std::memcpy(rowAt(raster, y), out, bpl);
  }
  return 1;
}
