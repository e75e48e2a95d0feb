// The canvas border dialog: a margin for each side (negative cuts) and whether the result goes
// into a new window. Margins that would give a picture under 1 or over 30000 pixels are
// corrected, with a message, before the border is made.
#pragma once

#include <cstdint>

#include "app/dialog.h"

struct PictureWindow;

class BorderDialog : public ModalDialog {
 public:
  BorderDialog();
  ~BorderDialog() override;
  BorderDialog(const BorderDialog&) = delete;
  BorderDialog& operator=(const BorderDialog&) = delete;

  // Runs the dialog for the current picture window; 0 without one. The dialog's result (0).
  int32_t openFor();

  void init() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  void onOk(HWND window);

  PictureWindow* picture_ = nullptr;
};
