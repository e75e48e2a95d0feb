// The mirror dialog.
#pragma once

#include <cstdint>

class MirrorDialog {
 public:
  MirrorDialog();
  virtual ~MirrorDialog();
  MirrorDialog(const MirrorDialog&) = delete;
  MirrorDialog& operator=(const MirrorDialog&) = delete;
};
