// The brush dialog: the tool panel of the brush tools, shown in the tool dialog host.
#pragma once

#include <cstdint>

class BrushDialog {
 public:
  BrushDialog();
  virtual ~BrushDialog();
  BrushDialog(const BrushDialog&) = delete;
  BrushDialog& operator=(const BrushDialog&) = delete;
  void activate();
};
