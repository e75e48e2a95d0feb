// The colour replace dialog.
#pragma once

#include <cstdint>

class ColorReplaceDialog {
 public:
  ColorReplaceDialog();
  virtual ~ColorReplaceDialog();
  ColorReplaceDialog(const ColorReplaceDialog&) = delete;
  ColorReplaceDialog& operator=(const ColorReplaceDialog&) = delete;
};
