// What a writer takes from the picture window being saved: the picture or the mask with the
// display palette and the two records. The file driver fills it from the window record.
#pragma once

#include <cstdint>

#include "files/codecs/jpeg_records.h"
#include "picture/raster.h"

// Part flags of a save: exactly one is passed.
enum : int32_t {
  SAVE_PART_PICTURE = 1,
  SAVE_PART_MASK = 2,
};

struct CodecPicture {
  Raster picture;
  PictureKind kind = PIC_KIND_UNKNOWN;
  Raster mask;                          // no data when the window has no mask
  const ColorValue* palette = nullptr;  // the display palette, up to 256 entries
  int32_t paletteCount = 0;             // colours used in it
  const AnimationParams* animation = nullptr;
  const MapTable* mapTable = nullptr;
};
