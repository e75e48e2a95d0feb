/*
 * Turns an image object into a picture window, handing over the picture first and then, if its
 * kind and size allow, the mask. The image is emptied only once the window exists, so a failure
 * leaves it usable.
 */
#include "window/image_window.h"

#include <string>

#include "app/application_record.h"
#include "base/memory.h"

PictureWindow* openAsWindow(Image* image, HWND owner) {
  SettingsBlock& s = applicationRecord().settings;
  const std::string name =
      std::string(s.newNamePrefix ? s.newNamePrefix : "") + std::to_string(s.newNameCounter);
  ++s.newNameCounter;
  if (!image || !image->isValid()) return nullptr;
  const Raster picture = image->bitmapDescriptor();
  PictureWindow* w = PictureWindow::createNew(owner, image->kind(), picture, name.c_str(), image->palette(),
                                              image->paletteCount(), nullptr);
  if (!w) return nullptr;
  const Raster mask = image->maskDescriptor();
  const bool paintable = image->kind() == PIC_KIND_GRAY8 || image->kind() == PIC_KIND_COLOR24;
  if (paintable && fitsAsMask(&mask, picture)) {
    // The extra reference keeps the mask's pixels alive when the image drops its own just below.
    memoryManager().addRef(mask.data);
    PictureWindow::setMask(w, mask);
    image->releaseMask();
  }
  // The window holds references of its own; the gamma is not passed on.
  image->setBitmap(Raster(), PIC_KIND_UNKNOWN);
  return w;
}
