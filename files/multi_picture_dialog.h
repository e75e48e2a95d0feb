// The dialog that composes several pictures into one.
#pragma once

#include <cstdint>

class MultiPictureDialog {
 public:
  MultiPictureDialog();
  virtual ~MultiPictureDialog();
  MultiPictureDialog(const MultiPictureDialog&) = delete;
  MultiPictureDialog& operator=(const MultiPictureDialog&) = delete;
  void show();
};
