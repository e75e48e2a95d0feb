// Copies a raster into another as if the source had four margins: a positive margin adds room
// on that side, a negative one cuts rows or columns off the source.
#pragma once

#include "picture/raster.h"

int copyRasterAtOffset(Raster source, Raster dest, int32_t top, int32_t left, int32_t bottom,
                       int32_t right);
