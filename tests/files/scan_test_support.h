// The real program with its scanner settings pointed at SANE's test device: scanimage runs
// through /bin/sh as the program starts it, its files land in a cache directory of the test's
// own, and the steps of a test run one after the other inside the scan dialog's loop.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/shell_test_support.h"
#include "files/scan_files.h"
#include "files/select_view.h"
#include "platform/host/host.h"

namespace scantest {

// The scan dialog's controls.
enum : USHORT {
  kResX = 1965, kResY = 1967, kOwnY = 1989, kMode1 = 1971, kMode2 = 1973, kMode3 = 1972,
  kMode4 = 1974, kMm = 1984, kInch = 1985, kPixel = 1986, kPosX = 1976, kPosY = 1977,
  kSizeX = 1980, kSizeY = 1981, kStart = 1959, kClose = 1960, kFrame = 1987, kPreview = 1964,
  kScanPreview = 1990, kSettings = 1991,
};

// The largest area of the test device is 200 mm square; 7.875 inches (200.025 mm) lays the
// preview's 252 pixels on a grid of exactly 32 per inch.
constexpr const char* kMaxArea = "7.875";

inline std::string withTestDevice(std::string line, const std::string& options = "--test-picture Grid") {
  const std::string word = "scanimage ";
  const size_t at = line.find(word);
  if (at != std::string::npos) line.insert(at + word.size(), "-d test " + options + " ");
  return line;
}

// The line waits until the file exists, then does what it did: a test can look at a running
// program before it ends.
inline std::string waitingFor(const std::string& flag, std::string line) {
  const std::string head = "-c \"";
  if (line.compare(0, head.size(), head) == 0)
    line.insert(head.size(), "while [ ! -e '" + flag + "' ]; do sleep 0.02; done; ");
  return line;
}

inline void touch(const std::string& path) { std::ofstream(path).put('x'); }

struct ScanTest : shelltest::ShellTest {
  std::string savedCache;
  bool hadCache = false;
  std::string scans;  // where the scanner's files go by default

  void SetUp() override {
    ShellTest::SetUp();
    const char* old = std::getenv("XDG_CACHE_HOME");
    hadCache = old != nullptr;
    if (old) savedCache = old;
    const std::string cache = dir + "/cache";
    ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    scans = cache + "/virelmanta";
  }
  void TearDown() override {
    ShellTest::TearDown();
    if (hadCache)
      setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }

  // The default lines with the test device, and its area.
  void useTestScanner() {
    std::map<std::string, std::string> pairs = {
        {"CONFIG_PRESCANPARAM", withTestDevice(scanSettingDefault("CONFIG_PRESCANPARAM"))},
        {"CONFIG_SCANMAXX", kMaxArea},
        {"CONFIG_SCANMAXY", kMaxArea}};
    for (const char* key : {"CONFIG_SCANPARAM1", "CONFIG_SCANPARAM2", "CONFIG_SCANPARAM3", "CONFIG_SCANPARAM4"})
      pairs[key] = withTestDevice(scanSettingDefault(key));
    writeConfig(pairs);
  }

  // Runs the scan dialog from the File menu with the steps queued for it. Inside a step the
  // mouse and keys are only queued: the dialog's loop (or a drag's) takes them after the step,
  // and the next step runs when that loop waits again.
  using Step = std::function<void()>;
  void runScanDialog(const std::vector<Step>& steps) {
    for (const Step& s : steps) drv.whenIdle(s);
    WinPostMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(IDM_SCAN), 0);
    drv.runSteps();
  }
  // The steps of a drag with button 1 in the window that *window names, between the points
  // that from and to give when the steps run.
  std::vector<Step> dragSteps(const HWND* window, std::function<POINTL()> from,
                              std::function<POINTL()> to, int moves = 4) {
    std::vector<Step> out;
    out.push_back([=] { drv.moveTo(*window, from().x, from().y); });
    out.push_back([=] { drv.press(*window, from().x, from().y); });
    for (int i = 1; i <= moves; ++i)
      out.push_back([=] {
        const POINTL a = from(), b = to();
        drv.moveTo(*window, a.x + (b.x - a.x) * i / moves, a.y + (b.y - a.y) * i / moves);
      });
    out.push_back([=] { drv.release(*window, to().x, to().y); });
    return out;
  }

  HWND dialog() const { return box(kScanPreview); }
  HWND control(USHORT id) const { return WinWindowFromID(dialog(), id); }
  void clickOn(HWND d, USHORT id) { clickButton(d, id); }
  // Clicks into the field (or spin button), types the text in place of its own, and leaves it
  // with Tab (all queued).
  void typeInto(HWND d, USHORT id, const std::string& text) {
    const HWND field = WinWindowFromID(d, id);
    SWP swp{};
    WinQueryWindowPos(field, &swp);
    drv.click(field, 8, swp.cy / 2);
    drv.key(VK_END);
    drv.key(VK_HOME, 0, KC_SHIFT);
    drv.key(VK_DELETE);
    drv.typeText(text);
    drv.key(VK_TAB);
  }
  // Blocks until the started program has ended, then lets its watcher post the end message.
  // No program: its end was handled already.
  static void waitForProgram(HAPP program) {
    if (!program) return;
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    for (int i = 0; i < 500 && !hostPollFds(10); ++i) {
    }
  }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Pixels of the preview's picture (inside its border and away from the selection's frame)
  // that are not white.
  int darkPixels(HWND view, LONG x0, LONG y0, LONG x1, LONG y1) const {
    int n = 0;
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = x0; x < x1; ++x)
        if ((drv.pixelIn(view, x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
  }
};

}  // namespace scantest
