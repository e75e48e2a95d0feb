// The tool window beside the main window's client: the tool buttons, the colour swatch, the
// zoom display and the gamma slider of the current picture window.
#pragma once

#include <cstdint>

#include "platform/pm_types.h"

class ToolWindow {
 public:
  ToolWindow();
  virtual ~ToolWindow();
  ToolWindow(const ToolWindow&) = delete;
  ToolWindow& operator=(const ToolWindow&) = delete;
  HWND window() const;
  // The width of the tool window in pels.
  int32_t width() const;
  // Makes the tool (9101 to 9116) the current one.
  void selectTool(int32_t toolId);
  // Shows the keep bits of the settings after the bit changed.
  void setKeepHsv(int32_t bit);
  // Enables the controls for the current picture window.
  void enableControls();
  // Shows the current picture window's zoom.
  void updateZoomDisplay();
  // The selected tool (9101 to 9116).
  int32_t currentTool() const;
};
