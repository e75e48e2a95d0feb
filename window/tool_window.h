// The tool window beside the main window's client: the tool buttons, the colour swatch, the
// zoom display and the gamma slider of the current picture window.
#pragma once

class ToolWindow {
 public:
  // Enables the controls for the current picture window.
  void enableControls();
  // Shows the current picture window's zoom.
  void updateZoomDisplay();
};
