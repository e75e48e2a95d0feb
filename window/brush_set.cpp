/*
 * Keeps a small set of brushes, renders each as a square 8-bit stamp and paints with the current
 * one on a picture or its mask. Values enter through setBrush, which clamps and stores them,
 * renders the stamp and traces its outline. Strokes and point lists become points in linePoints_,
 * from which visitLine picks those far enough apart and hands them to stamp. Pick-up painting
 * reads pickUp_, so pickUp has to run before it. If an allocation fails, count_ stays 0 and
 * painting returns without effect.
 */
#include "window/brush_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "picture/blit.h"
#include "platform/pm.h"
#include "window/mouse_tools.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

namespace {

struct BrushValues {
  int32_t shape, size, intensity, scale;
};
constexpr BrushValues kDefaults[BrushSet::kBrushCount] = {
    {BRUSH_CIRCLE, 25, 100, 0}, {BRUSH_CIRCLE, 15, 100, 100}, {BRUSH_CIRCLE, 51, 50, 20},
    {BRUSH_SQUARE, 99, 100, 0}};

int32_t clampValue(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(hi, v)); }

void brushKey(char* key, size_t size, int32_t index) {
  std::snprintf(key, size, "%s %d", "BRUSHVALUES", static_cast<int>(index));
}

// The values stored for a brush; false when the key is missing or does not hold four numbers.
bool readBrush(const KeyValueStore* config, int32_t index, BrushValues* v) {
  if (!config) return false;
  char key[40];
  brushKey(key, sizeof key, index);
  const char* text = config->get(key);
  long shape, size, intensity, scale;
  if (!text || std::sscanf(text, "%ld %ld %ld %ld", &shape, &size, &intensity, &scale) != 4)
    return false;
  // A long can be wider than int32_t, so the value is limited before the conversion: 5000000
  // becomes 1000000 here, and setBrush then brings it into the brush's own range.
  auto narrow = [](long n) { return static_cast<int32_t>(std::max(-1000000L, std::min(1000000L, n))); };
  *v = BrushValues{shape != 0 ? BRUSH_CIRCLE : BRUSH_SQUARE, narrow(size), narrow(intensity),
                   narrow(scale)};
  return true;
}

}  // namespace

BrushSet::BrushSet(int32_t count, KeyValueStore* config) : config_(config) {
  count = clampValue(count, 1, kBrushCount);
  bool ok = allocRaster(pickUp_, kStampSide, kStampSide, 24, true) &&
            (linePoints_ = pointListCreate(1024)) != nullptr;
  for (int32_t i = 0; ok && i < count; ++i)
    ok = allocRaster(stamps_[i], kStampSide, kStampSide, 8, true);
  // Frees what was allocated before the failure. The destructor calls release again, so the
  // release helpers must accept buffers that are already released or were never allocated.
  if (!ok) {
    release();
    return;
  }
  // Must precede the loop, because setBrush rejects indexes at or above count_. A failed read
  // leaves the defaults in v, and setBrush stores those in the config.
  count_ = count;
  for (int32_t i = 0; i < count_; ++i) {
    BrushValues v = kDefaults[i];
    readBrush(config_, i, &v);
    setBrush(i, v.size, v.intensity, v.scale, v.shape);
  }
}

// The config is borrowed and still written to here, so it must outlive the set.
BrushSet::~BrushSet() {
  release();
  if (config_) config_->setLong("DEBUG970601", 99);
}

void BrushSet::release() {
  for (int32_t i = 0; i < kBrushCount; ++i) {
    releaseRaster(stamps_[i]);
    pointListRelease(outlines_[i]);
  }
  releaseRaster(pickUp_);
  pointListRelease(linePoints_);
  count_ = 0;
}

void BrushSet::setBrush(int32_t index, int32_t size, int32_t intensity, int32_t scale,
                        int32_t shape) {
  if (index < 0 || index >= count_) return;
  // Sizes above the stamp would place the stamp's source outside it.
  size_[index] = clampValue(size, 1, kStampSide);
  intensity_[index] = clampValue(intensity, 1, 100);
  scale_[index] = clampValue(scale, 0, 100);
  shape_[index] = shape ? BRUSH_CIRCLE : BRUSH_SQUARE;
  if (config_) {
    char key[40], value[80];
    brushKey(key, sizeof key, index);
    std::snprintf(value, sizeof value, "%d %ld %ld %ld", static_cast<int>(shape_[index]),
                  static_cast<long>(size_[index]), static_cast<long>(intensity_[index]),
                  static_cast<long>(scale_[index]));
    config_->set(key, value);
  }
  renderStamp(&stamps_[index], size_[index], intensity_[index], scale_[index], shape_[index]);
  pointListRelease(outlines_[index]);
  outlines_[index] = traceContours(&stamps_[index]);
}

void BrushSet::setCurrentBrush(int32_t size, int32_t intensity, int32_t scale, int32_t shape) {
  setBrush(current_, size, intensity, scale, shape);
}

int BrushSet::getBrush(int32_t index, int32_t* shape, int16_t* size, int16_t* intensity,
                       int16_t* scale) const {
  if (index < 0 || index >= count_) return 0;
  if (shape) *shape = shape_[index];
  if (size) *size = static_cast<int16_t>(size_[index]);
  if (intensity) *intensity = static_cast<int16_t>(intensity_[index]);
  if (scale) *scale = static_cast<int16_t>(scale_[index]);
  return 1;
}

int32_t BrushSet::selectBrush(int32_t index) {
  // The result is the index really used: with four brushes 7 becomes 3, and an empty set gives 0.
  current_ = clampValue(index, 0, std::max(0, count_ - 1));
  return current_;
}

int32_t BrushSet::currentSize() const { return count_ ? size_[current_] : 0; }

void BrushSet::renderStamp(const Raster* r, int32_t size, int32_t intensity, int32_t scale,
                           int32_t shape) {
  if (!r || !r->data || r->width != r->height || (r->bitsPerPixel != 8 && r->bitsPerPixel != 24))
    return;
  const int32_t w = r->width, h = r->height;
  const bool deep = r->bitsPerPixel == 24;
  // base is the value at the centre and slope its rise per pixel outwards, reaching scale percent
  // of the way to 255 at the rim. Size 51, intensity 50 and scale 20 give base 127.5 and slope 1;
  // at distance 10 v is 137, stored as 137 in a 24-bit raster and as 255 - 137 = 118 in an 8-bit
  // one.
  const double base = 255.0 - 2.55 * intensity;
  const double s = std::max(1, size);
  const double slope = (scale * 0.01 * (255.0 - base)) / (s * 0.5);
  // An 8-bit raster holds paint strength, 0 outside the brush; a 24-bit one holds grey inside and,
  // outside, unequal bytes that no grey can match.
  auto put = [&](BYTE* px, bool inside, int32_t v) {
    if (!deep) {
      *px = static_cast<BYTE>(inside ? 255 - v : 0);
    } else if (inside) {
      px[0] = px[1] = px[2] = static_cast<BYTE>(v);
    } else {
      px[0] = 255;
      px[1] = px[2] = 0;
    }
  };
  const int bytes = deep ? 3 : 1;
  // Sizes 1 and 2 bypass the distance test, which for a circle of size 2 on an even side would
  // accept five pixels instead of four.
  if (s <= 2) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) put(rowAt(*r, y) + x * bytes, false, 0);
    // A single pixel or a 2 x 2 block; its strength depends on the intensity only.
    const int32_t inner = static_cast<int32_t>(255.0 - base), outer = static_cast<int32_t>(base);
    const int32_t n = s < 2 ? 1 : 2;
    for (int32_t y = h / 2; y < h / 2 + n && y < h; ++y)
      for (int32_t x = w / 2; x < w / 2 + n && x < w; ++x) {
        BYTE* px = rowAt(*r, y) + x * bytes;
        if (deep)
          px[0] = px[1] = px[2] = static_cast<BYTE>(outer);
        else
          *px = static_cast<BYTE>(inner);
      }
    return;
  }
  for (int32_t y = 0; y < h; ++y) {
    BYTE* row = rowAt(*r, y);
    const double dy = y - h * 0.5;
    for (int32_t x = 0; x < w; ++x) {
      const double dx = x - w * 0.5;
      // A circle uses the straight distance, a square the larger offset, so equal values form
      // rings or squares: offsets 3 and -4 give 5 and 4.
      const double d = shape ? std::sqrt(dx * dx + dy * dy)
                             : std::max(std::fabs(std::trunc(dx)), std::fabs(std::trunc(dy)));
      const bool inside = s * 0.5 >= d;
      const int32_t v = inside ? static_cast<int32_t>(std::min(255.0, base + slope * d)) : 0;
      put(row + x * bytes, inside, v);
    }
  }
}

void BrushSet::pickUp(PictureWindow* w, POINTL p) {
  if (!w || !count_) return;
  const Raster& source = (w->editMask || !(w->showFlags & 1)) ? w->mask : w->picture;
  const int32_t hw = pickUp_.width / 2, hh = pickUp_.height / 2;
  const RECTL rect{p.x - hw, p.y - hh, p.x + hw, p.y + hh};
  blitMasked(&source, nullptr, rect, &pickUp_, nullptr, 0, 0, nullptr, 100, 0);
}

int BrushSet::stamp(int32_t mode, PictureWindow* w, POINTL p, ColorValue color, RECTL* out,
                    int32_t keepFlags) {
  if (!w || !count_) return 0;
  const Raster& shape = stamps_[current_];
  const int32_t n = size_[current_];
  // Half the size, rounded up when odd: size 25 at x 100 gives r 13 and an extent from 87 to 113.
  // sx and sy centre the brush in the stamp.
  const int32_t r = static_cast<int32_t>(n * 0.5 + 0.5);
  const int32_t sx = (shape.width - n) / 2, sy = (shape.height - n) / 2;
  const RECTL covered{p.x - r, p.y - r, p.x - r + n + 1, p.y - r + n + 1};
  if (out) *out = covered;

  if (w->useTempMask && !w->tempMask.data) PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
  const Raster* coverage = w->useTempMask ? &w->tempMask : nullptr;
  const Raster* target;
  const Raster* targetMask = nullptr;
  if (w->editMask) {
    if (!w->mask.data) PictureWindow::allocMasks(w, ALLOC_MASK);
    // Undo tiles have to be saved before the paint call overwrites the pixels. While the mask
    // itself is edited, it does not also limit the painting, and keepFlags is cleared.
    saveUndoTiles(w, covered, UNDO_PLANE_MASK);
    target = &w->mask;
    keepFlags = 0;
  } else {
    saveUndoTiles(w, covered, UNDO_PLANE_PICTURE);
    target = &w->picture;
    if (w->useMask && w->mask.data) targetMask = &w->mask;
  }

  int result;
  if (mode == BRUSH_PAINT_PICKUP) {
    const RECTL source{sx, sy, sx + n + 1, sy + n + 1};
    result = blitMasked(&pickUp_, &shape, source, target, targetMask, covered.xLeft,
                        covered.yBottom, coverage, intensity_[current_], keepFlags);
  } else {
    RECTL rect = covered;
    POINTL shapePoint{sx, sy};
    result = paintColorMasked(color, &shape, &shapePoint, target, targetMask, &rect, coverage,
                              intensity_[current_], keepFlags);
  }
  // A caller that passes out gets the rectangle and takes over the repaint.
  if (!out && result) invalidatePictureRect(w, covered, 1);
  return result;
}

int BrushSet::stampPickUpAt(PictureWindow* w, POINTL p, RECTL* rect, int32_t keepFlags) {
  return stamp(BRUSH_PAINT_PICKUP, w, p, 0, rect, keepFlags);
}

int BrushSet::paintColorAt(PictureWindow* w, POINTL p, ColorValue color, RECTL* rect,
                           int32_t keepFlags) {
  return stamp(BRUSH_PAINT_COLOR, w, p, color, rect, keepFlags);
}

int32_t BrushSet::spacing() const {
  const int32_t step = applicationRecord().settings.brushStep;
  // A whole percentage of the size, at least 1 because paintStroke divides by it: size 25 with
  // step 50 gives 12, size 1 gives 0 and so 1.
  const int32_t s = currentSize() * step / 100;
  return s <= 1 ? 1 : s;
}

int BrushSet::visitLine(int32_t mode, PictureWindow* w, ColorValue color, RECTL* rect,
                        int32_t keepFlags, int32_t space, bool stampFirst, POINTL& last,
                        int& result) {
  const POINTL* p = pointRecords(linePoints_);
  // Points start at index 1, as the callers restart the list with count 1. With space 12, a point
  // at distance 11 from last is skipped and one at 12 is stamped; stampFirst exempts the first
  // point. last goes back to the caller, so the spacing carries on into the next segment.
  for (int32_t i = 1; i < linePoints_->count; ++i) {
    if (!(i == 1 && stampFirst) && pointDistance(p[i], last) < space) continue;
    RECTL one;
    result = stamp(mode, w, p[i], color, rect ? &one : nullptr, keepFlags);
    if (!result) return 0;
    if (rect) WinUnionRect(0, rect, rect, &one);
    last = p[i];
  }
  return 1;
}

int BrushSet::paintStroke(int32_t mode, PictureWindow* w, POINTL to, POINTL from, ColorValue color,
                          RECTL* rect, int32_t keepFlags) {
  if (rect) *rect = RECTL{0, 0, 0, 0};
  if (!count_) return 0;
  const ApplicationRecord& app = applicationRecord();
  int result = 0;
  // A call made while a stroke is running must not overwrite linePoints_, so it places a single
  // stamp at the end point.
  if (busy_ || !linePoints_) {
    RECTL one;
    result = stamp(mode, w, to, color, rect ? &one : nullptr, keepFlags);
    if (rect && result) *rect = one;
  } else {
    const int32_t space = spacing();
    const int64_t dist = pointDistance(to, from);
    const int64_t size = currentSize();
    // Estimates the work as brush area times stamps, in units of 1024 pixels. Size 50 with space
    // 12 gives 488 over a distance of 2400, and 507 over 2500, which brings up the wait pointer.
    if (size * size * (dist / space) / 1024 > 500) showToolPointer(app.waitPointer, SPTR_WAIT);
    busy_ = 1;
    linePoints_->count = 1;
    const int grown = pointListAppendLine(to.x, to.y, from.x, from.y, &linePoints_);
    POINTL last = to;
    // When the append returns 0, the points it did add are still stamped but the stroke reports 0;
    // rect keeps the area painted so far.
    if (visitLine(mode, w, color, rect, keepFlags, space, true, last, result) && !grown) result = 0;
    busy_ = 0;
  }
  showToolPointer(app.arrowPointer, SPTR_ARROW);
  return result;
}

int BrushSet::paintPointList(int32_t mode, PictureWindow* w, const PointList* list,
                             ColorValue color, RECTL* rect, int32_t keepFlags) {
  if (rect) *rect = RECTL{0, 0, 0, 0};
  if (busy_ || !linePoints_ || !list || !count_) return 0;
  const ApplicationRecord& app = applicationRecord();
  const int32_t space = spacing();
  showToolPointer(app.waitPointer, SPTR_WAIT);
  busy_ = 1;
  int result = 0;
  bool first = true;
  POINTL last{0, 0};
  const POINTL* p = pointRecords(list);
  // Joins neighbouring points: a count of 4 gives the segments 1-2 and 2-3. Pairs with a separator
  // are skipped, which keeps separate runs unconnected; a list without a usable pair returns 0.
  for (int32_t i = 1; i + 1 < list->count; ++i) {
    if (isSeparator(p[i]) || isSeparator(p[i + 1])) continue;
    linePoints_->count = 1;
    const int grown = pointListAppendLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, &linePoints_);
    if (!visitLine(mode, w, color, rect, keepFlags, space, first, last, result) || !grown) {
      result = 0;
      break;
    }
    // Later segments usually begin where the previous one ended, so forcing their first point
    // could stamp the same spot twice.
    first = false;
  }
  busy_ = 0;
  showToolPointer(app.arrowPointer, SPTR_ARROW);
  return result;
}
