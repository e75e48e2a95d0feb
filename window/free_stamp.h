// The free stamp: a part of a picture of any shape, made from a picture window's lasso or from
// a whole picture, stamped into pictures and masks by the free stamp tools. One object for the
// whole run, kept by the application record.
#pragma once

#include <cstdint>

#include "picture/point_list.h"
#include "picture/raster.h"
#include "platform/pm_types.h"

struct PictureWindow;

class FreeStamp {
 public:
  FreeStamp();
  ~FreeStamp();
  FreeStamp(const FreeStamp&) = delete;
  FreeStamp& operator=(const FreeStamp&) = delete;

  // Makes the stamp from the window's lasso (which must have an area): its shape, and inside its
  // bounding box the picture (fromMask 0; withMask lets the window's mask shape the stamp mask)
  // or the mask. A box beyond the raster limit or a shortage leaves the stamp empty. Always 1.
  int createFromLasso(PictureWindow* window, int fromMask, int withMask);
  // A rectangular stamp of the whole raster, whose pixel data the stamp takes over (the raster
  // is left without data). Always 1.
  int createFromRaster(Raster& raster);
  // One stamp centred on the picture point; the blit's result, *rect (when given) the rectangle
  // covered, else the stamp invalidates its area.
  int stampAt(PictureWindow* window, POINTL point, RECTL* rect, int32_t intensity,
              int32_t keepFlags);
  // Stamps from `to` towards `from` at the step spacing; the last stamp's result.
  int stampLine(PictureWindow* window, POINTL to, POINTL from, RECTL* rect, int32_t intensity,
                int32_t keepFlags);
  // Refills the stamp picture from the window around the point, keeping the shape.
  void fillFromPicture(PictureWindow* window, POINTL point);

  int32_t width() const { return mask_.width; }
  int32_t height() const { return mask_.height; }
  int32_t size() const { return mask_.width > mask_.height ? mask_.width : mask_.height; }
  const PointList* shape() const { return shape_; }
  const Raster& stampMask() const { return mask_; }
  const Raster& stampPicture() const { return picture_; }

 private:
  void clearStamp();

  Raster mask_;
  Raster picture_;
  PointList* shape_ = nullptr;
  int32_t busy_ = 0;
  PointList* linePoints_ = nullptr;
};
