/*
 * Builds bitmap files in memory or through writeBmp() and checks what the decoder makes of them:
 * kind, pixels, palette, the partial flag and the refusals. longBmp() lays out header, palette and
 * pixel bytes for most of the hand-made files. read() decodes such a vector and readPath() a file
 * on disk, and both pass the decoded blocks on to the fixture. Decoded rasters hold the bottom row
 * first, with lines padded to four bytes, and the expected offsets follow from that.
 */
#include "files/codecs/bmp_codec.h"

#include "base/luminance.h"
#include "codec_test_util.h"

namespace {

// Writes a little-endian value at a byte offset and grows the vector if it ends before at + 4.
// With at equal to the size it appends, as for palette entries. Growing may move the storage, so
// pointers into b do not survive the call.
void put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  putLe32(b.data() + at, v);
}

// A bitmap with a long header of `headerSize` bytes, the palette and the pixel bytes.
std::vector<BYTE> longBmp(uint32_t headerSize, int32_t w, int32_t h, int bits, int compression,
                          const std::vector<uint32_t>& palette, const std::vector<BYTE>& pixels,
                          uint32_t colorsUsed = 0) {
  std::vector<BYTE> b(14 + headerSize, 0);
  b[0] = 'B';
  b[1] = 'M';
  // Pixels start after the 14-byte file header, the long header and four bytes per palette entry:
  // 14 + 40 + 4 * 256 = 1078 for a full palette.
  const uint32_t offset = 14 + headerSize + 4 * static_cast<uint32_t>(palette.size());
  put32(b, 10, offset);
  put32(b, 14, headerSize);
  // The fields are laid out for a whole 40-byte header first, so that a shorter header can be cut
  // from them.
  std::vector<BYTE> fields(40, 0);
  putLe32(fields.data() + 4, static_cast<uint32_t>(w));
  putLe32(fields.data() + 8, static_cast<uint32_t>(h));
  putLe16(fields.data() + 12, 1);
  putLe16(fields.data() + 14, static_cast<uint32_t>(bits));
  putLe32(fields.data() + 16, static_cast<uint32_t>(compression));
  putLe32(fields.data() + 32, colorsUsed);
  // Starts at 4 because the size is already in place, and stops at 40 so that a 64-byte header
  // keeps zeros in its tail. A header size of 14 leaves out the depth at offset 14, which is why
  // that refusal reports a depth of 0.
  for (uint32_t i = 4; i < headerSize && i < 40; ++i) b[14 + i] = fields[i];
  for (uint32_t c : palette) {
    const size_t at = b.size();
    put32(b, at, c);
  }
  b.insert(b.end(), pixels.begin(), pixels.end());
  // The file size goes in last, once palette and pixels have been added.
  put32(b, 2, static_cast<uint32_t>(b.size()));
  return b;
}

// Adds two ways of decoding to the codec fixture. Both hand the raster and the palette to it after
// the call, so the tests themselves free nothing.
class BmpTest : public CodecTest {
 protected:
  struct Result {
    int ok = 0;
    Raster raster;
    PictureKind kind = 0;
    ColorValue* palette = nullptr;
    int32_t count = 0;
    bool partial = false;
  };
  Result read(const std::vector<BYTE>& bytes) {
    Result r;
    // The 0 before the partial flag is the index within a bitmap array; the refusal test passes 1
    // there.
    r.ok = decodeBmp(bytes.data(), bytes.size(), &r.raster, &r.kind, &r.palette, &r.count, 0,
                     &r.partial);
    keep(r.raster);
    keepBlock(r.palette);
    return r;
  }
  Result readPath(const std::string& file) {
    Result r;
    r.ok = readBmp(file.c_str(), &r.raster, &r.kind, &r.palette, &r.count, 0, 0, &r.partial);
    keep(r.raster);
    keepBlock(r.palette);
    return r;
  }
};

TEST_F(BmpTest, RoundTripsEveryDepthInBothHeaders) {
  struct Case {
    int bits;
    bool v2;
    PictureKind kind;
    // 14 bytes of file header plus 40 or 12 of bitmap header, then four or three bytes per palette
    // entry: at 8 bits 54 + 256 * 4 = 1078, or 26 + 256 * 3 = 794.
    size_t headerAndPalette;
  };
  const Case cases[] = {
      {1, true, PIC_KIND_BW, 54 + 8},        {1, false, PIC_KIND_BW, 26 + 6},
      {8, true, PIC_KIND_COLOR8, 54 + 1024}, {8, false, PIC_KIND_COLOR8, 26 + 768},
      {24, true, PIC_KIND_COLOR24, 54},      {24, false, PIC_KIND_COLOR24, 26},
  };
  ColorValue colors[256];
  for (int i = 0; i < 256; ++i)
    colors[i] = bgr(static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7);
  // White first and black second give the 1-bit cases the order in which a set bit is black, so
  // reading needs no inversion and the pixels compare equal.
  colors[0] = bgr(255, 255, 255);
  colors[1] = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, v2 " << c.v2);
    CodecPicture src;
    src.picture = makeRaster(13, 7, c.bits);
    src.kind = c.kind;
    src.palette = colors;
    src.paletteCount = c.bits == 1 ? 2 : 256;
    const std::string file = path("p.bmp");
    ASSERT_EQ(writeBmp(src, file.c_str(), c.v2, SAVE_PART_PICTURE), 1);
    const std::vector<BYTE> bytes = readBytes(file);
    // Rows are stored with their padding: 13 pixels of 24 bits take 39 bytes and become 40.
    EXPECT_EQ(bytes.size(), c.headerAndPalette + src.picture.bytesPerLine * 7u);
    EXPECT_EQ(getLe32(bytes.data() + 10), c.headerAndPalette);
    EXPECT_TRUE(isBmpFile(file.c_str()));
    Result r = readPath(file);
    ASSERT_EQ(r.ok, 1);
    EXPECT_FALSE(r.partial);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_TRUE(samePixels(r.raster, src.picture));
    if (c.bits == 8) {
      ASSERT_EQ(r.count, 256);
      EXPECT_EQ(memcmp(r.palette, colors, sizeof colors), 0);
    }
    // The target is the sole entry in the directory, so a successful write leaves no helper file
    // beside it.
    EXPECT_EQ(files(), std::vector<std::string>{"p.bmp"});
  }
}

TEST_F(BmpTest, MaskIsWrittenWithGreyRampAndReadsBackAsGrey) {
  CodecPicture src;
  src.picture = makeRaster(5, 4, 24);
  src.kind = PIC_KIND_COLOR24;
  // The picture has 24 bits and the mask 8, so writing the wrong part would show in both kind and
  // pixels.
  src.mask = makeRaster(5, 4, 8);
  const std::string file = path("m.bmp");
  ASSERT_EQ(writeBmp(src, file.c_str(), true, SAVE_PART_MASK), 1);
  Result r = readPath(file);
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.kind, PIC_KIND_GRAY8);
  EXPECT_TRUE(samePixels(r.raster, src.mask));
}

TEST_F(BmpTest, Os2v1BlackOnWhitePaletteIsInverted) {
  // 8 x 2 pixels, palette (black, white): bit 1 means white in the file.
  std::vector<BYTE> b = {'B', 'M', 0,   0,   0,    0, 0, 0, 0,    0, 32, 0, 0, 0,
                         12,  0,   0,   0,   8,    0, 2, 0, 1,    0, 1,  0, 0, 0,
                         0,   255, 255, 255, 0x0f, 0, 0, 0, 0xf0, 0, 0,  0};
  // The header takes 14 + 12 bytes and two 3-byte entries follow, so the pixels begin at 32. The
  // stored rows 0x0f and 0xf0 come back as 0xf0 and 0x0f because a set bit means black in a
  // decoded raster, and the palette is turned round to match.
  Result r = read(b);
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.kind, PIC_KIND_BW);
  EXPECT_EQ(r.raster.data[0], 0xf0);
  EXPECT_EQ(r.raster.data[4], 0x0f);
  EXPECT_EQ(r.palette[0], bgr(255, 255, 255));
  EXPECT_EQ(r.palette[1], 0u);
}

// Which index is black follows the palette's brightness, whatever its order and colours; the
// file written back shows the same black and white in any viewer.
TEST_F(BmpTest, OneBitFilesShowTheirBrighterColourAsWhite) {
  struct Case {
    const char* what;
    uint32_t first, second;
  };
  const Case cases[] = {
      {"black, white", bgr(0, 0, 0), bgr(255, 255, 255)},
      {"white, black", bgr(255, 255, 255), bgr(0, 0, 0)},
      {"dark blue, yellow", bgr(128, 0, 0), bgr(0, 255, 255)},
      {"yellow, dark blue", bgr(0, 255, 255), bgr(128, 0, 0)},
      {"pure blue, dark grey", bgr(255, 0, 0), bgr(40, 40, 40)},
  };
  // 8 x 1 pixels: the first four take the file's second colour, the last four its first.
  const std::vector<BYTE> pixels = {0xf0, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto lum = [](uint32_t v) {
      return luminance(static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255));
    };
    // If the second colour is the darker one, set bits already mean black and 0xf0 stays;
    // otherwise the row is inverted to 0x0f. The expectation uses luminance() because a plain
    // average can mislead: it gives 85 for pure blue and 40 for the dark grey.
    const bool secondIsBlack = lum(c.second) < lum(c.first);
    Result r = read(longBmp(40, 8, 1, 1, 0, {c.first, c.second}, pixels));
    ASSERT_EQ(r.ok, 1);
    ASSERT_EQ(r.kind, PIC_KIND_BW);
    EXPECT_EQ(r.palette[0], bgr(255, 255, 255));
    EXPECT_EQ(r.palette[1], 0u);
    EXPECT_EQ(r.raster.data[0], secondIsBlack ? 0xf0 : 0x0f);
    // Written back, the file keeps that look: bit 1 black.
    CodecPicture back;
    back.kind = PIC_KIND_BW;
    back.picture = r.raster;
    back.palette = r.palette;
    back.paletteCount = r.count;
    ASSERT_EQ(writeBmp(back, path("o.bmp").c_str(), true, SAVE_PART_PICTURE), 1);
    Result again = readPath(path("o.bmp"));
    ASSERT_EQ(again.ok, 1);
    EXPECT_EQ(again.raster.data[0], r.raster.data[0]);
  }
}

TEST_F(BmpTest, FourBitFileWidensToPaletteOrGrey) {
  std::vector<uint32_t> palette(16);
  for (uint32_t i = 0; i < 16; ++i) palette[i] = bgr(static_cast<BYTE>(i * 16), 3, 9);
  // 3 x 2 pixels: rows of 2 bytes padded to 4.
  const std::vector<BYTE> pixels = {0x12, 0x30, 0, 0, 0xfe, 0xd0, 0, 0};
  Result r = read(longBmp(40, 3, 2, 4, 0, palette, pixels));
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.kind, PIC_KIND_COLOR8);
  EXPECT_EQ(r.raster.bitsPerPixel, 8);
  // Each nibble becomes one byte, the high one first: 0x12 0x30 gives 1, 2, 3, and the last nibble
  // is padding.
  const BYTE expect[2][3] = {{1, 2, 3}, {15, 14, 13}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(r.raster.data[y * 4 + x], expect[y][x]);
  }
  EXPECT_EQ(r.palette[15], palette[15]);
  // The returned palette reaches beyond the file's 16 entries, and the rest reads as 0.
  EXPECT_EQ(r.palette[16], 0u);

  for (uint32_t i = 0; i < 16; ++i) palette[i] = bgr(i * 10, i * 10, i * 10);
  Result g = read(longBmp(40, 3, 2, 4, 0, palette, pixels));
  ASSERT_EQ(g.ok, 1);
  EXPECT_EQ(g.kind, PIC_KIND_GRAY8);
  // With a grey palette the samples become grey values instead of indices, so index 1 turns into
  // 10. The palette is then a ramp of its own, with 200 at entry 200 although the file has no such
  // entry.
  EXPECT_EQ(g.raster.data[0], 10);
  EXPECT_EQ(g.palette[200], bgr(200, 200, 200));
}

TEST_F(BmpTest, EightBitGreyRampBecomesGreyUnlessOneEntryIsColoured) {
  std::vector<uint32_t> ramp(256);
  for (uint32_t i = 0; i < 256; ++i) ramp[i] = bgr(i, i, i);
  const std::vector<BYTE> pixels = {5, 200, 0, 0};
  Result g = read(longBmp(40, 2, 1, 8, 0, ramp, pixels));
  ASSERT_EQ(g.ok, 1);
  EXPECT_EQ(g.kind, PIC_KIND_GRAY8);
  // One coloured entry is enough to keep the picture a palette picture, even though no pixel uses
  // entry 255.
  ramp[255] = bgr(1, 2, 3);
  Result c = read(longBmp(40, 2, 1, 8, 0, ramp, pixels));
  ASSERT_EQ(c.ok, 1);
  EXPECT_EQ(c.kind, PIC_KIND_COLOR8);
  EXPECT_EQ(c.count, 256);
}

TEST_F(BmpTest, Os2v2SixtyFourByteHeaderIsRead) {
  std::vector<uint32_t> palette(256);
  for (uint32_t i = 0; i < 256; ++i) palette[i] = bgr(i, 0, 255 - i);
  // The palette must be looked for after all 64 header bytes. Assuming a 40-byte header would
  // start 24 bytes early and shift the colours by six entries.
  Result r = read(longBmp(64, 3, 1, 8, 0, palette, {0, 1, 2, 0}));
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.kind, PIC_KIND_COLOR8);
  EXPECT_EQ(r.palette[2], bgr(2, 0, 253));
  EXPECT_EQ(r.raster.data[1], 1);
}

TEST_F(BmpTest, TopDownFileIsFlipped) {
  // 1 x 2 pixels, 24 bits; the first stored row is the top.
  const std::vector<BYTE> pixels = {1, 2, 3, 0, 4, 5, 6, 0};
  // A negative height marks rows stored from the top; the decoder reorders them so that the raster
  // still begins with the bottom row.
  Result r = read(longBmp(40, 1, -2, 24, 0, {}, pixels));
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.raster.data[0], 4);  // bottom row
  EXPECT_EQ(r.raster.data[4], 1);
}

TEST_F(BmpTest, Rle8EndOfRowAfterFullRowSkipsNothingAndDeltaPastEndStops) {
  std::vector<uint32_t> palette(256, bgr(0, 0, 255));
  // 4 x 3: row 0 filled by a run, end of row; row 1 by an absolute run of 3 and one pixel;
  // then a delta beyond the raster.
  const std::vector<BYTE> stream = {4, 9, 0, 0, 0, 3, 1, 2, 3, 0, 1, 4, 0, 0, 0, 2, 0, 5};
  // The 0 after 1, 2, 3 pads the absolute run to an even length and is no pixel; the pair 1, 4
  // supplies the fourth. The closing delta asks for five rows up from row 2, where only three rows
  // exist, so row 2 stays zero and the read counts as partial.
  Result r = read(longBmp(40, 4, 3, 8, 1, palette, stream));
  ASSERT_EQ(r.ok, 1);
  EXPECT_TRUE(r.partial);
  const BYTE expect[12] = {9, 9, 9, 9, 1, 2, 3, 4, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(r.raster.data, expect, 12), 0);

  const std::vector<BYTE> ended = {4, 9, 0, 0, 4, 8, 0, 0, 4, 7, 0, 1};
  // Here the three rows are full and the stream closes with the end mark 0, 1, so nothing is
  // reported as partial.
  Result e = read(longBmp(40, 4, 3, 8, 1, palette, ended));
  ASSERT_EQ(e.ok, 1);
  EXPECT_FALSE(e.partial);
  EXPECT_EQ(e.raster.data[8], 7);
}

TEST_F(BmpTest, Rle24RepeatsPixelTriples) {
  const std::vector<BYTE> stream = {2, 1, 2, 3, 0, 0, 1, 9, 8, 7, 0, 1};
  // A run count is followed by a whole pixel: 2, 1, 2, 3 makes two pixels of 1, 2, 3. The second
  // row starts at offset 8 because its six bytes are padded to eight.
  Result r = read(longBmp(40, 2, 2, 24, 4, {}, stream));
  ASSERT_EQ(r.ok, 1);
  const BYTE bottom[6] = {1, 2, 3, 1, 2, 3};
  EXPECT_EQ(memcmp(r.raster.data, bottom, 6), 0);
  EXPECT_EQ(memcmp(r.raster.data + 8, "\x09\x08\x07", 3), 0);
}

TEST_F(BmpTest, BitmapArrayTakesFirstBitmapAndRefusesColourIcon) {
  const std::vector<BYTE> inner = longBmp(40, 1, 1, 24, 0, {}, {1, 2, 3, 0});
  std::vector<BYTE> array = {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  array.insert(array.end(), inner.begin(), inner.end());
  put32(array, 14 + 10, 14 + 54);  // pixel offsets count from the start of the whole file
  Result r = read(array);
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.raster.data[2], 3);
  // The changed signature turns the array's one entry into a colour icon, which leaves no bitmap
  // to take.
  array[14] = 'C';
  array[15] = 'I';
  EXPECT_EQ(read(array).ok, 0);
}

TEST_F(BmpTest, TruncatedRowsLoadAsPartial) {
  std::vector<BYTE> b = longBmp(40, 2, 4, 24, 0, {}, std::vector<BYTE>(32, 0x55));
  // Two pixels of 24 bits make rows of 8 bytes. Of the 32 bytes 20 remain: two whole rows and the
  // first half of the third, so offset 16 is filled and offset 28 stays 0.
  b.resize(b.size() - 12);
  Result r = read(b);
  ASSERT_EQ(r.ok, 1);
  EXPECT_TRUE(r.partial);
  EXPECT_EQ(r.raster.data[8 * 2], 0x55);
  EXPECT_EQ(r.raster.data[8 * 3 + 4], 0);
}

TEST_F(BmpTest, RefusesMalformedHeaders) {
  const std::vector<BYTE> px(64, 0);
  std::vector<uint32_t> pal2 = {0, 0xffffff};
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    const char* message;  // expected message key, or null
  };
  // Entries 10 and 11 are patched by index below the list, so inserting a case before them means
  // changing those numbers too.
  std::vector<Case> cases = {
      {"width 0", longBmp(40, 0, 2, 24, 0, {}, px), nullptr},
      {"negative width", longBmp(40, -4, 2, 24, 0, {}, px), nullptr},
      {"width 30001", longBmp(40, 30001, 1, 24, 0, {}, px), nullptr},
      {"height INT_MIN", longBmp(40, 1, INT32_MIN, 24, 0, {}, px), nullptr},
      {"top-down RLE", longBmp(40, 2, -2, 8, 1, std::vector<uint32_t>(256), px), nullptr},
      {"RLE8 with 24 bits", longBmp(40, 2, 2, 24, 1, {}, px),
       "NichtUnterstuetzteBildart|BMPLADEN_FALSCHEBILDART_COMPRESSED"},
      {"RLE4", longBmp(40, 2, 2, 4, 2, std::vector<uint32_t>(16), px),
       "NichtUnterstuetzteBildart|BMPLADEN_FALSCHEBILDART_COMPRESSED"},
      {"16 bits", longBmp(40, 2, 2, 16, 0, {}, px),
       "NichtUnterstuetzteBildart|BMPLADEN_FALSCHEFARBTIEFE %d|16"},
      {"header size 14", longBmp(14, 2, 2, 24, 0, {}, px),
       "NichtUnterstuetzteBildart|BMPLADEN_FALSCHEFARBTIEFE %d|0"},
      {"palette beyond the file", longBmp(40, 2, 2, 8, 0, pal2, {}, 200), nullptr},
      {"huge header size", longBmp(40, 2, 2, 24, 0, {}, px), nullptr},
      {"data offset beyond the file", longBmp(40, 2, 2, 24, 0, {}, px), nullptr},
      {"30000 square from a small file", longBmp(40, 30000, 30000, 24, 0, {}, px), nullptr},
      {"array chain ends", {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr},
  };
  // This size is so close to the 32-bit limit that adding 16 or more to it would wrap round to a
  // small offset.
  putLe32(cases[10].bytes.data() + 14, 0xfffffff0u);
  putLe32(cases[11].bytes.data() + 10, 100000);
  std::vector<BYTE> planes = longBmp(40, 2, 2, 24, 0, {}, px);
  putLe16(planes.data() + 26, 3);
  cases.push_back(
      {"3 planes", planes, "NichtUnterstuetzteBildart|BMPLADEN_FALSCHEPLANEANZAHL %d|3"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown().clear();
    Result r = read(c.bytes);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.raster.data, nullptr);
    EXPECT_EQ(r.palette, nullptr);
    // A null message means that the case checks the refusal alone, not that nothing was shown.
    if (c.message) {
      EXPECT_EQ(shown(), std::vector<std::string>{c.message});
    }
  }
  // The array-index form: a chain that ends before the index asked for.
  std::vector<BYTE> array = {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<BYTE> inner = longBmp(40, 1, 1, 24, 0, {}, {1, 2, 3, 0});
  array.insert(array.end(), inner.begin(), inner.end());
  Raster raster;
  PictureKind kind;
  // The only entry carries no offset to a next one, so index 1 cannot be reached. The palette and
  // count pointers are null here, which the decoder has to accept.
  EXPECT_EQ(decodeBmp(array.data(), array.size(), &raster, &kind, nullptr, nullptr, 1), 0);
}

TEST_F(BmpTest, ShortHeaderFieldsBeyondItsSizeCountAsZero) {
  // Header size 32: colours used (at 46) lies beyond it and counts as 0 = 256 entries.
  std::vector<uint32_t> palette(256, bgr(1, 2, 3));
  // The colour count of 2 belongs at header offset 32, just past this header, so longBmp() drops
  // it. Were it honoured, entry 255 would not hold the file's colour.
  std::vector<BYTE> b = longBmp(32, 2, 1, 8, 0, palette, {7, 7, 0, 0}, 2);
  Result r = read(b);
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.palette[255], bgr(1, 2, 3));
}

TEST_F(BmpTest, FailedWriteLeavesTargetAndNoTemporaryFile) {
  CodecPicture src;
  src.picture = makeRaster(3, 3, 24);
  src.kind = PIC_KIND_COLOR24;
  // A directory in the way of the rename: the write fails and nothing is left behind.
  ASSERT_EQ(mkdir(path("busy.bmp").c_str(), 0755), 0);
  // With a file inside, the directory cannot be cleared away by a plain remove() either.
  writeText(path("busy.bmp/keep"), "x");
  EXPECT_EQ(writeBmp(src, path("busy.bmp").c_str(), true, SAVE_PART_PICTURE), 0);
  EXPECT_EQ(files(), std::vector<std::string>{"busy.bmp"});
  EXPECT_EQ(writeBmp(src, path("missing/dir.bmp").c_str(), true, SAVE_PART_PICTURE), 0);

  // A later successful write replaces an existing file as a whole.
  writeText(path("old.bmp"), "old contents");
  ASSERT_EQ(writeBmp(src, path("old.bmp").c_str(), false, SAVE_PART_PICTURE), 1);
  // 26 header bytes without a palette, then three rows of 9 bytes padded to 12.
  EXPECT_EQ(readBytes(path("old.bmp")).size(), 26u + 12 * 3);
}

TEST_F(BmpTest, ProbeLooksAtTheFirstTwoBytes) {
  writeText(path("a"), "BA");
  // The signature is enough for the probe; whether the rest makes a bitmap is left to the decoder.
  writeText(path("b"), "BMxxxx");
  writeText(path("c"), "B");
  EXPECT_TRUE(isBmpFile(path("a").c_str()));
  EXPECT_TRUE(isBmpFile(path("b").c_str()));
  EXPECT_FALSE(isBmpFile(path("c").c_str()));
  EXPECT_FALSE(isBmpFile(path("none").c_str()));
}

}  // namespace
