#include <cstddef>
#include <cstdint>

#include "base/memory.h"
#include "files/codecs/bmp_codec.h"
#include "files/codecs/codec_common.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quietCodecMessages();
  Raster raster;
  PictureKind kind = 0;
  ColorValue* palette = nullptr;
  int32_t count = 0;
  bool partial = false;
  // The array index comes from the size, so that seeds stay plain files.
  if (decodeBmp(data, size, &raster, &kind, &palette, &count, static_cast<int>(size % 3),
                &partial)) {
    releaseRaster(raster);
  }
  if (palette) memoryManager().release(palette);
  return 0;
}
