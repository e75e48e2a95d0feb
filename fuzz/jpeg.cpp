#include <cstddef>
#include <cstdint>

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

  AnimationParams animation;
  MapTable map;
  CodecReadOptions options;
  options.animation = &animation;
  options.mapTable = &map;
  fuzzReader(FILE_TYPE_JPEG, data, size, options);
  // The reduced decoding of overview tiles, by the size the input's first byte picks.
  if (size > 0) {
    options.sizeHint.boxWidth = options.sizeHint.boxHeight = 1 + data[0] % 64;
    options.sizeHint.turn = data[0] % 3;
    fuzzReader(FILE_TYPE_JPEG, data, size, options);
  }
  return 0;
}
