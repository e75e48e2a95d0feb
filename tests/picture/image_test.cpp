/*
 * Checks Image in four kinds of picture: black and white, grey, palette and true colour. Tests
 * that run per kind take their expected values from KindCase or ConvertCase, and valueAt and
 * setValue let them handle a pixel as one number whatever the kind. Block and reference counts
 * from the memory manager show who holds a picture. For the failure paths a Shortage object makes
 * large requests fail while it is in scope, and the test then checks that the old image is kept
 * and no block is left behind.
 */
#include "picture/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/nothrow_failure.h"

namespace {

const ColorValue kRed = makeColor(255, 0, 0);
const ColorValue kWhite = makeColor(255, 255, 255);

// Quiet shortage reports and refused heap requests for the failure paths: every request above
// a size, and with `granted` set every request above the size after that many were granted.
class Shortage {
 public:
  explicit Shortage(size_t above, int granted = 0) {
    limit_ = above;
    granted_ = granted;
    memoryHooks().showOutOfMemory = [] {};
    // A request up to the limit does not use up the count. With granted = 1 the first large
    // request finds 1, passes and leaves 0; the second finds 0 and is refused, and so are later
    // ones.
    rawFailureHook = [](size_t n) { return n > limit_ && granted_-- <= 0; };
  }
  ~Shortage() {
    rawFailureHook = nullptr;
    memoryHooks().showOutOfMemory = nullptr;
  }

 private:
  // The hook captures nothing, so its limits are static, and two objects alive at once would share
  // them.
  static size_t limit_;
  static int granted_;
};
size_t Shortage::limit_ = 0;
int Shortage::granted_ = 0;

// Rows count from the bottom, so y = 0 is the lowest line.
int pixel8(const Image& im, int32_t x, int32_t y) {
  return rowAt(im.bitmapDescriptor(), y)[x];
}
ColorValue pixel24(const Image& im, int32_t x, int32_t y) {
  return colorFromBytes(rowAt(im.bitmapDescriptor(), y) + 3 * x);
}
int bit(const Image& im, int32_t x, int32_t y) { return rowBit(rowAt(im.bitmapDescriptor(), y), x); }
int maskAt(const Image& im, int32_t x, int32_t y) { return rowAt(im.maskDescriptor(), y)[x]; }

// The value a picture of the kind holds at a pixel, as one integer.
long valueAt(const Image& im, int32_t x, int32_t y) {
  // For black and white a result of 1 means black; for the palette kind the result is an index,
  // not a colour.
  switch (im.kind()) {
    case PIC_KIND_BW:
      return bit(im, x, y);
    case PIC_KIND_COLOR24:
      return static_cast<long>(pixel24(im, x, y));
    default:
      return pixel8(im, x, y);
  }
}

void setValue(Image& im, int32_t x, int32_t y, long v) {
  BYTE* row = rowAt(im.bitmapDescriptor(), y);
  switch (im.kind()) {
    case PIC_KIND_BW:
      // The leftmost pixel is the top bit: x = 10 lies in byte 1 under the mask 0x80 >> 2 = 0x20.
      // The other seven bits keep their values.
      row[x >> 3] = static_cast<BYTE>((row[x >> 3] & ~(0x80 >> (x & 7))) | (v ? 0x80 >> (x & 7) : 0));
      break;
    case PIC_KIND_COLOR24:
      row[3 * x] = static_cast<BYTE>(colorBlue(static_cast<ColorValue>(v)));
      row[3 * x + 1] = static_cast<BYTE>(colorGreen(static_cast<ColorValue>(v)));
      row[3 * x + 2] = static_cast<BYTE>(colorRed(static_cast<ColorValue>(v)));
      break;
    default:
      row[x] = static_cast<BYTE>(v);
  }
}

int32_t liveBlocks() { return memoryManager().entryCount(); }

std::string kindName(PictureKind kind) {
  static const char* const names[5] = {"Unknown", "BlackWhite", "Grey", "Palette", "TrueColour"};
  return names[kind < 5 ? kind : 0];
}

}  // namespace

struct KindCase {
  PictureKind kind;
  int32_t bits;
  int32_t paletteCount;
  long redFill;    // the value a red fill leaves in every pixel
  long whiteFill;  // and a white one
};

class ImageKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ImageKinds, FillConstructorSetsThePaletteBeforeFilling) {
  const KindCase c = GetParam();
  // Nine pixels put the last one of a 1 bit row into a second byte. The fourth argument asks for a
  // mask.
  Image im(9, 3, c.kind, 1, &kRed);
  ASSERT_TRUE(im.isValid());
  EXPECT_EQ(im.width(), 9);
  EXPECT_EQ(im.height(), 3);
  EXPECT_EQ(im.bitmapDescriptor().bitsPerPixel, c.bits);
  EXPECT_EQ(im.bitmapDescriptor().bytesPerLine, bytesPerLineFor(9, c.bits));
  EXPECT_EQ(im.paletteCount(), c.paletteCount);
  EXPECT_DOUBLE_EQ(im.gamma(), 1.0);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(valueAt(im, x, y), c.redFill) << x << "," << y;
  ASSERT_TRUE(im.hasMask());
  EXPECT_EQ(maskAt(im, 8, 2), 255);

  Image white(9, 3, c.kind, 0, &kWhite);
  EXPECT_EQ(valueAt(white, 4, 1), c.whiteFill);
  EXPECT_FALSE(white.hasMask());
  Image plain(9, 3, c.kind, 0);
  EXPECT_EQ(valueAt(plain, 4, 1), 0);
}

TEST_P(ImageKinds, DeepCloneCopiesAndShallowCloneShares) {
  const KindCase c = GetParam();
  // These are made on the heap because the last release destroys the object.
  Image* source = new Image(5, 4, c.kind, 1, &kRed);
  Image* deep = Image::clone(source, 1);
  Image* shallow = Image::clone(source, 0);
  ASSERT_TRUE(deep && shallow);
  EXPECT_NE(deep->bitmapDescriptor().data, source->bitmapDescriptor().data);
  EXPECT_NE(deep->maskDescriptor().data, source->maskDescriptor().data);
  EXPECT_EQ(shallow->bitmapDescriptor().data, source->bitmapDescriptor().data);
  EXPECT_EQ(memoryManager().referenceCount(source->bitmapDescriptor().data), 2);
  EXPECT_EQ(deep->kind(), c.kind);
  EXPECT_EQ(deep->paletteCount(), c.paletteCount);
  // Kept apart because source must not be read once it is released.
  const BYTE* block = source->bitmapDescriptor().data;
  source->releaseNow();
  // The shared picture survives the source.
  EXPECT_EQ(memoryManager().referenceCount(block), 1);
  EXPECT_EQ(valueAt(*shallow, 4, 3), c.redFill);
  EXPECT_EQ(valueAt(*deep, 4, 3), c.redFill);
  EXPECT_EQ(maskAt(*deep, 4, 3), 255);
  deep->releaseNow();
  shallow->releaseNow();
  EXPECT_EQ(memoryManager().referenceCount(block), -1);
}

TEST_P(ImageKinds, FailedDeepCloneGivesNullAndLeaksNothing) {
  const KindCase c = GetParam();
  Image source(600, 600, c.kind, 1, &kRed);
  const int32_t before = liveBlocks();
  {
    // At one byte per pixel or more the picture itself exceeds the limit. The 1 bit picture takes
    // about 45,000 bytes and passes, so there the 360,000 byte mask is what fails, and the copied
    // picture has to be given back.
    Shortage s(100000);
    EXPECT_EQ(Image::clone(&source, 1), nullptr);
  }
  EXPECT_EQ(liveBlocks(), before);
  // A shallow clone copies no pixels, so the failure to try is that of the new Image object. A
  // count of 1 afterwards shows that no reference to the picture stayed taken.
  failNothrowNew = 1;
  EXPECT_EQ(Image::clone(&source, 0), nullptr);
  failNothrowNew = 0;
  EXPECT_EQ(memoryManager().referenceCount(source.bitmapDescriptor().data), 1);
  EXPECT_EQ(valueAt(source, 599, 599), c.redFill);
}

TEST_P(ImageKinds, RotateTurnsPictureAndMaskAndFillsCornersByKind) {
  const KindCase c = GetParam();
  Image im(8, 4, c.kind, 1, &kWhite);
  // One marked corner shows the direction of the turn: clockwise it would end at (0, 7) and not at
  // (3, 0).
  setValue(im, 0, 0, c.redFill);
  ASSERT_EQ(im.rotate(90, kRed, 0), 1);
  EXPECT_EQ(im.width(), 4);
  EXPECT_EQ(im.height(), 8);
  EXPECT_EQ(im.maskDescriptor().width, 4);
  EXPECT_EQ(im.maskDescriptor().height, 8);
  // A quarter turn counter-clockwise takes the lower left corner to the lower right.
  EXPECT_EQ(valueAt(im, 3, 0), c.redFill);
  EXPECT_EQ(valueAt(im, 0, 0), c.whiteFill);

  Image turned(40, 40, c.kind, 1, &kWhite);
  ASSERT_EQ(turned.rotate(45, kRed, 0), 1);
  // The uncovered corners hold the fill colour as the kind shows it, and the mask's the
  // fill colour's luminance (or 255 when the mask paints white and black).
  EXPECT_EQ(valueAt(turned, 0, 0), c.redFill);
  EXPECT_EQ(maskAt(turned, 0, 0), luminance(kRed));
  EXPECT_EQ(maskAt(turned, turned.width() / 2, turned.height() / 2), 255);
  Image white(40, 40, c.kind, 1, &kWhite);
  ASSERT_EQ(white.rotate(45, kRed, 1), 1);
  EXPECT_EQ(maskAt(white, 0, 0), 255);
}

TEST_P(ImageKinds, FailedRotationLeavesTheImage) {
  const KindCase c = GetParam();
  Image im(600, 500, c.kind, 1, &kRed);
  const Raster before = im.bitmapDescriptor();
  const int32_t blocks = liveBlocks();
  {
    // The turned picture is granted, its mask is not.
    Shortage s(1000, 1);
    // The turned picture must be freed and the old pair kept. Putting the picture in place before
    // its mask exists would leave the two with different sizes.
    EXPECT_EQ(im.rotate(30, kWhite, 0), 0);
  }
  EXPECT_EQ(liveBlocks(), blocks);
  EXPECT_EQ(im.bitmapDescriptor().data, before.data);
  EXPECT_EQ(im.width(), 600);
  EXPECT_EQ(im.maskDescriptor().width, 600);
}

TEST_P(ImageKinds, CanvasSizeCentresAndCuts) {
  const KindCase c = GetParam();
  Image im(10, 10, c.kind, 1, &kWhite);
  setValue(im, 0, 0, c.redFill);
  setValue(im, 9, 9, c.redFill);
  // Black and white pictures are refused and keep their size.
  if (c.kind == PIC_KIND_BW) {
    EXPECT_EQ(im.setCanvasSize(15, 15, kRed), 0);
    EXPECT_EQ(im.width(), 10);
    return;
  }
  // An unchanged size counts as nothing done and returns 0.
  EXPECT_EQ(im.setCanvasSize(10, 10, kRed), 0);
  // The old picture moves by (15 - 10) / 2 = 2, rounded down: (0, 0) lands on (2, 2) and (9, 9) on
  // (11, 11).
  ASSERT_EQ(im.setCanvasSize(15, 15, kRed), 1);
  EXPECT_EQ(im.width(), 15);
  EXPECT_EQ(valueAt(im, 2, 2), c.redFill);
  EXPECT_EQ(valueAt(im, 3, 3), c.whiteFill);
  EXPECT_EQ(valueAt(im, 11, 11), c.redFill);
  EXPECT_EQ(valueAt(im, 0, 0), c.redFill);    // new area in the fill colour
  EXPECT_EQ(valueAt(im, 14, 14), c.redFill);
  EXPECT_EQ(maskAt(im, 1, 1), 0);             // new mask area protected
  EXPECT_EQ(maskAt(im, 2, 2), 255);

  Image small(10, 10, c.kind, 0, &kWhite);
  setValue(small, 1, 1, c.redFill);
  setValue(small, 7, 7, c.redFill);
  setValue(small, 8, 8, c.redFill);
  // (10 - 7) / 2 = 1, so one column and row go at the low side and two at the high side, and the
  // mark at (8, 8) is lost.
  ASSERT_EQ(small.setCanvasSize(7, 7, kWhite), 1);
  // Source columns and rows 1 to 7 are kept.
  EXPECT_EQ(valueAt(small, 0, 0), c.redFill);
  EXPECT_EQ(valueAt(small, 6, 6), c.redFill);
  EXPECT_EQ(valueAt(small, 5, 5), c.whiteFill);
}

// The numbers are the bits per pixel, the palette entries, the red fill and the white fill. Red
// has a luminance of 54, and white is cube entry 36 x 5 + 6 x 5 + 5 = 215.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, ImageKinds,
    ::testing::Values(KindCase{PIC_KIND_BW, 1, 2, 1, 0},
                      KindCase{PIC_KIND_GRAY8, 8, 256, 54, 255},
                      // The cube entry 36 x 5: pure red, not the black of a missing palette.
                      KindCase{PIC_KIND_COLOR8, 8, 216, 180, 215},
                      KindCase{PIC_KIND_COLOR24, 24, 0, static_cast<long>(makeColor(255, 0, 0)),
                               static_cast<long>(makeColor(255, 255, 255))}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return kindName(info.param.kind); });

TEST(Image, EmptyAndInvalidImages) {
  Image empty;
  EXPECT_FALSE(empty.isValid());
  EXPECT_EQ(empty.width(), 0);
  EXPECT_DOUBLE_EQ(empty.gamma(), 1.0);
  EXPECT_EQ(empty.createMask(), 0);
  EXPECT_EQ(empty.scaleTo(10, 10, 0), 0);
  EXPECT_EQ(empty.convertKind(PIC_KIND_GRAY8, 128), 0);
  EXPECT_EQ(empty.rotate(10, 0, 0), 0);
  Image unknown(4, 4, PIC_KIND_UNKNOWN, 1);
  EXPECT_FALSE(unknown.isValid());
  EXPECT_FALSE(unknown.hasMask());
}

TEST(Image, AllocRasterClampsAndHoldsItsReference) {
  // Sides are brought into the range 1 to 30000, so 0 becomes 1 and 40000 becomes 30000.
  Raster r = Image::allocRaster(0, 40000, PIC_KIND_COLOR24);
  ASSERT_NE(r.data, nullptr);
  EXPECT_EQ(r.width, 1);
  EXPECT_EQ(r.height, 30000);
  EXPECT_EQ(r.bitsPerPixel, 24);
  // A deferred-release tick does not take the block from its holder.
  flushDeferredReleases();
  EXPECT_EQ(memoryManager().referenceCount(r.data), 1);
  releaseRaster(r);
  EXPECT_EQ(Image::allocRaster(10, 10, 7).data, nullptr);
  // 30000 x 30000 true colour is asked for whole, not wrapped around 32 bits.
  static size_t largest;
  // The variable is static so that the hook needs no capture, and is cleared here because it keeps
  // its value if the test is run again in the same process.
  largest = 0;
  memoryHooks().showOutOfMemory = [] {};
  rawFailureHook = [](size_t n) {
    largest = std::max(largest, n);
    return n > 100000000;
  };
  EXPECT_EQ(Image::allocRaster(30000, 30000, PIC_KIND_COLOR24).data, nullptr);
  rawFailureHook = nullptr;
  memoryHooks().showOutOfMemory = nullptr;
  // 30000 x 3 = 90,000 bytes a line times 30000 lines; a signed 32 bit product would have turned
  // negative.
  EXPECT_EQ(largest, size_t{2700000000u});
}

TEST(Image, FillRasterThresholdsAndRefusals) {
  Image im(16, 2, PIC_KIND_BW, 0);
  // The two greys lie on either side of the threshold: 127 is painted black, bit 1, and 128 white,
  // bit 0.
  const ColorValue dark = makeColor(127, 127, 127), light = makeColor(128, 128, 128);
  ASSERT_EQ(im.fillRaster(PIC_KIND_BW, im.bitmapDescriptor(), &dark), 1);
  EXPECT_EQ(bit(im, 15, 1), 1);
  ASSERT_EQ(im.fillRaster(PIC_KIND_BW, im.bitmapDescriptor(), &light), 1);
  EXPECT_EQ(bit(im, 15, 1), 0);
  EXPECT_EQ(im.fillRaster(PIC_KIND_BW, im.bitmapDescriptor(), nullptr), 0);
  EXPECT_EQ(im.fillRaster(PIC_KIND_UNKNOWN, im.bitmapDescriptor(), &dark), 0);
  EXPECT_EQ(im.fillRaster(PIC_KIND_BW, Raster(), &dark), 0);
}

TEST(Image, PaletteAndGammaSetters) {
  Image im;
  std::vector<ColorValue> many(300);
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<ColorValue>(i + 1);
  im.setPalette(many.data(), 300);
  EXPECT_EQ(im.paletteCount(), 256);
  EXPECT_EQ(im.palette()[255], 256u);
  im.setPalette(many.data(), 0);
  EXPECT_EQ(im.paletteCount(), 0);
  // Emptying the palette also clears its entries, so the old first colour, 1, is gone.
  EXPECT_EQ(im.palette()[0], 0u);
  im.setPalette(many.data(), -5);
  EXPECT_EQ(im.paletteCount(), 0);
  im.setGamma(0.05);
  EXPECT_DOUBLE_EQ(im.gamma(), 0.1);
  im.setGamma(12);
  EXPECT_DOUBLE_EQ(im.gamma(), 9.9);
  // NaN compares false with both bounds, so a plain range check does not catch it; the old value
  // has to stay.
  im.setGamma(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(im.gamma(), 9.9);
  im.setGamma(2.2);
  EXPECT_DOUBLE_EQ(im.gamma(), 2.2);
}

TEST(Image, SetAllTakesItsOwnReferencesAndSurvivesItsOwnBlocks) {
  Raster p, m;
  ASSERT_TRUE(allocRaster(p, 3, 3, 8, true));
  ASSERT_TRUE(allocRaster(m, 3, 3, 8, true));
  ColorValue pal[2] = {1, 2};
  Image im(p, m, PIC_KIND_COLOR8, pal, 2, 0.01);
  EXPECT_TRUE(im.isValid());
  EXPECT_EQ(im.paletteCount(), 2);
  EXPECT_DOUBLE_EQ(im.gamma(), 0.1);
  EXPECT_EQ(memoryManager().referenceCount(p.data), 2);
  releaseRaster(m);
  // The image is now the sole holder of the mask and is handed its own blocks and palette. The new
  // references have to be taken before the old ones are dropped, or the mask would be freed while
  // it is being set.
  im.setAll(im.bitmapDescriptor(), im.maskDescriptor(), PIC_KIND_COLOR8, im.palette(), 2, 1.0);
  EXPECT_EQ(memoryManager().referenceCount(p.data), 2);
  EXPECT_EQ(im.palette()[1], 2u);
  EXPECT_TRUE(im.hasMask());
  releaseRaster(p);
  // The image is now the sole holder of the picture too. The grey kind brings 256 entries in place
  // of the two colours.
  EXPECT_EQ(im.setBitmap(im.bitmapDescriptor(), PIC_KIND_GRAY8), 1);
  EXPECT_EQ(im.paletteCount(), 256);
  // An empty raster is refused, yet the old picture is given up as well.
  EXPECT_EQ(im.setBitmap(Raster(), PIC_KIND_GRAY8), 0);
  EXPECT_FALSE(im.isValid());
}

TEST(Image, DeferredReleaseDestroysOnTheTick) {
  Image* im = new Image(20, 20, PIC_KIND_GRAY8, 1);
  const BYTE* picture = im->bitmapDescriptor().data;
  // There are now two holders, so it takes two queued releases, and their effect waits for the
  // flush.
  im->addRef();
  im->releaseLater();
  flushDeferredReleases();
  EXPECT_EQ(memoryManager().referenceCount(picture), 1);  // one holder left
  im->releaseLater();
  EXPECT_EQ(memoryManager().referenceCount(picture), 1);  // queued, not yet gone
  flushDeferredReleases();
  EXPECT_EQ(memoryManager().referenceCount(picture), -1);
}

TEST(Image, PaletteToGray) {
  Image im(4, 1, PIC_KIND_COLOR8, 0);
  setValue(im, 0, 0, 180);  // red in the cube
  setValue(im, 1, 0, 250);  // past the 216 entries: stays
  im.paletteToGray();
  // Index 180 is pure red, whose luminance of 54 replaces it. The palette becomes a ramp in which
  // entry 100 is grey 100.
  EXPECT_EQ(pixel8(im, 0, 0), 54);
  EXPECT_EQ(pixel8(im, 1, 0), 250);
  EXPECT_EQ(im.paletteCount(), 256);
  EXPECT_EQ(im.palette()[100], makeColor(100, 100, 100));
}

TEST(Image, CopyIntoBlitsClipsAndRefusesIndexedKinds) {
  Image dest(10, 10, PIC_KIND_COLOR24, 0, &kWhite);
  Image grey(3, 2, PIC_KIND_GRAY8, 1, &kRed);
  // The source is 3 pixels wide and starts at column 8 of 10, so its last column is cut off. The
  // fifth argument brings the mask along, and dest, which had none, gains one.
  EXPECT_EQ(Image::copyInto(&dest, &grey, 8, 1, 1, 0), 1);
  EXPECT_EQ(pixel24(dest, 8, 1), makeColor(54, 54, 54));
  EXPECT_EQ(pixel24(dest, 9, 2), makeColor(54, 54, 54));
  EXPECT_EQ(pixel24(dest, 7, 1), kWhite);
  ASSERT_TRUE(dest.hasMask());
  EXPECT_EQ(maskAt(dest, 9, 1), 255);
  // From the top: y counts down from the upper edge.
  Image d2(10, 10, PIC_KIND_GRAY8, 0, &kWhite);
  Image rgb(2, 2, PIC_KIND_COLOR24, 0, &kRed);
  // With y taken from the top, the two source rows fill rows 9 and 8 and leave row 7.
  EXPECT_EQ(Image::copyInto(&d2, &rgb, 0, 0, 0, 1), 1);
  // 255 / 3 = 85, whereas convertKind weighs the same red to 54.
  EXPECT_EQ(pixel8(d2, 0, 9), 85);  // the plain average of blue, green and red
  EXPECT_EQ(pixel8(d2, 0, 7), 255);
  EXPECT_FALSE(d2.hasMask());
  EXPECT_EQ(Image::copyInto(&d2, nullptr, 0, 0, 0, 0), 1);
  // Bits and palette indices cannot go through the blit.
  Image bw(2, 2, PIC_KIND_BW, 0, &kRed);
  Image pal(2, 2, PIC_KIND_COLOR8, 0, &kRed);
  EXPECT_EQ(Image::copyInto(&d2, &bw, 0, 0, 0, 0), 0);
  EXPECT_EQ(Image::copyInto(&d2, &pal, 0, 0, 0, 0), 0);
  EXPECT_EQ(Image::copyInto(&pal, &d2, 0, 0, 0, 0), 0);
  EXPECT_EQ(pixel8(d2, 0, 0), 255);
}

TEST(Image, ScaleToKeepsAspectAndScalesTheMask) {
  Image im(200, 100, PIC_KIND_COLOR24, 1, &kRed);
  // Keeping the aspect takes the smaller factor: min(400 / 200, 400 / 100) = 2 gives 400 x 200.
  ASSERT_EQ(im.scaleTo(400, 400, 1), 1);
  EXPECT_EQ(im.width(), 400);
  EXPECT_EQ(im.height(), 200);
  EXPECT_EQ(im.maskDescriptor().width, 400);
  EXPECT_EQ(im.maskDescriptor().height, 200);
  EXPECT_EQ(pixel24(im, 399, 199), kRed);
  EXPECT_EQ(maskAt(im, 399, 199), 255);
  ASSERT_EQ(im.resize(50, 70), 1);
  EXPECT_EQ(im.width(), 50);
  EXPECT_EQ(im.height(), 70);
  // Asking for the present size succeeds here, unlike in setCanvasSize.
  EXPECT_EQ(im.scaleTo(50, 70, 0), 1);
  Image tall(100, 200, PIC_KIND_GRAY8, 0);
  ASSERT_EQ(tall.scaleTo(400, 100, 1), 1);
  EXPECT_EQ(tall.width(), 50);
  EXPECT_EQ(tall.height(), 100);
  Image pal(10, 10, PIC_KIND_COLOR8, 0);
  EXPECT_EQ(pal.scaleTo(20, 20, 0), 0);
  Image bw(10, 10, PIC_KIND_BW, 0);
  EXPECT_EQ(bw.scaleTo(20, 20, 0), 0);
}

TEST(Image, FailedScaleLeavesPictureAndMask) {
  Image im(300, 300, PIC_KIND_GRAY8, 1, &kRed);
  const BYTE* picture = im.bitmapDescriptor().data;
  const int32_t blocks = liveBlocks();
  {
    // The new picture is granted, its mask is not.
    Shortage s(1000, 1);
    EXPECT_EQ(im.scaleTo(700, 690, 0), 0);
  }
  EXPECT_EQ(liveBlocks(), blocks);
  EXPECT_EQ(im.bitmapDescriptor().data, picture);
  EXPECT_EQ(im.width(), 300);
  EXPECT_EQ(im.maskDescriptor().width, 300);
}

TEST(Image, FailedCanvasSizeLeavesTheImage) {
  Image im(300, 300, PIC_KIND_COLOR24, 1, &kRed);
  const int32_t blocks = liveBlocks();
  // The first round refuses the new picture; the second grants one large block and refuses the
  // next.
  for (int granted = 0; granted < 2; ++granted) {
    Shortage s(1000, granted);
    EXPECT_EQ(im.setCanvasSize(400, 400, kWhite), 0);
  }
  EXPECT_EQ(liveBlocks(), blocks);
  EXPECT_EQ(im.width(), 300);
  EXPECT_EQ(pixel24(im, 0, 0), kRed);
}

// Each conversion of the table on a picture of two pixels: a colour and white.
struct ConvertCase {
  PictureKind from;
  PictureKind to;
  long first;   // the converted first pixel
  long second;  // the converted white pixel
  int32_t paletteCount;
};

class ImageConversions : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ImageConversions, ConvertsByTheTable) {
  const ConvertCase c = GetParam();
  Image im(2, 1, c.from, 1, &kWhite);
  // A gamma other than 1.0 shows that the conversion sets it back.
  im.setGamma(2.0);
  // Red as each kind holds it; black and white holds black.
  const long firstValue[5] = {0, 1, 54, 180, static_cast<long>(kRed)};
  setValue(im, 0, 0, firstValue[c.from]);
  // Below the threshold of 128 a pixel turns black: the luminance 54 gives bit 1 and white's 255
  // gives 0.
  ASSERT_EQ(im.convertKind(c.to, 128), 1);
  EXPECT_EQ(im.kind(), c.to);
  EXPECT_EQ(im.bitmapDescriptor().bitsPerPixel, c.to == PIC_KIND_BW ? 1 : c.to == PIC_KIND_COLOR24 ? 24 : 8);
  EXPECT_EQ(valueAt(im, 0, 0), c.first);
  EXPECT_EQ(valueAt(im, 1, 0), c.second);
  EXPECT_EQ(im.paletteCount(), c.paletteCount);
  EXPECT_FALSE(im.hasMask());
  EXPECT_DOUBLE_EQ(im.gamma(), 1.0);
}

const long kBlack24 = 0, kWhite24 = static_cast<long>(makeColor(255, 255, 255));
// A palette result with 256 entries uses grey values as indices, so grey 54 stays 54. True colour
// goes through the cube instead and ends with 216 entries and the indices 180 and 215. White in a
// palette source is index 215 and has to be looked up to give grey 255.
INSTANTIATE_TEST_SUITE_P(
    EveryPair, ImageConversions,
    ::testing::Values(
        ConvertCase{PIC_KIND_BW, PIC_KIND_GRAY8, 0, 255, 256},
        ConvertCase{PIC_KIND_BW, PIC_KIND_COLOR8, 0, 255, 256},
        ConvertCase{PIC_KIND_BW, PIC_KIND_COLOR24, kBlack24, kWhite24, 0},
        ConvertCase{PIC_KIND_GRAY8, PIC_KIND_BW, 1, 0, 2},
        ConvertCase{PIC_KIND_GRAY8, PIC_KIND_COLOR8, 54, 255, 256},
        ConvertCase{PIC_KIND_GRAY8, PIC_KIND_COLOR24, static_cast<long>(makeColor(54, 54, 54)),
                    kWhite24, 0},
        ConvertCase{PIC_KIND_COLOR8, PIC_KIND_BW, 1, 0, 2},
        ConvertCase{PIC_KIND_COLOR8, PIC_KIND_GRAY8, 54, 255, 256},
        ConvertCase{PIC_KIND_COLOR8, PIC_KIND_COLOR24, static_cast<long>(kRed), kWhite24, 0},
        ConvertCase{PIC_KIND_COLOR24, PIC_KIND_BW, 1, 0, 2},
        ConvertCase{PIC_KIND_COLOR24, PIC_KIND_GRAY8, 54, 255, 256},
        ConvertCase{PIC_KIND_COLOR24, PIC_KIND_COLOR8, 180, 215, 216}),
    [](const ::testing::TestParamInfo<ConvertCase>& info) {
      return kindName(info.param.from) + "To" + kindName(info.param.to);
    });

TEST(Image, ConvertKindSameKindAndFailure) {
  Image im(300, 300, PIC_KIND_COLOR24, 1, &kRed);
  // Converting to the present kind succeeds and leaves the mask, while a real conversion drops it.
  EXPECT_EQ(im.convertKind(PIC_KIND_COLOR24, 128), 1);
  EXPECT_TRUE(im.hasMask());
  {
    Shortage s(1000);
    EXPECT_EQ(im.convertKind(PIC_KIND_GRAY8, 128), 0);
  }
  EXPECT_EQ(im.kind(), PIC_KIND_COLOR24);
  EXPECT_TRUE(im.hasMask());
  EXPECT_EQ(im.convertKind(9, 128), 0);
  EXPECT_EQ(im.kind(), PIC_KIND_COLOR24);
}
