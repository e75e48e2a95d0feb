/*
 * Checks rotation and mirroring of rasters. Quarter turns are compared pixel by pixel; another
 * angle is checked against rotatePoint, by turning each result pixel back into the source, where a
 * point outside it must show the fill. Rotation returns a new raster whose size comes from the
 * turned bounds, or null data when refused, while mirroring works in place. The path-dependent
 * tests run once for each processor path.
 */
#include "ops/kernels/rotate_kernels.h"

#include <gtest/gtest.h>

#include "base/memory.h"
#include "kernel_paths.h"
#include "picture/raster_fixtures.h"

namespace {
// Releases the raster at the end of the scope, also when an ASSERT leaves the test early. Copying
// one would release the same data twice.
struct Owned {
  Raster r;
  explicit Owned(Raster x) : r(x) {}
  ~Owned() { releaseRaster(r); }
};
}  // namespace

TEST(Rotate, PointAndBounds) {
  const POINTL p = rotatePoint(10, 0, degreesToRadians(90), 0, 0);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 10);
  // The box measures (100 + 50) * 0.7071 = 106.07 in each direction, which gives 106.
  const RECTL b = rotatedBounds(RECTL{0, 0, 100, 50}, degreesToRadians(45), POINTL{50, 25});
  EXPECT_EQ(b.xRight - b.xLeft, 106);
  EXPECT_EQ(b.yTop - b.yBottom, 106);
}

TEST(Rotate, ExactQuarterTurns) {
  TestRaster s(100, 50, 24);
  s.randomize(5);
  Owned r90(rotateBitmap(s.r, 90, 0));
  ASSERT_NE(r90.r.data, nullptr);
  EXPECT_EQ(r90.r.width, 50);
  EXPECT_EQ(r90.r.height, 100);
  // Source pixel (x, y) lands at column 49 - y of row x, in line with rotatePoint taking (10, 0)
  // to (0, 10).
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 50; ++j)
      ASSERT_EQ(0, std::memcmp(rowAt(r90.r, i) + 3 * j, s.px(i, 49 - j), 3));
  Owned m90(rotateBitmap(s.r, -90, 0)), p270(rotateBitmap(s.r, 270, 0));
  EXPECT_EQ(0, std::memcmp(m90.r.data, p270.r.data, rasterByteSize(m90.r)));
  Owned full(rotateBitmap(s.r, 360, 0));
  EXPECT_EQ(0, std::memcmp(full.r.data, s.r.data, rasterByteSize(full.r)));
  // 90.05 takes the exact path; its box comes from the real angle and any extra pixel is fill.
  Owned near(rotateBitmap(s.r, 90.05, makeColor(1, 2, 3)));
  ASSERT_NE(near.r.data, nullptr);
  EXPECT_GE(near.r.width, 50);
  EXPECT_LE(near.r.width, 51);
}

class RotatePaths : public KernelPaths {};
VIREL_KERNEL_PATHS(RotatePaths);

TEST_P(RotatePaths, GeneralAngleMatchesRotatePoint) {
  for (int bits : {1, 8, 24}) {
    TestRaster s(37, 23, bits);
    s.randomize(bits);
    const double deg = 17;
    Owned r(rotateBitmap(s.r, deg, makeColor(9, 8, 7)));
    ASSERT_NE(r.r.data, nullptr);
    const double rad = degreesToRadians(deg);
    const POINTL c{18, 11};
    const RECTL b = rotatedBounds(RECTL{0, 0, 37, 23}, rad, c);
    for (int i = 0; i < r.r.height; ++i)
      for (int j = 0; j < r.r.width; ++j) {
        // Goes backwards from the result: j and i are moved to the position of the box, then
        // turned by the opposite angle about the centre. This way each result pixel has one source
        // point, without gaps.
        const POINTL q = rotatePoint(j + b.xLeft, i + b.yBottom, -rad, c.x, c.y);
        const bool in = q.x >= 0 && q.y >= 0 && q.x < 37 && q.y < 23;
        if (bits == 24) {
          // Pixels are stored blue, green, red, so the fill (9, 8, 7) reads 7, 8, 9; the 8-bit
          // check below expects its red value, 9.
          const BYTE want[3] = {7, 8, 9};
          ASSERT_EQ(0, std::memcmp(rowAt(r.r, i) + 3 * j, in ? s.px(q.x, q.y) : want, 3));
        } else if (bits == 8) {
          ASSERT_EQ(rowAt(r.r, i)[j], in ? *s.px(q.x, q.y) : 9);
        } else {
          // The leftmost pixel is the highest bit: j = 10 is bit 5 of byte 1.
          const int got = (rowAt(r.r, i)[j >> 3] >> (7 - (j & 7))) & 1;
          const int want = in ? (rowAt(s.r, q.y)[q.x >> 3] >> (7 - (q.x & 7))) & 1 : 1;
          ASSERT_EQ(got, want);
        }
      }
  }
}

TEST(Rotate, CornersTakeTheFillAndLimitsHold) {
  TestRaster s(100, 50, 8, 0);
  Owned r(rotateBitmap(s.r, 45, makeColor(255, 255, 255)));
  EXPECT_EQ(rowAt(r.r, 0)[0], 255);
  EXPECT_EQ(rowAt(r.r, 53)[53], 0);
  TestRaster tiny(1, 1, 8, 5);
  Owned t(rotateBitmap(tiny.r, 30, 0));
  ASSERT_NE(t.r.data, nullptr);
  EXPECT_GE(t.r.width, 1);
  EXPECT_GE(t.r.height, 1);
  // 30000 x 30000 at 45 degrees would be 42427 a side: refused before allocating.
  Raster huge{reinterpret_cast<BYTE*>(1), 30000, 30000, 30000, 8};
  // The address 1 cannot be read, so the refusal has to come before any access to the pixels.
  EXPECT_EQ(rotateBitmap(huge, 45, 0).data, nullptr);
  Raster none{nullptr, 4, 4, 4, 8};
  EXPECT_EQ(rotateBitmap(none, 10, 0).data, nullptr);
}

TEST(Mirror, TwiceRestores) {
  TestRaster s(7, 5, 24);
  s.randomize(2);
  TestRaster m(s);
  ASSERT_EQ(mirrorRaster(m.r, 1), 1);
  EXPECT_EQ(0, std::memcmp(m.px(0, 0), s.px(6, 0), 3));
  mirrorRaster(m.r, 1);
  EXPECT_TRUE(m.samePixels(s));
  ASSERT_EQ(mirrorRaster(m.r, 0), 1);
  EXPECT_EQ(0, std::memcmp(m.px(3, 0), s.px(3, 4), 3));
  mirrorRaster(m.r, 0);
  EXPECT_TRUE(m.samePixels(s));
  TestRaster bw(8, 2, 1);
  EXPECT_EQ(mirrorRaster(bw.r, 1), 0);
}

// Rows shorter and longer than the vector blocks, both depths: pixel k and width - 1 - k
// exchanged in every row, or row k and height - 1 - k; twice gives the picture back.
TEST_P(RotatePaths, MirrorMatchesTheRuleOverSizes) {
  // The widths lie around 64 and 128 bytes for both depths: 21 true colour pixels are 63 bytes, 43
  // are 129.
  const int widths[] = {1, 2, 3, 20, 21, 41, 42, 43, 63, 64, 65, 127, 128, 129, 200};
  for (int bits : {8, 24})
    for (int w : widths) {
      SCOPED_TRACE(testing::Message() << w << " x " << bits);
      TestRaster a(w, 5, bits);
      a.randomize(static_cast<uint32_t>(w * bits));
      TestRaster h(a), v(a);
      ASSERT_EQ(mirrorRaster(h.r, 1), 1);
      ASSERT_EQ(mirrorRaster(v.r, 0), 1);
      const int bpp = bits / 8;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < w; ++x) {
          ASSERT_EQ(0, std::memcmp(h.px(x, y), a.px(w - 1 - x, y), bpp));
          ASSERT_EQ(0, std::memcmp(v.px(x, y), a.px(x, 4 - y), bpp));
        }
      // The padding of each row stays.
      for (int y = 0; y < 5; ++y)
        for (int i = w * bpp; i < a.r.bytesPerLine; ++i)
          ASSERT_EQ(rowAt(h.r, y)[i], rowAt(a.r, y)[i]);
      ASSERT_EQ(mirrorRaster(h.r, 1), 1);
      // Compares the whole buffer, padding included.
      EXPECT_EQ(h.bytes, a.bytes);
    }
  TestRaster bw(16, 2, 1);
  EXPECT_EQ(mirrorRaster(bw.r, 1), 0);
}

TEST(Rotate, IntoARasterOfTheTurnedSize) {
  TestRaster s(37, 21, 24);
  s.randomize(8);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(rotatedSize(s.r, 17, &w, &h));
  Owned made(rotateBitmap(s.r, 17, makeColor(9, 8, 7)));
  ASSERT_EQ(made.r.width, w);
  ASSERT_EQ(made.r.height, h);
  TestRaster into(w, h, 24);
  ASSERT_EQ(rotateBitmapInto(s.r, 17, makeColor(9, 8, 7), into.r), 1);
  for (int y = 0; y < h; ++y) ASSERT_EQ(0, std::memcmp(rowAt(into.r, y), rowAt(made.r, y), 3 * w));
  // Another size or depth is refused and left alone.
  TestRaster wrong(w + 1, h, 24, 0x33), depth(w, h, 8, 0x33);
  EXPECT_EQ(rotateBitmapInto(s.r, 17, 0, wrong.r), 0);
  EXPECT_EQ(rotateBitmapInto(s.r, 17, 0, depth.r), 0);
  EXPECT_EQ(wrong.bytes[0], 0x33);
  TestRaster bw(3, 3, 4);
  // A failure sets the width to 0 instead of leaving the earlier size in place.
  EXPECT_FALSE(rotatedSize(bw.r, 17, &w, &h));
  EXPECT_EQ(w, 0);
}
