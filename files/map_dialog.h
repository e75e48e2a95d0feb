// The panel of the link tool for overview pictures.
#pragma once

#include <cstdint>

class MapDialog {
 public:
  MapDialog();
  virtual ~MapDialog();
  MapDialog(const MapDialog&) = delete;
  MapDialog& operator=(const MapDialog&) = delete;
  void refresh();
};
