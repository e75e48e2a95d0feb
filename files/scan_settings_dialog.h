// The scanner settings: the program and its working directory, the parameter line of each scan
// mode and of the preview, the picture files they write, the largest area the scanner scans,
// and the program type (kept for configurations that carry one; it changes nothing in how the
// program starts here).
#pragma once

#include <cstdint>

#include "app/dialog.h"

// The area that the scanner scans at most, in inches per side, as the settings keep it.
constexpr double kScanAreaMin = 1.0;
constexpr double kScanAreaMax = 1000.0;
double clampScanArea(double inches);

class ScanSettingsDialog : public ModalDialog {
 public:
  ScanSettingsDialog();
  ~ScanSettingsDialog() override;
  // Runs the dialog unless it is open already (then 0): 1 after Ok, 0 after Cancel.
  ULONG show();

  void init() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  static constexpr int kTexts = 9;
  static constexpr int kTextSize = 1024;
  void showArea();
  // A typed maximum in the unit shown, clamped, in inches.
  double readArea(ULONG control);
  void save();
  char texts[kTexts][kTextSize] = {};
  double maxWidth = 8.5;
  double maxHeight = 13.0;
  int32_t unitIsInch = 1;
};
