// The about box of the Help menu.
#pragma once

#include <cstdint>

class AboutDialog {
 public:
  AboutDialog();
  virtual ~AboutDialog();
  AboutDialog(const AboutDialog&) = delete;
  AboutDialog& operator=(const AboutDialog&) = delete;
  void show();
};
