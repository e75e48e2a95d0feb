// The resize dialog: the new size in pixels and in percent of the current one, kept
// proportional on request, four presets, and whether the result goes into a new window.
#pragma once

#include <cstdint>

#include "app/dialog.h"

struct PictureWindow;

class SizeDialog : public ModalDialog {
 public:
  SizeDialog();
  ~SizeDialog() override;
  SizeDialog(const SizeDialog&) = delete;
  SizeDialog& operator=(const SizeDialog&) = delete;

  // Runs the dialog for the current picture window; 0 without one. The dialog's result (0).
  int32_t openForActivePicture();

  void init() override;
  void afterRun() override;  // not ready any more
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

  // Brings the four spin buttons in line after the one edited (a spin button's id, or 0 for
  // none: the last edited axis counts). Nothing while the dialog is not ready.
  void synchronise(ULONG edited);

 private:
  void setPixels(LONG x, LONG y);
  void setPercents(LONG px, LONG py);
  void preset(int32_t percent);
  void onOk(HWND window);

  PictureWindow* picture_ = nullptr;
  double xPercentMax_ = 0;
  double xPercentMin_ = 0;
  double yPercentMax_ = 0;
  double yPercentMin_ = 0;
  double aspect_ = 1.0;
  int32_t lastAxisWidth_ = 1;
  int32_t ready_ = 0;
};
