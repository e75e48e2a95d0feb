// Colour lookup curves applied to a picture window in the operation frame: the pixels of a grey
// or true-colour picture (weighted by the mask on request), the palette of a palette picture,
// or the mask itself; in place with an undo step, or into a new picture window.
#pragma once

#include <cstdint>

#include "ops/kernels/clut_curve.h"

struct PictureWindow;

// The curve set as the kernels take it (position 0 master, 1 red, 2 green, 3 blue). 1 when it
// ran; 0 for a missing window, a black-and-white picture, a shortage or a refused undo step
// (the source then unchanged).
int applyClut(PictureWindow* window, int32_t newWindow, int32_t useMask, int32_t maskPlane,
              ClutCurve* const* curves, int32_t count);
