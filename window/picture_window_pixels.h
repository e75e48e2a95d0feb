// Raster work on a picture window's record: fills that need the window's palette, error
// diffusion between two windows' pictures and the window's display gamma table.
#pragma once

#include <cstdint>

#include "picture/raster.h"
#include "window/picture_window.h"

// The window's display colour table as a palette reference (count 0 without a header).
PaletteRef displayPaletteRef(const PictureWindow* window);

// fillRectWithColorMasked of the raster engine, with the window telling whether the picture is
// a palette picture and giving its colours.
int fillRectWithColorMasked(RECTL* rect, const Raster* dest, POINTL* shapePoint,
                            const Raster* shape, const BYTE* colorBgr, const Raster* coverage,
                            int32_t opacity, const PictureWindow* window);

// Error diffusion of the source window's grey, palette or true-colour picture into the
// destination window's 1-bit picture of the same size. 1 when converted; 0 (destination
// unchanged) for other sizes or kinds, or when working memory is short.
int convertToBilevel(const PictureWindow* source, PictureWindow* dest);

// Rebuilds the window's 256-entry display table from its display gamma; returns 256.
int32_t updateDisplayGammaTable(PictureWindow* window);

// Makes the display gamma permanent: grey and true-colour pixels go through its table (weighted
// by the mask when the window works through a mask of the picture's size); black-and-white and
// palette pictures, whose pixels are indices, have their colours mapped instead. Nothing is
// applied for a gamma of exactly 1.0 or a picture without pixels; the picture is marked changed
// in every case.
void applyPictureGamma(PictureWindow* window);
