#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CodecReadOptions options;
  // The switches come from the size, so that seeds stay plain files.
  options.alphaToMask = size & 1;
  options.background = size & 2;
  options.loadMode = (size & 4) ? 2 : 0;
  fuzzReader(FILE_TYPE_PNG, data, size, options);
  return 0;
}
