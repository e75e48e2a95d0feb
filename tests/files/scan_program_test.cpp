// The scanner program's runs: programs that fail, end without a picture or do not start; a
// preview and a scan running at once, each end matched to its own start; a preview that ends
// while the user drags on the preview; and scanner areas that leave no room for a preview.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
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
  // Each run ends with a box: its exit status and what it wrote, or that it wrote nothing.
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> told;
  } cases[] = {
      {"exit code", "-c \"exit 3\"", {"ended with exit status 3 and left no picture in\n" + out, "It wrote no message."}},
      {"no picture", "-c \"exit 0\"", {"ended with exit status 0 and left no picture in\n" + out, "It wrote no message."}},
      {"no such scanner", "-c \"scanimage -d nosuchdevice --format=pnm > '" + out + "'\"",
       {"ended with exit status 1 ", "It wrote:\nscanimage: open of device nosuchdevice failed"}},
      {"killed", "-c \"kill -9 $$\"", {"was stopped by signal 9 and left no picture in\n" + out}},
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
      const HWND b = box(MBID_OK);
      if (!b) return problems.push_back(std::string(c.name) + ": no box");
      const std::string text = boxText(b);
      for (const std::string& part : c.told)
        if (text.find(part) == std::string::npos) problems.push_back(std::string(c.name) + ": " + text);
      clickButton(b, MBID_OK);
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
      [&] {
        // The echo leaves no picture, which is told.
        if (const HWND b = box(MBID_OK)) clickButton(b, MBID_OK);
        clickOn(dialog(), kClose);
      },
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

namespace {

// A scanner program of the test's own: a shell script that does what the body says.
std::string writeScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
  return path;
}

// The current folder of the test, put back after it.
struct ScopedCwd {
  char saved[4096] = {};
  explicit ScopedCwd(const std::string& dir) {
    EXPECT_NE(getcwd(saved, sizeof saved), nullptr);
    EXPECT_EQ(::chdir(dir.c_str()), 0);
  }
  ~ScopedCwd() { EXPECT_EQ(::chdir(saved), 0); }
};

unsigned modeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

}  // namespace

// A scanner program that fails says so: the box after Start Scanning or Scan Preview gives its
// exit status and the first lines it wrote to its standard error, which are kept in a file of
// the cache directory and do not go to the terminal.
TEST_F(ScanTest, AFailingScannerProgramIsToldWithItsStatusAndWhatItWrote) {
  const std::string script = writeScript(
      dir + "/fake-scanner",
      // It waits for the test to have seen it running: a run over before that is not told apart.
      "while [ ! -e \"$0.go\" ]; do sleep 0.01; done\n"
      "for i in 1 2 3 4 5 6 7 8; do echo \"fake-scanner: line $i of what went wrong\" >&2; done\n"
      "exit 2");
  const std::string go = script + ".go";
  auto letRun = [go] { std::ofstream(go) << "go\n"; };
  writeConfig({{"CONFIG_SCANPRG", script}, {"CONFIG_SCAN_MODE", "4"}});
  ASSERT_EQ(start(), 0);
  std::string previewText, scanText;
  auto endAndRead = [&](HAPP* running, std::string* text) {
    return std::vector<Step>{[=] {
                               letRun();
                               waitForProgram(*running);
                               std::remove(go.c_str());
                             },
                             [=] {
                               const HWND b = box(MBID_OK);
                               ASSERT_TRUE(b);
                               *text = boxText(b);
                               drv.saveScreenshot("scan-program-failed.png");
                               clickButton(b, MBID_OK);
                             }};
  };
  HAPP preview = 0, scan = 0;
  std::vector<Step> steps = {[&] { clickOn(dialog(), kScanPreview); },
                             [&] { preview = rec().settings.prescanProgram; }};
  for (const Step& s : endAndRead(&preview, &previewText)) steps.push_back(s);
  steps.push_back([&] { clickOn(dialog(), kStart); });
  steps.push_back([&] { scan = rec().settings.scanProgram; });
  for (const Step& s : endAndRead(&scan, &scanText)) steps.push_back(s);
  steps.push_back([&] { clickOn(dialog(), kClose); });
  testing::internal::CaptureStderr();
  runScanDialog(steps);
  const std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_NE(preview, 0u);
  EXPECT_NE(scan, 0u);
  std::string lines = "It wrote:";
  for (int i = 1; i <= 6; ++i) lines += "\nfake-scanner: line " + std::to_string(i) + " of what went wrong";
  for (const auto& [text, picture] : {std::pair{previewText, scans + "/prescan.pnm"},
                                      std::pair{scanText, scans + "/out.pnm"}}) {
    EXPECT_NE(text.find("The scanner program ended with exit status 2 and left no picture in\n" + picture),
              std::string::npos) << text;
    EXPECT_NE(text.find(lines), std::string::npos) << text;
    EXPECT_EQ(text.find("line 7"), std::string::npos) << text;
  }
  EXPECT_EQ(terminal.find("fake-scanner"), std::string::npos) << terminal;
  const std::string kept = readFile(scans + "/scan-errors.txt");
  EXPECT_NE(kept.find("line 8 of what went wrong"), std::string::npos) << kept;
  EXPECT_NE(readFile(scans + "/prescan-errors.txt").find("line 1"), std::string::npos);
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  EXPECT_EQ(rec().settings.scanPhase, SCAN_PHASE_NONE);
  EXPECT_EQ(finish(), 0);
}

// With XDG_CACHE_HOME naming a folder that is not there yet, the scanner's folder is made with
// the folders above it (each 0700) and its files go there; where none can be made, the scanner
// does not start and says why. The current folder's files of the same names stay untouched.
TEST_F(ScanTest, TheScannersFilesFindAPlaceOfTheirOwnAndNeverTheCurrentFolder) {
  const std::string work = dir + "/work", blocker = dir + "/file";
  ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
  std::ofstream(blocker) << "a file, not a folder";
  writeOldPicture(work + "/out.pnm");
  writeOldPicture(work + "/prescan.pnm");
  const std::string old = readFile(work + "/out.pnm");
  // Writes a small picture into the working directory it was started in; with no working
  // directory in the settings, that is the cache directory.
  const std::string script = writeScript(
      dir + "/fake-scanner", "printf 'P5\\n3 3\\n255\\n' > out.pnm; head -c 9 /dev/zero >> out.pnm");
  writeConfig({{"CONFIG_SCANPRG", script}, {"CONFIG_SCANPATH", ""}, {"CONFIG_SCAN_MODE", "4"}});
  ScopedCwd cwd(work);
  struct Case {
    std::string cache;
    std::string place;  // empty: none can be made
  } cases[] = {
      {dir + "/new/cache", dir + "/new/cache/virelmanta"},
      {blocker + "/cache", ""},
  };
  for (const Case& c : cases) {
    setenv("XDG_CACHE_HOME", c.cache.c_str(), 1);
    testing::internal::CaptureStderr();
    ASSERT_EQ(start(), 0);
    std::string told, previewTold;
    int darkPreview = -1;
    runScanDialog({
        [&] {
          const HWND view = control(kPreview);
          SWP pos{};
          WinQueryWindowPos(view, &pos);
          darkPreview = darkPixels(view, 4, 4, pos.cx - 4, pos.cy - 4);
          clickOn(dialog(), kStart);
        },
        [&] { waitForProgram(rec().settings.scanProgram); },
        [&] {
          if (const HWND b = box(MBID_OK)) {
            told = boxText(b);
            clickButton(b, MBID_OK);
          }
        },
        [&] { clickOn(dialog(), kScanPreview); },
        [&] { waitForProgram(rec().settings.prescanProgram); },
        [&] {
          if (const HWND b = box(MBID_OK)) {
            previewTold = boxText(b);
            clickButton(b, MBID_OK);
          }
        },
        [&] { clickOn(dialog(), kClose); },
    });
    const std::string said = testing::internal::GetCapturedStderr();
    // The old picture of the current folder was neither shown, nor removed, nor replaced.
    EXPECT_EQ(darkPreview, 0) << c.cache;
    EXPECT_EQ(readFile(work + "/out.pnm"), old) << c.cache;
    EXPECT_EQ(readFile(work + "/prescan.pnm"), old) << c.cache;
    if (!c.place.empty()) {
      for (const std::string& made : {dir + "/new", c.cache, c.place})
        EXPECT_EQ(modeOf(made), 0700u) << made;
      EXPECT_EQ(rec().pictureWindows.count(), 1);
      EXPECT_TRUE(exists(c.place + "/out.pnm"));
      EXPECT_EQ(told, "");
    } else {
      EXPECT_EQ(rec().pictureWindows.count(), 0);
      EXPECT_NE(told.find("The scanner program is not started: there is no folder for its files."),
                std::string::npos) << told;
      EXPECT_EQ(previewTold, told);
      const std::string reason = "cannot make the folder " + c.cache + "/virelmanta: Not a directory";
      EXPECT_NE(said.find(reason), std::string::npos) << said;
      EXPECT_EQ(said.find(reason), said.rfind(reason)) << said;
    }
    for (PictureWindow* w : rec().pictureWindows) w->pictureChanged = 0;
    EXPECT_EQ(finish(), 0);
  }
}
