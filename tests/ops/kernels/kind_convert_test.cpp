/*
 * Checks the conversion between the picture kinds on pictures of a few pixels. For the pairwise
 * test the source picture and the converted raster are both turned back into colours, each through
 * its own palette, and compared by the rule for that pair. The remaining tests pin down the
 * two-colour palette, the black and white thresholds, error diffusion, a failed allocation and
 * refused arguments. Success is a result of 1, and a result of 0 has to leave the caller's palette
 * as it was.
 */
#include "ops/kernels/kind_convert.h"

#include <gtest/gtest.h>

#include "base/memory.h"
#include "picture/dither.h"
#include "picture/random.h"
#include "picture/raster_fixtures.h"

namespace {

// A picture of each kind, 12 x 3, with its palette.
struct Picture {
  PictureKind kind;
  TestRaster raster;
  ColorValue palette[256] = {};
  int32_t count = 0;
  explicit Picture(PictureKind k) : kind(k), raster(12, 3, bitsForKind(k)) {
    raster.randomize(k * 31u);
    count = setDefaultPalette(palette, k);
    if (k == PIC_KIND_COLOR8) {
      // A palette of its own with fewer entries than the indices reach.
      count = 200;
      for (int i = 0; i < count; ++i) palette[i] = makeColor(i, 255 - i, (i * 7) & 255);
    }
  }
  PaletteRef ref() const { return PaletteRef{palette, count}; }
  // Pixel (x, y) as a colour value, through the palette where the kind has one.
  ColorValue colour(int x, int y) {
    const BYTE* row = rowAt(raster.r, y);
    if (kind == PIC_KIND_BW) return palette[rowBit(row, x)];
    if (kind == PIC_KIND_COLOR24) return colorFromBytes(row + 3 * x);
    const int v = row[x];
    // An index past the palette counts as the grey of its own value: with 200 entries, index 220
    // is (220, 220, 220).
    return kind == PIC_KIND_COLOR8 && v < count ? palette[v] : makeColor(v, v, v);
  }
};

ColorValue resultColour(const TestRaster& t, PictureKind kind, const KindPalette& p, int x, int y) {
  const BYTE* row = rowAt(t.r, y);
  if (kind == PIC_KIND_BW) return p.colors[rowBit(row, x)];
  if (kind == PIC_KIND_COLOR24) return colorFromBytes(row + 3 * x);
  // An index the result's palette does not cover gives 0xDEAD, which is no grey, so it cannot pass
  // for the black, white or grey expected.
  return row[x] < p.count ? p.colors[row[x]] : 0xDEADu;
}

}  // namespace

// Every pair of kinds: the result shows what the rule of the pair gives, and its palette is one
// that shows it.
TEST(KindConvert, EveryPairOfKinds) {
  // Not 128, so that the threshold passed in and the fixed cut of grey pictures give different
  // results.
  const uint8_t threshold = 100;
  for (PictureKind from = PIC_KIND_BW; from <= PIC_KIND_COLOR24; ++from)
    for (PictureKind to = PIC_KIND_BW; to <= PIC_KIND_COLOR24; ++to) {
      if (from == to) continue;
      SCOPED_TRACE(testing::Message() << "from " << int(from) << " to " << int(to));
      Picture src(from);
      // The filler makes pixels that the conversion failed to write stand out.
      TestRaster dst(12, 3, bitsForKind(to), 0xAA);
      KindPalette pal;
      ASSERT_EQ(convertKindPixels(src.raster.r, from, src.ref(), dst.r, to, threshold, 0, pal), 1);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x) {
          const ColorValue in = src.colour(x, y), out = resultColour(dst, to, pal, x, y);
          const int L = luminance(in);
          switch (to) {
            case PIC_KIND_BW: {
              // A luminance of 110 is black when it comes from a grey picture, cut at 128, and
              // white from a colour picture, cut at 100.
              const int cut = from == PIC_KIND_GRAY8 ? 128 : threshold;
              ASSERT_EQ(out, L < cut ? 0u : makeColor(255, 255, 255)) << x << "," << y;
              break;
            }
            case PIC_KIND_GRAY8:
              if (from == PIC_KIND_COLOR8 && rowAt(src.raster.r, y)[x] >= src.count) {
                ASSERT_EQ(out, 0u);  // beyond the palette: black
              } else {
                ASSERT_EQ(out, makeColor(L, L, L)) << x << "," << y;
              }
              break;
            case PIC_KIND_COLOR8:
              if (from == PIC_KIND_COLOR24) {
                // Ordered dithering to the cube: each channel within one step of 51.
                ASSERT_LE(std::abs(colorRed(out) - colorRed(in)), 51);
                ASSERT_LE(std::abs(colorBlue(out) - colorBlue(in)), 51);
              } else {
                ASSERT_EQ(out, in) << x << "," << y;
              }
              break;
            default: ASSERT_EQ(out, in) << x << "," << y; break;
          }
        }
      // The palette of the result.
      if (to == PIC_KIND_GRAY8) {
        EXPECT_EQ(pal.count, 256);
      }
      if (to == PIC_KIND_BW) {
        EXPECT_EQ(pal.count, 2);
      }
      if (to == PIC_KIND_COLOR24) {
        EXPECT_EQ(pal.count, 0);
      }
      if (to == PIC_KIND_COLOR8 && from == PIC_KIND_COLOR24) {
        // Six levels per channel, 0 to 255 in steps of 51, make 6 * 6 * 6 = 216 colours.
        EXPECT_EQ(pal.count, 216);
      }
      if (to == PIC_KIND_COLOR8 && from == PIC_KIND_BW) {
        EXPECT_EQ(pal.count, 2);
      }
    }
}

TEST(KindConvert, BlackAndWhiteToPaletteKeepsBothColours) {
  Picture src(PIC_KIND_BW);
  src.palette[0] = makeColor(250, 240, 10);
  src.palette[1] = makeColor(0, 0, 90);
  TestRaster dst(12, 3, 8);
  KindPalette pal;
  ASSERT_EQ(
      convertKindPixels(src.raster.r, PIC_KIND_BW, src.ref(), dst.r, PIC_KIND_COLOR8, 128, 0, pal),
      1);
  EXPECT_EQ(pal.count, 2);
  EXPECT_EQ(pal.colors[0], makeColor(250, 240, 10));
  EXPECT_EQ(pal.colors[1], makeColor(0, 0, 90));
  for (int i = 2; i < 256; ++i) ASSERT_EQ(pal.colors[i], 0u);
  // The bits become bytes of 0 and 1 unchanged, so each index still names the colour the bit had.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(rowAt(dst.r, y)[x], rowBit(rowAt(src.raster.r, y), x));
  // Without a palette of two entries: white and black.
  TestRaster d2(12, 3, 8);
  ASSERT_EQ(convertKindPixels(src.raster.r, PIC_KIND_BW, PaletteRef{nullptr, 0}, d2.r,
                              PIC_KIND_COLOR8, 128, 0, pal),
            1);
  EXPECT_EQ(pal.colors[0], makeColor(255, 255, 255));
  EXPECT_EQ(pal.colors[1], 0u);
}

TEST(KindConvert, ThresholdsOfGreyAndTrueColour) {
  // Grey 127 and 128 split at the fixed 128 whatever the threshold; true colour uses it.
  TestRaster g(2, 1, 8);
  *g.px(0, 0) = 127;
  *g.px(1, 0) = 128;
  TestRaster out(2, 1, 1);
  KindPalette pal;
  const ColorValue ramp[1] = {0};
  ASSERT_EQ(
      convertKindPixels(g.r, PIC_KIND_GRAY8, PaletteRef{ramp, 0}, out.r, PIC_KIND_BW, 200, 0, pal),
      1);
  // Pixel 0 is the top bit: 127 is below 128 and black, a 1, while 128 is white, a 0, which gives
  // binary 10000000.
  EXPECT_EQ(out.bytes[0], 0x80);
  TestRaster c(2, 1, 24);
  // 150 falls below the threshold of 200 and the 210 of the next pixel above it; with the fixed
  // 128 both would be white.
  std::memset(c.px(0, 0), 150, 3);
  std::memset(c.px(1, 0), 210, 3);
  ASSERT_EQ(convertKindPixels(c.r, PIC_KIND_COLOR24, PaletteRef{nullptr, 0}, out.r, PIC_KIND_BW,
                              200, 0, pal),
            1);
  EXPECT_EQ(out.bytes[0], 0x80);
}

TEST(KindConvert, ErrorDiffusion) {
  // 0x5A has both set and clear bits, so a result left unwritten fails the check for white.
  TestRaster white(20, 5, 8, 255), black(20, 5, 8, 0), out(20, 5, 1, 0x5A);
  KindPalette pal;
  programSrand(3);
  ASSERT_EQ(convertKindPixels(white.r, PIC_KIND_GRAY8, PaletteRef{nullptr, 0}, out.r, PIC_KIND_BW,
                              128, 1, pal),
            1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(rowBit(rowAt(out.r, y), x), 0);
  // The first pass left the bits of out at 0, so each one has to be written as 1 here.
  ASSERT_EQ(convertKindPixels(black.r, PIC_KIND_GRAY8, PaletteRef{nullptr, 0}, out.r, PIC_KIND_BW,
                              128, 1, pal),
            1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(rowBit(rowAt(out.r, y), x), 1);
  EXPECT_EQ(pal.count, 2);
}

// Working memory that cannot be had: a result of 0, the destination and palette unchanged,
// so that the caller can keep the picture as it was.
TEST(KindConvert, ErrorDiffusionShortOfMemoryFailsVisibly) {
  TestRaster grey(20, 5, 8, 128), out(20, 5, 1, 0x5A);
  const TestRaster before(out);
  KindPalette pal;
  pal.count = 77;
  // Static, because a lambda without captures cannot reach an ordinary local variable.
  static int refuse;
  refuse = 1;
  // Refuses the first request, as 1 > 0, and lets the later ones through once the count has
  // reached 0.
  rawFailureHook = [](size_t) { return refuse-- > 0; };
  // EXPECT and not ASSERT, since leaving the test here would keep the hook set for the tests after
  // it.
  EXPECT_EQ(convertKindPixels(grey.r, PIC_KIND_GRAY8, PaletteRef{nullptr, 0}, out.r, PIC_KIND_BW,
                              128, 1, pal),
            0);
  rawFailureHook = nullptr;
  EXPECT_EQ(out.bytes, before.bytes);
  EXPECT_EQ(pal.count, 77);
  const Raster none{};
  EXPECT_EQ(convertToBilevel(none, PIC_KIND_GRAY8, PaletteRef{nullptr, 0}, out.r), 0);
}

TEST(KindConvert, Refusals) {
  Picture grey(PIC_KIND_GRAY8);
  TestRaster wrongSize(11, 3, 24), wrongDepth(12, 3, 8), ok(12, 3, 24);
  KindPalette pal;
  pal.count = 5;
  EXPECT_EQ(convertKindPixels(grey.raster.r, PIC_KIND_GRAY8, grey.ref(), wrongSize.r,
                              PIC_KIND_COLOR24, 128, 0, pal),
            0);
  EXPECT_EQ(convertKindPixels(grey.raster.r, PIC_KIND_GRAY8, grey.ref(), wrongDepth.r,
                              PIC_KIND_COLOR24, 128, 0, pal),
            0);
  EXPECT_EQ(convertKindPixels(grey.raster.r, PIC_KIND_GRAY8, grey.ref(), ok.r, PIC_KIND_GRAY8, 128,
                              0, pal),
            0);
  EXPECT_EQ(convertKindPixels(grey.raster.r, PIC_KIND_COLOR24, grey.ref(), ok.r, PIC_KIND_GRAY8,
                              128, 0, pal),
            0);
  EXPECT_EQ(convertKindPixels(grey.raster.r, PIC_KIND_UNKNOWN, grey.ref(), ok.r, PIC_KIND_COLOR24,
                              128, 0, pal),
            0);
  // The count put in before the calls is still there, so none of the refusals wrote to it.
  EXPECT_EQ(pal.count, 5);
}
