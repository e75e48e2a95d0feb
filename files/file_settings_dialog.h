// The file settings dialog (JPEG, PNG, BMP and icon options).
#pragma once

#include <cstdint>

class FileSettingsDialog {
 public:
  FileSettingsDialog();
  virtual ~FileSettingsDialog();
  FileSettingsDialog(const FileSettingsDialog&) = delete;
  FileSettingsDialog& operator=(const FileSettingsDialog&) = delete;
  void show();
};
