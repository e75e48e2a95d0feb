// Point lists (one memory-manager block: a header record {count, capacity} and point records
// {x, y}; a record with a 0x80000000 coordinate separates closed paths), the raster routines on
// them (bounds, lines, polylines, even-odd fill) and contour tracing of set regions.
#pragma once

#include <cstdint>

#include "picture/raster.h"

struct PointList {
  int32_t count;     // records including this header
  int32_t capacity;  // records the block holds; a multiple of 1024 (lasso files store it)
};

constexpr int32_t kPointSeparator = INT32_MIN;
constexpr int32_t kPointListGrowth = 1024;

// Records of a list: index 0 is the header, 1 .. count - 1 the points.
inline POINTL* pointRecords(PointList* list) { return reinterpret_cast<POINTL*>(list); }
inline const POINTL* pointRecords(const PointList* list) {
  return reinterpret_cast<const POINTL*>(list);
}
inline bool isSeparator(const POINTL& p) { return p.x == kPointSeparator || p.y == kPointSeparator; }

// A new empty list (count 1) of the given capacity in records, or null.
PointList* pointListCreate(int32_t capacity = kPointListGrowth);
// Appends (x, y), growing the block when full (the block may move: *list is updated). Returns
// the list, or null when it could not grow; the list is then unchanged and still the caller's.
PointList* pointListAppend(int32_t x, int32_t y, PointList** list);
void pointListRelease(PointList*& list);
// Reverses the order of the points (records 1 .. count - 1); the header stays.
void pointListReverse(PointList* list);
// Appends the Bresenham points of the line from (x0, y0) to (x1, y1), both ends included and in
// that order; a line and its reverse give the same pixels. 0 when the list could not grow (the
// points appended before stay).
int pointListAppendLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, PointList** list);

// Smallest and largest x and y of the points that are not separators, all four INCLUSIVE
// (unlike the exclusive right and top of other rectangles). 0 with a zero rectangle when the
// list holds no point.
int pointListBounds(const PointList* list, RECTL* bounds);

// One pixel blended with the colour (bytes blue, green, red) at trunc(opacity * 2.55) strength,
// weighted by the mask when it is an 8-bit raster of the raster's size.
int plotPixelMasked(const Raster* raster, int32_t y, int32_t x, const BYTE* colorBgr,
                    const Raster* mask, int32_t opacity);
int plotPixel(const Raster* raster, int32_t y, int32_t x, const BYTE* colorBgr);
void drawLineMasked(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Raster* raster,
                    const BYTE* colorBgr, const Raster* mask, int32_t opacity);
void drawPolylineMasked(const PointList* list, const Raster* raster, const BYTE* colorBgr,
                        const Raster* mask, int32_t opacity);
void drawPolyline(const PointList* list, const Raster* raster, const BYTE* colorBgr);
// Even-odd fill of all paths; 0 when the list has no point or working memory is short.
int fillPolygonMasked(const PointList* list, const Raster* raster, const BYTE* colorBgr,
                      const Raster* mask, int32_t opacity);
int fillPolygon(const PointList* list, const Raster* raster, const BYTE* colorBgr);

int isContourPixel(const BYTE* rowStart, int32_t x, int32_t bitsPerPixel);
// Outlines of all set regions of an 8- or 24-bit raster, collinear points removed; null for
// another depth or when memory runs short. The caller releases the list.
PointList* traceContours(const Raster* raster);
// Removes the inner points of straight runs from record index `from` on.
void removeCollinearPoints(PointList* list, int32_t from);
