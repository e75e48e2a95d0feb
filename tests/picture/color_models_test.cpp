/*
 * Checks the conversions between RGB and HSV in both directions, in an integer and a
 * floating-point form. The integer form counts hue in tenths of a degree and saturation and value
 * in thousandths; the other uses degrees and 0..1. Fixed cases pin the rounding, and the rest
 * cover hue wrapping, clamping and the loss in a round trip.
 */
#include "picture/color_models.h"

#include <gtest/gtest.h>

namespace {
struct IntCase { int r, g, b; int32_t h, s, v; };
}

TEST(ColorModels, RgbToHsvIntTable) {
  // Results are truncated: 128 / 255 is 501.96 thousandths and gives 501. Greys have no hue and
  // must report 0.
  const IntCase cases[] = {
      {255, 0, 0, 0, 1000, 1000},   {0, 255, 0, 1200, 1000, 1000}, {0, 0, 255, 2400, 1000, 1000},
      {255, 0, 10, 3582, 1000, 1000}, {255, 0, 1, 0, 1000, 1000},  {128, 128, 128, 0, 0, 501},
      {0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t h, s, v;
    rgbToHsvInt(c.r, c.g, c.b, &h, &s, &v);
    EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(v, c.v);
  }
}

TEST(ColorModels, HsvToRgbIntRoundTripsAndWraps) {
  uint8_t r, g, b;
  // 501 * 255 / 1000 is 127.755 and truncates to 127, so grey 128 comes back one lower.
  hsvToRgbInt(&r, &g, &b, 0, 0, 501);
  EXPECT_EQ(r, 127); EXPECT_EQ(g, 127); EXPECT_EQ(b, 127);
  hsvToRgbInt(&r, &g, &b, 0, 1000, 1000);
  EXPECT_EQ(r, 255); EXPECT_EQ(g, 0); EXPECT_EQ(b, 0);
  hsvToRgbInt(&r, &g, &b, 1200, 1000, 1000);
  EXPECT_EQ(r, 0); EXPECT_EQ(g, 255); EXPECT_EQ(b, 0);
  uint8_t r2, g2, b2;
  for (int32_t h : {3600, 7200, -3600}) {
    hsvToRgbInt(&r2, &g2, &b2, h, 700, 800);
    hsvToRgbInt(&r, &g, &b, 0, 700, 800);
    EXPECT_EQ(r, r2); EXPECT_EQ(g, g2); EXPECT_EQ(b, b2);
  }
  hsvToRgbInt(&r, &g, &b, 100, 5000, 9999);  // clamped, not wrapped bytes
  hsvToRgbInt(&r2, &g2, &b2, 100, 1000, 1000);
  EXPECT_EQ(r, r2); EXPECT_EQ(g, g2); EXPECT_EQ(b, b2);
  // Saturated colours come back exactly through the integer pair.
  for (int c = 0; c < 256; c += 15) {
    int32_t h, s, v;
    rgbToHsvInt(255, c, 0, &h, &s, &v);
    hsvToRgbInt(&r, &g, &b, h, s, v);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(b, 0);
    // Green is carried by the hue alone here, which is truncated on the way, hence the tolerance.
    EXPECT_NEAR(g, c, 3);
  }
}

TEST(ColorModels, DoubleForms) {
  double h, s, v;
  rgbToHsv(1, 1, 1, &h, &s, &v);
  EXPECT_EQ(h, 0); EXPECT_EQ(s, 0); EXPECT_EQ(v, 1);
  rgbToHsv(0, 0, 1, &h, &s, &v);
  EXPECT_DOUBLE_EQ(h, 240);
  rgbToHsv(1, 0, 0.5, &h, &s, &v);
  EXPECT_DOUBLE_EQ(h, 330);
  // No valid result is -1, so an output left unwritten would show.
  double r = -1, g = -1, b = -1;
  hsvToRgb(&r, &g, &b, 360, 1, 1);
  EXPECT_EQ(r, 1); EXPECT_EQ(g, 0); EXPECT_EQ(b, 0);
  r = g = b = -1;
  hsvToRgb(&r, &g, &b, 480, 1, 1);  // wrapped to 120
  EXPECT_EQ(r, 0); EXPECT_EQ(g, 1); EXPECT_EQ(b, 0);
  r = g = b = -1;
  hsvToRgb(&r, &g, &b, -120, 2, 1);  // 240, S clamped to 1
  EXPECT_EQ(r, 0); EXPECT_EQ(g, 0); EXPECT_EQ(b, 1);
}
