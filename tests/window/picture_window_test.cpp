/*
 * Exercises picture window records made with owner 0, which therefore have no frame: their
 * creation, bitmap headers, masks, copying of parts, gamma and the takeover of an image's blocks.
 * Fixtures reset the shared application settings first, because the counter for new names lives
 * there and the expected names depend on it. Ownership is checked through the memory manager's
 * reference and entry counts, so a test has to release what it holds before the final counts mean
 * anything. Failures are provoked with a heap shortage confined to a block, and the state left
 * behind is inspected once that block has ended.
 */
#include "window/picture_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "picture/gamma.h"
#include "picture/image.h"
#include "platform/pm.h"
#include "window/image_window.h"
#include "window/lasso.h"
#include "window/picture_window_pixels.h"
#include "window/undo_history.h"
#include "window_test_support.h"

namespace {

// The settings are reset before the test body because openAsWindow advances the name counter in
// the application record; the test that expects "neu_1" relies on a fresh start.
class PictureWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { useDefaultSettings(); }
  // Lives as long as the fixture, so titles reported anywhere in a test body can be read back
  // through the static RecordedMessages::titles().
  RecordedMessages messages;
};

ULONG headerColorsUsed(const PictureWindow* w) { return w->displayHeader->cclrUsed; }

// Byte order is blue, green, red. Pure red has the luminance 212671 * 255 / 1000000 = 54 and the
// colour cube index 36 * 5 = 180, which are the fill values expected further down.
const BYTE kRedBgr[3] = {0, 0, 255};

}  // namespace

// One picture kind with the values a new record of it must have. The number of colours is the
// header's cclrUsed, which is 0 for true colour since its pixels carry their own colours.
struct CreateCase {
  PictureKind kind;
  int32_t bits;
  int32_t colors;
  int32_t paintable;
  bool paletteHandle;
  int redFill;  // first byte of a red fill
};

class CreateNewKinds : public ::testing::TestWithParam<CreateCase> {
 protected:
  void SetUp() override { useDefaultSettings(); }
};

// The width 33 is a multiple of neither 8 nor 4, so a wrong rounding of bits to bytes or a missing
// line padding shows up in bytesPerLine.
TEST_P(CreateNewKinds, MakesAFramelessRecordOfTheKind) {
  const CreateCase c = GetParam();
  // A descriptor without data gives only the size: createNew allocates the block itself, takes the
  // depth from the kind and fills the picture with the colour passed last.
  PictureWindow* w = PictureWindow::createNew(0, c.kind, Raster{nullptr, 33, 7, 0, 0}, "pic",
                                              nullptr, 0, kRedBgr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->frameWindow, 0u);
  EXPECT_EQ(w->kind, c.kind);
  EXPECT_EQ(w->picture.width, 33);
  EXPECT_EQ(w->picture.bitsPerPixel, c.bits);
  EXPECT_EQ(w->picture.bytesPerLine, bytesPerLineFor(33, c.bits));
  EXPECT_EQ(w->hasPicture, 1);
  EXPECT_EQ(w->paintable, c.paintable);
  EXPECT_EQ(w->displayHeader->cbFix, 64u);
  EXPECT_EQ(w->displayHeader->cx, 33u);
  EXPECT_EQ(w->displayHeader->cy, 7u);
  EXPECT_EQ(w->displayHeader->cBitCount, c.bits);
  EXPECT_EQ(static_cast<int32_t>(headerColorsUsed(w)), c.colors);
  EXPECT_EQ(w->paletteHandle != NULLHANDLE, c.paletteHandle);
  EXPECT_EQ(w->fileType, -1);
  EXPECT_STREQ(w->fileName, "pic");
  EXPECT_STREQ(w->maskFileName, "maske");
  EXPECT_EQ(w->mask.data, nullptr);
  EXPECT_DOUBLE_EQ(w->zoom, 1.0);
  EXPECT_DOUBLE_EQ(w->gamma, 1.0);
  EXPECT_EQ(w->gammaTable[200], 200);
  EXPECT_EQ(w->showFlags, 1);
  EXPECT_EQ(w->useMask, 1);
  EXPECT_NE(w->undo, nullptr);
  EXPECT_EQ(w->picture.data[0], c.redFill);
  // The last row proves that the fill covers the whole block. In true colour the red byte of the
  // last pixel is looked at, at 3 * 32 + 2 = 98, because the first byte is blue and would be 0
  // even without a fill.
  EXPECT_EQ(rowAt(w->picture, 6)[c.bits == 24 ? 3 * 32 + 2 : 0], c.bits == 24 ? 255 : c.redFill);
  freeRecord(w);
}

// Red gives 0xFF in black and white because its luminance 54 is below 128 and a set bit means
// black. The two kinds with a palette handle are the ones that are not paintable.
INSTANTIATE_TEST_SUITE_P(AllKinds, CreateNewKinds,
                         ::testing::Values(CreateCase{PIC_KIND_BW, 1, 2, 0, true, 0xFF},
                                           CreateCase{PIC_KIND_GRAY8, 8, 256, 1, false, 54},
                                           CreateCase{PIC_KIND_COLOR8, 8, 216, 0, true, 180},
                                           CreateCase{PIC_KIND_COLOR24, 24, 0, 1, false, 0}));

// The luminance weights add up to 1000000, so a grey of 127 stays 127 and turns black, while 128
// is the first value that turns white. Eight pixels fill exactly one byte, hence 0xFF and 0x00.
TEST_F(PictureWindowTest, CreateNewBlackAndWhiteThresholdAndPalettes) {
  // Black below a luminance of 128, as every other conversion to black and white.
  const BYTE dark[3] = {127, 127, 127}, light[3] = {128, 128, 128};
  PictureWindow* a = PictureWindow::createNew(0, PIC_KIND_BW, Raster{nullptr, 8, 1, 0, 0}, nullptr,
                                              nullptr, 0, dark);
  PictureWindow* b = PictureWindow::createNew(0, PIC_KIND_BW, Raster{nullptr, 8, 1, 0, 0}, nullptr,
                                              nullptr, 0, light);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->picture.data[0], 0xFF);
  EXPECT_EQ(b->picture.data[0], 0x00);
  EXPECT_STREQ(a->fileName, "");
  freeRecord(a);
  freeRecord(b);
  // A pixel of 8 bits can address 256 colours, so a longer palette is cut there; entry 255 must
  // still come from the caller's table.
  std::vector<ColorValue> many(300, makeColor(1, 2, 3));
  PictureWindow* p = PictureWindow::createNew(0, PIC_KIND_COLOR8, Raster{nullptr, 4, 4, 0, 0}, "p",
                                              many.data(), 300, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(headerColorsUsed(p), 256u);
  EXPECT_EQ(displayPalette(p)[255], makeColor(1, 2, 3));
  freeRecord(p);
}

// With data in the descriptor the record shares the block instead of copying it: the count goes
// from 1 to 2, and freeing the record brings it back to 1. The caller therefore still has to
// release its own reference.
TEST_F(PictureWindowTest, CreateNewTakesAReferenceOfItsOwn) {
  Raster r;
  ASSERT_TRUE(allocRaster(r, 10, 10, 24, true));
  PictureWindow* w = PictureWindow::createNew(0, PIC_KIND_COLOR24, r, "x", nullptr, 0, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->picture.data, r.data);
  EXPECT_EQ(memoryManager().referenceCount(r.data), 2);
  // A descriptor of another depth than the kind's is refused; the caller's block stays.
  PictureWindow* bad = PictureWindow::createNew(0, PIC_KIND_GRAY8, r, "x", nullptr, 0, nullptr);
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(memoryManager().referenceCount(r.data), 2);
  freeRecord(w);
  EXPECT_EQ(memoryManager().referenceCount(r.data), 1);
  releaseRaster(r);
}

// The picture needs 500 lines of 1500 bytes, which the shortage refuses. Equal entry counts before
// and after show that whatever had been allocated for the record by then was given back.
TEST_F(PictureWindowTest, CreateNewShortageFreesTheHalfMadeRecord) {
  const int32_t blocks = memoryManager().entryCount();
  {
    HeapShortage s(1000);
    EXPECT_EQ(PictureWindow::createNew(0, PIC_KIND_COLOR24, Raster{nullptr, 500, 500, 0, 0}, "x",
                                       nullptr, 0, nullptr),
              nullptr);
  }
  EXPECT_EQ(memoryManager().entryCount(), blocks);
  // A null result alone is not enough: the shortage must also have been reported to the user.
  ASSERT_FALSE(RecordedMessages::titles().empty());
}

TEST_F(PictureWindowTest, MakeBitmapInfoAndSizes) {
  BITMAPINFO2* h = makeBitmapInfo(PIC_KIND_COLOR8, 5, 6);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->cclrUsed, 216u);
  EXPECT_EQ(h->cclrImportant, 216u);
  // The colour table starts right behind the fixed part of 64 bytes. Entry 180 is 5 * 36 + 0 * 6 +
  // 0, the pure red of the 216-colour cube.
  const ColorValue* colors = reinterpret_cast<const ColorValue*>(reinterpret_cast<BYTE*>(h) + 64);
  EXPECT_EQ(colors[180], makeColor(255, 0, 0));
  memoryManager().release(h);
  h = makeBitmapInfo(PIC_KIND_UNKNOWN, 5, 6);
  EXPECT_EQ(h->cPlanes, 0);
  EXPECT_EQ(h->cBitCount, 0);
  EXPECT_EQ(h->cclrUsed, 0u);
  memoryManager().release(h);
  // The sizes are 64 bytes plus 4 for one more entry than the table has room for: 64 + 4 * 3 = 76
  // for two colours, 64 + 4 * 257 = 1092 for 256 and 64 + 4 = 68 for none. The cube of 216 colours
  // gets the room of 256 as well.
  EXPECT_EQ(bitmapInfoSize(PIC_KIND_BW), 76);
  EXPECT_EQ(bitmapInfoSize(PIC_KIND_GRAY8), 1092);
  EXPECT_EQ(bitmapInfoSize(PIC_KIND_COLOR8), 1092);
  EXPECT_EQ(bitmapInfoSize(PIC_KIND_COLOR24), 68);
}

// A new mask starts at 255, which lets operations through, and a new temporary mask at 0. The far
// corner is read to show that the fill reaches the last pixel.
TEST_F(PictureWindowTest, AllocMasks) {
  PictureWindow* w = newRecord(PIC_KIND_GRAY8, 20, 10);
  PictureWindow::allocMasks(w, ALLOC_MASK | ALLOC_TEMP_MASK);
  ASSERT_TRUE(w->mask.data && w->tempMask.data);
  EXPECT_EQ(w->mask.width, 20);
  EXPECT_EQ(rowAt(w->mask, 9)[19], 255);
  EXPECT_EQ(rowAt(w->tempMask, 9)[19], 0);
  // A mask of the right size stays as it is; the temporary mask is cleared every time.
  w->mask.data[0] = 7;
  w->tempMask.data[0] = 7;
  PictureWindow::allocMasks(w, ALLOC_MASK | ALLOC_TEMP_MASK);
  EXPECT_EQ(w->mask.data[0], 7);
  EXPECT_EQ(w->tempMask.data[0], 0);
  freeRecord(w);
}

// A source without a mask is no error, and copyFrom returns 1. A mask the destination already has
// survives, and a destination without one gets a mask filled with 255.
TEST_F(PictureWindowTest, CopyFromMaskOfASourceWithoutOne) {
  PictureWindow* d = newRecord(PIC_KIND_GRAY8, 8, 8, 1);
  PictureWindow* s = newRecord(PIC_KIND_GRAY8, 8, 8, 2);
  PictureWindow::allocMasks(d, ALLOC_MASK);
  d->mask.data[3] = 9;
  EXPECT_EQ(PictureWindow::copyFrom(d, s, PART_MASK, 0), 1);
  EXPECT_EQ(d->mask.data[3], 9);  // kept
  PictureWindow* e = newRecord(PIC_KIND_GRAY8, 8, 8, 3);
  EXPECT_EQ(PictureWindow::copyFrom(e, s, PART_MASK, 0), 1);
  ASSERT_NE(e->mask.data, nullptr);
  EXPECT_EQ(e->mask.data[3], 255);
  freeRecord(d);
  freeRecord(s);
  freeRecord(e);
}

// The destination starts without picture, header or lasso, so copyFrom has to create each of them.
// The picture must be a block of its own with equal bytes, or later edits of one record would show
// in the other.
TEST_F(PictureWindowTest, CopyFromCombinedPartsIntoAZeroedRecord) {
  PictureWindow* s = newRecord(PIC_KIND_COLOR8, 30, 20, 5);
  PictureWindow::allocMasks(s, ALLOC_MASK);
  s->mask.data[10] = 3;
  s->lasso = new Lasso(s);
  PointList* points = s->lasso->points();
  pointListAppend(4, 5, &points);
  pointListAppend(9, 1, &points);
  s->fileType = 1;
  s->zoom = 2.0;
  s->showFlags = 3;
  s->animation.setDefaults();
  auto* d = new PictureWindow();
  ASSERT_EQ(PictureWindow::copyFrom(d, s, PART_PICTURE | PART_MASK | PART_PALETTE | PART_LASSO, 0),
            1);
  EXPECT_NE(d->picture.data, s->picture.data);
  EXPECT_EQ(bytesOf(d->picture), bytesOf(s->picture));
  EXPECT_EQ(bytesOf(d->mask), bytesOf(s->mask));
  // 1092 bytes is the whole header of this kind, colour table included.
  EXPECT_EQ(std::memcmp(d->displayHeader, s->displayHeader, 1092), 0);
  EXPECT_NE(d->paletteHandle, NULLHANDLE);
  ASSERT_NE(d->lasso, nullptr);
  // Two points were appended, yet the count is 3, because the lasso's list already begins with a
  // record of its own. The appended points are thus at indices 1 and 2.
  EXPECT_EQ(d->lasso->points()->count, 3);
  EXPECT_EQ(pointRecords(d->lasso->points())[2].x, 9);
  EXPECT_EQ(d->kind, PIC_KIND_COLOR8);
  EXPECT_EQ(d->fileType, 1);
  EXPECT_DOUBLE_EQ(d->zoom, 2.0);
  EXPECT_EQ(d->showFlags, 3);
  EXPECT_TRUE(d->animation.present());
  EXPECT_DOUBLE_EQ(d->gamma, 1.0);
  // Keeping the settings: the destination's file type and zoom stay.
  PictureWindow* k = newRecord(PIC_KIND_COLOR8, 30, 20, 6);
  ASSERT_EQ(PictureWindow::copyFrom(k, s, PART_PICTURE | PART_KEEP_SETTINGS, 0), 1);
  EXPECT_EQ(k->fileType, -1);
  EXPECT_DOUBLE_EQ(k->zoom, 1.0);
  EXPECT_EQ(bytesOf(k->picture), bytesOf(s->picture));
  freeRecord(s);
  freeRecord(d);
  freeRecord(k);
}

// Parts are copied in the order picture, mask, palette, and the first failure ends the copy. A
// result of 0 therefore does not mean an untouched destination: the picture is already the
// source's, while the mask and the header block are as before.
TEST_F(PictureWindowTest, CopyFromShortageLeavesTheLaterParts) {
  PictureWindow* s = newRecord(PIC_KIND_GRAY8, 300, 300, 5);
  PictureWindow::allocMasks(s, ALLOC_MASK);
  PictureWindow* d = newRecord(PIC_KIND_GRAY8, 10, 10, 6);
  BITMAPINFO2* header = d->displayHeader;
  {
    HeapShortage shortage(1000, 1);  // the picture is granted, the mask is not
    EXPECT_EQ(PictureWindow::copyFrom(d, s, PART_PICTURE | PART_MASK | PART_PALETTE, 0), 0);
  }
  EXPECT_EQ(bytesOf(d->picture), bytesOf(s->picture));
  EXPECT_EQ(d->mask.data, nullptr);
  EXPECT_EQ(d->displayHeader, header);
  freeRecord(s);
  freeRecord(d);
}

// The source's gamma of 2.0 must not reach any destination. What happens to the destination's own
// value depends on it: 0.05 is replaced by 1.0 and the table is rebuilt, so entry 5 goes from 99
// back to 5, whereas 1.5 stays as long as the kind does.
TEST_F(PictureWindowTest, CopyFromGammaIsNeverCopied) {
  PictureWindow* d = newRecord(PIC_KIND_GRAY8, 4, 4);
  PictureWindow* s = newRecord(PIC_KIND_GRAY8, 4, 4);
  s->gamma = 2.0;
  d->gamma = 0.05;
  d->gammaTable[5] = 99;
  EXPECT_EQ(PictureWindow::copyFrom(d, s, PART_PICTURE, 0), 1);
  EXPECT_DOUBLE_EQ(d->gamma, 1.0);
  EXPECT_EQ(d->gammaTable[5], 5);
  // A kind change starts the display gamma again.
  PictureWindow* t = newRecord(PIC_KIND_COLOR24, 4, 4);
  t->gamma = 1.5;
  EXPECT_EQ(PictureWindow::copyFrom(t, s, PART_PICTURE | PART_PALETTE, 0), 1);
  EXPECT_EQ(t->kind, PIC_KIND_GRAY8);
  EXPECT_DOUBLE_EQ(t->gamma, 1.0);
  d->gamma = 1.5;
  EXPECT_EQ(PictureWindow::copyFrom(d, s, PART_PICTURE, 0), 1);
  EXPECT_DOUBLE_EQ(d->gamma, 1.5);
  freeRecord(d);
  freeRecord(s);
  freeRecord(t);
}

// Black and white and palette pixels are indices, so a gamma on them would pick other colours
// instead of brighter ones; for those kinds the colour table is changed.
struct GammaCase {
  PictureKind kind;
  bool pixelsChange;  // else the colour table takes the gamma
};

class ApplyPictureGamma : public ::testing::TestWithParam<GammaCase> {
 protected:
  void SetUp() override { useDefaultSettings(); }
  RecordedMessages messages;
};

// With a gamma of 2.0 the entry for 64 is 255 * sqrt(64 / 255), about 127.7 and rounded to 128. A
// pixel byte that took the gamma can so be told from one that did not.
TEST_P(ApplyPictureGamma, PixelsOrColoursThroughTheMask) {
  const GammaCase c = GetParam();
  BYTE table[256];
  buildGammaTable(table, 256, 2.0);
  ASSERT_EQ(table[64], 128);
  for (int maskCase = 0; maskCase < 4; ++maskCase) {
    // 0 no mask, 1 a mask of the picture's size, 2 one of another size, 3 a mask not in use.
    PictureWindow* w = newRecord(c.kind, 16, 4, 0);
    // All bytes are equal, so the first byte of a row stands for the row in every depth.
    std::memset(w->picture.data, 64, rasterByteSize(w->picture));
    if (maskCase == 1 || maskCase == 3) {
      PictureWindow::allocMasks(w, ALLOC_MASK);
      // Row 0 is closed with 0 and the other rows keep 255. Only with this mask in use and of the
      // picture's size may row 0 stay at 64; in the other cases the gamma applies everywhere.
      std::memset(rowAt(w->mask, 0), 0, static_cast<size_t>(w->mask.bytesPerLine));
    }
    if (maskCase == 2) {
      Raster other;
      ASSERT_TRUE(allocRaster(other, 3, 3, 8, true));
      PictureWindow::setMask(w, other);
    }
    w->useMask = maskCase == 3 ? 0 : 1;
    const std::vector<ColorValue> colors(displayPalette(w), displayPalette(w) + 256);
    w->gamma = 2.0;
    applyPictureGamma(w);
    EXPECT_EQ(w->pictureChanged, 1);
    const bool masked = maskCase == 1;
    if (c.pixelsChange) {
      EXPECT_EQ(rowAt(w->picture, 0)[0], masked ? 64 : 128) << maskCase;
      EXPECT_EQ(rowAt(w->picture, 3)[0], 128) << maskCase;
    } else {
      EXPECT_EQ(rowAt(w->picture, 0)[0], 64) << maskCase;  // indices stay indices
      const int32_t n = displayPaletteCount(w);
      // The colour table serves the whole picture, so its colours change in all four cases, even
      // where the mask closes row 0.
      for (int32_t i = 0; i < n; ++i) {
        const ColorValue e = colors[static_cast<size_t>(i)];
        ASSERT_EQ(displayPalette(w)[i],
                  makeColor(table[colorRed(e)], table[colorGreen(e)], table[colorBlue(e)]));
      }
      EXPECT_EQ(w->paletteHandle != NULLHANDLE, true);
    }
    freeRecord(w);
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, ApplyPictureGamma,
                         ::testing::Values(GammaCase{PIC_KIND_BW, false},
                                           GammaCase{PIC_KIND_GRAY8, true},
                                           GammaCase{PIC_KIND_COLOR8, false},
                                           GammaCase{PIC_KIND_COLOR24, true}));

// The changed flag is set even though a gamma of 1 leaves the pixels alone, so it cannot be taken
// as proof of different bytes.
TEST_F(PictureWindowTest, ApplyPictureGammaOfOneChangesNothingButTheFlag) {
  PictureWindow* w = newRecord(PIC_KIND_COLOR24, 16, 4, 3);
  const std::vector<BYTE> before = bytesOf(w->picture);
  applyPictureGamma(w);
  EXPECT_EQ(bytesOf(w->picture), before);
  EXPECT_EQ(w->pictureChanged, 1);
  freeRecord(w);
}

// The handover moves the blocks without copying, which equal pointers show. Afterwards the image
// is no longer valid, and releasing it must leave the record's single reference in place.
TEST_F(PictureWindowTest, OpenAsWindowHandsOverPictureAndMask) {
  const ColorValue red = makeColor(255, 0, 0);
  Image* grey = new Image(12, 9, PIC_KIND_GRAY8, 1, &red);
  const BYTE* picture = grey->bitmapDescriptor().data;
  const BYTE* mask = grey->maskDescriptor().data;
  PictureWindow* w = openAsWindow(grey, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->fileName, "neu_1");
  EXPECT_EQ(applicationRecord().settings.newNameCounter, 2);
  EXPECT_EQ(w->picture.data, picture);
  EXPECT_EQ(w->mask.data, mask);
  EXPECT_EQ(w->picture.data[0], 54);
  EXPECT_FALSE(grey->isValid());
  grey->releaseNow();
  EXPECT_EQ(memoryManager().referenceCount(picture), 1);
  EXPECT_EQ(memoryManager().referenceCount(mask), 1);
  freeRecord(w);
  // A count of -1 means that the manager no longer holds the block. The pointer serves only as a
  // key here and must not be read through.
  EXPECT_EQ(memoryManager().referenceCount(picture), -1);

  // A palette picture opens without its mask, which stays with the image.
  Image* pal = new Image(12, 9, PIC_KIND_COLOR8, 1, &red);
  w = openAsWindow(pal, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->fileName, "neu_2");
  EXPECT_EQ(w->mask.data, nullptr);
  EXPECT_EQ(w->picture.data[0], 180);
  EXPECT_EQ(headerColorsUsed(w), 216u);
  EXPECT_NE(pal->maskDescriptor().data, nullptr);
  freeRecord(w);
  pal->releaseNow();

  Image empty;
  EXPECT_EQ(openAsWindow(&empty, 0), nullptr);
  // The counter went to 2 and 3 with the two opened pictures and to 4 with the empty image: a
  // number is used up even when no window results.
  EXPECT_EQ(applicationRecord().settings.newNameCounter, 4);
}

// The image must give up its blocks only after the window exists. After either failure it still
// holds the picture with one reference, so its own release is the one that frees the block.
TEST_F(PictureWindowTest, FailedOpenAsWindowLeavesTheImage) {
  Image* im = new Image(12, 9, PIC_KIND_COLOR24, 1);
  const BYTE* picture = im->bitmapDescriptor().data;
  {
    HeapShortage s(0);
    EXPECT_EQ(openAsWindow(im, 0), nullptr);
  }
  EXPECT_TRUE(im->isValid());
  EXPECT_TRUE(im->hasMask());
  EXPECT_EQ(memoryManager().referenceCount(picture), 1);
  // With an owner a frame is needed, which cannot be made here: the image stays too.
  EXPECT_EQ(openAsWindow(im, 1), nullptr);
  EXPECT_EQ(memoryManager().referenceCount(picture), 1);
  im->releaseNow();
  EXPECT_EQ(memoryManager().referenceCount(picture), -1);
}
