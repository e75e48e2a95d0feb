// File icons: the colour icon becomes the file's freedesktop thumbnail.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/pm.h"
#include "sys_test_dir.h"

namespace {

// Builds colour icon data byte by byte, hands it to WinSetFileIcon and checks the thumbnail PNG
// that appears in the cache folder. The FileIcon fixture points XDG_CACHE_HOME into a temporary
// directory and works out the thumbnail's name from the MD5 of the file's URI. iconData paints
// each pixel from a formula of its position, and readPng loads the result, so the test can work
// out the same colour again for each opaque pixel and compare. Numbers in the icon data are stored
// low byte first.
void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// Colour icon data as the program builds it: an N x 2N XOR/AND mask, then an N x N colour
// bitmap of 8 bits (grey ramp) or 24 bits. Columns from `left` to `right` (exclusive) are opaque.
// The colour of pixel (x, y), y from the bottom, is colourAt(x, y).
uint32_t colourAt(int x, int y) { return uint32_t(15 * x + 1) << 16 | uint32_t(13 * y + 2) << 8 | 7; }
// Wraps at 256: (10, 15) gives 375, stored as 119. The test calls the same function for the
// expected value, so the wrap does no harm.
uint8_t greyAt(int x, int y) { return uint8_t(30 * x + 5 * y); }

std::vector<uint8_t> iconData(int n, int bits, int left, int right) {
  int entries = bits == 8 ? 256 : 0;
  // Rows are padded to whole groups of 4 bytes. For n = 16 a mask row takes 4 bytes and a 24-bit
  // colour row 48.
  size_t maskStride = (n + 31) / 32 * 4;
  size_t colourStride = (size_t(n) * bits + 31) / 32 * 4;
  size_t maskBytes = maskStride * 2 * n;
  // Two headers of 26 bytes and 3 bytes per palette entry, two entries for the mask and `entries`
  // for the colour bitmap: 58 bytes for 24 bits, 826 for 8 bits.
  size_t header = 52 + 3 * (entries + 2);
  std::vector<uint8_t> v;
  v.push_back('C');
  v.push_back('I');
  put32(v, 26);
  put16(v, 0);
  put16(v, 0);
  // Offset of the mask bits from the start of the data, straight after both headers and palettes.
  // The colour bits follow the mask, hence header + maskBytes further down.
  put32(v, uint32_t(header));
  put32(v, 12);
  put16(v, n);
  // Twice the icon's height, as the XOR and the AND mask lie in one bitmap.
  put16(v, 2 * n);
  put16(v, 1);
  put16(v, 1);
  for (uint8_t b : {0, 0, 0, 255, 255, 255}) v.push_back(b);
  v.push_back('C');
  v.push_back('I');
  put32(v, 26);
  put16(v, 0);
  put16(v, 0);
  put32(v, uint32_t(header + maskBytes));
  put32(v, 12);
  put16(v, n);
  put16(v, n);
  put16(v, 1);
  put16(v, bits);
  for (int i = 0; i < entries; ++i)
    for (int k = 0; k < 3; ++k) v.push_back(uint8_t(i));
  EXPECT_EQ(v.size(), header);
  std::vector<uint8_t> mask(maskBytes, 0);
  // The AND mask is the second half, so its row y is row n + y. The leftmost pixel is the highest
  // bit: x = 11 sets 0x10 in byte 1.
  for (int y = 0; y < n; ++y)  // the AND half: 1 (transparent) outside the opaque columns
    for (int x = 0; x < n; ++x)
      if (x < left || x >= right) mask[(n + y) * maskStride + x / 8] |= 0x80 >> (x % 8);
  v.insert(v.end(), mask.begin(), mask.end());
  std::vector<uint8_t> colour(colourStride * n, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      uint8_t* p = &colour[y * colourStride + x * (bits / 8)];
      if (bits == 8) {
        p[0] = greyAt(x, y);
      } else {
        uint32_t c = colourAt(x, y);
        // Blue comes first in a 24-bit pixel, then green and red, while colourAt has red in its
        // highest byte.
        p[0] = c & 0xFF;
        p[1] = (c >> 8) & 0xFF;
        p[2] = c >> 16;
      }
    }
  v.insert(v.end(), colour.begin(), colour.end());
  return v;
}

// `rows` keeps the order of the file, top row first, with the bytes of each row as stored.
struct Png {
  png_uint_32 width = 0, height = 0;
  int colourType = -1;
  std::map<std::string, std::string> text;
  std::vector<std::vector<uint8_t>> rows;
};

bool readPng(const std::string& path, Png* out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so this has to stand before the first call that
  // reads.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return false;
  }
  png_init_io(png, f);
  // No conversion is asked for, so the rows hold the file's own channels. That is why the colour
  // type is checked before pixels are taken as 4 bytes.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->colourType = png_get_color_type(png, info);
  png_textp text;
  int count = 0;
  png_get_text(png, info, &text, &count);
  for (int i = 0; i < count; ++i) out->text[text[i].key] = text[i].text;
  png_bytepp rows = png_get_rows(png, info);
  // The rows belong to the png structures and go away with them below, so they are copied.
  for (png_uint_32 y = 0; y < out->height; ++y)
    out->rows.emplace_back(rows[y], rows[y] + png_get_rowbytes(png, info));
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(f);
  return true;
}

// Uses the md5sum program, whose output starts with the 32 hex digits. The text stands in single
// quotes for the shell and must not contain one itself.
std::string md5(const std::string& text) {
  std::string cmd = "printf '%s' '" + text + "' | md5sum";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[33] = "";
  if (p) {
    // A short read gives an empty string instead of part of a digest.
    if (fread(buf, 1, 32, p) != 32) buf[0] = 0;
    pclose(p);
  }
  return buf;
}

// Gives 0 for a path that does not exist; the tests use that to check that something is absent.
mode_t modeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class FileIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    dir.write("a b#1.jpg", "picture");
    file = dir / "a b#1.jpg";
    // The escaped form is written out by hand: the space becomes %20 and # becomes %23. The
    // thumbnail is found by the MD5 of exactly this string.
    uri = "file://" + dir.path + "/a%20b%231.jpg";
    thumb = dir / ("cache/thumbnails/normal/" + md5(uri) + ".png");
  }
  // Works on the member `file`, so a test can aim it at another path by changing that.
  BOOL set(const std::vector<uint8_t>& data) {
    ICONINFO icon{};
    icon.cb = sizeof icon;
    icon.fFormat = ICON_DATA;
    icon.cbIconData = ULONG(data.size());
    icon.pIconData = const_cast<uint8_t*>(data.data());
    return WinSetFileIcon(file.c_str(), &icon);
  }
  TempDir dir;
  std::string file, uri, thumb;
};

TEST_F(FileIcon, BecomesTheThumbnailWithAlphaFromTheAndMask) {
  // Both rounds write to the same thumbnail, so the second also shows that an existing one is
  // replaced.
  for (int bits : {24, 8}) {
    const int n = 16;
    // Columns 3 to 10 are opaque. Both edges fall inside a mask byte, so a slip in the bit order
    // would show.
    ASSERT_TRUE(set(iconData(n, bits, 3, 11))) << bits;
    Png png;
    ASSERT_TRUE(readPng(thumb, &png)) << thumb;
    EXPECT_EQ(png.width, png_uint_32(n));
    EXPECT_EQ(png.height, png_uint_32(n));
    ASSERT_EQ(png.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(png.text["Thumb::URI"], uri);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The file's own modification time has to be stored with the thumbnail.
    EXPECT_EQ(png.text["Thumb::MTime"], std::to_string(st.st_mtime));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const uint8_t* p = &png.rows[n - 1 - y][x * 4];  // PNG rows run top down
        bool opaque = x >= 3 && x < 11;
        ASSERT_EQ(p[3], opaque ? 255 : 0) << x << "," << y;
        if (!opaque) continue;
        // Multiplying by 0x010101 repeats the grey value in red, green and blue: 0x20 becomes
        // 0x202020.
        uint32_t want = bits == 8 ? greyAt(x, y) * 0x010101u : colourAt(x, y);
        ASSERT_EQ(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], want) << x << "," << y;
      }
  }
  EXPECT_EQ(modeOf(thumb), 0600u);
  EXPECT_EQ(modeOf(dir / "cache/thumbnails"), 0700u);
  EXPECT_EQ(modeOf(dir / "cache/thumbnails/normal"), 0700u);

  ICONINFO clear{};
  clear.cb = sizeof clear;
  clear.fFormat = ICON_CLEAR;
  EXPECT_TRUE(WinSetFileIcon(file.c_str(), &clear));
  // Mode 0 here means that clearing the icon has removed the thumbnail.
  EXPECT_EQ(modeOf(thumb), 0u);
}

// A cache folder that is not there yet, nor the folders above it: they are made, each private
// to the user, and the icon is written.
TEST_F(FileIcon, AMissingCacheFolderIsMadeWithTheFoldersAboveIt) {
  // Replaces the folder that SetUp chose. None of its three levels exists yet.
  setenv("XDG_CACHE_HOME", (dir / "new/home/cache").c_str(), 1);
  ASSERT_TRUE(set(iconData(16, 24, 0, 16)));
  Png png;
  EXPECT_TRUE(readPng(dir / ("new/home/cache/thumbnails/normal/" + md5(uri) + ".png"), &png));
  EXPECT_EQ(png.width, 16u);
  for (const char* made : {"new", "new/home", "new/home/cache", "new/home/cache/thumbnails",
                           "new/home/cache/thumbnails/normal"})
    EXPECT_EQ(modeOf(dir / made), 0700u) << made;
}

TEST_F(FileIcon, DamagedDataOrAMissingFileWriteNothing) {
  std::vector<uint8_t> data = iconData(32, 24, 0, 32);
  // One byte short, so the last colour row would reach past the end of the data.
  std::vector<uint8_t> cut(data.begin(), data.end() - 1);
  EXPECT_FALSE(set(cut));
  std::vector<uint8_t> bad = data;
  // The first header and its two palette entries take 32 bytes, and the bit count stands 24 bytes
  // into the second header: 32 + 24 = 56. The 24 there becomes 7.
  bad[56] = 7;  // colour bits per pixel
  EXPECT_FALSE(set(bad));
  file = dir / "missing.jpg";
  EXPECT_FALSE(set(data));
  // A refused icon must not even leave the folder behind.
  EXPECT_EQ(modeOf(dir / "cache/thumbnails/normal"), 0u);
}

}  // namespace
