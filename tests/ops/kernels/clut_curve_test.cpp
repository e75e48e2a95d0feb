/*
 * Tests 256-entry lookup curves and the code that applies them to pixels and palettes. The first
 * tests build single tables from lines, operations and levels and compare all or chosen entries.
 * The later ones pass a set of curves in the fixed order master, red, green, blue, where a colour
 * goes through the master first and then through its own table. Random rasters are checked against
 * referenceApply(), which spells out the same lookup and mask weighting one value at a time.
 */
#include "ops/kernels/clut_curve.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel_paths.h"
#include "picture/raster_fixtures.h"

namespace {

std::vector<int> entries(const ClutCurve& c) {
  std::vector<int> v(256);
  for (int i = 0; i < 256; ++i) v[i] = c.entry(i);
  return v;
}

std::vector<int> identity() {
  std::vector<int> v(256);
  for (int i = 0; i < 256; ++i) v[i] = i;
  return v;
}

// A curve with a made-up table: every entry from a small congruential sequence.
void scramble(ClutCurve& c, uint32_t seed) {
  for (int i = 0; i < 256; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The shift leaves nine bits, 0 to 511, so this relies on setEntry() keeping only the low
    // byte.
    c.setEntry(i, static_cast<int>(seed >> 23));
  }
}

// The pixel rule written out per value.
void referenceApply(TestRaster& t, const TestRaster* mask, ClutCurve* const* set, int count) {
  BYTE m[256], r[256], g[256], b[256];
  BYTE* order[4] = {m, r, g, b};
  // All four tables start as the identity, so a curve that is not in the set passes values through
  // unchanged.
  for (BYTE* tab : order)
    for (int i = 0; i < 256; ++i) tab[i] = static_cast<BYTE>(i);
  // The walk ends at the first null pointer, so curves behind a gap have no effect even when they
  // are present.
  for (int pos = 0; pos < 4 && pos < count && set[pos]; ++pos)
    for (int i = 0; i < 256; ++i) order[pos][i] = set[pos]->entry(i);
  const int bpp = t.r.bitsPerPixel / 8;
  for (int y = 0; y < t.r.height; ++y)
    for (int x = 0; x < t.r.width; ++x) {
      BYTE* p = t.px(x, y);
      const int mv = mask ? rowAt(mask->r, y)[x] : 255;
      for (int c = 0; c < bpp; ++c) {
        int look = m[p[c]];
        // Pixels are stored blue, green, red, hence b for byte 0. An 8-bit pixel goes through the
        // master only.
        if (bpp == 3) look = (c == 0 ? b : c == 1 ? g : r)[look];
        if (!mask)
          p[c] = static_cast<BYTE>(look);
        else if (mv != 0)
          p[c] = static_cast<BYTE>(std::min(255, (look * mv + p[c] * (255 - mv)) / 255));
      }
    }
}

}  // namespace

TEST(ClutCurve, NewCurveIsTheIdentityDrawnInBlack) {
  ClutCurve* c = new ClutCurve;
  EXPECT_EQ(entries(*c), identity());
  EXPECT_EQ(c->colour(), -1);
  EXPECT_EQ(c->count(), 1);
  c->releaseNow();
}

TEST(ClutCurve, StraightSegments) {
  ClutCurve c;
  c.setLine(0, 255, 255, 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(c.entry(i), 255 - i);
  ClutCurve a, b;
  // The end points may come in either order. Halfway, input 150 gives 60 - 50 * 50 / 100 = 35.
  a.setLine(200, 10, 100, 60);
  b.setLine(100, 60, 200, 10);
  EXPECT_EQ(entries(a), entries(b));
  EXPECT_EQ(a.entry(100), 60);
  EXPECT_EQ(a.entry(200), 10);
  EXPECT_EQ(a.entry(150), 35);
  ClutCurve one;
  // Both ends share one input, so there is no slope to divide by; the second output, 200, is the
  // one kept.
  one.setLine(50, 0, 50, 200);
  std::vector<int> want = identity();
  want[50] = 200;
  EXPECT_EQ(entries(one), want);
  ClutCurve half;
  // Odd inputs land on a half and are cut down, as 51 gives 25. Entries beyond the segment keep
  // their old values.
  half.setLine(0, 0, 100, 50);
  for (int i = 0; i <= 100; ++i) ASSERT_EQ(half.entry(i), i / 2);
  for (int i = 101; i < 256; ++i) ASSERT_EQ(half.entry(i), i);
}

TEST(ClutCurve, EntriesWrapTheirInputAndKeepTheLowByte) {
  ClutCurve c;
  // Index 263 wraps to 7, and 300 is stored as 300 - 256 = 44.
  c.setEntry(256 + 7, 300);
  EXPECT_EQ(c.entry(7), 300 & 255);
  EXPECT_EQ(c.entry(-249), 300 & 255);  // -249 & 255 = 7
}

// The expected table comes from a function pointer, so the lambdas in the case list must not
// capture anything.
struct OperationCase {
  int number, amount;
  std::vector<int> (*expected)();
};

TEST(ClutCurve, OperationsOnTheIdentity) {
  const OperationCase cases[] = {
      {CLUT_OP_RAISE, 64,
       [] {
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = std::min(255, i + 64);
         return v;
       }},
      {CLUT_OP_LOWER, 64,
       [] {
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = std::max(0, i - 64);
         return v;
       }},
      {CLUT_OP_SHIFT_LEFT, 10,
       [] {
         // Shifting left makes entry i read entry i + 10, held at 255. On the identity this looks
         // just like raising by 10, so these cases alone do not tell the two operations apart.
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = std::min(255, i + 10);
         return v;
       }},
      {CLUT_OP_SHIFT_RIGHT, 10,
       [] {
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = std::max(0, i - 10);
         return v;
       }},
      {CLUT_OP_THRESHOLD, 0, [] { return std::vector<int>(256, 255); }},
      {CLUT_OP_THRESHOLD, 128,
       [] {
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = i < 128 ? 0 : 255;
         return v;
       }},
      {CLUT_OP_STEPS, 2,
       [] {
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = i < 128 ? 0 : 255;
         return v;
       }},
      {CLUT_OP_STEPS, 3,
       [] {
         // Three levels change at 64 and 192, so the outer two cover 64 inputs each and the middle
         // one covers 128.
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = i < 64 ? 0 : i < 192 ? 128 : 255;
         return v;
       }},
      {CLUT_OP_STEPS, 1,
       [] {
         // One step is treated as two, since a single level would leave no range to divide.
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = i < 128 ? 0 : 255;
         return v;
       }},
      {CLUT_OP_STEPS, 8,
       [] {
         // The levels are k * 255 / 7 rounded to nearest, so k = 2 gives 72.86 and thus 73. The
         // changes lie at (k - 0.5) * 256 / 7 rounded up: 18.29 gives 19 and 201.14 gives 202. The
         // differing factors 255 and 256 matter when these numbers are altered.
         const int levels[8] = {0, 36, 73, 109, 146, 182, 219, 255};
         const int from[8] = {0, 19, 55, 92, 128, 165, 202, 238};
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) {
           int k = 7;
           while (i < from[k]) --k;
           v[i] = levels[k];
         }
         return v;
       }},
      {CLUT_OP_INVERT, 0,
       [] {
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = 255 - i;
         return v;
       }},
      {CLUT_OP_REVERSE, 0,
       [] {
         // On the identity, reversing gives the same table as inverting.
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = 255 - i;
         return v;
       }},
      {CLUT_OP_IDENTITY, 0, identity},
      {9, 50, identity},
      {256 + CLUT_OP_INVERT, 0,
       [] {
         // A number 256 above the invert operation still inverts, whereas the unknown number 9
         // does nothing.
         std::vector<int> v(256);
         for (int i = 0; i < 256; ++i) v[i] = 255 - i;
         return v;
       }},
  };
  for (const OperationCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "operation " << k.number << " amount " << k.amount);
    // A fresh curve for each case, because operations work on the present table and would
    // otherwise add up.
    ClutCurve c;
    c.applyOperation(k.number, k.amount);
    EXPECT_EQ(entries(c), k.expected());
  }
}

TEST(ClutCurve, StepsAboveTheLimitAndHugeAmounts) {
  ClutCurve a, b;
  a.applyOperation(CLUT_OP_STEPS, 129);
  b.applyOperation(CLUT_OP_STEPS, 128);
  EXPECT_EQ(entries(a), entries(b));
  ClutCurve c;
  // The sum of an entry and INT32_MAX does not fit in 32 bits, so the result has to saturate
  // without wrapping.
  c.applyOperation(CLUT_OP_RAISE, INT32_MAX);
  EXPECT_EQ(entries(c), std::vector<int>(256, 255));
  c.applyOperation(CLUT_OP_LOWER, INT32_MAX);
  EXPECT_EQ(entries(c), std::vector<int>(256, 0));
  ClutCurve d;
  // INT32_MIN has no positive counterpart in 32 bits, so turning a right shift into a left one by
  // plain negation would overflow.
  d.applyOperation(CLUT_OP_SHIFT_RIGHT, INT32_MIN);  // reads entry 255 everywhere
  EXPECT_EQ(entries(d), std::vector<int>(256, 255));
}

TEST(ClutCurve, InvertAndReverseUndoThemselves) {
  ClutCurve c;
  // A scrambled table has no symmetry that could hide an operation doing nothing, which the
  // EXPECT_NE checks rely on.
  scramble(c, 9);
  const std::vector<int> before = entries(c);
  c.applyOperation(CLUT_OP_INVERT, 0);
  EXPECT_NE(entries(c), before);
  c.applyOperation(CLUT_OP_INVERT, 0);
  EXPECT_EQ(entries(c), before);
  c.applyOperation(CLUT_OP_REVERSE, 0);
  EXPECT_NE(entries(c), before);
  c.applyOperation(CLUT_OP_REVERSE, 0);
  EXPECT_EQ(entries(c), before);
}

TEST(ClutCurve, AssignAndCopyTableLeaveTheColour) {
  ClutCurve a, b;
  scramble(a, 4);
  a.setColour(5);
  b.assign(&a);
  // Assigning null must leave the table just taken from a; the comparison below would show a
  // reset.
  b.assign(nullptr);
  EXPECT_EQ(entries(b), entries(a));
  EXPECT_EQ(b.colour(), -1);
  BYTE t[256];
  a.copyTable(t);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], a.entry(i));
  a.copyTable(nullptr);
}

TEST(ClutCurve, CurveFromLevels) {
  ClutCurve c;
  // Starting from a falling line shows that the levels rewrite the whole table and do not build on
  // what was there.
  c.setLine(0, 255, 255, 0);
  setCurveFromLevels(c, 0, 128, 255);
  EXPECT_EQ(entries(c), identity());
  setCurveFromLevels(c, 20, 100, 200);
  for (int i = 0; i <= 20; ++i) ASSERT_EQ(c.entry(i), 0) << i;
  EXPECT_EQ(c.entry(60), 64);  // (60 - 20) * 128 / 80
  EXPECT_EQ(c.entry(100), 128);
  EXPECT_EQ(c.entry(150), 191);  // 128 + (150 - 100) * 127 / 100, truncated
  for (int i = 200; i <= 255; ++i) ASSERT_EQ(c.entry(i), 255) << i;
  // Levels out of order: the later segments overwrite the earlier ones.
  setCurveFromLevels(c, 200, 100, 50);
  EXPECT_EQ(c.entry(0), 0);
  // Input 50 is below the low level 200, which alone would give 0, but it is also the high level,
  // and that 255 wins.
  EXPECT_EQ(c.entry(50), 255);
  EXPECT_EQ(c.entry(255), 255);
}

TEST(ClutCurve, TablesOfASetStopAtTheFirstMissingCurve) {
  ClutCurve m, r, g, b;
  m.setLine(0, 255, 255, 0);
  r.applyOperation(CLUT_OP_RAISE, 10);
  g.applyOperation(CLUT_OP_LOWER, 10);
  b.applyOperation(CLUT_OP_THRESHOLD, 100);
  ClutCurve* full[4] = {&m, &r, &g, &b};
  ClutCurve* noRed[4] = {&m, nullptr, &g, &b};
  ClutTables t;
  clutTablesFromSet(full, 4, t);
  EXPECT_EQ(t.master[0], 255);
  EXPECT_EQ(t.red[0], 10);
  EXPECT_EQ(t.green[20], 10);
  EXPECT_EQ(t.blue[99], 0);
  // The same t is used again: green[20] was 10 and must be back at 20, so each call has to reset
  // the tables it does not fill.
  clutTablesFromSet(full, 2, t);
  EXPECT_EQ(t.red[0], 10);
  EXPECT_EQ(t.green[20], 20);
  // Green and blue are present here but stand behind the missing red, so both come out as the
  // identity.
  clutTablesFromSet(noRed, 4, t);
  EXPECT_EQ(t.master[0], 255);
  EXPECT_EQ(t.green[20], 20);
  EXPECT_EQ(t.blue[99], 99);
  clutTablesFromSet(nullptr, 4, t);
  EXPECT_EQ(t.master[3], 3);
}

class ClutPixels : public KernelPaths {};
VIREL_KERNEL_PATHS(ClutPixels);

// Many sizes (odd widths, padded rows, rows shorter and longer than a vector), both depths,
// sets of 1 to 4 curves, with and without a mask: the kernel equals the rule value by value.
TEST_P(ClutPixels, MatchesTheRuleOverSizesDepthsAndSets) {
  TestSequence next{17};
  ClutCurve curves[4];
  for (int round = 0; round < 120; ++round) {
    const int bits = next(2) ? 24 : 8;
    // Widths reach 30 in most rounds and 61 to 210 in every fifth.
    const int w = 1 + (round % 5 == 0 ? 60 + next(150) : next(30)), h = 1 + next(5);
    TestRaster a(w, h, bits);
    a.randomize(round);
    TestRaster b(a);
    TestRaster mask(w, h, 8);
    mask.randomize(round + 1000);
    // Some mask values at the ends: 0 and 255 in runs.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; x += 3) rowAt(mask.r, y)[x] = next(2) ? 0 : 255;
    for (int k = 0; k < 4; ++k) scramble(curves[k], static_cast<uint32_t>(round * 4 + k));
    ClutCurve* set[4] = {&curves[0], &curves[1], &curves[2], &curves[3]};
    const int count = 1 + next(4);
    // Sometimes three equal colour curves: the one-table path.
    if (round % 4 == 1) {
      // assign() copies the table into separate objects, so equality can be seen only in the
      // entries and not in the pointers.
      curves[2].assign(&curves[1]);
      curves[3].assign(&curves[1]);
    }
    const bool masked = next(2);
    SCOPED_TRACE(testing::Message() << "round " << round << " " << w << "x" << h << "x" << bits
                                    << " count " << count << " masked " << masked);
    // The mask is always handed over; only the flag decides whether it counts, so unmasked rounds
    // also show that its contents are ignored.
    ASSERT_EQ(applyClutToPixels(a.r, &mask.r, masked, set, count), 1);
    referenceApply(b, masked ? &mask : nullptr, set, count);
    ASSERT_TRUE(a.samePixels(b));
    // Padding bytes stay as they were.
    ASSERT_EQ(a.bytes, b.bytes);
  }
}

TEST_P(ClutPixels, MaskValuesZeroHalfAndFull) {
  ClutCurve c;
  // Only input 100 is changed, so the three pixels differ in the outcome solely through their mask
  // values.
  c.setEntry(100, 200);
  ClutCurve* set[1] = {&c};
  TestRaster t(3, 1, 8, 100), m(3, 1, 8);
  *m.px(0, 0) = 0;
  *m.px(1, 0) = 128;
  *m.px(2, 0) = 255;
  ASSERT_EQ(applyClutToPixels(t.r, &m.r, 1, set, 1), 1);
  EXPECT_EQ(*t.px(0, 0), 100);
  EXPECT_EQ(*t.px(1, 0), 150);  // (200 * 128 + 100 * 127) / 255
  EXPECT_EQ(*t.px(2, 0), 200);
  // The use-mask flag off, or a mask without data: no weighting.
  TestRaster u(3, 1, 8, 100);
  ASSERT_EQ(applyClutToPixels(u.r, &m.r, 0, set, 1), 1);
  EXPECT_EQ(*u.px(0, 0), 200);
  Raster empty = m.r;
  empty.data = nullptr;
  TestRaster v(3, 1, 8, 100);
  ASSERT_EQ(applyClutToPixels(v.r, &empty, 1, set, 1), 1);
  EXPECT_EQ(*v.px(0, 0), 200);
}

TEST_P(ClutPixels, MasterAloneActsOnAllThreeChannels) {
  ClutCurve m, r;
  m.setLine(0, 255, 255, 0);
  r.applyOperation(CLUT_OP_RAISE, 50);
  ClutCurve* set[2] = {&m, &r};
  TestRaster t(1, 1, 24);
  t.px(0, 0)[0] = 10;
  t.px(0, 0)[1] = 20;
  t.px(0, 0)[2] = 30;
  TestRaster u(t);
  // With a count of 1 the red curve in the second slot must not be read as part of the set.
  ASSERT_EQ(applyClutToPixels(t.r, nullptr, 0, set, 1), 1);
  EXPECT_EQ(t.px(0, 0)[0], 245);
  EXPECT_EQ(t.px(0, 0)[1], 235);
  EXPECT_EQ(t.px(0, 0)[2], 225);
  ASSERT_EQ(applyClutToPixels(u.r, nullptr, 0, set, 2), 1);
  EXPECT_EQ(u.px(0, 0)[2], 255);  // red: R[M[30]] = min(255, 225 + 50)
  EXPECT_EQ(u.px(0, 0)[0], 245);
}

TEST(ClutPixels, RefusesOtherDepthsAndAMaskThatDoesNotFit) {
  ClutCurve c;
  c.applyOperation(CLUT_OP_INVERT, 0);
  ClutCurve* set[1] = {&c};
  TestRaster bw(16, 2, 1, 0x55);
  EXPECT_EQ(applyClutToPixels(bw.r, nullptr, 0, set, 1), 0);
  EXPECT_EQ(bw.bytes[0], 0x55);
  TestRaster t(8, 2, 8, 9), small(4, 2, 8, 255);
  // A refusal returns 0 and leaves the pixels untouched; the mask is half as wide as the raster.
  EXPECT_EQ(applyClutToPixels(t.r, &small.r, 1, set, 1), 0);
  EXPECT_EQ(*t.px(0, 0), 9);
  Raster none = t.r;
  none.data = nullptr;
  EXPECT_EQ(applyClutToPixels(none, nullptr, 0, set, 1), 0);
}

TEST(ClutPalette, ChangesTheColoursAndKeepsTheFourthByte) {
  ClutCurve m, r, g, b;
  m.applyOperation(CLUT_OP_INVERT, 0);
  r.applyOperation(CLUT_OP_RAISE, 5);
  g.applyOperation(CLUT_OP_LOWER, 5);
  b.applyOperation(CLUT_OP_THRESHOLD, 128);
  ClutCurve* set[4] = {&m, &r, &g, &b};
  ColorValue pal[3] = {makeColor(10, 20, 30) | 0x7F000000u, makeColor(255, 255, 255), 0};
  applyClutToPalette(pal, 2, set, 4);
  // The first colour inverts to 245, 235, 225; red rises to 250, green falls to 230, and blue
  // passes the threshold and becomes 255. The top byte 0x7F stays.
  EXPECT_EQ(pal[0], makeColor(250, 230, 255) | 0x7F000000u);
  EXPECT_EQ(pal[1], makeColor(5, 0, 0));
  EXPECT_EQ(pal[2], 0u);  // beyond the count
  applyClutToPalette(nullptr, 2, set, 4);
}
