/*
 * Tests the PNG writer and reader separately and together. Written files are checked by their
 * header bytes and read back; the reader also gets files made directly with libpng or put together
 * chunk by chunk, for forms the writer is not asked to produce. The fixture's load() gathers the
 * reader's results and passes the rasters and the palette on to keep() and keepBlock(). PNG is
 * lossless, so pixels must match exactly.
 */
#include "files/codecs/png_codec.h"

#include <png.h>

#include <algorithm>

#include "codec_test_util.h"

namespace {

// Writes a PNG straight through libpng: rows top-down, as the file stores them.
struct RawPng {
  uint32_t width = 4, height = 3;
  int depth = 8, colorType = PNG_COLOR_TYPE_GRAY;
  bool interlace = false;
  // Must hold one entry per row of height, each with the packed bytes of a full row, because
  // libpng reads as many row pointers as the header announces.
  std::vector<std::vector<BYTE>> rows;
  std::vector<png_color> palette;
  // One alpha value per palette entry, and the list may be shorter than the palette. No
  // transparent colour is passed for grey or true colour, so this suits palette files only.
  std::vector<BYTE> trns;
  bool bkgd = false;
  png_color_16 background{};

  void write(const std::string& file) const {
    FILE* fp = fopen(file.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    // Without handlers of its own, libpng ends the program on an error, so a wrong description
    // stops the whole test run.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, fp);
    png_set_IHDR(png, info, width, height, depth, colorType,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The optional chunks have to be set before png_write_info(), which writes out everything that
    // precedes the image data.
    if (!palette.empty()) {
      png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!trns.empty()) {
      png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    }
    if (bkgd) png_set_bKGD(png, info, &background);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (const auto& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
    // Runs the seven Adam7 passes itself when the header asks for interlacing, so rows are given
    // whole in both cases.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    fclose(fp);
  }
};

class PngTest : public CodecTest {
 protected:
  struct Loaded {
    int ok = 0;
    Raster raster, mask;
    PictureKind kind = 0;
    ColorValue* palette = nullptr;
    int32_t count = 0;
  };
  Loaded load(const std::string& file, bool alphaToMask, bool background = false, int mode = 0) {
    Loaded l;
    l.ok = readPng(file.c_str(), &l.raster, &l.kind, &l.palette, &l.count, &l.mask, alphaToMask,
                   background, mode);
    keep(l.raster);
    keep(l.mask);
    keepBlock(l.palette);
    return l;
  }
  // IHDR bit depth, colour type and interlace of a written file.
  std::vector<int> header(const std::string& file) {
    const std::vector<BYTE> b = readBytes(file);
    // The signature takes 8 bytes and the chunk's length and type 8 more, so the IHDR data starts
    // at 16. Width and height fill 16 to 23, depth is at 24, colour type at 25 and interlace at
    // 28. A shorter file gives an empty list, which matches no expected header.
    if (b.size() < 29) return {};
    return {b[24], b[25], b[28]};
  }
};

TEST_F(PngTest, WriterChoosesDepthAndTypeBySource) {
  ColorValue palette[2] = {bgr(1, 2, 3), bgr(4, 5, 6)};
  struct Case {
    const char* what;
    PictureKind kind;
    int bits;
    bool withMask, mask2alpha, saveMask;
    std::vector<int> header;
    PictureKind readKind;
  };
  // The header lists depth, colour type and interlace; the types are 0 grey, 2 true colour, 3
  // palette, 4 grey with alpha and 6 true colour with alpha. A palette file has no alpha channel,
  // so that picture stays type 3 despite its mask.
  const Case cases[] = {
      {"black and white", PIC_KIND_BW, 1, false, true, false, {1, 0, 0}, PIC_KIND_BW},
      {"grey", PIC_KIND_GRAY8, 8, false, true, false, {8, 0, 0}, PIC_KIND_GRAY8},
      {"grey with mask", PIC_KIND_GRAY8, 8, true, true, false, {8, 4, 0}, PIC_KIND_GRAY8},
      {"grey, mask kept apart", PIC_KIND_GRAY8, 8, true, false, false, {8, 0, 0}, PIC_KIND_GRAY8},
      {"palette", PIC_KIND_COLOR8, 8, true, true, false, {8, 3, 0}, PIC_KIND_COLOR8},
      {"true colour", PIC_KIND_COLOR24, 24, false, true, false, {8, 2, 0}, PIC_KIND_COLOR24},
      {"true colour with mask",
       PIC_KIND_COLOR24,
       24,
       true,
       true,
       false,
       {8, 6, 0},
       PIC_KIND_COLOR24},
      {"the mask itself", PIC_KIND_COLOR24, 24, true, true, true, {8, 0, 0}, PIC_KIND_GRAY8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodecPicture src;
    src.kind = c.kind;
    src.picture = makeRaster(11, 5, c.bits);
    if (c.withMask) src.mask = makeRaster(11, 5, 8);
    src.palette = palette;
    src.paletteCount = 2;
    PngWriteOptions options;
    options.maskToAlpha = c.mask2alpha;
    const std::string file = path("w.png");
    ASSERT_EQ(writePng(src, file.c_str(), c.saveMask, options), 1);
    EXPECT_EQ(header(file), c.header);
    EXPECT_TRUE(isPngFile(file.c_str()));
    Loaded l = load(file, true);
    ASSERT_EQ(l.ok, 1);
    EXPECT_EQ(l.kind, c.readKind);
    EXPECT_TRUE(samePixels(l.raster, c.saveMask ? src.mask : src.picture));
    const bool alpha = c.header[1] == 4 || c.header[1] == 6;
    EXPECT_EQ(l.mask.data != nullptr, alpha);
    if (alpha) {
      EXPECT_TRUE(samePixels(l.mask, src.mask));
    }
    if (c.kind == PIC_KIND_COLOR8) {
      // The reader hands out 256 entries although the writer was given only 2 colours.
      ASSERT_EQ(l.count, 256);
      EXPECT_EQ(l.palette[1], palette[1]);
      EXPECT_EQ(l.palette[2], 0u);  // beyond the picture's colours: black
    }
    // No second file, such as a temporary one, may remain beside the result.
    EXPECT_EQ(files(), std::vector<std::string>{"w.png"});
  }
}

TEST_F(PngTest, MaskOfAnotherSizeIsNotUsedAsAlpha) {
  CodecPicture src;
  src.kind = PIC_KIND_COLOR24;
  src.picture = makeRaster(6, 6, 24);
  src.mask = makeRaster(5, 6, 8);
  ASSERT_EQ(writePng(src, path("m.png").c_str(), false, PngWriteOptions()), 1);
  EXPECT_EQ(header(path("m.png")), (std::vector<int>{8, 2, 0}));
  BYTE row[64];
  EXPECT_EQ(interleaveMaskAsAlpha(row, src.picture, src.mask, 0), 0);
  // A raster of the right size is refused as well when it is not an 8 bit mask.
  EXPECT_EQ(interleaveMaskAsAlpha(row, src.picture, src.picture, 0), 0);
}

TEST_F(PngTest, InterlacedFileHoldsTheSamePixels) {
  CodecPicture src;
  src.kind = PIC_KIND_COLOR24;
  // Neither side is a multiple of 8, so the Adam7 passes also meet incomplete blocks at the right
  // and lower edges.
  src.picture = makeRaster(19, 13, 24);
  src.mask = makeRaster(19, 13, 8);
  for (bool alpha : {false, true}) {
    PngWriteOptions options;
    options.adam7 = true;
    options.maskToAlpha = alpha;
    options.compression = 42;  // clamped to 9
    ASSERT_EQ(writePng(src, path("i.png").c_str(), false, options), 1);
    EXPECT_EQ(header(path("i.png"))[2], 1);
    Loaded l = load(path("i.png"), true);
    ASSERT_EQ(l.ok, 1);
    EXPECT_TRUE(samePixels(l.raster, src.picture));
    if (alpha) {
      EXPECT_TRUE(samePixels(l.mask, src.mask));
    }
  }
  // -1 is zlib's own default level, so it is the lower bound and not 0.
  EXPECT_EQ(clampPngCompression(-5), -1);
  EXPECT_EQ(clampPngCompression(6), 6);
}

TEST_F(PngTest, AlphaIsDroppedOrKeptAsMask) {
  RawPng p;
  p.width = 2;
  p.height = 1;
  p.depth = 16;
  p.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  // Two pixels of four big-endian 16 bit samples: red 0x1001, green 0x2002, blue 0x3003 and alpha
  // 0x8004, then a fully transparent one. Only the high bytes are kept.
  p.rows = {{0x10, 0x01, 0x20, 0x02, 0x30, 0x03, 0x80, 0x04, 0xff, 0, 0xee, 0, 0xdd, 0, 0, 0}};
  p.write(path("a.png"));
  Loaded dropped = load(path("a.png"), false);
  ASSERT_EQ(dropped.ok, 1);
  EXPECT_EQ(dropped.kind, PIC_KIND_COLOR24);
  EXPECT_EQ(dropped.mask.data, nullptr);
  // Colours come out as blue, green, red. The transparent second pixel keeps its colour, so
  // dropping alpha blends nothing.
  EXPECT_EQ(memcmp(dropped.raster.data, "\x30\x20\x10\xdd\xee\xff", 6), 0);
  Loaded kept = load(path("a.png"), true);
  ASSERT_EQ(kept.ok, 1);
  ASSERT_NE(kept.mask.data, nullptr);
  EXPECT_EQ(kept.raster.bitsPerPixel, 24);
  EXPECT_EQ(kept.mask.data[0], 0x80);  // the high byte of the alpha sample
  EXPECT_EQ(kept.mask.data[1], 0x00);
}

TEST_F(PngTest, PaletteWithTransparency) {
  RawPng p;
  p.width = 3;
  p.height = 1;
  p.depth = 2;
  p.colorType = PNG_COLOR_TYPE_PALETTE;
  p.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  // Shorter than the palette: the third colour has no entry and counts as opaque, hence the last
  // 0xff in the mask below.
  p.trns = {0, 255};
  // In bits 00 01 10 00: three pixels from the left, then two unused bits.
  p.rows = {{0x18}};  // pixels 0, 1, 2
  p.write(path("p.png"));
  Loaded pal = load(path("p.png"), true);
  ASSERT_EQ(pal.ok, 1);
  EXPECT_EQ(pal.kind, PIC_KIND_COLOR8);
  // With mode 0 the picture keeps its palette and its transparency is not turned into a mask, even
  // though one was asked for.
  EXPECT_EQ(pal.mask.data, nullptr);
  EXPECT_EQ(memcmp(pal.raster.data, "\x00\x01\x02", 3), 0);
  EXPECT_EQ(pal.palette[0], bgr(0, 0, 255));
  EXPECT_EQ(pal.palette[3], 0u);

  // Mode 2 turns indices into true colour and the palette's transparency into alpha, which then
  // becomes the mask.
  Loaded expanded = load(path("p.png"), true, false, 2);
  ASSERT_EQ(expanded.ok, 1);
  EXPECT_EQ(expanded.kind, PIC_KIND_COLOR24);
  EXPECT_EQ(expanded.palette, nullptr);
  ASSERT_NE(expanded.mask.data, nullptr);
  EXPECT_EQ(memcmp(expanded.mask.data, "\x00\xff\xff", 3), 0);
  EXPECT_EQ(memcmp(expanded.raster.data, "\x00\x00\xff\x00\xff\x00", 6), 0);

  Loaded noMask = load(path("p.png"), false, false, 2);
  ASSERT_EQ(noMask.ok, 1);
  EXPECT_EQ(noMask.mask.data, nullptr);
}

TEST_F(PngTest, GreyDepths) {
  RawPng one;
  one.width = 8;
  one.height = 1;
  one.depth = 1;
  one.rows = {{0x0f}};  // file: 0 black
  one.write(path("1.png"));
  Loaded bw = load(path("1.png"), false);
  ASSERT_EQ(bw.ok, 1);
  EXPECT_EQ(bw.kind, PIC_KIND_BW);
  EXPECT_EQ(bw.raster.data[0], 0xf0);  // ours: 1 black
  RawPng four = one;
  four.width = 2;
  four.depth = 4;
  // The 4 bit values 0 and 15 are stretched to the full range: 15 x 17 = 255.
  four.rows = {{0x0f}};
  four.write(path("4.png"));
  Loaded grey = load(path("4.png"), false);
  ASSERT_EQ(grey.ok, 1);
  EXPECT_EQ(grey.kind, PIC_KIND_GRAY8);
  EXPECT_EQ(memcmp(grey.raster.data, "\x00\xff", 2), 0);
}

TEST_F(PngTest, BackgroundReplacesTheAlphaChannel) {
  RawPng p;
  p.width = 2;
  p.height = 1;
  p.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
  // The same grey twice, first fully transparent, then opaque. Over the background the first
  // becomes 200 and the second stays 100, and no alpha is left to make a mask from.
  p.rows = {{100, 0, 100, 255}};
  p.bkgd = true;
  p.background.gray = 200;
  p.write(path("b.png"));
  Loaded l = load(path("b.png"), true, true);
  ASSERT_EQ(l.ok, 1);
  EXPECT_EQ(l.mask.data, nullptr);
  EXPECT_EQ(l.raster.data[0], 200);
  EXPECT_EQ(l.raster.data[1], 100);
  // Unless the caller asks for it, the background in the file is ignored and alpha still becomes a
  // mask.
  Loaded plain = load(path("b.png"), true, false);
  ASSERT_EQ(plain.ok, 1);
  EXPECT_NE(plain.mask.data, nullptr);
}

TEST_F(PngTest, RefusedFiles) {
  RawPng wide;
  // One pixel over the accepted width in an otherwise valid file.
  wide.width = 30001;
  wide.height = 1;
  wide.rows = {std::vector<BYTE>(30001, 7)};
  wide.write(path("wide.png"));
  Loaded w = load(path("wide.png"), false);
  EXPECT_EQ(w.ok, 0);
  EXPECT_EQ(w.kind, 0);

  CodecPicture src;
  src.kind = PIC_KIND_COLOR24;
  src.picture = makeRaster(40, 40, 24);
  ASSERT_EQ(writePng(src, path("ok.png").c_str(), false, PngWriteOptions()), 1);
  std::vector<BYTE> bytes = readBytes(path("ok.png"));
  // More than the 12 bytes of the closing IEND chunk, so data before it is lost as well. Unlike a
  // cut JPEG, such a file is refused and leaves no raster.
  bytes.resize(bytes.size() - 30);
  writeBytes(path("cut.png"), bytes);
  Loaded cut = load(path("cut.png"), true);
  EXPECT_EQ(cut.ok, 0);
  EXPECT_EQ(cut.raster.data, nullptr);
  EXPECT_EQ(cut.mask.data, nullptr);

  bytes = readBytes(path("ok.png"));
  // Signature and IHDR take 8 + 25 = 33 bytes, and four length bytes follow, so offset 40 is the
  // last byte of the next chunk's type, which its CRC covers too.
  bytes[40] ^= 0x55;  // inside the first chunk after the header: a bad CRC
  writeBytes(path("crc.png"), bytes);
  EXPECT_EQ(load(path("crc.png"), false).ok, 0);

  writeText(path("short"), "\x89PN");
  EXPECT_FALSE(isPngFile(path("short").c_str()));
  EXPECT_EQ(load(path("none.png"), false).ok, 0);
}

// A chunk as a file stores it: length, type, data and the CRC over type and data.
void appendChunk(std::vector<BYTE>& out, const char* type, const std::vector<BYTE>& data) {
  // The stored length counts the data only, not the type or the CRC.
  const uint32_t n = static_cast<uint32_t>(data.size());
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<BYTE>(n >> s));
  std::vector<BYTE> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  uint32_t crc = 0xffffffffu;
  for (BYTE b : body) {
    crc ^= b;
    // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  crc ^= 0xffffffffu;
  out.insert(out.end(), body.begin(), body.end());
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<BYTE>(crc >> s));
}

// The bound on a header's size is the compressed image data present, not the file: a small
// file padded with text cannot ask for gigabytes, and is refused before any large request.
TEST_F(PngTest, HeaderLargerThanItsImageDataCanHoldIsRefusedBeforeAllocating) {
  // Static, so that the hook's lambda can reach it without a capture.
  static size_t largest;
  for (int interlace : {0, 1}) {
    SCOPED_TRACE(interlace);
    std::vector<BYTE> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 26000 x 26000 true colour: 2 028 000 000 bytes of raster.
    appendChunk(file, "IHDR", {0, 0, 0x65, 0x90, 0, 0, 0x65, 0x90, 8, 2, 0, 0, static_cast<BYTE>(interlace)});
    std::vector<BYTE> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    text.resize(40000, 'x');
    appendChunk(file, "tEXt", text);
    // Deflate expands at most about 1032 to 1, so 300 bytes can yield roughly 310000, far below
    // the raster the header asks for.
    appendChunk(file, "IDAT", std::vector<BYTE>(300, 0));
    appendChunk(file, "IEND", {});
    writeBytes(path("padded.png"), file);
    largest = 0;
    rawFailureHook = [](size_t n) {
      largest = std::max(largest, n);
      return n > (size_t{64} << 20);  // never really take gigabytes, even when asked
    };
    Loaded l = load(path("padded.png"), false, false, 1);
    // The hook is global and would otherwise go on failing large requests in later tests.
    rawFailureHook = nullptr;
    EXPECT_EQ(l.ok, 0);
    EXPECT_EQ(l.raster.data, nullptr);
    EXPECT_LT(largest, size_t{1} << 20);
  }
}

// Data compressed near deflate's limit still loads, plain and interlaced (more filter bytes).
TEST_F(PngTest, HighlyCompressedImageDataLoads) {
  for (bool interlace : {false, true}) {
    RawPng zeros;
    // Each file unpacks to 9000000 pixel bytes plus one filter byte per row: 3000 plain, but 5625
    // over the rows of the seven Adam7 passes. A size bound that is slightly too strict would
    // refuse these files.
    zeros.width = zeros.height = 3000;
    zeros.interlace = interlace;
    zeros.rows.assign(3000, std::vector<BYTE>(3000, 0));
    zeros.write(path("zeros.png"));
    Loaded l = load(path("zeros.png"), false);
    ASSERT_EQ(l.ok, 1) << interlace;
    EXPECT_EQ(l.raster.width, 3000);
    // The last pixel of the last row, to show that decoding reached the end.
    EXPECT_EQ(l.raster.data[static_cast<size_t>(l.raster.bytesPerLine) * 2999 + 2999], 0);
  }
}

TEST_F(PngTest, SplitAlphaWorksInPlace) {
  Raster& ga = makeRaster(3, 2, 16);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Grey and alpha alternate. Row 1 holds grey 10, 11, 12 and alpha 110, 111, 112, the 0x0a..
      // and 0x6e.. compared below.
      ga.data[y * ga.bytesPerLine + 2 * x] = static_cast<BYTE>(10 * y + x);
      ga.data[y * ga.bytesPerLine + 2 * x + 1] = static_cast<BYTE>(100 + 10 * y + x);
    }
  }
  Raster copy = ga;
  Raster mask = keep(splitAlphaToMask(copy));
  ga = copy;  // the block may have moved when it shrank
  ASSERT_NE(mask.data, nullptr);
  EXPECT_EQ(ga.bitsPerPixel, 8);
  // Three 8 bit pixels are padded to 4 bytes, so row 1 starts at byte 4 in both rasters.
  EXPECT_EQ(ga.bytesPerLine, 4);
  EXPECT_EQ(memcmp(ga.data + 4, "\x0a\x0b\x0c", 3), 0);
  EXPECT_EQ(memcmp(mask.data + 4, "\x6e\x6f\x70", 3), 0);
  Raster& eight = makeRaster(3, 2, 8);
  // A raster of 8 bits has no alpha to split off, so an empty mask comes back.
  EXPECT_EQ(splitAlphaToMask(eight).data, nullptr);
}

}  // namespace
