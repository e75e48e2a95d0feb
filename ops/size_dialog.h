// The resize dialog.
#pragma once

#include <cstdint>

class SizeDialog {
 public:
  SizeDialog();
  virtual ~SizeDialog();
  // Runs the dialog for the current picture window; 0 without one.
  int32_t openForActivePicture();
  SizeDialog(const SizeDialog&) = delete;
  SizeDialog& operator=(const SizeDialog&) = delete;
};
