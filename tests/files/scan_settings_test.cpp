// The scanner settings as a user edits them from the scan dialog, and the command lines the
// scan dialog builds from them with the values typed in each unit.
#include <cmath>

#include "scan_test_support.h"

using scantest::ScanTest;
using namespace scantest;

namespace {

// The settings dialog's controls.
enum : USHORT {
  kProgram = 1951, kDirectory = 1953, kParam1 = 2524, kParam2 = 2518, kParam3 = 2520,
  kParam4 = 2522, kPicture = 1958, kPreParam = 2503, kPrePicture = 2516, kMaxX = 2510,
  kMaxY = 2513, kUnitInch = 2511, kUnitMm = 2512, kTypePm = 2525, kTypeCmd = 2526,
  kTypeWin = 2527, kTypeDos = 2528, kOk = 2507, kCancel = 2508, kHelp = 2506,
};

}  // namespace

struct ScanSettingsTest : ScanTest {
  HWND settings() const { return box(kMaxX); }
  bool checked(HWND d, USHORT id) const {
    return SHORT1FROMMR(WinSendMsg(WinWindowFromID(d, id), BM_QUERYCHECK, 0, 0)) != 0;
  }
  std::string field(HWND d, USHORT id) const { return drv.text(WinWindowFromID(d, id)); }
  double storedNumber(const char* key) const { return std::atof(stored(key).c_str()); }
};

TEST_F(ScanSettingsTest, TheDefaultsRunScanimageThroughTheShellIntoTheCacheDirectory) {
  ASSERT_EQ(start(), 0);
  std::string program, directory, param1, param4, picture, preParam, prePicture, maxX, maxY, help;
  bool inch = false, cmd = false;
  runScanDialog({
      [&] { clickOn(dialog(), kSettings); },
      [&] {
        HWND s = settings();
        ASSERT_TRUE(s);
        program = field(s, kProgram);
        directory = field(s, kDirectory);
        param1 = field(s, kParam1);
        param4 = field(s, kParam4);
        picture = field(s, kPicture);
        preParam = field(s, kPreParam);
        prePicture = field(s, kPrePicture);
        maxX = field(s, kMaxX);
        maxY = field(s, kMaxY);
        help = field(s, kHelp);
        inch = checked(s, kUnitInch);
        cmd = checked(s, kTypeCmd);
        EXPECT_TRUE(drv.saveScreenshot("scan-settings-dialog.png"));
        clickOn(s, kCancel);
      },
      [&] { clickOn(dialog(), kClose); },
  });
  EXPECT_EQ(program, "/bin/sh");
  EXPECT_EQ(directory, scans);
  const std::string out = "'" + scans + "/out.pnm'";
  EXPECT_EQ(param1, "-c \"scanimage -l @XMMPOS@ -t @YMMPOS@ -x @XMMSIZE@ -y @YMMSIZE@ --resolution @XDPI@ --format=pnm > " + out + "\"");
  EXPECT_EQ(param4, param1);
  EXPECT_EQ(picture, scans + "/out.pnm");
  EXPECT_EQ(preParam, "-c \"scanimage -l 0 -t 0 -x 210 -y 300 --resolution 50 --format=pnm > '" + scans + "/prescan.pnm'\"");
  EXPECT_EQ(prePicture, scans + "/prescan.pnm");
  EXPECT_EQ(maxX, "8.50");
  EXPECT_EQ(maxY, "13.00");
  EXPECT_TRUE(inch);
  EXPECT_TRUE(cmd);
  // The help speaks of the shell, -c and the program type that changes nothing here.
  EXPECT_NE(help.find("/bin/sh"), std::string::npos);
  EXPECT_NE(help.find("-c"), std::string::npos);
  EXPECT_NE(help.find("shell scripts"), std::string::npos);
  EXPECT_NE(help.find("no effect"), std::string::npos);
  EXPECT_EQ(help.find("/C"), std::string::npos);
  // Cancel stored nothing.
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(stored("CONFIG_SCANPRG"), "<missing>");
  EXPECT_EQ(stored("CONFIG_SCANMAXX"), "<missing>");
}

TEST_F(ScanSettingsTest, TheAreaIsClampedInTheUnitShownAndWhenLeftWithEnter) {
  writeConfig({{"CONFIG_SCAN_PROGTYPE", "4"}});
  ASSERT_EQ(start(), 0);
  std::string small, inMm, large, heightInMm;
  bool dos = false;
  runScanDialog({
      [&] { clickOn(dialog(), kSettings); },
      [&] {
        dos = checked(settings(), kTypeDos);
        typeInto(settings(), kMaxX, "0.5");
      },
      [&] {
        small = field(settings(), kMaxX);
        clickOn(settings(), kUnitMm);
      },
      [&] {
        inMm = field(settings(), kMaxX);
        heightInMm = field(settings(), kMaxY);
        typeInto(settings(), kMaxX, "2000");
      },
      [&] {
        large = field(settings(), kMaxX);
        // A height of 0 typed and the dialog left with Enter at once.
        const HWND h = WinWindowFromID(settings(), kMaxY);
        drv.click(h, 8, 10);
        drv.key(VK_END);
        for (int i = 0; i < 10; ++i) drv.key(VK_BACKSPACE);
        drv.typeText("0");
        drv.key(VK_NEWLINE);
      },
      [&] { clickOn(dialog(), kClose); },
  });
  EXPECT_TRUE(dos);  // a stored 4 is no type of the list
  EXPECT_EQ(small, "1.00");
  EXPECT_EQ(inMm, "25.40");
  EXPECT_EQ(heightInMm, "330.20");
  EXPECT_EQ(large, "1000.00");
  EXPECT_EQ(finish(), 0);
  EXPECT_NEAR(storedNumber("CONFIG_SCANMAXX"), 1000 / 25.4, 1e-5);
  EXPECT_NEAR(storedNumber("CONFIG_SCANMAXY"), 1.0, 1e-9);
  EXPECT_EQ(stored("CONFIG_SCANMAXUNIT"), "0");
  EXPECT_EQ(stored("CONFIG_SCAN_PROGTYPE"), "7");
}

TEST_F(ScanSettingsTest, TextsKeepTheirLastCharacterAndCancelKeepsEverything) {
  const std::string full(1023, 'p');
  const std::string tooLong = std::string(1022, 'q') + "é";
  writeConfig({{"CONFIG_SCANPARAM3", full}, {"CONFIG_SCANPARAM2", tooLong}, {"CONFIG_SCAN_PROGTYPE", "12"},
               {"CONFIG_SCANMAXX", "0"}, {"CONFIG_SCANMAXY", "1e300"}});
  ASSERT_EQ(start(), 0);
  std::string shownMaxX, shownMaxY;
  bool win = false;
  runScanDialog({
      [&] { clickOn(dialog(), kSettings); },
      [&] {
        win = checked(settings(), kTypeWin);
        shownMaxX = field(settings(), kMaxX);
        shownMaxY = field(settings(), kMaxY);
        // Edits, then Cancel.
        typeInto(settings(), kProgram, "/usr/bin/other");
        clickOn(settings(), kTypePm);
      },
      [&] { clickOn(settings(), kCancel); },
      [&] { clickOn(dialog(), kSettings); },
      [&] {
        EXPECT_EQ(field(settings(), kProgram), "/bin/sh");
        EXPECT_TRUE(checked(settings(), kTypeWin));
        clickOn(settings(), kOk);
      },
      [&] { clickOn(dialog(), kClose); },
  });
  EXPECT_TRUE(win);
  EXPECT_EQ(shownMaxX, "1.00");
  EXPECT_EQ(shownMaxY, "1000.00");
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(stored("CONFIG_SCANPARAM3"), full);
  // Cut to 1023 bytes, on a character boundary.
  EXPECT_EQ(stored("CONFIG_SCANPARAM2"), std::string(1022, 'q'));
  EXPECT_EQ(stored("CONFIG_SCAN_PROGTYPE"), "12");
  EXPECT_EQ(stored("CONFIG_SCANPRG"), "/bin/sh");
  EXPECT_NEAR(storedNumber("CONFIG_SCANMAXX"), 1.0, 1e-9);
  EXPECT_NEAR(storedNumber("CONFIG_SCANMAXY"), 1000.0, 1e-9);
}

// The lines typed into the settings, then the values typed into the scan dialog in each unit:
// the command line the program receives, as the shell echoes it into a file.
TEST_F(ScanSettingsTest, TheCommandLineCarriesTheValuesTypedInEachUnit) {
  // The settings below are left with OK, which stores the area as shown, with two decimals, and
  // the scan dialog then lays its preview out again: 15.75 inches put its 252 pixels on a grid
  // of exactly 16 per inch, and every scale below is a binary fraction.
  writeConfig({{"CONFIG_SCANMAXX", "15.75"}, {"CONFIG_SCANMAXY", "15.75"}});
  ASSERT_EQ(start(), 0);
  const std::string names =
      "@XPIXPOS@ @YPIXPOS@ @XMMPOS@ @YMMPOS@ @XINCHPOS@ @YINCHPOS@ @XPIXSIZE@ @YPIXSIZE@ "
      "@XMMSIZE@ @YMMSIZE@ @XINCHSIZE@ @YINCHSIZE@ @XDPI@ @YDPI@";
  const std::string echoed = dir + "/line.txt";
  auto line = [&](const char* mode) { return "-c \"echo " + std::string(mode) + " " + names + " > " + echoed + "\""; };
  struct Case {
    USHORT mode, unit;
    const char* xRes;
    const char* yRes;  // typed after ticking "Y:", or null for the same as x
    const char* values[4];
    const char* expected;
  } cases[] = {
      {kMode2, kInch, "300", nullptr, {"1", "0.5", "2", "3"},
       "m2 300 150 25.40 12.70 1.00 0.50 600 900 50.80 76.20 2.00 3.00 300 300"},
      {kMode3, kMm, "200", "150", {"25.4", "12.7", "50.8", "101.6"},
       "m3 200 75 25.40 12.70 1.00 0.50 400 600 50.80 101.60 2.00 4.00 200 150"},
      {kMode1, kPixel, "320", nullptr, {"320", "160", "640", "960"},
       "m1 320 160 25.40 12.70 1.00 0.50 640 960 50.80 76.20 2.00 3.00 320 320"},
  };
  std::vector<std::string> got;
  LONG previewWidth = 0;
  std::vector<Step> steps = {
      [&] { clickOn(dialog(), kSettings); },
      [&] {
        typeInto(settings(), kParam1, line("m1"));
        typeInto(settings(), kParam2, line("m2"));
        typeInto(settings(), kParam3, line("m3"));
      },
      [&] { clickOn(settings(), kOk); },
      [&] {
        SWP swp{};
        WinQueryWindowPos(control(kPreview), &swp);
        previewWidth = swp.cx - 2;
      },
  };
  for (const Case& c : cases) {
    steps.push_back([&] {
      clickOn(dialog(), c.mode);
      clickOn(dialog(), c.unit);
      const bool own = SHORT1FROMMR(WinSendMsg(control(kOwnY), BM_QUERYCHECK, 0, 0)) != 0;
      if (own != (c.yRes != nullptr)) clickOn(dialog(), kOwnY);
    });
    steps.push_back([&] {
      typeInto(dialog(), kResX, c.xRes);
      if (c.yRes) typeInto(dialog(), kResY, c.yRes);
    });
    steps.push_back([&] {
      const USHORT fields[4] = {kPosX, kPosY, kSizeX, kSizeY};
      for (int i = 0; i < 4; ++i) typeInto(dialog(), fields[i], c.values[i]);
    });
    steps.push_back([&] { clickOn(dialog(), kStart); });
    steps.push_back([&] { waitForProgram(rec().settings.scanProgram); });
    steps.push_back([&] {
      // The echo leaves no picture, which is told.
      if (const HWND b = box(MBID_OK)) clickButton(b, MBID_OK);
      std::string text = readFile(echoed);
      while (!text.empty() && text.back() == '\n') text.pop_back();
      got.push_back(text);
    });
  }
  steps.push_back([&] { clickOn(dialog(), kClose); });
  runScanDialog(steps);
  ASSERT_EQ(previewWidth, 252) << "the preview's grid of 16 pixels per inch";
  ASSERT_EQ(got.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(got[i], cases[i].expected) << i;
  // No picture file: nothing opened, and the phase is over.
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  EXPECT_EQ(rec().settings.scanPhase, SCAN_PHASE_NONE);
  // The last values are kept for the next time, in inches.
  const KeyValueStore& c = *rec().config;
  EXPECT_EQ(c.getLong("CONFIG_SCAN_UNIT", -1), 2);
  EXPECT_EQ(c.getLong("CONFIG_SCAN_MODE", -1), 1);
  EXPECT_EQ(c.getLong("CONFIG_SCAN_IDENTICALDPI", -1), 1);
  EXPECT_EQ(c.getLong("CONFIG_SCAN_DPI_Y", -1), 320);
  EXPECT_EQ(c.getDouble("CONFIG_SCAN_POSX", -1), 1.0);
  EXPECT_EQ(c.getDouble("CONFIG_SCAN_POSY", -1), 0.5);
  EXPECT_EQ(c.getDouble("CONFIG_SCAN_SIZEX", -1), 2.0);
  EXPECT_EQ(c.getDouble("CONFIG_SCAN_SIZEY", -1), 3.0);
  bool pixel = false, mode1 = false;
  std::string resolution;
  runScanDialog({[&] {
                   pixel = SHORT1FROMMR(WinSendMsg(control(kPixel), BM_QUERYCHECK, 0, 0)) != 0;
                   mode1 = SHORT1FROMMR(WinSendMsg(control(kMode1), BM_QUERYCHECK, 0, 0)) != 0;
                   resolution = drv.text(control(kResX));
                 },
                 [&] { clickOn(dialog(), kClose); }});
  EXPECT_TRUE(pixel);
  EXPECT_TRUE(mode1);
  EXPECT_EQ(resolution, "320");
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(stored("CONFIG_SCAN_UNIT"), "2");
}
