// The rotation tool panel.
#pragma once

#include <cstdint>

class RotateDialog {
 public:
  RotateDialog();
  virtual ~RotateDialog();
  RotateDialog(const RotateDialog&) = delete;
  RotateDialog& operator=(const RotateDialog&) = delete;
  void show();
};
