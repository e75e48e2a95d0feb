// A user's session with the real program: `main`'s whole start-up on the headless host, a
// configuration directory and a folder of pictures of its own, driven by the mouse and the keys
// only; what the user would see is read back from windows, pixels and the files written.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/shell_test_support.h"
#include "files/codecs/codec_picture.h"
#include "files/codecs/png_codec.h"
#include "picture/raster.h"

namespace programtest {

// A pixel of the scenario pictures: smooth enough for JPEG, different in every channel.
inline BYTE sceneByte(int32_t x, int32_t y, int channel) {
  return static_cast<BYTE>((x * (3 + channel) + y * (5 - channel) + 40 * channel) & 255);
}

struct ProgramScenario : shelltest::ShellTest {
  std::string pictures;  // the user's folder of pictures

  void SetUp() override {
    ShellTest::SetUp();
    pictures = dir + "/pictures";
    ASSERT_EQ(mkdir(pictures.c_str(), 0755), 0);
  }

  // A camera-sized photo written by cjpeg from a PPM, as a camera's file would be.
  std::string makeJpeg(const std::string& name, int32_t width, int32_t height, int quality = 90) {
    const std::string ppm = pictures + "/" + name + ".ppm";
    const std::string jpg = pictures + "/" + name;
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) return "";
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    std::string row(static_cast<size_t>(width) * 3, '\0');
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<char>(sceneByte(x, y, c));
      std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
    const std::string cmd = "cjpeg -quality " + std::to_string(quality) + " -outfile '" + jpg +
                            "' '" + ppm + "'";
    const int r = std::system(cmd.c_str());
    std::remove(ppm.c_str());
    return r == 0 ? jpg : "";
  }

  // A true-colour PNG written by the project's writer (blue-green-red in memory).
  std::string makePng(const std::string& name, int32_t width, int32_t height) {
    CodecPicture p;
    p.kind = PIC_KIND_COLOR24;
    if (!allocRaster(p.picture, width, height, 24, true)) return "";
    for (int32_t y = 0; y < height; ++y) {
      BYTE* row = rowAt(p.picture, y);
      for (int32_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) row[3 * x + c] = sceneByte(x, y, 2 - c);
    }
    const std::string path = pictures + "/" + name;
    const int ok = writePng(p, path.c_str(), false, PngWriteOptions{});
    releaseRaster(p.picture);
    return ok ? path : "";
  }

  // The open picture window whose file is `path`, or null.
  PictureWindow* windowOf(const std::string& path) const {
    for (PictureWindow* w : rec().pictureWindows)
      if (w && w->fileName && path == w->fileName) return w;
    return nullptr;
  }

  // A screenshot into the build tree's test output, named after the test and the step.
  void shot(const std::string& step) const {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    drv.saveScreenshot(std::string("program-") + info->name() + "-" + step);
  }
};

}  // namespace programtest
