/*
 * Checks masked blits and colour fills on rasters of 8 and 24 bits. Random blits run twice on
 * equal copies, once through the code under test and once through a slow per-pixel reference, and
 * both the pixels and the coverage must agree byte for byte. Fills with runs of weights are
 * compared with a formula written out in the test. The remaining cases pin single numbers:
 * strengths, clipping, overlap and how coverage builds up from call to call. Results are exact
 * integers, so the order of multiplying and dividing is part of what is tested.
 */
#include "picture/blit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "picture/color_models.h"
#include "raster_fixtures.h"

namespace {

// Per-pixel reference written from the rules, without any fast path.
void referenceBlit(const Raster* src, const Raster* sm, RECTL r, const Raster* dst,
                   const Raster* dm, int dx, int dy, const Raster* cov, int opacity, int keep) {
  // A mask that is not 8 bit or not the size of its raster is dropped, not clipped. This comes
  // first because dropping both masks switches to the plain copy below.
  if (dm && !(dm->bitsPerPixel == 8 && sameSize(*dm, *dst))) dm = nullptr;
  if (sm && !(sm->bitsPerPixel == 8 && sameSize(*sm, *src))) sm = nullptr;
  if (cov && !sameSize(*cov, *dst)) cov = nullptr;
  r.xRight = std::min(r.xRight, src->width);
  r.yTop = std::min(r.yTop, src->height);
  // What a negative offset cuts off moves the source edge inwards, then a source edge still below
  // 0 pushes the target on. With xLeft -2 and dx -3, xLeft becomes 1 and dx 0; with xLeft -2 and
  // dx 1, they become 0 and 3.
  if (dx < 0) { r.xLeft -= dx; dx = 0; }
  if (dy < 0) { r.yBottom -= dy; dy = 0; }
  if (r.xLeft < 0) { dx -= r.xLeft; r.xLeft = 0; }
  if (r.yBottom < 0) { dy -= r.yBottom; r.yBottom = 0; }
  int w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  if (dx + w >= dst->width) w = dst->width - dx;
  if (dy + h >= dst->height) h = dst->height - dy;
  if (!(r.xLeft < src->width && r.yBottom < src->height && dx < dst->width && dy < dst->height && w > 0 && h > 0)) return;
  // Opacity 0 stands for full strength, 255. Other values are scaled and held in 1..255, so 1
  // gives 3 (2.55 + 0.5, truncated).
  const int hh = opacity == 0 ? 255 : (int)std::min(255.0, std::max(1.0, opacity * 2.55 + 0.5));
  // The limit for coverage treats 0 differently from the strength above: opacity 0 gives 0.01
  // here, not 1.
  const double frac = std::min(1.0, std::max(0.01, opacity * 0.01));
  const int sb = src->bitsPerPixel / 8, db = dst->bitsPerPixel / 8;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int sx = r.xLeft + i, sy = r.yBottom + j, tx = dx + i, ty = dy + j;
      const BYTE* S = rowAt(*src, sy) + sx * sb;
      BYTE* D = rowAt(*dst, ty) + tx * db;
      BYTE C[3] = {S[0], sb == 3 ? S[1] : S[0], sb == 3 ? S[2] : S[0]};
      // Each bit of keep retains one part of the destination: 1 hue, 2 saturation, 4 value. Pixels
      // are stored blue, green, red, hence index 2 is passed as red.
      if (keep && sb == 3 && db == 3) {
        int h1, s1, v1, h2, s2, v2;
        rgbToHsvInt(S[2], S[1], S[0], &h1, &s1, &v1);
        rgbToHsvInt(D[2], D[1], D[0], &h2, &s2, &v2);
        if (keep & 1) h1 = h2;
        if (keep & 2) s1 = s2;
        if (keep & 4) v1 = v2;
        hsvToRgbInt(&C[2], &C[1], &C[0], h1, s1, v1);
      }
      // Without a mask neither opacity nor coverage plays a part, and the coverage stays as it
      // was. Keep still counts, since C already holds the mixed colour.
      if (!sm && !dm) {
        if (db == 1) D[0] = sb == 1 ? S[0] : (BYTE)((S[0] + S[1] + S[2]) / 3);
        else { D[0] = C[0]; D[1] = C[1]; D[2] = C[2]; }
        continue;
      }
      const BYTE* s = sm ? rowAt(*sm, sy) + sx : nullptr;
      const BYTE* d = dm ? rowAt(*dm, ty) + tx : nullptr;
      int wt;
      if (cov) {
        // The call also updates the coverage byte, so it must run once per pixel, even where the
        // weight turns out to be 0.
        wt = strokeCoverageWeight(d, s, rowAt(*cov, ty) + tx, frac);
        if (wt <= 0) continue;
      } else if (s && d) wt = *d * *s * hh / 65025;
      else if (d) wt = *d * hh / 255;
      else wt = *s * hh / 255;
      if (db == 1) {
        // Colour to grey truncates twice, first after the division by 3 and then after the one by
        // 255. Merging the divisions would shift some results by one.
        if (sb == 1) D[0] = (BYTE)((S[0] * wt + D[0] * (255 - wt)) / 255);
        else D[0] = (BYTE)((((S[0] + S[1] + S[2]) * wt / 3) + D[0] * (255 - wt)) / 255);
      } else {
        if (sb == 3 && db == 3 && wt == 0) continue;
        for (int k = 0; k < 3; ++k) D[k] = (BYTE)((C[k] * wt + D[k] * (255 - wt)) / 255);
      }
    }
}

}  // namespace

// Each test of this suite runs for both values of the Bool parameter and must match the same
// reference.
class BlitPaths : public VectorOrPortable {};
INSTANTIATE_TEST_SUITE_P(VectorOrPortable, BlitPaths, ::testing::Bool());

namespace {

// Rounds of blits of random rasters (sides below sizes: source width and height, destination
// width and height) against the reference. The masks and the coverage are random bytes, or
// runs of none, full and partial weights as drawn areas give them.
void blitRounds(uint32_t seed, int rounds, const int (&sizes)[4], bool runMasks) {
  // A fixed seed makes every run repeat the same cases. The state is shared by all draws, so
  // adding, removing or reordering one changes all the rounds after it.
  auto next = [&](int n) { seed = seed * 1103515245u + 12345u; return (int)((seed >> 16) % (uint32_t)n); };
  auto runs = [&](TestRaster& m) {
    for (size_t i = 0; i < m.bytes.size();) {
      const int kind = next(3), run = 1 + next(40);
      const BYTE v = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<BYTE>(next(256));
      for (int k = 0; k < run && i < m.bytes.size(); ++k) m.bytes[i++] = kind == 2 ? static_cast<BYTE>(next(256)) : v;
    }
  };
  for (int round = 0; round < rounds; ++round) {
    const int sbits = next(2) ? 24 : 8, dbits = next(2) ? 24 : 8;
    const int sw = 1 + next(sizes[0]), sh = 1 + next(sizes[1]), dw = 1 + next(sizes[2]), dh = 1 + next(sizes[3]);
    // The source mask has the source's size, the other mask and the coverage the destination's, so
    // none of them is dropped for its size.
    TestRaster src(sw, sh, sbits), dst(dw, dh, dbits), sm(sw, sh, 8), dm(dw, dh, 8), cov(dw, dh, 8);
    src.randomize(round * 3 + 1);
    dst.randomize(round * 5 + 2);
    if (runMasks) {
      runs(sm);
      runs(dm);
      runs(cov);
    } else {
      sm.randomize(round * 7 + 3);
      dm.randomize(round * 11 + 4);
      cov.randomize(round * 13 + 5);
    }
    if (next(3) == 0) std::fill(cov.bytes.begin(), cov.bytes.end(), 0);
    const int masks = next(4);
    const bool useCov = next(3) == 0;
    // Draws 0 on purpose in about a quarter of the rounds and otherwise 0 to 129, which also
    // covers values above 100.
    const int opacity = next(4) == 0 ? 0 : next(130);
    const int keep = (sbits == 24 && dbits == 24 && next(3) == 0) ? 1 + next(6) : 0;
    // Left and bottom start at -2 and may lie beyond the raster, and right may be less than left.
    // Empty, inverted and overhanging rectangles thus all occur, and nothing may be painted where
    // nothing remains.
    RECTL r{next(sw + 4) - 2, next(sh + 4) - 2, next(sw + 6), next(sh + 6)};
    const int dx = next(dw + 6) - 4, dy = next(dh + 6) - 4;
    // Copied before the blit, as both the destination and the coverage are changed by it.
    TestRaster dst2(dst), cov2(cov);
    const Raster* smp = (masks & 1) ? &sm.r : nullptr;
    const Raster* dmp = (masks & 2) ? &dm.r : nullptr;
    blitMasked(&src.r, smp, r, &dst.r, dmp, dx, dy, useCov ? &cov.r : nullptr, opacity, keep);
    referenceBlit(&src.r, smp, r, &dst2.r, dmp, dx, dy, useCov ? &cov2.r : nullptr, opacity, keep);
    ASSERT_TRUE(dst.samePixels(dst2)) << "round " << round;
    ASSERT_TRUE(cov.samePixels(cov2)) << "round " << round;
  }
}

}  // namespace

TEST_P(BlitPaths, FastPathsMatchReferenceOnRandomRasters) { blitRounds(7, 400, {23, 17, 29, 13}, false); }

// Wide rows of runs: whole runs are copied or left, the partial ones blended.
TEST_P(BlitPaths, RunMasksMatchReference) { blitRounds(11, 400, {90, 9, 90, 9}, true); }

TEST(Blit, OpacityAndMaskRules) {
  EXPECT_EQ(opacityStrength(0), 255);
  EXPECT_EQ(opacityStrength(1), 3);
  // 2.55 is slightly less than its decimal value in binary, so 50 * 2.55 + 0.5 stays just under
  // 128 and truncates to 127.
  EXPECT_EQ(opacityStrength(50), 127);
  EXPECT_EQ(opacityStrength(100), 255);
  EXPECT_EQ(opacityStrength(300), 255);
  TestRaster src(2, 1, 24, 200), dst(2, 1, 24, 10), sm(2, 1, 8, 128);
  ASSERT_EQ(blitMasked(&src.r, &sm.r, RECTL{0, 0, 2, 1}, &dst.r, nullptr, 0, 0, nullptr, 100, 0), 1);
  EXPECT_EQ(dst.bytes[0], (200 * 128 + 10 * 127) / 255);
  // No masks: opacity is ignored, the copy is exact.
  TestRaster d2(2, 1, 24, 10);
  blitMasked(&src.r, nullptr, RECTL{0, 0, 2, 1}, &d2.r, nullptr, 0, 0, nullptr, 10, 0);
  EXPECT_EQ(d2.bytes[0], 200);
  // A mask of another size is ignored.
  TestRaster bad(3, 1, 8, 0), d3(2, 1, 24, 10);
  // The mask holds only 0, so applying it would leave the 10 in place.
  blitMasked(&src.r, &bad.r, RECTL{0, 0, 2, 1}, &d3.r, nullptr, 0, 0, nullptr, 100, 0);
  EXPECT_EQ(d3.bytes[0], 200);
}

TEST(Blit, Clipping) {
  TestRaster src(6, 1, 8), dst(6, 1, 8, 0);
  for (int i = 0; i < 6; ++i) src.bytes[i] = (BYTE)(i + 1);
  // The first three source pixels fall off the left side; 4, 5, 6 land at 0 to 2 and the rest of
  // the row is untouched.
  ASSERT_EQ(blitMasked(&src.r, nullptr, RECTL{0, 0, 6, 1}, &dst.r, nullptr, -3, 0, nullptr, 0, 0), 1);
  EXPECT_EQ(dst.bytes[0], 4);
  EXPECT_EQ(dst.bytes[2], 6);
  EXPECT_EQ(dst.bytes[3], 0);
  EXPECT_EQ(blitMasked(&src.r, nullptr, RECTL{0, 0, 6, 1}, &dst.r, nullptr, 6, 0, nullptr, 0, 0), 0);
  // The smallest 32-bit offset cannot be negated within 32 bits; the result must still be that
  // nothing is painted.
  EXPECT_EQ(blitMasked(&src.r, nullptr, RECTL{0, 0, 9, 9}, &dst.r, nullptr, INT32_MIN, 0, nullptr, 0, 0), 0);
  TestRaster one(1, 1, 1);
  EXPECT_EQ(blitMasked(&one.r, nullptr, RECTL{0, 0, 1, 1}, &dst.r, nullptr, 0, 0, nullptr, 0, 0), 0);
}

TEST(Blit, OverlappingRectanglesInOneRaster) {
  TestRaster r(8, 1, 8);
  for (int i = 0; i < 8; ++i) r.bytes[i] = (BYTE)i;
  // The target begins inside the source. A plain forward copy would read pixels it has just
  // written and give 0 1 0 1 0 1 0 1.
  ASSERT_EQ(blitMasked(&r.r, nullptr, RECTL{0, 0, 6, 1}, &r.r, nullptr, 2, 0, nullptr, 0, 0), 1);
  EXPECT_EQ(std::vector<BYTE>(r.bytes.begin(), r.bytes.begin() + 8), (std::vector<BYTE>{0, 1, 0, 1, 2, 3, 4, 5}));
}

TEST(Blit, CoverageSequences) {
  BYTE c = 0, s = 255;
  // The coverage records the mask reached, not the weight: half the limit gives weight 127 but
  // coverage 255. The next call therefore finds nothing left to add.
  EXPECT_EQ(strokeCoverageWeight(nullptr, &s, &c, 0.5), 127);
  EXPECT_EQ(c, 255);
  EXPECT_EQ(strokeCoverageWeight(nullptr, &s, &c, 0.5), 0);
  c = 0;
  s = 128;
  EXPECT_EQ(strokeCoverageWeight(nullptr, &s, &c, 1.0), 128);
  EXPECT_EQ(c, 128);
  EXPECT_GT(strokeCoverageWeight(nullptr, &s, &c, 1.0), 0);  // not cut either
  // A lower limit than the coverage already reached adds nothing and keeps the coverage.
  BYTE d = 255;
  c = 0;
  s = 255;
  strokeCoverageWeight(&d, &s, &c, 1.0);
  EXPECT_EQ(c, 255);
  BYTE d2 = 1;
  c = 254;  // rebuilt as 1/255, above the limit 0.6/255
  EXPECT_EQ(strokeCoverageWeight(&d2, &s, &c, 0.6), 0);
  EXPECT_EQ(c, 255);
  // Mask byte 0: nothing painted.
  BYTE zero = 0;
  c = 0;
  // s is still 255, so the zero comes from the destination mask alone.
  EXPECT_EQ(strokeCoverageWeight(&zero, &s, &c, 0.7), 0);
}

TEST(Blit, KeepValueTakesSourceHueAndSaturation) {
  TestRaster src(1, 1, 24), dst(1, 1, 24);
  src.bytes[0] = 0; src.bytes[1] = 0; src.bytes[2] = 255;   // red
  dst.bytes[0] = 60; dst.bytes[1] = 60; dst.bytes[2] = 60;  // dark grey
  blitMasked(&src.r, nullptr, RECTL{0, 0, 1, 1}, &dst.r, nullptr, 0, 0, nullptr, 0, KEEP_VALUE);
  EXPECT_EQ(dst.bytes[2], 60);
  EXPECT_EQ(dst.bytes[1], 0);
  EXPECT_EQ(dst.bytes[0], 0);
}

TEST(PaintColor, Cases) {
  TestRaster d(4, 4, 24, 0);
  RECTL r{0, 0, 4, 4};
  ASSERT_EQ(paintColorMasked(makeColor(255, 255, 255), nullptr, nullptr, &d.r, nullptr, &r, nullptr, 50, 0), 1);
  // Unlike a blit, a fill without masks obeys the opacity: strength 127 over black gives 255 * 127
  // / 255.
  EXPECT_EQ(*d.px(3, 3), 127);
  r = RECTL{0, 0, 4, 4};
  paintColorMasked(makeColor(255, 255, 255), nullptr, nullptr, &d.r, nullptr, &r, nullptr, 0, 0);
  EXPECT_EQ(*d.px(1, 1), 255);
  TestRaster g(2, 2, 8, 0);
  r = RECTL{0, 0, 2, 2};
  paintColorMasked(makeColor(255, 0, 0), nullptr, nullptr, &g.r, nullptr, &r, nullptr, 100, 0);
  // Grey targets take the luminance of the colour; the average used by the blit would give 85 for
  // pure red.
  EXPECT_EQ(g.bytes[0], 54);
  // Rectangle and point written back.
  TestRaster shape(8, 8, 8, 255), t(5, 5, 8, 0);
  // Clipping 3 columns on the left must move the point in the shape by the same 3, or the shape
  // would shift against the target.
  RECTL rr{-3, 0, 5, 5};
  POINTL pt{0, 0};
  ASSERT_EQ(paintColorMasked(makeColor(9, 9, 9), &shape.r, &pt, &t.r, nullptr, &rr, nullptr, 100, 0), 1);
  EXPECT_EQ(rr.xLeft, 0); EXPECT_EQ(rr.xRight, 5); EXPECT_EQ(pt.x, 3); EXPECT_EQ(pt.y, 0);
  // Keep saturation with a grey paint colour becomes keep-hue: the pixels turn grey.
  TestRaster c(1, 1, 24);
  c.bytes[0] = 0; c.bytes[1] = 0; c.bytes[2] = 200;
  RECTL one{0, 0, 1, 1};
  paintColorMasked(makeColor(128, 128, 128), nullptr, nullptr, &c.r, nullptr, &one, nullptr, 0, KEEP_SATURATION);
  EXPECT_EQ(c.bytes[0], c.bytes[2]);
  EXPECT_EQ(c.bytes[1], c.bytes[2]);
  // Shape and destination mask weights: 128 * 255 * 255 / 65025.
  TestRaster s2(1, 1, 8, 128), m2(1, 1, 8, 255), g2(1, 1, 8, 0);
  RECTL o2{0, 0, 1, 1};
  POINTL p2{0, 0};
  paintColorMasked(makeColor(255, 255, 255), &s2.r, &p2, &g2.r, &m2.r, &o2, nullptr, 100, 0);
  EXPECT_EQ(g2.bytes[0], 128);
}

// Masks of runs (all, nothing, partial weights) against the per-pixel rule: weight from the
// shape and/or the destination mask and the strength, d = (c w + d (255 - w)) / 255.
TEST(PaintColor, RunsOfWeightsFollowThePerPixelRule) {
  const ColorValue colour = makeColor(200, 30, 140);
  for (const int bits : {24, 8})
    for (const int opacity : {100, 0, 60})
      for (const int masks : {1, 2, 3}) {
        const int32_t w = 150, h = 7;
        TestRaster shape(w, h, 8), mask(w, h, 8), d(w, h, bits);
        d.randomize(static_cast<uint32_t>(bits + opacity + masks));
        uint32_t r = static_cast<uint32_t>(masks * 7 + opacity);
        for (TestRaster* m : {&shape, &mask})
          for (size_t i = 0; i < m->bytes.size();) {
            r = r * 1664525u + 1013904223u;
            // The top five bits give runs of 1 to 32 pixels. A partial weight stays the same
            // within its run, unlike in blitRounds.
            const size_t run = 1 + (r >> 27);
            const BYTE v = (r >> 8) % 3 == 0 ? 0 : (r >> 8) % 3 == 1 ? 255 : static_cast<BYTE>(r >> 16);
            for (size_t k = 0; k < run && i < m->bytes.size(); ++k) m->bytes[i++] = v;
          }
        TestRaster expected = d;
        const int strength = opacity == 0 ? 255 : static_cast<int>(std::min(255.0, opacity * 2.55 + 0.5));
        // The colour's parts in storage order: blue, green, red.
        const BYTE c[3] = {140, 30, 200};
        const int lum = luminance(colour);
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) {
            const int s = *shape.px(x, y), m = *mask.px(x, y);
            // With both masks the product is divided once by 255 * 255. Two full masks at opacity
            // 60 give 255 * 255 * 153 / 65025 = 153.
            const int wt = masks == 3 ? m * s * strength / 65025 : (masks == 1 ? s : m) * strength / 255;
            BYTE* p = expected.px(x, y);
            for (int k = 0; k < bits / 8; ++k)
              p[k] = static_cast<BYTE>(((bits == 8 ? lum : c[k]) * wt + p[k] * (255 - wt)) / 255);
          }
        RECTL rect{0, 0, w, h};
        POINTL at{0, 0};
        ASSERT_EQ(paintColorMasked(colour, masks & 1 ? &shape.r : nullptr, masks & 1 ? &at : nullptr, &d.r,
                                   masks & 2 ? &mask.r : nullptr, &rect, nullptr, opacity, 0),
                  1);
        EXPECT_EQ(d.bytes, expected.bytes) << bits << " bits, opacity " << opacity << ", masks " << masks;
      }
}
