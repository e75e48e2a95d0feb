// The composition engine: the layout of the tiles, the pictures placed pixel for pixel, the
// result's kind and background, entries read from their files, the link table, and results
// beyond the program's limit refused before anything is allocated.
#include "files/picture_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_fixture.h"
#include "files/codecs/codec_common.h"
#include "files/picture_entry.h"
#include "picture/image.h"

namespace {

using filetest::FileTest;

constexpr ColorValue kBackground = 0x00102030;  // red 0x10, green 0x20, blue 0x30

// A picture of one colour (true colour), of a grey value (grey, palette index, or bit set for
// black and white).
Raster solid(PictureKind kind, int32_t w, int32_t h, uint32_t value) {
  Raster r;
  EXPECT_TRUE(allocRaster(r, w, h, bitsForKind(kind), true));
  for (int32_t y = 0; y < h; ++y) {
    BYTE* row = rowAt(r, y);
    for (int32_t x = 0; x < w; ++x) {
      if (kind == PIC_KIND_COLOR24) {
        row[3 * x] = static_cast<BYTE>(value);
        row[3 * x + 1] = static_cast<BYTE>(value >> 8);
        row[3 * x + 2] = static_cast<BYTE>(value >> 16);
      } else if (kind == PIC_KIND_BW) {
        if (value) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      } else {
        row[x] = static_cast<BYTE>(value);
      }
    }
  }
  return r;
}

// Every pixel differs from its neighbours: (x, y) of the picture in blue and green, its number in red.
Raster pattern(int32_t w, int32_t h, BYTE number) {
  Raster r;
  EXPECT_TRUE(allocRaster(r, w, h, 24, true));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      BYTE* p = rowAt(r, y) + 3 * x;
      p[0] = static_cast<BYTE>(x);
      p[1] = static_cast<BYTE>(y);
      p[2] = number;
    }
  return r;
}

struct CompositionTest : FileTest {
  PictureComposer composer;

  void SetUp() override {
    FileTest::SetUp();
    app.settings.backColor = kBackground;
  }
  void TearDown() override {
    composer.clear();
    flushDeferredReleases();
    FileTest::TearDown();
  }
  // Adds an entry holding the raster (whose block the entry shares; the test's reference goes).
  void add(const char* name, Raster r, PictureKind kind = PIC_KIND_COLOR24) {
    ColorValue palette[256] = {};
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<ColorValue>(i * 0x010101);
    auto* e = new PictureEntry(name, r, Raster(), kind, palette, kind == PIC_KIND_COLOR8 ? 256 : 0, 1.0);
    composer.add(e);
    e->releaseNow();
    releaseRaster(r);
  }
  void addFile(const std::string& file) {
    auto* e = new PictureEntry(file.c_str(), file.c_str());
    composer.add(e);
    e->releaseNow();
  }
  // The pixel (x, y) counted from the top left of a true-colour raster, as 0x00RRGGBB.
  static uint32_t at(const Raster& r, int32_t x, int32_t y) {
    const BYTE* p = rowAt(r, r.height - 1 - y) + 3 * x;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
  }
  static uint32_t rgb(ColorValue c) { return c & 0xFFFFFF; }
  // Writes a true-colour JPEG of the colour.
  void writeJpeg(const std::string& file, int32_t w, int32_t h, uint32_t value) {
    PictureWindow* rec = make(PIC_KIND_COLOR24, w, h);
    Raster s = solid(PIC_KIND_COLOR24, w, h, value);
    std::memcpy(rec->picture.data, s.data, rasterByteSize(s));
    releaseRaster(s);
    ASSERT_TRUE(write(rec, FILE_TYPE_JPEG, file));
  }
};

TEST_F(CompositionTest, TheLayoutFollowsTheCellsColumnsSpacingAndFormat) {
  struct Case {
    const char* what;
    int32_t uniform, tileWidth, tileHeight, spacing, columns, format;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    int64_t width, height;
    int32_t tableColumns, tableRows;
  } cases[] = {
      {"uniform, 4 columns", 1, 64, 48, 2, 4, 1, {{10, 10}, {20, 5}, {5, 20}, {7, 7}, {9, 9}}, 262, 98, 4, 2},
      {"uniform, 10 columns", 1, 64, 48, 2, 10, 1, {{10, 10}, {20, 5}, {5, 20}, {7, 7}, {9, 9}}, 328, 48, 5, 1},
      {"oblong cell from an upright tile size", 1, 48, 64, 0, 1, 2, {{30, 60}}, 64, 48, 1, 1},
      {"upright cell", 1, 64, 48, 0, 1, 3, {{60, 30}}, 48, 64, 1, 1},
      {"free size, rows as high as their tallest", 0, 0, 0, 3, 2, 1, {{10, 30}, {12, 50}, {11, 40}}, 25, 93, 2, 2},
      {"free size, oblong pictures", 0, 0, 0, 0, 999, 2, {{10, 30}, {12, 50}}, 80, 12, 2, 1},
      {"no columns set: one tile a row", 1, 16, 16, 0, 0, 1, {{4, 4}, {4, 4}, {4, 4}}, 16, 48, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    composer.clear();
    composer.uniformSize = c.uniform;
    composer.tileWidth = c.tileWidth;
    composer.tileHeight = c.tileHeight;
    composer.spacing = c.spacing;
    composer.columns = c.columns;
    composer.format = c.format;
    composer.buildLinkTable = 1;
    for (size_t i = 0; i < c.sizes.size(); ++i)
      add(("p" + std::to_string(i)).c_str(), solid(PIC_KIND_COLOR24, c.sizes[i].first, c.sizes[i].second, 0x808080));
    EXPECT_EQ(composer.compose(1), nullptr);
    EXPECT_EQ(composer.resultWidth, c.width);
    EXPECT_EQ(composer.resultHeight, c.height);
    Image* result = composer.compose(0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->width(), c.width);
    EXPECT_EQ(result->height(), c.height);
    EXPECT_EQ(composer.linkTable.columns, c.tableColumns);
    EXPECT_EQ(composer.linkTable.rows, c.tableRows);
    EXPECT_EQ(composer.linkTable.count, static_cast<int32_t>(c.sizes.size()));
  }
}

TEST_F(CompositionTest, FreeSizeTilesArePlacedPixelForPixelFromTheTopLeft) {
  composer.columns = 2;
  composer.spacing = 0;
  add("a", pattern(30, 20, 1));
  add("b", pattern(25, 35, 2));
  add("c", pattern(40, 10, 3));
  Image* result = composer.compose(0);
  ASSERT_NE(result, nullptr);
  const Raster r = result->bitmapDescriptor();
  ASSERT_EQ(r.width, 55);
  ASSERT_EQ(r.height, 45);
  struct Placed {
    int32_t x, y, w, h;
    BYTE number;
  } placed[] = {{0, 0, 30, 20, 1}, {30, 0, 25, 35, 2}, {0, 35, 40, 10, 3}};
  int bad = 0;
  for (int32_t y = 0; y < r.height; ++y)
    for (int32_t x = 0; x < r.width; ++x) {
      uint32_t want = 0;  // no spacing: what no tile covers stays black
      for (const Placed& p : placed) {
        if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) continue;
        // The tile's own row counted from its top: rows are stored bottom-up.
        const int32_t px = x - p.x, py = p.h - 1 - (y - p.y);
        want = static_cast<uint32_t>(p.number) << 16 | static_cast<uint32_t>(py) << 8 | static_cast<uint32_t>(px);
      }
      if (at(r, x, y) != want && ++bad < 5) ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << at(r, x, y);
    }
  EXPECT_EQ(bad, 0);
}

TEST_F(CompositionTest, UniformCellsScaleTurnAndCentreThePictures) {
  composer.uniformSize = 1;
  composer.proportional = 1;
  composer.tileWidth = 64;
  composer.tileHeight = 64;
  composer.columns = 2;
  composer.spacing = 1;
  add("wide", solid(PIC_KIND_COLOR24, 200, 100, 0xFF0000));
  add("exact", solid(PIC_KIND_COLOR24, 64, 64, 0x00FF00));
  Image* result = composer.compose(0);
  ASSERT_NE(result, nullptr);
  const Raster r = result->bitmapDescriptor();
  ASSERT_EQ(r.width, 129);
  ASSERT_EQ(r.height, 64);
  // 200 x 100 becomes 64 x 32, centred: 16 rows of background above and below.
  EXPECT_EQ(at(r, 10, 15), rgb(kBackground));
  EXPECT_EQ(at(r, 10, 16), 0xFF0000u);
  EXPECT_EQ(at(r, 63, 47), 0xFF0000u);
  EXPECT_EQ(at(r, 10, 48), rgb(kBackground));
  EXPECT_EQ(at(r, 64, 30), rgb(kBackground));  // the gap
  EXPECT_EQ(at(r, 65, 0), 0x00FF00u);
  EXPECT_EQ(at(r, 128, 63), 0x00FF00u);

  // Oblong: a portrait picture is turned before it is scaled into the 64 x 48 cell.
  composer.clear();
  composer.format = COMPOSE_FORMAT_OBLONG;
  composer.proportional = 0;
  composer.tileWidth = 48;
  composer.tileHeight = 64;
  composer.spacing = 0;
  Raster portrait = solid(PIC_KIND_COLOR24, 20, 40, 0x0000FF);
  for (int32_t x = 0; x < 20; ++x) std::memset(rowAt(portrait, 39) + 3 * x, 0xFF, 3);  // a white top row
  add("portrait", portrait);
  result = composer.compose(0);
  ASSERT_NE(result, nullptr);
  const Raster t = result->bitmapDescriptor();
  ASSERT_EQ(t.width, 64);
  ASSERT_EQ(t.height, 48);
  // Turned by 90 degrees counter-clockwise, the top row becomes the left column.
  EXPECT_EQ(at(t, 0, 24), 0xFFFFFFu);
  EXPECT_EQ(at(t, 63, 24), 0x0000FFu);
}

TEST_F(CompositionTest, TheResultKindAndBackgroundFollowTheEntriesAndSpacing) {
  add("grey", solid(PIC_KIND_GRAY8, 4, 4, 200), PIC_KIND_GRAY8);
  add("bw", solid(PIC_KIND_BW, 4, 4, 1), PIC_KIND_BW);
  composer.columns = 1;
  composer.spacing = 0;
  Image* grey = composer.compose(0);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->kind(), PIC_KIND_GRAY8);
  // The black-and-white picture comes in as grey: its set bits black.
  EXPECT_EQ(rowAt(grey->bitmapDescriptor(), 0)[0], 0);
  EXPECT_EQ(rowAt(grey->bitmapDescriptor(), 7)[0], 200);

  add("palette", solid(PIC_KIND_COLOR8, 4, 4, 7), PIC_KIND_COLOR8);
  composer.spacing = 1;
  Image* colour = composer.compose(0);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->kind(), PIC_KIND_COLOR24);
  const Raster c = colour->bitmapDescriptor();
  EXPECT_EQ(at(c, 0, 4), rgb(kBackground));  // spacing 1: the gap in the background colour
  EXPECT_EQ(at(c, 0, 10), 0x070707u);        // the palette entry of index 7
  composer.spacing = 0;
  Image* zeroed = composer.compose(0);
  ASSERT_NE(zeroed, nullptr);
  // Without spacing the result starts zero-filled; no pixel is left uncovered here, but a
  // narrower tile shows it.
  add("narrow", solid(PIC_KIND_COLOR24, 2, 4, 0xFFFFFF));
  Image* narrow = composer.compose(0);
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(at(narrow->bitmapDescriptor(), 3, 13), 0u);

  // A pending entry always makes the result true colour.
  composer.clear();
  add("grey", solid(PIC_KIND_GRAY8, 4, 4, 1), PIC_KIND_GRAY8);
  addFile(path("missing.png"));
  composer.uniformSize = 1;
  composer.tileWidth = composer.tileHeight = 4;
  composer.compose(1);
  EXPECT_EQ(composer.resultKind, PIC_KIND_COLOR24);
}

TEST_F(CompositionTest, MeasuringLeavesTheEntriesAloneAndComposingSharesTheirPictures) {
  add("a", solid(PIC_KIND_COLOR24, 50, 40, 0x123456));
  auto* entry = dynamic_cast<PictureEntry*>(composer.at(0));
  const Raster before = entry->bitmapDescriptor();
  const int32_t references = memoryManager().referenceCount(before.data);
  composer.uniformSize = 1;
  composer.proportional = 1;
  composer.tileWidth = composer.tileHeight = 20;
  composer.columns = 1;
  EXPECT_EQ(composer.compose(1), nullptr);
  ASSERT_NE(composer.compose(0), nullptr);
  EXPECT_EQ(composer.count(), 1);
  EXPECT_EQ(entry->bitmapDescriptor().data, before.data);
  EXPECT_EQ(entry->width(), 50);
  EXPECT_EQ(rowAt(entry->bitmapDescriptor(), 0)[0], 0x56);
  EXPECT_EQ(memoryManager().referenceCount(before.data), references);
}

TEST_F(CompositionTest, FilesAreReadWhenComposedAndAnUnreadableOneLeavesItsCellToTheNext) {
  writeJpeg(path("one.jpg"), 40, 30, 0xFF0000);
  put(path("broken.jpg"), "\xFF\xD8\xFF not a picture");
  writeJpeg(path("two.jpg"), 30, 40, 0x0000FF);
  // A display name longer than an entry keeps still leads to the right file.
  const std::string longDir = dir + "/" + std::string(200, 'd');
  ASSERT_EQ(mkdir(longDir.c_str(), 0700), 0);
  const std::string longName = longDir + "/" + std::string(60, 'n') + " with blanks.jpg";
  writeJpeg(longName, 20, 20, 0x00FF00);
  for (const char* f : {"one.jpg", "broken.jpg", "two.jpg"}) addFile(path(f));
  addFile(longName);
  composer.uniformSize = composer.proportional = 1;
  composer.tileWidth = composer.tileHeight = 40;
  composer.columns = 2;
  composer.buildLinkTable = 1;
  composer.linkTable.directory = dir + "/";
  Image* result = composer.compose(0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->width(), 80);
  EXPECT_EQ(result->height(), 80);
  const Raster r = result->bitmapDescriptor();
  auto near = [](uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)) > 12) return false;
    return true;
  };
  EXPECT_TRUE(near(at(r, 20, 20), 0xFF0000)) << std::hex << at(r, 20, 20);
  EXPECT_TRUE(near(at(r, 60, 20), 0x0000FF)) << std::hex << at(r, 60, 20);  // the broken file's cell
  EXPECT_TRUE(near(at(r, 20, 60), 0x00FF00)) << std::hex << at(r, 20, 60);
  EXPECT_EQ(at(r, 60, 60), 0u);  // the fourth cell stays empty
  EXPECT_EQ(composer.linkTable.count, 3);
  EXPECT_EQ(composer.linkTable.names,
            (std::vector<std::string>{"one.jpg", "two.jpg", std::string(60, 'n') + " with blanks.jpg"}));
  // The entries wait for their files again: composing never changes them.
  EXPECT_TRUE(dynamic_cast<PictureEntry*>(composer.at(0))->isPending());
}

TEST_F(CompositionTest, ResultsBeyondTheLimitAreMeasuredIn64BitsAndRefusedBeforeAllocating) {
  // Twenty tiles of 9999 pixels in one row: 199980 x 9999 true-colour pixels, about 5.6 GiB.
  for (int i = 0; i < 20; ++i) add("tile", solid(PIC_KIND_COLOR24, 8, 8, 0));
  composer.uniformSize = 1;
  composer.tileWidth = composer.tileHeight = 9999;
  composer.columns = 999;
  static size_t largest;
  largest = 0;
  rawFailureHook = [](size_t n) {
    largest = std::max(largest, n);
    return false;
  };
  Image* result = composer.compose(0);
  rawFailureHook = nullptr;
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(composer.resultWidth, 199980);
  EXPECT_EQ(composer.resultHeight, 9999);
  EXPECT_EQ(composer.resultBytes, int64_t{599940} * 9999);
  EXPECT_TRUE(composer.resultTooLarge());
  EXPECT_LT(largest, size_t{1} << 20);
  // At the limit a picture is made.
  composer.clear();
  add("tile", solid(PIC_KIND_GRAY8, 8, 8, 9), PIC_KIND_GRAY8);
  composer.tileWidth = 30000;
  composer.tileHeight = 1;
  EXPECT_FALSE((composer.compose(1), composer.resultTooLarge()));
  ASSERT_NE(composer.compose(0), nullptr);
}

TEST_F(CompositionTest, AWindowTakesTheLinkTableAndTheComposerKeepsNone) {
  add("/pics/a.png", solid(PIC_KIND_COLOR24, 8, 8, 0x111111));
  add("/pics/b c.png", solid(PIC_KIND_COLOR24, 8, 8, 0x222222));
  composer.columns = 999;
  composer.buildLinkTable = 1;
  composer.linkTable.directory = "/pics/";
  app.settings.newNamePrefix = "new_";
  app.settings.newNameCounter = 7;
  PictureWindow* w = composer.createWindow(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->frameWindow, 0u);
  EXPECT_STREQ(w->fileName, "new_7");
  EXPECT_EQ(w->linkMap.count, 2);
  EXPECT_EQ(w->linkMap.columns, 2);
  EXPECT_EQ(w->linkMap.rows, 1);
  EXPECT_EQ(w->linkMap.directory, "/pics/");
  EXPECT_EQ(w->linkMap.names, (std::vector<std::string>{"a.png", "b c.png"}));
  EXPECT_EQ(composer.linkTable.count, 0);
  EXPECT_TRUE(composer.linkTable.names.empty());
  EXPECT_EQ(w->picture.width, 16);
  // A record without a window is destroyed as the print path does it.
  destroyPictureWindow(w);
  delete w;
  // An empty list gives no window.
  composer.clear();
  EXPECT_EQ(composer.createWindow(0), nullptr);
}

TEST_F(CompositionTest, AJpegFittedIntoASmallCellIsReadReducedYetAlmostAsWhole) {
  PictureWindow* big = make(PIC_KIND_COLOR24, 800, 600);
  ASSERT_TRUE(write(big, FILE_TYPE_JPEG, path("big.jpg")));
  ReadSizeHint hint;
  hint.boxWidth = hint.boxHeight = 100;
  Raster reduced, whole;
  PictureKind kind;
  ASSERT_EQ(loadPictureFile(path("big.jpg").c_str(), &reduced, &kind, nullptr, nullptr, nullptr, LOAD_MODE_EXPAND, 0,
                            nullptr, nullptr, nullptr, &hint),
            1);
  EXPECT_EQ(reduced.width, 200);  // a quarter: an eighth would be less than twice the cell
  EXPECT_EQ(reduced.height, 150);
  ASSERT_EQ(loadPictureFile(path("big.jpg").c_str(), &whole, &kind, nullptr, nullptr, nullptr, LOAD_MODE_EXPAND, 0,
                            nullptr, nullptr),
            1);
  EXPECT_EQ(whole.width, 800);
  // The composed tile against the whole picture scaled the same way.
  addFile(path("big.jpg"));
  composer.uniformSize = composer.proportional = 1;
  composer.tileWidth = composer.tileHeight = 100;
  composer.columns = 1;
  Image* result = composer.compose(0);
  ASSERT_NE(result, nullptr);
  Image expected(whole, Raster(), PIC_KIND_COLOR24, nullptr, 0, 1.0);
  ASSERT_TRUE(expected.resize(100, 75));
  const Raster r = result->bitmapDescriptor(), e = expected.bitmapDescriptor();
  double sum = 0;
  for (int32_t y = 0; y < 75; ++y)
    for (int32_t x = 0; x < 100; ++x)
      for (int c = 0; c < 3; ++c) sum += std::abs(rowAt(r, y + 12)[3 * x + c] - rowAt(e, y)[3 * x + c]);
  EXPECT_LT(sum / (100 * 75 * 3), 3.0);
  releaseRaster(reduced);
  releaseRaster(whole);
}

TEST(ReadSizeHint, AReductionKeepsTwiceTheFittedSize) {
  struct Case {
    int64_t w, h;
    ReadSizeHint hint;
    int32_t reduction;
  } cases[] = {
      {4000, 3000, {200, 200, true, 0}, 8},   // fitted 200 x 150; 500 x 375 still twice that
      {4000, 3000, {200, 200, false, 0}, 4},  // stretched: both sides at least 400
      {4000, 3000, {600, 600, true, 0}, 2},
      {4000, 3000, {1500, 1500, true, 0}, 1},
      {3000, 4000, {200, 150, true, 1}, 8},  // turned to 4000 x 3000 first
      {3000, 4000, {150, 200, true, 0}, 8},
      {100, 100, {0, 0, true, 0}, 1},  // no box: full size
      {100, 100, {64, 64, true, 0}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(allowedReduction(c.w, c.h, c.hint), c.reduction) << c.w << "x" << c.h << " " << c.hint.boxWidth;
}

}  // namespace
