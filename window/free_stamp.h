// The free stamp: a stamp of any shape made from a lasso or a picture.
#pragma once

#include <cstdint>

class FreeStamp {
 public:
  FreeStamp();
  virtual ~FreeStamp();
  FreeStamp(const FreeStamp&) = delete;
  FreeStamp& operator=(const FreeStamp&) = delete;
};
