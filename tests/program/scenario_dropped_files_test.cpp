// Files that come in without the open dialog, dropped or chosen from the recently used files,
// and cannot be opened: each gets one box that names the file and says why, as a refused load
// from the dialog does.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "program_test.h"
#include "window/free_stamp.h"
#include "window/tool_window.h"

namespace {

using programtest::ProgramScenario;

struct DroppedFiles : ProgramScenario {
  std::vector<std::string> seen;  // the texts of the boxes, in the order they came

  // Steps that read the box on the screen and close it with OK, each when a loop waits; a step
  // that finds no box reads nothing.
  Step readBox() {
    return [this] {
      const HWND b = box(MBID_OK);
      if (!b) return;
      seen.push_back(boxText(b));
      shot("box-" + std::to_string(seen.size()));
      clickButton(b, MBID_OK);
    };
  }
  void readBoxes(int count) {
    for (int i = 0; i < count; ++i) drv.whenIdle(readBox());
  }
  static bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  // A PNG whose header is sound and whose data stops half-way.
  std::string damagedPng(const std::string& name) {
    const std::string whole = makePng(name, 40, 30);
    std::string bytes;
    {
      std::ifstream in(whole, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(whole, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    return whole;
  }
};

// Dropped on the main window with a picture that opens: a file that is not there and a path
// longer than the program takes each get their box; the picture opens.
TEST_F(DroppedFiles, FilesDroppedOnTheMainWindowThatCannotOpenSayWhichAndWhy) {
  ASSERT_EQ(start(), 0);
  const std::string good = makePng("good.png", 40, 30);
  const std::string missing = pictures + "/missing.png";
  const std::string longPath = pictures + "/" + std::string(600, 'x') + ".png";
  readBoxes(4);
  drv.dropFiles({missing, good, longPath}, rec().mainClient, 300, 200);
  drv.runSteps();

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(holds(seen[0], "Error loading file")) << seen[0];
  EXPECT_TRUE(holds(seen[0], "Unable to load picture! The file\n" + missing + "\ndoes not exist.")) << seen[0];
  EXPECT_TRUE(holds(seen[1], "Error loading file")) << seen[1];
  EXPECT_TRUE(holds(seen[1], "Unable to load picture! The file\n" + longPath.substr(0, 40) + "...")) << seen[1];
  EXPECT_TRUE(holds(seen[1], "xxx.png\nhas a path longer than 515 bytes.")) << seen[1];
  EXPECT_EQ(rec().pictureWindows.count(), 1);
  EXPECT_NE(windowOf(good), nullptr);
  EXPECT_EQ(finish(), 0);
}

// A picture file dropped on the free stamp button that turns out damaged: one box with the file
// and the reason, and the stamp stays as it was.
TEST_F(DroppedFiles, ADamagedPictureDroppedOnTheFreeStampSaysWhichAndWhy) {
  ASSERT_EQ(start(), 0);
  const std::string damaged = damagedPng("stamp.png");
  ASSERT_NE(rec().toolWindow, nullptr);
  ASSERT_NE(rec().freeStamp, nullptr);
  const int32_t width = rec().freeStamp->width(), height = rec().freeStamp->height();
  readBoxes(3);
  drv.dropFiles({damaged}, rec().toolWindow->buttonWindow(TOOL_FREE_STAMP), 20, 20);
  drv.runSteps();

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(holds(seen[0], "Error loading file")) << seen[0];
  EXPECT_TRUE(holds(seen[0], "Unable to load picture! The file\n" + damaged + "\nis damaged")) << seen[0];
  EXPECT_EQ(rec().freeStamp->width(), width);
  EXPECT_EQ(rec().freeStamp->height(), height);
  EXPECT_EQ(finish(), 0);
}

// A recently used file that was deleted since, or whose name is a folder now: its menu item
// says so, and the item stays.
TEST_F(DroppedFiles, ARecentFileThatIsGoneSaysSoWhenChosen) {
  const std::string gone = makePng("gone.png", 40, 30);
  ASSERT_EQ(start({"-ENGLISH", gone}), 0);
  ASSERT_NE(windowOf(gone), nullptr);
  ASSERT_EQ(std::remove(gone.c_str()), 0);
  const std::string item = itemText(IDM_RECENTUSED_FIRST);
  ASSERT_EQ(plainText(item).substr(0, 3), "0: ");
  chooseMain({"File", item}, {readBox(), readBox(), readBox()});

  ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
  chooseMain({"File", item}, {readBox(), readBox(), readBox()});

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(holds(seen[0], "Unable to load picture! The file\n" + gone + "\ndoes not exist.")) << seen[0];
  EXPECT_TRUE(holds(seen[1], "Unable to load picture! The file\n" + gone + "\nis a folder, not a file.")) << seen[1];
  EXPECT_EQ(rec().pictureWindows.count(), 1);
  EXPECT_EQ(itemText(IDM_RECENTUSED_FIRST), item);
  EXPECT_EQ(finish(), 0);
}

}  // namespace
