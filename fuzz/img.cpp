/*
 * Hands the input bytes straight from memory to decodeImg, without a stream, and releases the
 * raster that comes back.
 */
#include <cstddef>
#include <cstdint>

#include "files/codecs/codec_common.h"
#include "files/codecs/img_codec.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quietCodecMessages();
  bool partial = false;
  Raster raster = decodeImg(data, size, &partial);
  releaseRaster(raster);
  return 0;
}
