// The real program started through the test driver: a configuration directory of its own,
// start-up up to the message loop, and the end through the main window's close and shutdown.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/command_ids.h"
#include "app/picture_window_list.h"
#include "app/startup.h"
#include "base/config_file.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "platform/pm.h"
#include "platform/testing/driver.h"
#include "window/picture_window.h"

namespace shelltest {

inline MRESULT testPictureProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL r;
    HPS ps = WinBeginPaint(hwnd, 0, &r);
    WinFillRect(ps, &r, CLR_WHITE);
    WinEndPaint(ps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct ShellTest : ::testing::Test {
  pmtest::Driver drv;
  std::string dir;
  std::vector<std::string> args;
  std::vector<char*> argv;
  bool running = false;

  void SetUp() override {
    char pattern[] = "/tmp/virel-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // No notice at start unless a test asks for it.
    writeConfig({{"CONFIG_WHATSNEW251", "0"}});
  }
  void TearDown() override {
    if (running) finish();
    if (running) {
      // A test that left unsaved pictures behind: let them go, so that the program ends and
      // frees what it made.
      for (PictureWindow* w : rec().pictureWindows)
        if (w) w->pictureChanged = w->maskChanged = w->lassoChanged = 0;
      finish();
    }
    saveOnCloseHook = nullptr;
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  std::string configPath() const { return configFilePath(dir); }
  // Adds the pairs to the configuration file (the others stay).
  void writeConfig(const std::map<std::string, std::string>& pairs) {
    KeyValueStore store(configPath());
    for (const auto& kv : pairs) store.set(kv.first.c_str(), kv.second.c_str());
    ASSERT_EQ(store.save(), 1);
  }
  // The value in the configuration file as written, or "<missing>".
  std::string stored(const char* key) const {
    KeyValueStore store(configPath());
    const char* v = store.get(key);
    return v ? v : "<missing>";
  }

  // Starts the program with "-CONFIGPATH dir" and the arguments; the start-up timer has run
  // when it returns.
  int start(std::vector<std::string> extra = {"-ENGLISH"}, bool runStartupTimer = true) {
    // A second start would leave the first run's objects behind.
    if (running) ADD_FAILURE() << "the program is running already";
    args = {"virelmanta", "-CONFIGPATH", dir};
    args.insert(args.end(), extra.begin(), extra.end());
    argv.clear();
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const int r = startProgram(static_cast<int>(args.size()), argv.data());
    running = r == 0;
    if (running && runStartupTimer) drv.pumpFor(600);
    return r;
  }
  // Closes the main window as the user would and runs shutdown; its result.
  int finish() {
    WinPostMsg(rec().mainClient, WM_CLOSE, 0, 0);
    runMessageLoop();
    const int r = shutDown();
    running = r != 0;
    return r;
  }

  static ApplicationRecord& rec() { return applicationRecord(); }
  HWND menuBar() const { return WinWindowFromID(rec().mainFrame, FID_MENU); }
  std::string itemText(USHORT id) const {
    char buf[300] = {};
    WinSendMsg(menuBar(), MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), MPFROMP(buf));
    return buf;
  }
  bool itemEnabled(USHORT id) const {
    return !(SHORT1FROMMR(WinSendMsg(menuBar(), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                                     MPFROMSHORT(MIA_DISABLED))) &
             MIA_DISABLED);
  }
  void command(USHORT id) {
    WinSendMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    drv.pump();
  }

  // The topmost visible box with a button of the given id, its texts, and a click on a button.
  HWND box(USHORT buttonId) const {
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && WinWindowFromID(h, buttonId)) return h;
    return 0;
  }
  std::string boxText(HWND b) const {
    std::string all;
    for (HWND c = WinQueryWindow(b, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
      all += drv.text(c) + "|";
    return all;
  }
  void clickButton(HWND b, USHORT id) {
    const HWND button = WinWindowFromID(b, id);
    SWP swp{};
    WinQueryWindowPos(button, &swp);
    drv.click(button, swp.cx / 2, swp.cy / 2);
  }

  // A picture window record as the list holds it, first in the list; with frame a small frame
  // inside the main window's client.
  PictureWindow* addPicture(const char* name, bool frame = false) {
    PictureWindow* w = new PictureWindow();
    w->fileName = copyToBlock(name);
    w->fileType = -1;
    w->maskFileType = -1;
    if (frame) {
      static bool registered = false;
      if (!registered)
        registered = WinRegisterClass(drv.hab(), "ShellTestPicture", testPictureProc, 0, 0);
      ULONG fl = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON;
      w->frameWindow = WinCreateStdWindow(rec().mainClient, 0, &fl, "ShellTestPicture", name, 0, 0,
                                          2, &w->clientWindow);
      WinSetWindowPos(w->frameWindow, HWND_TOP, 20, 20, 200, 150, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    }
    rec().pictureWindows.insertAt(w, 0);
    return w;
  }
};

}  // namespace shelltest
