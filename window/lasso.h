// The selection of a picture window: closed polygons of picture points, kept in a point list
// (a separator pair between two paths), shown in the window as an inverted outline.
#pragma once

#include <cstdint>

#include "picture/point_list.h"
#include "platform/pm_types.h"

struct PictureWindow;

class Lasso {
 public:
  static constexpr int32_t kInitialCapacity = 10000;

  // An empty lasso (count 1, capacity 10000), closed. The owner may be null for a lasso used
  // only as a shape.
  explicit Lasso(PictureWindow* owner = nullptr);
  // A copy of the other's whole point buffer, closed, with nothing drawn; empty for null.
  // points() is null when the buffer could not be had.
  Lasso(PictureWindow* owner, const Lasso* other);
  Lasso(const Lasso&) = delete;
  Lasso& operator=(const Lasso&) = delete;
  ~Lasso();

  PointList* points() const { return points_; }
  bool isClosed() const { return closed_ != 0; }
  // Closed, with at least two points.
  bool hasArea() const;
  // Asks for a file name and writes the lasso file: 1 on success, 0 when cancelled or failed.
  int32_t save();
  // Closing joins the last point to the first; the flag is stored in any case.
  void setClosed(int32_t flag);
  // Drops the last point of a lasso being drawn and shows the rest.
  void removeLastPoint();
  // The outline in the owner's window, inverted; erasing draws what was drawn once more.
  void drawOutline();
  void eraseOutline();
  // Carries out one command of the Lasso menu; always 1.
  int32_t handleCommand(USHORT commandId);

 private:
  PointList* windowOutline_ = nullptr;  // window coordinates of what is drawn; null until drawn
  PointList* points_ = nullptr;         // picture coordinates
  PictureWindow* owner_ = nullptr;
  int32_t closed_ = 1;
};
