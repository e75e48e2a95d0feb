/*
 * Feeds small hand-made P4, P5 and P6 files to the PNM reader and checks what comes out. The pixel
 * tests write bytes to a file, read it into a raster and compare the raster's memory; the header
 * tests use the file probe, the reader and the parser on memory alone. Rasters hold the bottom row
 * first, so the file's first row is looked for at the highest row offset.
 */
#include "files/codecs/pnm_codec.h"

#include "codec_test_util.h"

namespace {

class PnmTest : public CodecTest {
 protected:
  Raster load(const std::string& bytes, bool* partial = nullptr) {
    writeText(path("f.pnm"), bytes);
    return keep(readPnm(path("f.pnm").c_str(), partial));
  }
};

TEST_F(PnmTest, ScannerGreyMapKeepsOrientationAndBytes) {
  // The first sample is a line feed and the second a carriage return: both are pixels.
  Raster r = load(std::string("P5\n# SANE data follows\n3 2\n255\n") + "\n\r\x03" + "\x04\x05\x06");
  ASSERT_NE(r.data, nullptr);
  EXPECT_EQ(r.bitsPerPixel, 8);
  EXPECT_EQ(r.width, 3);
  const BYTE top[3] = {'\n', '\r', 3};
  EXPECT_EQ(memcmp(r.data + r.bytesPerLine, top, 3), 0);
  EXPECT_EQ(memcmp(r.data, "\x04\x05\x06", 3), 0);
}

TEST_F(PnmTest, PixelMapStoresBlueGreenRed) {
  // The explicit length, 11 header bytes and 3 samples, is needed because two samples are zero and
  // a plain C string would end there.
  Raster r = load(std::string("P6\n1 1\n255\n\xff\x00\x00", 14));
  ASSERT_NE(r.data, nullptr);
  EXPECT_EQ(r.bitsPerPixel, 24);
  EXPECT_EQ(memcmp(r.data, "\x00\x00\xff", 3), 0);
}

TEST_F(PnmTest, BitmapRowsAreCopiedIntoPaddedRows) {
  Raster r = load(std::string("P4\n# c\n10 2\n\xff\xc0\x0a\x40"));
  ASSERT_NE(r.data, nullptr);
  EXPECT_EQ(r.bitsPerPixel, 1);
  // Ten pixels take two bytes a row in the file but four here, so the file's rows cannot be taken
  // over as one block.
  EXPECT_EQ(r.bytesPerLine, 4);
  EXPECT_EQ(r.data[4], 0xff);  // top row
  EXPECT_EQ(r.data[5], 0xc0);
  EXPECT_EQ(r.data[0], 0x0a);
}

TEST_F(PnmTest, HeaderVariants) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
    // Kept apart from accepted because a valid header without a single sample passes the probe
    // while the read fails.
    bool probe;
  };
  const Case cases[] = {
      {"comments before magic and lower-case p", "# x\np5 ignored\n2 1\n# y\n255\nab", true, true},
      {"CR LF line ends", "P5\r\n2 1\r\n255\nab", true, true},
      {"maximum 65535", "P5\n2 1\n65535\nabcd", false, false},
      {"maximum 15", "P5\n2 1\n15\nab", false, false},
      {"one-line header", "P5 2 1 255\nab", false, false},
      {"height on its own line", "P5\n2\n1\n255\nab", false, false},
      {"width 30001", "P5\n30001 1\n255\nab", false, false},
      {"width 0", "P5\n0 1\n255\nab", false, false},
      {"P3 ASCII", "P3\n1 1\n255\n1 2 3\n", false, false},
      {"header cut off", "P5\n2 1\n25", false, false},
      {"no samples", "P5\n2 1\n255\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeText(path("h.pnm"), c.text);
    EXPECT_EQ(isPnmFile(path("h.pnm").c_str()), c.probe);
    Raster r = keep(readPnm(path("h.pnm").c_str()));
    EXPECT_EQ(r.data != nullptr, c.accepted);
  }
}

TEST_F(PnmTest, WidestSideAndHeaderBeyondThousandBytes) {
  PnmHeader h;
  const std::string wide = "P5\n30000 1\n255\n";
  EXPECT_TRUE(parsePnmHeader(reinterpret_cast<const BYTE*>(wide.data()), wide.size(), h));
  EXPECT_EQ(h.width, 30000);
  std::string longComment = "P5\n#" + std::string(1000, 'c') + "\n2 1\n255\n";
  EXPECT_FALSE(
      parsePnmHeader(reinterpret_cast<const BYTE*>(longComment.data()), longComment.size(), h));
}

TEST_F(PnmTest, ShortFileLoadsAsPartialAndTinyFileCannotClaimHugePicture) {
  bool partial = false;
  Raster r = load("P5\n4 3\n255\nabcdef", &partial);
  ASSERT_NE(r.data, nullptr);
  EXPECT_TRUE(partial);
  // Six of twelve samples exist: four fill the top row, two begin the middle one, and its
  // remainder is zero.
  EXPECT_EQ(memcmp(r.data + 2 * r.bytesPerLine, "abcd", 4), 0);
  EXPECT_EQ(memcmp(r.data + r.bytesPerLine, "ef\0\0", 4), 0);
  // Starts as true, so the check below fails unless the reader itself clears it.
  bool whole = true;
  Raster full = load("P5\n2 1\n255\nab", &whole);
  ASSERT_NE(full.data, nullptr);
  EXPECT_FALSE(whole);

  // Each side is allowed, but 30000 x 30000 x 3 is 2.7 billion bytes against three in the file.
  Raster huge = load("P6\n30000 30000\n255\nabc");
  EXPECT_EQ(huge.data, nullptr);
}

}  // namespace
