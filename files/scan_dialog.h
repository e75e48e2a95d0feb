// The scan dialog, which runs the external scanner program.
#pragma once

#include <cstdint>

class ScanDialog {
 public:
  ScanDialog();
  virtual ~ScanDialog();
  ScanDialog(const ScanDialog&) = delete;
  ScanDialog& operator=(const ScanDialog&) = delete;
  void show();
  int32_t loadPrescan();
};
