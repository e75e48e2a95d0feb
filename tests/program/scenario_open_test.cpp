// Starting with pictures on the command line: a camera-sized JPEG and a PNG open in windows of
// their own, each zoomed to fit, and the windows show the pictures' pixels.
#include <cstdlib>
#include <string>

#include "program_test.h"
#include "ops/ops_program.h"

namespace {

using programtest::ProgramScenario;

// The largest unit fraction at which the picture fits the client, as "zoom to fit" chooses.
long fittingDivisor(const PictureWindow* w) {
  long n = 1;
  while (w->picture.width / n > w->clientWidth || w->picture.height / n > w->clientHeight) ++n;
  return n;
}

TEST_F(ProgramScenario, TwoPicturesOnTheCommandLineOpenZoomedToFit) {
  const std::string photo = makeJpeg("camera.jpg", 6000, 4000);
  const std::string png = makePng("drawing.png", 1500, 1100);
  ASSERT_FALSE(photo.empty());
  ASSERT_FALSE(png.empty());
  // The user's settings: new pictures larger than their window are zoomed out to fit.
  writeConfig({{"CONFIG_ZOOMNEWPIC", "1"}});
  ASSERT_EQ(start({"-ENGLISH", photo, png}), 0);
  shot("opened");

  ASSERT_EQ(rec().pictureWindows.count(), 2);
  PictureWindow* big = windowOf(photo);
  PictureWindow* small = windowOf(png);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  struct Case {
    PictureWindow* w;
    const std::string& path;
    const char* size;
  } cases[] = {{big, photo, " 6000*4000*24"}, {small, png, " 1500*1100*24"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(drv.visible(c.w->frameWindow));
    // Zoomed out just enough that the whole picture shows, and the title says so.
    const long n = fittingDivisor(c.w);
    EXPECT_GT(n, 1);
    EXPECT_DOUBLE_EQ(c.w->zoom, 1.0 / n);
    EXPECT_LE(c.w->zoomedWidth, c.w->clientWidth);
    EXPECT_LE(c.w->zoomedHeight, c.w->clientHeight);
    EXPECT_EQ(drv.text(c.w->frameWindow), "... 1:" + std::to_string(n) + " - " + c.path + c.size);
    EXPECT_EQ(c.w->originX, 0);
    EXPECT_EQ(c.w->originY, 0);
  }
  // The PNG is what was written; the photo is cjpeg's, close to its source.
  // Rows are kept from the bottom up.
  EXPECT_EQ(opstest::rgbAt(small->picture, 700, 1099 - 500) & 0xFFFFFF,
            static_cast<ULONG>(programtest::sceneByte(700, 500, 0)) << 16 |
                static_cast<ULONG>(programtest::sceneByte(700, 500, 1)) << 8 | programtest::sceneByte(700, 500, 2));
  int far = 0;
  for (int32_t y = 100; y < 4000; y += 397)
    for (int32_t x = 100; x < 6000; x += 601) {
      const BYTE* p = rowAt(big->picture, 3999 - y) + 3 * x;
      for (int c = 0; c < 3; ++c)
        if (std::abs(p[2 - c] - programtest::sceneByte(x, y, c)) > 8) ++far;
    }
  EXPECT_EQ(far, 0);

  // What each window shows, pixel by pixel, is its picture scaled by the zoom.
  for (PictureWindow* w : {big, small}) {
    SCOPED_TRACE(w->fileName);
    // The window behind is chosen from the Window menu, the front one by its title bar.
    if (w == big) clickTitleBar(w->frameWindow); else bringToFront(w);
    EXPECT_TRUE(drv.active(w->frameWindow));
    EXPECT_EQ(screenMismatches(w, 7), 0) << w->fileName;
  }
  shot("second-active");
  EXPECT_EQ(finish(), 0);
}

}  // namespace
