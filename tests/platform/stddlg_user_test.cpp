// The standard dialogs as a user meets them: the font dialog's layout, the file dialog's type
// choice and Cancel, and their texts in the language the program gives the window system.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "dlg_test_support.h"
#include "platform/pm_texts.h"
#include "platform/sys/file_types.h"
#include "sys_test_dir.h"

using namespace dlgtest;

namespace {

// Opens the font, file and message dialogs as a program would and works them with keys, clicks and
// text changes. Each dialog call blocks, so steps queued with whenIdle run inside it, find the
// dialog through openDialogWith by a control that it alone has, and copy texts, positions or
// pixels into locals that are checked after the call. Two helper structs change process-wide state
// for one scope and put it back in their destructors: TypeDatabase the environment that file types
// are read from, GivenTexts the table of standard texts.
HWND openDialogWith(USHORT id) {
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (WinIsWindowVisible(h) && WinWindowFromID(h, id)) return h;
  return 0;
}

// Bands of lines of a list that hold anything but its white background: texts and the
// highlighted row.
std::vector<std::pair<LONG, LONG>> inkBands(pmtest::Driver& drv, HWND h) {
  SWP s;
  WinQueryWindowPos(h, &s);
  std::vector<std::pair<LONG, LONG>> bands;
  bool in = false;
  // Goes from the top line down, as y grows upwards, and leaves out two lines at either edge. Just
  // the left half of each line is looked at, and a line counts as soon as one pixel is not white.
  for (LONG y = s.cy - 3; y >= 2; --y) {
    bool ink = false;
    for (LONG x = 3; x < s.cx / 2 && !ink; ++x) ink = drv.pixelIn(h, x, y) != 0xFFFFFF;
    if (ink && !in) bands.push_back({y, y});
    if (ink) bands.back().second = y;
    in = ink;
  }
  return bands;
}

TEST(StdDlgUser, FontDialogShowsTheSampleUnderTheChoicesAndEveryStyleWhole) {
  DlgFixture fx;
  FONTDLG fd{};
  char family[32] = "";
  fd.cbSize = sizeof fd;
  fd.pszFamilyname = family;
  fd.usFamilyBufLen = sizeof family;
  fd.fxPointSize = MAKEFIXED(12, 0);
  fd.fl = FNTS_CENTER;
  SWP style{}, group{}, sample{};
  std::vector<std::pair<LONG, LONG>> rows;
  SWP list{};
  fx.drv.whenIdle([&] {
    HWND dlg = openDialogWith(DID_SAMPLE);
    WinQueryWindowPos(WinWindowFromID(dlg, DID_STYLE), &style);
    WinQueryWindowPos(WinWindowFromID(dlg, DID_SAMPLE_GROUPBOX), &group);
    WinQueryWindowPos(WinWindowFromID(dlg, DID_SAMPLE), &sample);
    // A click near the right end of the style field drops its list down; the next step measures
    // that list.
    inputClick(WinWindowFromID(dlg, DID_STYLE), style.cx - 5, style.cy / 2);
  });
  fx.drv.whenIdle([&] {
    HWND l = fx.drv.findByClass("#7");
    WinQueryWindowPos(l, &list);
    rows = inkBands(fx.drv, l);
    fx.drv.saveScreenshot("fontdlg_styles.png");
    // This Esc is for the dropped list; the one in the next step ends the dialog.
    inputKey(VK_ESC);
  });
  fx.drv.whenIdle([&] { inputKey(VK_ESC); });
  WinFontDlg(HWND_DESKTOP, 0, &fd);
  // No empty band between the choices and the sample, nor above the sample in its group.
  EXPECT_LE(style.y - (group.y + group.cy), 6);
  // `y` is a control's lower edge, so y + cy is its upper edge. The difference is the gap between
  // the top of the group box and the top of the sample.
  EXPECT_LE(group.y + group.cy - (sample.y + sample.cy), 20);
  // The four styles, each whole, and no row left empty below them.
  ASSERT_EQ(rows.size(), 4u);
  // Distance between the tops of the last two rows, taken as the height of one row.
  LONG pitch = rows[2].first - rows[3].first;
  EXPECT_GT(rows[3].second - 2, 0);
  // Less than one row's height is left below the last row, so no empty fifth row fits in.
  EXPECT_LT(rows[3].second, pitch);
}

// The file-type database the tests use instead of the system's.
struct TypeDatabase {
  // Must exist before the dialog looks up its types. The two flags tell a variable that was unset
  // from one that was empty, a difference the saved strings cannot hold.
  TempDir dir;
  std::string oldHome, oldDirs;
  bool hadHome, hadDirs;
  TypeDatabase() {
    const char* h = std::getenv("XDG_DATA_HOME");
    const char* d = std::getenv("XDG_DATA_DIRS");
    hadHome = h, hadDirs = d;
    oldHome = h ? h : "", oldDirs = d ? d : "";
    mkdir((dir / "mime").c_str(), 0755);
    // Lines have the form weight:type:pattern. The comment and the broken line are there to be
    // passed over.
    dir.write("mime/globs2",
              "# comment\n50:image/jpeg:*.jpg\n50:image/jpeg:*.jpeg\n50:image/png:*.png\n"
              "50:image/x-portable-anymap:*.pnm\nbroken line\n50:text/plain:*.txt\n");
    // `none` is never created, so the user's own type database adds nothing to the test's.
    setenv("XDG_DATA_HOME", (dir / "none").c_str(), 1);
    setenv("XDG_DATA_DIRS", dir.path.c_str(), 1);
  }
  ~TypeDatabase() {
    // A variable that was not there before is removed again; an empty value would not be the same
    // to later code.
    if (hadHome) setenv("XDG_DATA_HOME", oldHome.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    if (hadDirs) setenv("XDG_DATA_DIRS", oldDirs.c_str(), 1); else unsetenv("XDG_DATA_DIRS");
  }
};

// Without a hook of the program, the type box filters the file list by itself; Cancel hands
// back no name.
TEST(StdDlgUser, FileDialogTypeFiltersTheFilesAndCancelReturnsNoName) {
  DlgFixture fx;
  TypeDatabase types;
  TempDir files;
  for (const char* n : {"a.jpg", "b.JPEG", "c.png", "d.txt", "e.IMG"}) files.write(n, "x");
  // Each row holds one type name, and the row with a null pointer ends the list. IMG has no entry
  // in the test's database, yet choosing it must still find e.IMG.
  PSZ typeList[][1] = {{const_cast<char*>("JPEG")}, {const_cast<char*>("PNG")}, {const_cast<char*>("IMG")},
                       {nullptr}};
  FILEDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FDS_CENTER | FDS_FILTERUNION | FDS_OPEN_DIALOG;
  fd.papszITypeList = typeList;
  fd.pszIType = const_cast<char*>("JPEG");
  // `fd` starts zeroed and one byte is kept back, so the path stays terminated even if it is cut.
  // The slash at its end makes it a directory with no file name.
  std::strncpy(fd.szFullFile, (files.path + "/").c_str(), sizeof fd.szFullFile - 1);
  std::vector<std::string> jpeg, png, img, all;
  fx.drv.whenIdle([&] {
    HWND dlg = openDialogWith(DID_FILES_LB);
    HWND lb = WinWindowFromID(dlg, DID_FILES_LB), combo = WinWindowFromID(dlg, DID_FILTER_CB);
    jpeg = listTexts(lb);
    // Changing the text of the type box must refilter the list at once, since the list is read on
    // the next line within the same step.
    WinSetWindowText(combo, "PNG");
    png = listTexts(lb);
    WinSetWindowText(combo, "IMG");
    img = listTexts(lb);
    WinSetWindowText(combo, "<All Files>");
    all = listTexts(lb);
    // With a file selected, the empty szFullFile at the end shows that Cancel drops a name that
    // was there.
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));  // a name in the field
    inputClickItem(dlg, DID_CANCEL);
  });
  WinFileDlg(HWND_DESKTOP, 0, &fd);
  EXPECT_EQ(jpeg, (std::vector<std::string>{"a.jpg", "b.JPEG"}));
  EXPECT_EQ(png, (std::vector<std::string>{"c.png"}));
  EXPECT_EQ(img, (std::vector<std::string>{"e.IMG"}));
  EXPECT_EQ(all.size(), 5u);
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
  EXPECT_STREQ(fd.szFullFile, "");
}

TEST(StdDlgUser, FileTypePatternsComeFromTheMimeGlobs) {
  // For JPEG the type is compared without regard to case and with or without `x-`, so the first
  // three lines count and *.JPE comes back as *.jpe, its `cs` field ignored. The bracket pattern,
  // README, the lines without a proper type and video/x-mjpeg give nothing. The results keep the
  // order of the lines.
  const char* text = "50:image/jpeg:*.jpg\n40:image/JPEG:*.JPE:cs\n50:image/x-jpeg:*.jfif\n"
                     "50:image/jpeg:*.j[pe]g\n50:image/jpeg:README\n:\n::\n50:imagejpeg:*.x\n"
                     "50:video/x-mjpeg:*.mjpg\n50:image/png:*.png";
  EXPECT_EQ(virel::sys::mimeGlobPatterns(text, "JPEG"),
            (std::vector<std::string>{"*.jpg", "*.jpe", "*.jfif"}));
  EXPECT_TRUE(virel::sys::mimeGlobPatterns(text, "").empty());
  EXPECT_TRUE(virel::sys::mimeGlobPatterns("", "JPEG").empty());
}

// The texts a program gives the window system, put back to English at the end.
struct GivenTexts {
  explicit GivenTexts(const std::vector<std::pair<ULONG, const char*>>& texts) {
    for (const auto& t : texts) EXPECT_TRUE(WinSetStandardText(t.first, t.second));
  }
  ~GivenTexts() {
    // Resets every id below STX_COUNT, not just the given ones, so no text leaks into later tests.
    for (ULONG id = 0; id < STX_COUNT; ++id) WinSetStandardText(id, nullptr);
  }
};

// The labels, buttons and list entries of the standard dialogs come from the table the program
// fills; an id without a text of the program's keeps the English one.
TEST(StdDlgUser, TheStandardDialogsSpeakTheLanguageTheProgramGave) {
  DlgFixture fx;
  TempDir files;
  files.write("a.png", "x");
  std::vector<std::string> fileTexts, fontTexts, styles, boxButtons;
  auto item = [&](HWND dlg, USHORT id) { return fx.drv.text(WinWindowFromID(dlg, id)); };
  // Starts at a value that no combination of the style bits gives, so the check below fails if the
  // font dialog sets nothing.
  LONG chosenStyle = -1;
  {
    // Lives until the inner block ends, which is why the last checks of the test see English
    // again. OK is left out on purpose of the check that it stays "OK". The literals are split
    // after \x96 and \x9F because a hex escape would also take in the following f or e as digits.
    GivenTexts german({{STX_FILE_DIRECTORIES, "~Verzeichnisse:"}, {STX_FILE_FILES, "~Dateien:"},
                       {STX_FILE_NAME, "Datei~name:"}, {STX_FILE_TYPE, "Datei~typ:"},
                       {STX_FILE_ALL_FILES, "<Alle Dateien>"}, {STX_CANCEL, "Abbrechen"},
                       {STX_FILE_OPEN_TITLE, "\xC3\x96" "ffnen"}, {STX_FONT_TITLE, "Schriftart"},
                       {STX_FONT_NAME, "~Name:"}, {STX_FONT_STYLE, "~Stil:"},
                       {STX_FONT_SIZE, "~Gr\xC3\xB6\xC3\x9F" "e:"}, {STX_FONT_SAMPLE, "Beispiel"},
                       {STX_FONT_REGULAR, "Normal"}, {STX_FONT_BOLD, "Fett"},
                       {STX_FONT_ITALIC, "Kursiv"}, {STX_FONT_BOLD_ITALIC, "Fett kursiv"},
                       {STX_YES, "~Ja"}, {STX_NO, "~Nein"}});
    PSZ typeList[][1] = {{const_cast<char*>("PNG")}, {nullptr}};
    FILEDLG fd{};
    fd.cbSize = sizeof fd;
    fd.fl = FDS_CENTER | FDS_OPEN_DIALOG;
    fd.papszITypeList = typeList;
    std::strncpy(fd.szFullFile, (files.path + "/").c_str(), sizeof fd.szFullFile - 1);
    fx.drv.whenIdle([&] {
      HWND dlg = openDialogWith(DID_FILES_LB);
      // The directories label is looked up by its text, the other controls by id. `fd` names no
      // type, so the type field shows the entry for all files.
      fileTexts = {item(dlg, FID_TITLEBAR),
                   fx.drv.findByText("~Verzeichnisse:", dlg) ? "~Verzeichnisse:" : "(no directories label)",
                   item(dlg, DID_FILES_TXT), item(dlg, DID_FILENAME_TXT), item(dlg, DID_FILTER_TXT),
                   item(dlg, DID_FILTER_CB), item(dlg, DID_OK), item(dlg, DID_CANCEL)};
      fx.drv.saveScreenshot("filedlg_german.png");
      inputClickItem(dlg, DID_CANCEL);
    });
    WinFileDlg(HWND_DESKTOP, 0, &fd);

    char family[32] = "";
    FONTDLG font{};
    font.cbSize = sizeof font;
    font.pszFamilyname = family;
    font.usFamilyBufLen = sizeof family;
    font.fxPointSize = MAKEFIXED(12, 0);
    font.fl = FNTS_CENTER;
    fx.drv.whenIdle([&] {
      HWND dlg = openDialogWith(DID_SAMPLE);
      fontTexts = {item(dlg, FID_TITLEBAR), item(dlg, DID_NAME_PREFIX), item(dlg, DID_STYLE_PREFIX),
                   item(dlg, DID_SIZE_PREFIX), item(dlg, DID_SAMPLE_GROUPBOX), item(dlg, DID_STYLE),
                   item(dlg, DID_OK), item(dlg, DID_CANCEL)};
      // Down acts on the focused control, so the style field gets the focus first; from "Normal"
      // one step leads to "Fett".
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_STYLE));
      inputKey(VK_DOWN);  // to "Fett"
    });
    // A step of its own, so that the key has been handled before the style is read and OK is
    // clicked.
    fx.drv.whenIdle([&] {
      HWND dlg = openDialogWith(DID_SAMPLE);
      styles.push_back(item(dlg, DID_STYLE));
      fx.drv.saveScreenshot("fontdlg_german.png");
      inputClickItem(dlg, DID_OK);
    });
    WinFontDlg(HWND_DESKTOP, 0, &font);
    // Keeps the bold and italic bits alone. A German style name must still lead to the same
    // FATTR_SEL bits as the English one.
    chosenStyle = font.fAttrs.fsSelection & (FATTR_SEL_BOLD | FATTR_SEL_ITALIC);

    // The same table also names the buttons of the message box; Cancel shares its text with the
    // dialogs.
    fx.drv.whenIdle([&] {
      HWND box = openDialogWith(MBID_YES);
      for (USHORT id : {MBID_YES, MBID_NO, MBID_CANCEL}) boxButtons.push_back(item(box, id));
      inputClickItem(box, MBID_NO);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Weiter?", nullptr, 0, MB_YESNOCANCEL | MB_QUERY), (ULONG)MBID_NO);
  }
  EXPECT_EQ(fileTexts, (std::vector<std::string>{"\xC3\x96" "ffnen", "~Verzeichnisse:", "~Dateien:",
                                                 "Datei~name:", "Datei~typ:", "<Alle Dateien>", "OK",
                                                 "Abbrechen"}));
  EXPECT_EQ(fontTexts, (std::vector<std::string>{"Schriftart", "~Name:", "~Stil:", "~Gr\xC3\xB6\xC3\x9F" "e:",
                                                 "Beispiel", "Normal", "OK", "Abbrechen"}));
  EXPECT_EQ(styles, std::vector<std::string>{"Fett"});
  EXPECT_EQ(chosenStyle, FATTR_SEL_BOLD);
  EXPECT_EQ(boxButtons, (std::vector<std::string>{"~Ja", "~Nein", "Abbrechen"}));
  // Given back, every text is English again.
  EXPECT_STREQ(WinQueryStandardText(STX_CANCEL), "Cancel");
  EXPECT_STREQ(WinQueryStandardText(STX_FILE_ALL_FILES), "<All Files>");
  // STX_COUNT is one past the last id: asking for it gives an empty text, and setting it is
  // refused.
  EXPECT_STREQ(WinQueryStandardText(STX_COUNT), "");
  EXPECT_FALSE(WinSetStandardText(STX_COUNT, "x"));
}

}  // namespace
