#include "window/image_window.h"

#include <cstdio>

#include "app/application_record.h"
#include "base/memory.h"

PictureWindow* openAsWindow(Image* image, HWND owner) {
  SettingsBlock& s = applicationRecord().settings;
  char name[256];
  std::snprintf(name, sizeof name, "%s%ld", s.newNamePrefix ? s.newNamePrefix : "",
                static_cast<long>(s.newNameCounter));
  ++s.newNameCounter;
  if (!image || !image->isValid()) return nullptr;
  const Raster picture = image->bitmapDescriptor();
  PictureWindow* w = PictureWindow::createNew(owner, image->kind(), picture, name, image->palette(),
                                              image->paletteCount(), nullptr);
  if (!w) return nullptr;
  const Raster mask = image->maskDescriptor();
  const bool paintable = image->kind() == PIC_KIND_GRAY8 || image->kind() == PIC_KIND_COLOR24;
  if (paintable && fitsAsMask(&mask, picture)) {
    memoryManager().addRef(mask.data);
    PictureWindow::setMask(w, mask);
    image->releaseMask();
  }
  // The window holds references of its own; the gamma is not passed on.
  image->setBitmap(Raster(), PIC_KIND_UNKNOWN);
  return w;
}
