// Dialogs as a user meets them: modal loops blocking the frame of a client owner, mnemonics,
// the default button following the focus.
#include <gtest/gtest.h>

#include "dlg_test_support.h"

using namespace dlgtest;

namespace {

TEST(DlgUser, ModalDialogOwnedByAClientBlocksTheClientsFrame) {
  DlgFixture fx;
  HWND client;
  HWND frame = fx.frame(HWND_DESKTOP, 0, 0, 500, 400, &client,
                        FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON);
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  HWND dlg = WinLoadDlg(HWND_DESKTOP, client, recordingDlgProc, 0, kDialog.id, nullptr);
  bool frameDisabled = false, dialogStayedActive = false;
  fx.drv.whenIdle([&] {
    frameDisabled = !WinIsWindowEnabled(frame);
    inputClick(title, 40, 5);  // refused: the frame is blocked
  });
  fx.drv.whenIdle([&] {
    dialogStayedActive = WinQueryActiveWindow(HWND_DESKTOP) == dlg;
    inputKey(VK_ESC);
  });
  EXPECT_EQ(WinProcessDlg(dlg), (ULONG)kCancel);
  EXPECT_TRUE(frameDisabled);
  EXPECT_TRUE(dialogStayedActive);
  EXPECT_TRUE(WinIsWindowEnabled(frame));
  EXPECT_TRUE(WinIsWindowEnabled(client));
}

}  // namespace
