// The brightness and contrast dialog.
#pragma once

#include <cstdint>

class KontrastDialog {
 public:
  KontrastDialog();
  virtual ~KontrastDialog();
  // Runs the dialog for the current grey or true-colour picture window; 0 without one.
  int32_t openFor();
  KontrastDialog(const KontrastDialog&) = delete;
  KontrastDialog& operator=(const KontrastDialog&) = delete;
};
