// The four brushes of the brush tools: shape, size, intensity and scale of each, its stamp (how
// strongly each pixel under the brush is painted) and the traced outline of that stamp, the
// current brush, and the pick-up raster the brush stamp copies from. The set paints into a
// picture window, saving the touched undo tiles first. The application record creates the one
// set; the brush dialog borrows it.
#pragma once

#include <cstdint>

#include "picture/point_list.h"
#include "picture/raster.h"
#include "platform/pm_types.h"

struct PictureWindow;
class KeyValueStore;

// Kinds of paint of a stroke.
enum : int32_t { BRUSH_PAINT_COLOR = 0, BRUSH_PAINT_PICKUP = 1 };
// Brush shapes.
enum : int32_t { BRUSH_SQUARE = 0, BRUSH_CIRCLE = 1 };

class BrushSet {
 public:
  static constexpr int32_t kStampSide = 150;
  static constexpr int32_t kBrushCount = 4;

  // Count brushes (4), read from the configuration store ("BRUSHVALUES <i>", clamped to the
  // ranges of the brush dialog) or the defaults. When a buffer cannot be had the set is empty:
  // it has no brushes and paints nothing.
  BrushSet(int32_t count, KeyValueStore* config);
  // Writes "DEBUG970601" = 99.
  ~BrushSet();
  BrushSet(const BrushSet&) = delete;
  BrushSet& operator=(const BrushSet&) = delete;

  int32_t count() const { return count_; }
  // Stores the values (clamped: size 1..150, intensity 1..100, scale 0..100, shape 0/1) and
  // writes them to the configuration at once, renders the stamp and traces its outline.
  void setBrush(int32_t index, int32_t size, int32_t intensity, int32_t scale, int32_t shape);
  void setCurrentBrush(int32_t size, int32_t intensity, int32_t scale, int32_t shape);
  // 0, nothing written, for an index outside the set.
  int getBrush(int32_t index, int32_t* shape, int16_t* size, int16_t* intensity,
               int16_t* scale) const;
  // The index clamped into the set; returns it.
  int32_t selectBrush(int32_t index);
  int32_t currentIndex() const { return current_; }
  int32_t currentSize() const;
  int32_t stampWidth() const { return count_ ? stamps_[current_].width : 0; }
  int32_t stampHeight() const { return count_ ? stamps_[current_].height : 0; }
  const PointList* currentOutline() const { return count_ ? outlines_[current_] : nullptr; }
  const Raster& pickUpRaster() const { return pickUp_; }

  // Draws a stamp into a square raster of 8 bits (coverage) or 24 bits (a grey preview on blue).
  static void renderStamp(const Raster* raster, int32_t size, int32_t intensity, int32_t scale,
                          int32_t shape);

  // Fills the pick-up raster from the window's picture (or its mask) around the point.
  void pickUp(PictureWindow* window, POINTL point);
  // One stamp of the pick-up raster or of a colour through the current brush. The blit's result
  // (0: nothing painted); *rect (when given) the picture rectangle covered, which may reach
  // beyond the picture. Without rect the stamp invalidates its area of the window.
  int stampPickUpAt(PictureWindow* window, POINTL point, RECTL* rect, int32_t keepFlags);
  int paintColorAt(PictureWindow* window, POINTL point, ColorValue color, RECTL* rect,
                   int32_t keepFlags);
  // Stamps from `to` towards `from` at the brush spacing; the result of the last stamp (0 when
  // one failed). rect, when given, gets the union of the rectangles painted.
  int paintStroke(int32_t mode, PictureWindow* window, POINTL to, POINTL from, ColorValue color,
                  RECTL* rect, int32_t keepFlags);
  // The same along every segment of the list, paths split at separators.
  int paintPointList(int32_t mode, PictureWindow* window, const PointList* points,
                     ColorValue color, RECTL* rect, int32_t keepFlags);

 private:
  int stamp(int32_t mode, PictureWindow* window, POINTL point, ColorValue color, RECTL* rect,
            int32_t keepFlags);
  int32_t spacing() const;
  // Visits the line points from index `from` on; `last` is the last stamped point.
  int visitLine(int32_t mode, PictureWindow* window, ColorValue color, RECTL* rect,
                int32_t keepFlags, int32_t spacing, bool stampFirst, POINTL& last, int& result);
  void release();

  KeyValueStore* config_ = nullptr;
  int32_t count_ = 0;
  Raster stamps_[kBrushCount];
  Raster pickUp_;
  int32_t shape_[kBrushCount] = {};
  int32_t size_[kBrushCount] = {};
  int32_t intensity_[kBrushCount] = {};
  int32_t scale_[kBrushCount] = {};
  PointList* outlines_[kBrushCount] = {};
  int32_t current_ = 0;
  int32_t busy_ = 0;
  PointList* linePoints_ = nullptr;
};
