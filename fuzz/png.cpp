#include <cstddef>
#include <cstdint>

#include "base/memory.h"
#include "files/codecs/codec_common.h"
#include "files/codecs/png_codec.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quietCodecMessages();
  FILE* fp = openInput(data, size);
  if (!fp) return 0;
  // The switches come from the size, so that seeds stay plain files.
  const bool alphaToMask = size & 1;
  const bool background = size & 2;
  const int mode = (size & 4) ? 2 : 0;
  Raster raster, mask;
  PictureKind kind = 0;
  ColorValue* palette = nullptr;
  int32_t count = 0;
  if (readPngStream(fp, &raster, &kind, &palette, &count, &mask, alphaToMask, background, mode)) {
    releaseRaster(raster);
    releaseRaster(mask);
    if (palette) memoryManager().release(palette);
  }
  fclose(fp);
  return 0;
}
