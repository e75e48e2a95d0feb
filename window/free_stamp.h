// The free stamp: a stamp of any shape made from a lasso or a picture.
#pragma once

#include <cstdint>

#include "picture/raster.h"

class FreeStamp {
 public:
  FreeStamp();
  virtual ~FreeStamp();
  FreeStamp(const FreeStamp&) = delete;
  FreeStamp& operator=(const FreeStamp&) = delete;
  // A rectangular stamp of the whole raster, which it takes over (the raster is left without
  // data); 1.
  int createFromRaster(Raster& raster);
};
