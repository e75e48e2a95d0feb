// The gradation dialog: colour lookup curves.
#pragma once

#include <cstdint>

class ClutDialog {
 public:
  ClutDialog();
  virtual ~ClutDialog();
  ClutDialog(const ClutDialog&) = delete;
  ClutDialog& operator=(const ClutDialog&) = delete;
};
