// Helpers of the codec tests: a scratch directory, small rasters made in the test, file
// bytes, and the peer programs that check interoperability.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "files/codecs/codec_common.h"
#include "picture/raster.h"

class CodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/virel-codec-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    codecMessages().show = [](const char* title, const char* text, int) {
      shown().push_back(std::string(title) + "|" + text);
    };
    codecMessages().showValue = [](int, const char* title, const char* format, int value) {
      shown().push_back(std::string(title) + "|" + format + "|" + std::to_string(value));
    };
    codecMessages().systemBox = [](const char* text) { shown().push_back(text); };
    shown().clear();
  }
  void TearDown() override {
    codecMessages() = CodecMessages();
    for (Raster* r : owned_) {
      releaseRaster(*r);
      delete r;
    }
    for (void* p : blocks_) memoryManager().release(p);
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
  }

  static std::vector<std::string>& shown() {
    static std::vector<std::string> messages;
    return messages;
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // A raster whose pixels follow a pattern of x, y and the channel, released at the end.
  Raster& makeRaster(int32_t width, int32_t height, int32_t bits) {
    Raster* r = new Raster();
    EXPECT_TRUE(allocRaster(*r, width, height, bits, true));
    owned_.push_back(r);
    for (int32_t y = 0; y < height; ++y) {
      BYTE* row = r->data + static_cast<size_t>(y) * r->bytesPerLine;
      const size_t used = bits == 1 ? (width + 7) / 8 : static_cast<size_t>(width) * bits / 8;
      for (size_t i = 0; i < used; ++i) row[i] = static_cast<BYTE>(i * 7 + y * 13 + (i * y) % 5);
      if (bits == 1 && width % 8) row[used - 1] &= static_cast<BYTE>(0xff << (8 - width % 8));
    }
    return *r;
  }
  // Keeps a raster (or a block) the code under test handed out, so it is released.
  Raster& keep(const Raster& r) {
    Raster* copy = new Raster(r);
    owned_.push_back(copy);
    return *copy;
  }
  template <typename T>
  T* keepBlock(T* p) {
    if (p) blocks_.push_back(p);
    return p;
  }

  static std::vector<BYTE> readBytes(const std::string& file) {
    std::vector<BYTE> bytes;
    FILE* fp = fopen(file.c_str(), "rb");
    if (!fp) return bytes;
    int c;
    while ((c = fgetc(fp)) != EOF) bytes.push_back(static_cast<BYTE>(c));
    fclose(fp);
    return bytes;
  }
  static void writeBytes(const std::string& file, const std::vector<BYTE>& bytes) {
    FILE* fp = fopen(file.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    if (!bytes.empty()) {
      ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), fp), bytes.size());
    }
    fclose(fp);
  }
  static void writeText(const std::string& file, const std::string& text) {
    writeBytes(file, std::vector<BYTE>(text.begin(), text.end()));
  }

  // Pixel rows compare over their used bytes only.
  static bool samePixels(const Raster& a, const Raster& b) {
    if (a.width != b.width || a.height != b.height || a.bitsPerPixel != b.bitsPerPixel) {
      return false;
    }
    const size_t used = (static_cast<size_t>(a.width) * a.bitsPerPixel + 7) / 8;
    for (int32_t y = 0; y < a.height; ++y) {
      if (memcmp(a.data + static_cast<size_t>(y) * a.bytesPerLine,
                 b.data + static_cast<size_t>(y) * b.bytesPerLine, used) != 0) {
        return false;
      }
    }
    return true;
  }

  // Runs a shell command quietly; true when it exits 0.
  static bool run(const std::string& command) {
    return system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  static bool have(const char* program) { return run(std::string("command -v ") + program); }
  // ImageMagick's convert from its package, not whatever else the path may put first.
  static std::string convertProgram() {
    return access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert";
  }
  // Entries of the file's directory, to see that a writer left no temporary file.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    FILE* p = popen(("ls -A '" + dir_ + "'").c_str(), "r");
    char line[512];
    while (p && fgets(line, sizeof line, p)) {
      line[strcspn(line, "\n")] = 0;
      names.push_back(line);
    }
    if (p) pclose(p);
    return names;
  }

  std::string dir_;

 private:
  std::vector<Raster*> owned_;
  std::vector<void*> blocks_;
};

inline ColorValue bgr(BYTE b, BYTE g, BYTE r) {
  return b | (g << 8) | (static_cast<uint32_t>(r) << 16);
}
