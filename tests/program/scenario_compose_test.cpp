// Pictures put together: the open pictures composed into one through the multi-picture dialog,
// and a folder of six pictures made into an overview whose captions show and whose tiles lead
// back to their files with the link tool.
#include <sys/stat.h>

#include "app/tool_dialog.h"
#include "files/map_dialog.h"
#include "files/multi_picture_dialog.h"
#include "files/overview_dialog.h"
#include "session_steps.h"

namespace {

struct ComposeScenario : programtest::Session {};

constexpr ULONG kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00C000;

TEST_F(ComposeScenario, TheOpenPicturesAreComposedSideBySideIntoANewWindow) {
  const std::string a = makePlainPng("a.png", 200, 150, kRed, kBlue);
  const std::string b = makePlainPng("b.png", 150, 150, kGreen, kGreen);
  ASSERT_EQ(start({"-ENGLISH", b, a}), 0);
  ASSERT_EQ(rec().pictureWindows.count(), 2);
  std::string tiles, figures;
  chooseFromMenu(rec().mainFrame, IDM_TOOLS, IDM_MULTIPICTURE,
                 {[&] { clickControl(MP_ID_SOURCE_ALL); },
                  [&] { clickControl(MP_ID_ADD); },
                  [&] { clickControl(MP_ID_SAME_SIZE); },  // every picture in its own size
                  [&] { clickControl(MP_ID_UNCHANGED); },
                  [&] {
                    figures = textOf(MP_ID_WIDTH) + " x " + textOf(MP_ID_HEIGHT) + ", " + textOf(MP_ID_COUNT);
                    shot("dialog");
                    clickControl(MP_ID_CREATE);
                  }});
  EXPECT_EQ(figures, "350 x 150, 2");
  ASSERT_EQ(rec().pictureWindows.count(), 3);
  PictureWindow* w = rec().pictureWindows.at(0);
  ASSERT_TRUE(w && w->frameWindow);
  EXPECT_EQ(w->picture.width, 350);
  EXPECT_EQ(w->picture.height, 150);
  EXPECT_NE(drv.text(w->frameWindow).find("new"), std::string::npos) << drv.text(w->frameWindow);
  drv.pumpFor(600);
  // The new window comes forward, the active one, in front of the pictures it was made of.
  EXPECT_EQ(rec().settings.currentPicture, w);
  EXPECT_TRUE(drv.active(w->frameWindow));
  shot("composed");
  // The tiles by their names: a's red and blue halves, then b's green, row for row.
  struct Spot {
    LONG x, y;
    ULONG colour;
  } spots[] = {{5, 5, kRed}, {150, 140, kBlue}, {205, 2, kGreen}, {345, 145, kGreen}, {99, 75, kRed}, {100, 75, kBlue}};
  for (const Spot& s : spots)
    EXPECT_TRUE(near(shownAt(w, s.x, s.y), s.colour, 8)) << s.x << "," << s.y << ": " << std::hex << shownAt(w, s.x, s.y);
  // The sources are as they were.
  EXPECT_FALSE(windowOf(a)->pictureChanged);
  EXPECT_FALSE(windowOf(b)->pictureChanged);
}

TEST_F(ComposeScenario, AnOverviewOfAFolderShowsCaptionsAndItsTilesOpenTheirFiles) {
  const std::string folder = pictures + "/six";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // Light colours of their own, so that the captions' black text stands out.
  const ULONG colours[6] = {0xF0A0A0, 0xA0F0A0, 0xA0A0F0, 0xF0F0A0, 0xA0F0F0, 0xF0A0F0};
  for (int i = 0; i < 6; ++i)
    ASSERT_NE(makePlainPng("six/photo" + std::to_string(i + 1) + ".png", 48, 48, colours[i], colours[i]), "");
  ASSERT_EQ(start(), 0);
  std::string count, width, height, path, warning, afterWidening;
  chooseFromMenu(rec().mainFrame, IDM_DATEI, IDM_OPENOVERVIEW,
                 {[&] { clickControl(OV_ID_CHANGE_DIR); },
                  // The folder dialog: the folder and its pattern typed into the name field.
                  [&] {
                    typeInto(box(DID_FILENAME_ED), DID_FILENAME_ED, folder + "/*.png");
                    drv.key(VK_NEWLINE);
                  },
                  [&] {
                    // A typed folder is changed into first; OK then takes it.
                    if (box(DID_FILENAME_ED)) clickControl(DID_OK);
                  },
                  [&] {
                    warning = textOf(OV_ID_STATUS);
                    // The captions are wider than the default tiles: wider ones are typed in.
                    typeInto(box(OV_ID_SPIN_X), OV_ID_SPIN_X, "100");
                    drv.key(VK_TAB);
                  },
                  [&] {
                    path = textOf(OV_ID_PATH);
                    afterWidening = textOf(OV_ID_STATUS);
                    count = textOf(OV_ID_COUNT);
                    width = textOf(OV_ID_WIDTH);
                    height = textOf(OV_ID_HEIGHT);
                    shot("dialog");
                    clickControl(OV_ID_CREATE);
                  }});
  EXPECT_EQ(path, folder + "/*.png");
  EXPECT_EQ(count, "6");
  EXPECT_NE(warning.find("captions are wider"), std::string::npos) << warning;
  EXPECT_EQ(afterWidening.find("captions are wider"), std::string::npos) << afterWidening;
  ASSERT_EQ(rec().pictureWindows.count(), 1);
  PictureWindow* overview = rec().pictureWindows.at(0);
  ASSERT_TRUE(overview && overview->frameWindow);
  EXPECT_EQ(std::to_string(overview->picture.width), width);
  EXPECT_EQ(std::to_string(overview->picture.height), height);
  ASSERT_EQ(overview->linkMap.count, 6);
  ASSERT_EQ(overview->linkMap.names.size(), 6u);
  drv.pumpFor(600);
  // The new window comes forward, the active one.
  EXPECT_EQ(rec().settings.currentPicture, overview);
  EXPECT_TRUE(drv.active(overview->frameWindow));
  shot("overview");
  // Six cells of 100 x 64 in a row, 2 apart, the pictures fitted into their middle: the middle
  // of each shows its colour, its foot the caption, black text on a white box.
  const LONG cell = 100, cellHeight = 64, gap = 2;
  ASSERT_EQ(overview->picture.width, 6 * cell + 5 * gap);
  ASSERT_EQ(overview->picture.height, cellHeight);
  for (int i = 0; i < 6; ++i) {
    const LONG left = i * (cell + gap);
    EXPECT_TRUE(near(shownAt(overview, left + cell / 2, 12), colours[i])) << i << ": " << std::hex
                                                                          << shownAt(overview, left + cell / 2, 12);
    int dark = 0, white = 0;
    for (LONG y = cellHeight - 24; y < cellHeight; ++y)
      for (LONG x = left + 25; x < left + cell - 25; ++x) {
        const ULONG c = shownAt(overview, x, y);
        if (brightness(c) < 90) ++dark;
        if (c == 0xFFFFFF) ++white;
      }
    EXPECT_GT(dark, 20) << "caption of tile " << i;
    EXPECT_GT(white, 40) << "caption box of tile " << i;
  }

  // The link tool: the panel names the tile under the pointer, a click opens its file.
  chooseFromMenu(rec().mainFrame, IDM_TOOLS, IDM_TOOL_MAP);
  drv.pumpFor(300);
  MapDialog* panel = rec().mapDialog;
  ASSERT_NE(panel, nullptr);
  // The panel's host comes up where the tool was chosen: moved aside, clear of the tiles.
  if (ToolDialogHost* host = rec().settings.toolDialogHost; host && host->window())
    WinSetWindowPos(host->window(), 0, rec().screenWidth, 0, 0, 0, SWP_MOVE);
  const LONG fourth = 3 * (cell + gap) + cell / 2;
  const POINTL at = windowAt(overview, POINTL{fourth, overview->picture.height - 1 - cellHeight / 2});
  drv.moveTo(overview->clientWindow, at.x, at.y);
  drv.pump();
  EXPECT_EQ(drv.text(WinWindowFromID(panel->window(), MAP_ID_FILE)), "photo4.png");
  shot("link");
  drv.click(overview->clientWindow, at.x, at.y);
  drv.pumpFor(600);
  ASSERT_EQ(rec().pictureWindows.count(), 2);
  PictureWindow* opened = rec().pictureWindows.at(0);
  EXPECT_EQ(std::string(opened->fileName), folder + "/photo4.png");
  EXPECT_NE(drv.text(opened->frameWindow).find("photo4.png"), std::string::npos) << drv.text(opened->frameWindow);
  EXPECT_TRUE(near(shownAt(opened, 24, 24), colours[3], 8)) << std::hex << shownAt(opened, 24, 24);
}

}  // namespace
