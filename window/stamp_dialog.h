// The free stamp panel.
#pragma once

#include <cstdint>

class StampDialog {
 public:
  StampDialog();
  virtual ~StampDialog();
  StampDialog(const StampDialog&) = delete;
  StampDialog& operator=(const StampDialog&) = delete;
  void show();
};
