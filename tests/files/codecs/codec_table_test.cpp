// The codec table as the file driver uses it: type numbers and names, detection by content,
// the writer by extension, and every format written, detected and read back through the one
// reader and writer shape.
#include "files/codecs/codec_table.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "codec_test_util.h"

namespace {

// Supplies the sample pictures, reference colours and double reading that the table tests share.
// Pictures are compared by colour and not by raw sample, because a writer may bring back another
// kind: a palette picture saved as JPEG returns with 24 bits per pixel.
class CodecTableTest : public CodecTest {
 protected:
  // Smooth content, so that the lossy format stays close.
  Raster& picture(PictureKind kind) {
    Raster& r = makeRaster(37, 23, bitsForKind(kind));
    for (int32_t y = 0; y < r.height; ++y) {
      BYTE* row = rowAt(r, y);
      for (int32_t x = 0; x < r.width; ++x) {
        if (kind == PIC_KIND_BW) {
          // The leftmost pixel is the top bit. Only this bit is set or cleared, so its neighbours
          // in the byte survive: pixel 10 lies in byte 1 under the mask 0x80 >> 2 = 0x20.
          const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
          row[x / 8] =
              static_cast<BYTE>(((x / 3 + y / 2) % 2) ? row[x / 8] | bit : row[x / 8] & ~bit);
        } else if (kind == PIC_KIND_COLOR24) {
          // At 37 x 23 the first two channels reach 216 and 220 and the third falls to 92. None
          // wraps round, which would put a hard edge into the smooth content.
          row[3 * x] = static_cast<BYTE>(x * 6);
          row[3 * x + 1] = static_cast<BYTE>(y * 10);
          row[3 * x + 2] = static_cast<BYTE>(200 - x * 3);
        } else {
          row[x] = static_cast<BYTE>(x * 4 + y * 3);
        }
      }
    }
    return r;
  }
  // The display palette a window of the kind would have.
  static void paletteFor(PictureKind kind, ColorValue palette[256]) {
    setDefaultPalette(palette, kind);
    if (kind == PIC_KIND_COLOR8) {
      // i and 255 - i are never equal, so no entry is grey and a reader cannot take this palette
      // for a grey ramp.
      for (int i = 0; i < 256; ++i) palette[i] = makeColor(i, 255 - i, i / 2);
    }
  }
  // The colour of every pixel, as a person would see it.
  static std::vector<ColorValue> colours(const Raster& r, PictureKind kind,
                                         const ColorValue* palette) {
    std::vector<ColorValue> out;
    for (int32_t y = 0; y < r.height; ++y) {
      const BYTE* row = rowAt(r, y);
      for (int32_t x = 0; x < r.width; ++x) {
        if (kind == PIC_KIND_BW) {
          // A set bit is black, as in the rasters the readers return.
          out.push_back(rowBit(row, x) ? 0 : 0xffffff);
        } else if (kind == PIC_KIND_COLOR24) {
          out.push_back(colorFromBytes(row + 3 * x));
        } else if (kind == PIC_KIND_COLOR8) {
          // A missing palette yields a filler colour instead of a null access, so it shows up as a
          // difference in the comparison.
          out.push_back(palette ? palette[row[x]] : 0xdeadbeef);
        } else {
          // The multiplication copies the grey value into all three channels: 0x40 becomes
          // 0x404040.
          out.push_back(row[x] * 0x010101u);
        }
      }
    }
    return out;
  }
  static int maxDiff(const std::vector<ColorValue>& a, const std::vector<ColorValue>& b) {
    // No channel can differ by more than 255, so 9999 fails whatever tolerance a case allows.
    if (a.size() != b.size()) return 9999;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      // The result is the worst single channel, not a sum: 10, 20, 30 against 12, 20, 25 gives 5.
      for (int shift : {0, 8, 16}) {
        worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 255) -
                                         static_cast<int>((b[i] >> shift) & 255)));
      }
    }
    return worst;
  }
  // Asks every probe instead of stopping at the first that agrees, so two formats claiming the
  // same bytes are seen; detection returns one codec and would hide the overlap. The probes get at
  // most kProbeBytes.
  static std::vector<const PictureCodec*> claimants(const std::vector<BYTE>& bytes) {
    std::vector<const PictureCodec*> found;
    const size_t length = std::min(bytes.size(), kProbeBytes);
    for (const PictureCodec& codec : kPictureCodecs) {
      if (codec.probe(bytes.data(), length)) found.push_back(&codec);
    }
    return found;
  }
  // Both readers of the codec on one file must agree; the result is kept for release.
  CodecReadResult readBoth(const PictureCodec& codec, const std::string& file,
                           const CodecReadOptions& options) {
    CodecReadResult byPath, byStream;
    EXPECT_EQ(codec.read(file.c_str(), options, byPath), 1) << file;
    FILE* fp = fopen(file.c_str(), "rb");
    // ASSERT_NE cannot be used in a function that returns a value, so the test goes on after a
    // failure and fclose needs its own null check.
    EXPECT_NE(fp, nullptr);
    EXPECT_EQ(codec.readStream(fp, options, byStream), 1) << file;
    if (fp) fclose(fp);
    EXPECT_EQ(byStream.kind, byPath.kind);
    EXPECT_EQ(byStream.paletteCount, byPath.paletteCount);
    EXPECT_EQ(byStream.partial, byPath.partial);
    EXPECT_TRUE(samePixels(byStream.picture, byPath.picture));
    // Masks are compared by presence only; the pixels of the path result are checked by the
    // caller.
    EXPECT_EQ(byStream.mask.data != nullptr, byPath.mask.data != nullptr);
    // The stream result is released at once, while the blocks of the path result go to the fixture
    // because the caller still looks at them.
    releaseReadResult(byStream);
    keep(byPath.picture);
    keep(byPath.mask);
    keepBlock(byPath.palette);
    return byPath;
  }
  static void expectEmpty(const CodecReadResult& r) {
    EXPECT_EQ(r.picture.data, nullptr);
    EXPECT_EQ(r.mask.data, nullptr);
    EXPECT_EQ(r.palette, nullptr);
    EXPECT_EQ(r.paletteCount, 0);
    EXPECT_EQ(r.kind, PIC_KIND_UNKNOWN);
  }
};

TEST_F(CodecTableTest, TypeNumbersNamesAndExtensions) {
  struct Row {
    PictureFileType type;
    const char* name;
    const char* filter;
    const char* extension;
    bool writes;
  };
  const Row rows[] = {{FILE_TYPE_BMP, "BMP", "*.BMP", "BMP", true},
                      {FILE_TYPE_JPEG, "JPEG", "*.JPG", "JPG", true},
                      {FILE_TYPE_PNG, "PNG", "*.PNG", "PNG", true},
                      {FILE_TYPE_IMG, "IMG", "*.IMG", "IMG", true},
                      {FILE_TYPE_PNM, "PNM", nullptr, nullptr, false}};
  ASSERT_EQ(std::size(rows), std::size(kPictureCodecs));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PictureCodec* codec = pictureCodec(row.type);
    ASSERT_NE(codec, nullptr);
    // The type number doubles as the index into the table, so reordering the codecs without
    // renumbering the types fails here.
    EXPECT_EQ(codec, &kPictureCodecs[row.type]);
    EXPECT_EQ(codec->type, row.type);
    EXPECT_STREQ(codec->name, row.name);
    // EXPECT_STREQ accepts null on both sides, which the PNM row with neither filter nor extension
    // needs.
    EXPECT_STREQ(codec->filter, row.filter);
    EXPECT_STREQ(codec->extension, row.extension);
    EXPECT_EQ(codec->write != nullptr, row.writes);
    EXPECT_TRUE(codec->probe && codec->read && codec->readStream);
  }
  // 5 is the first number past the five entries, so the lookup has to check its upper bound as
  // well as the special values.
  for (PictureFileType type :
       {PictureFileType{FILE_TYPE_UNKNOWN}, PictureFileType{FILE_TYPE_ALL}, PictureFileType{5}}) {
    EXPECT_EQ(pictureCodec(type), nullptr);
  }
}

// Every kind a window may hold, saved as picture or mask by every writer, is recognised as
// its format by that probe alone (extension aside) and reads back with the same colours.
TEST_F(CodecTableTest, EveryWriterRoundTripsThroughDetectionAndBothReaders) {
  struct Case {
    PictureFileType type;
    PictureKind kind;
    int32_t part;
    PictureKind back;  // 0: the writer refuses
    // Largest difference allowed per colour channel: 0 where nothing may be lost, 6 for grey JPEG
    // and 12 for colour JPEG at the quality set below.
    int tolerance;
    bool maskBack;  // the mask travels with the picture
  };
  const Case cases[] = {
      {FILE_TYPE_BMP, PIC_KIND_BW, SAVE_PART_PICTURE, PIC_KIND_BW, 0, false},
      {FILE_TYPE_BMP, PIC_KIND_GRAY8, SAVE_PART_PICTURE, PIC_KIND_GRAY8, 0, false},
      {FILE_TYPE_BMP, PIC_KIND_COLOR8, SAVE_PART_PICTURE, PIC_KIND_COLOR8, 0, false},
      {FILE_TYPE_BMP, PIC_KIND_COLOR24, SAVE_PART_PICTURE, PIC_KIND_COLOR24, 0, false},
      {FILE_TYPE_BMP, PIC_KIND_COLOR24, SAVE_PART_MASK, PIC_KIND_GRAY8, 0, false},
      {FILE_TYPE_JPEG, PIC_KIND_BW, SAVE_PART_PICTURE, PIC_KIND_UNKNOWN, 0, false},
      {FILE_TYPE_JPEG, PIC_KIND_GRAY8, SAVE_PART_PICTURE, PIC_KIND_GRAY8, 6, false},
      {FILE_TYPE_JPEG, PIC_KIND_COLOR8, SAVE_PART_PICTURE, PIC_KIND_COLOR24, 12, false},
      {FILE_TYPE_JPEG, PIC_KIND_COLOR24, SAVE_PART_PICTURE, PIC_KIND_COLOR24, 12, false},
      {FILE_TYPE_JPEG, PIC_KIND_COLOR8, SAVE_PART_MASK, PIC_KIND_GRAY8, 6, false},
      {FILE_TYPE_PNG, PIC_KIND_BW, SAVE_PART_PICTURE, PIC_KIND_BW, 0, false},
      {FILE_TYPE_PNG, PIC_KIND_GRAY8, SAVE_PART_PICTURE, PIC_KIND_GRAY8, 0, true},
      {FILE_TYPE_PNG, PIC_KIND_COLOR8, SAVE_PART_PICTURE, PIC_KIND_COLOR8, 0, false},
      {FILE_TYPE_PNG, PIC_KIND_COLOR24, SAVE_PART_PICTURE, PIC_KIND_COLOR24, 0, true},
      {FILE_TYPE_PNG, PIC_KIND_COLOR24, SAVE_PART_MASK, PIC_KIND_GRAY8, 0, false},
      {FILE_TYPE_IMG, PIC_KIND_BW, SAVE_PART_PICTURE, PIC_KIND_BW, 0, false},
      {FILE_TYPE_IMG, PIC_KIND_GRAY8, SAVE_PART_PICTURE, PIC_KIND_UNKNOWN, 0, false},
      {FILE_TYPE_IMG, PIC_KIND_BW, SAVE_PART_MASK, PIC_KIND_UNKNOWN, 0, false},
  };
  CodecWriteOptions options;
  options.jpegQuality = 95;
  CodecReadOptions readOptions;
  // The grey and 24-bit PNG cases get their mask back through this option.
  readOptions.alphaToMask = true;
  for (const Case& c : cases) {
    const PictureCodec& codec = *pictureCodec(c.type);
    SCOPED_TRACE(testing::Message() << codec.name << " kind " << int(c.kind) << " part " << c.part);
    ColorValue palette[256];
    paletteFor(c.kind, palette);
    CodecPicture source;
    source.kind = c.kind;
    source.picture = picture(c.kind);
    source.mask = picture(PIC_KIND_GRAY8);
    for (int32_t y = 0; y < source.mask.height; ++y) {
      // The mask comes from the same function as a grey picture and would equal it. Inverting it
      // makes a writer that saves the wrong part fail the colour comparison.
      for (int32_t x = 0; x < source.mask.width; ++x) rowAt(source.mask, y)[x] ^= 0xff;
    }
    source.palette = palette;
    source.paletteCount = 256;
    // The name says another format: only the content counts.
    const std::string file =
        path(std::string("saved.") + (c.type == FILE_TYPE_BMP ? "jpg" : "bmp"));
    ASSERT_NE(codec.write, nullptr);
    const int written = codec.write(source, file.c_str(), c.part, options);
    // A refusing writer must return 0 and also leave no file behind, not even an empty one.
    if (c.back == PIC_KIND_UNKNOWN) {
      EXPECT_EQ(written, 0);
      EXPECT_TRUE(files().empty());
      continue;
    }
    ASSERT_EQ(written, 1);
    // Exactly one probe may claim the file, and it has to be the writer's own, although the
    // extension names another format.
    EXPECT_EQ(claimants(readBytes(file)), std::vector<const PictureCodec*>{&codec});
    EXPECT_EQ(detectCodecOfFile(file.c_str()), &codec);

    const CodecReadResult r = readBoth(codec, file, readOptions);
    ASSERT_NE(r.picture.data, nullptr);
    EXPECT_EQ(r.kind, c.back);
    EXPECT_FALSE(r.partial);
    const bool mask = c.part == SAVE_PART_MASK;
    // What the file should show is worked out from the source in its own kind, so a palette
    // picture and its 24-bit JPEG copy meet as plain colours.
    const std::vector<ColorValue> expected = mask ? colours(source.mask, PIC_KIND_GRAY8, nullptr)
                                                  : colours(source.picture, c.kind, palette);
    EXPECT_LE(maxDiff(colours(r.picture, r.kind, r.palette), expected), c.tolerance);
    ASSERT_EQ(r.mask.data != nullptr, c.maskBack);
    if (c.maskBack) {
      EXPECT_TRUE(samePixels(r.mask, source.mask));
    }
    // Later refused cases expect an empty directory, so each written file has to go before the
    // next round.
    std::remove(file.c_str());
  }
  // At least one codec has a null writer, so code that takes an entry from the table has to check
  // before calling it.
  EXPECT_TRUE(std::any_of(std::begin(kPictureCodecs), std::end(kPictureCodecs),
                          [](const PictureCodec& codec) { return !codec.write; }));
}

// PNM has no writer: scanner-style files made here, each depth with the kind it stands for.
TEST_F(CodecTableTest, PnmFilesAreDetectedLastAndGetTheKindOfTheirDepth) {
  struct Case {
    std::string bytes;
    PictureKind kind;
  };
  // The lengths are given explicitly because the pixel bytes may contain NUL, which would end the
  // string early. A row of 9 one-bit pixels takes two bytes, so the first file has 7 header bytes
  // and 4 of data.
  const Case cases[] = {{std::string("P4\n9 2\n\xff\x80\x00\x00", 11), PIC_KIND_BW},
                        {std::string("P5\n# scan\n2 1\n255\n\x10\x20", 20), PIC_KIND_GRAY8},
                        {std::string("P6\n1 1\n255\n\x01\x02\x03", 14), PIC_KIND_COLOR24}};
  const PictureCodec& pnm = *pictureCodec(FILE_TYPE_PNM);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 2));
    writeText(path("scan.pnm"), c.bytes);
    EXPECT_EQ(detectCodecOfFile(path("scan.pnm").c_str()), &pnm);
    const CodecReadResult r = readBoth(pnm, path("scan.pnm"), CodecReadOptions());
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.palette, nullptr);
  }
}

TEST_F(CodecTableTest, FilesNoProbeRecognises) {
  writeText(path("empty"), "");
  writeText(path("text"), "Picture of a cat, not a picture file.\n");
  writeText(path("p3"), "P3\n1 1\n255\n1 2 3\n");  // plain PNM is not read
  // Eight big-endian words that describe an 8 x 1 IMG picture with no data behind them; the header
  // alone must not be enough for a probe.
  writeBytes(path("imgheader"), {0, 1, 0, 8, 0, 1, 0, 2, 1, 0x60, 1, 0x60, 0, 8, 0, 1});
  for (const char* name : {"empty", "text", "p3", "imgheader", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(detectCodecOfFile(path(name).c_str()), nullptr);
  }
  EXPECT_EQ(detectCodecOfFile(nullptr), nullptr);
  EXPECT_EQ(detectCodec(nullptr, 0), nullptr);
}

// A reader that fails hands nothing out and keeps no block, whatever part of a file it saw.
TEST_F(CodecTableTest, FailedReadsHandOutNothing) {
  CodecPicture source;
  source.kind = PIC_KIND_BW;
  source.picture = picture(PIC_KIND_BW);
  // PNM has no writer, so its file is made by hand: 37 pixels need 5 bytes per row, for 23 rows.
  writeText(path("file.pnm"), std::string("P4\n37 23\n") + std::string(5 * 23, '\x5a'));
  CodecReadOptions options;
  options.alphaToMask = true;
  for (const PictureCodec& codec : kPictureCodecs) {
    SCOPED_TRACE(codec.name);
    const std::string file = path(std::string("file.") + (codec.write ? codec.extension : "pnm"));
    if (codec.write) {
      // JPEG refuses black and white and IMG refuses grey, so no single one of these two kinds
      // suits every writer.
      source.kind = codec.type == FILE_TYPE_JPEG ? PIC_KIND_GRAY8 : PIC_KIND_BW;
      source.picture = picture(source.kind);
      ASSERT_EQ(codec.write(source, file.c_str(), SAVE_PART_PICTURE, CodecWriteOptions()), 1);
    }
    const std::vector<BYTE> whole = readBytes(file);
    int failures = 0;
    // The step grows with the length: 0, 1, 2, 3, 4, 6, 8, 11, 14, 18 and so on. Short cuts, which
    // end inside the header, are tried densely without making the loop long for big files. The
    // uncut file is left out.
    for (size_t cut = 0; cut < whole.size(); cut += 1 + cut / 4) {
      writeBytes(path("cut"), std::vector<BYTE>(whole.begin(), whole.begin() + cut));
      const int32_t blocks = memoryManager().entryCount();
      CodecReadResult r;
      // A cut file may still load, but success then has to come with a kind and a picture.
      if (codec.read(path("cut").c_str(), options, r)) {
        EXPECT_NE(r.kind, PIC_KIND_UNKNOWN);
        EXPECT_NE(r.picture.data, nullptr);
        releaseReadResult(r);
      } else {
        ++failures;
        expectEmpty(r);
      }
      // Whether the read succeeded and was released or failed, the number of memory blocks must be
      // back where it was before the call.
      EXPECT_EQ(memoryManager().entryCount(), blocks) << cut;
    }
    // If no cut were refused, the checks in the failure branch would never have run.
    EXPECT_GT(failures, 0);
    CodecReadResult r;
    EXPECT_EQ(codec.read(path("missing").c_str(), options, r), 0);
    expectEmpty(r);
    EXPECT_EQ(codec.read(nullptr, options, r), 0);
    EXPECT_EQ(codec.readStream(nullptr, options, r), 0);
    expectEmpty(r);
  }
}

TEST_F(CodecTableTest, WriterByExtension) {
  struct Case {
    const char* path;
    PictureFileType type;  // FILE_TYPE_UNKNOWN: no codec
  };
  // The cases fix the rules: upper and lower case are equal, the last dot counts, and a dot in a
  // directory name does not. The name has to match the table's one extension, so "jpeg" finds
  // nothing where "JPG" is listed.
  const Case cases[] = {{"/home/a/cat.bmp", FILE_TYPE_BMP},
                        {"cat.JpG", FILE_TYPE_JPEG},
                        {"cat.tar.png", FILE_TYPE_PNG},
                        {"CAT.IMG", FILE_TYPE_IMG},
                        {"cat.jpeg", FILE_TYPE_UNKNOWN},
                        {"cat.pnm", FILE_TYPE_UNKNOWN},
                        {"cat.tif", FILE_TYPE_UNKNOWN},
                        {"/home/a.png/cat", FILE_TYPE_UNKNOWN},
                        {"cat.", FILE_TYPE_UNKNOWN},
                        {"cat", FILE_TYPE_UNKNOWN},
                        {"", FILE_TYPE_UNKNOWN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PictureCodec* codec = codecForExtension(c.path);
    // pictureCodec() returns null for FILE_TYPE_UNKNOWN, so the same comparison covers hits and
    // misses.
    EXPECT_EQ(codec, pictureCodec(c.type));
  }
  EXPECT_EQ(codecForExtension(nullptr), nullptr);
}

// Every format has its fuzz target, and the driver's detection sends its seeds to that
// target's reader or to none.
TEST_F(CodecTableTest, EachCodecHasAFuzzTargetWhoseSeedsItRecognises) {
  namespace fs = std::filesystem;
  const fs::path fuzz = fs::path(VIRELMANTA_SOURCE_DIR) / "fuzz";
  for (const PictureCodec& codec : kPictureCodecs) {
    std::string stem = codec.name;
    // tolower() is undefined for negative values, which a plain char may have, hence the cast
    // first.
    for (char& ch : stem) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    SCOPED_TRACE(stem);
    EXPECT_TRUE(fs::exists(fuzz / (stem + ".cpp")));
    const fs::path seeds = fuzz / "corpus" / stem;
    ASSERT_TRUE(fs::is_directory(seeds));
    int recognised = 0;
    for (const fs::directory_entry& seed : fs::directory_iterator(seeds)) {
      // Some seeds are files the reader refuses; none may belong to another format.
      const PictureCodec* detected = detectCodecOfFile(seed.path().c_str());
      // The message is evaluated only on failure, and then detected is not null, so reading its
      // name is valid.
      EXPECT_TRUE(detected == &codec || !detected) << seed.path() << " is " << detected->name;
      recognised += detected == &codec;
    }
    // Without this a corpus that is empty, or refused as a whole, would pass.
    EXPECT_GT(recognised, 0);
  }
}

// A reader that refuses a file says why: the header is impossible or beyond what the file
// holds (damaged), a side beyond 30000 pixels (too large), or the file is empty.
TEST_F(CodecTableTest, EachReaderTellsWhyItRefusesAFile) {
  CodecPicture source;
  source.kind = PIC_KIND_COLOR24;
  source.picture = picture(PIC_KIND_COLOR24);
  const std::string jpegFile = path("small.jpg");
  ASSERT_EQ(pictureCodec(FILE_TYPE_JPEG)->write(source, jpegFile.c_str(), SAVE_PART_PICTURE,
                                                CodecWriteOptions()),
            1);
  const std::vector<BYTE> jpeg = readBytes(jpegFile);
  // The frame header's height and width, big-endian after its length and precision.
  auto sized = [&jpeg](uint16_t width, uint16_t height) {
    std::vector<BYTE> b = jpeg;
    // Starts after the two-byte start marker and patches the first frame header found. Two bytes
    // of length and one of precision follow the marker, so the height is at i + 5 and the width at
    // i + 7; the bound i + 9 keeps both writes inside the vector.
    for (size_t i = 2; i + 9 < b.size(); ++i) {
      if (b[i] == 0xff && b[i + 1] == 0xc0) {
        putBe16(&b[i + 5], height);
        putBe16(&b[i + 7], width);
        break;
      }
    }
    return b;
  };
  // Builds an IMG file from eight big-endian header words, the last two being width and height,
  // followed by the given data bytes.
  auto img = [](uint16_t width, uint16_t height, std::vector<BYTE> data) {
    std::vector<BYTE> b(16, 0);
    const uint16_t words[8] = {1, 8, 1, 2, 352, 352, width, height};
    for (int i = 0; i < 8; ++i) putBe16(&b[2 * i], words[i]);
    b.insert(b.end(), data.begin(), data.end());
    return b;
  };
  auto text = [](const std::string& t) { return std::vector<BYTE>(t.begin(), t.end()); };
  // The size limit and the file's contents give different reasons. A side of 40000 is too large in
  // itself, however short the file. 30000 x 30000 stays within the limit, but its 900 million
  // pixels cannot come from a few bytes, so it counts as damaged.
  struct Case {
    const char* what;
    PictureFileType type;
    std::vector<BYTE> bytes;
    ReadFailure failure;
  } cases[] = {
      {"JPEG 40000 wide", FILE_TYPE_JPEG, sized(40000, 10), READ_FAILURE_TOO_LARGE},
      {"JPEG 30000 square in a small file", FILE_TYPE_JPEG, sized(30000, 30000), READ_FAILURE_DAMAGED},
      {"JPEG cut in its header", FILE_TYPE_JPEG, std::vector<BYTE>(jpeg.begin(), jpeg.begin() + 120),
       READ_FAILURE_DAMAGED},
      {"IMG 0 wide", FILE_TYPE_IMG, img(0, 4, {0x80, 0x80}), READ_FAILURE_DAMAGED},
      {"IMG 40000 wide", FILE_TYPE_IMG, img(40000, 4, {0x80, 0x80}), READ_FAILURE_TOO_LARGE},
      {"IMG data ends early", FILE_TYPE_IMG, img(16, 4, {0x82}), READ_FAILURE_DAMAGED},
      {"PNM without samples", FILE_TYPE_PNM, text("P5\n100 100\n255\n"), READ_FAILURE_DAMAGED},
      {"PNM 30000 square in a small file", FILE_TYPE_PNM, text("P5\n30000 30000\n255\nxy"),
       READ_FAILURE_DAMAGED},
      {"empty", FILE_TYPE_PNG, {}, READ_FAILURE_EMPTY},
  };
  // What no probe recognises: a PNM header beyond the size limit is too large.
  const std::vector<BYTE> wide = text("P5\n40000 1\n255\n"), notes = text("notes\n");
  EXPECT_EQ(detectCodec(wide.data(), wide.size()), nullptr);
  // Detection has no answer for this header, so the reason is found by a second look at the same
  // bytes; plain text ends up as an unknown format.
  EXPECT_EQ(undetectedReason(wide.data(), wide.size()), READ_FAILURE_TOO_LARGE);
  EXPECT_EQ(undetectedReason(notes.data(), notes.size()), READ_FAILURE_FORMAT);
  // The length decides here: the same pointer with no bytes counts as empty, not as an unknown
  // format.
  EXPECT_EQ(undetectedReason(notes.data(), 0), READ_FAILURE_EMPTY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("refused");
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may return a null data pointer, so the write is skipped; opening the file
    // has already created it with no contents.
    if (!c.bytes.empty()) std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    CodecReadResult r;
    // The reader is picked by type, past detection, so the reason has to come from the reader
    // itself even for bytes a probe would turn away.
    EXPECT_EQ(pictureCodec(c.type)->read(file.c_str(), CodecReadOptions(), r), 0);
    EXPECT_EQ(r.picture.data, nullptr);
    EXPECT_EQ(r.failure, c.failure);
  }
}

}  // namespace
