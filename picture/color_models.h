// Hue, saturation and value in two precisions: doubles (0..1, hue in degrees) for the flood
// fill and colour replace, integers (hue in tenths of a degree, S and V 0..1000) for the
// colour views and the keep-H/S/V blits.
#pragma once

#include <cstdint>

void rgbToHsv(double red, double green, double blue, double* hue, double* saturation,
              double* value);
// Hues outside 0..360 are wrapped into it, S and V are clamped to 0..1, so every output is set.
void hsvToRgb(double* red, double* green, double* blue, double hue, double saturation,
              double value);

void rgbToHsvInt(int red, int green, int blue, int32_t* hue, int32_t* saturation,
                 int32_t* value);
// Hues are wrapped modulo 3600, S and V clamped to 0..1000.
void hsvToRgbInt(uint8_t* red, uint8_t* green, uint8_t* blue, int32_t hue, int32_t saturation,
                 int32_t value);
