// Faulting in the pages of a fresh raster on another thread while the caller fills it.
#pragma once

#include <thread>

#include "picture/raster.h"

// For a raster of many megabytes that a decoder fills from its last row to its first (a
// bottom-up picture read top row first): the system's zeroing of each fresh page, which costs
// about as much as the decoding itself, runs on another core beside it. The thread only asks the
// system to map the pages writable (no byte is read or written), so the caller may write the
// raster meanwhile. Nothing happens for small rasters, without a second core, or where the
// system cannot do it. The destructor waits for the thread; the raster must stay allocated until
// then.
class RasterPrefault {
 public:
  explicit RasterPrefault(const Raster& raster);
  ~RasterPrefault();
  RasterPrefault(const RasterPrefault&) = delete;
  RasterPrefault& operator=(const RasterPrefault&) = delete;

 private:
  std::thread thread_;
};
