// Start-up and shutdown of the real program: the main window, the configuration it reads and
// writes, the command line and the language dialog.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/debug_panel.h"
#include "app/main_window.h"
#include "app/settings_store.h"
#include "resources/logo.h"
#include "shell_test_support.h"

extern char** environ;

namespace {

using shelltest::ShellTest;

TEST_F(ShellTest, MainWindowAppearsWithMenuBarStatusLineAndLogo) {
  ASSERT_EQ(start(), 0);
  const ApplicationRecord& r = rec();
  ASSERT_TRUE(r.mainFrame);
  EXPECT_TRUE(drv.visible(r.mainFrame));
  EXPECT_TRUE(drv.active(r.mainFrame));
  EXPECT_EQ(drv.text(WinWindowFromID(r.mainFrame, FID_TITLEBAR)), "Virelmanta");
  EXPECT_EQ(itemText(IDM_DATEI), "~File");
  EXPECT_EQ(itemText(IDM_OPEN), "~Load Picture...\tCtrl+L");
  EXPECT_EQ(itemText(IDM_HELP), "~Help");
  // No picture: the items that need one are disabled.
  EXPECT_FALSE(itemEnabled(IDM_PAGEPRINT));
  EXPECT_FALSE(itemEnabled(IDM_EDIT1_H));
  EXPECT_TRUE(itemEnabled(IDM_OPEN));

  // The status line runs along the bottom of the frame, under the client.
  ASSERT_TRUE(r.statusLine);
  EXPECT_TRUE(drv.visible(r.statusLine));
  const RECTL line = drv.desktopRect(r.statusLine), client = drv.desktopRect(r.mainClient);
  const RECTL frame = drv.desktopRect(r.mainFrame);
  EXPECT_EQ(line.yTop, client.yBottom);
  EXPECT_GT(line.yBottom, frame.yBottom);
  EXPECT_EQ(line.xRight - line.xLeft,
            frame.xRight - frame.xLeft - 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER));
  EXPECT_EQ(r.statusLineHeight, line.yTop - line.yBottom);
  EXPECT_EQ(drv.text(WinWindowFromID(r.statusLine, 501)), "");

  // The logo at (50, 50) of the client: its pixels as built in, the key colours as the
  // background; the text line below it.
  const ULONG bg =
      static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0)) & 0xFFFFFF;
  const uint8_t* logo = builtInLogo();
  int checked = 0, keyed = 0;
  for (int y = 0; y < kLogoHeight; y += 7)
    for (int x = 0; x < kLogoWidth; x += 5) {
      const uint8_t* p = logo + y * kLogoBytesPerRow + x * 3;
      const ULONG want = isLogoKeyColor(p) ? bg : (ULONG(p[2]) << 16 | ULONG(p[1]) << 8 | p[0]);
      EXPECT_EQ(drv.pixelIn(r.mainClient, 50 + x, 50 + y), want) << x << "," << y;
      ++checked;
      keyed += isLogoKeyColor(p);
    }
  EXPECT_LT(keyed, checked);  // the logo is more than background
  EXPECT_EQ(drv.pixelIn(r.mainClient, 49, 49), bg);
  EXPECT_EQ(drv.pixelIn(r.mainClient, 297, 146), bg);
  // The program's own pointers are there to be shown, each one distinct.
  const HPOINTER own[] = {r.pointer2001, r.pointer2002, r.pointer2003, r.pointer2004,
                          r.pointer2005, r.pointer2006, r.pointer2008, r.pointer2009,
                          r.pointer2010, r.pointer2011};
  for (HPOINTER p : own) EXPECT_NE(p, 0u);
  EXPECT_NE(r.pointer2002, r.pointer2003);
  EXPECT_TRUE(r.arrowPointer && r.waitPointer && r.illegalPointer);
  EXPECT_EQ(r.startupComplete, 1);
  // The program's directory from its own path; the file dialogs start where it was started.
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  EXPECT_EQ(r.programDirectory + "/", std::string(exe).substr(0, std::string(exe).rfind('/') + 1));
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(r.loadDirectory, std::string(cwd) + "/");
  EXPECT_EQ(r.saveDirectory, r.loadDirectory);
  EXPECT_EQ(r.settings.maskDirectory, r.loadDirectory);
  EXPECT_EQ(r.configDirectory, dir);
  drv.saveScreenshot("shell_main_window.png");
  EXPECT_EQ(finish(), 0);
}

TEST_F(ShellTest, ConfigurationWrittenAtExitIsReadBackAtTheNextStart) {
  ASSERT_EQ(start(), 0);
  rec().settings.foreColor = makeColor(10, 20, 30);
  rec().settings.maxUndoSteps = 12;
  rec().settings.keepHsv = KEEP_SATURATION;
  // Tall enough for the tool window beside the client.
  WinSetWindowPos(rec().mainFrame, 0, 100, 10, 900, 780, SWP_MOVE | SWP_SIZE);
  drv.pump();
  EXPECT_EQ(finish(), 0);

  EXPECT_EQ(stored("RED_FORE"), "10");
  EXPECT_EQ(stored("GREEN_FORE"), "20");
  EXPECT_EQ(stored("BLUE_FORE"), "30");
  EXPECT_EQ(stored("CONFIG_MAXUNDOSTEP"), "12");
  EXPECT_EQ(stored("CONFIG_KEEPHSV"), "2");
  EXPECT_EQ(stored("CONFIG_LANGUAGE"), "1");
  EXPECT_NE(stored("MAIN_WINDOW"), "<missing>");
  EXPECT_NE(stored("CONFIG_FRAMEACCTABLE"), "<missing>");
  EXPECT_NE(stored("CONFIG_CLIENTACCTABLE"), "<missing>");
  EXPECT_EQ(stored("CONFIG_RECENTUSEDFILE00"), "");

  ASSERT_EQ(start({}), 0);  // the language now comes from the file
  EXPECT_EQ(rec().settings.language, 1);
  EXPECT_EQ(rec().settings.foreColor, makeColor(10, 20, 30));
  EXPECT_EQ(rec().settings.maxUndoSteps, 12);
  EXPECT_EQ(rec().settings.keepHsv, 0);  // stored, never read back
  SWP swp{};
  WinQueryWindowPos(rec().mainFrame, &swp);
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(swp.y, 10);
  EXPECT_EQ(swp.cx, 900);
  EXPECT_EQ(swp.cy, 780);
  EXPECT_EQ(finish(), 0);
}

TEST_F(ShellTest, SettingsOutsideTheirRangesAreClampedWhenRead) {
  struct Case {
    const char* key;
    const char* value;
    long want;
  } cases[] = {
      {"CONFIG_JPEGFACTOR", "300", 100},
      {"CONFIG_JPEGFACTOR", "-5", 0},
      {"CONFIG_SHOWMASKPIC", "300", 3},
      {"CONFIG_BW_THRESHOLD", "300", 254},
      {"CONFIG_BW_THRESHOLD", "0", 1},
      {"CONFIG_MAXUNDOSTEP", "100000", 99},
      {"CONFIG_MAXUNDOSTEP", "-3", 0},
      {"CONFIG_FILEICONSIZE", "4", 16},
      {"CONFIG_FILEICONSIZE", "1000", 64},
      {"CONFIG_PNGCOMPRESSION", "12", 9},
      {"CONFIG_PNGCOMPRESSION", "-7", -1},
      {"BRUSH_STEP", "0", 1},
      {"BRUSH_STEP", "-20", 1},
      {"BRUSH_STEP", "999", 200},
      {"CONFIG_LASSOFILLINTENS", "0", 1},
      {"CONFIG_LASSOFILLINTENS", "250", 100},
      {"CONFIG_STAMPINTENS", "0", 1},
      {"CONFIG_STAMPINTENS", "250", 100},
      {"CONFIG_MASKINTENS", "10", 30},
      {"CONFIG_USEMASK", "7", 1},
      {"CONFIG_KEEPHSV", "7", 0},
      {"RED_BACK", "999", 255},
      {"CONFIG_JPEGFACTOR", "garbage", 75},
  };
  auto field = [](const SettingsBlock& s, const std::string& key) -> long {
    if (key == "CONFIG_JPEGFACTOR") return s.jpegQuality;
    if (key == "CONFIG_SHOWMASKPIC") return s.showMask;
    if (key == "CONFIG_BW_THRESHOLD") return s.bwThreshold;
    if (key == "CONFIG_MAXUNDOSTEP") return s.maxUndoSteps;
    if (key == "CONFIG_FILEICONSIZE") return s.fileIconSize;
    if (key == "CONFIG_PNGCOMPRESSION") return s.pngCompression;
    if (key == "BRUSH_STEP") return s.brushStep;
    if (key == "CONFIG_LASSOFILLINTENS") return s.lassoFillIntensity;
    if (key == "CONFIG_STAMPINTENS") return s.stampIntensity;
    if (key == "CONFIG_MASKINTENS") return s.maskIntensity;
    if (key == "CONFIG_USEMASK") return s.useMask;
    if (key == "CONFIG_KEEPHSV") return s.keepHsv;
    if (key == "RED_BACK") return colorRed(s.backColor);
    return -999;
  };
  for (const Case& c : cases) {
    KeyValueStore config{std::string()};
    config.set(c.key, c.value);
    SettingsBlock s{};
    loadSettings(config, s);
    EXPECT_EQ(field(s, c.key), c.want) << c.key << "=" << c.value;
  }
  // Through the program: read clamped, written back as read.
  writeConfig({{"CONFIG_JPEGFACTOR", "300"}, {"BRUSH_STEP", "0"}});
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(rec().settings.jpegQuality, 100);
  EXPECT_EQ(rec().settings.brushStep, 1);
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(stored("CONFIG_JPEGFACTOR"), "100");
  EXPECT_EQ(stored("BRUSH_STEP"), "1");
}

TEST_F(ShellTest, RecentFilesKeepTheirOrderAndCanBeClearedOnExit) {
  writeConfig({{"CONFIG_RECENTUSEDFILE00", "/pictures/new.jpg"},
               {"CONFIG_RECENTUSEDFILE01", "/pictures/~tilde.png"},
               {"CONFIG_RECENTUSEDFILE02", ""},
               {"CONFIG_RECENTUSEDFILE03", "/PICTURES/NEW.JPG"},
               {"CONFIG_RECENTUSEDFILE04",
                "/a/very/long/path/that/goes/on/and/on/for/more/than/fifty/bytes.bmp"}});
  ASSERT_EQ(start(), 0);
  char** slots = rec().settings.recentFiles;
  ASSERT_TRUE(slots[0] && slots[1] && slots[2] && slots[3]);
  // Names that differ in case are two files; read from the oldest, so slot 0 is entry 00.
  EXPECT_STREQ(slots[0], "/pictures/new.jpg");
  EXPECT_STREQ(slots[1], "/pictures/~tilde.png");
  EXPECT_STREQ(slots[2], "/PICTURES/NEW.JPG");
  EXPECT_STREQ(slots[3], "/a/very/long/path/that/goes/on/and/on/for/more/than/fifty/bytes.bmp");
  EXPECT_EQ(slots[4], nullptr);
  // The File menu after the start-up timer.
  EXPECT_EQ(itemText(IDM_RECENTUSED_FIRST), "~0: /pictures/new.jpg");
  EXPECT_EQ(itemText(IDM_RECENTUSED_FIRST + 1), "~1: /pictures/~~tilde.png");
  EXPECT_EQ(itemText(IDM_RECENTUSED_FIRST + 3),
            "~3: /a/very/long/pat ... ore/than/fifty/bytes.bmp");
  EXPECT_EQ(itemText(IDM_RECENTUSED_FIRST + 4), "---");
  EXPECT_TRUE(itemEnabled(IDM_RECENTUSED_FIRST + 3));
  EXPECT_FALSE(itemEnabled(IDM_RECENTUSED_FIRST + 4));
  // A recent file that is gone does nothing when chosen.
  command(IDM_RECENTUSED_FIRST);
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(stored("CONFIG_RECENTUSEDFILE00"), "/pictures/new.jpg");
  EXPECT_EQ(stored("CONFIG_RECENTUSEDFILE01"), "/pictures/~tilde.png");
  EXPECT_EQ(stored("CONFIG_RECENTUSEDFILE02"), "/PICTURES/NEW.JPG");
  EXPECT_EQ(stored("CONFIG_RECENTUSEDFILE04"), "");

  writeConfig({{"CONFIG_RUF_CLEARONEXIT", "1"}});
  ASSERT_EQ(start(), 0);
  EXPECT_STREQ(rec().settings.recentFiles[0], "/pictures/new.jpg");
  EXPECT_EQ(finish(), 0);
  for (int i = 0; i < 10; ++i) {
    char key[40];
    std::snprintf(key, sizeof key, "CONFIG_RECENTUSEDFILE%02d", i);
    EXPECT_EQ(stored(key), "") << key;
  }
}

TEST_F(ShellTest, TheFirstStartAsksForTheLanguage) {
  // Neither the command line nor the configuration names one: German chosen in the dialog.
  std::string title;
  drv.whenIdle([&] {
    HWND german = drv.findByText("Deutsch");
    ASSERT_TRUE(german);
    title = drv.text(WinWindowFromID(WinQueryWindow(german, QW_PARENT), FID_TITLEBAR));
    EXPECT_TRUE(drv.findByText(
        "W\xC3\xA4hlen Sie die Sprache, in der Sie mit Virelmanta arbeiten wollen:"));
    drv.saveScreenshot("shell_language_dialog.png");
    drv.click(german, 10, 10);
  });
  ASSERT_EQ(start({}), 0);
  EXPECT_EQ(title, "Virelmanta");
  EXPECT_EQ(rec().settings.language, 2);
  EXPECT_EQ(itemText(IDM_DATEI), "~Datei");
  EXPECT_EQ(itemText(IDM_OPEN), "Bild ~laden...\tStrg+L");
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(stored("CONFIG_LANGUAGE"), "2");

  // Closed without a choice: English, and the question comes again next time.
  writeConfig({{"CONFIG_LANGUAGE", "0"}});
  drv.whenIdle([&] { drv.key(VK_ESC); });
  ASSERT_EQ(start({}), 0);
  EXPECT_EQ(rec().settings.language, 0);
  EXPECT_EQ(itemText(IDM_DATEI), "~File");
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(stored("CONFIG_LANGUAGE"), "0");
}

// A dialog that opens, from the start-up timer (the notice, over a picture from the command
// line whose tool window hands the activation back to the picture 30 ms after each change), a
// menu command (the about box) or the main window's creation (the language question), is the
// active window with the focus on its default button, and stays so: the keys reach it.
TEST_F(ShellTest, ADialogThatOpensIsActiveWithTheFocusOnItsDefaultButton) {
  struct Seen {
    bool activeAtOnce = false, activeLater = false;
    std::string focusAtOnce, focusLater;
  };
  // One step as the dialog appears, one a second later; then Enter answers it.
  auto watch = [&](Seen& seen, const char* screenshot) {
    drv.whenIdle([&seen, this] {
      seen.activeAtOnce = drv.active(rec().modalDialogWindow);
      seen.focusAtOnce = drv.text(drv.focus()).substr(0, 40);
      drv.pumpFor(1000);
    });
    drv.whenIdle([&seen, screenshot, this] {
      seen.activeLater = drv.active(rec().modalDialogWindow);
      seen.focusLater = drv.text(drv.focus()).substr(0, 40);
      if (screenshot) drv.saveScreenshot(screenshot);
      drv.key(VK_ENTER);
    });
  };
  auto expectActiveOn = [](const Seen& seen, const std::string& button, const char* what) {
    EXPECT_TRUE(seen.activeAtOnce) << what;
    EXPECT_TRUE(seen.activeLater) << what;
    EXPECT_EQ(seen.focusAtOnce, button) << what;
    EXPECT_EQ(seen.focusLater, button) << what;
  };

  const std::string picture = dir + "/green.png";
  std::vector<uint32_t> green(static_cast<size_t>(400) * 300, 0x25B55D);
  ASSERT_TRUE(pmtest::writePng(picture, green.data(), 400, 300, 400));
  writeConfig({{"CONFIG_WHATSNEW251", "1"}});
  Seen notice;
  watch(notice, "shell_notice_at_start.png");
  ASSERT_EQ(start({"-ENGLISH", picture}), 0);
  drv.runSteps();
  expectActiveOn(notice, "OK", "the notice");
  EXPECT_EQ(rec().modalDialogWindow, 0u);  // Enter answered it
  EXPECT_EQ(rec().pictureWindows.count(), 1);

  Seen about;
  watch(about, nullptr);
  command(IDM_INFO);
  drv.runSteps();
  expectActiveOn(about, "OK", "the about box");
  EXPECT_EQ(rec().modalDialogWindow, 0u);
  EXPECT_EQ(finish(), 0);

  writeConfig({{"CONFIG_LANGUAGE", "0"}, {"CONFIG_WHATSNEW251", "0"}});
  Seen language;
  drv.whenIdle([&] {
    language.activeAtOnce = drv.active(WinQueryWindow(drv.findByText("English"), QW_PARENT));
    language.focusAtOnce = drv.text(drv.focus());
    drv.pumpFor(1000);
  });
  drv.whenIdle([&] {
    language.activeLater = drv.active(WinQueryWindow(drv.findByText("English"), QW_PARENT));
    language.focusLater = drv.text(drv.focus());
    drv.key(VK_ENTER);
  });
  ASSERT_EQ(start({}), 0);
  expectActiveOn(language, "English", "the language question");
  EXPECT_EQ(rec().settings.language, 1);
  EXPECT_EQ(finish(), 0);
}

TEST_F(ShellTest, CommandLineOptions) {
  struct Case {
    std::vector<std::string> args;
    int32_t language;
  } cases[] = {
      {{"-ENGLISH", "-DEUTSCH"}, 2},
      {{"-deutsch", "-english"}, 1},
      {{"-CRYPT", "-DEUTSCH"}, 0},        // the value of -CRYPT is skipped
      {{"-DEUTSCH", "-CRYPTOFFSET"}, 2},  // standing last, it is an ordinary argument
  };
  writeConfig({{"CONFIG_LANGUAGE", "0"}});
  for (const Case& c : cases) {
    if (c.language == 0) drv.whenIdle([&] { drv.click(drv.findByText("English"), 5, 5); });
    ASSERT_EQ(start(c.args, false), 0);
    EXPECT_EQ(rec().settings.language, c.language == 0 ? 1 : c.language) << c.args[0];
    rec().config->setLong("CONFIG_LANGUAGE", 0);  // ask again next time
    EXPECT_EQ(finish(), 0);
  }
  // -CONFIGPATH with the path of a file inside the wanted directory.
  const std::string other = dir + "/other";
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  args = {"virelmanta", "-ENGLISH", "-CONFIGPATH", other + "/Virel200.cfg"};
  argv.clear();
  for (std::string& a : args) argv.push_back(&a[0]);
  ASSERT_EQ(startProgram(static_cast<int>(args.size()), argv.data()), 0);
  running = true;
  EXPECT_EQ(rec().configDirectory, other);
  EXPECT_EQ(finish(), 0);
  struct stat st;
  EXPECT_EQ(stat((other + "/Virel200.cfg").c_str(), &st), 0);
}

TEST_F(ShellTest, TheMainWindowKeepsItsLeastSizeAndItsPictureWindowsTheirPlaceFromTheTop) {
  ASSERT_EQ(start(), 0);
  ApplicationRecord& r = rec();
  const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
  WinSetWindowPos(r.mainFrame, 0, 0, 0, 50, 40, SWP_SIZE);
  drv.pump();
  SWP f{}, c{};
  WinQueryWindowPos(r.mainFrame, &f);
  WinQueryWindowPos(r.mainClient, &c);
  EXPECT_EQ(f.cx, r.minClientWidth + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER));
  EXPECT_GE(c.cy, 0);
  EXPECT_EQ(c.y, border + r.statusLineHeight);
  // Near the top right corner of the screen the grown frame is moved back onto it.
  WinSetWindowPos(r.mainFrame, 0, r.screenWidth - 60, r.screenHeight - 30, 50, 20,
                  SWP_SIZE | SWP_MOVE);
  drv.pump();
  WinQueryWindowPos(r.mainFrame, &f);
  EXPECT_LE(f.x + f.cx, r.screenWidth);
  EXPECT_LE(f.y + f.cy, r.screenHeight);
  // Minimised, the frame is left alone.
  WinSetWindowPos(r.mainFrame, 0, 100, 0, 900, 800, SWP_SIZE | SWP_MOVE);
  drv.pump();
  WinSetWindowPos(r.mainFrame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  drv.pump();
  WinQueryWindowPos(r.mainFrame, &f);
  EXPECT_TRUE(f.fl & SWP_MINIMIZE);
  WinSetWindowPos(r.mainFrame, 0, 0, 0, 0, 0, SWP_RESTORE);
  drv.pump();

  // 40 pels lower: the picture windows move down with the top edge.
  PictureWindow* w = addPicture("a.png", true);
  SWP before{};
  WinQueryWindowPos(w->frameWindow, &before);
  WinQueryWindowPos(r.mainFrame, &f);
  WinSetWindowPos(r.mainFrame, 0, f.x, f.y + 40, f.cx, f.cy - 40, SWP_SIZE | SWP_MOVE);
  drv.pump();
  SWP after{};
  WinQueryWindowPos(w->frameWindow, &after);
  EXPECT_EQ(after.y, before.y - 40);
  EXPECT_EQ(finish(), 0);
}

TEST_F(ShellTest, ClosingWhileMinimisedStoresTheRestoredRectangle) {
  ASSERT_EQ(start(), 0);
  WinSetWindowPos(rec().mainFrame, 0, 120, 20, 800, 770, SWP_SIZE | SWP_MOVE);
  drv.pump();
  WinSetWindowPos(rec().mainFrame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  drv.pump();
  EXPECT_EQ(finish(), 0);
  ASSERT_EQ(start(), 0);
  SWP swp{};
  WinQueryWindowPos(rec().mainFrame, &swp);
  EXPECT_EQ(swp.x, 120);
  EXPECT_EQ(swp.cx, 800);
  EXPECT_EQ(swp.cy, 770);
  EXPECT_EQ(finish(), 0);
}

TEST_F(ShellTest, TheClientIsErasedWithoutLogoAndWithoutDictionary) {
  ASSERT_EQ(start(), 0);
  ApplicationRecord& r = rec();
  // Paint something over the logo's place, then paint again without a logo and without a
  // dictionary (as late paints of shutdown would).
  LogoImage saved = mainLogo();
  mainLogo() = LogoImage{};
  KeyValueStore* dictionary = r.dictionary;
  r.dictionary = nullptr;
  HPS ps = WinGetPS(r.mainClient);
  RECTL spot{60, 60, 120, 100};
  WinFillRect(ps, &spot, CLR_RED);
  WinReleasePS(ps);
  WinInvalidateRect(r.mainClient, nullptr, FALSE);
  drv.pump();
  const ULONG bg =
      static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0)) & 0xFFFFFF;
  EXPECT_EQ(drv.pixelIn(r.mainClient, 80, 80), bg);
  r.dictionary = dictionary;
  mainLogo() = saved;
  EXPECT_EQ(finish(), 0);
}

TEST_F(ShellTest, TheRecordResetKeepsItsListsUsable) {
  ApplicationRecord& r = rec();
  r.reset();
  PictureWindow* w = new PictureWindow();
  EXPECT_EQ(r.pictureWindows.append(w), 1);
  EXPECT_EQ(r.views.append(nullptr), 1);
  r.reset();
  EXPECT_EQ(r.pictureWindows.count(), 1);  // the lists keep their items
  EXPECT_EQ(r.pictureWindows.remove(w), w);
  EXPECT_EQ(r.views.removeAt(0), nullptr);
  EXPECT_EQ(r.views.count(), 0);
  delete w;
}

// The program itself, started as a user starts it.
int runProgramBinary(const std::vector<std::string>& env, std::string& err) {
  const std::string program = std::string(VIRELMANTA_BINARY_DIR) + "/virelmanta";
  const std::string errPath =
      std::string(VIRELMANTA_BINARY_DIR) + "/test-output/no_display_stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {program, "-ENGLISH"};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(errPath);
  std::stringstream ss;
  ss << in.rdbuf();
  err = ss.str();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShellWithoutDisplay, SaysSoAndExitsWithAnError) {
  const char* home = std::getenv("HOME");
  mkdir((std::string(VIRELMANTA_BINARY_DIR) + "/test-output").c_str(), 0755);
  std::string err;
  const int code =
      runProgramBinary({std::string("HOME=") + (home ? home : "/tmp"), "PATH=/usr/bin:/bin"}, err);
  EXPECT_NE(code, 0);
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
}

}  // namespace

namespace {

using shelltest::ShellTest;

// The environment variable set for the test, put back after it.
struct ScopedEnv {
  std::string name, saved;
  bool had;
  ScopedEnv(const char* n, const std::string& value) : name(n) {
    const char* old = std::getenv(n);
    had = old != nullptr;
    if (old) saved = old;
    setenv(n, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had)
      setenv(name.c_str(), saved.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

// The current folder of the test, put back after it.
struct ScopedCwd {
  char saved[4096] = {};
  explicit ScopedCwd(const std::string& dir) {
    EXPECT_NE(getcwd(saved, sizeof saved), nullptr);
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~ScopedCwd() { EXPECT_EQ(chdir(saved), 0); }
};

unsigned modeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

bool isEmptyFolder(const std::string& path) {
  return std::system(("test -d '" + path + "' && test -z \"$(ls -A '" + path + "')\"").c_str()) == 0;
}

}  // namespace

// With XDG_CONFIG_HOME naming a folder that is not there yet, the program makes it and the
// folders above it (each 0700) and keeps its settings there; where no folder can be made it
// says so once and keeps its settings in memory. Either way the current folder gets nothing.
TEST_F(ShellTest, TheSettingsFindAPlaceOfTheirOwnAndNeverTheCurrentFolder) {
  const std::string work = dir + "/work", blocker = dir + "/file";
  ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
  std::ofstream(blocker) << "a file, not a folder";
  ScopedCwd cwd(work);
  struct Case {
    std::string xdg;
    std::string place;  // empty: none can be made
  } cases[] = {
      {dir + "/new/config", dir + "/new/config/virelmanta"},
      {blocker + "/config", ""},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    args = {"virelmanta", "-ENGLISH"};
    argv.clear();
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    ASSERT_EQ(startProgram(static_cast<int>(args.size()), argv.data()), 0) << c.xdg;
    running = true;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rec().configDirectory, c.place);
    EXPECT_EQ(rec().config->path(), c.place.empty() ? "" : c.place + "/Virel200.cfg");
    const std::string log =
        drv.text(WinWindowFromID(rec().debugPanel->window(), DebugPanel::kText));
    rec().settings.maxUndoSteps = 17;
    // The end: no box about the settings.
    bool boxShown = false;
    WinPostMsg(rec().mainClient, WM_CLOSE, 0, 0);
    runMessageLoop();
    drv.whenIdle([&] {
      boxShown = box(MBID_OK) != 0;
      if (boxShown) clickButton(box(MBID_OK), MBID_OK);
    });
    EXPECT_EQ(shutDown(), 0);
    running = false;
    drv.runSteps();
    EXPECT_FALSE(boxShown) << c.xdg;
    EXPECT_TRUE(isEmptyFolder(work)) << c.xdg;
    if (!c.place.empty()) {
      EXPECT_EQ(said.find("cannot make"), std::string::npos) << said;
      for (const std::string& made : {dir + "/new", dir + "/new/config", c.place})
        EXPECT_EQ(modeOf(made), 0700u) << made;
      EXPECT_EQ(KeyValueStore(c.place + "/Virel200.cfg").getLong("CONFIG_MAXUNDOSTEP", 0), 17);
    } else {
      // Told once, with the place and the reason, on stderr and in the debug log.
      const std::string told = "cannot make the folder " + c.xdg + "/virelmanta: Not a directory";
      EXPECT_NE(said.find(told), std::string::npos) << said;
      EXPECT_EQ(said.find(told), said.rfind(told)) << said;
      EXPECT_NE(log.find(told), std::string::npos) << log.substr(0, 300);
    }
  }
}

// The settings file that cannot be written at the end is told in a box with the reason, while
// the main window still stands.
TEST_F(ShellTest, ASettingsFileThatCannotBeWrittenAtTheEndIsToldInABox) {
  const std::string place = dir + "/conf";
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"folder gone", "The folder does not exist."},
      {"disk full", "The disk is full."},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(mkdir(place.c_str(), 0700), 0);
    args = {"virelmanta", "-ENGLISH", "-CONFIGPATH", place};
    argv.clear();
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    ASSERT_EQ(startProgram(static_cast<int>(args.size()), argv.data()), 0);
    running = true;
    if (std::string(c.name) == "folder gone")
      ASSERT_EQ(std::system(("rm -rf '" + place + "'").c_str()), 0);
    else
      configWriteFailureHook = [](size_t) { return true; };
    std::string text;
    bool frameThere = false;
    WinPostMsg(rec().mainClient, WM_CLOSE, 0, 0);
    runMessageLoop();
    drv.whenIdle([&] {
      const HWND b = box(MBID_OK);
      ASSERT_TRUE(b);
      text = boxText(b);
      frameThere = WinIsWindow(drv.hab(), rec().mainFrame) && drv.visible(rec().mainFrame);
      drv.saveScreenshot("shell_settings_not_saved.png");
      clickButton(b, MBID_OK);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(shutDown(), 0);
    running = false;
    drv.runSteps();
    const std::string said = testing::internal::GetCapturedStderr();
    configWriteFailureHook = nullptr;
    EXPECT_NE(text.find("The settings are not saved to\n" + place + "/Virel200.cfg"), std::string::npos)
        << c.name << ": " << text;
    EXPECT_NE(text.find(std::string("\n\n") + c.reason + "\n"), std::string::npos) << c.name << ": " << text;
    EXPECT_TRUE(frameThere) << c.name;
    EXPECT_NE(said.find("cannot save the settings"), std::string::npos) << said;
    ASSERT_EQ(std::system(("rm -rf '" + place + "'").c_str()), 0);
  }
}
