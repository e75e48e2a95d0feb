// The page print dialog: several pictures laid out on pages.
#pragma once

#include <cstdint>

class PagePrintDialog {
 public:
  PagePrintDialog();
  virtual ~PagePrintDialog();
  PagePrintDialog(const PagePrintDialog&) = delete;
  PagePrintDialog& operator=(const PagePrintDialog&) = delete;
  void show();
};
