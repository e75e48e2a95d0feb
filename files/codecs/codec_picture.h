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

// A picture that is read only to be fitted into a box may be decoded reduced (JPEG: by 2, 4 or
// 8) as long as it still covers at least twice the size it gets in the box. No box (0): full
// size.
struct ReadSizeHint {
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
  bool keepAspect = true;  // fitted inside the box keeping its aspect; else stretched to it
  int32_t turn = 0;        // 1: turned first to be at least as wide as high, 2: as high as wide
};
// The largest of 1, 2, 4 and 8 by which a picture of the size may be reduced for the hint.
int32_t allowedReduction(int64_t width, int64_t height, const ReadSizeHint& hint);
