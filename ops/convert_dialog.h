// The picture kind conversion dialog.
#pragma once

#include <cstdint>

class ConvertDialog {
 public:
  ConvertDialog();
  virtual ~ConvertDialog();
  ConvertDialog(const ConvertDialog&) = delete;
  ConvertDialog& operator=(const ConvertDialog&) = delete;
};
