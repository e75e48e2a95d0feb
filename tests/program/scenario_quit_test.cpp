// The end of a session: Quit with two changed pictures asks for each, saves the one the user
// wants and leaves the other file as it was; the next start finds the window where it was left,
// the settings, the shortcut and the recent files.
#include <fstream>
#include <iterator>

#include "app/config_dialog.h"
#include "app/message_dialog.h"
#include "app/startup.h"
#include "session_steps.h"

namespace {

struct QuitScenario : programtest::Session {
  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // A brush stroke across the picture's window.
  void paintStroke(PictureWindow* w) {
    WinSetWindowPos(w->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    drv.pump();
    const POINTL from = windowAt(w, POINTL{10, 40}), to = windowAt(w, POINTL{120, 60});
    drv.drag(w->clientWindow, from.x, from.y, to.x, to.y, 8);
    drv.pumpFor(300);
  }
};

TEST_F(QuitScenario, QuittingAsksForEachPictureAndTheNextStartFindsEverythingAsLeft) {
  const std::string keep = makePlainPng("keep.png", 200, 150, 0xFF0000, 0x0000FF);
  const std::string drop = makePlainPng("drop.png", 150, 150, 0x00C000, 0x00C000);
  const std::string dropBefore = bytes(drop), keepBefore = bytes(keep);
  ASSERT_EQ(start({"-ENGLISH", keep, drop}), 0);
  PictureWindow* k = windowOf(keep);
  PictureWindow* d = windowOf(drop);
  ASSERT_TRUE(k && d);
  paintStroke(k);
  paintStroke(d);
  EXPECT_TRUE(k->pictureChanged);
  EXPECT_TRUE(d->pictureChanged);

  // The main window dragged by its title bar, a setting and a shortcut changed.
  const HWND title = WinWindowFromID(rec().mainFrame, FID_TITLEBAR);
  SWP before{}, moved{};
  WinQueryWindowPos(rec().mainFrame, &before);
  drv.drag(title, 100, 10, 140, -20, 6);
  drv.pump();
  WinQueryWindowPos(rec().mainFrame, &moved);
  EXPECT_EQ(moved.x, before.x + 40);
  EXPECT_EQ(moved.y, before.y - 30);
  chooseFromMenu(rec().mainFrame, IDM_SETTINGS, IDM_CONFIG,
                 {[&] { typeInto(box(ConfigDialog::kUndoSteps), ConfigDialog::kUndoSteps, "42"); }, [&] { clickControl(ConfigDialog::kOk); }});
  EXPECT_EQ(rec().settings.maxUndoSteps, 42);
  addControlShortcut("File", "Scan...", 'j');

  // Quit from the File menu: a question for each picture, the one asked about answered.
  std::vector<std::string> asked;
  auto answer = [&] {
    const HWND b = box(MessageDialog::kButton1);
    if (!b) return;
    const std::string text = boxText(b);
    asked.push_back(text);
    if (asked.size() == 1) shot("question");
    clickButton(b, text.find("keep.png") != std::string::npos ? MessageDialog::kButton1 : MessageDialog::kButton2);
  };
  chooseFromMenu(rec().mainFrame, IDM_DATEI, IDM_QUIT);
  ASSERT_TRUE(drv.quitSeen());
  drv.whenIdle(answer);
  drv.whenIdle(answer);
  ASSERT_EQ(shutDown(), 0);
  running = false;
  drv.runSteps();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].find("Save"), std::string::npos) << asked[0];
  // The saved picture carries the stroke, the other file is as it was.
  EXPECT_NE(bytes(keep), keepBefore);
  EXPECT_EQ(bytes(drop), dropBefore);

  // The next start.
  ASSERT_EQ(start(), 0);
  SWP again{};
  WinQueryWindowPos(rec().mainFrame, &again);
  EXPECT_EQ(again.x, moved.x);
  EXPECT_EQ(again.y, moved.y);
  EXPECT_EQ(again.cx, moved.cx);
  EXPECT_EQ(again.cy, moved.cy);
  EXPECT_EQ(rec().settings.maxUndoSteps, 42);
  EXPECT_EQ(itemText(IDM_SCAN), "~Scan...\tCtrl+J");
  // The recent files in the File menu: the saved picture first, the last one used.
  const std::vector<std::string> file = openMenuTexts(rec().mainFrame, IDM_DATEI);
  std::string recent;
  for (const std::string& t : file)
    if (t.find(".png") != std::string::npos) recent += t + "|";
  EXPECT_NE(recent.find("drop.png"), std::string::npos) << recent;
  EXPECT_NE(recent.find("keep.png"), std::string::npos) << recent;
  EXPECT_LT(recent.find("keep.png"), recent.find("drop.png")) << recent;
}

// Esc at a question of the Quit, or a save that fails, ends the Quit there: nothing more is
// asked or closed, every window not reached stays open with its changes, and the program goes on
// running.
TEST_F(QuitScenario, EscAtAQuestionOfTheQuitEndsTheQuitThere) {
  std::vector<std::string> files;
  for (const char* name : {"one.png", "two.png", "three.png", "four.png"})
    files.push_back(makePlainPng(name, 150, 100, 0xFF0000, 0x0000FF));
  ASSERT_EQ(start({"-ENGLISH", files[0], files[1], files[2], files[3]}), 0);
  std::vector<PictureWindow*> windows;
  for (const std::string& f : files) {
    windows.push_back(windowOf(f));
    ASSERT_NE(windows.back(), nullptr);
  }
  // Three changed, the unchanged one the most recently active: the Quit asks about "one" first.
  for (size_t i = 0; i < 3; ++i) paintStroke(windows[i]);
  WinSetWindowPos(windows[3]->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  drv.pump();
  const std::vector<std::string> before = {bytes(files[0]), bytes(files[1]), bytes(files[2])};
  struct Case {
    const char* what;
    int stopAt;      // the question answered with Esc; those before it with "Do not save"
    bool saveCancelled;  // ... or with "Save", its folder gone, and the save dialog cancelled
  } cases[] = {{"Esc at the first question", 1, false},
               {"Esc at the second question", 2, false},
               {"a save cancelled at the first question", 1, true}};
  size_t closed = 0;
  for (const Case& c : cases) {
    int asked = 0;
    std::string stopped;
    // Every question is counted, so that a quit that goes on shows. The stopped question
    // closes a tick after the key: a step that still finds it waits.
    const std::string gone = pictures + ".gone";
    if (c.saveCancelled) {
      ASSERT_EQ(std::rename(pictures.c_str(), gone.c_str()), 0);
    }
    std::string saveDialog;
    auto answer = [&] {
      const HWND b = box(MessageDialog::kButton1);
      if (!b) {
        // The save dialog that the save without a usable folder opens: cancelled.
        if (const HWND d = box(DID_FILENAME_ED)) {
          saveDialog = drv.text(d);
          clickButton(d, DID_CANCEL);
        }
        return;
      }
      if (boxText(b) == stopped) return;
      if (++asked == c.stopAt) {
        stopped = boxText(b);
        if (c.saveCancelled) {
          clickButton(b, MessageDialog::kButton1);
        } else {
          drv.key(VK_ESC);
        }
      } else {
        clickButton(b, MessageDialog::kButton2);
      }
    };
    drv.key(0, 'q', KC_CTRL);
    ASSERT_TRUE(drv.quitSeen()) << c.what;
    for (int i = 0; i < 8; ++i) drv.whenIdle(answer);
    EXPECT_EQ(shutDown(), 1) << c.what;
    drv.runSteps();
    if (c.saveCancelled) {
      EXPECT_EQ(saveDialog, "Save Picture") << c.what;
      ASSERT_EQ(std::rename(gone.c_str(), pictures.c_str()), 0);
    }
    EXPECT_EQ(asked, c.stopAt) << c.what;
    closed += c.stopAt - 1;
    EXPECT_EQ(rec().pictureWindows.count(), static_cast<int32_t>(4 - closed)) << c.what;
    for (size_t i = closed; i < windows.size(); ++i) {
      EXPECT_GE(rec().pictureWindows.indexOf(windows[i]), 0) << c.what << ": " << files[i];
      if (i < 3) {
        EXPECT_TRUE(windows[i]->pictureChanged) << c.what << ": " << files[i];
      }
    }
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(bytes(files[i]), before[i]) << c.what;
    EXPECT_TRUE(drv.visible(rec().mainFrame)) << c.what;
  }
  for (PictureWindow* w : rec().pictureWindows) w->pictureChanged = 0;  // nothing to ask at the end
}

}  // namespace
