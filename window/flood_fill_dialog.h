// The flood fill panel: the settings of the flood fill engine, its tolerance, intensity,
// colour mode with the channels compared, and the mask threshold.
#pragma once

#include <cstdint>

#include "app/tool_dialog.h"

class FloodFillDialog : public ToolDialog {
 public:
  static constexpr ULONG kTemplateId = 3200;

  FloodFillDialog();

  // Shows the panel in the host; the controls keep what they show.
  void show();

  const char* titleText() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  void enableModeButtons(int32_t colorMode);

  // The panel's copy of the engine's channel switches: red, green, blue, hue, saturation, value.
  int32_t switches_[6] = {};
};
