// The selection of a picture window: closed polygons of picture points.
#pragma once

class Lasso {
 public:
  // Closed, with at least two points.
  bool hasArea() const;
};
