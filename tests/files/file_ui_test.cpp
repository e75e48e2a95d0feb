// The file dialogs, the file settings, the recent files and animation dialogs, file icons and
// dropped files, used as a person uses them.
#include <png.h>

#include <functional>

#include "file_fixture.h"
#include "files/animation_dialog.h"
#include "files/file_dialogs.h"
#include "files/file_settings_dialog.h"
#include "files/named_list.h"
#include "files/recent_files_dialog.h"
#include "platform/sys/drop.h"

using filetest::FileTest;
using filetest::boxes;
using filetest::replaceNameForTest;

namespace {

// Set when a drop reaches dropProc. The drop test puts it back to -1 before a drop it expects to
// be refused, so -1 afterwards means that no DM_DROP arrived.
int32_t gDropResult = -1;

// Passes both stages of a drag to the same handler: with DROP_TEST its answer becomes the drop or
// no-drop indicator, with DROP_OPEN its result is kept in gDropResult for the test to read.
MRESULT dropProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case DM_DRAGOVER:
      return MRFROMLONG(handleDroppedFiles(static_cast<DRAGINFO*>(PVOIDFROMMP(mp1)), DROP_TEST) ? DOR_DROP : DOR_NODROP);
    case DM_DROP:
      gDropResult = handleDroppedFiles(static_cast<DRAGINFO*>(PVOIDFROMMP(mp1)), DROP_OPEN);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

// The steps are queued before loadPicture because that call returns only once the dialog has
// closed. They copy what they see into locals, which are checked after the call.
TEST_F(FileTest, TheOpenDialogStartsWithTheRememberedTypeAndOffersTheFileSettings) {
  FileSettingsDialog settings;
  app.fileSettingsDialog = &settings;
  PictureWindow* grey = make(PIC_KIND_GRAY8, 12, 8);
  ASSERT_TRUE(write(grey, FILE_TYPE_PNG, path("holiday.png")));
  ASSERT_TRUE(write(grey, FILE_TYPE_BMP, path("other.bmp")));
  config.set("PICTURE_LOADPATH", (dir + "/").c_str());
  config.setLong("FILETYPE_FOR_LOADPICTURE", FILE_TYPE_PNG);
  std::string field, title, options, quality;
  bool fileDialogEnabled = true;
  HWND fileDialog = 0;
  // Finds the dialog by its name field and keeps the handle for the two later steps. The last
  // click opens the file settings, so the next step looks for a different window.
  drv.whenIdle([&] {
    fileDialog = dialogWith(DID_FILENAME_ED);
    field = drv.text(WinWindowFromID(fileDialog, DID_FILENAME_ED));
    title = drv.text(WinWindowFromID(fileDialog, FID_TITLEBAR));
    options = drv.text(WinWindowFromID(fileDialog, DID_APPLY_PB));
    EXPECT_EQ(fileDialogOpen(), 1);
    EXPECT_TRUE(drv.saveScreenshot("file-open-dialog.png"));
    clickItem(fileDialog, DID_APPLY_PB);
  });
  drv.whenIdle([&] {
    HWND s = dialogWith(1309);
    ASSERT_TRUE(s);
    quality = drv.text(WinWindowFromID(s, 1309));
    fileDialogEnabled = drv.enabled(fileDialog);
    // A click on the file dialog behind does not bring it above its child.
    drv.click(fileDialog, 20, 20);
    // Gives the click time to be handled, so that the check which follows sees the settled
    // activation.
    drv.pumpFor(50);
    EXPECT_TRUE(drv.active(s));
    EXPECT_TRUE(drv.saveScreenshot("file-open-dialog-settings.png"));
    clickItem(s, 1422);
  });
  // The settings dialog was closed by the step before, so the name typed here goes to the file
  // dialog again and Enter ends loadPicture.
  drv.whenIdle([&] {
    typeName(fileDialog, "holiday.png");
    drv.key(VK_NEWLINE);
  });
  PictureWindow* w = loadPicture(0, nullptr, 1, 1);
  drv.runSteps();
  // The fixture's open() is not used here, so the record is listed by hand for TearDown to
  // destroy.
  if (w) records.push_back(w);
  EXPECT_EQ(field, "*.PNG");
  EXPECT_EQ(title, "Load Picture");
  EXPECT_EQ(options, "Options");
  EXPECT_EQ(quality, "75");
  EXPECT_FALSE(fileDialogEnabled);
  ASSERT_TRUE(w);
  EXPECT_STREQ(w->fileName, path("holiday.png").c_str());
  EXPECT_EQ(fileDialogOpen(), 0);
  // The application record points at a local object, so the pointer is cleared before that object
  // goes out of scope.
  app.fileSettingsDialog = nullptr;
}

TEST_F(FileTest, TheSaveDialogGivesTheNameTheTypesExtensionAndAsksBeforeReplacing) {
  PictureWindow* w = make(PIC_KIND_COLOR24, 10, 10);
  replaceNameForTest(w, path("holiday.jpg"));
  w->fileType = FILE_TYPE_JPEG;
  // The extension is upper case because the dialog builds "holiday.PNG". On a case-sensitive file
  // system "holiday.png" would be a different file and no question would come up.
  put(path("holiday.PNG"), "keep me");
  std::string before, after, question;
  drv.whenIdle([&] {
    HWND d = dialogWith(DID_FILENAME_ED);
    before = drv.text(WinWindowFromID(d, DID_FILENAME_ED));
    chooseType(d, "PNG");
    after = drv.text(WinWindowFromID(d, DID_FILENAME_ED));
    EXPECT_TRUE(drv.saveScreenshot("file-save-dialog.png"));
    drv.key(VK_NEWLINE);
  });
  // Answering No returns to the save dialog with the name kept. The next step's Enter therefore
  // raises the same question again, and the last step answers Yes.
  drv.whenIdle([&] {
    HWND box = dialogWith(MBID_NO);
    ASSERT_TRUE(box);
    question = drv.text(WinWindowFromID(box, 0)) + drv.text(box);
    clickItem(box, MBID_NO);
  });
  drv.whenIdle([&] { drv.key(VK_NEWLINE); });
  drv.whenIdle([&] { clickItem(dialogWith(MBID_YES), MBID_YES); });
  app.saveDirectory = dir + "/";
  ASSERT_EQ(savePicture(w, 1, SAVE_PART_PICTURE, 1), 1);
  drv.runSteps();
  EXPECT_EQ(before, "holiday.JPG");
  EXPECT_EQ(after, "holiday.PNG");
  // The old content was plain text, so finding a PNG here proves that Yes replaced the file.
  EXPECT_EQ(detectFileType(path("holiday.PNG").c_str()), FILE_TYPE_PNG);
  EXPECT_EQ(w->fileType, FILE_TYPE_PNG);
  EXPECT_STREQ(app.settings.recentFiles[0], path("holiday.PNG").c_str());
}

// A remembered folder too deep for the dialog's full name (260 bytes) still opens the dialog:
// in the nearest existing folder above it whose path fits, else in the home folder.
TEST_F(FileTest, AFolderTooDeepForTheDialogStartsItInTheNearestFolderAboveThatFits) {
  // The scratch directory's name has 23 bytes, so level1 has 23 + 1 + 120 = 144 and level2 144 + 1
  // + 100 = 245. With "/holiday.PNG" level2 comes to 257 bytes and still fits in 260, while level3
  // has 346 on its own.
  const std::string level1 = path(std::string(120, 'a'));
  const std::string level2 = level1 + "/" + std::string(100, 'b');  // 245 bytes
  const std::string level3 = level2 + "/" + std::string(100, 'c');
  // The expected folders rest on this length. A scratch directory with a longer or shorter name
  // would shift which level is the last to fit, so the test stops here.
  ASSERT_EQ(level2.size(), 245u);
  // Deeper than any path the file driver takes (more than 515 bytes).
  const std::string level5 = level3 + "/" + std::string(100, 'd') + "/" + std::string(100, 'e');
  // mkdir makes one level at a time, so parents stand before their children in the list.
  for (const std::string& d : {level1, level2, level3, level3 + "/" + std::string(100, 'd'), level5})
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
  PictureWindow* w = make(PIC_KIND_GRAY8, 8, 8);
  replaceNameForTest(w, path("holiday.png"));
  w->fileType = FILE_TYPE_PNG;
  // The value is copied because setenv may invalidate the pointer from getenv. The flag keeps an
  // unset HOME apart from an empty one, so that the end of the test can restore either.
  const char* oldHome = std::getenv("HOME");
  const std::string keptHome = oldHome ? oldHome : "";
  const bool hadHome = oldHome != nullptr;
  // Makes the scratch directory the home folder, so the last case has a known answer. Its
  // remembered folder is a single relative name of 300 bytes with no existing folder above it.
  setenv("HOME", dir.c_str(), 1);
  // One remembered folder and what the dialog should make of it: the setting's key and value, the
  // call that opens the dialog and checks its cancelled result, then the folder and name field
  // expected. The first member labels a failure.
  struct Case {
    const char* what;
    const char* key;
    std::string remembered;
    std::function<void()> open;
    std::string folder, field;
  } cases[] = {
      {"load", "PICTURE_LOADPATH", level3 + "/", [] { EXPECT_EQ(loadPicture(0, nullptr, 1, 1), nullptr); },
       level2, "*.*"},
      {"mask", "PICTURE_MASKPATH", level3 + "/", [w] { EXPECT_EQ(loadMask(w, nullptr), 0); }, level2, "*.*"},
      {"save", "PICTURE_SAVEPATH", level3 + "/",
       [w] { EXPECT_EQ(savePicture(w, 1, SAVE_PART_PICTURE, 1), 0); }, level2, "holiday.PNG"},
      {"save, deeper than the driver takes", "PICTURE_SAVEPATH", level5 + "/",
       [w] { EXPECT_EQ(savePicture(w, 1, SAVE_PART_PICTURE, 1), 0); }, level2, "holiday.PNG"},
      // Gone from the disk: the nearest folder above that is there.
      {"gone", "PICTURE_LOADPATH", level2 + "/gone/" + std::string(100, 'g') + "/",
       [] { EXPECT_EQ(loadPicture(0, nullptr, 1, 1), nullptr); }, level2, "*.*"},
      {"home", "PICTURE_LOADPATH", std::string(300, 'r') + "/",
       [] { EXPECT_EQ(loadPicture(0, nullptr, 1, 1), nullptr); }, dir, "*.*"},
  };
  for (Case& c : cases) {
    config.set(c.key, c.remembered.c_str());
    // Stays as it is if no dialog appears, which makes the failed comparison readable.
    std::string folder = "(no dialog)", field;
    drv.whenIdle([&] {
      HWND d = dialogWith(DID_FILENAME_ED);
      if (!d) return;
      folder = drv.text(WinWindowFromID(d, DID_DIRECTORY_TXT));
      field = drv.text(WinWindowFromID(d, DID_FILENAME_ED));
      // Cancelling ends the call in c.open(), and leaves no dialog behind for the next case.
      clickItem(d, DID_CANCEL);
    });
    c.open();
    drv.runSteps();
    EXPECT_EQ(folder, c.folder) << c.what;
    EXPECT_EQ(field, c.field) << c.what;
    EXPECT_EQ(fileDialogOpen(), 0) << c.what;
  }
  // The environment belongs to the whole process, so tests that run later would otherwise inherit
  // the scratch directory as their home.
  if (hadHome) setenv("HOME", keptHome.c_str(), 1); else unsetenv("HOME");
}

// A name typed into Save As whose directory does not exist: the user is told which directory,
// and the dialog stays open with the name to correct.
TEST_F(FileTest, SaveAsIntoADirectoryThatDoesNotExistSaysSoAndStaysOpen) {
  PictureWindow* w = make(PIC_KIND_GRAY8, 8, 8);
  replaceNameForTest(w, path("holiday.bmp"));
  w->fileType = FILE_TYPE_BMP;
  const std::string typed = path("nonexist/x.bmp");
  std::string told, field;
  bool stays = false;
  drv.whenIdle([&] {
    typeName(dialogWith(DID_FILENAME_ED), typed);
    drv.key(VK_NEWLINE);
  });
  // If no message box came up, the placeholder text is recorded instead and nothing is clicked, so
  // the comparison of the text reports the failure.
  drv.whenIdle([&] {
    const HWND box = dialogWith(1000);  // the message box's text
    told = box ? drv.text(WinWindowFromID(box, 1000)) : "(nothing said)";
    if (box) clickItem(box, MBID_OK);
  });
  // Besides reading the field, this step has to cancel the dialog, since savePicture returns only
  // when it closes.
  drv.whenIdle([&] {
    const HWND d = dialogWith(DID_FILENAME_ED);
    stays = d != 0;
    field = drv.text(WinWindowFromID(d, DID_FILENAME_ED));
    if (d) clickItem(d, DID_CANCEL);
  });
  app.saveDirectory = dir + "/";
  EXPECT_EQ(savePicture(w, 1, SAVE_PART_PICTURE, 1), 0);
  drv.runSteps();
  // The message names the typed path without its last part: for "nonexist/x.bmp" in the scratch
  // directory that is "nonexist" there.
  EXPECT_EQ(told, "The directory\n" + path("nonexist") + "\ndoes not exist.");
  EXPECT_TRUE(stays);
  EXPECT_EQ(field, typed);
  EXPECT_EQ(fileDialogOpen(), 0);
}

TEST_F(FileTest, TheFileSettingsClampWhatIsTypedAndDefaultsWaitForOk) {
  FileSettingsDialog settings;
  app.settings.jpegQuality = 50;
  app.settings.fileIconSize = 40;
  // What a user types into a spin button, then the focus moves on.
  auto typeInto = [&](HWND d, USHORT id, const char* text) {
    // Setting the text alone does not leave the field. Moving the focus to another item does, as
    // it would when a user goes on to the next one.
    WinSetDlgItemText(d, id, text);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, 1307));
  };
  // Each step runs after the commands of the one before were handled.
  auto steps = [&](std::vector<std::function<void(HWND)>> list) {
    // The function is captured by value because the list is gone when the helper returns, long
    // before the steps run. The dialog is looked up anew in each step, since show() is called
    // several times.
    for (auto& f : list) drv.whenIdle([this, f] { f(dialogWith(1309)); });
  };
  // Default, then Cancel: nothing changes.
  std::string shown;
  // The stored quality is 50 and the default 75, so seeing 75 in the field while 50 stays in the
  // settings shows that Default changed the dialog alone.
  steps({[&](HWND d) { clickItem(d, 1420); },
         [&](HWND d) {
           shown = drv.text(WinWindowFromID(d, 1309));
           clickItem(d, 1422);
         }});
  EXPECT_EQ(settings.show(), 0u);
  drv.runSteps();
  EXPECT_EQ(shown, "75");
  EXPECT_EQ(app.settings.jpegQuality, 50);
  // Typed values out of range are stored clamped.
  steps({[&](HWND d) {
           typeInto(d, 1309, "150");
           typeInto(d, 1428, "8");
           clickItem(d, 1430);
         },
         [&](HWND d) {
           // Read before OK is clicked: the typed 150 already shows as 100, so the field is
           // corrected while the dialog is still open.
           shown = drv.text(WinWindowFromID(d, 1309));
           EXPECT_TRUE(drv.saveScreenshot("file-settings-dialog.png"));
           clickItem(d, 1421);
         }});
  EXPECT_EQ(settings.show(), 1u);
  drv.runSteps();
  EXPECT_EQ(shown, "100");
  EXPECT_EQ(app.settings.jpegQuality, 100);
  // The typed 8 lies below the smallest icon size and is raised to 16.
  EXPECT_EQ(app.settings.fileIconSize, 16);
  EXPECT_EQ(app.settings.createFileIcon, 1);
  // Default, then OK: the table's defaults.
  steps({[&](HWND d) { clickItem(d, 1420); }, [&](HWND d) { clickItem(d, 1421); }});
  // The round before left quality 100, icon size 16 and file icons on, so 75, 32 and 0 below can
  // come only from the defaults.
  EXPECT_EQ(settings.show(), 1u);
  drv.runSteps();
  EXPECT_EQ(app.settings.jpegQuality, 75);
  EXPECT_EQ(app.settings.writeOs2Bmp, 1);
  EXPECT_EQ(app.settings.pngMaskToAlpha, 1);
  EXPECT_EQ(app.settings.pngCompression, -1);
  EXPECT_EQ(app.settings.fileIconSize, 32);
  EXPECT_EQ(app.settings.createFileIcon, 0);
}

TEST_F(FileTest, TheRecentFilesDialogStoresItsSwitchesAndClearsTheList) {
  RecentFilesDialog dialog;
  config.setLong("CONFIG_RUF_SAVING", 0);
  // The list holds ten names, newest first. After f0 to f10 slot 0 is f10, slot 9 is f1 and f0 has
  // dropped out.
  for (int i = 0; i < 11; ++i) addRecentFile(path("f" + std::to_string(i)).c_str(), 0);
  EXPECT_STREQ(app.settings.recentFiles[0], path("f10").c_str());
  EXPECT_STREQ(app.settings.recentFiles[9], path("f1").c_str());  // the oldest went out
  addRecentFile(path("F5").c_str(), 0);                          // another file on Linux
  // Already listed, so it moves to the front without a second entry and pushes "F5" to slot 1.
  // Names that differ in case count as different.
  addRecentFile(path("f5").c_str(), 0);                          // moves up
  EXPECT_STREQ(app.settings.recentFiles[0], path("f5").c_str());
  EXPECT_STREQ(app.settings.recentFiles[1], path("F5").c_str());
  bool savingShown = true;
  drv.whenIdle([&] {
    HWND d = dialogWith(3115);
    savingShown = WinSendDlgItemMsg(d, 3120, BM_QUERYCHECK, 0, 0) != 0;
    clickItem(d, 3115);  // clear all entries
    clickItem(d, 3121);  // clear on exit
    clickItem(d, 3117);  // cancel: the list stays empty, the switch unchanged
  });
  EXPECT_EQ(dialog.show(), 0u);
  drv.runSteps();
  EXPECT_FALSE(savingShown);
  // Clearing takes effect at once and Cancel does not bring the names back, unlike the switch,
  // which was never written to the configuration.
  for (char* slot : app.settings.recentFiles) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(config.get("CONFIG_RUF_CLEARONEXIT"), nullptr);
  drv.whenIdle([&] {
    HWND d = dialogWith(3115);
    clickItem(d, 3121);
    clickItem(d, 3116);
  });
  EXPECT_EQ(dialog.show(), 1u);
  drv.runSteps();
  // The fallback given in each of these reads is the opposite of the expected value, so a key the
  // dialog failed to store would not pass unnoticed.
  EXPECT_EQ(config.getLong("CONFIG_RUF_CLEARONEXIT", 0), 1);
  EXPECT_EQ(config.getLong("CONFIG_RUF_SAVING", 1), 0);
  EXPECT_EQ(config.getLong("CONFIG_RUF_LOAD", 0), 1);
}

TEST_F(FileTest, TheAnimationDialogClampsItsFieldsAndMarksThePictureChanged) {
  AnimationDialog dialog;
  PictureWindow* bw = make(PIC_KIND_BW, 8, 8);
  app.settings.currentPicture = bw;
  // No steps are queued for this call, so it has to return without waiting for a dialog.
  EXPECT_EQ(dialog.openFor(), 0u);  // nothing for a black-and-white picture
  PictureWindow* w = make(PIC_KIND_GRAY8, 8, 8);
  app.settings.currentPicture = w;
  std::vector<std::string> shown;
  auto set = [&](HWND d, USHORT id, const char* text) { WinSetDlgItemText(d, id, text); };
  drv.whenIdle([&] {
    HWND d = dialogWith(3451);
    for (USHORT id : {3460, 3458, 3462, 3451, 3456, 3454, 3449})
      shown.push_back(drv.text(WinWindowFromID(d, id)));
    clickItem(d, 503);  // Forward off leaves Backward on
    set(d, 3451, "5");
    set(d, 3460, "0");
    set(d, 3449, "12");
    clickItem(d, 3465);
  });
  EXPECT_EQ(dialog.openFor(), 1u);
  drv.runSteps();
  // In the order of the ids read above, so 175 belongs to item 3451 and "1.00" to item 3449.
  EXPECT_EQ(shown, (std::vector<std::string>{"4", "4", "16", "175", "0", "0", "1.00"}));
  // The typed 5 is raised to 10, the 0 columns to 1, and the gamma of 12 is lowered to 9.9.
  EXPECT_EQ(w->animation.speed, 10);
  EXPECT_EQ(w->animation.columns, 1);
  EXPECT_FLOAT_EQ(w->animation.gamma, 9.9f);
  EXPECT_EQ(w->animation.playFlags, 2u);
  EXPECT_EQ(w->pictureChanged, 1);
  // TearDown destroys the record, so the settings must not keep pointing at it.
  app.settings.currentPicture = nullptr;
}

TEST_F(FileTest, AFileIconShowsWhatWasSaved) {
  // The layout: 640 x 480 at 32 gives a 32 x 24 thumbnail 4 rows up.
  PictureWindow* big = make(PIC_KIND_COLOR24, 640, 480);
  // Scaled by 1/20 the picture is 32 x 24, which leaves 8 of the 32 rows free, 4 on either side.
  // Rows 4 to 27 are therefore covered, and the checks below take the rows at both borders.
  const std::vector<BYTE> icon = buildFileIcon(big->picture, big->kind, nullptr, 0, 32);
  // After 58 bytes of headers come two one-bit masks of 32 rows each, 4 bytes a row, then 32 rows
  // of 96 bytes in true colour.
  ASSERT_EQ(icon.size(), 52u + 6 + 4 * 64 + 96 * 32);
  // Skips the headers and the first of the two masks, 4 * 32 = 128 bytes.
  const BYTE* andMask = icon.data() + 58 + 4 * 32;
  EXPECT_EQ(andMask[3 * 4], 0xFF);        // row 3 of the and-mask: transparent
  EXPECT_EQ(andMask[4 * 4], 0x00);        // row 4: covered
  EXPECT_EQ(andMask[27 * 4], 0x00);
  EXPECT_EQ(andMask[28 * 4], 0xFF);
  PictureWindow* greyPicture = make(PIC_KIND_GRAY8, 30, 30);
  const std::vector<BYTE> grey = buildFileIcon(greyPicture->picture, PIC_KIND_GRAY8, nullptr, 0, 16);
  // The 3 * 258 bytes are a 6-byte header and 256 palette entries of 3 bytes. The masks take 4
  // bytes for each of 2 * 16 rows, as rows are padded to 4 bytes, and the pixels one byte each.
  ASSERT_EQ(grey.size(), 52u + 3 * 258 + 4 * 32 + 16 * 16);
  EXPECT_EQ(grey[56], 8);  // 8 bits with a 256-entry grey ramp
  // The palette starts at byte 58, so this is the first byte of entry 200, which in a grey ramp
  // equals its index.
  EXPECT_EQ(grey[58 + 3 * 200], 200);

  // Saved with the setting on: the thumbnail of the picture, or of the mask for a mask save.
  setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
  app.settings.createFileIcon = 1;
  app.settings.fileIconSize = 200;  // clamped to 64 when read
  PictureWindow* w = make(PIC_KIND_COLOR24, 20, 20);
  std::memset(w->picture.data, 0, rasterByteSize(w->picture));
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) rowAt(w->picture, y)[3 * x + 2] = 255;  // red
  PictureWindow::allocMasks(w, ALLOC_MASK);
  // A grey of 90, or 0x5A, cannot be mistaken for the red of the picture, so the colour tells
  // which of the two a thumbnail was made from.
  std::memset(w->mask.data, 90, rasterByteSize(w->mask));
  replaceNameForTest(w, path("red.bmp"));
  w->fileType = FILE_TYPE_BMP;
  filetest::setName(w->maskFileName, path("mask.bmp"));
  w->maskFileType = FILE_TYPE_BMP;
  ASSERT_EQ(savePicture(w, 0, SAVE_PART_PICTURE, 0), 1);
  ASSERT_EQ(savePicture(w, 0, SAVE_PART_MASK, 0), 1);
  // Returns the middle pixel of a saved file's thumbnail as 0xRRGGBB. Following the desktop
  // thumbnail convention, the thumbnail is named by the MD5 of the file's URI, computed here with
  // md5sum so that the check does not depend on the code under test.
  auto centre = [&](const std::string& file) {
    const std::string uri = "file://" + file;
    char md5[64];
    const std::string cmd = "printf '%s' '" + uri + "' | md5sum | cut -c1-32";
    FILE* p = popen(cmd.c_str(), "r");
    EXPECT_TRUE(p && fgets(md5, sizeof md5, p));
    if (p) pclose(p);
    // Cuts off the newline that fgets keeps after the 32 hex digits.
    md5[32] = 0;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string thumb = path("cache") + "/thumbnails/normal/" + md5 + ".png";
    EXPECT_TRUE(png_image_begin_read_from_file(&image, thumb.c_str())) << thumb;
    // Must be set between the two libpng calls: the buffer size is worked out from it, and the
    // pixels are converted to it when they are read.
    image.format = PNG_FORMAT_RGBA;
    std::vector<BYTE> px(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr));
    EXPECT_EQ(image.width, 64u);
    // Row 32, column 32 at 4 bytes a pixel: (32 * 64 + 32) * 4 = 8320 for a width of 64.
    const size_t at = (32 * image.width + 32) * 4;
    return px.size() > at + 3 ? (px[at] << 16) | (px[at + 1] << 8) | px[at + 2] : -1;
  };
  EXPECT_EQ(centre(path("red.bmp")), 0xFF0000);
  EXPECT_EQ(centre(path("mask.bmp")), 0x5A5A5A);
  unsetenv("XDG_CACHE_HOME");
}

TEST_F(FileTest, DroppedFilesOpenAndTheRestIsRefusedWithTheMessage) {
  WinRegisterClass(drv.hab(), "FileTestDrop", dropProc, 0, 0);
  HWND target = WinCreateWindow(app.mainClient, "FileTestDrop", "", WS_VISIBLE, 0, 0, 300, 200,
                                app.mainClient, HWND_TOP, 5, nullptr, nullptr);
  PictureWindow* grey = make(PIC_KIND_GRAY8, 6, 6);
  ASSERT_TRUE(write(grey, FILE_TYPE_BMP, path("one.bmp")));
  // The name promises a PNG but the content is none, so the file gets as far as being loaded and
  // fails there.
  put(path("text.png"), "no picture");
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  // Nothing but a folder: refused while dragging, no drop.
  gDropResult = -1;
  drv.dropFiles({path("folder")}, target, 50, 50);
  // The drag test refused the folder, so no DM_DROP was sent and the marker is untouched.
  EXPECT_EQ(gDropResult, -1);
  // A picture among them: the drop opens it, the others show the load message.
  const HWND client = app.mainClient;
  app.mainClient = 0;  // the pictures open as records, without windows
  boxes().clear();
  drv.dropFiles({path("folder"), path("one.bmp"), path("text.png")}, target, 50, 50);
  app.mainClient = client;
  EXPECT_EQ(gDropResult, 1);
  // One box for the folder and one for text.png. The picture opens without any.
  EXPECT_EQ(boxes().size(), 2u);
  EXPECT_STREQ(app.settings.recentFiles[0], path("one.bmp").c_str());
  // While a file dialog runs drops are refused.
  app.fileDialogWindow = target;
  gDropResult = -1;
  drv.dropFiles({path("one.bmp")}, target, 50, 50);
  EXPECT_EQ(gDropResult, -1);
  app.fileDialogWindow = 0;
  WinDestroyWindow(target);
}

TEST_F(FileTest, NamedListsFillTheirControlAndReleaseLater) {
  NamedList list;
  // Names are cut to 255 bytes, so 300 characters go in and 255 come out.
  NamedEntry* a = new NamedEntry(std::string(300, 'x').c_str());
  NamedEntry* b = new NamedEntry("\xC3\xA4");
  EXPECT_EQ(std::strlen(a->name()), 255u);
  list.add(a);
  list.insert(b, 0);
  EXPECT_STREQ(list.nameAt(0), "\xC3\xA4");
  // Inserting at 0 moved the first entry to the end, and index -1 gives the last entry.
  EXPECT_STREQ(list.nameAt(-1), a->name());
  list.fillControl(0);  // unbound: nothing happens
  NamedList other;
  other.add(a);
  list.clear();
  EXPECT_EQ(list.count(), 0);
  // Clearing empties the list at once but puts off releasing its entries, so the count is exact
  // only after this call.
  flushDeferredReleases();
  // Three holders had the entry: its creator and both lists. The first list has let go, which
  // leaves 2.
  EXPECT_EQ(a->count(), 2);  // the other list and the creator keep it
  EXPECT_EQ(list.removeAt(3), nullptr);
  other.clear();
  // The creator's own hold is given up last, after both lists have been cleared.
  a->releaseNow();
  b->releaseNow();
  flushDeferredReleases();
}
