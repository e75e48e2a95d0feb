// Rotation of points, rectangles and rasters, and mirroring of rasters.
#pragma once

#include "picture/raster.h"

// Degrees to radians with the program's constants: degrees * (1/180) * 3.141592654.
double degreesToRadians(double degrees);

// Counter-clockwise about (cx, cy), both coordinates truncated toward zero.
POINTL rotatePoint(int32_t x, int32_t y, double radians, int32_t cx, int32_t cy);
// The bounds {smallest x, smallest y, largest x, largest y} of the four turned corners.
RECTL rotatedBounds(RECTL rect, double radians, POINTL centre);

// A new raster holding the source turned by the angle (degrees, counter-clockwise), sized to
// the turned bounds (at least 1 x 1, at most 30000 a side), uncovered parts in the fill colour
// (24 bits: blue, green, red; 8 bits: the red byte; 1 bit: black below 128). Empty (null data)
// on failure; the caller owns the block.
Raster rotateBitmap(const Raster& source, double degrees, ColorValue fill);
// The same into a raster the caller provides: false / 0 when the source cannot be turned, or
// the size is not rotatedSize's (0 x 0 then) or the destination does not fit it.
bool rotatedSize(const Raster& source, double degrees, int32_t* width, int32_t* height);
int rotateBitmapInto(const Raster& source, double degrees, ColorValue fill, const Raster& dest);

// horizontal = 1 reverses every row, 0 swaps the rows top to bottom; 8 and 24 bits only.
int mirrorRaster(Raster raster, int horizontal);
