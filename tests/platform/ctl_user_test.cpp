// Controls as a user meets them: Tab and back-tab through multi-line entries, read-only fields
// that pass on what they do not use, selecting text by dragging, list boxes of whole rows.
#include <gtest/gtest.h>

#include <string>

#include "dlg_test_support.h"

using namespace dlgtest;

namespace {

enum : USHORT { kField = 50, kNotes = 51, kNoTabs = 52, kShown = 53, kRows = 54 };

const DlgItemTemplate kUserItems[] = {
    {WC_ENTRYFIELD, kField, ES_MARGIN, "", 10, 250, 200, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_MLE, kNotes, MLS_BORDER, "", 10, 180, 200, 60, DLGI_TABSTOP, nullptr},
    {WC_MLE, kNoTabs, MLS_BORDER | MLS_IGNORETAB, "", 10, 110, 200, 60, DLGI_TABSTOP, nullptr},
    {WC_ENTRYFIELD, kShown, ES_MARGIN | ES_READONLY, "Ctrl+L", 10, 80, 200, 22, DLGI_TABSTOP, nullptr},
    {WC_LISTBOX, kRows, 0, "", 230, 110, 150, 95, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, DID_OK, BS_PUSHBUTTON, "OK", 10, 10, 70, 26, DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
};
const DlgTemplate kUserDialog = {4810, "Controls in use", 20, 20, 400, 310,
                                 FCF_TITLEBAR | FCF_DLGBORDER, FS_DLGBORDER, kUserItems,
                                 sizeof kUserItems / sizeof kUserItems[0], nullptr};

struct UserFixture : DlgFixture {
  HWND dlg;
  UserFixture() {
    dlgRegisterTemplate(&kUserDialog);
    dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kUserDialog.id, nullptr);
    WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    drv.pump();
    log().clear();
  }
  HWND item(USHORT id) { return WinWindowFromID(dlg, id); }
  bool focused(USHORT id) { return drv.focus() == item(id); }
};

TEST(CtlUser, ShiftTabIsBackTabAndLeavesAMultiLineEntry) {
  UserFixture fx;
  WinSetFocus(HWND_DESKTOP, fx.item(kNotes));
  fx.drv.typeText("ab");
  fx.drv.key(VK_TAB, '\t');  // this entry takes tabs
  EXPECT_EQ(fx.drv.text(fx.item(kNotes)), "ab\t");
  EXPECT_TRUE(fx.focused(kNotes));
  fx.drv.key(VK_TAB, '\t', KC_SHIFT);
  EXPECT_EQ(fx.drv.text(fx.item(kNotes)), "ab\t");
  EXPECT_TRUE(fx.focused(kField));
  // The key reaches the focus window as the back-tab key.
  bool backTab = false;
  hook() = [&](HWND, ULONG m, MPARAM mp1, MPARAM mp2, MRESULT*) {
    if (m == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP))
      backTab = SHORT2FROMMP(mp2) == VK_BACKTAB && (SHORT1FROMMP(mp1) & KC_SHIFT);
    return false;
  };
  fx.drv.key(VK_TAB, '\t', KC_SHIFT);
  EXPECT_TRUE(backTab);
  // One that ignores tabs, and a read-only one, pass Tab on.
  WinSetFocus(HWND_DESKTOP, fx.item(kNoTabs));
  fx.drv.key(VK_TAB, '\t');
  EXPECT_TRUE(fx.focused(kShown));
  EXPECT_EQ(fx.drv.text(fx.item(kNoTabs)), "");
  WinSendMsg(fx.item(kNotes), MLM_SETREADONLY, MPFROMSHORT(TRUE), 0);
  WinSetFocus(HWND_DESKTOP, fx.item(kNotes));
  fx.drv.key(VK_TAB, '\t');
  EXPECT_TRUE(fx.focused(kNoTabs));
}

// What a read-only field does not use reaches its owner: the shortcut editor reads every key.
TEST(CtlUser, ReadOnlyFieldPassesTheKeysItDoesNotUseToItsOwner) {
  UserFixture fx;
  WinSetFocus(HWND_DESKTOP, fx.item(kShown));
  struct Key {
    USHORT vk;
    ULONG ch;
    USHORT mods;
  };
  const Key keys[] = {{0, 'l', 0}, {0, 'L', KC_SHIFT}, {VK_DELETE, 0, 0}, {VK_BACKSPACE, 8, 0},
                      {0, 'k', KC_CTRL}, {VK_F5, 0, 0}};
  for (const Key& k : keys) {
    log().clear();
    fx.drv.key(k.vk, k.ch, k.mods);
    bool reached = false;
    for (const Seen& s : seen(WM_CHAR))
      if (!(SHORT1FROMMP(s.mp1) & KC_KEYUP) &&
          (k.vk ? SHORT2FROMMP(s.mp2) == k.vk : SHORT1FROMMP(s.mp2) == k.ch))
        reached = true;
    EXPECT_TRUE(reached) << k.vk << " " << k.ch;
  }
  EXPECT_EQ(fx.drv.text(fx.item(kShown)), "Ctrl+L");
  EXPECT_TRUE(fx.focused(kShown));
}

TEST(CtlUser, DraggingSelectsTextInEntryFieldsAndMultiLineEntries) {
  UserFixture fx;
  HWND field = fx.item(kField), notes = fx.item(kNotes);
  WinSetWindowText(field, "hello world");
  SWP f;
  WinQueryWindowPos(field, &f);
  fx.drv.drag(field, 3, f.cy / 2, 30, f.cy / 2);
  ULONG sel = LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, 0, 0));
  EXPECT_EQ(SHORT1FROMMR(sel), 0);
  EXPECT_GT(SHORT2FROMMR(sel), 2);
  EXPECT_LT(SHORT2FROMMR(sel), 11);
  // Past the end of the field the selection runs to the end of the text.
  fx.drv.drag(field, 3, f.cy / 2, f.cx + 40, f.cy / 2);
  sel = LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, 0, 0));
  EXPECT_EQ(SHORT2FROMMR(sel), 11);
  // A plain click afterwards leaves no selection.
  fx.drv.click(field, 3, f.cy / 2);
  sel = LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, 0, 0));
  EXPECT_EQ(SHORT1FROMMR(sel), SHORT2FROMMR(sel));

  WinSetWindowText(notes, "first line\nsecond line\nthird");
  SWP n;
  WinQueryWindowPos(notes, &n);
  fx.drv.drag(notes, 4, n.cy - 8, 40, n.cy - 26);  // from the first line into the second
  LONG a = LONGFROMMR(WinSendMsg(notes, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINSEL), 0));
  LONG b = LONGFROMMR(WinSendMsg(notes, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL), 0));
  EXPECT_EQ(a, 0);
  EXPECT_GT(b, 11);
  EXPECT_LT(b, 22);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
}

ULONG sysRgb(LONG c) { return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, c, 0)); }

// Raised: light at the top-left edge, dark shadow at the bottom-right; sunken the other way.
bool raisedAt(pmtest::Driver& drv, HWND h, LONG inset = 0) {
  SWP s;
  WinQueryWindowPos(h, &s);
  return drv.pixelIn(h, inset, s.cy - 1 - inset) == sysRgb(SYSCLR_BUTTONLIGHT) &&
         drv.pixelIn(h, s.cx - 1 - inset, inset) == sysRgb(SYSCLR_SHADOW);
}
bool sunkenAt(pmtest::Driver& drv, HWND h) {
  SWP s;
  WinQueryWindowPos(h, &s);
  return drv.pixelIn(h, 0, s.cy - 1) == sysRgb(SYSCLR_BUTTONDARK) &&
         drv.pixelIn(h, 1, s.cy - 2) == sysRgb(SYSCLR_SHADOW) &&
         drv.pixelIn(h, s.cx - 1, 0) == sysRgb(SYSCLR_BUTTONLIGHT);
}

TEST(CtlUser, ButtonsAreRaisedAndSinkWhenPressedFieldsAndListsAreSunken) {
  UserFixture fx;
  HWND ok = fx.item(DID_OK);
  SWP b;
  WinQueryWindowPos(ok, &b);
  EXPECT_TRUE(raisedAt(fx.drv, ok, 1));  // inside the default frame
  ULONG face = fx.drv.pixelIn(ok, b.cx / 2, 4);
  fx.drv.whenIdle([&] {
    // Held down: the edges turn round, the face stays a face (no dark fill).
    EXPECT_EQ(fx.drv.pixelIn(ok, 1, b.cy - 2), sysRgb(SYSCLR_BUTTONDARK));
    EXPECT_EQ(fx.drv.pixelIn(ok, b.cx - 2, 1), sysRgb(SYSCLR_BUTTONLIGHT));
    ULONG pressed = fx.drv.pixelIn(ok, b.cx / 2, 4);
    EXPECT_NE(pressed, sysRgb(SYSCLR_BUTTONDARK));
    EXPECT_NE(pressed, face);
    inputMouse(HostEventType::ButtonUp, ok, b.cx + 30, 5);  // released beside it: no command
  });
  inputMouse(HostEventType::ButtonDown, ok, 10, 10);
  fx.drv.runSteps();
  EXPECT_TRUE(raisedAt(fx.drv, ok, 1));
  EXPECT_TRUE(sunkenAt(fx.drv, fx.item(kField)));
  EXPECT_TRUE(sunkenAt(fx.drv, fx.item(kRows)));
  EXPECT_TRUE(sunkenAt(fx.drv, fx.item(kNotes)));
  fx.drv.saveScreenshot("ctl_look.png");
}

// Rows cut by the bottom edge are not shown, unless the style asks for them.
TEST(CtlUser, ListBoxesShowWholeRows) {
  UserFixture fx;
  HWND list = fx.item(kRows);
  for (int i = 0; i < 12; ++i)
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("HHHHHHHH"));
  fx.drv.pump();
  SWP s;
  WinQueryWindowPos(list, &s);
  ULONG back = sysRgb(SYSCLR_ENTRYFIELD);
  // The lowest line of the list holding any part of a row's text.
  auto lowestInk = [&]() {
    for (LONG y = 2; y < s.cy - 2; ++y)
      for (LONG x = 4; x < s.cx - 20; ++x)
        if (fx.drv.pixelIn(list, x, y) != back) return y;
    return s.cy;
  };
  LONG whole = lowestInk();
  WinSetWindowBits(list, QWL_STYLE, LS_NOADJUSTPOS, LS_NOADJUSTPOS);
  WinInvalidateRect(list, nullptr, FALSE);
  fx.drv.pump();
  LONG cut = lowestInk();
  EXPECT_LT(cut, whole);  // the part of the next row below the whole ones
  EXPECT_GT(whole - cut, 3);
}

}  // namespace
