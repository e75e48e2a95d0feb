// Dialogs as a user meets them: modal loops blocking the frame of a client owner, mnemonics,
// the default button following the focus.
#include <gtest/gtest.h>

#include "dlg_test_support.h"

using namespace dlgtest;

namespace {

// The dialog's owner is the client window, yet the test expects the frame around it to be disabled
// while the modal loop runs, and both to be enabled once it ends. The steps are queued before
// WinProcessDlg because that call does not return until the dialog is dismissed.
TEST(DlgUser, ModalDialogOwnedByAClientBlocksTheClientsFrame) {
  DlgFixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 0, 0, 500, 400, &client,
                        FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON);
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  HWND dlg = WinLoadDlg(HWND_DESKTOP, client, recordingDlgProc, 0, kDialog.id, nullptr);
  bool frameDisabled = false, dialogStayedActive = false;
  // Starts at a value the test does not expect, so the final comparison with 0 also fails if the
  // first step did not run.
  size_t clientPaints = 99;
  // Delivers what creating the windows left pending. The log is cleared afterwards, so the paints
  // counted later come from the modal loop.
  fx.drv.pump();
  wintest::log().clear();
  fx.drv.whenIdle([&] {
    frameDisabled = !WinIsWindowEnabled(frame);
    clientPaints = wintest::seen(client, WM_PAINT).size();  // blocking it repaints nothing
    // The click is queued on the host and taken by the loop after this step returns, which is why
    // its effect is checked in the next step.
    inputClick(title, 40, 5);  // refused: the frame is blocked
  });
  fx.drv.whenIdle([&] {
    dialogStayedActive = WinQueryActiveWindow(HWND_DESKTOP) == dlg;
    inputKey(VK_ESC);
  });
  EXPECT_EQ(WinProcessDlg(dlg), (ULONG)kCancel);
  EXPECT_TRUE(frameDisabled);
  EXPECT_TRUE(dialogStayedActive);
  EXPECT_EQ(clientPaints, 0u);
  EXPECT_TRUE(WinIsWindowEnabled(frame));
  EXPECT_TRUE(WinIsWindowEnabled(client));
}

// These ids start at 30 so that they do not collide with the dlgtest ids (10 to 20) used in the
// same template.
enum : USHORT { kApply = 30, kSmall = 31, kMedium = 32, kLarge = 33, kNotes = 34, kEntry2 = 35 };

// Item order matters here: the "~Name:" label stands directly before the field that its letter
// should reach. The letters of Apply (a) and Medium (d) are the ones the test later types into
// that field.
const DlgItemTemplate kMnemonicItems[] = {
    {WC_STATIC, kLabel, SS_TEXT | DT_LEFT | DT_MNEMONIC, "~Name:", 10, 170, 60, 18, 0, nullptr},
    {WC_ENTRYFIELD, kName, ES_MARGIN, "", 75, 170, 150, 20, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, kCheck, BS_AUTOCHECKBOX, "~Keep", 10, 140, 120, 20, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, kGroup, SS_GROUPBOX, "Size", 5, 60, 230, 75, 0, nullptr},
    {WC_BUTTON, kSmall, BS_AUTORADIOBUTTON, "~Small", 15, 100, 100, 18, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, kMedium, BS_AUTORADIOBUTTON, "Me~dium", 15, 82, 100, 18, 0, nullptr},
    {WC_BUTTON, kLarge, BS_AUTORADIOBUTTON, "~Large", 15, 64, 100, 18, 0, nullptr},
    {WC_BUTTON, kApply, BS_PUSHBUTTON, "~Apply", 170, 8, 70, 26, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, DID_OK, BS_PUSHBUTTON, "OK", 10, 8, 70, 26, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, kCancel, BS_PUSHBUTTON, "Cancel", 90, 8, 70, 26, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
    {WC_ENTRYFIELD, kEntry2, ES_MARGIN, "", 75, 36, 150, 20, DLGI_TABSTOP, nullptr},
};
// The id differs from that of kDialog, which DlgFixture registers as well.
const DlgTemplate kMnemonicDialog = {4720, "Mnemonics", 100, 100, 260, 230,
                                     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER,
                                     kMnemonicItems, sizeof kMnemonicItems / sizeof kMnemonicItems[0], nullptr};

// Gives a nonzero handle as "yes" and 0 as "no"; callers compare the result with 0.
HWND focusId(HWND dlg, USHORT id) { return WinQueryFocus(HWND_DESKTOP) == WinWindowFromID(dlg, id) ? dlg : 0; }

// Each checking step looks at the effect of the key queued by the step before it and then queues
// the next key, so the order of the steps is part of the test.
TEST(DlgUser, MnemonicsMoveTheFocusToOrPressTheirControl) {
  DlgFixture fx;
  dlgRegisterTemplate(&kMnemonicDialog);
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kMnemonicDialog.id, nullptr);
  // Returning true makes recordingDlgProc answer 0 without calling WinDefDlgProc, which keeps the
  // dialog open. The hook is set after the fixture is built, because its constructor clears it.
  hook() = [](HWND, ULONG m, MPARAM mp1, MPARAM, MRESULT*) {
    return m == WM_COMMAND && SHORT1FROMMP(mp1) == kApply;  // Apply does not close
  };
  std::vector<bool> steps;
  // Outcomes are collected and compared with eight true values at the end. A step that did not run
  // leaves the vector short and fails the test just as a false check does.
  auto check = [&](bool b) { steps.push_back(b); };
  fx.drv.whenIdle([&] { inputKey(0, 'k', HOSTMOD_ALT); });
  fx.drv.whenIdle([&] {
    check(SHORT1FROMMR(WinSendDlgItemMsg(dlg, kCheck, BM_QUERYCHECK, 0, 0)) == 1);
    check(focusId(dlg, kCheck) != 0);
    inputKey(0, 'l');  // a plain letter: the check box takes no characters
  });
  fx.drv.whenIdle([&] {
    check(SHORT1FROMMR(WinSendDlgItemMsg(dlg, kLarge, BM_QUERYCHECK, 0, 0)) == 1);
    check(focusId(dlg, kLarge) != 0);
    inputKey(0, 'N', HOSTMOD_ALT | HOSTMOD_SHIFT);  // the label gives the focus to its field
  });
  fx.drv.whenIdle([&] {
    check(focusId(dlg, kName) != 0);
    inputText("ad");  // an entry field takes the plain letters
  });
  fx.drv.whenIdle([&] {
    check(fx.drv.text(WinWindowFromID(dlg, kName)) == "ad");
    // Had the field not taken the letters, "d" would have checked Medium.
    check(SHORT1FROMMR(WinSendDlgItemMsg(dlg, kMedium, BM_QUERYCHECK, 0, 0)) == 0);
    inputKey(0, 'a', HOSTMOD_ALT);  // presses Apply
  });
  fx.drv.whenIdle([&] {
    // recordingDlgProc logs a message before it asks the hook, so the swallowed command is still
    // found here.
    check(!seen(WM_COMMAND).empty() && SHORT1FROMMP(seen(WM_COMMAND).back().mp1) == kApply);
    inputKey(0, 'z', HOSTMOD_ALT);  // no control has it: nothing happens
  });
  fx.drv.whenIdle([&] { inputKey(VK_ESC); });
  EXPECT_EQ(WinProcessDlg(dlg), (ULONG)kCancel);
  EXPECT_EQ(steps, std::vector<bool>(8, true));
}

TEST(DlgUser, MessageBoxButtonsAnswerToTheirLetters) {
  DlgFixture fx;
  // The box has no field that takes text, so a plain letter is enough for No, while Retry is
  // reached with Alt. Each key is queued before its box opens, since WinMessageBox blocks.
  fx.drv.whenIdle([&] { inputKey(0, 'n'); });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Save the changes?", "Question", 0, MB_YESNO), (ULONG)MBID_NO);
  fx.drv.whenIdle([&] { inputKey(0, 'r', HOSTMOD_ALT); });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "It failed.", "Error", 0, MB_ABORTRETRYIGNORE), (ULONG)MBID_RETRY);
}

// Whether a push button shows the default emphasis: the dark frame at its edge.
bool looksDefault(pmtest::Driver& drv, HWND b) {
  SWP swp;
  WinQueryWindowPos(b, &swp);
  ULONG dark = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDEFAULT, 0));
  // Samples the middle of two edges, at (0, 13) and (35, 0) for a 70 by 26 button. Both must have
  // the default colour.
  return drv.pixelIn(b, 0, swp.cy / 2) == dark && drv.pixelIn(b, swp.cx / 2, 0) == dark;
}

TEST(DlgUser, TheDefaultButtonFollowsTheFocusAmongPushButtons) {
  DlgFixture fx;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
  HWND ok = WinWindowFromID(dlg, DID_OK), cancel = WinWindowFromID(dlg, kCancel);
  std::vector<bool> steps;
  fx.drv.whenIdle([&] {
    steps.push_back(looksDefault(fx.drv, ok) && !looksDefault(fx.drv, cancel));
    WinSetFocus(HWND_DESKTOP, cancel);
  });
  fx.drv.whenIdle([&] {
    steps.push_back(!looksDefault(fx.drv, ok) && looksDefault(fx.drv, cancel));
    // Cancel is the last item of kDialog, so Tab goes round to the front of the template. The
    // emphasis then returns to OK, which carries DLGI_DEFAULT.
    inputKey(VK_TAB);  // on to the next item, which is no push button
  });
  fx.drv.whenIdle([&] {
    steps.push_back(looksDefault(fx.drv, ok) && !looksDefault(fx.drv, cancel));
    // Cancel needs the focus again for the last step: after the Tab the emphasis is back on OK,
    // and Enter would end the dialog with DID_OK.
    WinSetFocus(HWND_DESKTOP, cancel);
  });
  fx.drv.whenIdle([&] { inputKey(VK_ENTER, '\r'); });  // Enter presses the button that looks it
  EXPECT_EQ(WinProcessDlg(dlg), (ULONG)kCancel);
  EXPECT_EQ(steps, std::vector<bool>(3, true));
}

}  // namespace
