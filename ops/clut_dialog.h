// The gradation dialog: colour lookup curves.
#pragma once

#include <cstdint>

class ClutDialog {
 public:
  ClutDialog();
  virtual ~ClutDialog();
  // Runs the dialog for the current picture window, on its mask with editMask; 0 without one.
  int32_t openFor(int32_t editMask);
  ClutDialog(const ClutDialog&) = delete;
  ClutDialog& operator=(const ClutDialog&) = delete;
};
