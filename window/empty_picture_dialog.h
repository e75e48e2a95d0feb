// The new empty picture dialog.
#pragma once

#include <cstdint>

class EmptyPictureDialog {
 public:
  EmptyPictureDialog();
  virtual ~EmptyPictureDialog();
  EmptyPictureDialog(const EmptyPictureDialog&) = delete;
  EmptyPictureDialog& operator=(const EmptyPictureDialog&) = delete;
  int32_t run();
};
