// The flood fill engine and its settings (stored by its destructor).
#pragma once

#include <cstdint>

class FloodFill {
 public:
  FloodFill();
  virtual ~FloodFill();
  FloodFill(const FloodFill&) = delete;
  FloodFill& operator=(const FloodFill&) = delete;
};
