// The dialog of a picture's animation parameters.
#pragma once

#include <cstdint>

class AnimationDialog {
 public:
  AnimationDialog();
  virtual ~AnimationDialog();
  AnimationDialog(const AnimationDialog&) = delete;
  AnimationDialog& operator=(const AnimationDialog&) = delete;
};
