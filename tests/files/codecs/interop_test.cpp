// Files our writers make open in the peer programs, and the peers' files of every variant we
// accept open in ours with the pixels the peers see.
#include "codec_test_util.h"
#include "files/codecs/bmp_codec.h"
#include "files/codecs/img_codec.h"
#include "files/codecs/jpeg_codec.h"
#include "files/codecs/png_codec.h"
#include "files/codecs/pnm_codec.h"

namespace {

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body; in a
// helper it would leave only the helper. The argument must be a string literal, as it is joined
// with the text after it.
#define NEED(program) \
  if (!have(program)) GTEST_SKIP() << program " is not installed"

// Brings both sides of a comparison to 24-bit rasters: peerPixels has ImageMagick convert the
// file, to24 expands what our codec holds, and maxDiff finds the largest difference between two
// colour bytes. Lossless paths expect 0, JPEG and 16-bit PNG samples a small bound.
class InteropTest : public CodecTest {
 protected:
  // The peer's view of a file as 24-bit pixels (alpha dropped), read through our PNM reader.
  Raster peerPixels(const std::string& file) {
    // The next call overwrites this file, which does not matter once readPnm has loaded the
    // pixels.
    const std::string out = path("peer.ppm");
    // EXPECT and not ASSERT, since ASSERT works only in functions returning void. Switching alpha
    // off drops transparency without blending it into the colours.
    EXPECT_TRUE(run(convertProgram() + " '" + file + "' -alpha off -depth 8 ppm:'" + out + "'"))
        << file;
    return keep(readPnm(out.c_str()));
  }
  // Any of our rasters as 24-bit pixels.
  Raster to24(const Raster& r, PictureKind kind, const ColorValue* palette) {
    // Kept while still empty and filled in place, so the fixture owns the pixels as soon as they
    // are allocated.
    Raster& out = keep(Raster());
    EXPECT_TRUE(allocRaster(out, r.width, r.height, 24, true));
    for (int32_t y = 0; y < r.height; ++y) {
      const BYTE* s = r.data + static_cast<size_t>(y) * r.bytesPerLine;
      BYTE* d = out.data + static_cast<size_t>(y) * out.bytesPerLine;
      for (int32_t x = 0; x < r.width; ++x, d += 3) {
        ColorValue c;
        if (r.bitsPerPixel == 24) {
          c = s[3 * x] | (s[3 * x + 1] << 8) | (static_cast<uint32_t>(s[3 * x + 2]) << 16);
        } else if (r.bitsPerPixel == 1) {
          // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5. A set bit
          // is black, and the palette is not consulted.
          c = (s[x / 8] >> (7 - x % 8)) & 1 ? 0 : 0xffffff;
        } else if (kind == PIC_KIND_COLOR8 && palette) {
          c = palette[s[x]];
        } else {
          // Repeats the value in all three channels, so 0x40 becomes 0x404040. A COLOR8 picture
          // without a palette ends up here too.
          c = s[x] * 0x010101u;
        }
        d[0] = static_cast<BYTE>(c);
        d[1] = static_cast<BYTE>(c >> 8);
        d[2] = static_cast<BYTE>(c >> 16);
      }
    }
    return out;
  }
  // Both rasters must already be 24-bit: the depth is not checked, and width * 3 bytes of each row
  // are read, which leaves out the row padding. Two bytes differ by 255 at most, so 9999 for
  // unequal sizes or missing pixels fails every tolerance used here.
  static int maxDiff(const Raster& a, const Raster& b) {
    if (a.width != b.width || a.height != b.height || !a.data || !b.data) return 9999;
    int worst = 0;
    for (int32_t y = 0; y < a.height; ++y) {
      for (int32_t i = 0; i < a.width * 3; ++i) {
        const int d = std::abs(a.data[y * a.bytesPerLine + i] - b.data[y * b.bytesPerLine + i]);
        worst = d > worst ? d : worst;
      }
    }
    return worst;
  }
  // A picture with smooth colour, so that lossy peers stay close.
  std::string sample(const std::string& name, const std::string& options = "") {
    const std::string file = path(name);
    // ImageMagick takes the format from the extension in name. The options follow the swirl, so
    // they act on the finished picture.
    EXPECT_TRUE(run(convertProgram() + " -size 37x23 gradient:red-blue -swirl 120 " + options +
                    " '" + file + "'"))
        << options;
    return file;
  }
  // No channel wraps: x * 6 ends at 216, y * 10 at 220 and 200 - x * 3 at 92. A wrap would put a
  // hard edge into the picture, which JPEG reproduces less closely.
  Raster& gradient24() {
    Raster& r = makeRaster(37, 23, 24);
    for (int32_t y = 0; y < r.height; ++y) {
      for (int32_t x = 0; x < r.width; ++x) {
        BYTE* p = r.data + y * r.bytesPerLine + 3 * x;
        p[0] = static_cast<BYTE>(x * 6);
        p[1] = static_cast<BYTE>(y * 10);
        p[2] = static_cast<BYTE>(200 - x * 3);
      }
    }
    return r;
  }
};

TEST_F(InteropTest, OurBmpFilesOpenInImageMagick) {
  NEED("convert");
  ColorValue palette[256];
  for (uint32_t i = 0; i < 256; ++i) palette[i] = bgr(i, 255 - i, i / 2);
  // to24 draws a clear bit white and a set bit black without looking at the palette, so the first
  // two entries have to say the same for the 1-bit files.
  palette[0] = 0xffffff;
  palette[1] = 0;
  for (int bits : {1, 8, 24}) {
    for (bool v2 : {true, false}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, v2 " << v2);
      CodecPicture src;
      src.kind = bits == 1 ? PIC_KIND_BW : bits == 8 ? PIC_KIND_COLOR8 : PIC_KIND_COLOR24;
      src.picture = bits == 24 ? gradient24() : makeRaster(37, 23, bits);
      src.palette = palette;
      src.paletteCount = 256;
      ASSERT_EQ(writeBmp(src, path("o.bmp").c_str(), v2, SAVE_PART_PICTURE), 1);
      EXPECT_EQ(maxDiff(peerPixels(path("o.bmp")), to24(src.picture, src.kind, palette)), 0);
    }
  }
}

TEST_F(InteropTest, ImageMagickBmpVariantsOpenInOurs) {
  NEED("convert");
  struct Case {
    const char* options;
    const char* format;
    int bits;  // of the file
  };
  const Case cases[] = {
      {"-type truecolor", "BMP3", 24},
      {"-colors 200 -compress none", "BMP3", 8},
      {"-colors 200 -compress RLE", "BMP3", 8},
      {"-colors 16 -compress RLE", "BMP3", 8},
      {"-colors 12 -compress none", "BMP3", 4},
      {"-monochrome", "BMP3", 1},
      {"-type truecolor", "BMP2", 24},
      {"-colors 200", "BMP2", 8},
      {"-monochrome", "BMP2", 1},
      {"-colorspace gray -colors 256 -compress none", "BMP3", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.options);
    const std::string file = path("m.bmp");
    ASSERT_TRUE(run(convertProgram() + " -size 37x23 gradient:red-blue -swirl 120 " +
                    std::string(c.options) + " " + c.format + ":'" + file + "'"));
    const std::vector<BYTE> bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 30u);
    // Makes sure ImageMagick really wrote the depth this case is meant to cover. The header size
    // is at offset 14; a 12-byte header has its bit count at 24, the longer ones at 28.
    EXPECT_EQ(getLe16(bytes.data() + (getLe32(bytes.data() + 14) == 12 ? 24 : 28)), c.bits);
    Raster r;
    PictureKind kind = 0;
    ColorValue* palette = nullptr;
    int32_t count = 0;
    bool partial = true;
    ASSERT_EQ(readBmp(file.c_str(), &r, &kind, &palette, &count, 0, 0, &partial), 1);
    // Pixels and palette are both handed to the fixture, which releases them in TearDown, after
    // the comparison below has used them.
    keep(r);
    keepBlock(palette);
    EXPECT_FALSE(partial);
    // to24 has no 4-bit branch, so the 4-bit case matches only if readBmp delivers one palette
    // index per byte.
    EXPECT_EQ(maxDiff(to24(r, kind, palette), peerPixels(file)), 0);
  }
}

TEST_F(InteropTest, JpegBothWays) {
  NEED("convert");
  CodecPicture src;
  src.kind = PIC_KIND_COLOR24;
  src.picture = gradient24();
  for (bool progressive : {false, true}) {
    ASSERT_EQ(saveJpegFile(src, path("o.jpg").c_str(), 95, progressive, SAVE_PART_PICTURE, true),
              1);
    // JPEG loses detail even at quality 95, hence the margin. The source is already 24-bit and
    // needs no to24.
    EXPECT_LE(maxDiff(peerPixels(path("o.jpg")), src.picture), 12);
    // The optional peers are judged by exit code alone; pixels are compared only through
    // ImageMagick.
    if (have("djpeg")) {
      EXPECT_TRUE(run("djpeg -outfile '" + path("d.ppm") + "' '" + path("o.jpg") + "'"));
    }
    if (have("vipsheader")) {
      EXPECT_TRUE(run("vipsheader '" + path("o.jpg") + "'"));
    }
  }
  const char* const variants[] = {"-quality 90", "-interlace JPEG", "-colorspace gray",
                                  "-colorspace CMYK", "-sampling-factor 1x1"};
  for (const char* options : variants) {
    SCOPED_TRACE(options);
    const std::string file = sample("p.jpg", options);
    Raster r;
    ASSERT_EQ(loadJpegFile(file.c_str(), &r, nullptr, nullptr), 1);
    keep(r);
    // No palette is involved, so the depth alone tells grey from colour.
    const PictureKind kind = r.bitsPerPixel == 8 ? PIC_KIND_GRAY8 : PIC_KIND_COLOR24;
    // ImageMagick turns CMYK into RGB by its own rule; both round the same inks.
    EXPECT_LE(maxDiff(to24(r, kind, nullptr), peerPixels(file)), 6);
  }
}

TEST_F(InteropTest, PngBothWays) {
  NEED("convert");
  ColorValue palette[256] = {};
  // Entries 0 and 1 are both nearly pure red, bgr(0, 0, 255) and bgr(1, 0, 254), yet to24 expects
  // black and white for a 1-bit picture. The BW case thus fails if the writer applies the palette
  // to it.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = bgr(i, i / 3, 255 - i);
  for (PictureKind kind : {PIC_KIND_BW, PIC_KIND_GRAY8, PIC_KIND_COLOR8, PIC_KIND_COLOR24}) {
    for (bool adam7 : {false, true}) {
      SCOPED_TRACE(testing::Message() << int(kind) << " adam7 " << adam7);
      CodecPicture src;
      src.kind = kind;
      src.picture =
          kind == PIC_KIND_COLOR24 ? gradient24() : makeRaster(37, 23, kind == PIC_KIND_BW ? 1 : 8);
      // The mask cannot disturb the comparison, because peerPixels drops alpha.
      src.mask = makeRaster(37, 23, 8);
      src.palette = palette;
      src.paletteCount = 256;
      PngWriteOptions options;
      options.adam7 = adam7;
      ASSERT_EQ(writePng(src, path("o.png").c_str(), false, options), 1);
      EXPECT_EQ(maxDiff(peerPixels(path("o.png")), to24(src.picture, kind, palette)), 0);
      if (have("vipsheader")) {
        EXPECT_TRUE(run("vipsheader '" + path("o.png") + "'"));
      }
    }
  }
  // Every colour type, bit depth and interlace that ImageMagick writes.
  // 16-bit samples keep their high byte, where ImageMagick rounds: they may differ by 1.
  struct Variant {
    const char* options;
    // Example for the 1: the sample 0x12ff keeps its high byte 0x12 in our reader, while rounding
    // 4863 / 257 = 18.9 gives 0x13.
    int tolerance;
  };
  const Variant variants[] = {{"-colorspace gray -depth 1 -type bilevel", 0},
                              {"-colorspace gray -depth 2", 0},
                              {"-colorspace gray -depth 4", 0},
                              {"-colorspace gray -depth 8", 0},
                              {"-colorspace gray -depth 16", 1},
                              {"-alpha set -colorspace gray -depth 8 -define png:color-type=4", 0},
                              {"-depth 8 -define png:color-type=2", 0},
                              {"-depth 16 -define png:color-type=2", 1},
                              {"-alpha set -depth 8 -define png:color-type=6", 0},
                              {"-alpha set -depth 16 -define png:color-type=6", 1},
                              {"-colors 100 -define png:color-type=3", 0},
                              {"-colors 4 -define png:bit-depth=2 -define png:color-type=3", 0},
                              {"-interlace PNG -depth 8 -define png:color-type=2", 0},
                              {"-interlace PNG -colors 16 -define png:color-type=3", 0}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.options);
    const std::string file = sample("p.png", v.options);
    // Both modes must yield the same pixels and no mask, even for the variants written with alpha.
    for (int mode : {0, 2}) {
      Raster r, mask;
      PictureKind kind = 0;
      ColorValue* pal = nullptr;
      int32_t count = 0;
      ASSERT_EQ(readPng(file.c_str(), &r, &kind, &pal, &count, &mask, false, false, mode), 1);
      keep(r);
      keepBlock(pal);
      EXPECT_EQ(mask.data, nullptr);
      EXPECT_LE(maxDiff(to24(r, kind, pal), peerPixels(file)), v.tolerance);
    }
  }
}

TEST_F(InteropTest, GemImgBothWays) {
  NEED("pbmtogem");
  NEED("gemtopnm");
  Raster& src = makeRaster(77, 19, 1);
  // Five solid bytes make a run, and the copy in the next row makes a pair of equal lines, so the
  // peer has to understand both forms.
  memset(src.data + 3 * src.bytesPerLine, 0xff, 5);
  memcpy(src.data + 4 * src.bytesPerLine, src.data + 3 * src.bytesPerLine, src.bytesPerLine);
  ASSERT_EQ(saveImgFile(path("o.img").c_str(), src), 1);
  // run appends its own redirection to /dev/null, and the last one on a command wins. The
  // parentheses keep the inner one, without which o.pbm would stay empty.
  ASSERT_TRUE(run("(gemtopnm '" + path("o.img") + "' > '" + path("o.pbm") + "')"));
  Raster back = keep(readPnm(path("o.pbm").c_str()));
  // 77 pixels take 10 bytes with 3 bits unused. samePixels compares whole bytes, so those bits
  // must come back as makeRaster left them, cleared.
  EXPECT_TRUE(samePixels(back, src));

  ASSERT_TRUE(run("(" + convertProgram() + " -size 53x31 gradient: -swirl 200 -monochrome pbm:'" +
                  path("p.pbm") + "' && pbmtogem '" + path("p.pbm") + "' > '" + path("p.img") +
                  "')"));
  bool partial = true;
  Raster fromPeer = keep(loadImgFile(path("p.img").c_str(), &partial));
  ASSERT_NE(fromPeer.data, nullptr);
  EXPECT_FALSE(partial);
  // The expected pixels come from the same p.pbm that pbmtogem converted, so the dithering done by
  // ImageMagick plays no part.
  EXPECT_TRUE(samePixels(fromPeer, keep(readPnm(path("p.pbm").c_str()))));
}

TEST_F(InteropTest, ScannerStylePnmFiles) {
  NEED("convert");
  for (const char* format : {"pbm", "pgm", "ppm"}) {
    SCOPED_TRACE(format);
    const std::string raw = sample(std::string("raw.") + format, "-depth 8");
    std::vector<BYTE> bytes = readBytes(raw);
    // A scanner program's comment after the magic line.
    const std::string comment = "# SANE data follows\n";
    // The magic line, such as P4 and its newline, is 3 bytes long, so the comment lands between it
    // and the size.
    bytes.insert(bytes.begin() + 3, comment.begin(), comment.end());
    writeBytes(path(std::string("s.") + format), bytes);
    Raster r = keep(readPnm(path(std::string("s.") + format).c_str()));
    ASSERT_NE(r.data, nullptr);
    const PictureKind kind = r.bitsPerPixel == 1   ? PIC_KIND_BW
                             : r.bitsPerPixel == 8 ? PIC_KIND_GRAY8
                                                   : PIC_KIND_COLOR24;
    // The peer reads the file without the comment, so any byte our reader loses or gains while
    // skipping it shows up as a difference.
    EXPECT_EQ(maxDiff(to24(r, kind, nullptr), peerPixels(raw)), 0);
  }
}

}  // namespace
