// The about box of the Help menu: the logo, a long information text, the copyright and version
// lines and OK.
#pragma once

#include <cstdint>

#include "app/dialog.h"

class View;

class AboutDialog : public ModalDialog {
 public:
  static constexpr ULONG kTemplateId = 1580;
  enum : ULONG { kOk = 1581, kInfoText = 1582, kLogoPlace = 1583, kLogoView = 1584, kCopyright = 1585, kVersion = 1586 };

  AboutDialog();
  ~AboutDialog() override;
  // Runs the box modally.
  void show();
  // The logo in its place, the box made large enough for it.
  void init() override;
  void afterRun() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  View* logo = nullptr;
};
