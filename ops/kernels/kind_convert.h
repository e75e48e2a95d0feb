// The pixel work of converting a picture between the four kinds, between two rasters of the
// same size: the source as it is, the destination allocated by the caller at the target
// kind's depth.
#pragma once

#include <cstdint>

#include "picture/raster.h"

// The palette a converted picture gets.
struct KindPalette {
  ColorValue colors[256];
  int32_t count = 0;
};

// Converts source (of sourceKind, its palette given for black and white and palette colour)
// into dest of destKind and fills `palette` with the result's palette: the target kind's
// default, except grey from palette colour (the grey ramp), palette colour from grey (the
// source's palette), from true colour (the 216-colour cube, ordered dithering) and from black
// and white (the source's two colours, the pixels holding the bits as indices 0 and 1).
// threshold is the b/w threshold of the settings (grey pictures use a fixed 128);
// errorDiffusion chooses error diffusion for the target black and white. 1 when converted;
// 0 when refused (equal kinds, sizes or depths that do not fit) or short of working memory,
// with dest and palette unchanged.
int convertKindPixels(const Raster& source, PictureKind sourceKind, const PaletteRef& sourcePalette,
                      const Raster& dest, PictureKind destKind, uint8_t threshold,
                      int errorDiffusion, KindPalette& palette);
