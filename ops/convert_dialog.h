// The picture kind conversion dialog.
#pragma once

#include <cstdint>

struct PictureWindow;

class ConvertDialog {
 public:
  ConvertDialog();
  virtual ~ConvertDialog();
  // Runs the dialog for the window (null: the current picture window); 0 without one.
  int32_t openFor(PictureWindow* window);
  ConvertDialog(const ConvertDialog&) = delete;
  ConvertDialog& operator=(const ConvertDialog&) = delete;
};
