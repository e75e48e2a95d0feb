/*
 * Tests the JPEG loader and writer by saving generated pictures, loading them back and comparing
 * pixels, metadata and messages. The fixture collects all results of a load in one struct, makes
 * flat pictures, and writes CMYK or two-component files directly with libjpeg. JPEG is lossy, so
 * pixel checks allow a difference of 3 per byte. The tests for damaged input first save a good
 * file, then cut it or patch its bytes before loading.
 */
#include "files/codecs/jpeg_codec.h"

#include <jpeglib.h>
#include <stddef.h>
#include <stdio.h>

#include <cerrno>
#include <cstdlib>

#include "codec_test_util.h"

namespace {

class JpegTest : public CodecTest {
 protected:
  // The defaults are what a test sees for anything the loader does not set; an animation column
  // count of 0 therefore means that no record was read.
  struct Loaded {
    int ok = 0;
    Raster raster;
    AnimationParams animation;
    MapTable map;
    bool partial = false;
  };
  Loaded load(const std::string& file) {
    Loaded l;
    l.ok = loadJpegFile(file.c_str(), &l.raster, &l.animation, &l.map, &l.partial);
    // Runs after a failed load too, so keep() also gets rasters whose data is null.
    keep(l.raster);
    return l;
  }
  // Largest difference over the used bytes of two rasters of one size.
  static int maxDiff(const Raster& a, const Raster& b) {
    int worst = 0;
    // Only pixel bytes are compared, because padding may differ. 21 pixels of 24 bits give 63
    // bytes; the division is exact for the 8 and 24 bit rasters used here.
    const size_t used = static_cast<size_t>(a.width) * a.bitsPerPixel / 8;
    for (int32_t y = 0; y < a.height; ++y) {
      for (size_t i = 0; i < used; ++i) {
        // Each raster is stepped by its own line length, as the two may be padded differently. The
        // bytes are promoted to int, so a negative difference survives until abs().
        const int d = std::abs(a.data[y * a.bytesPerLine + i] - b.data[y * b.bytesPerLine + i]);
        if (d > worst) worst = d;
      }
    }
    return worst;
  }
  // A flat picture, so that the codec reproduces it closely at high quality.
  Raster& flat(int32_t w, int32_t h, int32_t bits, BYTE b, BYTE g, BYTE r) {
    Raster& ras = makeRaster(w, h, bits);
    for (int32_t y = 0; y < h; ++y) {
      BYTE* row = ras.data + static_cast<size_t>(y) * ras.bytesPerLine;
      for (int32_t x = 0; x < w; ++x) {
        if (bits == 8) {
          // With 8 bits only g counts, as a grey value or a palette index; b and r are ignored.
          row[x] = g;
        } else {
          row[3 * x] = b;
          row[3 * x + 1] = g;
          row[3 * x + 2] = r;
        }
      }
    }
    return ras;
  }
  // A 8 x 8 file of four components (CMYK), or of two (an unknown colour space), written
  // straight through the codec.
  void writeCmyk(const std::string& file, const BYTE ink[4], bool adobe, int components = 4) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before the compressor is created, since creation can
    // already report errors. The standard handler exits the process, so a libjpeg error here ends
    // the whole test run.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    FILE* fp = fopen(file.c_str(), "wb");
    // A fatal assertion returns from this helper only; the calling test carries on and would then
    // fail at its load.
    ASSERT_NE(fp, nullptr);
    jpeg_stdio_dest(&c, fp);
    c.image_width = 8;
    c.image_height = 8;
    c.input_components = components;
    c.in_color_space = components == 4 ? JCS_CMYK : JCS_UNKNOWN;
    // Needs the component count and input colour space set above, and resets the other parameters.
    // Quality and the Adobe flag must therefore come after it: for CMYK the defaults switch the
    // Adobe marker on, and the plain files would get one too.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    c.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    // Room for 8 pixels of 4 components; with two components only the first 16 bytes are filled
    // and written.
    BYTE row[32];
    for (int x = 0; x < 8; ++x) memcpy(row + components * x, ink, components);
    JSAMPROW rows[1] = {row};
    for (int y = 0; y < 8; ++y) jpeg_write_scanlines(&c, rows, 1);
    // Flushes the remaining output to fp, so it must come before fclose(). It also expects all 8
    // announced rows to have been written.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(fp);
  }
};

TEST_F(JpegTest, WritesEveryKindAndReadsItBack) {
  ColorValue palette[256] = {};
  // The palette picture below is filled with index 3, so this is the colour its file must show.
  palette[3] = bgr(10, 200, 60);
  struct Case {
    PictureKind kind;
    int32_t part;
    int bits;
  };
  // JPEG has no palette, so the COLOR8 picture has to come back with 24 bits. Saving the mask part
  // gives 8 bits even though the picture itself has 24.
  const Case cases[] = {{PIC_KIND_GRAY8, SAVE_PART_PICTURE, 8},
                        {PIC_KIND_COLOR24, SAVE_PART_PICTURE, 24},
                        {PIC_KIND_COLOR8, SAVE_PART_PICTURE, 24},
                        {PIC_KIND_COLOR24, SAVE_PART_MASK, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " part " << c.part);
    CodecPicture src;
    src.kind = c.kind;
    src.picture = c.kind == PIC_KIND_COLOR24  ? flat(21, 9, 24, 30, 140, 220)
                  : c.kind == PIC_KIND_COLOR8 ? flat(21, 9, 8, 0, 3, 0)
                                              : flat(21, 9, 8, 0, 77, 0);
    src.mask = flat(21, 9, 8, 0, 200, 0);
    src.palette = palette;
    src.paletteCount = 256;
    const std::string file = path("k.jpg");
    ASSERT_EQ(saveJpegFile(src, file.c_str(), 100, false, c.part, false), 1);
    EXPECT_TRUE(isJpegFile(file.c_str()));
    Loaded l = load(file);
    ASSERT_EQ(l.ok, 1);
    EXPECT_FALSE(l.partial);
    ASSERT_EQ(l.raster.bitsPerPixel, c.bits);
    EXPECT_EQ(l.raster.width, 21);
    const Raster& expect = c.part == SAVE_PART_MASK    ? src.mask
                           : c.kind == PIC_KIND_COLOR8 ? flat(21, 9, 24, 10, 200, 60)
                                                       : src.picture;
    EXPECT_LE(maxDiff(l.raster, expect), 3);
    // The row padding is cleared, so that a later save writes no stale memory.
    const size_t used = 21 * c.bits / 8;
    // 21 pixels take 21 or 63 bytes, neither a multiple of 4, so rows aligned to 4 bytes have
    // padding to look at.
    for (int32_t y = 0; y < 9; ++y) {
      for (size_t i = used; i < static_cast<size_t>(l.raster.bytesPerLine); ++i) {
        ASSERT_EQ(l.raster.data[y * l.raster.bytesPerLine + i], 0);
      }
    }
    EXPECT_EQ(l.animation.columns, 0);  // nothing written, nothing read
  }
}

TEST_F(JpegTest, BlackAndWhiteIsRefused) {
  CodecPicture src;
  src.kind = PIC_KIND_BW;
  src.picture = makeRaster(8, 8, 1);
  EXPECT_EQ(saveJpegFile(src, path("bw.jpg").c_str(), 75, false, SAVE_PART_PICTURE, true), 0);
  EXPECT_EQ(shown(), std::vector<std::string>{
                         "fehler beim speichern|1-Bit tiefe Bitmaps können nicht als JPEG "
                         "gesichert werden."});
  // A refused save must not leave a file behind under the target name.
  EXPECT_TRUE(files().empty());
}

TEST_F(JpegTest, RecordsTravelInAppMarkersAfterTheFileHeader) {
  CodecPicture src;
  src.kind = PIC_KIND_COLOR24;
  src.picture = makeRaster(16, 16, 24);
  AnimationParams params;
  params.setDefaults();
  params.columns = 3;
  // Both directions at once: 1 is forward and 2 is backward.
  params.playFlags = 3;
  MapTable table;
  table.count = 2;
  table.columns = 2;
  table.rows = 1;
  table.directory = "/home/pics/";
  table.names = {"one.jpg", "two|2.png"};
  src.animation = &params;
  src.mapTable = &table;
  const std::string file = path("r.jpg");
  ASSERT_EQ(saveJpegFile(src, file.c_str(), 75, true, SAVE_PART_PICTURE, true), 1);

  const std::vector<BYTE> bytes = readBytes(file);
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(bytes[2], 0xff);
  EXPECT_EQ(bytes[3], 0xe0);  // the codec's JFIF header first
  // A segment's length counts its own two bytes but not the marker before it. The first length
  // sits at offset 4, so the next marker starts at 4 plus that length: 20 for a JFIF segment of
  // 16.
  const size_t app12 = 4 + getBe16(bytes.data() + 4);
  EXPECT_EQ(bytes[app12 + 1], 0xec);
  const size_t app13 = app12 + 2 + getBe16(bytes.data() + app12 + 2);
  EXPECT_EQ(bytes[app13 + 1], 0xed);
  // 0xff 0xc2 opens a progressive frame header. Compressed scan data cannot imitate it, because
  // there a 0xff is followed by 0x00 or a restart marker.
  bool progressive = false;
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    progressive |= bytes[i] == 0xff && bytes[i + 1] == 0xc2;
  EXPECT_TRUE(progressive);

  Loaded l = load(file);
  ASSERT_EQ(l.ok, 1);
  EXPECT_EQ(l.animation.columns, 3);
  EXPECT_EQ(l.animation.speed, 175);
  EXPECT_EQ(l.animation.playFlags, 3u);
  EXPECT_TRUE(l.map.complete());
  EXPECT_EQ(l.map.directory, "/home/pics/");
  EXPECT_EQ(l.map.names, table.names);

  // Without the animation switch only the table goes in.
  ASSERT_EQ(saveJpegFile(src, file.c_str(), 75, false, SAVE_PART_PICTURE, false), 1);
  Loaded t = load(file);
  EXPECT_EQ(t.animation.columns, 0);
  EXPECT_TRUE(t.map.complete());
}

TEST_F(JpegTest, OverlongLinkTableIsLeftOutButThePictureSaved) {
  CodecPicture src;
  src.kind = PIC_KIND_GRAY8;
  src.picture = makeRaster(8, 8, 8);
  MapTable table;
  table.count = 200;
  table.columns = 20;
  table.rows = 10;
  // 200 names of 400 bytes make 80000 bytes, more than the 65533 a single marker segment can
  // carry.
  table.names.assign(200, std::string(400, 'n'));
  src.mapTable = &table;
  AnimationParams params;
  params.setDefaults();
  src.animation = &params;
  ASSERT_EQ(saveJpegFile(src, path("big.jpg").c_str(), 75, false, SAVE_PART_PICTURE, true), 1);
  Loaded l = load(path("big.jpg"));
  ASSERT_EQ(l.ok, 1);
  EXPECT_FALSE(l.map.hasNames());
  // The animation record still travels, with the default of 4 columns, although the table was
  // dropped.
  EXPECT_EQ(l.animation.columns, 4);
}

TEST_F(JpegTest, LinkTableWithANameThatDoesNotFitLoadsThePictureWithoutLinks) {
  CodecPicture src;
  src.kind = PIC_KIND_GRAY8;
  src.picture = makeRaster(8, 8, 8);
  MapTable table;
  table.count = 3;
  table.columns = 3;
  table.rows = 1;
  table.directory = "/pics/";
  // The table is small enough for its marker, so it is the reader that rejects it, over the 600
  // byte name. That must not cost the picture.
  table.names = {"a.jpg", std::string(600, 'n'), "c.jpg"};
  src.mapTable = &table;
  ASSERT_EQ(saveJpegFile(src, path("links.jpg").c_str(), 75, false, SAVE_PART_PICTURE, false), 1);
  Loaded l = load(path("links.jpg"));
  ASSERT_EQ(l.ok, 1);
  EXPECT_EQ(l.raster.width, 8);
  EXPECT_NE(l.raster.data, nullptr);
  EXPECT_FALSE(l.map.hasNames());
  EXPECT_FALSE(l.map.complete());
}

TEST_F(JpegTest, CmykIsConvertedWithBlackAndTheAdobeInversion) {
  const BYTE adobeRed[4] = {255, 0, 0, 255};  // Adobe: stored values are inverted inks
  writeCmyk(path("a.jpg"), adobeRed, true);
  // Without the Adobe marker 255 means full ink. Inverting the Adobe values above gives these same
  // inks, so both files must load as red.
  const BYTE plainRed[4] = {0, 255, 255, 0};
  writeCmyk(path("p.jpg"), plainRed, false);
  const BYTE plainGrey[4] = {0, 0, 0, 128};  // only black ink: a grey
  writeCmyk(path("g.jpg"), plainGrey, false);
  struct Case {
    const char* file;
    int b, g, r;
  };
  // Expected values are in blue, green, red order. For the grey file, black ink of 128 leaves 255
  // - 128 = 127 in each channel.
  const Case cases[] = {{"a.jpg", 0, 0, 255}, {"p.jpg", 0, 0, 255}, {"g.jpg", 127, 127, 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Loaded l = load(path(c.file));
    ASSERT_EQ(l.ok, 1);
    ASSERT_EQ(l.raster.bitsPerPixel, 24);
    EXPECT_NEAR(l.raster.data[0], c.b, 3);
    EXPECT_NEAR(l.raster.data[1], c.g, 3);
    EXPECT_NEAR(l.raster.data[2], c.r, 3);
  }
}

TEST_F(JpegTest, DamagedFiles) {
  CodecPicture src;
  src.kind = PIC_KIND_COLOR24;
  src.picture = makeRaster(64, 64, 24);
  ASSERT_EQ(saveJpegFile(src, path("ok.jpg").c_str(), 90, false, SAVE_PART_PICTURE, false), 1);
  std::vector<BYTE> bytes = readBytes(path("ok.jpg"));

  // Cut in the middle of the scan: the codec fills in the rest, and says so.
  writeBytes(path("cut.jpg"), std::vector<BYTE>(bytes.begin(), bytes.begin() + bytes.size() / 2));
  Loaded cut = load(path("cut.jpg"));
  EXPECT_EQ(cut.ok, 1);
  EXPECT_TRUE(cut.partial);

  // Only the start marker: the probe says yes, the reader no.
  writeBytes(path("head.jpg"), {0xff, 0xd8, 0xff, 0x00, 0x12});
  EXPECT_TRUE(isJpegFile(path("head.jpg").c_str()));
  Loaded head = load(path("head.jpg"));
  EXPECT_EQ(head.ok, 0);
  EXPECT_EQ(head.raster.data, nullptr);

  // A frame header claiming more than 30000 pixels across.
  for (size_t i = 0; i + 8 < bytes.size(); ++i) {
    if (bytes[i] == 0xff && bytes[i + 1] == 0xc0) {
      // After the marker come two length bytes, one for precision and two for the height, which
      // puts the width at i + 7. The loop bound i + 8 keeps both width bytes inside the vector.
      putBe16(bytes.data() + i + 7, 30001);
      break;
    }
  }
  writeBytes(path("wide.jpg"), bytes);
  EXPECT_EQ(load(path("wide.jpg")).ok, 0);

  // Two components: no colour space the program knows; refused without a message.
  const BYTE two[4] = {10, 20, 0, 0};
  writeCmyk(path("two.jpg"), two, false, 2);
  // Drops messages from the earlier loads. The check for silence and the later count of exactly
  // one message both depend on it.
  shown().clear();
  Loaded unknown = load(path("two.jpg"));
  EXPECT_EQ(unknown.ok, 0);
  EXPECT_EQ(unknown.raster.data, nullptr);
  EXPECT_TRUE(shown().empty());

  EXPECT_EQ(load(path("missing.jpg")).ok, 0);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Die Datei\n" + path("missing.jpg") + "\nkann nicht geöffnet werden.");
  EXPECT_FALSE(isJpegFile(path("missing.jpg").c_str()));
}

// The writer shows no box of its own: the file driver tells the file and the reason once.
TEST_F(JpegTest, UnwritableTargetLeavesTheReasonToTheCaller) {
  CodecPicture src;
  src.kind = PIC_KIND_GRAY8;
  src.picture = makeRaster(8, 8, 8);
  const std::string file = path("no/such/dir.jpg");
  // Cleared so that the ENOENT checked below can only come from this save. The writer must still
  // have the reason in errno when it returns.
  errno = 0;
  EXPECT_EQ(saveJpegFile(src, file.c_str(), 75, false, SAVE_PART_PICTURE, false), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(shown().empty());
}

}  // namespace
