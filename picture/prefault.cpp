#include "picture/prefault.h"

#include <sys/mman.h>

#include <cstdint>
#include <system_error>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

constexpr uintptr_t kSmallPage = 4096;
constexpr uintptr_t kChunk = uintptr_t{2} << 20;
constexpr size_t kMinimumBytes = size_t{16} << 20;

// Back to front, in steps of 2 MB, so that it stays ahead of a decoder writing from the end.
void populate(uintptr_t first, uintptr_t last) {
  for (uintptr_t end = last; end > first;) {
    const uintptr_t begin = end - first > kChunk ? end - kChunk : first;
    if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) != 0) return;
    end = begin;
  }
}

}  // namespace

RasterPrefault::RasterPrefault(const Raster& raster) {
  const size_t n = rasterByteSize(raster);
  if (!raster.data || n < kMinimumBytes || std::thread::hardware_concurrency() < 2) return;
  const uintptr_t a = reinterpret_cast<uintptr_t>(raster.data);
  const uintptr_t first = (a + kSmallPage - 1) & ~(kSmallPage - 1);
  const uintptr_t last = (a + n) & ~(kSmallPage - 1);
  if (last <= first) return;
  try {
    thread_ = std::thread(populate, first, last);
  } catch (const std::system_error&) {
    // No thread: the decoder faults the pages in itself, as without this.
  }
}

RasterPrefault::~RasterPrefault() {
  if (thread_.joinable()) thread_.join();
}
