// The curve file reader on any bytes: it must never read or write out of bounds, and a table
// it accepts must come back whole through the writer's layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ops/kernels/clut_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BYTE table[256];
  if (!parseClutText(reinterpret_cast<const char*>(data), size, table)) return 0;
  const std::string text = formatClutText(table);
  BYTE back[256];
  if (!parseClutText(text.data(), text.size(), back) || std::memcmp(table, back, 256) != 0) abort();
  return 0;
}
