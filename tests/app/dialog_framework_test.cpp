// Modal dialogs of the framework as the user meets them: texts from the dictionary, Enter, Esc,
// Tab, the owner and the other dialogs disabled while one runs, nesting and WM_QUIT.
#include <climits>
#include <cstring>
#include <vector>

#include "framework_fixture.h"

namespace fwtest {
namespace {

// Records the order of its hooks in calls and closes with 1 for kOk and 2 for kCancel, so the
// result of run() tells which button ended it. nestedResult starts at 99, a value neither button
// gives, so a nested run that never took place can be told from one that did.
struct ExampleDialog : ModalDialog {
  ExampleDialog() : ModalDialog(kExampleId, kExampleKeys) {}
  std::vector<std::string> calls;
  ExampleDialog* nested = nullptr;
  ULONG nestedResult = 99;
  void init() override { calls.push_back("init"); }
  void beforeRun() override { calls.push_back("beforeRun"); }
  void afterRun() override { calls.push_back("afterRun"); }
  int onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) override {
    switch (SHORT1FROMMP(mp1)) {
      case kOk: WinDismissDlg(window, 1); return 1;
      case kCancel: WinDismissDlg(window, 2); return 1;
      // The inner run() is called from inside the outer dialog's command handler. The outer
      // command is therefore still being handled while the inner loop runs, and nestedResult is
      // written only once the inner dialog has closed.
      case kNested: if (nested) nestedResult = nested->run(); return 1;
      default: return 0;
    }
  }
};

// A modeless dialog of the registry, to see it disabled while a modal one runs.
struct SideDialog : Dialog {
  // Needs the main frame, which it takes as owner, so it can be built only after SetUp. The zero
  // width and height are ignored because SWP_SIZE is not among the flags; the window keeps the
  // size from its template.
  SideDialog() : Dialog(kExampleId, 0, kExampleKeys) {
    window_ = WinLoadDlg(HWND_DESKTOP, applicationRecord().mainFrame, dialogProc, 0, kExampleId, nullptr);
    WinSetWindowPos(window_, HWND_TOP, 500, 300, 0, 0, SWP_MOVE | SWP_SHOW);
    modeless = 1;
  }
  // A test's locals go before TearDown runs, so the window is destroyed while the application
  // record still holds its main frame and dictionary.
  ~SideDialog() override { WinDestroyWindow(window_); }
};

using ModalDialogTest = FrameworkTest;

struct TextCase {
  const DictionaryPair* table;
  const char* title;
  const char* text;
  const char* cancel;
};

class ModalTexts : public FrameworkTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ModalTexts, FillsTextsFromTheDictionaryAndEnterPressesTheDefaultButton) {
  // Replaces the English store that SetUp installed. This has to come before run(), as the dialog
  // takes its texts when it starts.
  useDictionary(GetParam().table);
  ExampleDialog dlg;
  std::string title, text, cancel, untouched, nestedButton;
  // Steps are queued before run(), because run() returns only after the dialog has closed; they
  // are worked off inside the dialog's loop. The locals they fill by reference are compared
  // afterwards.
  drv.whenIdle([&] {
    HWND d = dialogWith(kOk);
    ASSERT_NE(d, 0u);
    title = titleText(d);
    text = itemText(d, kText);
    cancel = itemText(d, kCancel);
    untouched = itemText(d, kMissingKeyId);
    nestedButton = itemText(d, kNested);
    drv.key(VK_ENTER);
  });
  // Enter was typed without moving the focus to a button. The 1 shows that it reached kOk, the
  // item marked DLGI_DEFAULT, and not kCancel, which would give 2.
  EXPECT_EQ(dlg.run(), 1u);
  EXPECT_EQ(title, GetParam().title);
  EXPECT_EQ(text, GetParam().text);
  EXPECT_EQ(cancel, GetParam().cancel);
  EXPECT_EQ(untouched, "Vorlage");  // key missing: the template's text stays
  EXPECT_EQ(nestedButton, "Verschachtelt");  // empty key: left alone
  EXPECT_EQ(dlg.calls, (std::vector<std::string>{"init", "beforeRun", "afterRun"}));
  EXPECT_EQ(dlg.window(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Languages, ModalTexts,
                         ::testing::Values(TextCase{kEnglish, "Example", "Example text", "Cancel"},
                                           TextCase{kGerman, "Beispiel-Dialog", "Ein Beispieltext", "Abbrechen"}));

// EX_NOT_THERE is in neither dictionary. Without the switch the item keeps "Vorlage" from the
// template; with it the key itself is shown.
TEST_F(ModalDialogTest, LiteralTextsShowMissingKeys) {
  ExampleDialog dlg;
  dlg.setLiteralTexts(1);
  std::string untouched;
  drv.whenIdle([&] {
    untouched = itemText(dialogWith(kOk), kMissingKeyId);
    drv.key(VK_ENTER);
  });
  dlg.run();
  EXPECT_EQ(untouched, "EX_NOT_THERE");
}

// SetUp leaves closePanelsByEsc at 1. The result 0 is neither the 1 of kOk nor the 2 of kCancel,
// so Esc closed the dialog without going through a button's command.
TEST_F(ModalDialogTest, EscClosesAfterAHundredMillisecondsWithZero) {
  ExampleDialog dlg;
  bool openAt50 = false;
  HWND d = 0;
  drv.whenIdle([&] {
    d = dialogWith(kOk);
    drv.key(VK_ESC);
  });
  // Time passes inside the dialog's own loop; its timers run when the step returns.
  drv.whenIdle([&] { drv.pumpFor(50); });
  // Looks in a step of its own, after the 50 ms have passed and due timers have had their turn. A
  // dialog that closed at once would no longer be visible here.
  drv.whenIdle([&] { openAt50 = WinIsWindowVisible(d); });
  EXPECT_EQ(dlg.run(), 0u);
  EXPECT_TRUE(openAt50);
}

// With the setting cleared, Esc goes to the item marked DLGI_CANCEL, so the dialog ends through
// its onCommand with 2 instead of 0.
TEST_F(ModalDialogTest, WithEscClosingOffEscPressesTheMarkedCancelButton) {
  app.settings.closePanelsByEsc = 0;
  ExampleDialog dlg;
  drv.whenIdle([&] { drv.key(VK_ESC); });
  EXPECT_EQ(dlg.run(), 2u);
}

TEST_F(ModalDialogTest, TabMovesThroughTheTabStopsInOrder) {
  ExampleDialog dlg;
  std::vector<ULONG> order;
  // Input given inside the dialog's loop is taken by that loop: one step per key.
  for (int i = 0; i < 6; ++i)
    drv.whenIdle([&] {
      // The focus is noted before Tab is pressed, so order[0] is where the dialog puts the focus
      // on opening. The rest follow the DLGI_TABSTOP items in template order: entry, check box,
      // spin button, nested, OK, cancel. order[2], the spin button's turn, is not compared.
      order.push_back(WinQueryWindowUShort(drv.focus(), QWS_ID));
      drv.key(VK_TAB);
    });
  drv.whenIdle([&] { drv.key(VK_ENTER); });
  dlg.run();
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order[0], kEntry);
  EXPECT_EQ(order[1], kCheck);
  EXPECT_EQ(order[3], kNested);
  EXPECT_EQ(order[4], kOk);
  EXPECT_EQ(order[5], kCancel);
}

TEST_F(ModalDialogTest, OwnerAndOtherDialogsAreDisabledWhileItRuns) {
  SideDialog side;
  ExampleDialog dlg;
  // Each value starts as the opposite of what is expected, so a step that never ran makes the test
  // fail.
  bool frameEnabled = true, sideEnabled = true, sideMarked = false;
  HWND modal = 0;
  drv.whenIdle([&] {
    frameEnabled = drv.enabled(app.mainFrame);
    sideEnabled = drv.enabled(side.window());
    sideMarked = side.isDisabledByModal();
    modal = app.modalDialogWindow;
    drv.key(VK_ENTER);
  });
  dlg.run();
  EXPECT_FALSE(frameEnabled);
  EXPECT_FALSE(sideEnabled);
  EXPECT_TRUE(sideMarked);
  EXPECT_NE(modal, 0u);
  // Lets messages left over from closing be handled before the restored state is examined.
  drv.pump();
  EXPECT_TRUE(drv.enabled(app.mainFrame));
  EXPECT_TRUE(drv.enabled(side.window()));
  EXPECT_FALSE(side.isDisabledByModal());
  EXPECT_EQ(app.modalDialogWindow, 0u);
  // Either window may become active after the dialog closes; what counts is that one of the two
  // does.
  EXPECT_TRUE(drv.active(app.mainFrame) || drv.active(side.window()));
}

TEST_F(ModalDialogTest, NestedDialogIsOwnedByTheOuterAndGivesTheRecordBack) {
  SideDialog side;
  ExampleDialog outer, inner;
  outer.nested = &inner;
  HWND outerWindow = 0, innerOwner = 0, recordedInside = 0, recordedAfter = 0;
  bool sideDisabledAfterInner = false;
  drv.whenIdle([&] {
    // The command is posted, not sent, so this step returns before the inner dialog starts. A sent
    // message would run the whole inner loop inside the step.
    outerWindow = dialogWith(kOk);
    // The nesting button's command: the inner dialog runs, the next steps are its loop's.
    WinPostMsg(outerWindow, WM_COMMAND, MPFROMSHORT(kNested), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  });
  drv.whenIdle([&] {
    HWND innerWindow = app.modalDialogWindow;
    innerOwner = WinQueryWindow(innerWindow, QW_OWNER);
    recordedInside = innerWindow;
    drv.key(VK_ENTER);
  });
  // Runs in the outer loop again, after Enter has closed the inner dialog. The record must name
  // the outer window once more, and the side dialog must stay disabled because the outer one is
  // still modal.
  drv.whenIdle([&] {
    recordedAfter = app.modalDialogWindow;
    sideDisabledAfterInner = !drv.enabled(side.window());
    drv.key(VK_ENTER);
  });
  EXPECT_EQ(outer.run(), 1u);
  // The inner dialog has no nested one of its own, so its 99 is untouched, while the outer one
  // holds the 1 from the inner OK button.
  EXPECT_EQ(inner.nestedResult, 99u);
  EXPECT_EQ(outer.nestedResult, 1u);
  EXPECT_EQ(innerOwner, outerWindow);
  EXPECT_NE(recordedInside, outerWindow);
  EXPECT_EQ(recordedAfter, outerWindow);
  EXPECT_TRUE(sideDisabledAfterInner);
  EXPECT_TRUE(drv.enabled(side.window()));
}

TEST_F(ModalDialogTest, QuitWhileModalEndsTheLoopAndReachesTheMainLoop) {
  ExampleDialog dlg;
  // Posted to no window, WM_QUIT lands in the thread's queue and is met by the dialog's loop. That
  // loop must end and also pass the message on, or the later pump() would not see it.
  drv.whenIdle([&] { WinPostMsg(0, WM_QUIT, 0, 0); });
  dlg.run();
  EXPECT_EQ(dlg.window(), 0u);
  EXPECT_EQ(app.modalDialogWindow, 0u);
  drv.pump();
  EXPECT_TRUE(drv.quitSeen());
}

TEST_F(ModalDialogTest, ActivatingAnotherDialogBringsTheModalOneBackOnce) {
  SideDialog side;
  ExampleDialog dlg;
  bool modalActiveAgain = false, timerStillRunning = true;
  bool sideActive = true;
  HWND d = 0;
  drv.whenIdle([&] {
    d = app.modalDialogWindow;
    // The modal run has disabled the side dialog, so it is enabled by hand first; a disabled
    // window could not take the activation from the modal one.
    WinEnableWindow(side.window(), TRUE);
    WinSetActiveWindow(HWND_DESKTOP, side.window());
    drv.pumpFor(30);
  });
  drv.whenIdle([&] {
    modalActiveAgain = drv.active(d);
    sideActive = drv.active(side.window());
    drv.pumpFor(200);
  });
  drv.whenIdle([&] {
    // WinStopTimer returns TRUE only if the timer still existed. FALSE therefore means it had
    // already ended by itself during the 200 ms of the step before.
    timerStillRunning = WinStopTimer(drv.hab(), d, kDialogTimerKeepModal);
    drv.key(VK_ENTER);
  });
  dlg.run();
  EXPECT_TRUE(modalActiveAgain);
  EXPECT_FALSE(sideActive);
  EXPECT_FALSE(timerStillRunning);
}

// No template is registered here under 4242, so there is no window to run. The result is 0,
// neither counted hook is called, and the side dialog stays enabled with no modal window recorded.
TEST_F(ModalDialogTest, MissingTemplateRunsNothingAndChangesNothing) {
  struct Broken : ModalDialog {
    Broken() : ModalDialog(4242, kExampleKeys) {}
    int hooks = 0;
    void init() override { ++hooks; }
    void afterRun() override { ++hooks; }
  } broken;
  SideDialog side;
  EXPECT_EQ(broken.run(), 0u);
  EXPECT_EQ(broken.hooks, 0);
  EXPECT_TRUE(drv.enabled(side.window()));
  EXPECT_EQ(app.modalDialogWindow, 0u);
}

TEST_F(ModalDialogTest, TallDialogIsCentredButKeepsItsTitleBarOnTheScreen) {
  DlgTemplate tall = kExample;
  tall.id = kTall;
  // Plain centring would put the bottom 100 below the screen and the top 100 above it, hiding the
  // title bar. As y grows upwards, the top edge is expected at exactly screenHeight, and the
  // excess hangs below.
  tall.cy = screenHeight + 200;
  dlgRegisterTemplate(&tall);
  struct Tall : ModalDialog {
    Tall() : ModalDialog(kTall, kExampleKeys) {}
  } dlg;
  RECTL r{};
  drv.whenIdle([&] {
    r = drv.desktopRect(app.modalDialogWindow);
    drv.key(VK_ENTER);
  });
  dlg.run();
  EXPECT_EQ(r.yTop, screenHeight);
  EXPECT_GE(r.xLeft, 0);
}

TEST_F(ModalDialogTest, NumberFieldsReadAndWriteAsTheUserTypesThem) {
  // Works in init(), where the window and its controls already exist, and leaves the comparing
  // until run() has returned.
  struct Numbers : ExampleDialog {
    std::vector<int32_t> longs;
    std::vector<std::string> floats;
    LONG spun = 0, spinLow = 0, spinHigh = 0, spinValue = 0;
    void init() override {
      HWND w = window();
      // Leading blanks are skipped and reading stops at the first character that is no digit, so "
      // -42abc" gives -42. Numbers too big for 32 bits end at the nearest limit, and text without
      // a leading number gives 0.
      for (const char* t : {"  -42abc", "99999999999", "-99999999999", "x1", ""}) {
        WinSetDlgItemText(w, kEntry, t);
        longs.push_back(getItemLong(kEntry));
      }
      // The number of decimals is held between 1 and 5: 0 gives "1.2" and 9 gives "1.25000". 1.25
      // lies exactly between 1.2 and 1.3 and rounds to the even digit.
      for (int decimals : {0, 2, 9}) {
        setItemFloat(kEntry, 1.25f, decimals);
        floats.push_back(std::string(32, 0));
        WinQueryDlgItemText(w, kEntry, 32, &floats.back()[0]);
        floats.back().resize(std::strlen(floats.back().c_str()));
      }
      // The upper limit comes before the lower. Clamping 250 to the range 0 to 200 gives 200, and
      // the limits read back are 100 wider on both sides, -100 to 300.
      spinSet(kSpin, 1000, -1000, 250);
      spun = spinClamp(kSpin, 200, 0);
      WinSendDlgItemMsg(w, kSpin, SPBM_QUERYLIMITS, MPFROMP(&spinHigh), MPFROMP(&spinLow));
      WinSendDlgItemMsg(w, kSpin, SPBM_QUERYVALUE, MPFROMP(&spinValue), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    }
  } dlg;
  drv.whenIdle([&] { drv.key(VK_ENTER); });
  dlg.run();
  EXPECT_EQ(dlg.longs, (std::vector<int32_t>{-42, INT32_MAX, INT32_MIN, 0, 0}));
  EXPECT_EQ(dlg.floats, (std::vector<std::string>{"1.2", "1.25", "1.25000"}));
  EXPECT_EQ(dlg.spun, 200);
  EXPECT_EQ(dlg.spinValue, 200);
  EXPECT_EQ(dlg.spinLow, -100);
  EXPECT_EQ(dlg.spinHigh, 300);
}

TEST_F(ModalDialogTest, ChecksSetAndQueryAmongButtons) {
  // queryChecks gives the id of the checked button, or 0 if none is checked. Both fields start
  // with values the test does not expect.
  struct Checks : ExampleDialog {
    ULONG first = 1, second = 0;
    void init() override {
      first = queryChecks(kCheck, 0);
      setChecks(kCheck, kCheck, 0);
      second = queryChecks(kCheck, 0);
    }
  } dlg;
  drv.whenIdle([&] { drv.key(VK_ENTER); });
  dlg.run();
  EXPECT_EQ(dlg.first, 0u);
  EXPECT_EQ(dlg.second, static_cast<ULONG>(kCheck));
}

}  // namespace
}  // namespace fwtest
