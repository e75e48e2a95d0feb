// The general settings dialog.
#pragma once

#include <cstdint>

class ConfigDialog {
 public:
  ConfigDialog();
  virtual ~ConfigDialog();
  ConfigDialog(const ConfigDialog&) = delete;
  ConfigDialog& operator=(const ConfigDialog&) = delete;
  int32_t run();
};
