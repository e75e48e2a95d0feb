// Converting a picture window's picture to another kind, into a new window or in place. The
// converted picture and its palette are made first; in place they then replace the window's,
// the old picture kept as the undo step as it is.
#include <cstring>
#include <string>

#include "app/application_record.h"
#include "base/memory.h"
#include "ops/kernels/kind_convert.h"
#include "ops/operation_frame.h"
#include "ops/picture_operations.h"
#include "platform/pm.h"
#include "window/lasso.h"
#include "window/picture_window.h"
#include "window/picture_window_pixels.h"

namespace {

bool validKind(PictureKind k) { return k >= PIC_KIND_BW && k <= PIC_KIND_COLOR24; }

// Only grey and true-colour pictures keep a mask and a lasso.
bool keepsMaskAndLasso(PictureKind k) { return k == PIC_KIND_GRAY8 || k == PIC_KIND_COLOR24; }


int intoNewWindow(PictureWindow* source, PictureKind target, const Raster& picture, const KindPalette& palette,
                  const std::string& name) {
  PictureWindow* result = nullptr;
  {
    const OpenLassoKept sourceLasso;  // the source stays as it was, an open lasso too
    result = PictureWindow::createNew(applicationRecord().mainClient, target, picture, name.c_str(),
                                      palette.colors, palette.count, nullptr);
  }
  if (!result) return 0;
  if (keepsMaskAndLasso(target)) {
    if (carryLassoToWindow(source, result))
      refreshLassoPanel();
    // A mask that cannot be copied leaves the new window without one (after the message).
    if (fitsAsMask(&source->mask, source->picture)) {
      Raster mask = makeOperationMask(source->mask, picture.width, picture.height);
      if (mask.data) PictureWindow::setMask(result, mask);
    }
  }
  enablePictureMenuFor(result);
  finishNewWindow(result, CHANGE_PICTURE);
  return 1;
}

// A display header for the converted picture with its palette; null after the shortage report.
BITMAPINFO2* headerFor(PictureKind kind, const Raster& picture, const KindPalette& palette) {
  BITMAPINFO2* h = makeBitmapInfo(kind, picture.width, picture.height);
  if (!h) return nullptr;
  BYTE* colours = reinterpret_cast<BYTE*>(h) + kDisplayHeaderFixedSize;
  std::memset(colours, 0, kDisplayHeaderBlockSize - kDisplayHeaderFixedSize);
  const int32_t count = palette.count < 0 ? 0 : palette.count > 256 ? 256 : palette.count;
  std::memcpy(colours, palette.colors, static_cast<size_t>(count) * sizeof(ColorValue));
  h->cclrUsed = h->cclrImportant = static_cast<ULONG>(count);
  return h;
}

// The window's settings as a fresh record of the new kind has them (the zoom stays): the
// conversion leaves a picture without a file type, shown without the mask tint.
void resetSettings(PictureWindow* w) {
  const SettingsBlock& s = applicationRecord().settings;
  w->fileType = -1;
  w->useMask = s.useMask;
  w->editMask = 0;
  w->showFlags = static_cast<uint8_t>(s.showMask | 1);
  w->useTempMask = s.useTempMask;
  // A palette picture's indices take no gamma.
  w->gamma = 1.0;
  w->gammaTableCount = 256;
  for (int i = 0; i < 256; ++i) w->gammaTable[i] = static_cast<uint8_t>(i);
}

int inPlace(PictureWindow* w, PictureKind target, const Raster& picture, const KindPalette& palette) {
  BITMAPINFO2* header = headerFor(target, picture, palette);
  if (!header) return 0;
  if (!recordReplacingSnapshot(w, PART_PICTURE | PART_MASK | PART_PALETTE | PART_LASSO, 1)) {
    memoryManager().release(header);
    return 0;
  }
  if (w->displayHeader) memoryManager().release(w->displayHeader);
  w->displayHeader = header;
  w->kind = target;
  w->hasPicture = 1;
  w->paintable = keepsMaskAndLasso(target) ? 1 : 0;
  resetSettings(w);
  PictureWindow::renewPaletteHandle(w, 1);
  if (!keepsMaskAndLasso(target)) {
    if (w->lasso) {
      w->lasso->eraseOutline();
      delete w->lasso;
      w->lasso = nullptr;
      refreshLassoPanel();
    }
    PictureWindow::setMask(w, Raster{});
  }
  PictureWindow::setPicture(w, picture);
  PictureWindow::setChangeFlags(w, 1, CHANGE_PICTURE);
  enablePictureMenuFor(w);
  if (w->clientWindow) WinInvalidateRect(w->clientWindow, nullptr, TRUE);
  return 1;
}

}  // namespace

int32_t convertPictureKind(PictureWindow* w, int32_t newWindow, PictureKind target, int32_t errorDiffusion) {
  if (!w || !w->picture.data || !validKind(target) || !validKind(w->kind) || target == w->kind) return 0;
  // Every conversion uses up a new-window number, also one in place.
  const std::string name = nextNewWindowName();
  Raster picture;
  if (!allocRaster(picture, w->picture.width, w->picture.height, bitsForKind(target), target == PIC_KIND_BW))
    return 0;
  adviseLargePages(picture);
  KindPalette palette;
  showOperationWaitPointer();
  const int ok = convertKindPixels(w->picture, w->kind, displayPaletteRef(w), picture, target,
                                   applicationRecord().settings.bwThreshold,
                                   errorDiffusion && target == PIC_KIND_BW, palette);
  showOperationArrowPointer();
  // Kinds and sizes fit, so only working memory can have been missing.
  if (!ok) {
    releaseRaster(picture);
    showOperationMemoryMessage();
    return 0;
  }
  showOperationWaitPointer();
  const int done = newWindow ? intoNewWindow(w, target, picture, palette, name) : inPlace(w, target, picture, palette);
  showOperationArrowPointer();
  // A new window holds its own reference; in place the window took the block over.
  if (newWindow || !done) releaseRaster(picture);
  return done;
}

int32_t convertPictureKindDither(PictureWindow* window, int32_t newWindow, PictureKind target) {
  return convertPictureKind(window, newWindow, target, 1);
}
