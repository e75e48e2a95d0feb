// The raster descriptor and picture kinds shared by every picture, mask, stamp and buffer.
// Rows are bottom-up and padded to 4 bytes; 24-bit pixels are blue, green, red.
#pragma once

#include <cstdint>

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

// Colour value: byte 0 blue, byte 1 green, byte 2 red, byte 3 zero.
typedef uint32_t ColorValue;

int32_t bytesPerLine(const Raster& raster);
int32_t bytesPerLineFor(int32_t width, int32_t bitsPerPixel);
