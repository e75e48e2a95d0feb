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
  // Shows and stores the angle in degrees; null shows the stored one.
  void setAngle(const double* angle);
};
