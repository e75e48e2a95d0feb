// The raster work that takes a picture window's record: palette fills, error diffusion and
// the display gamma table.
#include "window/picture_window_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "picture/random.h"
#include "picture/raster_fixtures.h"

// Runs a picture window's pixel operations on small rasters and checks the resulting bytes or the
// share of white. Rectangle fills first use a palette header built by hand, then a coverage raster
// that carries state from one call to the next, so the order of those calls matters. Bilevel
// conversion goes through a fixture that pairs a source window with a 1-bit destination. The last
// test checks one entry of the gamma table.
TEST(FillRect, PaletteGreyAndCoverage) {
  PictureWindow w{};
  BYTE header[kDisplayHeaderBlockSize] = {};
  ColorValue pal[256];
  const uint32_t count = (uint32_t)setDefaultPalette(pal, PIC_KIND_COLOR8);
  std::memcpy(header + kDisplayHeaderColorsUsedOffset, &count, 4);
  std::memcpy(header + kDisplayHeaderFixedSize, pal, sizeof pal);
  w.displayHeader = reinterpret_cast<BITMAPINFO2*>(header);
  w.kind = PIC_KIND_COLOR8;
  const BYTE red[3] = {0, 0, 255};
  TestRaster p(3, 3, 8, 0);
  RECTL r{0, 0, 3, 3};
  ASSERT_EQ(fillRectWithColorMasked(&r, &p.r, nullptr, nullptr, red, nullptr, 0, &w), 1);
  EXPECT_EQ(p.bytes[0], 180);
  w.kind = PIC_KIND_GRAY8;
  // The rectangle goes in by non-const pointer, so it is set afresh before the next fill.
  r = RECTL{0, 0, 3, 3};
  fillRectWithColorMasked(&r, &p.r, nullptr, nullptr, red, nullptr, 0, &w);
  EXPECT_EQ(p.bytes[0], 54);
  // Empty palette on a palette picture: refused, nothing written.
  w.kind = PIC_KIND_COLOR8;
  // Only the colour count is cleared; the palette entries stay in the header. The 54 left by the
  // grey fill then shows that the refused call wrote nothing.
  std::memset(header + kDisplayHeaderColorsUsedOffset, 0, 4);
  r = RECTL{0, 0, 3, 3};
  EXPECT_EQ(fillRectWithColorMasked(&r, &p.r, nullptr, nullptr, red, nullptr, 0, &w), 0);
  EXPECT_EQ(p.bytes[0], 54);
  // Coverage: 252, then 255 in the coverage byte, then nothing more.
  const BYTE white[3] = {255, 255, 255};
  TestRaster d(1, 1, 24, 0), shape(1, 1, 8, 255), cov(1, 1, 8, 0);
  POINTL pt{0, 0};
  RECTL one{0, 0, 1, 1};
  fillRectWithColorMasked(&one, &d.r, &pt, &shape.r, white, &cov.r, 100, nullptr);
  EXPECT_EQ(d.bytes[0], 252);
  EXPECT_EQ(cov.bytes[0], 252);
  one = RECTL{0, 0, 1, 1};
  fillRectWithColorMasked(&one, &d.r, &pt, &shape.r, white, &cov.r, 100, nullptr);
  EXPECT_EQ(cov.bytes[0], 255);
  const BYTE after = d.bytes[0];
  one = RECTL{0, 0, 1, 1};
  fillRectWithColorMasked(&one, &d.r, &pt, &shape.r, white, &cov.r, 100, nullptr);
  EXPECT_EQ(d.bytes[0], after);
  // Opacity 0 with coverage paints nothing.
  TestRaster e(1, 1, 24, 0), cov0(1, 1, 8, 0);
  one = RECTL{0, 0, 1, 1};
  fillRectWithColorMasked(&one, &e.r, &pt, &shape.r, white, &cov0.r, 0, nullptr);
  EXPECT_EQ(e.bytes[0], 0);
  // Unsafe inputs are refused or ignored: no pixels, a 24-bit shape, a small coverage raster.
  Raster none = e.r;
  // Only the pixel pointer is cleared, so width and height still look valid.
  none.data = nullptr;
  one = RECTL{0, 0, 1, 1};
  EXPECT_EQ(fillRectWithColorMasked(&one, &none, nullptr, nullptr, white, nullptr, 0, nullptr), 0);
  TestRaster big(5, 5, 24, 0), shape24(5, 5, 24, 255), smallCov(1, 1, 8, 0);
  RECTL all{0, 0, 5, 5};
  // Pixel (4, 4) lies outside the 1x1 coverage raster, so a 255 there shows that the fill reached
  // the whole rectangle.
  EXPECT_EQ(fillRectWithColorMasked(&all, &big.r, &pt, &shape24.r, white, &smallCov.r, 100, nullptr), 1);
  EXPECT_EQ(*big.px(4, 4), 255);  // shape dropped: plain fill
}

namespace {
struct BilevelFixture {
  TestRaster src, dst;
  PictureWindow a{}, b{};
  // The windows refer to the pixels of src and dst, so what a conversion writes through b is read
  // back from dst. The 0x5A fill mixes set and clear bits, so an untouched destination counts as
  // neither all white nor all black.
  BilevelFixture(int w, int h, PictureKind kind, BYTE fill)
      : src(w, h, kind == PIC_KIND_COLOR24 ? 24 : 8, fill), dst(w, h, 1, 0x5A) {
    a.picture = src.r;
    a.kind = kind;
    b.picture = dst.r;
    b.kind = PIC_KIND_BW;
  }
  // A clear bit is white, and the leftmost pixel is the highest bit: x = 10 reads byte 1, shifted
  // right by 5.
  double whiteShare() {
    int white = 0;
    for (int y = 0; y < dst.r.height; ++y)
      for (int x = 0; x < dst.r.width; ++x) white += !((rowAt(dst.r, y)[x >> 3] >> (7 - (x & 7))) & 1);
    return double(white) / (dst.r.width * dst.r.height);
  }
};
}  // namespace

TEST(Bilevel, UniformPictures) {
  // Width a multiple of 4: the blur's reach past the row must stay inside the work rows.
  BilevelFixture white(64, 16, PIC_KIND_GRAY8, 255), black(64, 16, PIC_KIND_COLOR24, 0),
      grey(64, 64, PIC_KIND_GRAY8, 128);
  ASSERT_EQ(convertToBilevel(&white.a, &white.b), 1);
  EXPECT_EQ(white.whiteShare(), 1.0);
  ASSERT_EQ(convertToBilevel(&black.a, &black.b), 1);
  EXPECT_EQ(black.whiteShare(), 0.0);
  // A fixed seed makes the random sequence repeat from run to run. Grey 128 of 255 is about 0.502
  // white, and the tolerance allows for the diffusion's scatter.
  programSrand(12345);
  ASSERT_EQ(convertToBilevel(&grey.a, &grey.b), 1);
  EXPECT_NEAR(grey.whiteShare(), 0.5, 0.05);
  BilevelFixture bad(8, 8, PIC_KIND_BW, 0);
  EXPECT_EQ(convertToBilevel(&bad.a, &bad.b), 0);
  BilevelFixture other(8, 8, PIC_KIND_GRAY8, 0);
  TestRaster small(4, 8, 1, 0x5A);
  // Only the destination's width is wrong, 4 against 8. The call must refuse before it writes a
  // byte.
  other.b.picture = small.r;
  EXPECT_EQ(convertToBilevel(&other.a, &other.b), 0);
  EXPECT_EQ(small.bytes[0], 0x5A);
}

TEST(Gamma, WindowDisplayTable) {
  PictureWindow w{};
  // With gamma 2 the entry for 64 is 255 * sqrt(64 / 255) = 127.7, rounded to 128.
  w.gamma = 2.0;
  EXPECT_EQ(updateDisplayGammaTable(&w), 256);
  EXPECT_EQ(w.gammaTable[64], 128);
}
