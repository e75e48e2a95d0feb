// The brush dialog: the tool panel of the brush tools, shown in the tool dialog host. It shows
// the four brushes of the brush set as small previews, lets the user pick the current one and
// edit its shape, size, intensity and scale, sets the step of strokes, and shows the current
// brush large. The brush set belongs to the application record; the dialog borrows it.
#pragma once

#include <cstdint>

#include "app/tool_dialog.h"
#include "app/view.h"

class BrushSet;
class SliderView;

class BrushDialog : public ToolDialog, public ControlListener, public ValueFormatter {
 public:
  static constexpr ULONG kTemplateId = 1900;
  static constexpr int32_t kPreviews = 5;  // brushes 0 to 3, then the large one

  BrushDialog();
  ~BrushDialog() override;

  // Sets the sliders from the edited values and the step, and shows the panel in the host.
  void activate();
  // Brings the shape buttons, sliders, current brush and previews in line with the edited
  // values.
  void applyValues();

  const char* titleText() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onButton1(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void valueChanged(SliderView* slider) override;

  View* preview(int32_t index) const { return index >= 0 && index < kPreviews ? previews_[index] : nullptr; }
  SliderView* sizeSlider() const { return sizeSlider_; }
  SliderView* intensitySlider() const { return intensitySlider_; }
  SliderView* scaleSlider() const { return scaleSlider_; }
  SliderView* stepSlider() const { return stepSlider_; }

 private:
  void buildPreviews();
  SliderView* buildSlider(LONG minimum, LONG maximum, LONG value, ULONG place, ULONG id, ULONG minus, ULONG plus,
                          ULONG valueText);
  void renderPreview(int32_t index, int32_t size, int32_t intensity, int32_t scale, int32_t shape);
  void markCurrentPreview();
  void loadCurrentBrush();

  int16_t lastSize_ = -1;
  int16_t lastIntensity_ = -1;
  int16_t lastScale_ = -1;
  int16_t size_ = 0;
  int16_t intensity_ = 0;
  int16_t scale_ = 0;
  int32_t lastShape_ = 0;
  int32_t shape_ = 0;
  int32_t sides_[kPreviews][2] = {};
  View* previews_[kPreviews] = {};
  BrushSet* brushSet_ = nullptr;
  SliderView* sizeSlider_ = nullptr;
  SliderView* scaleSlider_ = nullptr;
  SliderView* intensitySlider_ = nullptr;
  SliderView* stepSlider_ = nullptr;
  int32_t busy_ = 0;
};
