// The selection of a picture window: closed polygons of picture points, kept in a point list
// (a separator pair between two paths), shown in the window as an inverted outline. The lasso
// also fills, crops, strokes and stores itself (the commands of the Lasso menu).
#pragma once

#include <cstdint>

#include "picture/point_list.h"
#include "picture/raster.h"
#include "platform/pm_types.h"

struct PictureWindow;

class Lasso {
 public:
  static constexpr int32_t kInitialCapacity = 10000;
  static constexpr int32_t kGrowth = 10000;

  // An empty lasso (count 1, capacity 10000), closed. The owner may be null for a lasso used
  // only as a shape.
  explicit Lasso(PictureWindow* owner = nullptr);
  // A copy of the other's whole point buffer, closed, with nothing drawn; empty for null.
  // points() is null when the buffer could not be had.
  Lasso(PictureWindow* owner, const Lasso* other);
  Lasso(const Lasso&) = delete;
  Lasso& operator=(const Lasso&) = delete;
  ~Lasso();

  // ---- Queries ----
  PointList* points() const { return points_; }
  PictureWindow* owner() const { return owner_; }
  bool isClosed() const { return closed_ != 0; }
  // Closed, with at least two points.
  bool hasArea() const;
  // Exactly the five points setRectangle makes.
  bool isRectangle() const;
  // The inclusive bounding box of the points; 0 and an empty box without points.
  int boundingBox(RECTL* box) const;
  // A new list of the points moved so that the bounding box starts at (0, 0), separators kept;
  // null for fewer than two points or a shortage. The caller releases it.
  PointList* relativePoints() const;

  // ---- Editing (nothing is redrawn unless said) ----
  // Appends the point unless it repeats the last one; with an owner it is clamped into the
  // picture first. Nothing is added when the list cannot grow.
  void addPoint(int32_t x, int32_t y);
  // addPoint, then the new segment is shown.
  void addPointDrawn(int32_t x, int32_t y);
  // Drops the last point of a lasso being drawn and shows the rest.
  void removeLastPoint();
  // The five corners (left, bottom), (left, top), (right, top), (right, bottom), (left, bottom).
  void setRectangle(const RECTL& rect);
  // The circle of the radius about the centre as 4r + 1 points, not clamped. The radius is
  // limited to the picture's diagonal (with an owner) so that the list stays of a sane size.
  // 0, the lasso unchanged, when its buffer could not be enlarged.
  int setCircle(int32_t radius, int32_t cx, int32_t cy);
  // Closing joins the last point to the first (and may fill the mask); the flag is stored in
  // any case.
  void setClosed(int32_t flag);
  // Records the old lasso for undo (when it had an area and an owner) and empties it.
  void clear();
  // Replaces the points by the list, which the lasso takes over.
  void replacePoints(PointList* list);
  // Each erases the outline first and changes every point but the separators; nothing without an
  // owner or points.
  void translate(int32_t dx, int32_t dy);
  void scale(double sx, double sy);
  void rotate(double degrees);
  void mirror(int32_t horizontal);

  // ---- The outline in the owner's window, inverted ----
  void drawOutline() { drawOutlineFrom(1); }
  void drawOutlineFrom(int32_t k);
  // Erasing draws once more what was drawn, where it was drawn.
  void eraseOutline() { eraseOutlineFrom(1); }
  void eraseOutlineFrom(int32_t k);

  // ---- Into rasters ----
  void strokeInto(const Raster* raster, ColorValue color, const Raster* mask, int32_t intensity);
  // Closes the lasso, then fills it (even-odd).
  int fillInto(const Raster* raster, ColorValue color, const Raster* mask, int32_t intensity);

  // ---- The Lasso menu ----
  // Fills the lasso area of the picture (target 0) or the mask (1) with the paint colour.
  // 0 when the temporary mask it needed could not be had.
  int fill(int32_t target, int saveUndo, int invalidate, int32_t intensity, int32_t keepFlags);
  // Crops the picture (and with withMask its mask) to the lasso's bounding box, into a new
  // window or in place; outside the lasso the background colour. Always 1.
  int crop(int newWindow, int withMask, int softBorder);
  // Draws points far outside the owner's picture in to a margin of a raster side around it, as
  // a loaded lasso file's points are.
  void drawInFarPoints();
  // Asks for a lasso file and reads it: a new list, or null when cancelled or failed (after
  // the message).
  PointList* load();
  // Asks for a file name and writes the lasso file: 1 on success, 0 when cancelled or failed.
  int32_t save();
  // Carries out one command of the Lasso menu; always 1.
  int32_t handleCommand(USHORT commandId);

 private:
  bool growTo(PointList*& list, int64_t capacity);
  void drawPaths(int32_t k);
  void strokePath(int32_t commandId);

  PointList* windowOutline_ = nullptr;  // window coordinates of what is drawn; null until drawn
  PointList* points_ = nullptr;         // picture coordinates
  PictureWindow* owner_ = nullptr;
  int32_t closed_ = 1;
};
