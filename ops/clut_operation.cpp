/*
 * Runs a set of lookup curves over one plane of a picture window: its pixels, its palette or its
 * mask. applyClut checks the window, takes a local copy of the palette and hands over to one of
 * three paths. The new-window path works on copies and leaves the source as it was. The two
 * in-place paths record an undo step before the curves run and stop when it is refused.
 */
#include "ops/clut_operation.h"

#include <cstring>

#include "app/application_record.h"
#include "base/memory.h"
#include "ops/operation_frame.h"
#include "window/picture_window.h"

namespace {

// Points into the display header's own memory, where the colour table follows the fixed part, so
// writing through it changes the window's palette directly. Null without a header.
ColorValue* writablePalette(PictureWindow* w) {
  if (!w->displayHeader) return nullptr;
  return reinterpret_cast<ColorValue*>(reinterpret_cast<BYTE*>(w->displayHeader) + kDisplayHeaderFixedSize);
}

int applyIntoNewWindow(PictureWindow* source, int32_t useMask, int32_t maskPlane, ClutCurve* const* curves,
                       int32_t count, ColorValue* palette, int32_t paletteCount) {
  Raster picture = copyRaster(source->picture);
  if (!picture.data) return 0;
  // The new window gets a mask on both planes: the source's, or one that lets everything through.
  Raster mask = makeOperationMask(source->mask, picture.width, picture.height);
  // Only work on the mask plane depends on the mask; otherwise the new window is made without one.
  if (!mask.data && maskPlane) {
    releaseRaster(picture);
    return 0;
  }
  showOperationWaitPointer();
  if (maskPlane)
    applyClutToPixels(mask, nullptr, 0, curves, count);
  else if (source->kind == PIC_KIND_COLOR8)
    applyClutToPalette(palette, paletteCount, curves, count);
  else
    applyClutToPixels(picture, &source->mask, useMask, curves, count);
  showOperationArrowPointer();
  PictureWindow* result = createResultWindow(source, picture, palette, paletteCount, 0);
  releaseRaster(picture);  // the new record holds its own reference
  if (!result) {
    releaseRaster(mask);
    return 0;
  }
  // The mask is handed over here and, unlike the picture, not released afterwards; only the
  // failing paths above release it.
  if (mask.data) PictureWindow::setMask(result, mask);
  if (carryLassoToWindow(source, result))
    refreshLassoPanel();
  finishNewWindow(result, maskPlane ? CHANGE_MASK : CHANGE_PICTURE);
  return 1;
}

int applyOnMask(PictureWindow* w, ClutCurve* const* curves, int32_t count) {
  PictureWindow::allocMasks(w, ALLOC_MASK);
  if (!w->mask.data) return 0;  // the shortage has been reported
  showOperationWaitPointer();
  // Must come before the curves, which overwrite the mask's pixels in place.
  if (!recordOperationSnapshot(w, PART_MASK)) {
    showOperationArrowPointer();
    return 0;
  }
  applyClutToPixels(w->mask, nullptr, 0, curves, count);
  w->showFlags |= 2;
  showOperationArrowPointer();
  finishInPlace(w, CHANGE_MASK);
  return 1;
}

int applyOnPicture(PictureWindow* w, int32_t useMask, ClutCurve* const* curves, int32_t count) {
  const bool palette = w->kind == PIC_KIND_COLOR8;
  showOperationWaitPointer();
  if (!recordOperationSnapshot(w, palette ? PART_PALETTE : PART_PICTURE)) {
    showOperationArrowPointer();
    return 0;
  }
  if (palette) {
    // Only the colours change; the pixels keep their indexes.
    if (w->paintHeader) {
      memoryManager().release(w->paintHeader);
      w->paintHeader = nullptr;
    }
    applyClutToPalette(writablePalette(w), displayPaletteCount(w), curves, count);
    // Renewed only after the colour table holds the new values.
    PictureWindow::renewPaletteHandle(w, 1);
  } else {
    applyClutToPixels(w->picture, &w->mask, useMask, curves, count);
  }
  w->showFlags |= 1;
  showOperationArrowPointer();
  finishInPlace(w, CHANGE_PICTURE);
  return 1;
}

}  // namespace

int applyClut(PictureWindow* window, int32_t newWindow, int32_t useMask, int32_t maskPlane,
              ClutCurve* const* curves, int32_t count) {
  if (!window || !window->picture.data) return 0;
  if (window->kind != PIC_KIND_GRAY8 && window->kind != PIC_KIND_COLOR8 && window->kind != PIC_KIND_COLOR24)
    return 0;
  ColorValue palette[256];
  const int32_t paletteCount = copyWindowPalette(window, palette);
  // The new window is tested first, so it serves both planes. useMask matters for grey and
  // true-colour pixels only: palette and mask are changed without weighting.
  if (newWindow) return applyIntoNewWindow(window, useMask, maskPlane, curves, count, palette, paletteCount);
  if (maskPlane) return applyOnMask(window, curves, count);
  return applyOnPicture(window, useMask, curves, count);
}
