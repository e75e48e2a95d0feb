// The rotation tool panel in the tool dialog host: the angle (also set by the rotation tool's
// drawn line), the 90, 180 and 270 degree presets, whether the result goes into a new window,
// and the button that rotates the current picture. The angle is kept in tenths of a degree.
#pragma once

#include <cstdint>

#include "app/tool_dialog.h"

class RotateDialog : public ToolDialog {
 public:
  RotateDialog();
  ~RotateDialog() override;
  RotateDialog(const RotateDialog&) = delete;
  RotateDialog& operator=(const RotateDialog&) = delete;

  // Brings the panel up to date and shows it in the host, activated.
  void show();
  // Shows and stores the angle in degrees; null shows the stored one. Also sets the new-window
  // box and enables the rotate button while a picture window is current.
  void setAngle(const double* angle);

  const char* titleText() override;
  void refresh() override;  // setAngle(null)
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  double enteredAngle();
};
