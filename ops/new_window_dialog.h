// The new-window options: which operations of the picture menu put their result into a new
// picture window instead of changing the picture in place. The flags live in the settings
// block; only OK changes them.
#pragma once

#include <cstdint>

#include "app/dialog.h"

class NewWindowDialog : public ModalDialog {
 public:
  NewWindowDialog();
  ~NewWindowDialog() override;
  NewWindowDialog(const NewWindowDialog&) = delete;
  NewWindowDialog& operator=(const NewWindowDialog&) = delete;

  // run() (ModalDialog) gives 1 after OK, 0 after Cancel or Esc.
  void init() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
};
