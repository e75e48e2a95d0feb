#include <cstddef>
#include <cstdint>

#include "files/codecs/codec_common.h"
#include "files/codecs/jpeg_codec.h"
#include "files/codecs/jpeg_records.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quietCodecMessages();
  // The record parsers also see the raw input, as a marker's payload.
  AnimationParams params;
  readAnimationMarker(data, size, params);
  (void)formatAnimationText(params);
  MapTable table;
  readMapTableMarker(data, size, table);
  (void)buildMapTableData(table);

  FILE* fp = openInput(data, size);
  if (!fp) return 0;
  Raster raster;
  AnimationParams animation;
  MapTable map;
  bool partial = false;
  if (loadJpegStream(fp, &raster, &animation, &map, &partial)) releaseRaster(raster);
  fclose(fp);
  return 0;
}
