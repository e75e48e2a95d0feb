// Closing picture windows with unsaved changes: the questions, the answers that hold for the
// windows that follow, and saves that fail, which keep their window open.
#include <sys/stat.h>

#include <deque>

#include "app/message_dialog.h"
#include "shell_test_support.h"

namespace {

using shelltest::ShellTest;

// Answers the questions as scripted and remembers what was asked.
struct Answer {
  int32_t button;  // 1 save, 2 do not save, 0 Esc
  bool repeat;
};

struct ScriptedQuestions : MessageDialog {
  std::deque<Answer> answers;
  std::vector<std::string> texts;
  std::vector<std::string> repeatLabels;
  std::vector<std::string> buttons;
  int32_t ask(MessageRequest* r) override {
    texts.push_back(r->longText);
    repeatLabels.push_back(r->check2Label);
    buttons.push_back(std::string(r->button1) + "/" + r->button2);
    EXPECT_FALSE(answers.empty()) << "unexpected question: " << r->longText;
    if (answers.empty()) return 1;
    const Answer a = answers.front();
    answers.pop_front();
    // Even a box ticked before Esc must not count; Esc leaves the result alone.
    r->check2 = a.repeat;
    if (a.button == 0) return 1;
    r->result = a.button;
    return 0;
  }
};

struct ClosingTest : ShellTest {
  ScriptedQuestions* questions = nullptr;
  MessageDialog* saved = nullptr;
  static std::vector<std::string>& saves() {
    static std::vector<std::string> s;
    return s;
  }
  static int& failFrom() {  // the saves from this index on fail
    static int f = 1000;
    return f;
  }

  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(start(), 0);
    saved = rec().messageDialog;
    questions = new ScriptedQuestions;
    rec().messageDialog = questions;
    saves().clear();
    failFrom() = 1000;
    saveOnCloseHook = [](PictureWindow* w, int32_t part) -> int32_t {
      const int index = static_cast<int>(saves().size());
      saves().push_back(std::string(w->fileName) + (part == 1   ? ":picture"
                                                    : part == 2 ? ":mask"
                                                                : ":lasso"));
      if (index >= failFrom()) return 0;
      if (part == 1) w->pictureChanged = 0;
      if (part == 2) w->maskChanged = 0;
      return 1;
    };
    rec().settings.pictureModifiedWarning = 1;
    rec().settings.maskModifiedWarning = 1;
    rec().settings.lassoModifiedWarning = 1;
  }
  void TearDown() override {
    if (running) {
      rec().messageDialog = saved;
      delete questions;
    } else {
      delete saved;  // the program's end deleted the scripted one in its place
    }
    ShellTest::TearDown();
  }
  PictureWindow* changed(const char* name) {
    PictureWindow* w = addPicture(name);
    w->pictureChanged = 1;
    return w;
  }
};

TEST_F(ClosingTest, ASingleCloseAsksWithoutTheRepeatBox) {
  struct Case {
    Answer answer;
    bool closed;
    std::vector<std::string> saved;
  } cases[] = {
      {{2, false}, true, {}},
      {{1, false}, true, {"/p/one.jpg:picture"}},
      {{0, false}, false, {}},  // Esc keeps the window and its picture
  };
  for (const Case& c : cases) {
    saves().clear();
    questions->texts.clear();
    PictureWindow* w = changed("/p/one.jpg");
    questions->answers = {c.answer};
    EXPECT_EQ(closePictureWindow(w), c.closed ? 1 : 0);
    EXPECT_EQ(rec().pictureWindows.count(), c.closed ? 0 : 1);
    EXPECT_EQ(saves(), c.saved);
    ASSERT_EQ(questions->texts.size(), 1u);
    EXPECT_EQ(questions->texts[0], "Changes in picture\n/p/one.jpg\nunsaved. Save now?");
    EXPECT_EQ(questions->repeatLabels[0], "");
    EXPECT_EQ(questions->buttons[0], "ALERT_SAVE_UNSAVEDPIC/ALERT_SAVENOT_UNSAVEDPIC");
    if (!c.closed) {
      w->pictureChanged = 0;
      EXPECT_EQ(closePictureWindow(w), 1);
    }
  }
}

TEST_F(ClosingTest, AFailedSaveKeepsTheWindowOpen) {
  PictureWindow* w = changed("/p/one.jpg");
  failFrom() = 0;
  questions->answers = {{1, false}};
  EXPECT_EQ(closePictureWindow(w), 0);
  EXPECT_EQ(rec().pictureWindows.indexOf(w), 0);
  EXPECT_EQ(w->pictureChanged, 1);
  // Asked again, the user gives it up.
  questions->answers = {{2, false}};
  EXPECT_EQ(closePictureWindow(w), 1);
}

TEST_F(ClosingTest, WithTheWarningOffNothingIsAsked) {
  rec().settings.pictureModifiedWarning = 0;
  EXPECT_EQ(closePictureWindow(changed("/p/one.jpg")), 1);
  EXPECT_TRUE(questions->texts.empty());
  EXPECT_TRUE(saves().empty());
}

TEST_F(ClosingTest, AnswersForAllWindows) {
  struct Case {
    const char* what;
    std::vector<Answer> answers;
    int failFrom;
    size_t questions;
    std::vector<std::string> saved;
    int32_t left;
  } cases[] = {
      // Not saving, repeat ticked: the other two close without a question and unsaved.
      {"none", {{2, true}}, 1000, 1, {}, 0},
      // Saving, repeat ticked: the others are saved without a question.
      {"all", {{1, true}}, 1000, 1, {"/p/a:picture", "/p/b:picture", "/p/c:picture"}, 0},
      // Repeat not ticked: each is asked.
      {"each", {{2, false}, {1, false}, {2, false}}, 1000, 3, {"/p/b:picture"}, 0},
      // Esc with the repeat box ticked records nothing: the next one is asked again.
      {"esc", {{0, true}, {2, false}, {2, false}}, 1000, 3, {}, 1},
      // Saving all, and the second save fails: that window stays, the third is asked again.
      {"fail", {{1, true}, {2, false}}, 1, 2, {"/p/a:picture", "/p/b:picture"}, 1},
  };
  for (const Case& c : cases) {
    saves().clear();
    questions->texts.clear();
    questions->repeatLabels.clear();
    failFrom() = c.failFrom;
    // The list is newest first; closing goes from the last index, the oldest ("/p/a"), on.
    changed("/p/a");
    changed("/p/b");
    changed("/p/c");
    questions->answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(closeAllPictureWindows(), c.left) << c.what;
    EXPECT_EQ(questions->texts.size(), c.questions) << c.what;
    for (const std::string& label : questions->repeatLabels)
      EXPECT_EQ(label, "ALERT_UNSAVEDPIC_REPEAT") << c.what;
    EXPECT_EQ(saves(), c.saved) << c.what;
    EXPECT_EQ(rec().pictureWindows.count(), c.left) << c.what;
    EXPECT_TRUE(questions->answers.empty()) << c.what;
    while (PictureWindow* w = rec().pictureWindows.at(0)) {
      w->pictureChanged = 0;
      closePictureWindow(w);
    }
  }
}

TEST_F(ClosingTest, MaskAndLassoChanges) {
  // A changed mask without a mask raster, a changed lasso without a lasso: nothing to ask.
  PictureWindow* w = addPicture("/p/m.png");
  w->maskChanged = 1;
  w->lassoChanged = 1;
  EXPECT_EQ(closePictureWindow(w), 1);
  EXPECT_TRUE(questions->texts.empty());

  struct Case {
    Answer answer;
    bool closed;
    std::vector<std::string> saved;
  } cases[] = {
      {{1, false}, true, {"/p/m.png:mask"}}, {{2, false}, true, {}}, {{0, false}, false, {}}};
  for (const Case& c : cases) {
    saves().clear();
    questions->texts.clear();
    w = addPicture("/p/m.png");
    w->maskChanged = 1;
    w->mask.data = static_cast<BYTE*>(memoryManager().alloc(64, true));
    questions->answers = {c.answer};
    EXPECT_EQ(closePictureWindow(w), c.closed ? 1 : 0);
    ASSERT_EQ(questions->texts.size(), 1u);
    EXPECT_EQ(questions->buttons.back(), "ALERT_SAVE_UNSAVEDMASK/ALERT_SAVENOT_UNSAVEDMASK");
    EXPECT_EQ(saves(), c.saved);
    if (!c.closed) {
      w->maskChanged = 0;
      EXPECT_EQ(closePictureWindow(w), 1);
    }
  }
  // The mask's own answer bits: not saving masks for all leaves the pictures' question alone.
  questions->texts.clear();
  saves().clear();
  for (const char* name : {"/p/2", "/p/1"}) {
    w = changed(name);
    w->maskChanged = 1;
    w->mask.data = static_cast<BYTE*>(memoryManager().alloc(64, true));
  }
  questions->answers = {{2, false}, {2, true}, {2, false}};
  EXPECT_EQ(closeAllPictureWindows(), 0);
  EXPECT_EQ(questions->texts.size(), 3u);  // picture, mask of the first; picture of the second
}

TEST_F(ClosingTest, QuittingWithAFailedSaveKeepsTheProgramRunning) {
  changed("/p/keep.jpg");
  failFrom() = 0;
  questions->answers = {{1, false}};
  WinPostMsg(rec().mainClient, WM_CLOSE, 0, 0);
  runMessageLoop();
  EXPECT_EQ(shutDown(), 1);
  EXPECT_TRUE(drv.visible(rec().mainFrame));
  EXPECT_EQ(rec().pictureWindows.count(), 1);
  EXPECT_EQ(itemText(IDM_WINDOW_FIRST), " ~1: /p/keep.jpg\tAlt+1");
  // The second attempt, given up: the program ends and writes its configuration.
  questions->answers = {{2, false}};
  EXPECT_EQ(finish(), 0);
  EXPECT_NE(stored("MAIN_WINDOW"), "<missing>");
}

TEST_F(ClosingTest, AskedInTheMessageBoxAndASaveIntoAReadOnlyFolderKeepsTheWindow) {
  // The questions as the user meets them, in the program's own question box.
  rec().messageDialog = saved;
  saveOnCloseHook = nullptr;
  const std::string locked = dir + "/locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
  const std::string name = locked + "/photo.bmp";
  PictureWindow* w = changed(name.c_str());
  w->fileType = 0;
  std::string text;
  bool repeatShown = true;
  drv.whenIdle([&] {
    HWND b = box(MessageDialog::kButton1);
    ASSERT_TRUE(b);
    text = boxText(b);
    repeatShown = drv.visible(WinWindowFromID(b, MessageDialog::kCheck2));
    drv.saveScreenshot("shell_close_question.png");
    clickButton(b, MessageDialog::kButton1);
  });
  EXPECT_EQ(closePictureWindow(w), 0);
  drv.runSteps();
  EXPECT_NE(text.find("Changes in picture\n" + name + "\nunsaved. Save now?"), std::string::npos) << text;
  EXPECT_NE(text.find("Do not save|"), std::string::npos) << text;
  EXPECT_FALSE(repeatShown);  // one window: no answer for the others
  EXPECT_EQ(rec().pictureWindows.indexOf(w), 0);
  // Esc: kept; "Do not save": closed unsaved.
  drv.whenIdle([&] { drv.key(VK_ESC); });
  EXPECT_EQ(closePictureWindow(w), 0);
  drv.runSteps();
  EXPECT_EQ(rec().pictureWindows.indexOf(w), 0);
  drv.whenIdle([&] { clickButton(box(MessageDialog::kButton2), MessageDialog::kButton2); });
  EXPECT_EQ(closePictureWindow(w), 1);
  chmod(locked.c_str(), 0700);
}

// The question as the keyboard meets it: the focus on "Save", the arrow to "Do not save",
// Enter: closed unsaved. Its text above still scrolls under the mouse.
TEST_F(ClosingTest, TheQuestionStartsOnSaveAndTheArrowReachesDoNotSave) {
  rec().messageDialog = saved;
  std::string name = "/p/";
  for (int i = 0; i < 40; ++i) name += "a-long-folder-name/";
  PictureWindow* w = changed((name + "photo.jpg").c_str());
  std::string focus;
  bool active = false;
  LONG scrolled = -1;
  drv.whenIdle([&] {
    HWND b = box(MessageDialog::kButton1);
    ASSERT_TRUE(b);
    active = drv.active(b);
    focus = drv.text(drv.focus());
    const HWND bar = WinWindowFromID(WinWindowFromID(b, MessageDialog::kLongText), 0xFFF1);
    SWP swp{};
    WinQueryWindowPos(bar, &swp);
    drv.click(bar, swp.cx / 2, 4);  // the down arrow
  });
  drv.whenIdle([&] {
    HWND b = box(MessageDialog::kButton1);
    scrolled = SHORT1FROMMR(WinSendMsg(WinWindowFromID(WinWindowFromID(b, MessageDialog::kLongText), 0xFFF1),
                                       SBM_QUERYPOS, 0, 0));
    drv.saveScreenshot("shell_close_question_keys.png");
    drv.key(VK_RIGHT);
    drv.key(VK_ENTER);
  });
  EXPECT_EQ(closePictureWindow(w), 1);
  EXPECT_TRUE(active);
  EXPECT_EQ(focus, "Save");
  EXPECT_EQ(scrolled, 1);
  EXPECT_TRUE(saves().empty());
  EXPECT_EQ(rec().pictureWindows.count(), 0);
}

TEST_F(ClosingTest, WithSeveralWindowsTheRepeatBoxAnswersForTheRest) {
  rec().messageDialog = saved;
  for (const char* name : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}) changed(name);
  int asked = 0;
  // The first question: "Do not save" for all windows, ticked in the box beside the buttons.
  drv.whenIdle([&] {
    HWND b = box(MessageDialog::kButton2);
    ASSERT_TRUE(b);
    ++asked;
    EXPECT_TRUE(drv.visible(WinWindowFromID(b, MessageDialog::kCheck2)));
    EXPECT_FALSE(drv.visible(WinWindowFromID(b, MessageDialog::kCheck1)));
    clickButton(b, MessageDialog::kCheck2);
    clickButton(b, MessageDialog::kButton2);
  });
  EXPECT_EQ(closeAllPictureWindows(), 0);
  drv.runSteps();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  EXPECT_TRUE(saves().empty());
}

}  // namespace
