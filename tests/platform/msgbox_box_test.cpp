// The message box: its buttons and answers, keyboard and mouse, modality towards its owner,
// system-modal boxes, stale owners, and the stderr report before the window system is up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "dlg_test_support.h"

using namespace dlgtest;

namespace {

// Drives WinMessageBox through its own modal loop and checks the answer it returns and what it
// does to the windows around it. The call blocks until someone answers, so a test first queues
// steps with whenIdle. They run one after another inside the box's loop, look the box up with
// openBox, note what they see in locals and send keys or clicks. The expectations that need those
// notes come after the call has returned. The step that answers a box has to be the last one
// queued for it, or the later ones find no box.
HWND openBox() {
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (WinIsWindowVisible(h) && WinWindowFromID(h, 1000)) return h;
  return 0;
}

TEST(MsgBox, DefaultButtonTabAndEnterGiveTheAnswer) {
  DlgFixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 0, 0, 600, 450, &client);
  bool ownerDisabled = false;
  std::string title;
  fx.drv.whenIdle([&] {
    HWND box = openBox();
    // Read while the box is up, because the owner is enabled again by the time WinMessageBox
    // returns.
    ownerDisabled = !WinIsWindowEnabled(frame);
    title = fx.drv.text(WinWindowFromID(box, FID_TITLEBAR));
    // MB_DEFBUTTON2 puts the focus on the second button, which is No in a Yes/No box, so Enter
    // alone answers MBID_NO.
    EXPECT_EQ(fx.drv.focus(), WinWindowFromID(box, MBID_NO));
    fx.drv.saveScreenshot("msgbox_question.png");
    inputKey(VK_ENTER, '\r');
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "Overwrite the file \"a.bmp\"?", "Save", 0,
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_MOVEABLE),
            (ULONG)MBID_NO);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_EQ(title, "Save");
  EXPECT_TRUE(WinIsWindowEnabled(frame));
  // The focus starts on No again. With two buttons Tab wraps round to Yes, and Enter then has to
  // give the focused button rather than the default one.
  fx.drv.whenIdle([&] { inputKey(VK_TAB); });
  fx.drv.whenIdle([&] { inputKey(VK_ENTER, '\r'); });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "Again?", "Save", 0, MB_YESNO | MB_DEFBUTTON2), (ULONG)MBID_YES);
}

TEST(MsgBox, EscAndClicksAnswerByTheBoxKind) {
  DlgFixture fx;
  // One row per kind of box. Esc answers MBID_OK where OK is the sole button and MBID_CANCEL where
  // there is a Cancel button; the other rows click a button by its id.
  struct Case {
    ULONG style;
    USHORT click;  // 0: press Esc
    ULONG answer;
  } cases[] = {{MB_OK | MB_ICONHAND, 0, MBID_OK},          {MB_OKCANCEL, 0, MBID_CANCEL},
               {MB_ENTER | MB_ICONHAND, MBID_ENTER, MBID_ENTER}, {MB_YESNOCANCEL, MBID_NO, MBID_NO},
               {MB_ABORTRETRYIGNORE, MBID_IGNORE, MBID_IGNORE}};
  for (const Case& c : cases) {
    fx.drv.whenIdle([&] {
      HWND box = openBox();
      if (c.click)
        inputClickItem(box, c.click);
      else
        inputKey(VK_ESC);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text", "", 0, c.style), c.answer) << c.style;
  }
  // Esc on a Yes/No box does nothing; the answer is still the user's to give.
  fx.drv.whenIdle([&] { inputKey(VK_ESC); });
  // This click ends the loop. Had Esc closed the box, the call would have returned something other
  // than MBID_YES.
  fx.drv.whenIdle([&] { inputClickItem(openBox(), MBID_YES); });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Text", "", 0, MB_YESNO), (ULONG)MBID_YES);
}

TEST(MsgBox, InsideAModalDialogItHoldsTheDialog) {
  DlgFixture fx;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kDialog.id, nullptr);
  bool dialogHeld = false, nameRefused = false;
  ULONG answer = 0;
  // The box runs inside the first step; the next two belong to its loop, the last to the dialog's.
  fx.drv.whenIdle([&] { answer = WinMessageBox(HWND_DESKTOP, dlg, "Nested", "Box", 0, MB_OKCANCEL); });
  fx.drv.whenIdle([&] {
    dialogHeld = !WinIsWindowEnabled(dlg);
    // Emptied just before the click, so that the WM_COMMAND looked for in the next step can only
    // come from it.
    log().clear();
    inputClickItem(dlg, kCancel);  // refused while the box is up
  });
  fx.drv.whenIdle([&] {
    nameRefused = seen(WM_COMMAND).empty();
    inputKey(VK_ENTER, '\r');
  });
  // The box is gone by now, so this Enter reaches the dialog and lets WinProcessDlg return DID_OK.
  fx.drv.whenIdle([&] { inputKey(VK_ENTER, '\r'); });
  EXPECT_EQ(WinProcessDlg(dlg), (ULONG)DID_OK);
  EXPECT_EQ(answer, (ULONG)MBID_OK);
  EXPECT_TRUE(dialogHeld);
  EXPECT_TRUE(nameRefused);
}

TEST(MsgBox, StaleOwnerAndSystemModalBoxes) {
  DlgFixture fx;
  HWND c1, c2;
  HWND f1 = fx.frame(HWND_DESKTOP, 0, 0, 300, 200, &c1);
  HWND f2 = fx.frame(HWND_DESKTOP, 310, 0, 300, 200, &c2);
  HWND gone = fx.frame(HWND_DESKTOP, 0, 220, 100, 100, &c2);
  // The handle stays in `gone` after its window has been destroyed, and is then passed as the
  // owner.
  WinDestroyWindow(gone);
  bool othersHeld = false;
  fx.drv.whenIdle([&] {
    // Neither frame is the owner. They are disabled because MB_SYSTEMMODAL holds the other windows
    // too, and both must be enabled again afterwards.
    othersHeld = !WinIsWindowEnabled(f1) && !WinIsWindowEnabled(f2);
    inputKey(VK_ENTER, '\r');
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, gone, "Long text that wraps over more than one line of the box, so that the "
                                              "box grows downwards and stays readable.",
                          "Note", 0, MB_OK | MB_ICONASTERISK | MB_SYSTEMMODAL),
            (ULONG)MBID_OK);
  EXPECT_TRUE(othersHeld);
  EXPECT_TRUE(WinIsWindowEnabled(f1));
  EXPECT_TRUE(WinIsWindowEnabled(f2));
}

TEST(MsgBox, OnlyAMoveableBoxFollowsATitleBarDrag) {
  DlgFixture fx;
  for (ULONG style : {(ULONG)MB_OK, (ULONG)(MB_OK | MB_MOVEABLE)}) {
    RECTL before{}, after{};
    fx.drv.pumpFor(2000);  // no double click with the drag before
    fx.drv.whenIdle([&] {
      HWND title = WinWindowFromID(openBox(), FID_TITLEBAR);
      before = fx.drv.desktopRect(openBox());
      inputMouse(HostEventType::ButtonDown, title, 20, 5);
    });
    // The pointer goes from (20, 5) to (60, -35) in title bar coordinates, that is 40 to the right
    // and 40 down, since y grows upwards.
    fx.drv.whenIdle([&] { inputMouse(HostEventType::MouseMove, WinWindowFromID(openBox(), FID_TITLEBAR), 60, -35); });
    // A box that followed the drag has its title bar under the pointer again, so (60, -35) before
    // the move is (20, 5) after it.
    fx.drv.whenIdle([&] { inputMouse(HostEventType::ButtonUp, WinWindowFromID(openBox(), FID_TITLEBAR), 20, 5); });
    fx.drv.whenIdle([&] {
      after = fx.drv.desktopRect(openBox());
      inputKey(VK_ENTER, '\r');
    });
    WinMessageBox(HWND_DESKTOP, 0, "Drag me", "Title", 0, style);
    if (style & MB_MOVEABLE) {
      EXPECT_EQ(after.xLeft - before.xLeft, 40);
      EXPECT_EQ(after.yBottom - before.yBottom, -40);
    } else {
      EXPECT_EQ(after.xLeft, before.xLeft);
      EXPECT_EQ(after.yBottom, before.yBottom);
    }
  }
}

TEST(MsgBox, ATextTallerThanTheScreenKeepsTheBoxOnIt) {
  DlgFixture fx;
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line\n";
  RECTL r{};
  fx.drv.whenIdle([&] {
    r = fx.drv.desktopRect(openBox());
    inputKey(VK_ENTER, '\r');
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, text.c_str(), "Tall", 0, MB_OK), (ULONG)MBID_OK);
  // The whole box must lie between the lower and the upper edge of the screen, although 200 lines
  // of text need more height.
  EXPECT_GE(r.yBottom, 0);
  EXPECT_LE(r.yTop, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
}

TEST(MsgBox, ShownWhilePaintingAnotherWindow) {
  DlgFixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 0, 0, 300, 200, &client);
  ULONG answer = 0;
  int boxes = 0;
  wintest::hook() = [&](HWND h, ULONG m, MPARAM, MPARAM, MRESULT*) {
    if (h == client && m == WM_PAINT && boxes == 0) {
      // Counted before the box opens: a WM_PAINT for the client that arrives during the box's loop
      // would otherwise open a second box.
      ++boxes;
      fx.drv.whenIdle([&] { inputKey(VK_ENTER, '\r'); });
      answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Logged while painting", "", 0, MB_OK);
    }
    return false;
  };
  WinInvalidateRect(client, nullptr, FALSE);
  fx.drv.pump();
  // The hook holds references to locals of this test, so it must not outlive them.
  wintest::hook() = nullptr;
  EXPECT_EQ(answer, (ULONG)MBID_OK);
  EXPECT_TRUE(WinIsWindow(0, frame));
}

TEST(MsgBoxDeathTest, BeforeTheWindowSystemTheTextGoesToStderr) {
  // In this style the child process starts the test program afresh and runs just this test, so no
  // driver from an earlier test is up in it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ULONG r = WinMessageBox(HWND_DESKTOP, 0, "Program failed error 1f", "Start", 0, MB_ENTER | MB_ICONHAND);
        std::exit(r == MBID_ERROR ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "virelmanta: Start: Program failed error 1f");
}

}  // namespace
