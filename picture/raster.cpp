/*
 * Creates, copies and frees raster blocks, builds default palettes and converts pixels between 1,
 * 8 and 24 bits. allocRaster stores the row length from bytesPerLineFor, and later loops step
 * through rows with that stored length, so row padding stays out of the pixel arithmetic. The
 * conversions check depths and sizes first; those that take a palette reduce it to a small table
 * before running the rows through it. Conversions to 1 bit fill a scratch row of 0/1 values that
 * writeBitRows packs. State kept between calls is limited to the AVX2 detection and its switch.
 */
#include "picture/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include <sys/mman.h>

#include "base/memory.h"

const char* const kPictureKindKeys[5] = {"PIC_KIND_UNKNOWN", "PIC_KIND_BW", "PIC_KIND_GRAY8",
                                         "PIC_KIND_COLOR8", "PIC_KIND_COLOR24"};

int32_t bytesPerLineFor(int32_t width, int32_t bitsPerPixel) {
  if (width < 0 || bitsPerPixel < 0) return 0;
  // Rounds up to whole 32-bit words in 64-bit arithmetic: 5 pixels of 24 bits give (120 + 31) / 32
  // * 4 = 16 bytes, one of them padding.
  const int64_t bytes = (static_cast<int64_t>(width) * bitsPerPixel + 31) / 32 * 4;
  return bytes > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(bytes);
}

int32_t bytesPerLine(const Raster& raster) {
  return bytesPerLineFor(raster.width, raster.bitsPerPixel);
}

namespace {
bool gAvx2Allowed = true;
}

bool cpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  // The processor is asked once, but the switch is read on every call, so allowAvx2 still takes
  // effect after the first query.
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes && gAvx2Allowed;
#else
  return false;
#endif
}

void allowAvx2(bool allowed) { gAvx2Allowed = allowed; }

int32_t bitsForKind(PictureKind kind) {
  if (kind == PIC_KIND_BW) return 1;
  if (kind == PIC_KIND_GRAY8 || kind == PIC_KIND_COLOR8) return 8;
  return 24;
}

bool allocRaster(Raster& raster, int32_t width, int32_t height, int32_t bitsPerPixel, bool zeroed) {
  // The descriptor is overwritten without releasing what it held, so a block it still owns must be
  // released before the call. Clearing first also leaves it empty on every refusal below.
  raster = Raster();
  if (width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide) return false;
  if (bitsPerPixel < 1 || bitsPerPixel > 32) return false;
  const int32_t line = bytesPerLineFor(width, bitsPerPixel);
  // The product is formed from 64-bit operands because 120000 bytes a row times 30000 rows exceeds
  // 31 bits; a size of 0 means refusal.
  const size_t size = checkedBlockSize(static_cast<uint64_t>(line), static_cast<uint64_t>(height));
  if (size == 0) return false;
  void* block = memoryManager().alloc(size, zeroed);
  if (!block) return false;
  raster.data = static_cast<BYTE*>(block);
  raster.width = width;
  raster.height = height;
  raster.bytesPerLine = line;
  raster.bitsPerPixel = bitsPerPixel;
  return true;
}

void adviseLargePages(const Raster& raster) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kPage = uintptr_t{1} << 21;
  const size_t n = rasterByteSize(raster);
  if (!raster.data || n < 4 * kPage) return;
  const uintptr_t a = reinterpret_cast<uintptr_t>(raster.data);
  // Rounds the start up and the end down to 2 MB, so the advice covers only whole large pages
  // inside the block and leaves neighbouring memory alone. With the 8 MB minimum at least three
  // such pages remain, wherever the block starts.
  const uintptr_t first = (a + kPage - 1) & ~(kPage - 1), last = (a + n) & ~(kPage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)raster;
#endif
}

void releaseRaster(Raster& raster) {
  // Emptying the descriptor afterwards keeps a second call from releasing the same block again.
  if (raster.data) memoryManager().release(raster.data);
  raster = Raster();
}

Raster copyRaster(const Raster& source) {
  Raster copy;
  if (!source.data) return copy;
  if (!allocRaster(copy, source.width, source.height, source.bitsPerPixel, false)) return copy;
  // allocRaster gives the copy the minimal padded row length, which may differ from the source's.
  // Equal lengths allow one block copy; otherwise each row is copied up to the shorter length, so
  // that rows stay aligned with their own starts.
  if (copy.bytesPerLine == source.bytesPerLine) {
    std::memcpy(copy.data, source.data, rasterByteSize(copy));
  } else {
    const size_t n = static_cast<size_t>(std::min(copy.bytesPerLine, source.bytesPerLine));
    for (int32_t y = 0; y < copy.height; ++y) std::memcpy(rowAt(copy, y), rowAt(source, y), n);
  }
  return copy;
}

int32_t setDefaultPalette(ColorValue palette[256], PictureKind kind) {
  // Entries beyond the returned count stay 0, which is black, for instance 216 to 255 of the
  // colour palette.
  std::memset(palette, 0, 256 * sizeof(ColorValue));
  switch (kind) {
    case PIC_KIND_BW:
      // Index 0 is white and 1 black, so a set bit means black; the 1-bit conversions use the same
      // pair when they get no palette.
      palette[0] = makeColor(255, 255, 255);
      palette[1] = 0;
      return 2;
    case PIC_KIND_GRAY8:
      for (int i = 0; i < 256; ++i) palette[i] = makeColor(i, i, i);
      return 256;
    case PIC_KIND_COLOR8:
      // A cube of six levels per channel in steps of 51, red varying slowest: r = 5, g = 0, b = 0
      // lands at index 180 as pure red (255, 0, 0).
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b)
            palette[r * 36 + g * 6 + b] = makeColor(51 * r, 51 * g, 51 * b);
      return 216;
    default: return 0;
  }
}

int32_t nearestPaletteIndex(ColorValue color, const ColorValue* palette, int32_t count) {
  if (!palette || count <= 0) return -1;
  const int r = colorRed(color), g = colorGreen(color), b = colorBlue(color);
  int32_t best = 0;
  int64_t bestDistance = 0;
  for (int32_t i = 0; i < count; ++i) {
    const double dr = r - colorRed(palette[i]);
    const double dg = g - colorGreen(palette[i]);
    const double db = b - colorBlue(palette[i]);
    const double d = std::sqrt(dr * dr + dg * dg + db * db);
    // The first entry is taken unconditionally, later ones only when strictly closer than the
    // truncated best, so ties keep the lower index. A best of 1.73 is kept as 1, and a later entry
    // at distance 1.0 does not replace it.
    if (i == 0 || static_cast<double>(bestDistance) > d) {
      best = i;
      bestDistance = static_cast<int64_t>(d);
    }
  }
  return best;
}

namespace {

bool fits(const Raster* source, int sourceBits, const Raster* dest, int destBits) {
  return hasPixels(source) && hasPixels(dest) && source->bitsPerPixel == sourceBits &&
         dest->bitsPerPixel == destBits && sameSize(*source, *dest);
}

// Writes one row of 0/1 pixel values (1 = set bit) as packed bits; bytes beyond the last
// pixel's byte are not touched, the unused low bits of that byte become 0.
void packBits(const BYTE* bits, int32_t width, BYTE* out) {
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    out[x >> 3] = static_cast<BYTE>((bits[x] << 7) | (bits[x + 1] << 6) | (bits[x + 2] << 5) |
                                    (bits[x + 3] << 4) | (bits[x + 4] << 3) | (bits[x + 5] << 2) |
                                    (bits[x + 6] << 1) | bits[x + 7]);
  }
  // The last partial byte is filled from the top bit down: three remaining values 1, 0, 1 give
  // 0xA0.
  if (x < width) {
    BYTE v = 0;
    for (int32_t k = 0; x + k < width; ++k) v |= static_cast<BYTE>(bits[x + k] << (7 - k));
    out[x >> 3] = v;
  }
}

// Runs a per-row body with a scratch row of 0/1 values, then packs it into the 1-bit row.
template <class F>
bool writeBitRows(const Raster& dest, F&& bitsOfRow) {
  BYTE stackRow[1024];
  BYTE* bits = stackRow;
  BYTE* heap = nullptr;
  // Rows up to 1024 pixels use the stack. For wider ones the buffer is obtained before the first
  // row, so a shortage returns false with the destination untouched.
  if (dest.width > 1024) {
    bits = heap = new (std::nothrow) BYTE[static_cast<size_t>(dest.width)];
    if (!heap) return false;
  }
  for (int32_t y = 0; y < dest.height; ++y) {
    bitsOfRow(y, bits);
    packBits(bits, dest.width, rowAt(dest, y));
  }
  delete[] heap;
  return true;
}

}  // namespace

int convertRgbToGray(const Raster* source, const Raster* dest) {
  if (!hasPixels(source) || !hasPixels(dest) || source->bitsPerPixel != 24) return 0;
  if (!isDepth8or24(dest) || !sameSize(*source, *dest)) return 0;
  for (int32_t y = 0; y < source->height; ++y) {
    // Pixels are stored blue, green, red, hence the reversed indices in the luminance calls.
    const BYTE* s = rowAt(*source, y);
    BYTE* d = rowAt(*dest, y);
    if (dest->bitsPerPixel == 8) {
      for (int32_t x = 0; x < source->width; ++x, s += 3)
        d[x] = static_cast<BYTE>(luminance(s[2], s[1], s[0]));
    } else {
      for (int32_t x = 0; x < source->width; ++x, s += 3, d += 3)
        d[0] = d[1] = d[2] = static_cast<BYTE>(luminance(s[2], s[1], s[0]));
    }
  }
  return 1;
}

int convertBwTo8(const Raster* source, const Raster* dest, const ColorValue* palette) {
  if (!fits(source, 1, dest, 8)) return 0;
  // The bit itself selects the entry: a clear bit takes value[0], a set bit value[1], so the
  // palette is consulted only twice per picture.
  const BYTE value[2] = {static_cast<BYTE>(palette ? luminance(palette[0]) : 255),
                         static_cast<BYTE>(palette ? luminance(palette[1]) : 0)};
  for (int32_t y = 0; y < source->height; ++y) {
    const BYTE* s = rowAt(*source, y);
    BYTE* d = rowAt(*dest, y);
    for (int32_t x = 0; x < source->width; ++x) d[x] = value[rowBit(s, x)];
  }
  return 1;
}

int convertBwTo24(const Raster* source, const Raster* dest, const ColorValue* palette) {
  if (!fits(source, 1, dest, 24)) return 0;
  const ColorValue entry[2] = {palette ? palette[0] : makeColor(255, 255, 255),
                               palette ? palette[1] : 0};
  for (int32_t y = 0; y < source->height; ++y) {
    const BYTE* s = rowAt(*source, y);
    BYTE* d = rowAt(*dest, y);
    for (int32_t x = 0; x < source->width; ++x, d += 3) {
      const ColorValue c = entry[rowBit(s, x)];
      d[0] = static_cast<BYTE>(colorBlue(c));
      d[1] = static_cast<BYTE>(colorGreen(c));
      d[2] = static_cast<BYTE>(colorRed(c));
    }
  }
  return 1;
}

int convert8ToBw(const Raster* source, const Raster* dest, const ColorValue* palette, int32_t count,
                 uint8_t threshold) {
  if (!fits(source, 8, dest, 1)) return 0;
  // Per value: 1 when black. An index without a palette entry counts as a grey value.
  BYTE black[256];
  for (int v = 0; v < 256; ++v) {
    // Black means strictly below the threshold: at 128, a luminance of 127 becomes a set bit and
    // 128 a clear one. Without any palette the split is fixed at 128 and the threshold is not
    // consulted.
    if (palette && v < count)
      black[v] = static_cast<unsigned>(luminance(palette[v])) < threshold ? 1 : 0;
    else if (palette)
      black[v] = static_cast<unsigned>(v) < threshold ? 1 : 0;
    else
      black[v] = v < 128 ? 1 : 0;
  }
  return writeBitRows(*dest,
                      [&](int32_t y, BYTE* bits) {
                        const BYTE* s = rowAt(*source, y);
                        for (int32_t x = 0; x < source->width; ++x) bits[x] = black[s[x]];
                      })
             ? 1
             : 0;
}

int convert24ToBw(const Raster* source, const Raster* dest, uint8_t threshold) {
  if (!fits(source, 24, dest, 1)) return 0;
  // No table here, since a 24-bit pixel has too many values; each luminance is compared directly,
  // with the same strict rule as convert8ToBw.
  return writeBitRows(
             *dest,
             [&](int32_t y, BYTE* bits) {
               const BYTE* s = rowAt(*source, y);
               for (int32_t x = 0; x < source->width; ++x, s += 3)
                 bits[x] = static_cast<unsigned>(luminance(s[2], s[1], s[0])) < threshold ? 1 : 0;
             })
             ? 1
             : 0;
}

int convert8To24(const Raster* source, const Raster* dest, const ColorValue* palette,
                 int32_t count) {
  if (!fits(source, 8, dest, 24)) return 0;
  ColorValue table[256];
  // Values past the palette's count fall back to their own grey, so every possible byte has an
  // entry and the row loop needs no range test.
  for (int v = 0; v < 256; ++v) table[v] = (palette && v < count) ? palette[v] : makeColor(v, v, v);
  for (int32_t y = 0; y < source->height; ++y) {
    const BYTE* s = rowAt(*source, y);
    BYTE* d = rowAt(*dest, y);
    for (int32_t x = 0; x < source->width; ++x, d += 3) {
      const ColorValue c = table[s[x]];
      // A colour value holds blue in its lowest byte, so shifting by 0, 8 and 16 yields the bytes
      // in stored order.
      d[0] = static_cast<BYTE>(c);
      d[1] = static_cast<BYTE>(c >> 8);
      d[2] = static_cast<BYTE>(c >> 16);
    }
  }
  return 1;
}

int convert8ToGray(const Raster* source, const Raster* dest, const ColorValue* palette,
                   int32_t count) {
  if (!fits(source, 8, dest, 8)) return 0;
  BYTE table[256];
  // Covers all 256 byte values for the same reason as in convert8To24; the result is a luminance,
  // no longer a palette index.
  for (int v = 0; v < 256; ++v)
    table[v] = static_cast<BYTE>((palette && v < count) ? luminance(palette[v]) : v);
  for (int32_t y = 0; y < source->height; ++y) {
    const BYTE* s = rowAt(*source, y);
    BYTE* d = rowAt(*dest, y);
    for (int32_t x = 0; x < source->width; ++x) d[x] = table[s[x]];
  }
  return 1;
}

int readRasterPixel(ColorValue* color, POINTL p, const Raster* r, const ColorValue* palette) {
  // The bounds are tested before the row address is formed; right and top are exclusive, so x =
  // width is already outside.
  if (!color || !r || !r->data || p.x < 0 || p.y < 0 || p.x >= r->width || p.y >= r->height)
    return 0;
  const BYTE* row = rowAt(*r, p.y);
  if (r->bitsPerPixel == 24) {
    const BYTE* px = row + static_cast<ptrdiff_t>(p.x) * 3;
    if (!palette) {
      *color = colorFromBytes(px);
      return 1;
    }
    *color = makeColor(colorRed(palette[px[2]]), colorGreen(palette[px[1]]), colorBlue(palette[px[0]]));
    return 1;
  }
  if (r->bitsPerPixel == 8) {
    const int v = row[p.x];
    *color = palette ? (palette[v] & 0x00FFFFFFu) : makeColor(v, v, v);
    return 1;
  }
  return 0;
}

void clampRectToRaster(RECTL& r, int32_t w, int32_t h) {
  // Each lower side is settled first because the upper side is then raised to at least that value.
  // In a width of 100, xLeft 120 and xRight 150 both become 100, and a reversed rectangle likewise
  // ends up empty.
  r.xLeft = std::min(w, std::max(0, r.xLeft));
  r.xRight = std::min(w, std::max(r.xLeft, r.xRight));
  r.yBottom = std::min(h, std::max(0, r.yBottom));
  r.yTop = std::min(h, std::max(r.yBottom, r.yTop));
}

int invertRect8(const Raster& raster, RECTL* rect) {
  if (raster.bitsPerPixel != 8) return 0;
  RECTL whole{0, 0, raster.width, raster.height};
  // A caller's rectangle is bound by reference, so it comes back clamped, even when the raster has
  // no pixels and nothing is inverted.
  RECTL& r = rect ? *rect : whole;
  clampRectToRaster(r, raster.width, raster.height);
  if (!raster.data) return 1;
  for (int32_t y = r.yBottom; y < r.yTop; ++y) {
    BYTE* row = rowAt(raster, y);
    for (int32_t x = r.xLeft; x < r.xRight; ++x) row[x] = static_cast<BYTE>(~row[x]);
  }
  return 1;
}
