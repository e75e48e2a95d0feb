/*
 * Runs the shared reader check on PNM input with default read options.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzReader(FILE_TYPE_PNM, data, size, CodecReadOptions());
  return 0;
}
