// The canvas border dialog.
#pragma once

#include <cstdint>

class BorderDialog {
 public:
  BorderDialog();
  virtual ~BorderDialog();
  // Runs the dialog for the current picture window; 0 without one.
  int32_t openFor();
  BorderDialog(const BorderDialog&) = delete;
  BorderDialog& operator=(const BorderDialog&) = delete;
};
