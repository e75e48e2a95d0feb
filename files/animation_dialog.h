// The animation parameters of the current picture window: how its tiles are cut and played.
#pragma once

#include <cstdint>

#include "app/dialog.h"

struct PictureWindow;

class AnimationDialog : public ModalDialog {
 public:
  AnimationDialog();
  ~AnimationDialog() override;
  // Runs the dialog for the current picture window when it is grey or true colour: 1 after OK,
  // 0 after Cancel or when there is nothing to edit.
  ULONG openFor();

  void init() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  // Reads the controls into the window's parameters.
  void store();
  PictureWindow* editing = nullptr;
};
