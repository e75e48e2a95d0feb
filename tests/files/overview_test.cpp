// Overview pictures and their links: the folder read by its path, the overview dialog as a user
// works it, the picture saved as JPEG with its link table and opened again, the link tool and
// the link-map panel leading from a tile to its file, and link tables from outside files.
#include "files/overview_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/tool_dialog.h"
#include "file_fixture.h"
#include "files/codecs/jpeg_codec.h"
#include "files/file_dialogs.h"
#include "files/map_dialog.h"
#include "window/mouse_tools.h"
#include "window/tool_window.h"
#include "window/picture_window_program.h"

namespace {

void putFile(const std::string& file, const std::string& data) {
  std::ofstream out(file, std::ios::binary);
  out << data;
}

std::string cwd() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? buf : "";
}

// A true-colour record of one colour (0x00RRGGBB) without a window; the caller frees it.
PictureWindow* solidRecord(int32_t w, int32_t h, uint32_t rgb) {
  const BYTE bgr[3] = {static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16)};
  return PictureWindow::createNew(0, PIC_KIND_COLOR24, Raster{nullptr, w, h, 0, 0}, "", nullptr, 0, bgr);
}

// Writes the record's picture with the codec of the type, with its link table.
bool writeAs(PictureWindow* w, PictureFileType type, const std::string& file) {
  CodecPicture p;
  p.picture = w->picture;
  p.kind = w->kind;
  p.mapTable = &w->linkMap;
  return kPictureCodecs[type].write(p, file.c_str(), SAVE_PART_PICTURE, CodecWriteOptions()) == 1;
}

void destroyRecord(PictureWindow* w) {
  destroyPictureWindow(w);
  delete w;
}

using filetest::FileTest;

TEST_F(FileTest, AFolderIsReadByItsPathRegularFilesOnlyMatchedWithoutCaseAndSorted) {
  for (const char* name : {"b.JPG", "a.jpg", "C.jpeg", "zz.png", ".hidden.jpg", "noext"}) put(path(name), "x");
  ASSERT_EQ(mkdir(path("dir.jpg").c_str(), 0700), 0);
  ASSERT_EQ(symlink(path("a.jpg").c_str(), path("link.jpg").c_str()), 0);
  ASSERT_EQ(symlink(path("dir.jpg").c_str(), path("dirlink.jpg").c_str()), 0);
  const std::string before = cwd();
  std::vector<std::string> names;
  ASSERT_TRUE(listFolderFiles(dir, "*.jpg", names));
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.JPG", "link.jpg"}));
  ASSERT_TRUE(listFolderFiles(dir, "*.*", names));
  EXPECT_EQ(names, (std::vector<std::string>{"C.jpeg", "a.jpg", "b.JPG", "link.jpg", "noext", "zz.png"}));
  ASSERT_TRUE(listFolderFiles(dir, "?.J*", names));
  EXPECT_EQ(names, (std::vector<std::string>{"C.jpeg", "a.jpg", "b.JPG"}));
  EXPECT_FALSE(listFolderFiles(path("missing"), "*", names));
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(cwd(), before);
}

TEST(OverviewPath, TheLastSlashSeparatesTheDirectoryFromTheMask) {
  struct Case {
    const char* text;
    const char* directory;
    const char* mask;
  } cases[] = {
      {"/pics/*.JPG", "/pics", "*.JPG"},
      {"/*.png", "", "*.png"},
      {"/pics/", "/pics", "*.*"},
      {"pictures", "pictures", "*.*"},  // no slash: the whole text is the directory
      {"/a b/Ärger/*", "/a b/Ärger", "*"},
  };
  for (const Case& c : cases) {
    std::string d, m;
    splitOverviewPath(c.text, d, m);
    EXPECT_EQ(d, c.directory) << c.text;
    EXPECT_EQ(m, c.mask) << c.text;
  }
}

TEST_F(FileTest, LinkTablesFromFilesKeepOnlyTheirNamesAndImpossibleOnesAreDropped) {
  PictureWindow* w = solidRecord(30, 20, 0x808080);
  MapTable& t = w->linkMap;
  t.count = 4;
  t.columns = 2;
  t.rows = 2;
  t.directory = "/elsewhere/";
  t.names = {"../x.jpg", "/etc/passwd", "ok.png", "sub/.."};
  ASSERT_TRUE(writeAs(w, FILE_TYPE_JPEG, path("hostile.jpg")));
  PictureWindow* back = open(path("hostile.jpg"), 0, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->linkMap.count, 4);
  EXPECT_EQ(back->linkMap.names, (std::vector<std::string>{"x.jpg", "passwd", "ok.png", ""}));
  // More tiles than cells: the table does not come in at all.
  t.count = 5;
  t.names.push_back("five.png");
  ASSERT_TRUE(writeAs(w, FILE_TYPE_JPEG, path("impossible.jpg")));
  PictureWindow* refused = open(path("impossible.jpg"), 0, 0);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->linkMap.count, 0);
  EXPECT_TRUE(refused->linkMap.names.empty());
  destroyRecord(w);
}

// ---- The program ----

using picwintest::ProgramTest;

struct OverviewProgram : ProgramTest {
  std::string pics;

  void SetUp() override {
    ProgramTest::SetUp();
    pics = dir + "/pics";
    ASSERT_EQ(mkdir(pics.c_str(), 0700), 0);
  }
  // The folder of the tests: a JPEG, a PNG with a UTF-8 name and a BMP with a blank in its name,
  // a text file, a text file named as a JPEG, a dot-file and a folder named as a picture.
  void makeFolder() {
    struct File {
      const char* name;
      PictureFileType type;
      uint32_t colour;
    } files[] = {{"zebra photo.jpg", FILE_TYPE_JPEG, 0xFF0000},
                 {"Ärger.png", FILE_TYPE_PNG, 0x00FF00},
                 {"a blue.BMP", FILE_TYPE_BMP, 0x0000FF},
                 {".hidden.png", FILE_TYPE_PNG, 0xFFFFFF}};
    for (const File& f : files) {
      PictureWindow* w = solidRecord(f.type == FILE_TYPE_BMP ? 60 : 40, f.type == FILE_TYPE_BMP ? 30 : 40, f.colour);
      ASSERT_TRUE(writeAs(w, f.type, pics + "/" + f.name));
      destroyRecord(w);
    }
    putFile(pics + "/notes.txt", "plain text");
    putFile(pics + "/fake.jpg", "no JPEG at all");
    ASSERT_EQ(mkdir((pics + "/folder.png").c_str(), 0700), 0);
  }
  void mainCommand(USHORT id) { WinPostMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE)); }
  HWND dialogWith(USHORT id) const {
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && WinWindowFromID(h, id)) return h;
    return 0;
  }
  HWND item(USHORT id) const { return WinWindowFromID(dialogWith(id), id); }
  void clickItem(USHORT id) {
    const HWND h = item(id);
    SWP swp;
    WinQueryWindowPos(h, &swp);
    drv.click(h, swp.cx / 2, swp.cy / 2);
  }
  std::string text(USHORT id) const { return drv.text(item(id)); }
  // Types the text into the name field of the directory dialog and presses Enter; a text with a
  // path changes into its directory first, so OK follows once more while the dialog stays.
  void chooseInDirectoryDialog(const std::string& name) {
    drv.whenIdle([this, name] {
      WinSetDlgItemText(drv.findById(DID_FILE_DIALOG), DID_FILENAME_ED, name.c_str());
      drv.key(VK_NEWLINE);
    });
    drv.whenIdle([this] {
      if (const HWND files = drv.findById(DID_FILE_DIALOG))
        WinSendMsg(files, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
  }
  // The colour of a picture pixel counted from the top left, 0x00RRGGBB.
  static uint32_t pixel(const PictureWindow* w, int32_t x, int32_t y) {
    const BYTE* p = rowAt(w->picture, w->picture.height - 1 - y) + 3 * x;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
  }
  static bool near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)) > 16) return false;
    return true;
  }
  // Points at the middle of a tile from the top left (x, y) and clicks there with the link tool.
  void clickTile(PictureWindow* w, LONG x, LONG y) {
    drv.pumpFor(1000);
    const POINTL p = windowAt(w, POINTL{x, w->picture.height - 1 - y});
    drv.moveTo(w->clientWindow, p.x, p.y);
    drv.click(w->clientWindow, p.x, p.y);
    drv.pumpFor(400);
  }
  void pointAt(PictureWindow* w, LONG x, LONG y) {
    const POINTL p = windowAt(w, POINTL{x, w->picture.height - 1 - y});
    drv.moveTo(w->clientWindow, p.x, p.y);
    drv.pump();
  }
};

TEST_F(OverviewProgram, AFolderBecomesAnOverviewWhoseTilesLeadBackToTheirFiles) {
  makeFolder();
  ASSERT_EQ(finish(), 0);  // started again below with the folder's settings
  writeConfig({{"CONFIG_WHATSNEW251", "0"},
               {"CONFIG_OV_path", pics},
               {"CONFIG_OV_mask", "*.*"},
               {"CONFIG_OV_singlePicSize_x", "40"},
               {"CONFIG_OV_singlePicSize_y", "40"},
               {"CONFIG_OV_spacing", "2"},
               {"CONFIG_OV_columns", "10"},
               {"CONFIG_OV_fontSize", "0"},
               {"CONFIG_OV_fattr", "56 0 x\n"}});
  ASSERT_EQ(start(), 0);
  const std::string before = cwd();
  std::string pathText, count, width, height, masked;
  int32_t points = 0;
  drv.whenIdle([&] {
    pathText = text(OV_ID_PATH);
    count = text(OV_ID_COUNT);
    width = text(OV_ID_WIDTH);
    height = text(OV_ID_HEIGHT);
    points = dynamic_cast<const OverviewDialog*>(rec().overviewDialog)->composer().captionPointSize;
    drv.saveScreenshot("overview_dialog.png");
    clickItem(OV_ID_CHANGE_DIR);
  });
  // The directory dialog: another mask for the same folder.
  chooseInDirectoryDialog("*.PNG");
  drv.whenIdle([&] {
    masked = text(OV_ID_PATH) + " " + text(OV_ID_COUNT);
    clickItem(OV_ID_CHANGE_DIR);
  });
  chooseInDirectoryDialog("*.*");
  drv.whenIdle([&] { clickItem(OV_ID_CREATE); });
  const int32_t windows = rec().pictureWindows.count();
  mainCommand(IDM_OPENOVERVIEW);
  drv.runSteps();
  EXPECT_EQ(pathText, pics + "/*.*");
  EXPECT_EQ(count, "3");  // the text files, the dot-file and the folder are left out
  EXPECT_EQ(width, "124");
  EXPECT_EQ(height, "40");
  EXPECT_EQ(points, kMinCaptionPoints);
  EXPECT_EQ(masked, pics + "/*.PNG 1");
  EXPECT_EQ(cwd(), before);  // the scan never changes the current directory

  ASSERT_EQ(rec().pictureWindows.count(), windows + 1);
  PictureWindow* overview = rec().pictureWindows.at(0);
  const MapTable& table = overview->linkMap;
  EXPECT_EQ(table.count, 3);
  EXPECT_EQ(table.columns, 3);
  EXPECT_EQ(table.rows, 1);
  EXPECT_EQ(table.directory, pics + "/");
  // Sorted by name without regard to case.
  EXPECT_EQ(table.names, (std::vector<std::string>{"a blue.BMP", "zebra photo.jpg", "Ärger.png"}));
  ASSERT_EQ(overview->picture.width, 124);
  ASSERT_EQ(overview->picture.height, 40);
  EXPECT_TRUE(near(pixel(overview, 20, 20), 0x0000FF)) << std::hex << pixel(overview, 20, 20);
  EXPECT_TRUE(near(pixel(overview, 20, 5), rec().settings.backColor & 0xFFFFFF));  // 60 x 30 centred
  EXPECT_TRUE(near(pixel(overview, 62, 20), 0xFF0000)) << std::hex << pixel(overview, 62, 20);
  EXPECT_TRUE(near(pixel(overview, 104, 20), 0x00FF00)) << std::hex << pixel(overview, 104, 20);
  drv.pumpFor(600);
  PictureWindow::setZoom(overview, 4.0, nullptr);
  PictureWindow::fitFrame(overview, nullptr, 0);
  drv.pumpFor(100);
  drv.saveScreenshot("overview_picture.png");

  // Saved as JPEG, the table travels with the picture and comes back with it.
  const std::string saved = dir + "/overview.jpg";
  drv.whenIdle([&] {
    WinSetDlgItemText(drv.findById(DID_FILE_DIALOG), DID_FILENAME_ED, saved.c_str());
    drv.key(VK_NEWLINE);
  });
  ASSERT_EQ(savePicture(overview, 1, SAVE_PART_PICTURE, 0), 1);
  drv.runSteps();
  closePictureWindow(overview);
  drv.pump();
  PictureWindow* reopened = loadPicture(rec().mainClient, saved.c_str(), 0, 0);
  ASSERT_NE(reopened, nullptr);
  drv.pumpFor(600);
  EXPECT_EQ(reopened->linkMap.count, 3);
  EXPECT_EQ(reopened->linkMap.directory, pics + "/");
  ASSERT_EQ(reopened->linkMap.names.size(), 3u);
  EXPECT_EQ(reopened->linkMap.names[2], "Ärger.png");

  // The link tool: the panel names the tile under the pointer, a click opens its file.
  WinSendMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(IDM_TOOL_MAP), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  drv.pumpFor(300);
  MapDialog* panel = rec().mapDialog;
  ASSERT_NE(panel, nullptr);
  pointAt(reopened, 104, 20);
  EXPECT_EQ(drv.text(WinWindowFromID(panel->window(), MAP_ID_FILE)), "Ärger.png");
  EXPECT_EQ(drv.text(WinWindowFromID(panel->window(), MAP_ID_PATH)), dir);  // relative: the overview's folder
  drv.saveScreenshot("link_map_dialog.png");
  // The overview lies in dir, its pictures in dir/pics: "absolute" takes the table's folder.
  WinSendMsg(WinWindowFromID(panel->window(), MAP_ID_ABSOLUTE), BM_CLICK, 0, 0);
  drv.pump();
  EXPECT_EQ(drv.text(WinWindowFromID(panel->window(), MAP_ID_PATH)), pics + "/");
  const int32_t open = rec().pictureWindows.count();
  clickTile(reopened, 104, 20);
  ASSERT_EQ(rec().pictureWindows.count(), open + 1);
  EXPECT_EQ(std::string(rec().pictureWindows.at(0)->fileName), pics + "/Ärger.png");
}

TEST_F(OverviewProgram, AFolderThatCannotBeReadIsToldAndTooLargeOverviewsCannotBeMade) {
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
    PictureWindow* w = solidRecord(8, 8, 0x123456);
    ASSERT_TRUE(writeAs(w, FILE_TYPE_PNG, pics + "/" + name));
    destroyRecord(w);
  }
  ASSERT_EQ(finish(), 0);  // started again below with the folder's settings
  writeConfig({{"CONFIG_WHATSNEW251", "0"},
               {"CONFIG_OV_path", dir + "/missing"},
               {"CONFIG_OV_singlePicSize_x", "9999"},
               {"CONFIG_OV_fontSize", "100000"}});
  ASSERT_EQ(start(), 0);
  bool told = false, createEnabled = true, tooLargeShown = false, createEnabledLarge = true;
  std::string count, width;
  int32_t points = 0;
  drv.whenIdle([&] {
    told = drv.findByText("Directory not found") != 0;
    drv.key(VK_NEWLINE);
  });
  drv.whenIdle([&] {
    count = text(OV_ID_COUNT);
    createEnabled = drv.enabled(item(OV_ID_CREATE));
    points = dynamic_cast<const OverviewDialog*>(rec().overviewDialog)->composer().captionPointSize;
    clickItem(OV_ID_CHANGE_DIR);
  });
  chooseInDirectoryDialog((pics + "/*.png"));
  drv.whenIdle([&] {
    width = text(OV_ID_WIDTH);
    tooLargeShown = text(OV_ID_STATUS).find("30000") != std::string::npos;
    createEnabledLarge = drv.enabled(item(OV_ID_CREATE));
    clickItem(OV_ID_CANCEL);
  });
  mainCommand(IDM_OPENOVERVIEW);
  drv.runSteps();
  EXPECT_TRUE(told);
  EXPECT_EQ(count, "0");
  EXPECT_FALSE(createEnabled);
  EXPECT_EQ(points, kMaxCaptionPoints);
  EXPECT_EQ(width, "40002");  // four cells of 9999 and three gaps of 2
  EXPECT_TRUE(tooLargeShown);
  EXPECT_FALSE(createEnabledLarge);
}

// The folder chooser is a modal dialog over the overview dialog: the dialog behind waits
// disabled, and the chooser offers no file settings and no file list. A stored folder too deep
// for the chooser's full name starts it in the nearest folder above that fits.
TEST_F(OverviewProgram, TheFolderChooserHoldsTheDialogBehindAndOpensForAFolderTooDeep) {
  const std::string level1 = pics + "/" + std::string(120, 'a');
  const std::string level2 = level1 + "/" + std::string(250 - level1.size() - 1, 'b');  // 250 bytes
  const std::string level3 = level2 + "/" + std::string(100, 'c');
  for (const std::string& d : {level1, level2, level3}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  ASSERT_EQ(finish(), 0);  // started again below with the folder's settings
  writeConfig({{"CONFIG_WHATSNEW251", "0"}, {"CONFIG_OV_path", pics}, {"CONFIG_OV_mask", "*.*"}});
  ASSERT_EQ(start(), 0);
  bool overviewEnabled = true, toolsEnabled = true, options = true, fileList = true;
  bool overviewEnabledAfter = false, toolsEnabledAfter = true;
  std::string folder = "(no chooser)", deepFolder = "(no chooser)", tooLong;
  auto cancel = [](HWND chooser) {
    WinSendMsg(chooser, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  };
  drv.whenIdle([&] { clickItem(OV_ID_CHANGE_DIR); });
  drv.whenIdle([&] {
    const HWND chooser = drv.findById(DID_FILE_DIALOG);
    if (!chooser) return;
    folder = drv.text(WinWindowFromID(chooser, DID_DIRECTORY_TXT));
    overviewEnabled = drv.enabled(rec().overviewDialog->window());
    toolsEnabled = drv.enabled(rec().toolWindow->window());
    options = WinWindowFromID(chooser, DID_APPLY_PB) != 0;
    fileList = drv.enabled(WinWindowFromID(chooser, DID_FILES_LB));
    drv.saveScreenshot("overview_folder_chooser.png");
    cancel(chooser);
  });
  drv.whenIdle([&] {
    overviewEnabledAfter = drv.enabled(rec().overviewDialog->window());
    toolsEnabledAfter = drv.enabled(rec().toolWindow->window());
    // A folder stored by an earlier run, deeper than the chooser's full name takes.
    rec().config->set("CONFIG_OV_path", level3.c_str());
    clickItem(OV_ID_CHANGE_DIR);
  });
  drv.whenIdle([&] {
    const HWND chooser = drv.findById(DID_FILE_DIALOG);
    if (!chooser) return;
    deepFolder = drv.text(WinWindowFromID(chooser, DID_DIRECTORY_TXT));
    // Into the deep folder by its list, then OK: the folder and mask do not fit.
    const HWND list = WinWindowFromID(chooser, DID_DIRECTORY_LB);
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    WinSetFocus(HWND_DESKTOP, list);
    drv.key(VK_NEWLINE);
  });
  drv.whenIdle([&] {
    if (const HWND chooser = drv.findById(DID_FILE_DIALOG)) clickItem(DID_OK);
  });
  drv.whenIdle([&] {
    const HWND box = dialogWith(1000);  // the message box's text
    tooLong = box ? drv.text(WinWindowFromID(box, 1000)) : "(nothing said)";
    if (box) WinSendMsg(box, WM_COMMAND, MPFROMSHORT(MBID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  });
  drv.whenIdle([&] {
    if (const HWND chooser = drv.findById(DID_FILE_DIALOG)) cancel(chooser);
  });
  drv.whenIdle([&] { clickItem(OV_ID_CANCEL); });
  mainCommand(IDM_OPENOVERVIEW);
  drv.runSteps();
  EXPECT_EQ(folder, pics);
  EXPECT_FALSE(overviewEnabled);
  EXPECT_FALSE(toolsEnabled);
  EXPECT_FALSE(options);
  EXPECT_FALSE(fileList);
  EXPECT_TRUE(overviewEnabledAfter);
  EXPECT_FALSE(toolsEnabledAfter);  // the overview dialog still runs
  EXPECT_EQ(deepFolder, level2);
  EXPECT_EQ(tooLong, "The name\n" + level3 + "/*.*\nis too long.");
  EXPECT_EQ(rec().config->get("CONFIG_OV_path"), level3);  // nothing chosen
  EXPECT_TRUE(drv.enabled(rec().toolWindow->window()));
}

// The caption font's dialog runs over the overview dialog, which waits disabled behind it and
// takes input again after Cancel.
TEST_F(OverviewProgram, TheCaptionFontDialogHoldsTheOverviewDialogDisabledUntilItCloses) {
  HWND overview = 0, fontOwner = 0;
  bool disabledDuring = false, toolsDisabledDuring = false, enabledAfter = false;
  drv.whenIdle([&] {
    overview = rec().overviewDialog->window();
    clickItem(OV_ID_FONT);
  });
  drv.whenIdle([&] {
    const HWND font = dialogWith(DID_SAMPLE);
    if (!font) return;
    fontOwner = WinQueryWindow(font, QW_OWNER);
    disabledDuring = !drv.enabled(overview);
    toolsDisabledDuring = !drv.enabled(rec().toolWindow->window());
    drv.saveScreenshot("overview_caption_font.png");
    clickItem(DID_CANCEL);
  });
  drv.whenIdle([&] {
    enabledAfter = dialogWith(DID_SAMPLE) == 0 && drv.enabled(overview);
    clickItem(OV_ID_CANCEL);
  });
  mainCommand(IDM_OPENOVERVIEW);
  drv.runSteps();
  EXPECT_NE(overview, 0u);
  EXPECT_EQ(fontOwner, overview);
  EXPECT_TRUE(disabledDuring);
  EXPECT_TRUE(toolsDisabledDuring);
  EXPECT_TRUE(enabledAfter);
}

TEST_F(OverviewProgram, TheLinkPanelWorksOutTheDirectoryByItsMode) {
  ASSERT_EQ(finish(), 0);  // started again below with the folder's settings
  writeConfig({{"CONFIG_WHATSNEW251", "0"}, {"CONFIG_MAP_mapMode", "7"}});
  ASSERT_EQ(start(), 0);
  MapDialog* panel = rec().mapDialog;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->mode(), MAP_MODE_ABSOLUTE);  // an unknown stored mode
  PictureWindow* w = open(PIC_KIND_COLOR24, 60, 40, "/pics/sub/over.jpg");
  w->linkMap.count = 2;
  w->linkMap.columns = 2;
  w->linkMap.rows = 1;
  w->linkMap.directory = "/made/here/";
  w->linkMap.names = {"a.jpg", "b.jpg"};
  PictureWindow* bare = open(PIC_KIND_COLOR24, 20, 20, "/pics/plain.jpg");
  auto choose = [&](USHORT id) {
    WinSendMsg(WinWindowFromID(panel->window(), id), BM_CLICK, 0, 0);
    drv.pump();
  };
  auto shown = [&] { return drv.text(WinWindowFromID(panel->window(), MAP_ID_PATH)); };
  const HWND clear = WinWindowFromID(panel->window(), MAP_ID_CLEAR);
  // The plain picture is the current one: no table, no directory, nothing to remove.
  panel->refresh();
  drv.pump();
  EXPECT_EQ(shown(), "");
  EXPECT_FALSE(drv.enabled(clear));
  PictureWindow::activate(w);
  drv.pump();
  EXPECT_TRUE(drv.enabled(clear));
  EXPECT_EQ(shown(), "/made/here/");  // a composed overview that was never saved
  choose(MAP_ID_RELATIVE);
  EXPECT_EQ(shown(), "/made/here/");
  EXPECT_EQ(rec().config->getLong("CONFIG_MAP_mapMode", 0), MAP_MODE_RELATIVE);
  w->fileType = FILE_TYPE_JPEG;
  panel->showCurrent();
  EXPECT_EQ(shown(), "/pics/sub");
  EXPECT_EQ(panel->linkDirectory(w), "/pics/sub");
  filetest::replaceNameForTest(w, "/over.jpg");
  EXPECT_EQ(panel->linkDirectory(w), "/");
  filetest::replaceNameForTest(w, "over.jpg");  // a name without a folder: the current one
  EXPECT_EQ(panel->linkDirectory(w), cwd());
  choose(MAP_ID_EXTRA);
  EXPECT_EQ(shown(), "");  // an empty extra path
  WinSetWindowText(WinWindowFromID(panel->window(), MAP_ID_EXTRA_PATH), "/mounted/pictures");
  EXPECT_EQ(panel->linkDirectory(w), "/mounted/pictures");
  EXPECT_STREQ(rec().config->get("CONFIG_MAP_extraPath"), "/mounted/pictures");
  EXPECT_EQ(panel->linkDirectory(bare), "");
  EXPECT_EQ(panel->linkDirectory(nullptr), "");
  // Removing the links: the table is gone, and the picture counts as changed.
  EXPECT_EQ(w->pictureChanged, 0);
  const SWP before = [&] {
    SWP s;
    WinQueryWindowPos(clear, &s);
    return s;
  }();
  drv.click(clear, before.cx / 2, before.cy / 2);
  drv.pump();
  EXPECT_EQ(w->linkMap.count, 0);
  EXPECT_TRUE(w->linkMap.names.empty());
  EXPECT_EQ(w->pictureChanged, 1);
  EXPECT_TRUE(drv.enabled(clear));  // until the next refresh
  panel->refresh();
  EXPECT_FALSE(drv.enabled(clear));
  EXPECT_EQ(panel->linkDirectory(w), "");
  w->pictureChanged = 0;  // nothing to ask about at the end
}

}  // namespace
