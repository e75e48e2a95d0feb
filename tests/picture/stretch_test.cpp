/*
 * Checks the scaling copies: free nearest-pixel stretching, with or without a colour table,
 * whole-number enlarging and reducing, and the same with a mask tinted over the picture. Source
 * and target each come with their own rectangle, whose right and top edges are exclusive, and a
 * call returns 1 when done or 0 when refused. Pixels are picked, not averaged, so each expected
 * byte can be traced to one source pixel. The last test recomputes the tint for whole pictures and
 * compares every channel.
 */
#include "picture/stretch.h"

#include <gtest/gtest.h>

#include "raster_fixtures.h"

namespace {
// Each source byte holds its own column number, so the target row reads as the list of source
// columns that were picked.
std::vector<int> columnsTaken(int dw) {
  TestRaster s(4, 1, 8), d(dw, 1, 8);
  for (int i = 0; i < 4; ++i) s.bytes[i] = (BYTE)i;
  EXPECT_EQ(stretchCopy(&s.r, RECTL{0, 0, 4, 1}, &d.r, RECTL{0, 0, dw, 1}), 1);
  return std::vector<int>(d.bytes.begin(), d.bytes.begin() + dw);
}
}  // namespace

TEST(Stretch, NearestColumns) {
  // The results match trunc(i * 4 / dw): for dw = 3 the positions 0, 1.33 and 2.67 give columns 0,
  // 1 and 2.
  EXPECT_EQ(columnsTaken(2), (std::vector<int>{0, 2}));
  EXPECT_EQ(columnsTaken(3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(columnsTaken(8), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
}

TEST(Stretch, DepthsAndTable) {
  TestRaster red(1, 1, 24), blue(1, 1, 24), g(1, 1, 8);
  red.bytes[2] = 255;
  blue.bytes[0] = 255;
  const RECTL one{0, 0, 1, 1};
  stretchCopy(&red.r, one, &g.r, one);
  // Going from colour to grey weighs the channels: full red gives 54 and full blue only 18.
  EXPECT_EQ(g.bytes[0], 54);
  stretchCopy(&blue.r, one, &g.r, one);
  EXPECT_EQ(g.bytes[0], 18);
  ColorValue table[256];
  // Each channel of the table behaves differently: red falls, green rises and blue stays 7, so a
  // swapped channel would show.
  for (int v = 0; v < 256; ++v) table[v] = makeColor(255 - v, v, 7);
  TestRaster s8(1, 1, 8, 10), d24(1, 1, 24);
  // Grey 10 picks entry 10 whole: red 245, green 10, blue 7, stored in reverse order.
  stretchCopyLut(&s8.r, one, &d24.r, one, table);
  EXPECT_EQ(d24.bytes[0], 7);
  EXPECT_EQ(d24.bytes[1], 10);
  EXPECT_EQ(d24.bytes[2], 245);
  TestRaster s24(1, 1, 24), e24(1, 1, 24);
  s24.bytes[0] = 1; s24.bytes[1] = 2; s24.bytes[2] = 3;
  stretchCopyLut(&s24.r, one, &e24.r, one, table);  // channel by channel
  // Blue 1 takes the blue of entry 1, green 2 the green of entry 2, and red 3 the red of entry 3,
  // which is 255 - 3 = 252.
  EXPECT_EQ(e24.bytes[0], 7);
  EXPECT_EQ(e24.bytes[1], 2);
  EXPECT_EQ(e24.bytes[2], 252);
  TestRaster bw(1, 1, 1);
  EXPECT_EQ(stretchCopy(&bw.r, one, &g.r, one), 0);
}

TEST(Stretch, IntegerEnlargeAndReduce) {
  // The fill of 9 is neither 0 nor 1, so a target pixel that was skipped would be noticed.
  TestRaster bw(2, 1, 1), d(6, 3, 8, 9);
  bw.bytes[0] = 0x80;
  // One-bit pixels arrive in the 8-bit target as the plain bit values 1 and 0, not as 0 and 255.
  ASSERT_EQ(enlargeInteger(&bw.r, RECTL{0, 0, 2, 1}, &d.r, RECTL{0, 0, 6, 3}, 3), 1);
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(std::vector<int>(d.px(0, y), d.px(0, y) + 6), (std::vector<int>{1, 1, 1, 0, 0, 0}));
  // The target has to be the source times the factor: 2 * 3 is 6, so a width of 7 is refused.
  EXPECT_EQ(enlargeInteger(&bw.r, RECTL{0, 0, 2, 1}, &d.r, RECTL{0, 0, 7, 3}, 3), 0);
  Raster none = bw.r;
  none.data = nullptr;
  EXPECT_EQ(enlargeInteger(&none, RECTL{0, 0, 2, 1}, &d.r, RECTL{0, 0, 6, 3}, 3), 0);
  TestRaster s(4, 4, 24), r(2, 2, 24);
  s.randomize(3);
  TestRaster copy(4, 4, 24);
  ASSERT_EQ(enlargeInteger(&s.r, RECTL{0, 0, 4, 4}, &copy.r, RECTL{0, 0, 4, 4}, 1), 1);
  EXPECT_TRUE(copy.samePixels(s));
  ASSERT_EQ(reduceInteger(&s.r, RECTL{0, 0, 4, 4}, &r.r, RECTL{0, 0, 2, 2}, 2), 1);
  // Reducing by 2 keeps the pixel at (2x, 2y) of each block: target (1, 1) is source (2, 2).
  EXPECT_EQ(0, std::memcmp(r.px(1, 1), s.px(2, 2), 3));
  EXPECT_EQ(reduceInteger(&s.r, RECTL{0, 0, 4, 4}, &r.r, RECTL{0, 0, 2, 2}, 1), 0);
}

TEST(Stretch, MaskOverlay) {
  TestRaster pic(2, 2, 24, 255), mask(2, 2, 8, 0), d(1, 1, 24);
  const ColorValue red = makeColor(255, 0, 0);
  // The intensity of 10 is raised to 20 percent. Mask 0 then gives t = 0.2 * 255 = 51, so white
  // keeps 204 in blue and green while red stays 255.
  ASSERT_EQ(reduceWithMaskOverlay(&pic.r, &mask.r, &red, RECTL{0, 0, 2, 2}, &d.r, RECTL{0, 0, 1, 1}, 2, 10), 1);
  EXPECT_EQ(d.bytes[0], 204);
  EXPECT_EQ(d.bytes[1], 204);
  EXPECT_EQ(d.bytes[2], 255);
  const ColorValue green = makeColor(0, 255, 0);
  TestRaster e(2, 2, 24);
  // An intensity of 150 is lowered to 100 percent, so mask 0 covers the picture completely with
  // the tint.
  ASSERT_EQ(enlargeWithMaskOverlay(&pic.r, &mask.r, &green, RECTL{0, 0, 1, 1}, &e.r, RECTL{0, 0, 2, 2}, 2, 150), 1);
  EXPECT_EQ(e.bytes[0], 0);
  EXPECT_EQ(e.bytes[1], 255);
  EXPECT_EQ(e.bytes[2], 0);
  // Mask alone: white where it lets through, the mask colour where it protects.
  mask.bytes[0] = 255;
  TestRaster f(2, 1, 24);
  // With no picture the intensity of 50 does not thin the colour: the protected pixel is full
  // green.
  ASSERT_EQ(enlargeWithMaskOverlay(nullptr, &mask.r, &green, RECTL{0, 0, 2, 1}, &f.r, RECTL{0, 0, 2, 1}, 1, 50), 1);
  EXPECT_EQ(f.bytes[0], 255);
  EXPECT_EQ(f.bytes[3], 0);
  EXPECT_EQ(f.bytes[4], 255);
  // Neither: white. A rectangle outside a lone mask is refused.
  TestRaster w(1, 1, 24, 0);
  ASSERT_EQ(enlargeWithMaskOverlay(nullptr, nullptr, nullptr, RECTL{0, 0, 1, 1}, &w.r, RECTL{0, 0, 1, 1}, 1, 50), 1);
  EXPECT_EQ(w.bytes[1], 255);
  EXPECT_EQ(enlargeWithMaskOverlay(nullptr, &mask.r, nullptr, RECTL{1, 1, 3, 3}, &e.r, RECTL{0, 0, 2, 2}, 1, 50), 0);
  TestRaster bw(2, 2, 1);
  EXPECT_EQ(enlargeWithMaskOverlay(&bw.r, nullptr, nullptr, RECTL{0, 0, 1, 1}, &e.r, RECTL{0, 0, 1, 1}, 1, 50), 0);
}

// Every mask value on grey and true-colour pictures, copied 1:1, reduced and enlarged, against
// the tint rule: t = trunc(f * (255 - m)), colour = (picture * (255 - t) + tint * t) / 255.
TEST(Stretch, MaskOverlayOfEveryMaskValue) {
  const ColorValue tint = makeColor(200, 30, 90);
  // The tint again in the byte order of a 24-bit row, so that c indexes the picture and the tint
  // alike.
  const BYTE tintBgr[3] = {90, 30, 200};
  for (int32_t bits : {8, 24}) {
    for (int intensity : {10, 55, 100}) {
      // Labels a failure with both loop values in one number: 24 bits at intensity 55 reads 24055.
      SCOPED_TRACE(bits * 1000 + intensity);
      const double f = std::min(100, std::max(20, intensity)) * 0.01;
      TestRaster pic(256, 6, bits), mask(256, 6, 8);
      pic.randomize(static_cast<uint32_t>(bits + intensity));
      // Every row holds all 256 mask values, shifted by 85 from the row below, so reading the
      // wrong row gives a different mask value.
      for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 256; ++x) *mask.px(x, y) = static_cast<BYTE>((x + 85 * y) & 255);
      auto expected = [&](int32_t x, int32_t y, int c) {
        const int m = *mask.px(x, y);
        // The cast cuts the fraction: intensity 55 with mask 0 gives 140.25, so t is 140.
        const int t = static_cast<int>(f * (255 - m));
        const int p = bits == 8 ? *pic.px(x, y) : pic.px(x, y)[c];
        return (p * (255 - t) + tintBgr[c] * t) / 255;
      };
      TestRaster one(256, 6, 24), half(128, 3, 24), twice(20, 6, 24);
      ASSERT_EQ(enlargeWithMaskOverlay(&pic.r, &mask.r, &tint, RECTL{0, 0, 256, 6}, &one.r, RECTL{0, 0, 256, 6}, 1,
                                       static_cast<uint8_t>(intensity)),
                1);
      ASSERT_EQ(reduceWithMaskOverlay(&pic.r, &mask.r, &tint, RECTL{0, 0, 256, 6}, &half.r, RECTL{0, 0, 128, 3}, 2,
                                      static_cast<uint8_t>(intensity)),
                1);
      // A 5 x 3 piece away from the origin goes to a 10 x 6 area that starts at x = 10, so mixing
      // up the two offsets would fail.
      ASSERT_EQ(enlargeWithMaskOverlay(&pic.r, &mask.r, &tint, RECTL{100, 2, 105, 5}, &twice.r,
                                       RECTL{10, 0, 20, 6}, 2, static_cast<uint8_t>(intensity)),
                1);
      for (int c = 0; c < 3; ++c) {
        for (int32_t y = 0; y < 6; ++y)
          for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(one.px(x, y)[c], expected(x, y, c)) << x << "," << y;
        for (int32_t y = 0; y < 3; ++y)
          for (int32_t x = 0; x < 128; ++x) ASSERT_EQ(half.px(x, y)[c], expected(2 * x, 2 * y, c)) << x << "," << y;
        for (int32_t y = 0; y < 6; ++y)
          for (int32_t x = 10; x < 20; ++x)
            ASSERT_EQ(twice.px(x, y)[c], expected(100 + (x - 10) / 2, 2 + y / 2, c)) << x << "," << y;
      }
    }
  }
}
