// Dialogs from templates used with the keyboard and the mouse: initialisation, Tab and arrow
// navigation, Enter and Esc, modal loops with their owners, dismissal and the item helpers.
#include <gtest/gtest.h>

#include "dlg_test_support.h"

using namespace dlgtest;

namespace {

// Drives template dialogs through injected keys and mouse events and checks what their procedure
// received. Most tests load a dialog, queue steps with whenIdle and then enter WinProcessDlg,
// whose loop runs the steps in order, so the steps must be queued before the call that blocks.
// recordingDlgProc logs the messages that seen() returns, while wintest keeps a separate log and a
// hook for ordinary windows. Values needed after a loop has ended are carried out of the steps in
// captured locals.
TEST(DlgDialog, InitialisationGetsTheParametersAndFocusesTheFirstTabStop) {
  DlgFixture fx;
  int params = 7;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, &params);
  ASSERT_TRUE(dlg);
  auto init = seen(WM_INITDLG);
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].mp2, &params);
  // The first parameter of WM_INITDLG names the control due to get the focus, the second carries
  // the caller's pointer unchanged.
  EXPECT_EQ(HWNDFROMMP(init[0].mp1), WinWindowFromID(dlg, kName));
  EXPECT_EQ(fx.drv.text(WinWindowFromID(dlg, kCheck)), "~Keep");
  SWP swp;
  WinQueryWindowPos(WinWindowFromID(dlg, kName), &swp);
  EXPECT_EQ(swp.x, 75);
  EXPECT_EQ(swp.cx, 150);
  // An unknown template id gives no window from WinLoadDlg, but DID_ERROR from WinDlgBox, which
  // returns a result and not a handle.
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, 999, nullptr), 0u);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, recordingDlgProc, 0, 999, nullptr), (ULONG)DID_ERROR);
}

TEST(DlgDialog, TypingTabbingAndEnterReachTheProcedureInOrder) {
  DlgFixture fx;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
  HWND name = WinWindowFromID(dlg, kName), check = WinWindowFromID(dlg, kCheck);
  // Each key has its own step, so the loop handles one before the next arrives.
  fx.drv.whenIdle([&] { inputText("Ab c"); });
  fx.drv.whenIdle([&] { inputKey(VK_TAB); });
  fx.drv.whenIdle([&] { inputKey(VK_SPACE, ' '); });
  fx.drv.whenIdle([&] { inputKey(VK_TAB); });  // into the radio group
  // Arrows move inside the radio group and select as they go: two presses lead from A over B to C.
  fx.drv.whenIdle([&] { inputKey(VK_DOWN); });
  fx.drv.whenIdle([&] { inputKey(VK_DOWN); });
  fx.drv.whenIdle([&] {
    fx.drv.saveScreenshot("dialog_test.png");
    inputKey(VK_ENTER, '\r');
  });
  ULONG r = WinProcessDlg(dlg);
  EXPECT_EQ(r, (ULONG)DID_OK);
  // Ending the loop hides the dialog without destroying it, which is why the controls can still be
  // asked for their state below.
  EXPECT_FALSE(WinIsWindowVisible(dlg));
  EXPECT_EQ(fx.drv.text(name), "Ab c");
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(check, BM_QUERYCHECK, 0, 0)), 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dlg, kRadioC, BM_QUERYCHECK, 0, 0)), 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dlg, kRadioA, BM_QUERYCHECK, 0, 0)), 0);
  // Four changes of the name, then the check box, then the radio buttons, then the command.
  std::vector<std::pair<USHORT, USHORT>> controls;
  // WM_CONTROL packs the control's id into the low half of mp1 and the notification code into the
  // high half.
  for (const Seen& s : seen(WM_CONTROL)) controls.push_back({SHORT1FROMMP(s.mp1), SHORT2FROMMP(s.mp1)});
  std::vector<std::pair<USHORT, USHORT>> changes;
  for (auto& c : controls)
    if (c.second == EN_CHANGE) changes.push_back(c);
  // One change for each character of "Ab c", the blank included.
  EXPECT_EQ(changes.size(), 4u);
  // Index of the first matching notification, or -1 if there is none, so comparing two indexes
  // compares the order of arrival.
  auto pos = [&](USHORT id, USHORT code) {
    for (size_t i = 0; i < controls.size(); ++i)
      if (controls[i] == std::make_pair(id, code)) return (int)i;
    return -1;
  };
  EXPECT_LT(pos(kName, EN_KILLFOCUS), pos(kCheck, BN_CLICKED));
  EXPECT_LT(pos(kCheck, BN_CLICKED), pos(kRadioB, BN_CLICKED));
  EXPECT_LT(pos(kRadioB, BN_CLICKED), pos(kRadioC, BN_CLICKED));
  auto cmds = seen(WM_COMMAND);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(SHORT1FROMMP(cmds[0].mp1), DID_OK);
  // Enter counts as a press of the OK button, so the command names a push button as its source
  // although no mouse was used.
  EXPECT_EQ(SHORT1FROMMP(cmds[0].mp2), CMDSRC_PUSHBUTTON);
}

TEST(DlgDialog, EscSendsTheMarkedCancelButtonOrDidCancel) {
  DlgFixture fx;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
  fx.drv.whenIdle([&] { inputKey(VK_ESC); });
  EXPECT_EQ(WinProcessDlg(dlg), (ULONG)kCancel);
  // WinProcessDlg leaves the window to its caller, unlike WinDlgBox below, which loads, runs and
  // destroys in one call.
  WinDestroyWindow(dlg);

  static const DlgItemTemplate plain[] = {
      {WC_BUTTON, 30, BS_PUSHBUTTON, "Close", 10, 10, 70, 26, DLGI_TABSTOP, nullptr}};
  // Static, so that the registered address stays valid after this test has returned.
  static const DlgTemplate unmarked = {4712, "Unmarked", 0, 0, 200, 100, FCF_DLGBORDER, 0, plain, 1, nullptr};
  dlgRegisterTemplate(&unmarked);
  // Drops the command of the first dialog; otherwise the count of one below would not hold.
  log().clear();
  fx.drv.whenIdle([&] { inputKey(VK_ESC); });
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, recordingDlgProc, 0, 4712, nullptr), (ULONG)DID_CANCEL);
  ASSERT_EQ(seen(WM_COMMAND).size(), 1u);
  EXPECT_EQ(SHORT1FROMMP(seen(WM_COMMAND)[0].mp1), DID_CANCEL);
}

TEST(DlgDialog, PostedCloseDismissesWithZero) {
  DlgFixture fx;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
  // Posted, so that the dialog's own loop fetches it. The result is 0 and not DID_CANCEL, which
  // tells a close from Esc.
  fx.drv.whenIdle([&] { WinPostMsg(dlg, WM_CLOSE, 0, 0); });
  EXPECT_EQ(WinProcessDlg(dlg), 0u);
}

TEST(DlgDialog, MouseClickOnAButtonCommandsOnlyWhenReleasedOverIt) {
  DlgFixture fx;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
  HWND cancel = WinWindowFromID(dlg, kCancel);
  fx.drv.whenIdle([&] { inputMouse(HostEventType::ButtonDown, cancel, 10, 10); });
  fx.drv.whenIdle([&] {
    // The pressed button holds the capture, so it also gets the release that happens outside it
    // and can drop the press without a command.
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), cancel);
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(cancel, BM_QUERYHILITE, 0, 0)));
    inputMouse(HostEventType::ButtonUp, cancel, 200, 10);  // slid off: nothing
  });
  fx.drv.whenIdle([&] {
    // Checked in a step of its own, after the release has been handled and before the click that
    // does end the dialog.
    EXPECT_TRUE(seen(WM_COMMAND).empty());
    inputClickItem(dlg, DID_OK);
  });
  EXPECT_EQ(WinProcessDlg(dlg), (ULONG)DID_OK);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
}

TEST(DlgDialog, HiliteIsALastingPushedLookAlsoWhenDisabled) {
  DlgFixture fx;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
  WinShowWindow(dlg, TRUE);
  HWND ok = WinWindowFromID(dlg, DID_OK);
  fx.drv.pump();
  // The unpressed look, taken after pumping so that the button has been painted; the later pixels
  // are compared with it.
  ULONG up = fx.drv.pixelIn(ok, 20, 4);
  WinSendMsg(ok, BM_SETHILITE, MPFROMSHORT(TRUE), 0);
  WinEnableWindow(ok, FALSE);
  // Forces a repaint in the disabled state, so the pixel shows what the button draws now and not
  // what was left on the screen.
  WinInvalidateRect(dlg, nullptr, TRUE);
  fx.drv.pump();
  EXPECT_NE(fx.drv.pixelIn(ok, 20, 4), up);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(ok, BM_QUERYHILITE, 0, 0)));
  WinSendMsg(ok, BM_SETHILITE, MPFROMSHORT(FALSE), 0);
  WinEnableWindow(ok, TRUE);
  fx.drv.pump();
  EXPECT_EQ(fx.drv.pixelIn(ok, 20, 4), up);
}

// Runs one modal loop inside a step of another. The second step blocks in WinProcessDlg for the
// inner dialog, whose loop then runs the third step; Esc there ends only the inner one, the second
// step resumes, and the fourth step's Enter reaches the outer dialog. Each loop disables its own
// owner and enables it again on return.
TEST(DlgDialog, ModalDialogsDisableTheirOwnerAndNestInsideEachOther) {
  DlgFixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 0, 0, 500, 400, &client);
  HWND child = WinCreateWindow(client, wintest::kClass, "", WS_VISIBLE, 10, 10, 50, 50, client, HWND_TOP, 3, nullptr, nullptr);
  HWND outer = WinLoadDlg(HWND_DESKTOP, frame, recordingDlgProc, 0, kDialog.id, nullptr);
  HWND inner = 0;
  ULONG innerResult = 0;
  bool outerDisabled = false, frameStillDisabled = false;
  fx.drv.whenIdle([&] {
    EXPECT_FALSE(WinIsWindowEnabled(frame));
    // Leaves only the refused click to be looked for in the next step.
    wintest::log().clear();
    inputClick(child, 5, 5);  // refused: inside the disabled owner
  });
  fx.drv.whenIdle([&] {
    EXPECT_TRUE(wintest::seen(child, WM_BUTTON1DOWN).empty());
    inner = WinLoadDlg(HWND_DESKTOP, outer, recordingDlgProc, 0, kDialog.id, nullptr);
    // The inner loop takes the next step; the one after it belongs to the outer loop again.
    innerResult = WinProcessDlg(inner);
    // Read as soon as the inner loop returns: the outer dialog must be usable again while the
    // frame stays disabled until the outer loop ends.
    outerDisabled = !WinIsWindowEnabled(outer);
    frameStillDisabled = !WinIsWindowEnabled(frame);
  });
  fx.drv.whenIdle([&] {
    EXPECT_FALSE(WinIsWindowEnabled(outer));
    EXPECT_EQ(WinQueryWindow(inner, QW_OWNER), outer);
    inputKey(VK_ESC);
  });
  fx.drv.whenIdle([&] { inputKey(VK_ENTER, '\r'); });
  EXPECT_EQ(WinProcessDlg(outer), (ULONG)DID_OK);
  EXPECT_EQ(innerResult, (ULONG)kCancel);
  EXPECT_FALSE(outerDisabled);
  EXPECT_TRUE(frameStillDisabled);
  EXPECT_TRUE(WinIsWindowEnabled(frame));
}

// A timer of the blocked owner that activates its windows and aims the focus at them while the
// dialog runs (as a picture's tool window does 30 ms after a change): the dialog stays active
// with its focus, so the keys still reach it.
TEST(DlgDialog, AModalDialogKeepsTheActivationAndTheFocusFromTheWindowsItBlocks) {
  DlgFixture fx;
  HWND client, inner;
  HWND frame = fx.frame(HWND_DESKTOP, 0, 0, 500, 400, &client);
  HWND innerFrame = fx.frame(client, 10, 10, 200, 150, &inner);
  HWND dlg = WinLoadDlg(HWND_DESKTOP, frame, recordingDlgProc, 0, kDialog.id, nullptr);
  bool timerRan = false;
  // Start as TRUE, so the checks for FALSE below fail unless the timer's calls really ran and were
  // refused.
  BOOL focusTaken = TRUE, activated = TRUE;
  wintest::hook() = [&](HWND h, ULONG m, MPARAM mp1, MPARAM, MRESULT*) {
    // Returning false passes a message on to its normal handling; only timer 7 of the client is
    // taken over here.
    if (m != WM_TIMER || h != client || SHORT1FROMMP(mp1) != 7) return false;
    // Stopped on the first tick, so the attempt is made once.
    WinStopTimer(0, client, 7);
    timerRan = true;
    WinSetWindowPos(innerFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    activated = WinSetActiveWindow(HWND_DESKTOP, frame);
    focusTaken = WinSetFocus(HWND_DESKTOP, inner);
    return true;
  };
  WinStartTimer(0, client, 7, 30);
  bool activeAtOnce = false, activeLater = false;
  HWND focusAtOnce = 0, focusLater = 0;
  fx.drv.whenIdle([&] {
    activeAtOnce = fx.drv.active(dlg);
    focusAtOnce = fx.drv.focus();
    // Pumps for longer than the 30 ms of the timer, so it fires before the next step looks at the
    // activation and focus again.
    fx.drv.pumpFor(100);
  });
  fx.drv.whenIdle([&] {
    activeLater = fx.drv.active(dlg);
    focusLater = fx.drv.focus();
    inputKey(VK_ESC);
  });
  EXPECT_EQ(WinProcessDlg(dlg), (ULONG)kCancel);
  // The hook refers to locals of this test and must not outlive them.
  wintest::hook() = nullptr;
  EXPECT_TRUE(activeAtOnce);
  EXPECT_EQ(focusAtOnce, WinWindowFromID(dlg, kName));
  EXPECT_TRUE(timerRan);
  EXPECT_FALSE(activated);
  EXPECT_FALSE(focusTaken);
  EXPECT_TRUE(activeLater);
  EXPECT_EQ(focusLater, WinWindowFromID(dlg, kName));
  // Once the dialog is gone, its owner takes the activation and the focus as usual.
  WinDestroyWindow(dlg);
  EXPECT_TRUE(fx.drv.active(frame));
  EXPECT_TRUE(WinSetFocus(HWND_DESKTOP, inner));
  EXPECT_EQ(fx.drv.focus(), inner);
  EXPECT_TRUE(fx.drv.active(innerFrame));
}

TEST(DlgDialog, DialogBoxRunsFromInsideWmCreateWithoutOwner) {
  DlgFixture fx;
  ULONG result = 0;
  wintest::hook() = [&](HWND, ULONG m, MPARAM, MPARAM, MRESULT*) {
    // The modal loop runs while WinCreateStdWindow is still creating the window, so creation goes
    // on only after the dialog has ended.
    if (m == WM_CREATE) result = WinDlgBox(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
    return false;
  };
  // Queued before the window is created, because the dialog already blocks inside that call.
  fx.drv.whenIdle([&] { inputKey(VK_ESC); });
  HWND client;
  ULONG fl = FCF_TITLEBAR;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, wintest::kClass, "Main", 0, 0, 1, &client);
  wintest::hook() = nullptr;
  EXPECT_NE(frame, 0u);
  EXPECT_EQ(result, (ULONG)kCancel);
  fx.drv.pump();
  // The end of the dialog's loop must not leave a quit message behind for the program's main loop.
  EXPECT_FALSE(fx.drv.quitSeen());
}

TEST(DlgDialog, DismissHidesAModelessDialog) {
  DlgFixture fx;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
  WinShowWindow(dlg, TRUE);
  // No WinProcessDlg is running here: dismissing just hides the window, and its handle stays
  // valid.
  EXPECT_TRUE(WinDismissDlg(dlg, 5));
  EXPECT_FALSE(WinIsWindowVisible(dlg));
  EXPECT_TRUE(WinIsWindow(0, dlg));
}

TEST(DlgDialog, LongEntryTextsScrollToKeepTheCursorInView) {
  DlgFixture fx;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
  // Without a modal loop to do it, the test itself shows and activates the dialog so that typed
  // keys reach the entry field.
  WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
  HWND name = WinWindowFromID(dlg, kName);
  // Raised first, so that all 300 characters fit.
  WinSendMsg(name, EM_SETTEXTLIMIT, MPFROMSHORT(1023), 0);
  WinSetFocus(HWND_DESKTOP, name);
  std::string line(300, 'x');
  fx.drv.typeText(line);
  EXPECT_EQ(fx.drv.text(name).size(), 300u);
  // The first visible character lies beyond 200, so the field has scrolled along with the cursor
  // at the end of the text.
  EXPECT_GT(SHORT1FROMMR(WinSendMsg(name, EM_QUERYFIRSTCHAR, 0, 0)), 200);
  fx.drv.key(VK_HOME);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(name, EM_QUERYFIRSTCHAR, 0, 0)), 0);
}

TEST(DlgDialog, ItemHelpersReadAndWriteTexts) {
  DlgFixture fx;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
  struct Case {
    const char* text;
    BOOL fSigned;
    BOOL ok;
    // Results are 16 bits wide: 65535 is accepted as unsigned and compares as the SHORT -1, while
    // 70000 is out of range. A minus sign needs fSigned, and trailing letters or an empty text are
    // refused. The value is compared only in the rows that succeed.
    SHORT value;
  } cases[] = {{"123", FALSE, TRUE, 123}, {"-5", TRUE, TRUE, -5}, {"-5", FALSE, FALSE, 0},
               {"65535", FALSE, TRUE, (SHORT)65535}, {"70000", FALSE, FALSE, 0}, {"12a", TRUE, FALSE, 0},
               {"", TRUE, FALSE, 0}};
  for (const Case& c : cases) {
    WinSetDlgItemText(dlg, kName, c.text);
    SHORT v = 0;
    EXPECT_EQ(WinQueryDlgItemShort(dlg, kName, &v, c.fSigned), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  char small[4];
  WinSetDlgItemText(dlg, kName, "abcdef");
  // Four bytes hold three characters and the terminating zero; the returned length leaves the zero
  // out.
  EXPECT_EQ(WinQueryDlgItemText(dlg, kName, sizeof small, small), 3u);
  EXPECT_STREQ(small, "abc");
  // A new limit also cuts the text already in the field, which the short read above left whole.
  WinSendDlgItemMsg(dlg, kName, EM_SETTEXTLIMIT, MPFROMSHORT(4), 0);
  EXPECT_EQ(fx.drv.text(WinWindowFromID(dlg, kName)), "abcd");
}

}  // namespace
