// Menus by mouse and keyboard, the menu bar's wrap, and accelerator tables along the focus chain.
#include <gtest/gtest.h>

#include "dlg_test_support.h"

using namespace dlgtest;
using wintest::seen;

namespace {

// Drives menus and accelerator tables with simulated mouse and key input, then checks which
// messages the client windows logged. Each fixture builds its windows, pumps the queue and clears
// the shared message log, so a test starts with an empty record. Menu mode runs inside the press
// or key call that starts it, so the steps to perform while a menu is open are queued with
// whenIdle first and run in the order queued. After that call a pump delivers the posted
// WM_COMMAND, and commands() turns the log into ids to compare. A test with several rounds clears
// the log between them.
enum : USHORT {
  kFile = 10, kOpen = 101, kSave = 102, kExit = 103, kSep = 179, kEdit = 20, kUndo = 201, kLasso = 202, kLayer = 203,
  kView = 30, kZoom = 301, kZoomIn = 311, kHelp = 40,
};

// Creates an empty menu and hooks it into the bar through the item's submenu handle. The returned
// handle is what later items are added to.
HWND addSub(HWND bar, USHORT id, const char* text) {
  HWND sub = WinCreateMenu(bar, nullptr);
  MENUITEM mi{MIT_END, MIS_TEXT | MIS_SUBMENU, 0, id, sub, 0};
  WinSendMsg(bar, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(text));
  return sub;
}

// Appends at the end, so the order of calls is the order on screen, which the arrow-key test
// depends on. A separator passes a null text.
void addItem(HWND menu, USHORT id, const char* text, USHORT style = MIS_TEXT, USHORT attr = 0) {
  MENUITEM mi{MIT_END, style, attr, id, 0, 0};
  WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(text));
}

struct MenuFixture : DlgFixture {
  HWND frame, client, bar, file, edit, view, zoom;
  MenuFixture() {
    // frame_ also fills in the client member through WinCreateStdWindow, so client is unset until
    // this call returns.
    frame = this->frame_(700);
    bar = WinWindowFromID(frame, FID_MENU);
    file = addSub(bar, kFile, "~File");
    addItem(file, kOpen, "~Open...\tCtrl+O");
    addItem(file, kSep, nullptr, MIS_SEPARATOR);
    addItem(file, kSave, "~Save\tCtrl+S", MIS_TEXT, MIA_DISABLED);
    addItem(file, kExit, "E~xit");
    edit = addSub(bar, kEdit, "~Edit");
    addItem(edit, kUndo, "~Undo");
    addItem(edit, kLasso, "~Lasso");
    addItem(edit, kLayer, "~Layer");  // the same mnemonic: the first one wins
    view = addSub(bar, kView, "~View");
    // Zoom hangs under View rather than the bar, which puts kZoomIn two levels below the bar. The
    // item search and arrow-key tests need that depth.
    zoom = WinCreateMenu(view, nullptr);
    MENUITEM mi{MIT_END, MIS_TEXT | MIS_SUBMENU, 0, kZoom, zoom, 0};
    WinSendMsg(view, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("~Zoom"));
    addItem(zoom, kZoomIn, "Zoom ~in\t+");
    addItem(bar, kHelp, "~Help");
    // Delivers what the setup left in the queue before the log is cleared; in the other order
    // those messages would land in the test's record.
    drv.pump();
    wintest::log().clear();
  }
  HWND frame_(LONG cx) {
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MENU;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, wintest::kClass, "Menus", 0, 0, 1, &client);
    WinSetWindowPos(f, HWND_TOP, 20, 100, cx, 400, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    drv.pump();
    return f;
  }
  // The FALSE keeps the search out of submenus, so the menu passed in must hold the item itself:
  // fx.file for kOpen, not fx.bar.
  RECTL itemRect(HWND menu, USHORT id) {
    RECTL r{0, 0, 0, 0};
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r));
    return r;
  }
  void inputClickOn(HWND menu, USHORT id) {
    RECTL r = itemRect(menu, id);
    inputClick(menu, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
  }
  // Looks only at the client window and keeps arrival order. Comparing the whole vector therefore
  // also proves that no extra command came.
  std::vector<USHORT> commands() {
    std::vector<USHORT> out;
    for (auto& s : seen(client, WM_COMMAND)) out.push_back(SHORT1FROMMP(s.mp1));
    return out;
  }
};

TEST(CtlMenu, MouseSelectionSendsInitSelectCommandAndEnd) {
  MenuFixture fx;
  RECTL r = fx.itemRect(fx.bar, kFile);
  bool pulldownShown = false;
  RECTL pulldownPos{};
  // The button goes up on the same title it went down on, which must leave the pull-down open for
  // the next step.
  fx.drv.whenIdle([&] { inputMouse(HostEventType::ButtonUp, fx.bar, r.xLeft + 5, r.yBottom + 5); });
  // Visibility and position are stored here because the click at the end of this step closes the
  // pull-down; by the time the press returns it is hidden again.
  fx.drv.whenIdle([&] {
    pulldownShown = WinIsWindowVisible(fx.file);
    pulldownPos = fx.drv.desktopRect(fx.file);
    fx.drv.saveScreenshot("menu_file.png");
    fx.inputClickOn(fx.file, kOpen);
  });
  fx.drv.press(fx.bar, r.xLeft + 5, r.yBottom + 5);  // menu mode runs inside this press
  fx.drv.pump();
  EXPECT_TRUE(pulldownShown);
  RECTL barDesk = fx.drv.desktopRect(fx.bar);
  EXPECT_LE(pulldownPos.yTop, barDesk.yTop);  // below the bar
  EXPECT_FALSE(WinIsWindowVisible(fx.file));
  EXPECT_EQ(fx.commands(), std::vector<USHORT>{kOpen});
  auto cmd = seen(fx.client, WM_COMMAND);
  EXPECT_EQ(SHORT1FROMMP(cmd[0].mp2), CMDSRC_MENU);
  int init = wintest::indexOf(fx.client, WM_INITMENU);
  // Both start at -1 so that a missing message fails the chain below: init must be at least 0 and
  // each later index strictly greater than the one before.
  int selOpen = -1, selFinal = -1;
  for (size_t i = 0; i < wintest::log().size(); ++i) {
    const auto& s = wintest::log()[i];
    if (s.hwnd != fx.client || s.msg != WM_MENUSELECT || SHORT1FROMMP(s.mp1) != kOpen) continue;
    // Takes the first WM_MENUSELECT for Open whose second short is zero, the plain highlight; the
    // one with it set marks the final choice, and the last such is kept.
    if (!SHORT2FROMMP(s.mp1) && selOpen < 0) {
      selOpen = (int)i;
      EXPECT_EQ(HWNDFROMMP(s.mp2), fx.file);  // the pull-down itself, for bubble help
    }
    if (SHORT2FROMMP(s.mp1)) selFinal = (int)i;
  }
  int end = wintest::indexOf(fx.client, WM_MENUEND);
  int command = wintest::indexOf(fx.client, WM_COMMAND);
  EXPECT_GE(init, 0);
  EXPECT_LT(init, selOpen);
  EXPECT_LT(selOpen, selFinal);
  EXPECT_LT(selFinal, end);
  EXPECT_LT(end, command);  // posted, so it arrives after menu mode ended
}

TEST(CtlMenu, KeyboardMnemonicsArrowsSubmenusAndDisabledItems) {
  MenuFixture fx;
  // Alt+E opens Edit; "l" picks the first of the two items with that mnemonic.
  fx.drv.whenIdle([&] { inputKey(0, 'l'); });
  fx.drv.key(0, 'e', KC_ALT);
  fx.drv.pump();
  EXPECT_EQ(fx.commands(), std::vector<USHORT>{kLasso});
  wintest::log().clear();
  // F10, Right, Right to View, Down opens it, Right opens Zoom, Enter.
  fx.drv.whenIdle([&] { inputKey(VK_RIGHT); });
  // The bar reads File, Edit, View, so two steps right from File land on View.
  fx.drv.whenIdle([&] { inputKey(VK_RIGHT); });
  fx.drv.whenIdle([&] { inputKey(VK_DOWN); });
  fx.drv.whenIdle([&] { inputKey(VK_RIGHT); });
  fx.drv.whenIdle([&] {
    // Checked before Enter is sent, since choosing the item ends menu mode and hides the submenus.
    EXPECT_TRUE(WinIsWindowVisible(fx.zoom));
    inputKey(VK_ENTER, '\r');
  });
  fx.drv.key(VK_F10);
  fx.drv.pump();
  EXPECT_EQ(fx.commands(), std::vector<USHORT>{kZoomIn});
  wintest::log().clear();
  // A disabled item is not chosen; Esc twice leaves menu mode.
  fx.drv.whenIdle([&] { inputKey(0, 's'); });
  // The pull-down is still open after the refused "s", so the first Esc closes it and the second
  // leaves the bar. Without them the key call below would stay in menu mode.
  fx.drv.whenIdle([&] { inputKey(VK_ESC); });
  fx.drv.whenIdle([&] { inputKey(VK_ESC); });
  fx.drv.key(0, 'f', KC_ALT);
  fx.drv.pump();
  EXPECT_TRUE(fx.commands().empty());
  EXPECT_FALSE(WinIsWindowVisible(fx.file));
}

TEST(CtlMenu, ItemMessagesAndSeparatorsTolerated) {
  MenuFixture fx;
  MENUITEM mi;
  // ASSERT rather than EXPECT, because mi is uninitialised and is read on the next line.
  ASSERT_TRUE(LONGFROMMR(WinSendMsg(fx.bar, MM_QUERYITEM, MPFROM2SHORT(kEdit, TRUE), MPFROMP(&mi))));
  EXPECT_EQ(mi.hwndSubMenu, fx.edit);
  // TRUE in the second short searches submenus too. Zoom in lies under View and Zoom, so the bar
  // finds it with TRUE and not with FALSE.
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(fx.bar, MM_QUERYITEM, MPFROM2SHORT(kZoomIn, TRUE), MPFROMP(&mi))));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(fx.bar, MM_QUERYITEM, MPFROM2SHORT(kZoomIn, FALSE), MPFROMP(&mi))));
  // The first short is the mask of attributes to change, the second their new values.
  WinSendMsg(fx.bar, MM_SETITEMATTR, MPFROM2SHORT(kExit, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(fx.bar, MM_QUERYITEMATTR, MPFROM2SHORT(kExit, TRUE), MPFROMSHORT(MIA_CHECKED))),
            MIA_CHECKED);
  WinSendMsg(fx.bar, MM_SETITEMTEXT, MPFROMSHORT(kSep), MPFROMP("ignored"));
  WinSendMsg(fx.bar, MM_SETITEMATTR, MPFROM2SHORT(kSep, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  // A doubled tilde stands for a literal one. The query must return the text as it was set, with
  // tildes and tab intact.
  WinSendMsg(fx.bar, MM_SETITEMTEXT, MPFROMSHORT(kOpen), MPFROMP("~Open a~~b.bmp\tCtrl+O"));
  char buf[64];
  WinSendMsg(fx.bar, MM_QUERYITEMTEXT, MPFROM2SHORT(kOpen, sizeof buf), MPFROMP(buf));
  EXPECT_STREQ(buf, "~Open a~~b.bmp\tCtrl+O");
  // Open, the separator, Save and Exit: the calls on the separator neither removed nor added an
  // item.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(fx.file, MM_QUERYITEMCOUNT, 0, 0)), 4);
}

// Item texts are kept to 255 bytes and read back into short buffers without splitting a
// character; a mnemonic outside ASCII is typed like any other.
TEST(CtlMenu, LongTextsAreCutBetweenCharactersAndMnemonicsMayBeUmlauts) {
  MenuFixture fx;
  // The \xA4 escape ends at "n" only because "n" is not a hex digit; a letter from a to f there
  // would be read as part of it.
  std::string text = "\xC3\x96~\xC3\xA4nderung";  // "Ö~änderung", mnemonic "ä"
  const size_t head = text.size();                // 12 bytes, then two bytes to a character
  for (int i = 0; i < 130; ++i) text += "\xC3\xBC";
  WinSendMsg(fx.edit, MM_SETITEMTEXT, MPFROMSHORT(kLayer), MPFROMP(text.c_str()));
  char buf[300];
  // The full text is 12 + 130 * 2 = 272 bytes. Of the 255 allowed, 243 remain after the head, room
  // for 121 whole characters: 12 + 242 = 254. One more byte would be half a character.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(fx.edit, MM_QUERYITEMTEXTLENGTH, MPFROMSHORT(kLayer), 0)), 254);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(fx.edit, MM_QUERYITEMTEXT, MPFROM2SHORT(kLayer, sizeof buf), MPFROMP(buf))),
            254);
  EXPECT_EQ(std::string(buf), text.substr(0, 254));
  // A 14-byte buffer leaves 13 for text after the terminating null. The 13th byte would be the
  // first half of a character, so only the 12 bytes of the head come back.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(fx.edit, MM_QUERYITEMTEXT, MPFROM2SHORT(kLayer, head + 2), MPFROMP(buf))),
            head);
  EXPECT_EQ(std::string(buf), text.substr(0, head));

  fx.drv.whenIdle([&] {
    EXPECT_TRUE(fx.drv.saveScreenshot("ctl_menu_long_umlaut_item.png"));
    // The key carries the code point U+00E4, while the item text holds the same letter as the two
    // UTF-8 bytes C3 A4, so the match must decode the text.
    inputKey(0, 0xE4);  // "ä"
  });
  fx.drv.key(0, 'e', KC_ALT);
  fx.drv.pump();
  EXPECT_EQ(fx.commands(), std::vector<USHORT>{kLayer});
}

TEST(CtlMenu, BarWrapsOntoASecondLineWhenTheFrameIsNarrow) {
  MenuFixture fx;
  LONG one = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  SWP swp;
  WinQueryWindowPos(fx.bar, &swp);
  EXPECT_EQ(swp.cy, one);
  RECTL before;
  WinQueryWindowRect(fx.client, &before);
  // Only SWP_SIZE is given, so the zero position and order are ignored. The height stays 400, so
  // any change in the client's height comes from the bar.
  WinSetWindowPos(fx.frame, 0, 0, 0, 150, 400, SWP_SIZE);
  fx.drv.pump();
  WinQueryWindowPos(fx.bar, &swp);
  EXPECT_GE(swp.cy, 2 * one);
  RECTL after;
  WinQueryWindowRect(fx.client, &after);
  // The client gives up exactly what the bar gains: with a bar of two lines its top drops by one
  // line height.
  EXPECT_EQ(after.yTop, before.yTop - (swp.cy - one));
  // The wrapped items stay reachable: Help is on a lower line, and a click on it commands.
  RECTL help = fx.itemRect(fx.bar, kHelp);
  // y counts up from the bottom of the bar, so an item on the first line would have its top at the
  // bar's full height.
  EXPECT_LT(help.yTop, swp.cy);
  // Help has no submenu, so releasing on it chooses it at once, unlike the release on File in the
  // first test.
  fx.drv.whenIdle([&] { inputMouse(HostEventType::ButtonUp, fx.bar, help.xLeft + 3, help.yBottom + 3); });
  fx.drv.press(fx.bar, help.xLeft + 3, help.yBottom + 3);
  fx.drv.pump();
  EXPECT_EQ(fx.commands(), std::vector<USHORT>{kHelp});
}

// The picture frame is a child of the main client, so the way outwards from picClient passes
// picFrame and then mainFrame. Ctrl+L is in both tables with different commands, 401 and 300,
// which shows which table was used.
struct AccelFixture : DlgFixture {
  HWND mainFrame, mainClient, picFrame, picClient, mainMenu;
  HACCEL mainTable, picTable;
  AccelFixture() {
    ULONG fl = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MENU;
    mainFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, wintest::kClass, "Main", 0, 0, 1, &mainClient);
    WinSetWindowPos(mainFrame, HWND_TOP, 0, 0, 900, 700, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    mainMenu = WinWindowFromID(mainFrame, FID_MENU);
    HWND lasso = addSub(mainMenu, 50, "~Lasso");
    addItem(lasso, 510, "Delete mask");
    addItem(lasso, 520, "Disabled", MIS_TEXT, MIA_DISABLED);
    ULONG pfl = FCF_TITLEBAR | FCF_SIZEBORDER;
    picFrame = WinCreateStdWindow(mainClient, 0, &pfl, wintest::kClass, "Picture", 0, 0, 2, &picClient);
    WinSetWindowPos(picFrame, HWND_TOP, 20, 20, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    // ACCELTABLE ends in an array with one entry, so the extra entries are laid out right behind
    // it. The count must cover both parts: here 1 + 3 = 4.
    struct {
      ACCELTABLE t;
      ACCEL more[3];
    } mainT{{4, 0, {{AF_CHAR | AF_CONTROL, 'l', 300}}},
            {{AF_CHAR | AF_ALT, 'l', 500}, {AF_VIRTUALKEY, VK_F5, 310}, {AF_CHAR | AF_CONTROL, 'd', 520}}};
    struct {
      ACCELTABLE t;
      ACCEL more[1];
    } picT{{2, 0, {{AF_CHAR | AF_SHIFT, 'E', 400}}}, {{AF_CHAR | AF_CONTROL, 'l', 401}}};
    mainTable = WinCreateAccelTable(drv.hab(), &mainT.t);
    picTable = WinCreateAccelTable(drv.hab(), &picT.t);
    WinSetAccelTable(drv.hab(), mainTable, mainFrame);
    WinSetAccelTable(drv.hab(), picTable, picFrame);
    drv.pump();
    wintest::log().clear();
  }
  ~AccelFixture() {
    WinDestroyAccelTable(mainTable);
    WinDestroyAccelTable(picTable);
  }
  // Covers every window in the log and keeps the receiver, since these tests must show which
  // client got the command, not just its id.
  std::vector<std::pair<HWND, USHORT>> commands() {
    std::vector<std::pair<HWND, USHORT>> out;
    for (auto& s : wintest::log())
      if (s.msg == WM_COMMAND) out.push_back({s.hwnd, SHORT1FROMMP(s.mp1)});
    return out;
  }
};

TEST(Accel, TablesAreTriedFromTheFocusOutwards) {
  AccelFixture fx;
  WinSetFocus(HWND_DESKTOP, fx.picClient);
  fx.drv.key(0, 'l', KC_CTRL);           // the picture's own Ctrl+L
  fx.drv.key(VK_F5);                     // only the main frame has F5
  fx.drv.key(0, 'E', KC_SHIFT);          // Shift+E as stored
  fx.drv.key(0, 'e', KC_SHIFT);          // typed with Shift: the letter's case does not matter
  fx.drv.key(0, 'E');                    // Caps Lock without Shift: no match
  using P = std::pair<HWND, USHORT>;
  // Five keys give four commands: both Shift+E presses match, and the last "E" without Shift adds
  // nothing.
  EXPECT_EQ(fx.commands(), (std::vector<P>{{fx.picClient, 401}, {fx.mainClient, 310}, {fx.picClient, 400},
                                           {fx.picClient, 400}}));
  EXPECT_EQ(SHORT1FROMMP(seen(fx.picClient, WM_COMMAND)[0].mp2), CMDSRC_ACCELERATOR);
  wintest::log().clear();
  WinSetFocus(HWND_DESKTOP, fx.mainClient);
  fx.drv.key(0, 'l', KC_CTRL);
  fx.drv.key(0, 'E', KC_SHIFT);  // the picture frame does not hold the focus
  EXPECT_EQ(fx.commands(), (std::vector<P>{{fx.mainClient, 300}}));
  // AltGr composes characters: with it held, Ctrl and Alt do not count.
  wintest::log().clear();
  fx.drv.keyDown(VK_ALTGRAF);
  // The main table has both Ctrl+L and Alt+L, so either modifier, if counted, could produce a
  // command here.
  fx.drv.key(0, 'l', KC_CTRL | KC_ALT);
  fx.drv.keyUp(VK_ALTGRAF);
  EXPECT_TRUE(fx.commands().empty());
}

TEST(Accel, BeforeMnemonicsNotForDisabledItemsNotFromOtherFrames) {
  AccelFixture fx;
  WinSetFocus(HWND_DESKTOP, fx.mainClient);
  fx.drv.key(0, 'l', KC_ALT);  // Alt+L is a command, not the "~Lasso" menu
  // Command 520 matches the id of the disabled item in the Lasso menu, which is what holds it
  // back.
  fx.drv.key(0, 'd', KC_CTRL);  // its command is a disabled menu item: nothing
  using P = std::pair<HWND, USHORT>;
  EXPECT_EQ(fx.commands(), (std::vector<P>{{fx.mainClient, 500}}));
  // An entry field of a tool dialog inside the main client: Shift+E is typed, not translated.
  static const DlgItemTemplate items[] = {{WC_ENTRYFIELD, 5, ES_MARGIN, "", 10, 10, 100, 20, DLGI_TABSTOP, nullptr}};
  static const DlgTemplate tool = {4900, "Tool", 400, 300, 200, 80, FCF_TITLEBAR | FCF_DLGBORDER,
                                   FS_DLGBORDER | WS_VISIBLE, items, 1, nullptr};
  dlgRegisterTemplate(&tool);
  // The dialog sits in the main client, so the way outwards from its entry field reaches mainFrame
  // but not picFrame, the only frame whose table has Shift+E.
  HWND dlg = WinLoadDlg(fx.mainClient, fx.mainClient, nullptr, 0, 4900, nullptr);
  HWND entry = WinWindowFromID(dlg, 5);
  WinSetFocus(HWND_DESKTOP, entry);
  wintest::log().clear();
  fx.drv.key(0, 'E', KC_SHIFT);
  EXPECT_EQ(fx.drv.text(entry), "E");
  EXPECT_TRUE(fx.commands().empty());
  // Tables can be copied, emptied and removed.
  ACCELTABLE t0{0, 0, {}};
  HACCEL empty = WinCreateAccelTable(fx.drv.hab(), &t0);
  EXPECT_NE(empty, 0u);
  struct {
    ACCELTABLE t;
    ACCEL more[4];
  } copy{};
  // The first entry is counted inside ACCELTABLE, so four entries take the table plus three. The
  // buffer has room for five, so the result is the size used, not the size offered.
  EXPECT_EQ(WinCopyAccelTable(fx.mainTable, &copy.t, sizeof copy), sizeof(ACCELTABLE) + 3 * sizeof(ACCEL));
  EXPECT_EQ(copy.t.cAccel, 4);
  // more[0] is the second entry, Alt+L with command 500, so the copy keeps the order.
  EXPECT_EQ(copy.more[0].cmd, 500);
  // Handle 0 detaches the table from the frame. The table itself lives on until the fixture
  // destroys it.
  EXPECT_TRUE(WinSetAccelTable(fx.drv.hab(), 0, fx.mainFrame));
  WinSetFocus(HWND_DESKTOP, fx.mainClient);
  wintest::log().clear();
  fx.drv.key(VK_F5);
  EXPECT_TRUE(fx.commands().empty());
  // This table was made by the test and is not known to the fixture, so it is destroyed here.
  EXPECT_TRUE(WinDestroyAccelTable(empty));
}

}  // namespace
