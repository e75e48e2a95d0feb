#include "files/map_dialog.h"

#include "window/picture_window.h"

// Not built yet: link-map panel
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
MapDialog::~MapDialog() {}
void MapDialog::refresh() {}

// Not built yet: link-map panel (the directory as the map stores it).
std::string MapDialog::linkDirectory(const PictureWindow* window) {
  return window ? window->linkMap.directory : std::string();
}

// Not built yet: link-map panel (nothing to show).
void MapDialog::showPicture(PictureWindow*) {}
void MapDialog::setTargetText(const char*) {}
