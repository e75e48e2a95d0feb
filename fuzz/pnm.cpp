#include <cstddef>
#include <cstdint>

#include "files/codecs/codec_common.h"
#include "files/codecs/pnm_codec.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quietCodecMessages();
  FILE* fp = openInput(data, size);
  if (!fp) return 0;
  bool partial = false;
  Raster raster = readPnmStream(fp, &partial);
  releaseRaster(raster);
  fclose(fp);
  return 0;
}
