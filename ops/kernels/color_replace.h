// Colour replace: pixels near a search colour take the character of a replacing colour. In
// 24-bit pixels the match is by hue; the pixel takes the replacing hue, and its saturation and
// (unless the intensity is kept) its value shift by the two colours' difference. 8-bit values,
// and 24-bit pixels treated as grey, match and shift by value.
#pragma once

#include <cstdint>

#include "picture/raster.h"

// The form in which the configuration stores colours: red + 256 * green + 65536 * blue. It is
// not the colour value (blue in the low byte); these two convert between them. Bytes above
// the three are ignored.
ColorValue colorFromRgbLong(int32_t stored);
int32_t rgbLongFromColor(ColorValue color);

// Changes an 8- or 24-bit raster in place (other depths stay). tolerance / 256 is the half
// width of the hue window (times 360 degrees) and of the value window. Weighting is on when
// useMask is set and the mask (8 bits, the raster's size) has data: mask 0 keeps a pixel,
// else new = (new * m + old * (255 - m)) / 255. keepIntensity keeps the value of 24-bit
// pixels; greyFlag treats a 24-bit raster as grey (the mean of its channels).
void colorReplaceKernel(Raster raster, const Raster* mask, int useMask, ColorValue search,
                        ColorValue replacing, int32_t tolerance, int keepIntensity, int greyFlag);
