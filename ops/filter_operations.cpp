// The filters of the picture window: convolutions with a kernel table and the pixel effects, on
// the picture (through the mask and the keep switches) or on the mask, always in place with an
// undo step.
#include <ctime>

#include "app/application_record.h"
#include "base/memory.h"
#include "ops/kernels/filter_kernels.h"
#include "ops/operation_frame.h"
#include "ops/picture_operations.h"
#include "window/picture_window.h"

namespace {

// The plane a filter works on and how the result is blended in.
struct FilterTarget {
  Raster* plane = nullptr;
  const Raster* weighting = nullptr;
  int32_t keepFlags = 0;
  uint32_t part = PART_PICTURE;
  int32_t changeBit = CHANGE_PICTURE;
};

// Null plane: the filter refuses (no window or picture, another kind, or a mask to work on that
// the window does not have; a filter never makes a mask).
FilterTarget targetOf(PictureWindow* w) {
  FilterTarget t;
  if (!w || !w->picture.data || (w->kind != PIC_KIND_GRAY8 && w->kind != PIC_KIND_COLOR24)) return t;
  if (w->editMask) {
    if (!w->mask.data) return t;
    t.plane = &w->mask;
    t.part = PART_MASK;
    t.changeBit = CHANGE_MASK;
    return t;
  }
  t.plane = &w->picture;
  t.weighting = w->useMask && fitsAsMask(&w->mask, w->picture) ? &w->mask : nullptr;
  t.keepFlags = applicationRecord().settings.keepHsv;
  return t;
}

// The undo step of a filter: the plane's pixels move into the step as they are and a copy
// takes their place, on which the filter then works. 0 after the message when the copy or the
// step cannot be had, nothing changed.
int recordFilterStep(PictureWindow* w, const FilterTarget& t) {
  if (!undoRecording()) return recordOperationSnapshot(w, t.part);  // opens the step only
  // The step first: the steps it lets go (an undone one, the oldest) hand their blocks to the
  // copy instead of fresh ones. Without the copy the step is taken back.
  BlockRecycling recycling;
  if (!recordReplacingSnapshot(w, t.part, 0)) return 0;
  Raster fresh = copyRasterThrough(*t.plane, [](const Raster&, int32_t) {});
  if (!fresh.data) {
    dropOperationStep(w);
    return 0;
  }
  if (t.part == PART_MASK)
    PictureWindow::setMask(w, fresh);
  else
    replacePicturePixels(w, fresh);
  return 1;
}

// The frame around a filter kernel: wait pointer, undo step, the kernel, repaint and flags. The
// step stays when the kernel lacks its working rows (undoing it restores the same picture).
template <typename Kernel>
int32_t runFilter(PictureWindow* w, Kernel kernel) {
  const FilterTarget t = targetOf(w);
  if (!t.plane) return 0;
  showOperationWaitPointer();
  if (!recordFilterStep(w, t)) {
    showOperationArrowPointer();
    return 0;
  }
  const int ok = kernel(*t.plane, t.weighting, t.keepFlags);
  showOperationArrowPointer();
  if (!ok) return 0;
  finishInPlace(w, t.changeBit);
  return 1;
}

}  // namespace

int32_t convolve3x3(PictureWindow* window, const int32_t* kernel) {
  if (!kernel) return 0;
  return runFilter(window, [kernel](const Raster& r, const Raster* weighting, int32_t keep) {
    return convolveRaster(r, kernel, 3, weighting, keep);
  });
}

int32_t convolve5x5(PictureWindow* window, const int32_t* kernel) {
  if (!kernel) return 0;
  return runFilter(window, [kernel](const Raster& r, const Raster* weighting, int32_t keep) {
    return convolveRaster(r, kernel, 5, weighting, keep);
  });
}

int32_t applyEffectFilter(PictureWindow* window, int32_t mode) {
  if (mode < EFFECT_NOISE || mode > EFFECT_STRIPES) return 0;
  // Seeded from the clock in seconds: two runs within one second give the same pattern.
  const uint32_t seed = static_cast<uint32_t>(std::time(nullptr));
  return runFilter(window, [mode, seed](const Raster& r, const Raster* weighting, int32_t keep) {
    return applyEffectRaster(r, mode, weighting, keep, seed);
  });
}
