// The canvas border dialog.
#pragma once

#include <cstdint>

class BorderDialog {
 public:
  BorderDialog();
  virtual ~BorderDialog();
  BorderDialog(const BorderDialog&) = delete;
  BorderDialog& operator=(const BorderDialog&) = delete;
};
