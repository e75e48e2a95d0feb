// The resize dialog.
#pragma once

#include <cstdint>

class SizeDialog {
 public:
  SizeDialog();
  virtual ~SizeDialog();
  SizeDialog(const SizeDialog&) = delete;
  SizeDialog& operator=(const SizeDialog&) = delete;
};
