// The new empty picture dialog: the kind (grey or true colour) and the size of a new picture,
// with the memory its data will take; OK opens a picture window of that size filled with the
// background colour.
#pragma once

#include <cstdint>

#include "app/dialog.h"

class EmptyPictureDialog : public ModalDialog {
 public:
  static constexpr ULONG kTemplateId = 1350;

  EmptyPictureDialog();

  // Runs the dialog; 1 when OK made the new picture window, else 0.
  ULONG run() override;
  // The memory text for a size and list position (0 grey, 1 true colour, else none).
  static double megabytes(int32_t width, int32_t height, int32_t position);

  void init() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  void showMemory();
  int32_t selectedPosition();

  // What OK asked for, made once the dialog is closed.
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t position_ = -1;
};
