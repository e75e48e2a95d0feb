// The colour replace dialog.
#pragma once

#include <cstdint>

class ColorReplaceDialog {
 public:
  ColorReplaceDialog();
  virtual ~ColorReplaceDialog();
  // Runs the dialog for the current grey or true-colour picture window; 0 without one.
  int32_t openFor();
  ColorReplaceDialog(const ColorReplaceDialog&) = delete;
  ColorReplaceDialog& operator=(const ColorReplaceDialog&) = delete;
};
