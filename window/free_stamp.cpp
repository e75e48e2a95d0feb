/*
 * Builds a stamp from a lasso or a whole raster and paints it into a window's picture or mask. A
 * stamp is a mask, a picture of the same size and an outline, which the two create methods replace
 * together after clearing the old ones. stampAt does a single impression and handles undo;
 * stampLine repeats it along a line, using a point list kept for the object's life and a busy flag
 * that guards it. fillFromPicture renews only the picture, so mask and outline stay valid.
 */
#include "window/free_stamp.h"

#include <cstring>

#include "app/application_record.h"
#include "app/message_box.h"
#include "base/memory.h"
#include "picture/blit.h"
#include "platform/pm.h"
#include "window/mouse_tools.h"
#include "window/lasso.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

namespace {

constexpr BYTE kWhite[3] = {255, 255, 255};

}  // namespace

FreeStamp::FreeStamp() : linePoints_(pointListCreate(1024)) {}

FreeStamp::~FreeStamp() {
  clearStamp();
  pointListRelease(linePoints_);
}

void FreeStamp::clearStamp() {
  releaseRaster(mask_);
  releaseRaster(picture_);
  pointListRelease(shape_);
}

int FreeStamp::createFromLasso(PictureWindow* w, int fromMask, int withMask) {
  // A lasso without an area has no shape to fill (relativePoints needs two points).
  if (!w || !w->lasso || !w->lasso->hasArea()) return 1;
  RECTL b;
  if (!w->lasso->boundingBox(&b)) return 1;
  // The box includes both edges, so 10 to 12 is 3 pixels wide. 64-bit arithmetic keeps extreme
  // coordinates from overflowing before the limit check.
  const int64_t width = static_cast<int64_t>(b.xRight) - b.xLeft + 1;
  const int64_t height = static_cast<int64_t>(b.yTop) - b.yBottom + 1;
  clearStamp();
  if (width > kMaxRasterSide || height > kMaxRasterSide) {
    showMessage("STEMPEL_ZU_GROSS", "STEMPEL_GROESSER_30000", kMessageError);
    return 1;
  }
  const int32_t wd = static_cast<int32_t>(width), ht = static_cast<int32_t>(height);
  shape_ = w->lasso->relativePoints();
  if (!shape_ || !allocRaster(mask_, wd, ht, 8, true) || !allocRaster(picture_, wd, ht, 24, true)) {
    clearStamp();
    return 1;
  }
  fillPolygon(shape_, &mask_, kWhite);
  // Drawing the outline over the filled area makes the border pixels part of the stamp too.
  drawPolyline(shape_, &mask_, kWhite);
  // The blit wants exclusive right and top edges, hence the added 1.
  const RECTL box{b.xLeft, b.yBottom, b.xRight + 1, b.yTop + 1};
  if (fromMask) {
    // A window without a mask counts as fully masked in, so the stamp picture becomes all 255.
    if (!w->mask.data)
      std::memset(picture_.data, 255, rasterByteSize(picture_));
    else
      blitMasked(&w->mask, nullptr, box, &picture_, nullptr, 0, 0, nullptr, 100, 0);
    return 1;
  }
  blitMasked(&w->picture, nullptr, box, &picture_, nullptr, 0, 0, nullptr, 100, 0);
  // Inside the shape the stamp mask takes the window's mask values; outside it stays 0.
  if (withMask && w->mask.data)
    blitMasked(&w->mask, nullptr, box, &mask_, &mask_, 0, 0, nullptr, 100, 0);
  return 1;
}

int FreeStamp::createFromRaster(Raster& raster) {
  if (!raster.data) return 1;
  clearStamp();
  Lasso rect;
  rect.setRectangle(RECTL{0, 0, raster.width - 1, raster.height - 1});
  if (!allocRaster(mask_, raster.width, raster.height, 8, false)) {
    // The caller's raster is released here as well, so it loses its pixels whether or not the
    // stamp could be made.
    releaseRaster(raster);
    return 1;
  }
  std::memset(mask_.data, 255, rasterByteSize(mask_));
  shape_ = rect.relativePoints();
  picture_ = raster;
  // The stamp now owns the pixels; emptying the caller's descriptor prevents a second release.
  raster = Raster{};
  return 1;
}

int FreeStamp::stampAt(PictureWindow* w, POINTL p, RECTL* out, int32_t intensity,
                       int32_t keepFlags) {
  if (!w) return 0;
  const int32_t wd = mask_.width, ht = mask_.height;
  // Left and bottom are inclusive, right and top exclusive. With width 5 and x 10 the stamp covers
  // 8 up to but not including 13.
  const RECTL covered{p.x - wd / 2, p.y - ht / 2, p.x - wd / 2 + wd, p.y - ht / 2 + ht};
  if (out) *out = covered;
  if (!mask_.data || !picture_.data) return 0;
  const RECTL source{0, 0, wd, ht};
  int result;
  if (w->editMask) {
    if (!w->mask.data) PictureWindow::allocMasks(w, ALLOC_MASK);
    // Undo tiles must be saved before the blit overwrites the area.
    saveUndoTiles(w, covered, UNDO_PLANE_MASK);
    result = blitMasked(&picture_, &mask_, source, &w->mask, nullptr, covered.xLeft,
                        covered.yBottom, nullptr, intensity, 0);
  } else {
    saveUndoTiles(w, covered, UNDO_PLANE_PICTURE);
    const Raster* targetMask = (w->useMask && w->mask.data) ? &w->mask : nullptr;
    result = blitMasked(&picture_, &mask_, source, &w->picture, targetMask, covered.xLeft,
                        covered.yBottom, nullptr, intensity, keepFlags);
  }
  if (!out && result) invalidatePictureRect(w, covered, 1);
  return result;
}

int FreeStamp::stampLine(PictureWindow* w, POINTL to, POINTL from, RECTL* out, int32_t intensity,
                         int32_t keepFlags) {
  const ApplicationRecord& app = applicationRecord();
  int result = 0;
  // A call arriving while a line is in progress must not touch the shared point list, so it makes
  // just one stamp.
  if (busy_ || !linePoints_) {
    result = stampAt(w, to, out, intensity, keepFlags);
  } else {
    const int64_t step = app.settings.brushStep;
    // The step is a percentage of the longer side: size 40 at 25 gives 10 pixels. Results below 2
    // become 1, which also keeps the division below from dividing by zero.
    int64_t spacing = size() * step / 100;
    if (spacing < 2) spacing = 1;
    const int64_t dist = pointDistance(to, from);
    // Estimates the work as stamp area in units of 1024 pixels times the number of stamps. A 200
    // by 200 stamp counts 39, so 30 of them make 1170 and bring up the wait pointer.
    if ((static_cast<int64_t>(width()) * height() / 1024) * (dist / spacing) > 1000)
      showToolPointer(app.waitPointer, SPTR_WAIT);
    busy_ = 1;
    // Record 0 is kept but not used; the line's points start at index 1, as the loop does.
    linePoints_->count = 1;
    const int grown = pointListAppendLine(to.x, to.y, from.x, from.y, &linePoints_);
    // Fetched after appending, because the append receives the list's address and may replace it.
    const POINTL* pts = pointRecords(linePoints_);
    POINTL last = to;
    RECTL total{0, 0, 0, 0};
    for (int32_t i = 1; i < linePoints_->count; ++i) {
      if (i > 1 && pointDistance(pts[i], last) < spacing) continue;
      RECTL one;
      result = stampAt(w, pts[i], out ? &one : nullptr, intensity, keepFlags);
      if (!result) break;
      if (out) WinUnionRect(app.anchorBlock, &total, &total, &one);
      last = pts[i];
    }
    if (out) *out = total;
    // A list that could not grow holds only part of the line, so 0 is reported even though stamps
    // were made.
    if (!grown) result = 0;
    busy_ = 0;
  }
  showToolPointer(app.arrowPointer, SPTR_ARROW);
  return result;
}

void FreeStamp::fillFromPicture(PictureWindow* w, POINTL p) {
  if (!w || !picture_.data) return;
  const int32_t wd = picture_.width, ht = picture_.height;
  const RECTL rect{p.x - wd / 2, p.y - ht / 2, p.x - wd / 2 + wd, p.y - ht / 2 + ht};
  const Raster& source = (!w->editMask && (w->showFlags & 1)) ? w->picture : w->mask;
  blitMasked(&source, nullptr, rect, &picture_, nullptr, 0, 0, nullptr, 100, 0);
}
