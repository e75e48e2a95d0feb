/*
 * Checks the flood fill by painting small pictures byte by byte, filling from a seed point and
 * reading back the window's temporary mask and the returned rectangle. For the larger cases
 * referenceArea works out the expected mask with a plain pixel queue, and markedArea brings the
 * real mask into the same layout for comparison. The remaining tests cover the HSV mode, the
 * protecting mask, the stored settings and the ways a fill can end without marking. The fixture
 * holds the window record the pictures are built in, so a picture has to be made before a fill can
 * run.
 */
#include "window/flood_fill.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <vector>

#include "base/key_value_store.h"
#include "window_test_support.h"

namespace {

class FloodFillTest : public ::testing::Test {
 protected:
  void SetUp() override { useDefaultSettings(); }
  void TearDown() override {
    if (w) freeRecord(w);
  }
  // A picture of few colours, so that the areas have shapes.
  void makePicture(PictureKind kind, int32_t width, int32_t height, uint32_t seed, int colours) {
    // The record is made here and not in SetUp because kind and size differ from test to test.
    w = newRecord(kind, width, height, 0);
    ASSERT_NE(w, nullptr);
    const int bytes = w->picture.bitsPerPixel / 8;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        // The multiplication wraps modulo 2^32, which is defined for unsigned numbers, so a seed
        // gives the same picture on each run. The colour is taken from the top eight bits because
        // the low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        const int c = static_cast<int>(seed >> 24) % colours;
        BYTE* p = rowAt(w->picture, y) + x * bytes;
        // Colours lie 40 apart in each channel: with three of them blue is 0, 40 or 80, green 7,
        // 47 or 87 and red 14, 54 or 94. With colours = 1 the whole picture is the single colour
        // 0, 7, 14, which several tests use as an even ground.
        for (int k = 0; k < bytes; ++k) p[k] = static_cast<BYTE>(c * 40 + k * 7);
      }
  }
  BYTE* px(int32_t x, int32_t y) { return rowAt(w->picture, y) + x * (w->picture.bitsPerPixel / 8); }
  // Reads the temporary mask, so it may be called only after something has allocated it, such as a
  // fill.
  int marked(int32_t x, int32_t y) const { return rowAt(w->tempMask, y)[x]; }
  KeyValueStore config{"/nonexistent/ff.cfg"};
  PictureWindow* w = nullptr;
  RecordedMessages messages;
};

// The area the fill must mark: the seed's run of matching pixels (the seed itself counts), then
// every matching pixel 4-connected to it. match(x, y) is the tolerance test alone.
template <class Match>
std::vector<BYTE> referenceArea(const Raster& r, POINTL seed, Match match, RECTL* bounds) {
  std::vector<BYTE> area(static_cast<size_t>(r.width) * r.height, 0);
  auto at = [&](int32_t x, int32_t y) -> BYTE& { return area[static_cast<size_t>(y) * r.width + x]; };
  std::deque<POINTL> todo;
  // The seed is marked without asking match, as the fill does even for a seed that its own test
  // would reject.
  at(seed.x, seed.y) = 255;
  todo.push_back(seed);
  // The edge test comes before match, so match is not called with a column outside the picture.
  // The scan stops at the first pixel that differs.
  for (int32_t x = seed.x - 1; x >= 0 && match(x, seed.y); --x) at(x, seed.y) = 255, todo.push_back({x, seed.y});
  for (int32_t x = seed.x + 1; x < r.width && match(x, seed.y); ++x) at(x, seed.y) = 255, todo.push_back({x, seed.y});
  while (!todo.empty()) {
    const POINTL p = todo.front();
    todo.pop_front();
    const POINTL n[4] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
    for (const POINTL& q : n) {
      // The limits are tested before the pixel is looked up. A pixel already marked is skipped, so
      // it enters the queue once and the loop comes to an end.
      if (q.x < 0 || q.y < 0 || q.x >= r.width || q.y >= r.height || at(q.x, q.y) || !match(q.x, q.y)) continue;
      at(q.x, q.y) = 255;
      todo.push_back(q);
    }
  }
  *bounds = RECTL{r.width, r.height, -1, -1};
  // The bounds start inside out and are widened by the marked pixels. They lie one pixel outside
  // the area on all four sides: a single pixel at (30, 20) gives 29, 19, 31, 21, and an area
  // touching the left edge gives xLeft = -1.
  for (int32_t y = 0; y < r.height; ++y)
    for (int32_t x = 0; x < r.width; ++x)
      if (at(x, y)) {
        bounds->xLeft = std::min(bounds->xLeft, x - 1);
        bounds->yBottom = std::min(bounds->yBottom, y - 1);
        bounds->xRight = std::max(bounds->xRight, x + 1);
        bounds->yTop = std::max(bounds->yTop, y + 1);
      }
  return area;
}

std::vector<BYTE> markedArea(const Raster& t) {
  std::vector<BYTE> area;
  // Copies width bytes from the start of each row, so the comparison does not depend on how far
  // apart the rows lie in memory.
  for (int32_t y = 0; y < t.height; ++y) area.insert(area.end(), rowAt(t, y), rowAt(t, y) + t.width);
  return area;
}

}  // namespace

TEST_F(FloodFillTest, RgbFillsMarkTheFourConnectedAreaWithinTheTolerance) {
  // The tolerance is a percentage of 255, cut to an integer: 10 gives 25 and keeps the three
  // colours apart, 16 gives 40 and just lets in a colour one step away, 40 gives 102 and lets in
  // both. The last case has the three switches off, so the whole picture matches and the rectangle
  // becomes -1, -1, 61, 47.
  struct Case {
    int tolerance, red, green, blue;
    uint32_t seed;
  } cases[] = {{0, 1, 1, 1, 3}, {10, 1, 1, 1, 4}, {16, 1, 0, 1, 5}, {40, 0, 1, 0, 6}, {0, 0, 0, 0, 7}};
  for (const Case& c : cases) {
    makePicture(PIC_KIND_COLOR24, 61, 47, c.seed, 3);
    // With no store to read from, the fill starts with its defaults; the setters below replace
    // those the test depends on.
    FloodFill fill(nullptr);
    fill.setColorMode(0);
    fill.setTolerance(c.tolerance);
    fill.setRgbSwitches(c.red, c.green, c.blue);
    const POINTL seed{30, 20};
    const BYTE* s = px(seed.x, seed.y);
    const int d = static_cast<int>(c.tolerance * 2.55);
    const BYTE sb = s[0], sg = s[1], sr = s[2];
    // Pixels are compared with the seed's colour and not with their neighbour's, so the tolerance
    // does not add up along a path. A channel whose switch is off passes whatever its difference.
    auto match = [&](int32_t x, int32_t y) {
      const BYTE* p = px(x, y);
      return (!c.blue || std::abs(p[0] - sb) <= d) && (!c.green || std::abs(p[1] - sg) <= d) &&
             (!c.red || std::abs(p[2] - sr) <= d);
    };
    RECTL expected, rect;
    const std::vector<BYTE> area = referenceArea(w->picture, seed, match, &expected);
    fill.fill(w, seed, &rect);
    EXPECT_EQ(markedArea(w->tempMask), area) << "case " << c.seed;
    EXPECT_EQ(rect.xLeft, expected.xLeft);
    EXPECT_EQ(rect.yBottom, expected.yBottom);
    EXPECT_EQ(rect.xRight, expected.xRight);
    EXPECT_EQ(rect.yTop, expected.yTop);
    freeRecord(w);
  }
}

// Flat areas: rows of runs (1 to 60 pixels) of two colours, so that the fill meets long runs of
// equal pixels, and runs that end just before, at and after every multiple of sixteen.
TEST_F(FloodFillTest, LongRunsOfEqualPixelsAreMarkedAsPixelByPixel) {
  for (const PictureKind kind : {PIC_KIND_COLOR24, PIC_KIND_GRAY8}) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      // 237 is 14 * 16 + 13, so a row also ends in the middle of a group of sixteen.
      w = newRecord(kind, 237, 53, 0);
      ASSERT_NE(w, nullptr);
      const int bytes = w->picture.bitsPerPixel / 8;
      uint32_t r = seed;
      for (int32_t y = 0; y < 53; ++y)
        for (int32_t x = 0; x < 237;) {
          r = r * 1664525u + 1013904223u;
          // r >> 26 is 0 to 63, so the remainder is 0 to 59 and the run 1 to 60 pixels. Two runs
          // in a row can get the same colour and join into a longer one.
          const int32_t run = 1 + static_cast<int32_t>(r >> 26) % 60;
          const BYTE c = (r >> 8) % 3 ? 90 : 200;
          // The second condition cuts the last run off at the end of the row. x is advanced here,
          // which is why the loop over x has no step of its own.
          for (int32_t k = 0; k < run && x < 237; ++k, ++x)
            for (int b = 0; b < bytes; ++b) px(x, y)[b] = static_cast<BYTE>(c + b);
        }
      FloodFill fill(nullptr);
      // Odd seeds fill in HSV mode and even ones in RGB mode; with tolerance 0 both must mark the
      // same area.
      fill.setColorMode(static_cast<int32_t>(seed % 2));
      fill.setTolerance(0);
      fill.setRgbSwitches(1, 1, 1);
      fill.setHsvSwitches(1, 1, 1);
      POINTL start{static_cast<LONG>(seed * 37 % 237), static_cast<LONG>(seed * 11 % 53)};
      const BYTE first = px(start.x, start.y)[0];
      // A pixel's bytes are c, c + 1 and c + 2 with c either 90 or 200, so the first byte alone
      // tells the two colours apart.
      auto match = [&](int32_t x, int32_t y) { return px(x, y)[0] == first; };
      RECTL expected, rect;
      const std::vector<BYTE> area = referenceArea(w->picture, start, match, &expected);
      fill.fill(w, start, &rect);
      EXPECT_EQ(markedArea(w->tempMask), area) << "kind " << kind << " seed " << seed;
      EXPECT_EQ(rect.xLeft, expected.xLeft);
      EXPECT_EQ(rect.yBottom, expected.yBottom);
      EXPECT_EQ(rect.xRight, expected.xRight);
      EXPECT_EQ(rect.yTop, expected.yTop);
      freeRecord(w);
    }
  }
}

TEST_F(FloodFillTest, GreyPicturesIgnoreTheChannelSwitchesAndReachTheEdges) {
  makePicture(PIC_KIND_GRAY8, 30, 20, 11, 2);
  FloodFill fill(nullptr);
  fill.setColorMode(1);  // HSV needs 24 bits: grey pictures compare bytes
  fill.setTolerance(0);
  // On a colour picture three switches turned off would let everything match. Here the pixel of
  // value 0 must still stop the fill.
  fill.setRgbSwitches(0, 0, 0);
  // Replaces the random pixels with an even 40, so that the pixel at (7, 5) is the one difference
  // in the picture.
  std::memset(w->picture.data, 40, rasterByteSize(w->picture));
  rowAt(w->picture, 5)[7] = 0;
  RECTL rect;
  fill.fill(w, POINTL{0, 0}, &rect);
  EXPECT_EQ(rect.xLeft, -1);
  EXPECT_EQ(rect.yBottom, -1);
  EXPECT_EQ(rect.xRight, 30);
  EXPECT_EQ(rect.yTop, 20);
  EXPECT_EQ(marked(7, 5), 0);
  EXPECT_EQ(marked(8, 5), 255);
}

TEST_F(FloodFillTest, HsvFills) {
  makePicture(PIC_KIND_COLOR24, 20, 10, 0, 1);
  auto set = [&](int32_t x, int32_t y, int r, int g, int b) {
    BYTE* p = px(x, y);
    p[0] = static_cast<BYTE>(b);
    p[1] = static_cast<BYTE>(g);
    p[2] = static_cast<BYTE>(r);
  };
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) set(x, y, 200, 200, 200);
  set(5, 5, 200, 0, 0);    // saturated red
  set(6, 5, 90, 90, 90);   // a darker grey
  set(7, 5, 0, 0, 200);    // blue, as bright as the seed
  FloodFill fill(nullptr);
  fill.setColorMode(1);
  fill.setTolerance(0);
  RECTL rect;
  // A grey seed with the hue switch on: only greys within the value bounds.
  fill.fill(w, POINTL{0, 0}, &rect);
  EXPECT_EQ(marked(5, 5), 0);
  EXPECT_EQ(marked(6, 5), 0);
  EXPECT_EQ(marked(4, 5), 255);
  // Value switch off, tolerance 0: every grey of any brightness.
  fill.setHsvSwitches(1, 1, 0);
  fill.fill(w, POINTL{0, 0}, &rect);
  EXPECT_EQ(marked(6, 5), 255);
  EXPECT_EQ(marked(5, 5), 0);
  // From the red pixel with 50 % tolerance every hue passes: blue has the same saturation and
  // value, the greys do not.
  for (int32_t x = 5; x < 8; ++x) set(x, 6, 0, 0, 200);
  // The fill goes from red (5, 5) to blue (5, 6), along row 6 to (7, 6) and from there to (7, 5).
  // The grey pixel at (6, 5) bars the direct way, so this also shows that areas are followed
  // around an obstacle.
  fill.setHsvSwitches(1, 1, 1);
  fill.setTolerance(50);
  fill.fill(w, POINTL{5, 5}, &rect);
  EXPECT_EQ(marked(6, 5), 0);    // grey
  EXPECT_EQ(marked(5, 6), 255);
  EXPECT_EQ(marked(7, 6), 255);
  EXPECT_EQ(marked(7, 5), 255);  // reached through the row above
  EXPECT_EQ(marked(4, 5), 0);
}

TEST_F(FloodFillTest, TheMaskThresholdStopsTheFillButNotTheSeedsRun) {
  makePicture(PIC_KIND_COLOR24, 20, 10, 0, 1);
  // A new mask is filled with 255, above the threshold of 100, so the fill may enter everywhere
  // except where 10 is written below.
  PictureWindow::allocMasks(w, ALLOC_MASK);
  for (int32_t x = 0; x < 20; ++x) rowAt(w->mask, 3)[x] = 10;  // a protected row
  rowAt(w->mask, 5)[5] = 10;                                   // and the seed
  FloodFill fill(nullptr);
  fill.setMaskThreshold(100);
  fill.setThresholdOn(1);
  RECTL rect;
  fill.fill(w, POINTL{5, 5}, &rect);
  EXPECT_EQ(marked(5, 5), 255);
  EXPECT_EQ(marked(0, 9), 255);
  // Row 3 is protected over its full width, which cuts off rows 0 to 2. Row 2 stays unmarked
  // although its own mask values are 255, until the threshold is switched off.
  EXPECT_EQ(marked(0, 3), 0);
  EXPECT_EQ(marked(0, 2), 0);
  fill.setThresholdOn(0);
  fill.fill(w, POINTL{5, 5}, &rect);
  EXPECT_EQ(marked(0, 2), 255);
}

TEST_F(FloodFillTest, ASeedOutsideFillsNothing) {
  makePicture(PIC_KIND_COLOR24, 10, 10, 2, 2);
  FloodFill fill(nullptr);
  // The rectangle starts with other numbers so that the zeros checked below must come from the
  // fill. The seed's x of 10 is the first column past a picture 10 pixels wide.
  RECTL rect{1, 2, 3, 4};
  fill.fill(w, POINTL{10, 3}, &rect);
  EXPECT_EQ(rect.xLeft, 0);
  EXPECT_EQ(rect.xRight, 0);
  EXPECT_EQ(rect.yTop, 0);
  for (BYTE b : markedArea(w->tempMask)) ASSERT_EQ(b, 0);
}

TEST_F(FloodFillTest, SettingsComeFromAndGoBackToTheConfiguration) {
  // 5 = 1 + 4 switches red and blue on and leaves green off. The HSV switches sit in higher bits
  // of the same number, saturation being 16.
  config.setLong("CONFIG_FF_RGBHSV", 5);
  config.setLong("CONFIG_FFTOLERANZ", 250);
  config.setLong("CONFIG_FFINTENS", 0);
  config.setLong("CONFIG_FFMASKTHRESHOLD", -4);
  config.setLong("CONFIG_FFCOLORMODE", 0);
  {
    // The settings are written back when the fill is destroyed, so the block has to end before the
    // store is read again.
    FloodFill fill(&config);
    int32_t r, g, b;
    fill.rgbSwitches(&r, &g, &b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 1);
    fill.hsvSwitches(&r, &g, &b);
    EXPECT_EQ(r + g + b, 0);
    EXPECT_EQ(fill.thresholdOn(), 0);
    EXPECT_EQ(fill.tolerance(), 100);
    // Intensity 0 would be full strength to the blits: the range is 1..100.
    EXPECT_EQ(fill.intensity(), 1);
    EXPECT_EQ(fill.maskThreshold(), 0);
    EXPECT_EQ(fill.colorMode(), 0);
    fill.setHsvSwitches(0, 1, 0);
    fill.setTolerance(30);
  }
  EXPECT_EQ(config.getLong("CONFIG_FF_RGBHSV", 0), 5 + 16);
  EXPECT_EQ(config.getLong("CONFIG_FFTOLERANZ", 0), 30);
  // The corrected 1 is written back, not the 0 that was read.
  EXPECT_EQ(config.getLong("CONFIG_FFINTENS", 0), 1);
  KeyValueStore empty("/nonexistent/none.cfg");
  FloodFill defaults(&empty);
  EXPECT_EQ(defaults.tolerance(), 50);
  EXPECT_EQ(defaults.intensity(), 100);
  EXPECT_EQ(defaults.colorMode(), 1);
  EXPECT_EQ(defaults.thresholdOn(), 1);
}

TEST_F(FloodFillTest, WithoutTheTemporaryMaskNothingIsFilled) {
  makePicture(PIC_KIND_COLOR24, 200, 200, 2, 2);
  FloodFill fill(nullptr);
  RECTL rect{1, 1, 1, 1};
  {
    // The mask takes 200 * 200 = 40000 bytes, more than the 30000 of the shortage.
    HeapShortage shortage(30000);
    fill.fill(w, POINTL{5, 5}, &rect);
  }
  EXPECT_EQ(w->tempMask.data, nullptr);
  EXPECT_EQ(rect.xRight, 0);
  EXPECT_EQ(rect.yTop, 0);
}

TEST_F(FloodFillTest, AStackThatCannotGrowStopsTheFill) {
  // One-pixel teeth on a common row: each tooth is a segment of its own.
  makePicture(PIC_KIND_COLOR24, 25000, 3, 0, 1);
  // Odd columns of rows 1 and 2 get another blue value. Row 0 stays whole, and the 12500 even
  // columns hang on it as separate segments, which makes the fill hold a great many of them at
  // once.
  for (int32_t y = 1; y < 3; ++y)
    for (int32_t x = 1; x < 25000; x += 2) px(x, y)[0] = 200;
  FloodFill fill(nullptr);
  fill.setColorMode(0);
  fill.setTolerance(0);
  // The temporary mask is allocated before the shortage begins, so that it is the stack that runs
  // out.
  PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
  RECTL rect{1, 1, 1, 1};
  {
    HeapShortage shortage(200000);
    fill.fill(w, POINTL{0, 0}, &rect);
  }
  EXPECT_EQ(rect.xRight, 0);
  ASSERT_FALSE(messages.titles().empty());
  EXPECT_EQ(messages.titles().back(), "FloodFill_ERROR");
  // With memory it is filled.
  fill.fill(w, POINTL{0, 0}, &rect);
  EXPECT_EQ(rect.xRight, 25000);
  EXPECT_EQ(marked(0, 2), 255);
  EXPECT_EQ(marked(1, 2), 0);
}
