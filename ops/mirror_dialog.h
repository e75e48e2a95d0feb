// The mirror dialog object. Mirroring runs straight from the picture menu and shows nothing;
// the application record keeps the object beside those of the other operations.
#pragma once

class MirrorDialog {
 public:
  MirrorDialog();
  virtual ~MirrorDialog();
  MirrorDialog(const MirrorDialog&) = delete;
  MirrorDialog& operator=(const MirrorDialog&) = delete;
};
