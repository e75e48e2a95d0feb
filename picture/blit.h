// The masked blit with opacity, coverage and keep-H/S/V, and the solid-colour painting through
// shapes that shares its rules.
#pragma once

#include <cstdint>

#include "picture/raster.h"


// Keep-channel bits: the destination keeps its hue, saturation or value.
enum : int32_t { KEEP_HUE = 1, KEEP_SATURATION = 2, KEEP_VALUE = 4 };

// Direct-mode strength: 255 for 0 %, else trunc(min(255, max(1, percent * 2.55 + 0.5))).
int32_t opacityStrength(int32_t percent);
// Coverage-mode fraction: percent * 0.01 limited to 0.01 .. 1.0.
double coverageFraction(int32_t percent);

// Weight 0..255 of one pixel of a stroke that accumulates coverage; updates *coverage. At least
// one of the mask bytes is given.
int32_t strokeCoverageWeight(const BYTE* destMask, const BYTE* sourceMask, BYTE* coverage,
                             double fraction);

// Copies the source rectangle (right and top exclusive) to (destX, destY), weighted by the
// masks that fit (see the mask rules), the opacity and the coverage raster; keep flags on
// 24 -> 24. Source and destination may share pixels: an overlapping source goes through a
// temporary copy. 1 when pixels were processed, 0 when nothing was done.
int blitMasked(const Raster* source, const Raster* sourceMask, RECTL sourceRect,
               const Raster* dest, const Raster* destMask, int32_t destX, int32_t destY,
               const Raster* coverage, int32_t opacity, int32_t keepFlags);

// Paints one colour through an optional 8-bit shape placed by shapePoint (the shape pixel on
// the rectangle's lower left corner). Writes the clipped rectangle and point back.
int paintColorMasked(ColorValue color, const Raster* shape, POINTL* shapePoint,
                     const Raster* dest, const Raster* destMask, RECTL* rect,
                     const Raster* coverage, int32_t opacity, int32_t keepFlags);

// Fills a rectangle with a colour (bytes blue, green, red) through an optional shape, with its
// own coverage rule; a palette marks a palette picture, whose fill is the nearest entry. Shapes
// are refused on palette pictures (they would blend indices). Writes the clipped rectangle and
// point back.
int fillRectWithColorMasked(RECTL* rect, const Raster* dest, POINTL* shapePoint,
                            const Raster* shape, const BYTE* colorBgr, const Raster* coverage,
                            int32_t opacity, const PaletteRef* palette);
int fillRectWithColor(RECTL* rect, const Raster* dest, POINTL* shapePoint, const Raster* shape,
                      const BYTE* colorBgr);
