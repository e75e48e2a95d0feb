/*
 * Tests the replacement of one colour by another within a tolerance. windowsFor() turns the search
 * colour and tolerance into hue and brightness windows, and reference() uses them to pick pixels
 * and move them towards the new colour, weighted by an optional mask. True-colour pixels are
 * chosen by hue alone, grey ones by brightness. Random rasters compare the kernel with this rule
 * byte for byte, and small hand-made rasters fix particular results.
 */
#include "ops/kernels/color_replace.h"

#include <gtest/gtest.h>

#include "kernel_paths.h"
#include "picture/color_models.h"
#include "picture/raster_fixtures.h"

namespace {

// 1/255 as a factor. Results are cut to whole bytes, so even the last bit of this product can
// decide between two values.
constexpr double kC255 = 0.00392156862745098;

// Two hue ranges in degrees, needed when the window crosses 0, and one brightness range from 0 to
// 1. Without a crossing both hue ranges are the same.
struct Windows {
  double lo1, hi1, lo2, hi2, low, high;
};

Windows windowsFor(ColorValue search, int tolerance) {
  // The tolerance counts in 256ths: 10 gives 0.0390625, which is 14.06 degrees of hue to each
  // side.
  const double t = tolerance * 0.00390625;
  double hs, ss, vs;
  rgbToHsv(colorRed(search) * kC255, colorGreen(search) * kC255, colorBlue(search) * kC255, &hs,
           &ss, &vs);
  Windows w{};
  // From tolerance 128 on, the window reaches half a circle to both sides and takes in every hue.
  if (t >= 0.5) {
    w = {0, 360, 0, 360, 0, 0};
  } else {
    // For hue 0 and tolerance 20, lo is -28.125, so the window splits into 0 to 28.125 and 331.875
    // to 360.
    const double lo = hs - 360 * t, hi = hs + 360 * t;
    if (lo < 0)
      w = {0, hi, lo + 360, 360, 0, 0};
    else if (hi > 360)
      w = {lo, 360, 0, hi - 360, 0, 0};
    else
      w = {lo, hi, lo, hi, 0, 0};
  }
  w.low = vs - t < 0 ? 0 : vs - t;
  w.high = vs + t > 1 ? 1 : vs + t;
  return w;
}

double lim(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
// Cuts and does not round, so a product just under 98 becomes 97.
BYTE byteOf(double x) { return static_cast<BYTE>(static_cast<int>(x * 255.0)); }
BYTE mix(int n, int old, int m) {
  // Replacing 255 by 0 at weight 128 gives 255 * 127 / 255 = 127; the reverse gives 128.
  const int v = (n * m + old * (255 - m)) / 255;
  return static_cast<BYTE>(v >= 255 ? 255 : v < 0 ? 0 : v);
}

// The rule written out pixel by pixel.
void reference(TestRaster& t, const TestRaster* mask, ColorValue search, ColorValue repl, int tol,
               bool keep, bool grey) {
  const Windows w = windowsFor(search, tol);
  double hs, ss, vs, hr, sr, vr;
  rgbToHsv(colorRed(search) * kC255, colorGreen(search) * kC255, colorBlue(search) * kC255, &hs,
           &ss, &vs);
  rgbToHsv(colorRed(repl) * kC255, colorGreen(repl) * kC255, colorBlue(repl) * kC255, &hr, &sr,
           &vr);
  for (int y = 0; y < t.r.height; ++y)
    for (int x = 0; x < t.r.width; ++x) {
      BYTE* p = t.px(x, y);
      const int m = mask ? rowAt(mask->r, y)[x] : 255;
      // A mask of 0 skips the pixel before any colour arithmetic, so it keeps its exact bytes.
      if (m == 0) continue;
      if (t.r.bitsPerPixel == 8 || grey) {
        // Grey mode on 24 bits uses the mean of the three channels as brightness and later writes
        // one value to all three, so colour is lost in the pixels it changes.
        const double i = t.r.bitsPerPixel == 8 ? p[0] * kC255
                                               : (p[0] + p[1] + p[2]) * 0.3333333333333333 * kC255;
        if (i > w.high || i < w.low) continue;
        // The distance from the search brightness is kept and carried over to the new colour; keep
        // plays no part on this branch.
        const int n = byteOf(lim((i - vs) + vr));
        const BYTE v = mask ? mix(n, p[0], m) : static_cast<BYTE>(n);
        for (int c = 0; c < t.r.bitsPerPixel / 8; ++c) p[c] = v;
        continue;
      }
      double h, s, v;
      rgbToHsv(p[2] * kC255, p[1] * kC255, p[0] * kC255, &h, &s, &v);
      // Saturation and brightness are not tested here, so dark and pale pixels of the right hue
      // are changed too.
      if (!((h >= w.lo1 && h <= w.hi1) || (h >= w.lo2 && h <= w.hi2))) continue;
      double r, g, b;
      // The hue is replaced outright, while saturation moves by the difference of the two colours.
      // Brightness moves likewise unless keep is set.
      hsvToRgb(&r, &g, &b, hr, lim((s - ss) + sr), keep ? v : lim((v - vs) + vr));
      const int n[3] = {byteOf(b), byteOf(g), byteOf(r)};
      for (int c = 0; c < 3; ++c) p[c] = mask ? mix(n[c], p[c], m) : static_cast<BYTE>(n[c]);
    }
}

void pixel(TestRaster& t, int x, int r, int g, int b) {
  t.px(x, 0)[0] = static_cast<BYTE>(b);
  t.px(x, 0)[1] = static_cast<BYTE>(g);
  t.px(x, 0)[2] = static_cast<BYTE>(r);
}

std::vector<int> rgb(TestRaster& t, int x) { return {t.px(x, 0)[2], t.px(x, 0)[1], t.px(x, 0)[0]}; }

}  // namespace

TEST(ColorReplace, StoredLongsAreNotColourValues) {
  // Stored red + 256 green + 65536 blue; the colour value holds blue in its low byte.
  EXPECT_EQ(colorFromRgbLong(16711935), makeColor(255, 0, 255));
  EXPECT_EQ(colorFromRgbLong(65280), makeColor(0, 255, 0));
  EXPECT_EQ(colorFromRgbLong(255), makeColor(255, 0, 0));
  EXPECT_EQ(colorFromRgbLong(0x00FF0000), makeColor(0, 0, 255));
  EXPECT_EQ(rgbLongFromColor(makeColor(255, 0, 0)), 255);
  EXPECT_EQ(rgbLongFromColor(makeColor(0, 0, 255)), 65536 * 255);
  // The top byte of a colour value is dropped on the way to the stored long.
  EXPECT_EQ(rgbLongFromColor(makeColor(1, 2, 3) | 0xAB000000u), 1 + 256 * 2 + 65536 * 3);
  for (int32_t v : {0, 1, 77, 65535, 123456, 16777215})
    EXPECT_EQ(rgbLongFromColor(colorFromRgbLong(v)), v);
  EXPECT_EQ(colorFromRgbLong(static_cast<int32_t>(0x7F123456)), colorFromRgbLong(0x123456));
}

class ColorReplacePaths : public KernelPaths {};
VIREL_KERNEL_PATHS(ColorReplacePaths);

TEST_P(ColorReplacePaths, MatchesTheRuleOverColoursTolerancesAndMasks) {
  TestSequence next{99};
  for (int round = 0; round < 160; ++round) {
    const int bits = round % 3 == 0 ? 8 : 24;
    const int w = 1 + next(round % 4 == 0 ? 80 : 20), h = 1 + next(4);
    TestRaster a(w, h, bits);
    a.randomize(round);
    // Pixels of a few hues and greys, so that every window catches some.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; x += 2) {
        BYTE* p = a.px(x, y);
        const int v = next(256);
        // Each channel is either v or half of it, which gives greys and a handful of hues and not
        // an even spread.
        for (int c = 0; c < bits / 8; ++c) p[c] = static_cast<BYTE>(next(3) ? v : v / 2);
      }
    TestRaster b(a), mask(w, h, 8);
    mask.randomize(round + 7);
    for (int x = 0; x < w; x += 4) rowAt(mask.r, 0)[x] = next(2) ? 0 : 255;
    // Runs of eight and more protected and fully open pixels.
    for (int y = 1; y < h; ++y)
      for (int x = 0; x < w; ++x)
        rowAt(mask.r, y)[x] = (x / 11 + y) % 3 == 0   ? 0
                              : (x / 11 + y) % 3 == 1 ? 255
                                                      : rowAt(mask.r, y)[x];
    const ColorValue search = makeColor(next(256), next(256), next(256));
    const ColorValue repl = makeColor(next(256), next(256), next(256));
    // Every fifth round uses at least 128, where the hue test lets every pixel through.
    const int tol = round % 5 == 0 ? 128 + next(128) : next(64);
    // The grey flag is set only for 24 bits, since 8-bit pixels take the grey branch in any case.
    const bool keep = next(2), grey = bits == 24 && round % 7 == 0, masked = next(2);
    SCOPED_TRACE(testing::Message()
                 << "round " << round << " " << w << "x" << h << "x" << bits << " tol " << tol
                 << " keep " << keep << " grey " << grey << " masked " << masked);
    colorReplaceKernel(a.r, &mask.r, masked, search, repl, tol, keep, grey);
    reference(b, masked ? &mask : nullptr, search, repl, tol, keep, grey);
    ASSERT_EQ(a.bytes, b.bytes);
  }
}

TEST_P(ColorReplacePaths, TrueColourCases) {
  const ColorValue red = makeColor(255, 0, 0), green = makeColor(0, 255, 0),
                   blue = makeColor(0, 0, 255);
  // Pure red to pure blue at tolerance 0; a grey pixel keeps its grey.
  TestRaster t(16, 1, 24);
  pixel(t, 0, 255, 0, 0);
  pixel(t, 1, 200, 0, 0);
  // A grey pixel has saturation 0, and 0 - 1 + 1 is still 0 for two pure colours, so it stays grey
  // whether or not its hue matches.
  pixel(t, 2, 128, 128, 128);
  pixel(t, 3, 255, 64, 0);
  TestRaster u(t);
  colorReplaceKernel(t.r, nullptr, 0, red, blue, 0, 0, 0);
  EXPECT_EQ(rgb(t, 0), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(rgb(t, 1), (std::vector<int>{0, 0, 200}));
  EXPECT_EQ(rgb(t, 2), (std::vector<int>{128, 128, 128}));
  EXPECT_EQ(rgb(t, 3), (std::vector<int>{255, 64, 0}));  // hue about 15 degrees: outside
  // Tolerance 10 (14.06 degrees) keeps red 255, 64, 0; tolerance 20 turns it green.
  colorReplaceKernel(u.r, nullptr, 0, red, green, 10, 1, 0);
  EXPECT_EQ(rgb(u, 3), (std::vector<int>{255, 64, 0}));
  // Works on the result of the previous call, which is sound for pixel 3 because tolerance 10 left
  // it alone.
  colorReplaceKernel(u.r, nullptr, 0, red, green, 20, 1, 0);
  EXPECT_EQ(rgb(u, 3), (std::vector<int>{0, 255, 0}));
  // Weighting 128 on the red pixel: 127, 0, 128; weighting 0 keeps it.
  TestRaster v(2, 1, 24), m(2, 1, 8);
  pixel(v, 0, 255, 0, 0);
  pixel(v, 1, 255, 0, 0);
  *m.px(0, 0) = 128;
  colorReplaceKernel(v.r, &m.r, 1, red, blue, 0, 0, 0);
  EXPECT_EQ(rgb(v, 0), (std::vector<int>{127, 0, 128}));
  EXPECT_EQ(rgb(v, 1), (std::vector<int>{255, 0, 0}));
  // Tolerance 128: every pixel takes the replacing hue.
  TestRaster all(4, 1, 24);
  pixel(all, 0, 10, 200, 30);
  pixel(all, 1, 0, 0, 255);
  colorReplaceKernel(all.r, nullptr, 0, red, green, 128, 1, 0);
  double h, s, val;
  rgbToHsv(all.px(0, 0)[2] * kC255, all.px(0, 0)[1] * kC255, all.px(0, 0)[0] * kC255, &h, &s, &val);
  // The channels were cut to whole bytes, so the hue read back is only near 120.
  EXPECT_NEAR(h, 120, 1);
  EXPECT_EQ(rgb(all, 1), (std::vector<int>{0, 255, 0}));
}

TEST(ColorReplace, HueWindowAcrossZero) {
  // 60 * 170 / 255 gives hue 40, far enough from 0 for an undivided window. This test checks the
  // helper windowsFor() and not the kernel.
  const Windows w = windowsFor(makeColor(255, 170, 0) /* hue 40 */, 20);
  EXPECT_DOUBLE_EQ(w.lo1, 40 - 28.125);
  const Windows z = windowsFor(makeColor(255, 0, 0), 20);  // hue 0: [0, 28.125] and [331.875, 360]
  EXPECT_DOUBLE_EQ(z.hi1, 28.125);
  EXPECT_DOUBLE_EQ(z.lo2, 331.875);
}

TEST_P(ColorReplacePaths, GreyCases) {
  const ColorValue g200 = makeColor(200, 200, 200), g100 = makeColor(100, 100, 100);
  TestRaster t(256, 1, 8);
  for (int v = 0; v < 256; ++v) *t.px(v, 0) = static_cast<BYTE>(v);
  TestRaster u(t), same(t);
  colorReplaceKernel(t.r, nullptr, 0, g200, g100, 0, 0, 0);
  for (int v = 0; v < 256; ++v) ASSERT_EQ(*t.px(v, 0), v == 200 ? 100 : v) << v;
  colorReplaceKernel(u.r, nullptr, 0, g200, g100, 10, 1, 0);
  // Tolerance 10 spans 10 / 256 * 255 = 9.96 grey levels, so 191 and 209 are inside while 190 and
  // 210 are not. 194 would be 94 in whole numbers but falls just short and is cut to 93.
  const std::pair<int, int> want[] = {{190, 190}, {191, 91},  {194, 93}, {200, 100},
                                      {202, 101}, {209, 109}, {210, 210}};
  for (auto [in, out] : want) EXPECT_EQ(*u.px(in, 0), out) << in;
  // Equal colours: a value whose scaled result falls just below a whole number loses one.
  colorReplaceKernel(same.r, nullptr, 0, makeColor(98, 98, 98), makeColor(98, 98, 98), 0, 0, 0);
  EXPECT_EQ(*same.px(98, 0), 97);
  // The 24-bit grey mode gives the 8-bit values in all three channels.
  TestRaster c(256, 1, 24);
  for (int v = 0; v < 256; ++v) pixel(c, v, v, v, v);
  // keep is 0 here and was 1 for the 8-bit raster, yet the same table is expected, as grey pixels
  // ignore it.
  colorReplaceKernel(c.r, nullptr, 0, g200, g100, 10, 0, 1);
  for (auto [in, out] : want) EXPECT_EQ(rgb(c, in), (std::vector<int>{out, out, out})) << in;
}

TEST(ColorReplace, OtherDepthsAndMasksThatDoNotFit) {
  TestRaster bw(16, 1, 1, 0x0F);
  colorReplaceKernel(bw.r, nullptr, 0, 0, 0xFFFFFF, 255, 0, 0);
  EXPECT_EQ(bw.bytes[0], 0x0F);
  TestRaster t(4, 1, 8, 50), small(2, 1, 8, 255);
  // The pixels match the search colour exactly, so only the ill-fitting mask can be what keeps
  // them at 50.
  colorReplaceKernel(t.r, &small.r, 1, makeColor(50, 50, 50), 0, 0, 0, 0);
  EXPECT_EQ(*t.px(0, 0), 50);
  colorReplaceKernel(t.r, &small.r, 0, makeColor(50, 50, 50), 0, 0, 0, 0);  // mask not used
  EXPECT_EQ(*t.px(0, 0), 0);
}
