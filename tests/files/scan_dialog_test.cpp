// Scanning as a user does it: the scan dialog from the File menu, a preview through SANE's
// test device, an area drawn on it, and the scan opened as a new picture window; the failures
// and overlapping runs of the scanner program.
#include <sys/stat.h>

#include <cmath>

#include "scan_test_support.h"

using scantest::ScanTest;
using namespace scantest;

namespace {

SWP positionOf(HWND h) {
  SWP swp{};
  WinQueryWindowPos(h, &swp);
  return swp;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST_F(ScanTest, APreviewAndAnAreaDrawnOnItScanIntoANewPictureWindow) {
  useTestScanner();
  // Each run waits for a word from the test, which looks at it while it runs.
  const std::string goPreview = dir + "/go-preview", goScan = dir + "/go-scan";
  writeConfig({{"CONFIG_SCAN_DPI_X", "100"},
               {"CONFIG_SCAN_MODE", "4"},
               {"CONFIG_PRESCANPARAM", waitingFor(goPreview, withTestDevice(scanSettingDefault("CONFIG_PRESCANPARAM")))},
               {"CONFIG_SCANPARAM4", waitingFor(goScan, withTestDevice(scanSettingDefault("CONFIG_SCANPARAM4")))}});
  ASSERT_EQ(start(), 0);
  HWND view = 0;
  SWP viewPos{};
  int darkBefore = -1, darkAfter = -1;
  std::string resolution, width, height, pixelWidth, pixelHeight;
  HAPP previewProgram = 0, scanProgram = 0;
  std::vector<Step> steps = {
      [&] {
        ASSERT_TRUE(dialog());
        view = control(kPreview);
        ASSERT_TRUE(view);
        viewPos = positionOf(view);
        resolution = drv.text(control(kResX));
        darkBefore = darkPixels(view, 4, 4, viewPos.cx - 4, viewPos.cy - 4);
        clickOn(dialog(), kScanPreview);
      },
      [&] {
        previewProgram = rec().settings.prescanProgram;
        EXPECT_NE(previewProgram, 0u);
        EXPECT_EQ(rec().settings.scanPhase, SCAN_PHASE_PREVIEW);
        touch(goPreview);
        waitForProgram(previewProgram);
      },
      [&] {
        // The end of the preview scan was shown in the open dialog.
        EXPECT_EQ(rec().settings.scanPhase, SCAN_PHASE_NONE);
        darkAfter = darkPixels(view, 4, 4, viewPos.cx - 4, viewPos.cy - 4);
      }};
  // The top-right corner of the selection (the whole area) dragged to the middle.
  for (const Step& s : dragSteps(&view, [&] { return POINTL{viewPos.cx - 3, viewPos.cy - 3}; },
                                 [&] { return POINTL{viewPos.cx / 2, viewPos.cy / 2}; }, 6))
    steps.push_back(s);
  steps.push_back([&] {
    width = drv.text(control(kSizeX));
    height = drv.text(control(kSizeY));
    EXPECT_TRUE(drv.saveScreenshot("scan-dialog-preview.png"));
    clickOn(dialog(), kPixel);
  });
  steps.push_back([&] {
    pixelWidth = drv.text(control(kSizeX));
    pixelHeight = drv.text(control(kSizeY));
    clickOn(dialog(), kStart);
  });
  steps.push_back([&] {
    scanProgram = rec().settings.scanProgram;
    EXPECT_NE(scanProgram, 0u);
    EXPECT_EQ(rec().settings.scanPhase, SCAN_PHASE_SCAN);
    touch(goScan);
    waitForProgram(scanProgram);
  });
  steps.push_back([&] {
    EXPECT_TRUE(drv.saveScreenshot("scan-dialog-scanned.png"));
    clickOn(dialog(), kClose);
  });
  runScanDialog(steps);
  EXPECT_EQ(resolution, "100");
  // The preview starts white and shows the test device's black grid after the scan.
  EXPECT_EQ(darkBefore, 0);
  const int inside = (viewPos.cx - 8) * (viewPos.cy - 8);
  EXPECT_GT(darkAfter, inside / 10) << inside;
  EXPECT_LT(darkAfter, inside * 9 / 10) << inside;
  // Half of the 200 mm square, in mm, on the preview's grid.
  EXPECT_NEAR(std::atof(width.c_str()), 100.0, 2.0) << width;
  EXPECT_NEAR(std::atof(height.c_str()), 100.0, 2.0) << height;
  EXPECT_EQ(rec().settings.scanPhase, SCAN_PHASE_NONE);
  ASSERT_EQ(rec().pictureWindows.count(), 1);
  const PictureWindow* w = rec().pictureWindows.itemAt(0);
  ASSERT_TRUE(w);
  // scanimage rounds the millimetres to its own pixel grid.
  EXPECT_NEAR(w->picture.width, std::atoi(pixelWidth.c_str()), 2) << pixelWidth;
  EXPECT_NEAR(w->picture.height, std::atoi(pixelHeight.c_str()), 2) << pixelHeight;
  EXPECT_NEAR(w->picture.width, 100 / 25.4 * 100, 12);  // about half of 200 mm at 100 dpi
  // The grid: black and white pixels both.
  int black = 0, white = 0;
  for (int32_t y = 0; y < w->picture.height; ++y) {
    const BYTE* row = rowAt(w->picture, y);
    for (int32_t x = 0; x < w->picture.width; ++x) {
      const BYTE v = row[x * (w->picture.bitsPerPixel / 8)];
      black += v < 64;
      white += v > 192;
    }
  }
  EXPECT_GT(black, 100);
  EXPECT_GT(white, 100);
  // Nothing of the run is remembered as a recent file or load directory.
  EXPECT_EQ(rec().settings.recentFiles[0], nullptr);
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(stored("CONFIG_SCAN_UNIT"), "2");
  EXPECT_EQ(stored("CONFIG_SCAN_DPI_X"), "100");
  EXPECT_TRUE(exists(scans + "/out.pnm"));
}

// The scanner's area set in its settings while the scan dialog is open shapes the preview at
// once and bounds the area typed; a colour preview scan is shown in its colours.
TEST_F(ScanTest, TheAreaOfTheScannerSettingsShapesThePreviewAndBoundsTheValues) {
  // A preview scan of a red left half and a blue right half.
  const std::string colour = dir + "/colour.ppm";
  {
    std::ofstream out(colour, std::ios::binary);
    out << "P6\n40 40\n255\n";
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) out << (x < 20 ? std::string("\xFF\x00\x00", 3) : std::string("\x00\x00\xFF", 3));
  }
  writeConfig({{"CONFIG_PRESCANPARAM", "-c \"cp '" + colour + "' '" + scans + "/prescan.pnm'\""}});
  ASSERT_EQ(start(), 0);
  constexpr USHORT kSettingsMaxX = 2510, kSettingsMaxY = 2513, kSettingsMm = 2512, kSettingsOk = 2507;
  SWP before{}, after{};
  std::string width, height, typedWidth, typedHeight;
  ULONG left = 0, right = 0;
  HAPP preview = 0;
  runScanDialog({
      [&] {
        before = positionOf(control(kPreview));
        clickOn(dialog(), kSettings);
      },
      [&] { clickOn(box(kSettingsMaxX), kSettingsMm); },
      [&] {
        typeInto(box(kSettingsMaxX), kSettingsMaxX, "200");
        typeInto(box(kSettingsMaxX), kSettingsMaxY, "200");
      },
      [&] { clickOn(box(kSettingsMaxX), kSettingsOk); },
      [&] {
        after = positionOf(control(kPreview));
        clickOn(dialog(), kMm);
      },
      [&] {
        width = drv.text(control(kSizeX));
        height = drv.text(control(kSizeY));
        typeInto(dialog(), kSizeX, "300");
        typeInto(dialog(), kSizeY, "300");
      },
      [&] {
        typedWidth = drv.text(control(kSizeX));
        typedHeight = drv.text(control(kSizeY));
        clickOn(dialog(), kScanPreview);
      },
      [&] {
        preview = rec().settings.prescanProgram;
        waitForProgram(preview);
      },
      [&] {
        const HWND view = control(kPreview);
        const SWP pos = positionOf(view);
        left = drv.pixelIn(view, pos.cx / 4, pos.cy / 2) & 0xFFFFFF;
        right = drv.pixelIn(view, pos.cx * 3 / 4, pos.cy / 2) & 0xFFFFFF;
        EXPECT_TRUE(drv.saveScreenshot("scan-dialog-square-colour.png"));
        clickOn(dialog(), kClose);
      },
  });
  // The default area of 8.5 by 13 inches is tall; 200 by 200 mm is square.
  EXPECT_GT(before.cy, before.cx + 100);
  EXPECT_EQ(after.cx, after.cy);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(width, "200.00");
  EXPECT_EQ(height, "200.00");
  EXPECT_EQ(typedWidth, "200.00");
  EXPECT_EQ(typedHeight, "200.00");
  EXPECT_NE(preview, 0u);
  EXPECT_EQ(left, 0xFF0000u);
  EXPECT_EQ(right, 0x0000FFu);
  EXPECT_EQ(finish(), 0);
  EXPECT_NEAR(std::atof(stored("CONFIG_SCANMAXX").c_str()), 200 / 25.4, 1e-5);
}
