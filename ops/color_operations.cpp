// Colour replace and brightness and contrast on a picture window: the pixels of a grey or
// true-colour picture (weighted by its mask on request) or the mask itself, in place with an
// undo step or into a new picture window.
#include "ops/picture_operations.h"

#include "app/application_record.h"
#include "base/memory.h"
#include "ops/kernels/brightness_contrast.h"
#include "ops/kernels/color_replace.h"
#include "ops/operation_frame.h"
#include "window/picture_window.h"

namespace {

// A pixel kernel over a raster in place, weighted by the mask when one is given.
class PixelWork {
 public:
  virtual ~PixelWork() = default;
  virtual void run(const Raster& raster, const Raster* weighting) const = 0;
};

class ColorReplaceWork : public PixelWork {
 public:
  ColorReplaceWork(ColorValue search, ColorValue replacing, int32_t tolerance, int keep, int grey)
      : search_(search), replacing_(replacing), tolerance_(tolerance), keep_(keep), grey_(grey) {}
  void run(const Raster& raster, const Raster* weighting) const override {
    colorReplaceKernel(raster, weighting, weighting ? 1 : 0, search_, replacing_, tolerance_, keep_, grey_);
  }

 private:
  ColorValue search_, replacing_;
  int32_t tolerance_;
  int keep_, grey_;
};

class BrightnessContrastWork : public PixelWork {
 public:
  BrightnessContrastWork(int32_t contrast, int32_t brightness) : contrast_(contrast), brightness_(brightness) {}
  void run(const Raster& raster, const Raster* weighting) const override {
    brightnessContrastKernel(raster, weighting, contrast_, brightness_);
  }

 private:
  int32_t contrast_, brightness_;
};

// The weighting mask of a picture plane: the window's mask when it is used and fits.
const Raster* weightingOf(const PictureWindow* w, int32_t useMask) {
  return useMask && fitsAsMask(&w->mask, w->picture) ? &w->mask : nullptr;
}

// A copy of the plane with the kernel run on it band by band (weighted by the matching band of
// the mask). Empty after the shortage report.
Raster workedCopy(const Raster& plane, const Raster* weighting, const PixelWork& work) {
  return copyRasterThrough(plane, [&](const Raster& band, int32_t y) {
    if (weighting) {
      const Raster maskBand = rasterRows(*weighting, y, band.height);
      work.run(band, &maskBand);
    } else {
      work.run(band, nullptr);
    }
  });
}

// Options of the two operations that differ.
struct ColourFrame {
  // The new window always gets a mask (colour replace), or only when the source has one or the
  // mask plane is worked on (brightness and contrast).
  bool alwaysMask;
  // The new window shows the plane the kernel worked on (brightness and contrast).
  bool showWorkedPlane;
};

int intoNewWindow(PictureWindow* source, int32_t useMask, int32_t maskPlane, const PixelWork& work,
                  const ColourFrame& frame) {
  const Raster* weighting = maskPlane ? nullptr : weightingOf(source, useMask);
  Raster picture;
  Raster mask;
  const bool wantMask = frame.alwaysMask || maskPlane || source->mask.data;
  showOperationWaitPointer();
  if (maskPlane) {
    picture = copyRaster(source->picture);
    if (picture.data) mask = makeOperationMask(source->mask, picture.width, picture.height);
    if (mask.data) work.run(mask, nullptr);
  } else {
    picture = workedCopy(source->picture, weighting, work);
    if (picture.data && wantMask) mask = makeOperationMask(source->mask, picture.width, picture.height);
  }
  showOperationArrowPointer();
  // Without the mask the picture plane still goes on; the mask plane cannot.
  if (!picture.data || (maskPlane && !mask.data)) {
    releaseRaster(picture);
    releaseRaster(mask);
    return 0;
  }
  ColorValue palette[256];
  const int32_t count = copyWindowPalette(source, palette);
  PictureWindow* result = createResultWindow(source, picture, palette, count, 0);
  releaseRaster(picture);  // the new record holds its own reference
  if (!result) {
    releaseRaster(mask);
    return 0;
  }
  if (mask.data) PictureWindow::setMask(result, mask);
  if (carryLassoToWindow(source, result))
    refreshLassoPanel();
  if (frame.showWorkedPlane) result->showFlags |= maskPlane ? 2 : 1;
  finishNewWindow(result, maskPlane ? CHANGE_MASK : CHANGE_PICTURE);
  return 1;
}

// In place: the kernel on a copy of the plane, which then replaces it, the old pixels kept as
// the undo step; with undo switched off straight on the plane.
int inPlace(PictureWindow* w, int32_t useMask, int32_t maskPlane, const PixelWork& work) {
  if (maskPlane) {
    PictureWindow::allocMasks(w, ALLOC_MASK);
    if (!w->mask.data) return 0;  // the shortage has been reported
  }
  const Raster* weighting = maskPlane ? nullptr : weightingOf(w, useMask);
  showOperationWaitPointer();
  if (!undoRecording()) {
    recordOperationSnapshot(w, maskPlane ? PART_MASK : PART_PICTURE);  // opens the step only
    work.run(maskPlane ? w->mask : w->picture, weighting);
  } else {
    // The step first: the steps it lets go (an undone one, the oldest) hand their blocks to the
    // copy instead of fresh ones. Without the copy the step is taken back.
    BlockRecycling recycling;
    if (!recordReplacingSnapshot(w, maskPlane ? PART_MASK : PART_PICTURE, 0)) {
      showOperationArrowPointer();
      return 0;
    }
    Raster fresh = workedCopy(maskPlane ? w->mask : w->picture, weighting, work);
    if (!fresh.data) {
      dropOperationStep(w);
      showOperationArrowPointer();
      return 0;
    }
    if (maskPlane)
      PictureWindow::setMask(w, fresh);
    else
      replacePicturePixels(w, fresh);
  }
  w->showFlags |= maskPlane ? 2 : 1;
  showOperationArrowPointer();
  finishInPlace(w, maskPlane ? CHANGE_MASK : CHANGE_PICTURE);
  return 1;
}

int runColourOperation(PictureWindow* w, int32_t newWindow, int32_t useMask, int32_t editMask,
                       const PixelWork& work, const ColourFrame& frame) {
  if (!w || !w->picture.data || (w->kind != PIC_KIND_GRAY8 && w->kind != PIC_KIND_COLOR24)) return 0;
  const int32_t maskPlane = editMask ? 1 : 0;
  if (newWindow) return intoNewWindow(w, useMask, maskPlane, work, frame);
  return inPlace(w, useMask, maskPlane, work);
}

}  // namespace

int32_t applyColorReplace(PictureWindow* window, int32_t newWindow, int32_t useMask, int32_t editMask,
                          ColorValue search, ColorValue replacing, int32_t tolerance, int32_t keepIntensity,
                          int32_t greyFlag) {
  const ColorReplaceWork work(search, replacing, tolerance, keepIntensity, greyFlag);
  return runColourOperation(window, newWindow, useMask, editMask, work, ColourFrame{true, false});
}

int32_t applyBrightnessContrast(PictureWindow* window, int32_t newWindow, int32_t useMask, int32_t editMask,
                                int32_t contrast, int32_t brightness) {
  const BrightnessContrastWork work(contrast, brightness);
  return runColourOperation(window, newWindow, useMask, editMask, work, ColourFrame{false, true});
}
