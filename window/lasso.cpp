/*
 * Maintains a selection as two parallel lists: the points in picture coordinates and the outline
 * as last drawn in window coordinates. In both lists slot 0 is the header and counts towards count
 * and capacity, so the points are records 1 to count - 1. Drawing inverts pixels, so erasing means
 * inverting the stored window list once more, even if zoom or points have changed since. Edits
 * therefore run in the order erase, change the points, draw. Closing the path joins its ends and
 * can start a fill of the mask, which comes back through fillInto to the points kept here.
 */
#include "window/lasso.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "app/application_record.h"
#include "base/memory.h"
#include "ops/kernels/rotate_kernels.h"
#include "platform/pm.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

namespace {

// Window coordinates are kept where the window system's arithmetic stays exact.
constexpr double kWindowCoordLimit = 1 << 28;

// The limit is applied while the value is still a double, because casting a double that does not
// fit the integer type is undefined.
LONG toWindowCoord(double v) {
  return static_cast<LONG>(std::max(-kWindowCoordLimit, std::min(kWindowCoordLimit, v)));
}


// The header fills the place of record 0, so capacity times the record size is the whole block,
// and one memcpy brings count and capacity along.
PointList* copyList(const PointList* other) {
  const size_t bytes = checkedBlockSize(static_cast<uint64_t>(other->capacity), sizeof(POINTL));
  auto* list = bytes ? static_cast<PointList*>(memoryManager().alloc(bytes, false)) : nullptr;
  if (list) std::memcpy(list, other, bytes);
  return list;
}

// The longest radius a circle needs to cover the owner's picture from any centre inside it.
int32_t radiusLimit(const PictureWindow* owner) {
  // For a 640 by 480 picture the diagonal is 800 and the limit 801. Without an owner the largest
  // raster side stands in for both sides.
  const double w = owner ? owner->picture.width : kMaxRasterSide;
  const double h = owner ? owner->picture.height : kMaxRasterSide;
  return static_cast<int32_t>(std::ceil(std::sqrt(w * w + h * h))) + 1;
}

}  // namespace

Lasso::Lasso(PictureWindow* owner) : points_(pointListCreate(kInitialCapacity)), owner_(owner) {
  if (points_) std::memset(pointRecords(points_) + 1, 0, sizeof(POINTL) * (kInitialCapacity - 1));
}

// The outline list stays null, so the copy never tries to erase lines that only the other lasso
// has drawn.
Lasso::Lasso(PictureWindow* owner, const Lasso* other) : owner_(owner) {
  points_ = (other && other->points_) ? copyList(other->points_) : pointListCreate(kInitialCapacity);
}

Lasso::~Lasso() {
  pointListRelease(points_);
  pointListRelease(windowOutline_);
}

bool Lasso::hasArea() const { return closed_ && points_ && points_->count > 2; }

bool Lasso::isRectangle() const {
  // Count 6 is the header and five points. The first side must be vertical: (0,0), (5,0), (5,5),
  // (0,5), (0,0) is a rectangle too but fails here, and fill then takes the polygon route instead
  // of painting the box directly.
  if (!points_ || points_->count != 6) return false;
  const POINTL* p = pointRecords(points_);
  return p[1].x == p[2].x && p[1].x == p[5].x && p[3].x == p[4].x && p[1].y == p[4].y &&
         p[1].y == p[5].y && p[2].y == p[3].y;
}

int Lasso::boundingBox(RECTL* box) const { return pointListBounds(points_, box); }

PointList* Lasso::relativePoints() const {
  RECTL box;
  if (!points_ || points_->count < 3 || !boundingBox(&box)) return nullptr;
  // One spare zeroed record after the points.
  const size_t bytes = checkedBlockSize(static_cast<uint64_t>(points_->count) + 1, sizeof(POINTL));
  auto* list = bytes ? static_cast<PointList*>(memoryManager().alloc(bytes, true)) : nullptr;
  if (!list) return nullptr;
  list->count = points_->count;
  list->capacity = points_->count;
  const POINTL* s = pointRecords(points_);
  POINTL* d = pointRecords(list);
  // With a box starting at (10, 20) the point (15, 28) becomes (5, 8). Separators are copied as
  // they are, since a shifted one would read as an ordinary point.
  for (int32_t i = 1; i < points_->count; ++i)
    d[i] = isSeparator(s[i]) ? s[i] : POINTL{s[i].x - box.xLeft, s[i].y - box.yBottom};
  return list;
}

// A null list is created with count 1. On failure the result is false and the caller's pointer is
// left alone, so it can go on with the list it has.
bool Lasso::growTo(PointList*& list, int64_t capacity) {
  if (capacity > INT32_MAX) return false;
  const size_t bytes = checkedBlockSize(static_cast<uint64_t>(capacity), sizeof(POINTL));
  if (!bytes) return false;
  if (!list) {
    list = static_cast<PointList*>(memoryManager().alloc(bytes, true));
    if (!list) return false;
    list->count = 1;
    list->capacity = static_cast<int32_t>(capacity);
    return true;
  }
  if (list->capacity >= capacity) return true;
  auto* grown = static_cast<PointList*>(memoryManager().realloc(list, bytes));
  if (!grown) return false;
  // The reallocated header still holds the old capacity, which marks where the new, uncleared tail
  // begins; it may be updated only after this.
  std::memset(pointRecords(grown) + grown->capacity, 0,
              sizeof(POINTL) * static_cast<size_t>(capacity - grown->capacity));
  grown->capacity = static_cast<int32_t>(capacity);
  list = grown;
  return true;
}

void Lasso::addPoint(int32_t x, int32_t y) {
  if (!points_) return;
  const POINTL* p = pointRecords(points_);
  if (points_->count > 1 && p[points_->count - 1].x == x && p[points_->count - 1].y == y) return;
  // Separators skip the clamp, which would turn them into points on the picture's edge and join
  // two paths.
  if (owner_ && x != kPointSeparator && y != kPointSeparator) {
    x = std::max(0, std::min(x, owner_->picture.width - 1));
    y = std::max(0, std::min(y, owner_->picture.height - 1));
  }
  // The sum is formed in 64 bits so that growTo can refuse a capacity beyond 32 bits instead of
  // receiving a wrapped one.
  if (points_->count >= points_->capacity &&
      !growTo(points_, static_cast<int64_t>(points_->capacity) + kGrowth))
    return;
  pointRecords(points_)[points_->count] = POINTL{x, y};
  ++points_->count;
}

void Lasso::addPointDrawn(int32_t x, int32_t y) {
  if (!points_) return;
  // Clamping before addPoint lets its repeat test see the final position: in a picture 100 wide, a
  // drag through x = 105 and then 110 gives 99 twice, and the second is dropped.
  if (owner_) {
    x = std::max(0, std::min(x, owner_->picture.width - 1));
    y = std::max(0, std::min(y, owner_->picture.height - 1));
  }
  // With four points before is 5 and the new point gets index 5. Drawing from record 3 inverts the
  // segment 3-4 away and then draws 3-4-5, leaving 1-2-3 untouched. If the outline does not match
  // the earlier list, everything is drawn afresh.
  const int32_t before = points_->count;
  addPoint(x, y);
  if (points_->count == before || points_->count < 3) return;
  // The previous last point had index before - 1; the segment before it is drawn again with
  // the new one, so that their shared end is inverted once.
  if (!windowOutline_ || before - 1 < 3 || windowOutline_->count != before)
    drawOutline();
  else
    drawOutlineFrom(before - 2);
}

void Lasso::removeLastPoint() {
  if (!points_ || points_->count <= 1) return;
  // Needed although drawOutline erases too: when the only point goes, drawOutline returns before
  // reaching its own erase.
  if (windowOutline_) eraseOutline();
  --points_->count;
  pointRecords(points_)[points_->count] = POINTL{0, 0};
  drawOutline();
}

// The corners pass through addPoint, so they are clamped and repeats vanish. A box from (5,5) to
// (5,9) keeps only three points, and isRectangle is then false.
void Lasso::setRectangle(const RECTL& r) {
  if (!points_) return;
  points_->count = 1;
  addPoint(r.xLeft, r.yBottom);
  addPoint(r.xLeft, r.yTop);
  addPoint(r.xRight, r.yTop);
  addPoint(r.xRight, r.yBottom);
  addPoint(r.xLeft, r.yBottom);
}

int Lasso::setCircle(int32_t radius, int32_t cx, int32_t cy) {
  if (!points_) return 0;
  const int64_t r = std::max<int64_t>(0, std::min<int64_t>(radius, radiusLimit(owner_)));
  // The initial capacity of 10000 is enough up to radius 2475; a larger circle needs a bigger
  // block.
  if (points_->capacity < 4 * r + 100) {
    auto* grown = static_cast<PointList*>(memoryManager().realloc(
        points_, checkedBlockSize(static_cast<uint64_t>(4 * r + 100), sizeof(POINTL))));
    if (!grown) return 0;
    points_ = grown;
    points_->capacity = static_cast<int32_t>(4 * r + 100);
  }
  POINTL* p = pointRecords(points_) + 1;
  // Each n gives the points of all four quarters, written from both ends of each half inward.
  for (int64_t n = r; n >= 0; --n) {
    // For r = 5 and n = 3, f is 4 and the slots 2, 8, 12 and 18 receive (3,4), (-3,4), (-3,-4) and
    // (3,-4) about the centre. At n = r slots 0 and 4r get the same point, which closes the
    // circle.
    const int32_t f = static_cast<int32_t>(std::sqrt(static_cast<double>(r * r - n * n)));
    const int32_t dn = static_cast<int32_t>(n);
    p[r - n] = POINTL{cx + dn, cy + f};
    p[r + n] = POINTL{cx - dn, cy + f};
    p[3 * r - n] = POINTL{cx - dn, cy - f};
    p[3 * r + n] = POINTL{cx + dn, cy - f};
  }
  points_->count = static_cast<int32_t>(4 * r + 2);
  return 1;
}

void Lasso::setClosed(int32_t flag) {
  const int32_t before = closed_;
  if (!closed_ && flag && points_ && points_->count > 2) {
    eraseOutline();
    const POINTL first = pointRecords(points_)[1];
    addPoint(first.x, first.y);
    drawOutline();
    // Must be set before the fill below: fillInto calls setClosed(1) again, and an open flag would
    // send it back into this branch.
    closed_ = 1;
    refreshLassoPanel();
    if (owner_) {
      PictureWindow::setChangeFlags(owner_, 1, 1);
      const SettingsBlock& s = applicationRecord().settings;
      if (s.autoMask) {
        const ApplicationRecord& app = applicationRecord();
        WinSetPointer(HWND_DESKTOP, app.waitPointer);
        PictureWindow::allocMasks(owner_, ALLOC_MASK);
        fill(1, 1, 1, s.lassoFillIntensity, 0);
        WinSetPointer(HWND_DESKTOP, app.arrowPointer);
      }
    }
  } else {
    closed_ = flag ? 1 : 0;
  }
  if (closed_ != before && owner_) enablePictureMenuFor(owner_);
}

void Lasso::clear() {
  if (!points_) return;
  // The snapshot has to come before the points are wiped. If no undo history can be allocated, the
  // lasso is emptied without one.
  if (hasArea() && owner_) {
    if (!owner_->undo) owner_->undo = new (std::nothrow) UndoHistory();
    if (owner_->undo) owner_->undo->saveSnapshot(owner_, PART_LASSO, 1);
  }
  std::memset(pointRecords(points_) + 1, 0, sizeof(POINTL) * static_cast<size_t>(points_->capacity - 1));
  points_->count = 1;
  // This forgets the outline without inverting it. Callers erase first; otherwise the lines stay
  // on screen with no record left to remove them by.
  if (windowOutline_) {
    std::memset(pointRecords(windowOutline_) + 1, 0,
                sizeof(POINTL) * static_cast<size_t>(windowOutline_->capacity - 1));
    windowOutline_->count = 1;
  }
  refreshLassoPanel();
  if (owner_) enablePictureMenuFor(owner_);
}

// The list must not be the lasso's own, because the old one is released first. A null list leaves
// the old points in place.
void Lasso::replacePoints(PointList* list) {
  if (!list) return;
  pointListRelease(points_);
  points_ = list;
}

void Lasso::translate(int32_t dx, int32_t dy) {
  eraseOutline();
  if (!owner_ || !points_) return;
  POINTL* p = pointRecords(points_);
  for (int32_t i = 1; i < points_->count; ++i) {
    if (isSeparator(p[i])) continue;
    // Sums are kept off the separator value and within 32 bits.
    const auto move = [](int32_t v, int32_t d) {
      const int64_t s = static_cast<int64_t>(v) + d;
      return static_cast<int32_t>(std::max<int64_t>(INT32_MIN + 1, std::min<int64_t>(INT32_MAX, s)));
    };
    p[i] = POINTL{move(p[i].x, dx), move(p[i].y, dy)};
  }
}

void Lasso::scale(double sx, double sy) {
  eraseOutline();
  if (!owner_ || !points_) return;
  POINTL* p = pointRecords(points_);
  const auto scaled = [](int32_t v, double f) {
    // Truncation is towards zero, so at factor 0.5 both 7 and -7 lose their fraction and become 3
    // and -3.
    const double s = std::trunc(v * f);
    return static_cast<int32_t>(std::max<double>(INT32_MIN + 1, std::min<double>(INT32_MAX, s)));
  };
  for (int32_t i = 1; i < points_->count; ++i)
    if (!isSeparator(p[i])) p[i] = POINTL{scaled(p[i].x, sx), scaled(p[i].y, sy)};
}

void Lasso::rotate(double degrees) {
  eraseOutline();
  if (!owner_ || !points_) return;
  const double radians = degrees * (1.0 / 180.0) * 3.141592654;
  // The centre comes from the picture the owner holds at the time of the call, in whole pixels: a
  // width of 641 gives 320.
  const int32_t cx = owner_->picture.width / 2, cy = owner_->picture.height / 2;
  POINTL* p = pointRecords(points_);
  for (int32_t i = 1; i < points_->count; ++i)
    if (!isSeparator(p[i])) p[i] = rotatePoint(p[i].x, p[i].y, radians, cx, cy);
}

void Lasso::mirror(int32_t horizontal) {
  eraseOutline();
  if (!owner_ || !points_) return;
  POINTL* p = pointRecords(points_);
  for (int32_t i = 1; i < points_->count; ++i) {
    if (isSeparator(p[i])) continue;
    if (horizontal)
      p[i].x = owner_->picture.width - p[i].x;
    else
      p[i].y = owner_->picture.height - p[i].y;
  }
}

// Every path of the window outline from record k on, once in the inverting mix: a path ends
// before a separator or at the end of the list, and one of a single point draws nothing.
void Lasso::drawPaths(int32_t k) {
  const HPS hps = owner_->presSpace;
  if (!hps) return;
  GpiSetMix(hps, FM_INVERT);
  // The line tools leave a thick line behind in the window's drawing state; the outline is
  // always one pixel wide, so that erasing it on a repaint hits exactly what the drag drew.
  GpiSetLineWidth(hps, LINEWIDTH_NORMAL);
  POINTL* p = pointRecords(windowOutline_);
  const int32_t count = windowOutline_->count;
  int32_t first = k;
  // Running to i == count treats the end of the list as a final separator, and the test order
  // keeps p[count] from being read. With points 1 to 3, a separator at 4 and points 5 to 7, paths
  // are drawn at i = 4 and i = 8.
  for (int32_t i = k; i <= count; ++i) {
    if (i < count && !isSeparator(p[i])) continue;
    if (i - 1 > first) {
      GpiMove(hps, &p[first]);
      drawPolylineChunked(hps, i - 1 - first, &p[first + 1]);
    }
    first = i + 1;
  }
}

void Lasso::drawOutlineFrom(int32_t k) {
  if (k < 1) k = 1;
  if (!owner_ || !points_ || points_->count <= k) return;
  // Must precede the conversion below, which overwrites the window coordinates the erase needs.
  eraseOutlineFrom(k);
  if (!growTo(windowOutline_, points_->capacity)) {
    // Nothing more is drawn; what the outline holds is exactly what is shown.
    return;
  }
  const double zoom = owner_->zoom > 0 ? owner_->zoom : 1.0;
  LONG ox = 0, oy = 0;
  PictureWindow::toWindowPoint(0, 0, &ox, &oy, owner_);
  const POINTL* s = pointRecords(points_);
  POINTL* d = pointRecords(windowOutline_);
  for (int32_t i = k; i < points_->count; ++i) {
    // Adding half the zoom aims at the middle of the enlarged pixel: x = 3 at zoom 4 with offset
    // 10 gives 24, inside the cell 22 to 25.
    d[i] = isSeparator(s[i]) ? s[i]
                             : POINTL{toWindowCoord(std::trunc(s[i].x * zoom + zoom * 0.5) + ox),
                                      toWindowCoord(std::trunc(s[i].y * zoom + zoom * 0.5) + oy)};
  }
  windowOutline_->count = points_->count;
  drawPaths(k);
}

void Lasso::eraseOutlineFrom(int32_t k) {
  if (k < 1) k = 1;
  if (!windowOutline_ || windowOutline_->count <= k || !owner_) return;
  drawPaths(k);
  // Cutting the count makes a second erase do nothing; otherwise it would invert the lines back
  // into view.
  windowOutline_->count = k;
}

void Lasso::strokeInto(const Raster* raster, ColorValue color, const Raster* mask,
                       int32_t intensity) {
  const BYTE bgr[3] = {static_cast<BYTE>(colorBlue(color)), static_cast<BYTE>(colorGreen(color)),
                       static_cast<BYTE>(colorRed(color))};
  drawPolylineMasked(points_, raster, bgr, mask, intensity);
}

int Lasso::fillInto(const Raster* raster, ColorValue color, const Raster* mask, int32_t intensity) {
  // On an open lasso this adds the joining point and, with the autoMask setting, fills the mask
  // before the fill requested here.
  setClosed(1);
  const BYTE bgr[3] = {static_cast<BYTE>(colorBlue(color)), static_cast<BYTE>(colorGreen(color)),
                       static_cast<BYTE>(colorRed(color))};
  return fillPolygonMasked(points_, raster, bgr, mask, intensity);
}
