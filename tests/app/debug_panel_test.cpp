// The debug panel and the log file as the user and the program meet them: levels against the
// minimum, the text field's lines, the file's header and lines, the level-5 box, the limits of
// text and field, sizing, the buttons and the stored settings.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <ctime>
#include <sstream>

#include "app/debug_log.h"
#include "app/debug_panel.h"
#include "app/message_box.h"
#include "framework_fixture.h"

namespace fwtest {
namespace {

struct DebugPanelTest : FrameworkTest {
  std::string dir, oldDir;
  char program[32] = "/opt/virelmanta/virelmanta";
  char* argv[2] = {program, nullptr};

  void SetUp() override {
    FrameworkTest::SetUp();
    char pattern[] = "/tmp/virel-debug-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir = cwd;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    app.settings.argv = argv;
    app.settings.argc = 1;
    messageBoxHooks().messageBox = WinMessageBox;
  }
  void TearDown() override {
    messageBoxHooks().messageBox = nullptr;
    EXPECT_EQ(chdir(oldDir.c_str()), 0);
    std::system(("rm -rf '" + dir + "'").c_str());
    FrameworkTest::TearDown();
  }
  std::string field(DebugPanel& panel) const { return drv.text(WinWindowFromID(panel.window(), DebugPanel::kText)); }
  std::string logFile() const {
    std::ifstream in(dir + "/DEBUB.LOG", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool logExists() const {
    struct stat st;
    return stat((dir + "/DEBUB.LOG").c_str(), &st) == 0;
  }
  // The topmost visible message box, by its OK button.
  HWND messageBox() const {
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && WinWindowFromID(h, MBID_OK)) return h;
    return 0;
  }
  std::string boxText(HWND box) const {
    std::string all;
    for (HWND c = WinQueryWindow(box, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) all += drv.text(c) + "|";
    return all;
  }
  // Answers every box the steps meet with OK, collecting their texts.
  void answerBoxes(std::vector<std::string>& texts, int count) {
    for (int i = 0; i < count; ++i)
      drv.whenIdle([this, &texts] {
        HWND b = messageBox();
        ASSERT_NE(b, 0u);
        texts.push_back(boxText(b));
        clickItem(b, MBID_OK);
      });
  }
};

struct LevelCase {
  const char* stored;  // "DEBUGPANEL_MINLEVEL", or null
  int shownFrom;       // the lowest level that reaches the field
};

class DebugLevels : public DebugPanelTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(DebugLevels, ALevelBelowTheMinimumShowsAndWritesNothing) {
  if (GetParam().stored) config.set("DEBUGPANEL_MINLEVEL", GetParam().stored);
  config.setLong("DEBUGPANEL_WRITETOFILE", 1);
  DebugPanel panel;
  std::string expected, written;
  for (int level = 1; level <= 4; ++level) {
    const std::string text = "level " + std::to_string(level);
    panel.print(static_cast<uint8_t>(level), text.c_str());
    if (level >= GetParam().shownFrom) expected += text + "\n";
  }
  EXPECT_EQ(field(panel), expected.empty() ? "" : expected + " ");  // an empty field has no blank
  const std::string log = logFile();
  const size_t body = log.find('\n', log.find('\n') + 1) + 1;
  std::string lines = log.substr(body);
  lines.erase(std::remove(lines.begin(), lines.end(), ' '), lines.end());
  expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
  EXPECT_EQ(lines, expected);
}

// A stored level is clamped to what the spin button allows: 300 would hide every line, 0 and
// 256 (0 in 8 bits) would show all.
INSTANTIATE_TEST_SUITE_P(Stored, DebugLevels,
                         ::testing::Values(LevelCase{nullptr, 1}, LevelCase{"3", 3}, LevelCase{"300", 5},
                                           LevelCase{"0", 1}, LevelCase{"256", 5}, LevelCase{"-4", 1}));

TEST_F(DebugPanelTest, EachLineEndsWithALineFeedAndTheFieldWithOneBlank) {
  DebugPanel panel;
  panel.print(1, "A");
  EXPECT_EQ(field(panel), "A\n ");
  panel.print(2, "B");
  EXPECT_EQ(field(panel), "A\nB\n ");
  panel.printf(3, "%s %d\n", "C", 7);
  EXPECT_EQ(field(panel), "A\nB\nC 7\n\n ");
}

TEST_F(DebugPanelTest, TheFileHoldsTwoHeaderLinesAndEveryLineWithABlankAfterItsLineFeed) {
  config.setLong("DEBUGPANEL_WRITETOFILE", 1);
  std::ofstream(dir + "/DEBUB.LOG") << "from the last run";
  DebugPanel panel;
  panel.print(1, "A");
  panel.print(1, "B");
  panel.print(1, "C");
  const std::string log = logFile();
  const std::string head = "DEBUG LOGFILE OF: /opt/virelmanta/virelmanta\n";
  ASSERT_EQ(log.compare(0, head.size(), head), 0) << log;
  const size_t lineEnd = log.find('\n', head.size());
  ASSERT_NE(lineEnd, std::string::npos) << log;
  const std::string today = log.substr(head.size(), lineEnd - head.size());
  ASSERT_EQ(today.rfind("Today is ", 0), 0u) << today;
  // The date reads back with the header's format and prints again to the same text, so names
  // and widths are exactly the format's.
  std::tm t{};
  const char* end = strptime(today.c_str() + 9, "%A %B %d, %Y %H:%M:%S", &t);
  ASSERT_TRUE(end && *end == '\0') << today;
  char again[100];
  std::strftime(again, sizeof again, "Today is %A %B %d, %Y %H:%M:%S", &t);
  EXPECT_EQ(today, again);
  EXPECT_EQ(log.substr(lineEnd + 1), "A\n B\n C\n ");
}

TEST_F(DebugPanelTest, WritingSwitchedOnAgainAppendsHeadersWithoutEmptyingTheFile) {
  DebugPanel panel;
  panel.print(1, "not written");
  EXPECT_FALSE(logExists());  // writing is off: no file at all
  WinShowWindow(panel.window(), TRUE);
  clickItem(panel.window(), DebugPanel::kWrite);  // on: the file is started anew
  panel.print(1, "first");
  clickItem(panel.window(), DebugPanel::kWrite);  // off
  panel.print(1, "not written either");
  clickItem(panel.window(), DebugPanel::kWrite);  // on again: headers appended
  panel.print(1, "second");
  const std::string log = logFile();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
  EXPECT_EQ(log.find("DEBUG LOGFILE OF: "), 0u);
  EXPECT_NE(log.find("first\n DEBUG LOGFILE OF: "), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 8), "second\n ");
  EXPECT_EQ(log.find("not written"), std::string::npos);
  EXPECT_EQ(config.getLong("DEBUGPANEL_WRITETOFILE", -1), 1);
}

TEST_F(DebugPanelTest, ALineOf1024CharactersStaysWholeAndLongerTextsAreCutThere) {
  config.setLong("DEBUGPANEL_WRITETOFILE", 1);
  DebugPanel panel;
  const std::string exact(1024, 'x');
  panel.print(1, exact.c_str());
  panel.print(1, "next");
  // The blank after the line is not lost, so the next line takes its place, not a character.
  EXPECT_EQ(field(panel), exact + "\nnext\n ");
  panel.clear();
  std::vector<std::string> boxes;
  answerBoxes(boxes, 1);
  const std::string longer = std::string(1023, 'y') + "\xC3\xA4" + std::string(975, 'z');  // 2000 bytes
  panel.print(5, longer.c_str());
  drv.runSteps();
  // The cut keeps whole characters: the two-byte character at 1023 does not fit.
  const std::string kept(1023, 'y');
  EXPECT_EQ(field(panel), kept + "\n ");
  const std::string log = logFile();
  EXPECT_EQ(log.substr(log.size() - 1025), kept + "\n ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(kept + "|"), std::string::npos);
  EXPECT_EQ(boxes[0].find("yz"), std::string::npos);
}

TEST_F(DebugPanelTest, LevelFiveShowsABoxWhateverTheMinimumAndIsLoggedWhenItReachesIt) {
  config.setLong("DEBUGPANEL_MINLEVEL", 5);
  DebugPanel panel;
  std::vector<std::string> boxes;
  answerBoxes(boxes, 2);
  panel.print(4, "quiet");
  panel.print(5, "Error one");
  panel.printf(9, "Error %d", 2);
  drv.runSteps();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("Error one"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("Error 2"), std::string::npos) << boxes[1];
  EXPECT_EQ(field(panel), "Error one\nError 2\n ");
}

TEST_F(DebugPanelTest, AMissingDirectoryIsReportedNowhereAndThePanelGoesOn) {
  config.setLong("DEBUGPANEL_WRITETOFILE", 1);
  // The current directory goes away: the file can be neither made nor opened.
  const std::string gone = dir + "/gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  const ULONG alarms = drv.alarms();
  DebugPanel panel;
  panel.print(1, "still shown");
  panel.print(3, "and this");
  drv.pump();
  EXPECT_EQ(field(panel), "still shown\nand this\n ");
  EXPECT_EQ(messageBox(), 0u);
  EXPECT_EQ(drv.alarms(), alarms);
}

TEST_F(DebugPanelTest, AFullFieldDropsExactlyTheOldestCharactersItNeeds) {
  DebugPanel panel;
  const std::string line(999, 'a');
  // 500 lines of 1000 characters and the blank: one more than the field holds.
  for (int i = 0; i < 500; ++i) panel.print(1, line.c_str());
  std::string text = field(panel);
  EXPECT_EQ(text.size(), 500000u);
  EXPECT_EQ(text.substr(text.size() - 3), "a\n ");
  panel.print(1, "new");
  text = field(panel);
  EXPECT_EQ(text.size(), 500000u);
  EXPECT_EQ(text.substr(text.size() - 6), "\nnew\n ");
  // A cut inside a character moves on to its end.
  panel.clear();
  std::string umlauts;
  for (int i = 0; i < 333; ++i) umlauts += "\xC3\xA4";
  for (int i = 0; i < 751; ++i) panel.print(1, umlauts.c_str());  // 751 x 667 = 500917
  text = field(panel);
  EXPECT_LE(text.size(), 500000u);
  EXPECT_GE(text.size(), 499999u);
  EXPECT_NE(static_cast<unsigned char>(text[0]) & 0xC0, 0x80u) << "starts inside a character";
}

TEST_F(DebugPanelTest, SizedBelowItsTemplateThePanelSpringsBackAHundredMillisecondsLater) {
  DebugPanel panel;
  WinSetWindowPos(panel.window(), HWND_TOP, 100, 100, 0, 0, SWP_MOVE | SWP_SHOW);
  SWP loaded{};
  WinQueryWindowPos(panel.window(), &loaded);
  WinSetWindowPos(panel.window(), HWND_TOP, 0, 0, loaded.cx - 40, loaded.cy + 60, SWP_SIZE);
  drv.pumpFor(50);
  SWP swp{};
  WinQueryWindowPos(panel.window(), &swp);
  EXPECT_EQ(swp.cx, loaded.cx - 40);
  drv.pumpFor(100);
  WinQueryWindowPos(panel.window(), &swp);
  EXPECT_EQ(swp.cx, loaded.cx + 5);
  EXPECT_EQ(swp.cy, loaded.cy + 60);
  // Larger: the text field, the time-stamp button and the texts grow with it.
  SWP field{}, button{};
  WinQueryWindowPos(WinWindowFromID(panel.window(), DebugPanel::kText), &field);
  WinQueryWindowPos(WinWindowFromID(panel.window(), DebugPanel::kTimeStamp), &button);
  EXPECT_EQ(swp.cx - field.cx, loaded.cx - 262);
  EXPECT_EQ(swp.cy - field.cy, loaded.cy - 156);  // the field's height in the template
  EXPECT_EQ(button.x + button.cx, field.x + field.cx);
  WinSetWindowPos(panel.window(), HWND_TOP, 0, 0, loaded.cx + 100, 20, SWP_SIZE);
  drv.pumpFor(150);
  WinQueryWindowPos(panel.window(), &swp);
  EXPECT_EQ(swp.cx, loaded.cx + 100);
  EXPECT_EQ(swp.cy, loaded.cy + 5);
  // Every size the panel had while showing was stored.
  int32_t x, y, cx, cy;
  ASSERT_TRUE(config.getWindowRect("DEBUGTOOL_DICTIONARY", x, y, cx, cy));
  EXPECT_EQ(cx, loaded.cx + 100);
}

TEST_F(DebugPanelTest, ClearEmptiesTheFieldAndEveryButtonGivesTheActivationBack) {
  config.setLong("DEBUGTOOL_DICTIONARY_Display", 8);
  DebugPanel panel;
  ASSERT_TRUE(drv.visible(panel.window()));
  panel.print(1, "something");
  for (ULONG button : {DebugPanel::kTimeStamp, DebugPanel::kMem}) {
    clickItem(panel.window(), button);
    EXPECT_TRUE(drv.active(app.mainFrame)) << button;
    EXPECT_EQ(field(panel), "something\n ") << button;
    WinSetActiveWindow(HWND_DESKTOP, panel.window());
  }
  clickItem(panel.window(), DebugPanel::kClear);
  EXPECT_EQ(field(panel), "");
  EXPECT_TRUE(drv.active(app.mainFrame));
  panel.print(1, "after");
  EXPECT_EQ(field(panel), "after\n ");
}

TEST_F(DebugPanelTest, TheSpinButtonSetsTheMinimumAndTheLevelIsStored) {
  config.setLong("DEBUGTOOL_DICTIONARY_Display", 8);
  {
    DebugPanel panel;
    HWND spin = WinWindowFromID(panel.window(), DebugPanel::kLevel);
    SWP swp{};
    WinQueryWindowPos(spin, &swp);
    for (int i = 0; i < 2; ++i) drv.click(spin, swp.cx - 4, swp.cy - 4);  // up arrow: 3
    EXPECT_EQ(config.getLong("DEBUGPANEL_MINLEVEL", -1), 3);
    panel.print(2, "hidden");
    panel.print(3, "shown");
    EXPECT_EQ(field(panel), "shown\n ");
    for (int i = 0; i < 4; ++i) drv.click(spin, swp.cx - 4, swp.cy - 4);  // past 5: round to 2
    EXPECT_EQ(config.getLong("DEBUGPANEL_MINLEVEL", -1), 2);
    config.setLong("DEBUGPANEL_MINLEVEL", 4);
  }
  // The panel's end stores its level and whether it was showing.
  EXPECT_EQ(config.getLong("DEBUGPANEL_MINLEVEL", -1), 2);
  EXPECT_EQ(config.getLong("DEBUGTOOL_DICTIONARY_Display", -1), 8);
}

TEST_F(DebugPanelTest, WithoutAStoredRectangleThePanelKeepsItsTemplateSizeAndShowsTheCount) {
  {
    DebugPanel panel;
    SWP swp{};
    WinQueryWindowPos(panel.window(), &swp);
    EXPECT_EQ(swp.cx, 270);
    EXPECT_EQ(swp.cy, 260);
    EXPECT_FALSE(drv.visible(panel.window()));
    EXPECT_EQ(itemText(panel.window(), DebugPanel::kMallocs), "mallocs:0");
    EXPECT_EQ(itemText(panel.window(), DebugPanel::kInfo), "");
  }
  config.setWindowRect("DEBUGTOOL_DICTIONARY", 40, 60, 400, 300);
  DebugPanel panel;
  SWP swp{};
  WinQueryWindowPos(panel.window(), &swp);
  EXPECT_EQ(swp.x, 40);
  EXPECT_EQ(swp.y, 60);
  EXPECT_EQ(swp.cx, 400);
  EXPECT_EQ(swp.cy, 300);
  SWP field{};
  WinQueryWindowPos(WinWindowFromID(panel.window(), DebugPanel::kText), &field);
  EXPECT_EQ(field.cx, 400 - (270 - 262));
}

TEST_F(DebugPanelTest, DebugLogReachesThePanelOnlyWhileTheRecordHoldsIt) {
  debugLog(5, "no panel yet: no box, nothing");
  auto* panel = new DebugPanel;
  app.debugPanel = panel;
  debugLog(2, "Menu::enableMenu %d", 2);
  EXPECT_EQ(field(*panel), "Menu::enableMenu 2\n ");
  app.debugPanel = nullptr;
  delete panel;
  debugLog(5, "gone: nothing either");
  drv.pump();
  EXPECT_EQ(messageBox(), 0u);
}

TEST_F(DebugPanelTest, Screenshot) {
  config.setLong("DEBUGTOOL_DICTIONARY_Display", 8);
  DebugPanel panel;
  WinSetWindowPos(panel.window(), HWND_TOP, 80, 80, 360, 220, SWP_MOVE | SWP_SIZE);
  for (int i = 1; i <= 12; ++i) panel.printf(static_cast<uint8_t>(1 + i % 4), "line %d at level %d", i, 1 + i % 4);
  drv.pump();
  EXPECT_TRUE(drv.saveScreenshot("debug_panel.png"));
}

}  // namespace
}  // namespace fwtest
