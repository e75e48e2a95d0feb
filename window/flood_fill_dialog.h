// The flood fill panel.
#pragma once

#include <cstdint>

class FloodFillDialog {
 public:
  FloodFillDialog();
  virtual ~FloodFillDialog();
  FloodFillDialog(const FloodFillDialog&) = delete;
  FloodFillDialog& operator=(const FloodFillDialog&) = delete;
  void show();
};
