// The 216-colour display palette, ordered dithering to its indices (into any buffer or the
// shared display buffer, also zoomed) and the bilevel conversion by error diffusion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/raster.h"


// The 8 x 8 x 256 ordered-dither table of cube levels 0..5.
extern const BYTE (&kDitherTable)[8][8][256];

// Clears all 256 entries and writes the cube; returns 216.
int32_t buildCubePalette(ColorValue table[256]);

// Ordered dithering of a 24-bit block to cube indices; returns the rows done.
int32_t ditherRow(const BYTE* source, int32_t sourceX, int32_t sourceY, int32_t sourceBytesPerLine,
                  BYTE* dest, int32_t destX, int32_t destY, int32_t destBytesPerLine,
                  int32_t width, int32_t height, int32_t ditherX, int32_t ditherY);

// The display dither buffer shared by all picture windows and views (256-colour screens).
// The display buffer's header block: the 64-byte bitmap header, then 256 colour values.
constexpr size_t kDisplayDitherHeaderSize = 64 + 256 * 4;

struct DisplayDitherBuffer {
  BYTE* header = nullptr;  // kDisplayDitherHeaderSize bytes: the 64-byte bitmap header (cx at byte 4, cy at 8) and 256 colours
  BYTE* pixels = nullptr;
  size_t size = 0;
  int32_t bytesPerLine = 0;
  int32_t cx = 0;
  int32_t cy = 0;
};
DisplayDitherBuffer& displayDitherBuffer();
// The main window's set-up in 256-colour mode: 100 x 100, zero-filled, the cube colours.
bool createDisplayDitherBuffer();
void releaseDisplayDitherBuffer();

// Dithers into the display buffer at (0, 0), growing it first. 0 when it could not grow: the
// old buffer stays and nothing is painted.
int32_t ditherRows(const BYTE* source, int32_t sourceX, int32_t sourceY, int32_t sourceBytesPerLine,
                   int32_t width, int32_t height, int32_t ditherX, int32_t ditherY);
int32_t ditherRowsZoomed(const BYTE* source, int32_t sourceX, int32_t sourceY,
                         int32_t sourceBytesPerLine, int32_t width, int32_t height, double zoom);

// Error diffusion of a grey, palette (its colours given) or true-colour picture of the given
// kind into a 1-bit raster of the same size. 1 when converted; 0 (destination unchanged) for
// other sizes or kinds, or when working memory is short.
int convertToBilevel(const Raster& src, PictureKind kind, const PaletteRef& palette,
                     const Raster& dst);
