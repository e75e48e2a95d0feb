// Drawing into memory bitmaps, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "base/luminance.h"
#include "gpi_helpers.h"
#include "platform/gpi/gpi.h"

namespace {

// A bitmap block in the packed layout: header of cbFix bytes, colour table, then the rows.
struct Bits {
  // The header's first cbFix bytes followed by four bytes for each colour.
  std::vector<BYTE> info;
  std::vector<BYTE> data;
  // Bytes from one row to the next, padding included.
  size_t stride = 0;
  Bits(ULONG cbFix, LONG cx, LONG cy, USHORT bpp, const std::vector<uint32_t>& table, ULONG used = 0) {
    // Room for at least one colour is kept, even for 24-bit pictures that have no table.
    info.assign(cbFix + 4 * std::max<size_t>(table.size(), 1), 0);
    BITMAPINFOHEADER2 h{};
    h.cbFix = cbFix;
    h.cx = (ULONG)cx;
    h.cy = (ULONG)cy;
    h.cPlanes = 1;
    h.cBitCount = bpp;
    h.cclrUsed = used;
    // Only the first cbFix bytes are copied. The 16-byte form ends after cBitCount (4 + 4 + 4 + 2
    // + 2), so the value of used takes effect only with the longer header.
    std::memcpy(info.data(), &h, cbFix);
    for (size_t i = 0; i < table.size(); ++i) {
      // Colours are written 0xRRGGBB in the tests but stored as blue, green, red. The fourth byte
      // stays 0.
      info[cbFix + 4 * i] = (BYTE)table[i];
      info[cbFix + 4 * i + 1] = (BYTE)(table[i] >> 8);
      info[cbFix + 4 * i + 2] = (BYTE)(table[i] >> 16);
    }
    // Rows are padded to a multiple of four bytes. Five pixels at 24 bits are 120 bits, which
    // gives (120 + 31) / 32 * 4 = 16 bytes, one of them padding.
    stride = ((size_t)cx * bpp + 31) / 32 * 4;
    data.assign(stride * cy, 0);
  }
  // Points into info, so it is valid only as long as this object lives.
  const BITMAPINFO2* bmi() const { return (const BITMAPINFO2*)info.data(); }
  // For 24-bit pictures only, and without a range check: x and y must lie inside the picture.
  void set24(LONG x, LONG y, uint32_t c) {
    BYTE* p = &data[y * stride + 3 * x];
    p[0] = (BYTE)c;
    p[1] = (BYTE)(c >> 8);
    p[2] = (BYTE)(c >> 16);
  }
};

// The target corners t0 and t1 both belong to the target, while s1 lies just outside the source. A
// 5 by 3 picture at 1:1 is therefore {1, 2} to {5, 4} from {0, 0} to {5, 3}.
LONG draw(HPS hps, const Bits& b, POINTL t0, POINTL t1, POINTL s0, POINTL s1) {
  POINTL pts[4] = {t0, t1, s0, s1};
  return GpiDrawBits(hps, b.data.data(), b.bmi(), 4, pts, ROP_SRCCOPY, BBO_IGNORE);
}

// Red tells the column and green the row, so a misplaced pixel shows where it came from.
// Coordinates must not exceed 8, where the value is 241; 9 would give 271 and spill out of its
// byte.
uint32_t colourOf(LONG x, LONG y) { return (uint32_t)(x * 30 + 1) << 16 | (uint32_t)(y * 30 + 1) << 8 | 0x55; }

}  // namespace

// Every depth and both header forms draw the same 5x3 picture at 1:1, colour table at cbFix.
TEST(GpiDrawBits, DepthsAndHeaderForms) {
  struct Case {
    ULONG cbFix;
    USHORT bpp;
  };
  for (Case c : {Case{16, 1}, Case{64, 1}, Case{16, 4}, Case{64, 4}, Case{16, 8}, Case{64, 8}, Case{16, 24}, Case{64, 24}}) {
    SCOPED_TRACE(testing::Message() << "cbFix " << c.cbFix << " bpp " << c.bpp);
    std::vector<uint32_t> table;
    if (c.bpp <= 8)
      for (int i = 0; i < (1 << c.bpp); ++i) table.push_back((uint32_t)(i * 37 % 256) << 16 | (uint32_t)i << 8 | 0x80);
    Bits b(c.cbFix, 5, 3, c.bpp, table);
    std::vector<uint32_t> expect(15);
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 5; ++x) {
        // Indexes run diagonally through the table: at 1 bit, x = 3 and y = 1 give 5 % 2 = 1. The
        // limit of 8 keeps the shift small for 24 bits, where the index is not used.
        int idx = (int)((x + 2 * y) % (1 << std::min<int>(c.bpp, 8)));
        if (c.bpp == 24) {
          b.set24(x, y, colourOf(x, y));
          expect[y * 5 + x] = colourOf(x, y);
        } else {
          BYTE* row = &b.data[y * b.stride];
          if (c.bpp == 8) row[x] = (BYTE)idx;
          // Pixels share bytes below 8 bits, so they are combined with "or" into the zeroed row.
          // The left pixel takes the high half at 4 bits and the top bit at 1 bit.
          if (c.bpp == 4) row[x / 2] |= (BYTE)(idx << (x % 2 ? 0 : 4));
          if (c.bpp == 1) row[x / 8] |= (BYTE)(idx << (7 - x % 8));
          expect[y * 5 + x] = table[idx];
        }
      }
    // The bitmap is larger than the picture, so the white surroundings show that nothing was drawn
    // outside the target.
    MemPS m(8, 6);
    m.fill(CLR_WHITE);
    EXPECT_EQ(GPI_OK, draw(m.hps, b, {1, 2}, {5, 4}, {0, 0}, {5, 3}));
    std::vector<uint32_t> px = m.pixels();
    for (LONG y = 0; y < 6; ++y)
      for (LONG x = 0; x < 8; ++x) {
        bool inside = x >= 1 && x <= 5 && y >= 2 && y <= 4;
        EXPECT_EQ(inside ? expect[(y - 2) * 5 + (x - 1)] : 0xFFFFFFu, px[y * 8 + x]) << x << "," << y;
      }
  }
}

// A short colour table (cclrUsed 2) with indexes beyond it: those read as black.
TEST(GpiDrawBits, IndexesBeyondTheTable) {
  // The 64-byte header is needed here, as the short form has no cclrUsed. The block holds two
  // colours, so indexes 2 and 255 lie beyond its end and must not be looked up there.
  Bits b(64, 4, 1, 8, {0xFF0000, 0x00FF00}, 2);
  b.data[0] = 0, b.data[1] = 1, b.data[2] = 2, b.data[3] = 255;
  MemPS m(4, 1);
  ASSERT_EQ(GPI_OK, draw(m.hps, b, {0, 0}, {3, 0}, {0, 0}, {4, 1}));
  EXPECT_EQ((std::vector<uint32_t>{0xFF0000, 0x00FF00, 0, 0}), m.pixels());
}

// Nearest-neighbour stretch: x2 up, /2 down and a part of a larger header.
TEST(GpiDrawBits, StretchAndSourcePart) {
  Bits b(16, 8, 8, 24, {});
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x) b.set24(x, y, colourOf(x, y));
  struct Case {
    POINTL t1, s0, s1;
    int num, den, off;  // target pixel t maps to source (t * num / den + off) + s0
  };
  // The formula with numbers: doubling takes target 5 from source 5 / 2 = 2; halving takes 2t + 1,
  // that is source pixels 1, 3, 5 and 7; the last case enlarges a 2 by 2 part three times, so
  // target 5 comes from 5 / 3 + 4 = 5.
  for (Case c : {Case{{15, 15}, {0, 0}, {8, 8}, 1, 2, 0}, Case{{3, 3}, {0, 0}, {8, 8}, 2, 1, 1},
                 Case{{2, 2}, {2, 3}, {5, 6}, 1, 1, 0}, Case{{5, 5}, {4, 4}, {6, 6}, 1, 3, 0}}) {
    LONG w = c.t1.x + 1, h = c.t1.y + 1;
    MemPS m(w, h);
    ASSERT_EQ(GPI_OK, draw(m.hps, b, {0, 0}, c.t1, c.s0, c.s1));
    std::vector<uint32_t> px = m.pixels();
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        ASSERT_EQ(colourOf(x * c.num / c.den + c.off + c.s0.x, y * c.num / c.den + c.off + c.s0.y), px[y * w + x])
            << "target " << w << " at " << x << "," << y;
  }
}

TEST(GpiDrawBits, RejectsBadCalls) {
  Bits b(64, 2, 2, 24, {});
  MemPS m(4, 4);
  EXPECT_EQ(GPI_ERROR, draw(m.hps, b, {3, 3}, {0, 0}, {0, 0}, {2, 2}));  // reversed target
  // Since the source's end is exclusive, equal x values mean a width of 0.
  EXPECT_EQ(GPI_ERROR, draw(m.hps, b, {0, 0}, {1, 1}, {0, 0}, {0, 2}));  // empty source
  // A depth of 7 bits is not one of those a bitmap can have.
  Bits bad(64, 2, 2, 7, {});
  EXPECT_EQ(GPI_ERROR, draw(m.hps, bad, {0, 0}, {1, 1}, {0, 0}, {2, 2}));
  // The helper draw fixes the raster operation, so the last two calls are made directly: one with
  // a handle that is no presentation space, one with an operation other than a plain copy.
  POINTL pts[4] = {{0, 0}, {1, 1}, {0, 0}, {2, 2}};
  EXPECT_EQ(GPI_ERROR, GpiDrawBits(m.hps + 999, b.data.data(), b.bmi(), 4, pts, ROP_SRCCOPY, BBO_IGNORE));
  EXPECT_EQ(GPI_ERROR, GpiDrawBits(m.hps, b.data.data(), b.bmi(), 4, pts, ROP_SRCINVERT, BBO_IGNORE));
}

// 8-bit read-back of a memory bitmap: grey ramp, erased background 255, black 0.
TEST(GpiBitmap, EightBitReadBackUsesTheGreyRamp) {
  MemPS m(6, 2, 8);
  GpiErase(m.hps);
  // The right and top edges of a RECTL are exclusive: this fills pixels 1 and 2 of row 0.
  RECTL r{1, 0, 3, 1};
  gpiFillRect(m.hps, &r, CLR_BLACK);
  RECTL g{4, 1, 5, 2};
  gpiFillRect(m.hps, &g, CLR_DARKGRAY);
  BITMAPINFOHEADER2 q{};
  q.cbFix = 16;
  ASSERT_TRUE(GpiQueryBitmapInfoHeader(m.hbm, &q));
  EXPECT_EQ(6u, q.cx);
  EXPECT_EQ(2u, q.cy);
  EXPECT_EQ(8, q.cBitCount);
  // 1024 bytes hold 256 colours of four bytes. The filler value shows whether the call really
  // wrote the table.
  std::vector<BYTE> info(16 + 1024, 0xEE);
  BITMAPINFO2* bi = (BITMAPINFO2*)info.data();
  bi->cbFix = 16;
  bi->cPlanes = 1;
  bi->cBitCount = 8;
  // Six pixels are padded to eight bytes a row, which makes 16 for two rows. The filler is there
  // to show that the padding is written as 0.
  std::vector<BYTE> buf(16, 0xAA);
  ASSERT_EQ(2, GpiQueryBitmapBits(m.hps, 0, 2, buf.data(), bi));
  // Row 0 comes first, with its two black pixels, then row 1 with the dark grey 128 at x = 4.
  EXPECT_EQ((std::vector<BYTE>{255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 255, 128, 255, 0, 0}), buf);
  // Steps of 51 reach both ends of the ramp, 0 and 255. The blue and red bytes of each entry must
  // equal its index.
  for (int i = 0; i < 256; i += 51) {
    EXPECT_EQ(i, info[16 + 4 * i]);
    EXPECT_EQ(i, info[16 + 4 * i + 2]);
  }
}

// The 8-bit read-back of colours gives the program's grey value of each, the one definition
// the picture conversions use.
TEST(GpiBitmap, EightBitReadBackOfColoursIsTheirLuminance) {
  const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080,
                              0x123456, 0xFEDCBA, 0x7F8081, 0x01FF01, 0xC0C0C0, 0x3C9D14};
  const LONG n = sizeof colours / sizeof colours[0];
  Bits b(16, n, 1, 24, {});
  for (LONG x = 0; x < n; ++x) b.set24(x, 0, colours[x]);
  MemPS m(n, 1);
  ASSERT_EQ(GPI_OK, draw(m.hps, b, {0, 0}, {n - 1, 0}, {0, 0}, {n, 1}));
  std::vector<BYTE> info(16 + 1024, 0);
  BITMAPINFO2* bi = (BITMAPINFO2*)info.data();
  bi->cbFix = 16;
  bi->cPlanes = 1;
  bi->cBitCount = 8;
  // Rounds the row up to a multiple of four bytes; for the 12 colours here it stays 12.
  std::vector<BYTE> buf(((size_t)n + 3) / 4 * 4, 0xAA);
  ASSERT_EQ(1, GpiQueryBitmapBits(m.hps, 0, 1, buf.data(), bi));
  for (LONG x = 0; x < n; ++x) {
    const uint32_t c = colours[x];
    // The expected value comes from luminance() itself, so the test fails if the read-back and
    // that function ever disagree, and not because the formula changes in both.
    EXPECT_EQ(luminance((int)(c >> 16 & 255), (int)(c >> 8 & 255), (int)(c & 255)), buf[(size_t)x])
        << std::hex << c;
  }
}

TEST(GpiBitmap, HandlesAreChecked) {
  MemPS m(2, 2);
  EXPECT_FALSE(GpiDeleteBitmap(m.hbm));  // still selected
  HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL s{0, 0};
  HPS other = GpiCreatePS(0, dc, &s, PU_PELS | GPIA_ASSOC);
  EXPECT_EQ(HBM_ERROR, GpiSetBitmap(other, m.hbm));  // selected elsewhere
  // A picture of this size needs 300,000 bytes a row and 30,000,000,000 in all, more than 32 bits
  // can count. Creating it has to fail instead of using a wrapped size.
  BITMAPINFOHEADER2 huge{};
  huge.cbFix = 16;
  huge.cx = 100000;
  huge.cy = 100000;
  huge.cPlanes = 1;
  huge.cBitCount = 24;
  EXPECT_EQ(NULLHANDLE, GpiCreateBitmap(other, &huge, 0, nullptr, nullptr));
  EXPECT_TRUE(GpiDestroyPS(other));
  // The handle is stale from here on, and the calls that get it must report failure.
  EXPECT_FALSE(GpiSetColor(other, CLR_RED));
  EXPECT_FALSE(GpiErase(other));
  POINTL p{1, 1};
  EXPECT_EQ(GPI_ERROR, GpiLine(other, &p));
  // Success is reported as NULLHANDLE and failure by returning the handle, so closing the same
  // context again gives dc.
  EXPECT_EQ(NULLHANDLE, DevCloseDC(dc));
  EXPECT_EQ(dc, DevCloseDC(dc));
}

namespace {

// Fills the bitmap with a random picture and returns it as read back. The fixed seed gives the
// same picture in each run.
std::vector<uint32_t> noise(MemPS& m, unsigned seed) {
  std::mt19937 rng(seed);
  Bits b(64, m.cx, m.cy, 24, {});
  for (LONG y = 0; y < m.cy; ++y)
    for (LONG x = 0; x < m.cx; ++x) b.set24(x, y, rng() & 0xFFFFFF);
  draw(m.hps, b, {0, 0}, {m.cx - 1, m.cy - 1}, {0, 0}, {m.cx, m.cy});
  return m.pixels();
}

// Sets the current position before each figure, so that a second call draws exactly the same
// pixels as the first.
void figures(HPS hps) {
  POINTL far0{-100000, 5}, far1{3000000, 40};
  GpiMove(hps, &far0);
  GpiLine(hps, &far1);
  // The ends are 4,000,000,000 apart, which does not fit a signed 32-bit number: the line code has
  // to compute its differences in a wider type.
  POINTL huge0{-2000000000, -2000000000}, huge1{2000000000, 2000000000};
  GpiMove(hps, &huge0);
  GpiLine(hps, &huge1);
  POINTL start{3, 3};
  // Returns to its start midway, contains a segment of length zero (20, 20 twice) and leaves the
  // bitmap on the left.
  POINTL poly[] = {{30, 4}, {31, 25}, {10, 31}, {3, 3}, {20, 20}, {20, 20}, {-50, 18}};
  GpiMove(hps, &start);
  GpiPolyLine(hps, 7, poly);
  POINTL steep0{7, -500}, steep1{9, 500};
  GpiMove(hps, &steep0);
  GpiLine(hps, &steep1);
  // Corners at the limits of a 32-bit coordinate. The smallest is written as a subtraction because
  // 2147483648 itself does not fit an int.
  POINTL box0{5, 5}, box1{2147483647, 20}, box2{-2147483647 - 1, 2147483647};
  GpiMove(hps, &box0);
  GpiBox(hps, DRO_OUTLINE, &box1, 0, 0);
  GpiBox(hps, DRO_OUTLINE, &box2, 0, 0);
}

}  // namespace

// The same lines and polylines drawn twice leave every pixel as it was, for both mixes and
// both widths, including lines that run far outside the bitmap.
TEST(GpiLines, InvertAndXorAreSelfInverse) {
  for (LONG mix : {FM_INVERT, FM_XOR})
    for (FIXED width : {LINEWIDTH_NORMAL, LINEWIDTH_THICK}) {
      MemPS m(40, 36);
      std::vector<uint32_t> before = noise(m, 7);
      GpiSetMix(m.hps, mix);
      GpiSetColor(m.hps, CLR_YELLOW);
      GpiSetLineWidth(m.hps, width);
      figures(m.hps);
      // Without this check, a drawing call that did nothing would pass the comparison below.
      EXPECT_NE(before, m.pixels());
      figures(m.hps);
      EXPECT_EQ(before, m.pixels()) << "mix " << mix << " width " << width;
    }
}

// XOR once on black: a closed polyline and a 2-wide line touch each of their pixels once.
TEST(GpiLines, EachPixelOnce) {
  // The self-inverse test cannot notice a pixel hit twice in one pass, as four hits cancel out
  // too. Here such a pixel would turn black again; the shared corners and the closing point are
  // the likely places.
  MemPS m(16, 12);
  m.fill(CLR_BLACK);
  GpiSetMix(m.hps, FM_XOR);
  GpiSetColor(m.hps, CLR_WHITE);
  POINTL a{2, 2}, sq[] = {{10, 2}, {10, 8}, {2, 8}, {2, 2}};
  GpiMove(m.hps, &a);
  GpiPolyLine(m.hps, 4, sq);
  std::vector<uint32_t> px = m.pixels();
  int white = 0;
  for (LONG y = 0; y < 12; ++y)
    for (LONG x = 0; x < 16; ++x) {
      bool edge = ((x == 2 || x == 10) && y >= 2 && y <= 8) || ((y == 2 || y == 8) && x >= 2 && x <= 10);
      EXPECT_EQ(edge ? 0xFFFFFFu : 0u, px[y * 16 + x]) << x << "," << y;
      white += px[y * 16 + x] == 0xFFFFFF;
    }
  // Two sides of 9 and two of 7 pixels, less the four corners counted twice: 18 + 14 - 4 = 28.
  EXPECT_EQ(28, white);

  MemPS w(16, 12);
  w.fill(CLR_BLACK);
  GpiSetMix(w.hps, FM_XOR);
  GpiSetColor(w.hps, CLR_WHITE);
  // Widths are fixed-point numbers with 16 fraction bits, so this is 2.
  GpiSetLineWidth(w.hps, 0x20000);
  POINTL b0{2, 2}, b1{12, 7};
  GpiMove(w.hps, &b0);
  GpiLine(w.hps, &b1);
  int count = 0;
  for (uint32_t p : w.pixels()) {
    EXPECT_TRUE(p == 0 || p == 0xFFFFFF);
    count += p == 0xFFFFFF;
  }
  EXPECT_EQ(22, count);  // 11 steps, two pixels each
}

TEST(GpiLines, EndPointsInclusive) {
  MemPS m(8, 3);
  m.fill(CLR_WHITE);
  POINTL a{1, 1}, b{5, 1};
  GpiMove(m.hps, &a);
  GpiLine(m.hps, &b);
  std::vector<uint32_t> px = m.pixels();
  // Row 1 starts at index 8 in this bitmap of eight columns. Both x = 1 and x = 5 must be black.
  for (LONG x = 0; x < 8; ++x) EXPECT_EQ(x >= 1 && x <= 5 ? 0u : 0xFFFFFFu, px[8 + x]) << x;
  POINTL cur;
  GpiQueryCurrentPosition(m.hps, &cur);
  // The line's end becomes the current position, from which a further line would start.
  EXPECT_EQ(5, cur.x);
}

// A clip region of two rectangles limits fills and lines; setting it returns the previous one.
TEST(GpiRegions, ClipRegion) {
  MemPS m(10, 10);
  m.fill(CLR_WHITE);
  // The right and top edges are exclusive, so the first rectangle covers 1 to 3 both ways. The two
  // do not touch, hence the result RGN_COMPLEX.
  RECTL rs[2] = {{1, 1, 4, 4}, {3, 6, 9, 8}};
  HRGN rgn = GpiCreateRegion(m.hps, 2, rs);
  ASSERT_NE(NULLHANDLE, rgn);
  // Preset to an error value, so that the NULLHANDLE found later must have been written by the
  // call.
  HRGN old = HRGN_ERROR;
  EXPECT_EQ(RGN_COMPLEX, GpiSetClipRegion(m.hps, rgn, &old));
  EXPECT_EQ(NULLHANDLE, old);
  EXPECT_FALSE(GpiDestroyRegion(m.hps, rgn));  // in use
  GpiSetColor(m.hps, CLR_RED);
  POINTL p0{0, 0}, p1{9, 9};
  GpiMove(m.hps, &p0);
  GpiBox(m.hps, DRO_FILL, &p1, 0, 0);
  std::vector<uint32_t> px = m.pixels();
  for (LONG y = 0; y < 10; ++y)
    for (LONG x = 0; x < 10; ++x) {
      bool in = (x >= 1 && x < 4 && y >= 1 && y < 4) || (x >= 3 && x < 9 && y >= 6 && y < 8);
      EXPECT_EQ(in ? 0xFF0000u : 0xFFFFFFu, px[y * 10 + x]) << x << "," << y;
    }
  // Removing the clip region hands it back to the caller, who can destroy it only now that it is
  // no longer in use.
  EXPECT_EQ(RGN_RECT, GpiSetClipRegion(m.hps, NULLHANDLE, &old));
  EXPECT_EQ(rgn, old);
  EXPECT_TRUE(GpiDestroyRegion(m.hps, old));
  // No new GpiMove: the earlier box left the current position at (0, 0), so this one covers the
  // whole bitmap, unclipped.
  GpiBox(m.hps, DRO_FILL, &p1, 0, 0);
  for (uint32_t p : m.pixels()) EXPECT_EQ(0xFF0000u, p);
}

// The outline of a box and a border: each pixel once.
TEST(GpiBox, OutlineAndBorder) {
  MemPS m(8, 6);
  m.fill(CLR_BLACK);
  // Inverting black gives white, and a corner drawn twice would be black again.
  GpiSetMix(m.hps, FM_INVERT);
  POINTL a{1, 1}, b{6, 4};
  GpiMove(m.hps, &a);
  GpiBox(m.hps, DRO_OUTLINE, &b, 0, 0);
  std::vector<uint32_t> px = m.pixels();
  for (LONG y = 0; y < 6; ++y)
    for (LONG x = 0; x < 8; ++x) {
      bool edge = x >= 1 && x <= 6 && y >= 1 && y <= 4 && (x == 1 || x == 6 || y == 1 || y == 4);
      EXPECT_EQ(edge ? 0xFFFFFFu : 0u, px[y * 8 + x]) << x << "," << y;
    }
  MemPS d(6, 5);
  d.fill(CLR_WHITE);
  // Unlike the box above, whose corner (6, 4) is part of the outline, the rectangle ends before 5
  // and 4: its last column is 4 and its last row 3.
  RECTL r{1, 1, 5, 4};
  EXPECT_TRUE(WinDrawBorder(d.hps, &r, 1, 1, CLR_BLACK, CLR_RED, DB_INTERIOR));
  px = d.pixels();
  for (LONG y = 0; y < 5; ++y)
    for (LONG x = 0; x < 6; ++x) {
      bool in = x >= 1 && x < 5 && y >= 1 && y < 4;
      bool edge = in && (x == 1 || x == 4 || y == 1 || y == 3);
      EXPECT_EQ(!in ? 0xFFFFFFu : edge ? 0u : 0xFF0000u, px[y * 6 + x]) << x << "," << y;
    }
}

// Attributes set in the preserving mode come back with GpiPop, one per set.
TEST(GpiAttrs, PopRestores) {
  MemPS m(2, 2);
  // The call returns the mode that was in force before.
  EXPECT_EQ(AM_NOPRESERVE, GpiSetAttrMode(m.hps, AM_PRESERVE));
  GpiSetColor(m.hps, CLR_BLUE);
  GpiSetMix(m.hps, FM_OVERPAINT);
  GpiSetLineType(m.hps, LINETYPE_SOLID);
  GpiSetColor(m.hps, CLR_RED);
  GpiSetMix(m.hps, FM_INVERT);
  // Setting a value that is already in force is still saved, so the six calls can be undone as two
  // groups of three.
  GpiSetLineType(m.hps, LINETYPE_SOLID);
  EXPECT_TRUE(GpiPop(m.hps, 3));
  EXPECT_EQ(CLR_BLUE, GpiQueryColor(m.hps));
  EXPECT_EQ(FM_OVERPAINT, GpiQueryMix(m.hps));
  EXPECT_TRUE(GpiPop(m.hps, 3));
  EXPECT_EQ(CLR_DEFAULT, GpiQueryColor(m.hps));
  // The six saved values have been used up, so there is nothing left to restore.
  EXPECT_FALSE(GpiPop(m.hps, 1));
  EXPECT_EQ(AM_PRESERVE, GpiSetAttrMode(m.hps, AM_NOPRESERVE));
  // In the non-preserving mode the old colour is not saved: GpiPop fails and green stays.
  GpiSetColor(m.hps, CLR_GREEN);
  EXPECT_FALSE(GpiPop(m.hps, 1));
  EXPECT_EQ(CLR_GREEN, GpiQueryColor(m.hps));
}

// The display reports true colour unless the 256-colour switch is on; palettes keep their tables.
TEST(GpiPalette, ColourSwitchAndTables) {
  HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  // The query starts at CAPS_FAMILY, which is 0, so the CAPS_ constants serve directly as indexes
  // into the array.
  LONG caps[17] = {};
  gpi::setScreenColours(0);
  ASSERT_TRUE(DevQueryCaps(dc, CAPS_FAMILY, 17, caps));
  EXPECT_NE(256, caps[CAPS_COLORS]);
  gpi::setScreenColours(256);
  ASSERT_TRUE(DevQueryCaps(dc, CAPS_FAMILY, 17, caps));
  EXPECT_EQ(256, caps[CAPS_COLORS]);
  // The setting is not tied to this device context, so it is put back for the tests that follow.
  gpi::setScreenColours(0);
  DevCloseDC(dc);

  ULONG table[3] = {0xFF0000, 0x00FF00, 0x123456};
  HPAL pal = GpiCreatePalette(0, 0, LCOLF_CONSECRGB, 3, table);
  ASSERT_NE(NULLHANDLE, pal);
  ULONG back[3] = {};
  EXPECT_EQ(3, GpiQueryPaletteInfo(pal, NULLHANDLE, 0, 0, 3, back));
  EXPECT_EQ(0x123456u, back[2]);
  MemPS m(2, 2);
  // Selecting returns the palette that was selected before, here none; deselecting below therefore
  // returns pal.
  EXPECT_EQ(NULLHANDLE, GpiSelectPalette(m.hps, pal));
  EXPECT_FALSE(GpiDeletePalette(pal));  // selected
  EXPECT_EQ(pal, GpiSelectPalette(m.hps, NULLHANDLE));
  EXPECT_TRUE(GpiDeletePalette(pal));
  EXPECT_FALSE(GpiDeletePalette(pal));
  gpi::Palette p;
  p.colours = {0x000000, 0xFFFFFF, 0x336699};
  EXPECT_EQ(0x336699u, p.nearest(0x336699));
  // The channels differ by 7, 6 and 9 from 0x336699, far less than from black or white.
  EXPECT_EQ(0x336699u, p.nearest(0x3a6090));
  EXPECT_EQ(0xFFFFFFu, p.nearest(0xF0F0F0));
}
