/*
 * Converts colours between red, green, blue and hue, saturation, value, once in doubles and once
 * in scaled integers. Both directions divide the hue circle into six sectors, and the inverse
 * functions bring their inputs into range first. The integer pair truncates along the way, so a
 * round trip can shift a component slightly.
 */
#include "picture/color_models.h"

#include <algorithm>
#include <cmath>

// The largest component picks the sector, with ties going to red, then green. Greys get hue and
// saturation 0. For (1, 0, 0.5) the hue is first -30, then 330 degrees.
void rgbToHsv(double r, double g, double b, double* hue, double* saturation, double* value) {
  const double mx = std::max(r, std::max(g, b));
  const double mn = std::min(r, std::min(g, b));
  *value = mx;
  const double s = mx == 0.0 ? 0.0 : (mx - mn) / mx;
  *saturation = s;
  double h = 0.0;
  if (s != 0.0) {
    const double d = mx - mn;
    if (r == mx)
      h = (g - b) / d;
    else if (g == mx)
      h = (b - r) / d + 2.0;
    else
      h = (r - g) / d + 4.0;
  }
  h = h * 60.0;
  if (h < 0.0) h += 360.0;
  *hue = h;
}

void hsvToRgb(double* red, double* green, double* blue, double hue, double s, double v) {
  // With the constant first in the inner max, a NaN ends up as 0.
  s = std::min(1.0, std::max(0.0, s));
  v = std::min(1.0, std::max(0.0, v));
  if (s == 0.0) {
    *red = *green = *blue = v;
    return;
  }
  // Written as a negated range test so that NaN enters as well.
  if (!(hue >= 0.0 && hue < 360.0)) {
    hue = std::fmod(hue, 360.0);
    if (hue < 0.0) hue += 360.0;
    if (!(hue >= 0.0 && hue < 360.0)) hue = 0.0;  // NaN, or -tiny + 360 rounding to 360
  }
  const double h = hue * (1.0 / 60.0);
  const int i = static_cast<int>(std::floor(h));
  const double f = h - i;
  const double p = v * (1.0 - s);
  const double q = v * (1.0 - s * f);
  const double t = v * (1.0 - s * (1.0 - f));
  switch (i) {
    case 0: *red = v; *green = t; *blue = p; break;
    case 1: *red = q; *green = v; *blue = p; break;
    case 2: *red = p; *green = v; *blue = t; break;
    case 3: *red = p; *green = q; *blue = v; break;
    case 4: *red = t; *green = p; *blue = v; break;
    default: *red = v; *green = p; *blue = q; break;
  }
}

void rgbToHsvInt(int red, int green, int blue, int32_t* hue, int32_t* saturation,
                 int32_t* value) {
  // Components become 0 to 1000, so 128 turns into 501.
  const int32_t r = red * 1000 / 255, g = green * 1000 / 255, b = blue * 1000 / 255;
  const int32_t mx = std::max(r, std::max(g, b));
  const int32_t mn = std::min(r, std::min(g, b));
  *value = mx;
  const int32_t s = mx == 0 ? 0 : (mx - mn) * 1000 / mx;
  *saturation = s;
  int32_t h = 0;
  // A positive saturation implies d is at least 1, so the divisions are defined. For (255, 128,
  // 0), h is 50 hundredths of a sector, or 300 after the factor 6.
  if (s > 0) {
    const int32_t d = mx - mn;
    if (r == mx)
      h = (g - b) * 100 / d;
    else if (g == mx)
      h = (b - r) * 100 / d + 200;
    else
      h = (r - g) * 100 / d + 400;
    h *= 6;
    if (h < 0) h += 3600;
  }
  *hue = h;
}

void hsvToRgbInt(uint8_t* red, uint8_t* green, uint8_t* blue, int32_t hue, int32_t s,
                 int32_t v) {
  s = std::min<int32_t>(1000, std::max<int32_t>(0, s));
  v = std::min<int32_t>(1000, std::max<int32_t>(0, v));
  const int32_t w = v * 255;
  if (s == 0) {
    *red = *green = *blue = static_cast<uint8_t>(w / 1000);
    return;
  }
  hue %= 3600;
  if (hue < 0) hue += 3600;
  // Thousandths of a sector: hue 300 gives sector 0 with f = 500. At full saturation and value
  // that yields p = 0 and t = 128, hence (255, 128, 0).
  const int32_t a = hue * 10 / 6;
  const int32_t i = a / 1000;
  const int32_t f = a - i * 1000;
  // W * 1000 reaches 2.55e8: 32 bits suffice.
  const uint8_t p = static_cast<uint8_t>((w * (1000 - s) + 500000) / 1000000);
  const uint8_t q = static_cast<uint8_t>((w * (1000 - s * f / 1000) + 500000) / 1000000);
  const uint8_t t = static_cast<uint8_t>((w * (1000 - (1000 - f) * s / 1000) + 500000) / 1000000);
  const uint8_t vv = static_cast<uint8_t>(static_cast<int32_t>(w * 0.001 + 0.5));
  switch (i) {
    case 0: *red = vv; *green = t; *blue = p; break;
    case 1: *red = q; *green = vv; *blue = p; break;
    case 2: *red = p; *green = vv; *blue = t; break;
    case 3: *red = p; *green = q; *blue = vv; break;
    case 4: *red = t; *green = p; *blue = vv; break;
    default: *red = vv; *green = p; *blue = q; break;
  }
}
