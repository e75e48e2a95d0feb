// The lasso file reader on any bytes: it must never read or write out of bounds, and a list it
// accepts must be exactly what the file's length and header promise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/memory.h"
#include "picture/lasso_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!fp) return 0;
  int32_t status = -1;
  PointList* list = readLassoStream(fp, &status);
  std::fclose(fp);
  if (!list) {
    if (status == LASSO_FILE_OK) abort();
    return 0;
  }
  const uint64_t records = (size - kLassoFileMagicSize) / 8;
  if (status != LASSO_FILE_OK || list->count < 1 || list->capacity != list->count ||
      static_cast<uint64_t>(list->count) != records)
    abort();
  // Every record is readable.
  volatile int32_t last = pointRecords(list)[list->count - 1].y;
  (void)last;
  memoryManager().release(list);
  return 0;
}
