// The free stamp panel: makes the free stamp from the lasso in three ways and holds the stamp
// intensity and the step of stamp lines.
#pragma once

#include <cstdint>

#include "app/tool_dialog.h"
#include "app/view.h"

class SliderView;

class StampDialog : public ToolDialog, public ValueFormatter {
 public:
  static constexpr ULONG kTemplateId = 800;

  StampDialog();
  ~StampDialog() override;

  // Refreshes the buttons, puts the current step on the slider and shows the panel in the host.
  void show();
  // Enables the three create buttons while the current picture window's lasso has an area.
  void refresh() override;
  // Takes the step slider's value as the step of strokes.
  void valueChanged(SliderView* slider) override;

  SliderView* stepSlider() const { return stepSlider_; }

  const char* titleText() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  SliderView* stepSlider_ = nullptr;
};
