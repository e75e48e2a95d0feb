// The settings dialog of the recently used files.
#pragma once

#include <cstdint>

class RecentFilesDialog {
 public:
  RecentFilesDialog();
  virtual ~RecentFilesDialog();
  RecentFilesDialog(const RecentFilesDialog&) = delete;
  RecentFilesDialog& operator=(const RecentFilesDialog&) = delete;
  void show();
};
