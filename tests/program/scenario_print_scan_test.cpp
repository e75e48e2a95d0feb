// Pictures out and in: the current picture printed from its Picture menu to the PDF queue and
// the document read back with pdftoppm; a scan through SANE's test device from the File menu
// arriving as a new picture window.
#include <sys/stat.h>

#include <memory>

#include "files/print_dialog.h"
#include "files/scan_test_support.h"
#include "platform/dev_print_helpers.h"
#include "session_steps.h"

namespace {

constexpr ULONG kRed = 0xFF0000, kBlue = 0x0000FF;

struct PrintScanScenario : programtest::Session {
  // The PDF queue writes into the documents folder of a home of the test's own; no CUPS server
  // answers, so the PDF queue is the only printer.
  std::unique_ptr<PrintEnvironment> env;
  std::string savedCache;
  bool hadCache = false;
  std::string scans;

  void SetUp() override {
    Session::SetUp();
    env = std::make_unique<PrintEnvironment>();
    if (const char* old = std::getenv("XDG_CACHE_HOME")) {
      hadCache = true;
      savedCache = old;
    }
    const std::string cache = dir + "/cache";
    ASSERT_EQ(mkdir(cache.c_str(), 0700), 0);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    scans = cache + "/virelmanta";
  }
  void TearDown() override {
    Session::TearDown();
    env.reset();
    if (hadCache)
      setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }
};

// The bounding box of the pixels near the colour on a page, {left, top, right, bottom}, or
// left -1 when there are none.
struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;
};
Box boxOf(const RenderedPage& page, ULONG colour) {
  Box b;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (programtest::Session::near(page.at(x, y), colour, 40)) {
        if (b.left < 0 || x < b.left) b.left = x;
        if (b.top < 0) b.top = y;
        b.right = std::max(b.right, x);
        b.bottom = y;
      }
  return b;
}

TEST_F(PrintScanScenario, ThePicturePrintedToThePdfQueueIsOnThePage) {
  const std::string photo = makePlainPng("print.png", 300, 200, kRed, kBlue);
  ASSERT_EQ(start({"-ENGLISH", photo}), 0);
  PictureWindow* w = windowOf(photo);
  ASSERT_TRUE(w);
  std::string printer;
  chooseFromMenu(w->frameWindow, IDM_BILD, IDM_PRINTPICTURE,
                 {[&] {
                    const std::vector<std::string> printers =
                        drv.listItems(WinWindowFromID(box(PRT_ID_PRINT), PRT_ID_PRINTERS));
                    printer = printers.empty() ? "" : printers[0];
                    clickControl(PRT_ID_FULL_PAGE);
                  },
                  [&] {
                    shot("dialog");
                    clickControl(PRT_ID_PRINT);
                  }});
  EXPECT_EQ(printer, "PDF file");
  EXPECT_EQ(box(PRT_ID_PRINT), 0u) << "the print dialog is still open";
  const std::vector<std::string> docs = env->documents();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_NE(docs[0].find(".pdf"), std::string::npos) << docs[0];
  TempDir work;
  const std::vector<RenderedPage> pages = renderPdf(env->home / ("docs/" + docs[0]), 40, work);
  ASSERT_EQ(pages.size(), 1u);
  const RenderedPage& page = pages[0];
  // An A4 page at 40 dpi, portrait.
  EXPECT_NEAR(page.width, 331, 2);
  EXPECT_NEAR(page.height, 468, 2);
  // The red half left of the blue one, side by side, the picture as wide as the page allows
  // and 3 : 2.
  const Box red = boxOf(page, kRed), blue = boxOf(page, kBlue);
  ASSERT_GE(red.left, 0);
  ASSERT_GE(blue.left, 0);
  EXPECT_LE(std::abs(blue.left - red.right), 2);
  EXPECT_NEAR(red.top, blue.top, 1);
  EXPECT_NEAR(red.bottom, blue.bottom, 1);
  const int width = blue.right - red.left + 1, height = red.bottom - red.top + 1;
  EXPECT_GT(width, page.width * 3 / 4);
  EXPECT_NEAR(static_cast<double>(width) / height, 1.5, 0.05);
  // Printing changes nothing in the picture.
  EXPECT_FALSE(w->pictureChanged);
}

TEST_F(PrintScanScenario, AScanThroughTheTestDeviceOpensANewPictureWindow) {
  // The scanner lines of the settings pointed at SANE's test device, at 50 dpi in colour.
  std::map<std::string, std::string> pairs = {
      {"CONFIG_PRESCANPARAM", scantest::withTestDevice(scanSettingDefault("CONFIG_PRESCANPARAM"))},
      {"CONFIG_SCANMAXX", scantest::kMaxArea},
      {"CONFIG_SCANMAXY", scantest::kMaxArea},
      {"CONFIG_SCAN_DPI_X", "50"},
      {"CONFIG_SCAN_MODE", "4"}};
  for (const char* key : {"CONFIG_SCANPARAM1", "CONFIG_SCANPARAM2", "CONFIG_SCANPARAM3", "CONFIG_SCANPARAM4"})
    pairs[key] = scantest::withTestDevice(scanSettingDefault(key));
  writeConfig(pairs);
  ASSERT_EQ(start(), 0);
  HAPP program = 0;
  int windowsWhileOpen = -1;
  chooseFromMenu(rec().mainFrame, IDM_DATEI, IDM_SCAN,
                 {[&] { clickControl(scantest::kStart); },
                  [&] {
                    program = rec().settings.scanProgram;
                    scantest::ScanTest::waitForProgram(program);
                  },
                  [&] {
                    windowsWhileOpen = rec().pictureWindows.count();
                    shot("dialog");
                    clickControl(scantest::kClose);
                  }});
  EXPECT_NE(program, 0u);
  EXPECT_EQ(windowsWhileOpen, 1);
  ASSERT_EQ(rec().pictureWindows.count(), 1);
  PictureWindow* w = rec().pictureWindows.at(0);
  ASSERT_TRUE(w && w->frameWindow);
  drv.pumpFor(600);
  shot("scanned");
  // Once the dialog has gone, the scanned picture is the one the user works on.
  EXPECT_TRUE(drv.active(w->frameWindow));
  // The whole 200 mm square of the device at 50 dpi.
  EXPECT_NEAR(w->picture.width, 200 / 25.4 * 50, 3);
  EXPECT_NEAR(w->picture.height, 200 / 25.4 * 50, 3);
  EXPECT_TRUE(drv.visible(w->frameWindow));
  // The test device's grid: black and white both on the screen.
  int black = 0, white = 0;
  for (LONG y = 2; y < 120; y += 3)
    for (LONG x = 2; x < 120; x += 3) {
      const ULONG c = shownAt(w, x, y);
      black += brightness(c) < 64;
      white += brightness(c) > 192;
    }
  EXPECT_GT(black, 20);
  EXPECT_GT(white, 20);
}

}  // namespace
