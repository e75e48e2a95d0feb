// The scanner settings dialog.
#pragma once

#include <cstdint>

class ScanSettingsDialog {
 public:
  ScanSettingsDialog();
  virtual ~ScanSettingsDialog();
  ScanSettingsDialog(const ScanSettingsDialog&) = delete;
  ScanSettingsDialog& operator=(const ScanSettingsDialog&) = delete;
};
