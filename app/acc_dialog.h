// The shortcut editor.
#pragma once

#include <cstdint>

class AccDialog {
 public:
  AccDialog();
  virtual ~AccDialog();
  AccDialog(const AccDialog&) = delete;
  AccDialog& operator=(const AccDialog&) = delete;
  int32_t run();
};
