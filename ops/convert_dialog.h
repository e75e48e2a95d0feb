// The picture kind conversion dialog: the kinds the picture can become, in a list, and whether
// the result goes into a new window. Offered by the picture window when a picture that cannot
// be painted is pressed on.
#pragma once

#include <cstdint>

#include "app/dialog.h"
#include "picture/raster.h"

struct PictureWindow;

class ConvertDialog : public ModalDialog {
 public:
  ConvertDialog();
  ~ConvertDialog() override;
  ConvertDialog(const ConvertDialog&) = delete;
  ConvertDialog& operator=(const ConvertDialog&) = delete;

  // Runs the dialog for the window (null: the current picture window); 0 without one. After
  // OK the chosen conversion has run (black and white by error diffusion) and the result is 1.
  int32_t openFor(PictureWindow* window);

  void init() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  PictureWindow* picture_ = nullptr;
  int32_t kindCount_ = 0;
  PictureKind kinds_[3] = {};
};
