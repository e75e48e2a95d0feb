// The settings of the recently used files: which ways of loading and saving add to the list,
// clearing it on exit, and clearing it now.
#pragma once

#include <cstdint>

#include "app/dialog.h"

class RecentFilesDialog : public ModalDialog {
 public:
  RecentFilesDialog();
  ~RecentFilesDialog() override;
  // Runs the dialog unless it is open already: 1 after OK, 0 after Cancel or when open.
  ULONG show();

  void init() override;
  void afterRun() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
};
