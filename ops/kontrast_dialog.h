// The brightness and contrast dialog.
#pragma once

#include <cstdint>

class KontrastDialog {
 public:
  KontrastDialog();
  virtual ~KontrastDialog();
  KontrastDialog(const KontrastDialog&) = delete;
  KontrastDialog& operator=(const KontrastDialog&) = delete;
};
