// The new-window options: which operations put their result into a new picture window.
#pragma once

#include <cstdint>

class NewWindowDialog {
 public:
  NewWindowDialog();
  virtual ~NewWindowDialog();
  NewWindowDialog(const NewWindowDialog&) = delete;
  NewWindowDialog& operator=(const NewWindowDialog&) = delete;
  int32_t run();
};
