// The operations that change a picture's geometry: rotation, mirroring, resizing and the canvas
// border. Each makes its new picture and mask first, so that a shortage or a refused size
// leaves everything as it was; in place the old rasters become the undo step as they are.
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "app/application_record.h"
#include "base/memory.h"
#include "ops/kernels/copy_raster.h"
#include "ops/kernels/rotate_kernels.h"
#include "ops/kernels/scale.h"
#include "ops/operation_frame.h"
#include "ops/picture_operations.h"
#include "window/lasso.h"
#include "window/mouse_tools.h"
#include "window/picture_window.h"
#include "window/picture_window_pixels.h"

namespace {

constexpr uint32_t kAllParts = PART_PICTURE | PART_MASK | PART_PALETTE | PART_LASSO;

bool geometryKind(const PictureWindow* w) {
  return w && w->picture.data &&
         (w->kind == PIC_KIND_GRAY8 || w->kind == PIC_KIND_COLOR8 || w->kind == PIC_KIND_COLOR24);
}

const Raster* maskOf(const PictureWindow* w) { return fitsAsMask(&w->mask, w->picture) ? &w->mask : nullptr; }


// The new window of a geometry operation with its palette; null when it could not be made.
PictureWindow* makeResult(const PictureWindow* source, const Raster& picture, int copyFileType,
                          const std::string& name) {
  ColorValue palette[256];
  const int32_t count = copyWindowPalette(source, palette);
  return createResultWindow(source, picture, palette, count, copyFileType, name);
}

void releaseBoth(Raster& a, Raster& b) {
  releaseRaster(a);
  releaseRaster(b);
}

// In place: the step that keeps the old rasters, then the new ones in their place (the mask
// first, so that the picture's re-zoom already finds a mask of its size). The mask must keep
// the picture's size, so a window's mask that could not be made stops it before any change; on
// failure the new rasters are released.
int replaceGeometry(PictureWindow* w, Raster& picture, Raster& mask) {
  if ((maskOf(w) && !mask.data) || !recordReplacingSnapshot(w, kAllParts, 1)) {
    releaseBoth(picture, mask);
    return 0;
  }
  if (mask.data) PictureWindow::setMask(w, mask);
  PictureWindow::setPicture(w, picture);
  return 1;
}

// The new window of a result, which takes the picture's reference from here. Null, the mask
// released too, when it could not be made.
PictureWindow* openResult(PictureWindow* w, Raster& picture, Raster& mask, int copyFileType,
                          const std::string& name) {
  PictureWindow* result = makeResult(w, picture, copyFileType, name);
  releaseRaster(picture);
  if (!result) releaseRaster(mask);
  return result;
}

// Hands the mask, if there is one, to the new window and shows the window.
void finishResult(PictureWindow* result, Raster& mask, int32_t bits) {
  if (mask.data) {
    PictureWindow::setMask(result, mask);
    bits |= CHANGE_MASK;
  }
  finishNewWindow(result, bits);
}

bool hasPoints(const Lasso* lasso) { return lasso && lasso->points() && lasso->points()->count > 1; }

// ---- Rotation ----

Raster rotatedMask(const Raster* mask, double angle) {
  return mask ? rotateBitmap(*mask, angle, maskBackgroundFill()) : Raster{};
}

int rotateInto(PictureWindow* w, double angle, Raster& picture, Raster& mask, int32_t dx, int32_t dy) {
  PictureWindow* result = openResult(w, picture, mask, 0, nextNewWindowName());
  if (!result) return 0;
  int32_t bits = CHANGE_PICTURE;
  if (Lasso* lasso = carryLassoToWindow(w, result)) {
    lasso->translate(dx, dy);
    lasso->rotate(angle);
    bits |= CHANGE_LASSO;
    refreshLassoPanel();
  }
  finishResult(result, mask, bits);
  return 1;
}

int rotateInPlace(PictureWindow* w, double angle, Raster& picture, Raster& mask, int32_t dx, int32_t dy) {
  if (!replaceGeometry(w, picture, mask)) return 0;
  int32_t bits = CHANGE_PICTURE | (mask.data ? CHANGE_MASK : 0);
  if (w->lasso && w->lasso->hasArea()) {
    w->lasso->translate(dx, dy);
    w->lasso->rotate(angle);
    bits |= CHANGE_LASSO;
  }
  finishInPlace(w, bits);
  return 1;
}

// ---- Mirroring ----

// A mirrored copy: rows reversed band by band, or the rows taken in the opposite order.
Raster mirroredCopy(const Raster& source, int horizontal) {
  if (horizontal)
    return copyRasterThrough(source, [](const Raster& band, int32_t) { mirrorRaster(band, 1); });
  Raster result;
  if (!allocRaster(result, source.width, source.height, source.bitsPerPixel, false)) return Raster{};
  adviseLargePages(result);
  const size_t n = static_cast<size_t>(source.bytesPerLine);
  for (int32_t y = 0; y < source.height; ++y) std::memcpy(rowAt(result, y), rowAt(source, source.height - 1 - y), n);
  return result;
}

int mirrorInto(PictureWindow* w, int32_t horizontal) {
  showOperationWaitPointer();
  Raster picture = mirroredCopy(w->picture, horizontal);
  showOperationArrowPointer();
  if (!picture.data) return 0;
  PictureWindow* result = makeResult(w, picture, 0, nextNewWindowName());
  releaseRaster(picture);
  if (!result) return 0;
  showOperationWaitPointer();
  int32_t bits = CHANGE_PICTURE;
  if (Lasso* lasso = carryLassoToWindow(w, result)) {
    lasso->mirror(horizontal);
    bits |= CHANGE_LASSO;
    refreshLassoPanel();
  }
  // A mask that cannot be had leaves the new window without one (after the message).
  if (const Raster* mask = maskOf(w)) {
    Raster copy = mirroredCopy(*mask, horizontal);
    if (copy.data) {
      PictureWindow::setMask(result, copy);
      bits |= CHANGE_MASK;
    }
  }
  showOperationArrowPointer();
  finishNewWindow(result, bits);
  return 1;
}

int mirrorInPlace(PictureWindow* w, int32_t horizontal) {
  const Raster* mask = maskOf(w);
  const uint32_t parts = PART_PICTURE | PART_MASK | PART_LASSO;
  showOperationWaitPointer();
  if (!undoRecording()) {
    recordOperationSnapshot(w, parts);  // opens the step only
    mirrorRaster(w->picture, horizontal);
    if (mask) mirrorRaster(*mask, horizontal);
  } else {
    // The step first: the steps it lets go (an undone one, the oldest) hand their blocks to the
    // copies instead of fresh ones. Without the copies the step is taken back.
    BlockRecycling recycling;
    if (!recordReplacingSnapshot(w, parts, 0)) {
      showOperationArrowPointer();
      return 0;
    }
    Raster picture = mirroredCopy(w->picture, horizontal);
    Raster newMask = picture.data && mask ? mirroredCopy(*mask, horizontal) : Raster{};
    if (!picture.data || (mask && !newMask.data)) {
      releaseBoth(picture, newMask);
      dropOperationStep(w);
      showOperationArrowPointer();
      return 0;
    }
    replacePicturePixels(w, picture);
    if (newMask.data) PictureWindow::setMask(w, newMask);
  }
  int32_t bits = CHANGE_PICTURE | (mask ? CHANGE_MASK : 0);
  if (w->lasso && w->lasso->hasArea()) {
    w->lasso->mirror(horizontal);
    bits |= CHANGE_LASSO;
  }
  showOperationArrowPointer();
  finishInPlace(w, bits);
  return 1;
}

// ---- Resizing ----

Raster scaledMask(const Raster* mask, int32_t width, int32_t height) {
  Raster result;
  if (!mask || !allocRaster(result, width, height, 8, false)) return Raster{};
  scaleNearest(*mask, result, nullptr);
  return result;
}

// ---- Canvas border ----

// Fills the four strips of the raster around the rectangle (right and top exclusive).
template <typename Fill>
void fillAround(const Raster& r, const RECTL& inner, Fill fill) {
  const RECTL strips[4] = {{0, 0, r.width, inner.yBottom},
                           {0, inner.yTop, r.width, r.height},
                           {0, inner.yBottom, inner.xLeft, inner.yTop},
                           {inner.xRight, inner.yBottom, r.width, inner.yTop}};
  for (RECTL s : strips)
    if (s.xRight > s.xLeft && s.yTop > s.yBottom) fill(s);
}

// Where copyRasterAtOffset puts the source in the destination; empty when it cuts it all away.
RECTL copiedArea(const Raster& source, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  const int32_t x0 = left < 0 ? -left : 0, x1 = right < 0 ? source.width + right : source.width;
  const int32_t y0 = bottom < 0 ? -bottom : 0, y1 = top < 0 ? source.height + top : source.height;
  const int32_t ox = left > 0 ? left : 0, oy = bottom > 0 ? bottom : 0;
  if (x1 <= x0 || y1 <= y0) return RECTL{0, 0, 0, 0};
  return RECTL{ox, oy, ox + (x1 - x0), oy + (y1 - y0)};
}

// The source with the margins; only what the copy does not reach is filled.
Raster borderedPicture(const PictureWindow* w, int32_t width, int32_t height, int32_t top, int32_t left,
                       int32_t bottom, int32_t right) {
  Raster result;
  if (!allocRaster(result, width, height, w->picture.bitsPerPixel, false)) return Raster{};
  adviseLargePages(result);
  const ColorValue colour = choosePaintColor(0, 0, 1);
  const BYTE bgr[3] = {static_cast<BYTE>(colorBlue(colour)), static_cast<BYTE>(colorGreen(colour)),
                       static_cast<BYTE>(colorRed(colour))};
  const RECTL inner = copiedArea(w->picture, top, left, bottom, right);
  fillAround(result, inner, [&](RECTL s) { fillRectWithColorMasked(&s, &result, nullptr, nullptr, bgr, nullptr, 100, w); });
  copyRasterAtOffset(w->picture, result, top, left, bottom, right);
  return result;
}

Raster borderedMask(const Raster* mask, int32_t width, int32_t height, int32_t top, int32_t left, int32_t bottom,
                    int32_t right) {
  Raster result;
  if (!mask || !allocRaster(result, width, height, 8, false)) return Raster{};
  const RECTL inner = copiedArea(*mask, top, left, bottom, right);
  fillAround(result, inner, [&](RECTL s) {
    for (int32_t y = s.yBottom; y < s.yTop; ++y)
      std::memset(rowAt(result, y) + s.xLeft, 255, static_cast<size_t>(s.xRight - s.xLeft));
  });
  copyRasterAtOffset(*mask, result, top, left, bottom, right);
  return result;
}

}  // namespace

int32_t rotatePicture(PictureWindow* w, int32_t newWindow, double angle) {
  if (!w) return 1;
  if (!geometryKind(w) || !std::isfinite(angle)) return 0;
  int32_t width = 0, height = 0;
  if (!rotatedSize(w->picture, angle, &width, &height)) {
    showResultTooLargeMessage();
    return 0;
  }
  showOperationWaitPointer();
  const Raster* mask = maskOf(w);
  Raster picture = rotateBitmap(w->picture, angle, pictureBackgroundFill(w));
  Raster newMask = picture.data ? rotatedMask(mask, angle) : Raster{};
  int result = 0;
  // The memory manager has shown the shortage. In place the mask must keep the picture's size,
  // so a mask that cannot be turned stops the operation; a new window goes on without one.
  if (!picture.data || (mask && !newMask.data && !newWindow)) {
    releaseBoth(picture, newMask);
  } else {
    const int32_t dx = (width - w->picture.width) / 2, dy = (height - w->picture.height) / 2;
    result = newWindow ? rotateInto(w, angle, picture, newMask, dx, dy)
                       : rotateInPlace(w, angle, picture, newMask, dx, dy);
  }
  showOperationArrowPointer();
  return result;
}

int32_t mirrorPicture(PictureWindow* w, int32_t newWindow, int32_t horizontal) {
  if (!geometryKind(w)) return 0;
  return newWindow ? mirrorInto(w, horizontal ? 1 : 0) : mirrorInPlace(w, horizontal ? 1 : 0);
}

int32_t resizePicture(PictureWindow* w, int32_t width, int32_t height, int32_t newWindow) {
  if (!w || !w->picture.data) return 1;
  if (width < 1 || height < 1) return 0;
  if (width > kMaxRasterSide || height > kMaxRasterSide) {
    showResultTooLargeMessage();
    return 0;
  }
  // Black-and-white pictures are not scaled.
  if (w->kind == PIC_KIND_BW || w->picture.bitsPerPixel == 1) return 1;
  if (!geometryKind(w)) return 0;
  const std::string name = newWindow ? nextNewWindowName() : std::string();
  Raster picture;
  if (!allocRaster(picture, width, height, w->picture.bitsPerPixel, false)) return 0;
  adviseLargePages(picture);  // written once, front to back
  // Palette indices are never averaged: a palette picture takes the nearest pixel.
  const ColorValue* palette = w->kind == PIC_KIND_COLOR8 ? displayPalette(w) : nullptr;
  ColorValue table[256];
  if (palette) {
    copyWindowPalette(w, table);
    palette = table;
  }
  if (!scaleRaster(w->picture, picture, palette)) {
    releaseRaster(picture);
    return 1;
  }
  const Raster* mask = maskOf(w);
  Raster newMask = scaledMask(mask, width, height);
  const double sx = static_cast<double>(width) / w->picture.width;
  const double sy = static_cast<double>(height) / w->picture.height;
  if (newWindow) {
    PictureWindow* result = openResult(w, picture, newMask, 1, name);
    if (!result) return 0;
    int32_t bits = CHANGE_PICTURE;
    if (Lasso* lasso = carryLassoToWindow(w, result)) {
      lasso->scale(sx, sy);
      bits |= CHANGE_LASSO;
      refreshLassoPanel();
    }
    finishResult(result, newMask, bits);
    return 1;
  }
  if (!replaceGeometry(w, picture, newMask)) return 0;
  int32_t bits = CHANGE_PICTURE | (newMask.data ? CHANGE_MASK : 0);
  if (w->lasso && w->lasso->hasArea()) {
    w->lasso->scale(sx, sy);
    bits |= CHANGE_LASSO;
  }
  finishInPlace(w, bits);
  return 1;
}

int32_t resizeCanvas(PictureWindow* w, int32_t top, int32_t left, int32_t bottom, int32_t right,
                     int32_t newWindow) {
  if (!geometryKind(w)) return 0;
  const int64_t width = static_cast<int64_t>(w->picture.width) + left + right;
  const int64_t height = static_cast<int64_t>(w->picture.height) + bottom + top;
  if (width < 1 || height < 1) return 0;
  if (width > kMaxRasterSide || height > kMaxRasterSide) {
    showResultTooLargeMessage();
    return 0;
  }
  const std::string name = newWindow ? nextNewWindowName() : std::string();
  const int32_t nw = static_cast<int32_t>(width), nh = static_cast<int32_t>(height);
  Raster picture = borderedPicture(w, nw, nh, top, left, bottom, right);
  if (!picture.data) return 0;
  const Raster* mask = maskOf(w);
  Raster newMask = borderedMask(mask, nw, nh, top, left, bottom, right);
  if (newWindow) {
    PictureWindow* result = openResult(w, picture, newMask, 1, name);
    if (!result) return 0;
    int32_t bits = CHANGE_PICTURE;
    // The border carries any lasso with points, also one without an area.
    if (hasPoints(w->lasso)) {
      Lasso* copy = new (std::nothrow) Lasso(result, w->lasso);
      if (copy && copy->points()) {
        delete result->lasso;
        result->lasso = copy;
        copy->translate(left, bottom);
        bits |= CHANGE_LASSO;
      } else {
        delete copy;
        showOperationMemoryMessage();
      }
    }
    finishResult(result, newMask, bits);
    return 1;
  }
  if (!replaceGeometry(w, picture, newMask)) return 0;
  int32_t bits = CHANGE_PICTURE | (newMask.data ? CHANGE_MASK : 0);
  if (hasPoints(w->lasso)) {
    w->lasso->translate(left, bottom);
    bits |= CHANGE_LASSO;
  }
  finishInPlace(w, bits);
  return 1;
}
