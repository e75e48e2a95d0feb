// The panel of the link tool for overview pictures.
#pragma once

#include <cstdint>
#include <string>

struct PictureWindow;

class MapDialog {
 public:
  MapDialog();
  virtual ~MapDialog();
  MapDialog(const MapDialog&) = delete;
  MapDialog& operator=(const MapDialog&) = delete;
  void refresh();
  // The directory the window's link map leads to, as the panel's mode works it out.
  std::string linkDirectory(const PictureWindow* window);
  // Shows the directory of the window's link map.
  void showPicture(PictureWindow* window);
  // The file name of the tile under the pointer, or the empty text.
  void setTargetText(const char* name);
};
