#include "app/picture_window_list.h"
#include "base/memory.h"
#include "platform/pm.h"
#include "window/lasso.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

// Not built yet: picture-window list (the plain list; the Window menu is not rewritten).
int PictureWindowList::append(PictureWindow* const& window) {
  return PtrList<PictureWindow*>::append(window);
}
// Not built yet: picture-window list.
int PictureWindowList::insertAt(PictureWindow* const& window, int32_t index) {
  return PtrList<PictureWindow*>::insertAt(window, index);
}
// Not built yet: picture-window list.
PictureWindow* PictureWindowList::remove(PictureWindow* const& window) {
  return PtrList<PictureWindow*>::remove(window);
}
// Not built yet: picture-window list.
PictureWindow* PictureWindowList::removeAt(int32_t index) {
  return PtrList<PictureWindow*>::removeAt(index);
}

// Not built yet: picture-window list (what a frameless record owns is released; no list, frame
// or presentation space is looked at).
void destroyPictureWindow(PictureWindow* w) {
  if (!w) return;
  if (w->paletteHandle) GpiDeletePalette(w->paletteHandle);
  w->paletteHandle = NULLHANDLE;
  rrmem& mm = memoryManager();
  for (void* block : {static_cast<void*>(w->fileName), static_cast<void*>(w->maskFileName),
                      static_cast<void*>(w->picture.data), static_cast<void*>(w->mask.data),
                      static_cast<void*>(w->tempMask.data), static_cast<void*>(w->displayHeader),
                      static_cast<void*>(w->paintHeader)})
    if (block) mm.release(block);
  w->fileName = w->maskFileName = nullptr;
  w->picture = w->mask = w->tempMask = Raster();
  w->displayHeader = w->paintHeader = nullptr;
  delete w->lasso;
  w->lasso = nullptr;
  delete w->undo;
  w->undo = nullptr;
}
