// The one colour chooser of the program: set a colour, run it, read the choice. It shows the
// selected colour, three channel sliders in RGB or HSB and twenty user colours kept in the
// configuration.
#pragma once

#include <cstdint>

#include "app/dialog.h"
#include "app/view.h"
#include "picture/raster.h"
#include "window/color_views.h"

class ColorChooser : public ModalDialog, public ControlListener, public ChannelListener {
 public:
  static constexpr int32_t kUserColors = 20;
  // Modes as stored under "COLORPANEL_COLORMODE".
  static constexpr uint8_t kModeHsb = 1;
  static constexpr uint8_t kModeRgb = 2;

  ColorChooser();
  ~ColorChooser() override;

  // Stores the colour; while the dialog is open its views show it.
  void setColor(ColorValue color);
  // 1 after OK, 0 after Cancel; 0 at once while the dialog is open already.
  int32_t choose();
  ColorValue color() const { return color_; }
  int isOpen() const { return fields[0] != nullptr; }
  // The view of user colour 1..20 (0: the selected colour) and slider 0..2 while open.
  ColorField* field(int32_t index) const { return index >= 0 && index <= kUserColors ? fields[index] : nullptr; }
  ChannelSlider* slider(int32_t index) const { return index >= 0 && index < 3 ? sliders[index] : nullptr; }
  uint8_t mode() const { return mode_; }

  void init() override;
  void afterRun() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

  void onMouseMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onMouseLeave(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onButton1(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onButton2(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

  void valueChanged(ChannelSlider* slider) override;
  int referenceHsv(ChannelSlider* slider, LONG* hue, LONG* saturation, LONG* value) override;

 private:
  void updateViews(int setSliderValues);
  void setSliderModes();
  ColorField* userFieldOf(HWND window) const;
  void freeViews();

  ColorValue color_ = 0;
  ColorField* fields[kUserColors + 1] = {};
  ChannelSlider* sliders[3] = {};
  uint8_t mode_ = kModeRgb;
  int32_t busy = 0;
};
