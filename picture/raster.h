// The raster descriptor and picture kinds shared by every picture, mask, stamp and buffer.
// Rows are bottom-up and padded to 4 bytes; 24-bit pixels are blue, green, red.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/luminance.h"
#include "platform/pm_types.h"

struct Raster {
  BYTE* data = nullptr;  // a block of the memory manager; the holder releases it
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerLine = 0;
  int32_t bitsPerPixel = 0;
};

typedef uint8_t PictureKind;
enum : PictureKind {
  PIC_KIND_UNKNOWN = 0,
  PIC_KIND_BW = 1,
  PIC_KIND_GRAY8 = 2,
  PIC_KIND_COLOR8 = 3,
  PIC_KIND_COLOR24 = 4,
};

// Dictionary keys of the kinds, indexed by the kind.
extern const char* const kPictureKindKeys[5];

// Colour value: byte 0 blue, byte 1 green, byte 2 red, byte 3 zero.
typedef uint32_t ColorValue;

// No picture, mask or result raster is larger than this on either side.
constexpr int32_t kMaxRasterSide = 30000;

inline int colorRed(ColorValue c) { return static_cast<int>((c >> 16) & 255); }
inline int colorGreen(ColorValue c) { return static_cast<int>((c >> 8) & 255); }
inline int colorBlue(ColorValue c) { return static_cast<int>(c & 255); }
inline ColorValue makeColor(int red, int green, int blue) {
  return (static_cast<ColorValue>(red & 255) << 16) | (static_cast<ColorValue>(green & 255) << 8) |
         static_cast<ColorValue>(blue & 255);
}
// The three bytes blue, green, red of a colour value, in memory order.
inline ColorValue colorFromBytes(const BYTE* bgr) { return makeColor(bgr[2], bgr[1], bgr[0]); }

// The grey value (base/luminance.h) of a colour value.
inline int luminance(ColorValue c) { return luminance(colorRed(c), colorGreen(c), colorBlue(c)); }

// ((width * bits + 31) / 32) * 4; 0 when the row would not fit 32 bits or the width is negative.
int32_t bytesPerLine(const Raster& raster);
int32_t bytesPerLineFor(int32_t width, int32_t bitsPerPixel);
// Bytes of all rows, in 64 bits (30000 x 30000 x 3 does not fit 31 bits).
inline size_t rasterByteSize(const Raster& r) {
  return (r.bytesPerLine > 0 && r.height > 0)
             ? static_cast<size_t>(r.bytesPerLine) * static_cast<size_t>(r.height)
             : 0;
}
inline BYTE* rowAt(const Raster& r, int32_t y) {
  return r.data + static_cast<ptrdiff_t>(y) * r.bytesPerLine;
}
inline bool hasPixels(const Raster* r) { return r && r->data; }
inline bool isDepth8or24(const Raster* r) {
  return r && (r->bitsPerPixel == 8 || r->bitsPerPixel == 24);
}
inline bool sameSize(const Raster& a, const Raster& b) {
  return a.width == b.width && a.height == b.height;
}
// A mask is used only when it has pixels, 8 bits and its partner's size.
inline bool fitsAsMask(const Raster* mask, const Raster& partner) {
  return mask && mask->data && mask->bitsPerPixel == 8 && sameSize(*mask, partner);
}
// Pixel x of a 1-bit row: 1 when set; the leftmost pixel is the top bit.
inline int rowBit(const BYTE* row, int32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// True when the processor runs AVX2 code and those paths are allowed (the default).
bool cpuHasAvx2();
// Lets tests run the portable paths on a processor that has AVX2.
void allowAvx2(bool allowed);

// Bits per pixel of a kind: 1 for black and white, 8 for grey and palette, else 24.
int32_t bitsForKind(PictureKind kind);

// Fills in a descriptor and allocates its block through the memory manager. Refused (false,
// descriptor left empty) for sides outside 1..30000, a depth outside 1..32 bits, or a shortage,
// which the manager reports with the out-of-memory message. Every size within those limits is
// asked for (30000 x 30000 x 32 bits is 3.6 GB).
bool allocRaster(Raster& raster, int32_t width, int32_t height, int32_t bitsPerPixel, bool zeroed);
// For a fresh raster that is written once, front to back (a decoded file, a rotation's
// result): asks the system to back it with large pages, which cuts the cost of first touching
// a block of many megabytes several times. Only advice, and only for rasters of 8 MB and more;
// not for rasters that are worked on in place again and again, which ran slower on them.
void adviseLargePages(const Raster& raster);
// Releases the block of a descriptor filled by allocRaster and empties it.
void releaseRaster(Raster& raster);
// A fresh copy of a raster's pixels in a new block (empty on failure).
Raster copyRaster(const Raster& source);

// Clears all 256 entries and writes the kind's default palette; returns its count
// (2, 256, 216, or 0 for kinds without a palette).
int32_t setDefaultPalette(ColorValue palette[256], PictureKind kind);

// The colour table of a palette picture, for work that must pick an index or a colour.
struct PaletteRef {
  const ColorValue* colors;
  int32_t count;
};

// Entry of the nearest colour (Euclidean distance, the kept best truncated); -1 without palette
// or with count <= 0. Callers storing the index in a byte must treat -1 as a failure.
int32_t nearestPaletteIndex(ColorValue color, const ColorValue* palette, int32_t count);

// The seven kind conversions. Destination rasters are allocated by the caller with the
// source's size; every conversion refuses (0, nothing written) a missing raster, missing pixel
// data, a size difference or a depth other than its own. threshold is the b/w threshold of the
// settings block.
int convertRgbToGray(const Raster* source, const Raster* dest);
int convertBwTo8(const Raster* source, const Raster* dest, const ColorValue* palette);
int convertBwTo24(const Raster* source, const Raster* dest, const ColorValue* palette);
int convert8ToBw(const Raster* source, const Raster* dest, const ColorValue* palette, int32_t count,
                 uint8_t threshold);
int convert24ToBw(const Raster* source, const Raster* dest, uint8_t threshold);
int convert8To24(const Raster* source, const Raster* dest, const ColorValue* palette,
                 int32_t count);
int convert8ToGray(const Raster* source, const Raster* dest, const ColorValue* palette,
                   int32_t count);

// The colour of one pixel of an 8- or 24-bit raster: a 24-bit pixel as it is, an 8-bit value as
// three equal bytes. With a palette every byte is looked up in it and the entry's byte of the
// same place is taken (blue from the entry of the blue byte, and so on). 1 when read; 0, the
// colour untouched, outside the raster, without pixels or for another depth.
int readRasterPixel(ColorValue* color, POINTL point, const Raster* raster,
                    const ColorValue* palette);
inline int readPixel(ColorValue* color, POINTL point, const Raster* raster) {
  return readRasterPixel(color, point, raster, nullptr);
}

// Clamps the rectangle into the raster, in place: the result is empty or inside.
void clampRectToRaster(RECTL& rect, int32_t width, int32_t height);
// Complements every byte of the clamped rectangle (null: the whole raster) of an 8-bit raster.
int invertRect8(const Raster& raster, RECTL* rect);
