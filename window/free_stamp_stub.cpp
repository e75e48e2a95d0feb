#include "window/free_stamp.h"

// Not built yet: free stamp
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
FreeStamp::~FreeStamp() {}

// Not built yet: free stamp from a raster (the pixels are released, not kept)
int FreeStamp::createFromRaster(Raster& raster) {
  releaseRaster(raster);
  return 1;
}
