// The dialog that makes an overview picture of a folder.
#pragma once

#include <cstdint>

class OverviewDialog {
 public:
  OverviewDialog();
  virtual ~OverviewDialog();
  OverviewDialog(const OverviewDialog&) = delete;
  OverviewDialog& operator=(const OverviewDialog&) = delete;
  void show();
};
