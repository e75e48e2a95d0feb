// The scanner program's runs: programs that fail, end without a picture or do not start; a
// preview and a scan running at once, each end matched to its own start; a preview that ends
// while the user drags on the preview; and scanner areas that leave no room for a preview.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "scan_test_support.h"

using scantest::ScanTest;
using namespace scantest;

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A small grey PNM, as a scanner program wrote it some time before.
void writeOldPicture(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n# old\n4 2\n255\n";
  for (int i = 0; i < 8; ++i) out.put('\0');
}

}  // namespace

TEST_F(ScanTest, AFailedRunLoadsNothingAndEndsThePhase) {
  useTestScanner();
  writeConfig({{"CONFIG_SCAN_MODE", "4"}});
  ASSERT_EQ(start(), 0);
  const std::string out = scans + "/out.pnm";
  struct Case {
    const char* name;
    std::string line;
  } cases[] = {
      {"exit code", "-c \"exit 3\""},
      {"no picture", "-c \"exit 0\""},
      {"no such scanner", "-c \"scanimage -d nosuchdevice --format=pnm > '" + out + "'\""},
      {"killed", "-c \"kill -9 $$\""},
  };
  const std::string go = dir + "/go";
  std::vector<std::string> problems;
  std::vector<Step> steps;
  for (const Case& c : cases) {
    steps.push_back([&] {
      writeOldPicture(out);
      ::unlink(go.c_str());
      rec().config->set("CONFIG_SCANPARAM4", waitingFor(go, c.line).c_str());
      clickOn(dialog(), kStart);
    });
    steps.push_back([&] {
      if (!rec().settings.scanProgram) problems.push_back(std::string(c.name) + ": not started");
      if (exists(out)) problems.push_back(std::string(c.name) + ": the old picture is still there");
      touch(go);
      waitForProgram(rec().settings.scanProgram);
    });
    steps.push_back([&] {
      if (rec().settings.scanPhase != SCAN_PHASE_NONE) problems.push_back(std::string(c.name) + ": phase");
      if (rec().settings.scanProgram) problems.push_back(std::string(c.name) + ": still running");
      if (rec().pictureWindows.count()) problems.push_back(std::string(c.name) + ": a picture opened");
    });
  }
  // A program that does not start: its box, and no phase left behind.
  std::string shown;
  steps.push_back([&] {
    writeOldPicture(out);
    rec().config->set("CONFIG_SCANPRG", "/no/such/scanner");
    clickOn(dialog(), kStart);
  });
  steps.push_back([&] {
    const HWND b = box(MBID_ENTER);
    ASSERT_TRUE(b);
    shown = boxText(b);
    clickButton(b, MBID_ENTER);
  });
  steps.push_back([&] {
    EXPECT_EQ(rec().settings.scanPhase, SCAN_PHASE_NONE);
    EXPECT_EQ(rec().settings.scanProgram, 0u);
    EXPECT_FALSE(exists(out));
    // The same for a preview.
    writeOldPicture(scans + "/prescan.pnm");
    clickOn(dialog(), kScanPreview);
  });
  steps.push_back([&] {
    const HWND b = box(MBID_ENTER);
    ASSERT_TRUE(b);
    clickButton(b, MBID_ENTER);
  });
  steps.push_back([&] {
    EXPECT_EQ(rec().settings.scanPhase, SCAN_PHASE_NONE);
    EXPECT_EQ(rec().settings.prescanProgram, 0u);
    EXPECT_FALSE(exists(scans + "/prescan.pnm"));
    clickOn(dialog(), kClose);
  });
  runScanDialog(steps);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  EXPECT_NE(shown.find("Program failed"), std::string::npos) << shown;
  EXPECT_NE(shown.find("No such file or directory"), std::string::npos) << shown;
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  EXPECT_EQ(finish(), 0);
}

// A preview started first and a scan started behind it: the preview ends first and is shown
// as the preview, the scan then opens its own picture.
TEST_F(ScanTest, APreviewAndAScanRunningAtOnceEachEndAsTheirOwn) {
  useTestScanner();
  const std::string goPreview = dir + "/go-preview", goScan = dir + "/go-scan";
  writeConfig({{"CONFIG_PRESCANPARAM", waitingFor(goPreview, withTestDevice(scanSettingDefault("CONFIG_PRESCANPARAM")))},
               {"CONFIG_SCANPARAM4", waitingFor(goScan, withTestDevice(scanSettingDefault("CONFIG_SCANPARAM4")))},
               {"CONFIG_SCAN_DPI_X", "60"},
               {"CONFIG_SCAN_MODE", "4"}});
  ASSERT_EQ(start(), 0);
  HAPP preview = 0, scan = 0;
  HWND view = 0;
  int darkAfterPreview = -1, windowsAfterPreview = -1;
  int32_t phaseBoth = -2, phaseAfterPreview = -2;
  SWP pos{};
  runScanDialog({
      [&] { clickOn(dialog(), kScanPreview); },
      [&] {
        preview = rec().settings.prescanProgram;
        clickOn(dialog(), kStart);
      },
      [&] {
        scan = rec().settings.scanProgram;
        phaseBoth = rec().settings.scanPhase;
        touch(goPreview);
        waitForProgram(preview);
      },
      [&] {
        view = control(kPreview);
        WinQueryWindowPos(view, &pos);
        darkAfterPreview = darkPixels(view, 4, 4, pos.cx - 4, pos.cy - 4);
        windowsAfterPreview = rec().pictureWindows.count();
        phaseAfterPreview = rec().settings.scanPhase;
        touch(goScan);
        waitForProgram(scan);
      },
      [&] { clickOn(dialog(), kClose); },
  });
  EXPECT_NE(preview, 0u);
  EXPECT_NE(scan, 0u);
  EXPECT_NE(preview, scan);
  EXPECT_EQ(phaseBoth, SCAN_PHASE_SCAN);  // the one started last
  EXPECT_GT(darkAfterPreview, 1000);
  EXPECT_EQ(windowsAfterPreview, 0);
  EXPECT_EQ(phaseAfterPreview, SCAN_PHASE_SCAN);
  EXPECT_EQ(rec().settings.scanPhase, SCAN_PHASE_NONE);
  ASSERT_EQ(rec().pictureWindows.count(), 1);
  // The whole 200 mm at 60 dpi, not the preview's 50 dpi.
  EXPECT_NEAR(rec().pictureWindows.itemAt(0)->picture.width, 200 / 25.4 * 60, 3);
  EXPECT_EQ(finish(), 0);
}

// The end of the preview comes while button 1 is held on the preview: it is handled at once,
// and the drag goes on.
TEST_F(ScanTest, APreviewEndingDuringADragIsShownAndTheDragGoesOn) {
  useTestScanner();
  const std::string go = dir + "/go";
  writeConfig({{"CONFIG_PRESCANPARAM", waitingFor(go, withTestDevice(scanSettingDefault("CONFIG_PRESCANPARAM")))}});
  ASSERT_EQ(start(), 0);
  HWND view = 0;
  SWP pos{};
  HAPP preview = 0;
  int darkDuring = -1;
  int32_t phaseDuring = -2;
  std::string xBefore, xAfter;  // the width of the area
  runScanDialog({
      [&] {
        view = control(kPreview);
        WinQueryWindowPos(view, &pos);
        xBefore = drv.text(control(kSizeX));
        clickOn(dialog(), kScanPreview);
      },
      [&] {
        preview = rec().settings.prescanProgram;
        // On the handle in the middle of the right edge.
        drv.moveTo(view, pos.cx - 3, pos.cy / 2);
      },
      [&] { drv.press(view, pos.cx - 3, pos.cy / 2); },
      [&] {
        // Inside the drag: the program ends now.
        touch(go);
        waitForProgram(preview);
      },
      [&] {
        darkDuring = darkPixels(view, 4, 4, pos.cx - 4, pos.cy - 4);
        phaseDuring = rec().settings.scanPhase;
        drv.moveTo(view, pos.cx - 3 - 63, pos.cy / 2);
      },
      [&] { drv.release(view, pos.cx - 3 - 63, pos.cy / 2); },
      [&] {
        xAfter = drv.text(control(kSizeX));
        clickOn(dialog(), kClose);
      },
  });
  EXPECT_GT(darkDuring, 1000);
  EXPECT_EQ(phaseDuring, SCAN_PHASE_NONE);
  // The right edge went a quarter of the way in.
  EXPECT_NEAR(std::atof(xBefore.c_str()), 200.0, 1.0) << xBefore;
  EXPECT_NEAR(std::atof(xAfter.c_str()), 150.0, 1.0) << xAfter;
  EXPECT_EQ(rec().settings.scanPhase, SCAN_PHASE_NONE);
  EXPECT_EQ(finish(), 0);
}

// A maximum area of 0 by 10^300 is read as 1 by 1000 inches, and so are the sizes: the preview
// is one pixel wide and every value stays a number.
TEST_F(ScanTest, AnAreaWithoutRoomForAPreviewStillGivesAPreviewAndNumbers) {
  const std::string echoed = dir + "/line.txt";
  writeConfig({{"CONFIG_SCANMAXX", "0"},
               {"CONFIG_SCANMAXY", "1e300"},
               {"CONFIG_SCAN_SIZEY", "1e300"},
               {"CONFIG_SCAN_SIZEX", "1e300"},
               {"CONFIG_SCAN_MODE", "4"},
               {"CONFIG_SCANPARAM4", "-c \"echo @XPIXSIZE@ @YPIXSIZE@ @XMMSIZE@ @YMMPOS@ > " + echoed + "\""}});
  ASSERT_EQ(start(), 0);
  SWP pos{};
  std::string width, y;
  runScanDialog({
      [&] {
        WinQueryWindowPos(control(kPreview), &pos);
        width = drv.text(control(kSizeX));
        y = drv.text(control(kPosY));
        clickOn(dialog(), kStart);
      },
      [&] { waitForProgram(rec().settings.scanProgram); },
      [&] { clickOn(dialog(), kClose); },
  });
  EXPECT_EQ(pos.cx, 3);  // one pixel and the border
  EXPECT_GT(pos.cy, 100);
  EXPECT_EQ(width, "25.40");
  EXPECT_TRUE(std::isfinite(std::atof(y.c_str()))) << y;
  std::string line = readFile(echoed);
  EXPECT_EQ(line.find("nan"), std::string::npos) << line;
  EXPECT_EQ(line.find("inf"), std::string::npos) << line;
  EXPECT_EQ(line.substr(0, 4), "300 ") << line;
  EXPECT_EQ(finish(), 0);
}
