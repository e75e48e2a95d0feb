/*
 * Checks the IMG reader and writer down to single bytes: input is assembled in memory or saved to
 * the scratch directory, and encoded bytes and decoded rows are compared with literal values.
 * imgHeader and withData build files by hand, so the decoder also meets data the writer never
 * made, while encodeLine cuts the 16 header bytes off a saved file to show how one row is packed.
 * The fixture releases what the decoder returns.
 */
#include "files/codecs/img_codec.h"

#include "codec_test_util.h"

namespace {

// Eight big-endian words. pattern is the byte length of a repeated pattern, so with 2 a pattern
// run carries two bytes.
std::vector<BYTE> imgHeader(uint16_t w, uint16_t h, uint16_t pattern = 2) {
  const uint16_t words[8] = {1, 8, 1, pattern, 352, 352, w, h};
  std::vector<BYTE> b(16);
  for (int i = 0; i < 8; ++i) putBe16(b.data() + 2 * i, words[i]);
  return b;
}

std::vector<BYTE> withData(std::vector<BYTE> head, const std::vector<BYTE>& data) {
  head.insert(head.end(), data.begin(), data.end());
  return head;
}

class ImgTest : public CodecTest {
 protected:
  // The fixture owns the pixels until TearDown, so callers must not release them.
  Raster decode(const std::vector<BYTE>& bytes, bool* partial = nullptr) {
    return keep(decodeImg(bytes.data(), bytes.size(), partial));
  }
  // The encoded data of a one-line picture.
  std::vector<BYTE> encodeLine(const std::vector<BYTE>& line) {
    // Eight pixels per byte leave no unused bits, so the bytes are encoded as given.
    Raster& r = makeRaster(static_cast<int32_t>(line.size() * 8), 1, 1);
    memcpy(r.data, line.data(), line.size());
    EXPECT_EQ(saveImgFile(path("l.img").c_str(), r), 1);
    std::vector<BYTE> bytes = readBytes(path("l.img"));
    return std::vector<BYTE>(bytes.begin() + 16, bytes.end());
  }
};

TEST_F(ImgTest, RoundTripsAndWritesTheFixedHeader) {
  for (int32_t width : {1, 9, 37, 300}) {
    SCOPED_TRACE(width);
    // makeRaster clears the unused bits of the last byte, which samePixels compares too: at width
    // 9 these are 7 bits of the second byte.
    Raster& src = makeRaster(width, 11, 1);
    // Some equal lines for the repetition groups.
    memcpy(src.data + 2 * src.bytesPerLine, src.data + 3 * src.bytesPerLine, src.bytesPerLine);
    ASSERT_EQ(saveImgFile(path("r.img").c_str(), src), 1);
    std::vector<BYTE> bytes = readBytes(path("r.img"));
    const std::vector<BYTE> head(bytes.begin(), bytes.begin() + 16);
    EXPECT_EQ(head, imgHeader(static_cast<uint16_t>(width), 11));
    // 352 is 0x0160, high byte first. The literals pin the byte order without relying on putBe16.
    EXPECT_EQ(bytes[8], 0x01);
    EXPECT_EQ(bytes[9], 0x60);
    EXPECT_TRUE(isImgFile(path("r.img").c_str()));
    // Starts true, so a loader that never sets it fails the check.
    bool partial = true;
    Raster back = keep(loadImgFile(path("r.img").c_str(), &partial));
    ASSERT_NE(back.data, nullptr);
    EXPECT_FALSE(partial);
    EXPECT_TRUE(samePixels(back, src));
  }
}

TEST_F(ImgTest, EncoderForms) {
  // The top bit of a run byte is the colour, the lower seven the count, so 200 equal bytes split
  // into 127 + 73.
  EXPECT_EQ(encodeLine(std::vector<BYTE>(200, 0x00)), (std::vector<BYTE>{0x7f, 0x49}));
  EXPECT_EQ(encodeLine(std::vector<BYTE>(200, 0xff)), (std::vector<BYTE>{0xff, 0xc9}));
  EXPECT_EQ(encodeLine({0x12, 0x34, 0x12, 0x34, 0x12, 0x34}),
            (std::vector<BYTE>{0x00, 0x03, 0x12, 0x34}));
  // 0x80 and a count introduce three literal bytes; the final zero byte follows as a run of one.
  EXPECT_EQ(encodeLine({0x12, 0x34, 0x56, 0x00}),
            (std::vector<BYTE>{0x80, 3, 0x12, 0x34, 0x56, 1}));
}

TEST_F(ImgTest, IdenticalLinesGoInGroupsOfAtMost127) {
  Raster& src = makeRaster(8, 200, 1);
  memset(src.data, 0xff, static_cast<size_t>(src.bytesPerLine) * 200);
  ASSERT_EQ(saveImgFile(path("g.img").c_str(), src), 1);
  std::vector<BYTE> bytes = readBytes(path("g.img"));
  // Each group is 00 00 ff, a line count and one encoded line: 127 + 73 = 200.
  const std::vector<BYTE> expect = {0, 0, 0xff, 127, 0x81, 0, 0, 0xff, 73, 0x81};
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 16, bytes.end()), expect);
}

TEST_F(ImgTest, LineRepetitionFillsRowsAndStopsAtTheLast) {
  // 8 x 3: one line used five times.
  Raster r = decode(withData(imgHeader(8, 3), {0, 0, 0xff, 5, 0x81}));
  ASSERT_NE(r.data, nullptr);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(r.data[y * 4], 0xff);
}

TEST_F(ImgTest, BrokenData) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    bool loads;
    bool partial;
  };
  // Data that runs out yields no raster, while a run past the line end yields a partial one. At
  // width 30001 the 40 runs cover 5080 bytes, more than the 3751 of the line, so a lack of data
  // cannot be the cause.
  const Case cases[] = {
      {"data end before the last line", withData(imgHeader(8, 2), {0x81}), false, false},
      {"end mark", withData(imgHeader(8, 2), {0x81, 0, 0, 0}), false, false},
      {"repetition header cut", withData(imgHeader(8, 2), {0x81, 0, 0, 0xff}), false, false},
      {"bit string beyond the data", withData(imgHeader(8, 2), {0x81, 0x80, 9, 1}), false, false},
      {"pattern beyond the data", withData(imgHeader(8, 2), {0x81, 0x00, 2, 1}), false, false},
      {"run overflows the line", withData(imgHeader(8, 2), {0x81, 0x85}), true, true},
      {"pattern overflows the row", withData(imgHeader(8, 2), {0x81, 0, 200, 1, 2}), true, true},
      {"width 0", withData(imgHeader(0, 2), {0x81, 0x81}), false, false},
      {"height 0", withData(imgHeader(8, 0), {0x81, 0x81}), false, false},
      {"width 30001", withData(imgHeader(30001, 1), std::vector<BYTE>(40, 0x7f)), false, false},
      {"pattern length 11", withData(imgHeader(8, 1, 11), {0x81}), false, false},
      {"header only", imgHeader(8, 1), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool partial = false;
    Raster r = decode(c.bytes, &partial);
    EXPECT_EQ(r.data != nullptr, c.loads);
    EXPECT_EQ(partial, c.partial);
    if (c.loads) {
      EXPECT_EQ(r.data[4], 0xff);  // the line before the fault is kept
    }
  }
}

TEST_F(ImgTest, HeaderCheckAndProbe) {
  std::vector<BYTE> h = imgHeader(8, 1);
  EXPECT_TRUE(imgHeaderOk(h.data()));
  for (int word : {0, 1, 2, 3}) {
    std::vector<BYTE> bad = h;
    const uint16_t values[4] = {2, 9, 2, 11};
    // Only one word is spoiled at a time, so each check has to refuse on its own.
    putBe16(bad.data() + 2 * word, values[word]);
    EXPECT_FALSE(imgHeaderOk(bad.data())) << word;
  }
  writeBytes(path("exact16"), h);
  EXPECT_FALSE(isImgFile(path("exact16").c_str()));
  writeBytes(path("seventeen"), withData(h, {0x81}));
  EXPECT_TRUE(isImgFile(path("seventeen").c_str()));
}

TEST_F(ImgTest, WriterRefusals) {
  Raster& grey = makeRaster(4, 4, 8);
  EXPECT_EQ(saveImgFile(path("x.img").c_str(), grey), 0);
  EXPECT_EQ(shown().back(),
            "fehler beim speichern|es koennen nur 1-Bit tiefe Bitmaps im IMG-Format gesichert "
            "werden.");
  // Borrows grey's buffer of 4 x 4 pixels, so the width must be refused before any row is read. It
  // is not passed to keep, because grey already owns the data.
  Raster wide = grey;
  wide.bitsPerPixel = 1;
  wide.width = 70000;
  EXPECT_EQ(saveImgFile(path("x.img").c_str(), wide), 0);
  EXPECT_EQ(shown().back(), "fehler beim speichern|bild groesser als 65535 pixel");
  EXPECT_TRUE(files().empty());
}

}  // namespace
