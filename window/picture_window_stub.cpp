#include "app/application_record.h"
#include "window/picture_window.h"

// Not built yet: picture window frame (no frame can be made, so a creation with an owner fails).
int PictureWindow::createFrame(HWND, PictureWindow*) { return 0; }

// Not built yet: picture window title.
void PictureWindow::updateTitle(PictureWindow*) {}

// Not built yet: picture window change flags (the flags only; no menu or title refresh).
void PictureWindow::setChangeFlags(PictureWindow* record, int32_t value, int32_t bits) {
  if (!record) return;
  if (bits & 1) record->lassoChanged = value;
  if (bits & 2) record->maskChanged = value;
  if (bits & 4) record->pictureChanged = value;
}

// Not built yet: picture window zoom (the factor only; no layout, scrolling or repaint).
double PictureWindow::setZoom(PictureWindow* record, double zoom, const POINTL*) {
  if (record && record->hasPicture) record->zoom = zoom;
  return record ? record->zoom : zoom;
}

// Not built yet: picture window activation (only the current picture window is kept).
void PictureWindow::activate(PictureWindow* window) {
  applicationRecord().settings.currentPicture = window;
}

// Not built yet: picture window placement and the Window menu's arranging.
int32_t PictureWindow::placeNew(PictureWindow*, int32_t, int32_t) { return 0; }
void PictureWindow::arrangeMinimized() {}
void PictureWindow::minimizeAll() {}
