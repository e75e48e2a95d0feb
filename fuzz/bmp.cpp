#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CodecReadOptions options;
  // The array index comes from the size, so that seeds stay plain files.
  options.arrayIndex = static_cast<int>(size % 3);
  fuzzReader(FILE_TYPE_BMP, data, size, options);
  return 0;
}
