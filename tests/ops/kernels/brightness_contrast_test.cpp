/*
 * Checks brightnessContrastKernel against a plain scalar rule and against fixed values.
 * reference() works out one channel: brightness first, then a stretch or squeeze around the
 * middle, then the mask weighting. ramp() sends all 256 inputs through the kernel for the edge
 * cases, while the random rounds run kernel and rule on two copies of one raster and compare their
 * bytes.
 */
#include "ops/kernels/brightness_contrast.h"

#include <gtest/gtest.h>

#include "kernel_paths.h"
#include "picture/raster_fixtures.h"

namespace {

// The rule for one channel value.
int reference(int v, int m, bool weighted, int contrast, int brightness) {
  const double f = 1 + contrast * 0.01;
  // With a mask the shift itself is weighted: v 100, brightness 100 and m 128 give (128 * 200 +
  // 100 * 127) / 255 = 150. The 64-bit sum cannot overflow for any 32-bit brightness.
  const int64_t t = weighted ? (int64_t{m} * (v + int64_t{brightness}) + v * (255 - m)) / 255
                             : v + int64_t{brightness};
  const int vb = t >= 255 ? 255 : t < 0 ? 0 : static_cast<int>(t);
  double d, r;
  // Each half has its own fixed point, 127 or 128. At contrast 25, 100 becomes 127 - 27 * 1.25 =
  // 93.25, cut to 93.
  if (vb <= 127) {
    d = (127 - vb) * f;
    d = d > 127 ? 127 : d;
    d = d < 0 ? 0 : d;
    r = 127 - d;
  } else {
    d = (vb - 128) * f;
    d = d > 127 ? 127 : d;
    d = d < 0 ? 0 : d;
    r = 128 + d;
  }
  if (!weighted) return static_cast<int>(r);
  // The mask weighs a second time here, mixing with the brightened vb and not with the original v.
  return static_cast<int>((r * m + vb * (255 - m)) * 0.00392156862745098);
}

// A negative m means no mask at all; otherwise every mask pixel holds m.
std::vector<int> ramp(int contrast, int brightness, int m = -1) {
  TestRaster t(256, 1, 8), mask(256, 1, 8, static_cast<BYTE>(m < 0 ? 0 : m));
  for (int v = 0; v < 256; ++v) *t.px(v, 0) = static_cast<BYTE>(v);
  brightnessContrastKernel(t.r, m < 0 ? nullptr : &mask.r, contrast, brightness);
  std::vector<int> out(256);
  for (int v = 0; v < 256; ++v) out[v] = *t.px(v, 0);
  return out;
}

}  // namespace

class BrightnessContrastPaths : public KernelPaths {};
VIREL_KERNEL_PATHS(BrightnessContrastPaths);

TEST_P(BrightnessContrastPaths, EdgeValues) {
  std::vector<int> id(256);
  for (int v = 0; v < 256; ++v) id[v] = v;
  EXPECT_EQ(ramp(0, 0), id);
  EXPECT_EQ(ramp(0, 0, 128), id);
  EXPECT_EQ(ramp(40, -70, 0), id);  // mask 0 keeps every value
  const std::vector<int> flat = ramp(-100, 0);
  for (int v = 0; v < 256; ++v) ASSERT_EQ(flat[v], v <= 127 ? 127 : 128) << v;
  // 63 lies 64 below 127; doubled to 128 it is capped at 127 and gives 0, whereas 64 gives 127 -
  // 126 = 1.
  const std::vector<int> up = ramp(100, 0);
  EXPECT_EQ(up[63], 0);
  EXPECT_EQ(up[64], 1);
  EXPECT_EQ(up[127], 127);
  EXPECT_EQ(up[128], 128);
  EXPECT_EQ(up[191], 254);
  EXPECT_EQ(up[192], 255);
  const std::vector<int> q = ramp(25, 0);
  EXPECT_EQ(q[100], 93);
  EXPECT_EQ(q[200], 218);
  EXPECT_EQ(ramp(0, 100)[155], 255);
  EXPECT_EQ(ramp(0, 100)[154], 254);
  EXPECT_EQ(ramp(0, -100)[100], 0);
  EXPECT_EQ(ramp(0, -100)[101], 1);
  EXPECT_EQ(ramp(0, 100, 128)[100], 150);
  EXPECT_EQ(ramp(55, -30, 255), ramp(55, -30));
  // Values far outside the dialog's range stay within 0..255.
  for (int v : ramp(INT32_MAX, INT32_MIN)) ASSERT_TRUE(v >= 0 && v <= 255);
  for (int v : ramp(INT32_MIN, INT32_MAX, 77)) ASSERT_TRUE(v >= 0 && v <= 255);
}

TEST_P(BrightnessContrastPaths, MatchesTheRuleOverSizesDepthsAndMasks) {
  TestSequence next{5};
  for (int round = 0; round < 80; ++round) {
    const int bits = next(2) ? 24 : 8;
    const int w = 1 + next(round % 4 == 0 ? 150 : 20), h = 1 + next(4);
    TestRaster a(w, h, bits), mask(w, h, 8);
    a.randomize(round);
    mask.randomize(round + 50);
    TestRaster b(a);
    const int contrast = next(201) - 100, brightness = next(201) - 100;
    const bool masked = next(2);
    brightnessContrastKernel(a.r, masked ? &mask.r : nullptr, contrast, brightness);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < bits / 8; ++c) {
          BYTE& p = b.px(x, y)[c];
          p = static_cast<BYTE>(reference(p, rowAt(mask.r, y)[x], masked, contrast, brightness));
        }
    ASSERT_EQ(a.bytes, b.bytes) << "round " << round;
  }
}

TEST(BrightnessContrast, OtherDepthsAndMasksThatDoNotFit) {
  TestRaster bw(16, 1, 1, 0x3C);
  brightnessContrastKernel(bw.r, nullptr, 50, 50);
  EXPECT_EQ(bw.bytes[0], 0x3C);
  TestRaster t(4, 1, 8, 50), small(2, 1, 8, 255);
  brightnessContrastKernel(t.r, &small.r, 0, 50);
  EXPECT_EQ(*t.px(0, 0), 50);
  // The copy keeps the width that was just refused, so missing data has to count before the size
  // does.
  Raster empty = small.r;
  empty.data = nullptr;
  brightnessContrastKernel(t.r, &empty, 0, 50);  // a mask without data: no weighting
  EXPECT_EQ(*t.px(0, 0), 100);
}
