// The print dialog of one picture.
#pragma once

#include <cstdint>

class PrintDialog {
 public:
  PrintDialog();
  virtual ~PrintDialog();
  PrintDialog(const PrintDialog&) = delete;
  PrintDialog& operator=(const PrintDialog&) = delete;
};
