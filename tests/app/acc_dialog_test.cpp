// The shortcut editor in the running program, as the user works it: choosing a menu and an item,
// typing combinations, assigning, deleting, choosing the shortcut the menu shows, Cancel and
// Reset, and OK reaching the menus, the open windows and the configuration file.
#include <functional>
#include <string>
#include <vector>

#include "app/acc_dialog.h"
#include "app/menu.h"
#include "platform/host/host.h"
#include "shell_test_support.h"

namespace {

using shelltest::ShellTest;

// Each helper looks the editor up anew through the record of the program, so those that take a
// control id work only while the editor is open, which means inside the steps given to runEditor.
// The tests copy what they see into local strings there and compare them after the editor has
// gone.
struct AccDialogTest : ShellTest {
  HWND dlg() const { return rec().modalDialogWindow; }
  HWND item(ULONG id) const { return WinWindowFromID(dlg(), id); }
  std::string text(ULONG id) const { return drv.text(item(id)); }
  std::vector<std::string> lines(ULONG id) const { return drv.listItems(item(id)); }
  LONG selected(ULONG id) const {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(item(id), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
  }
  // A click on the wanted line. The editor takes every key for a combination, so the lists
  // are worked with the mouse; the line height is fixed so that the test can aim.
  void pickLine(ULONG id, const std::string& wanted) {
    const std::vector<std::string> all = lines(id);
    LONG index = -1;
    // If a text occurs more than once, the last such line is taken.
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == wanted) index = static_cast<LONG>(i);
    // On a missing line this leaves only pickLine; the step that called it goes on.
    ASSERT_GE(index, 0) << wanted;
    const LONG height = 20;
    WinSendMsg(item(id), LM_SETITEMHEIGHT, MPFROMLONG(height), 0);
    SWP swp{};
    WinQueryWindowPos(item(id), &swp);
    if (index >= (swp.cy - 4) / height) WinSendMsg(item(id), LM_SETTOPINDEX, MPFROMSHORT(index), 0);
    // The top line is asked for and not assumed, since a list near its end may not scroll as far
    // as it was told.
    const LONG row = index - static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(item(id), LM_QUERYTOPINDEX, 0, 0)));
    // Heights count from the bottom, so the line is reached by going down from the top edge to its
    // middle: for row 2 in a list 104 high, 104 - 2 - 40 - 10 = 52.
    drv.click(item(id), 20, swp.cy - 2 - row * height - height / 2);
  }
  // Clicks the middle of the button, so the press takes the same way through the mouse messages as
  // a user's.
  void press(ULONG button) {
    HWND b = item(button);
    SWP swp{};
    WinQueryWindowPos(b, &swp);
    drv.click(b, swp.cx / 2, swp.cy / 2);
  }
  // Runs the editor from the menu command; each step sees what the one before it did.
  void runEditor(const std::vector<std::function<void()>>& steps) {
    // The steps are queued before the command goes out, because the editor is modal and has to be
    // worked while it is still open.
    for (const auto& s : steps) drv.whenIdle(s);
    WinPostMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(IDM_ACCEL), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    drv.runSteps();
    // One of the steps must close the editor, by OK, Cancel or Esc; a list of steps that forgets
    // this fails here.
    EXPECT_EQ(dlg(), 0u) << "the editor is still open";
  }
  // Looks for flags and key only: the command field is not in the mask, so the 0 passed for it
  // does not count. The result is the command that owns the shortcut, or -1 if none does.
  int32_t shortcutOf(const Menu* menu, USHORT fs, USHORT key) const {
    const int32_t at = menu->find(0, kAccelFieldFs | kAccelFieldKey, accelFsKey(fs, key), 0);
    return at < 0 ? -1 : menu->entryAt(at).cmd;
  }
  // The entries are listed in table order, so a comparison also notices shortcuts that only
  // changed places.
  std::vector<std::string> tableBytes(const Menu* m) const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < m->count(); ++i) {
      const AccelEntry e = m->entryAt(i);
      out.push_back(std::to_string(e.fsKey) + ":" + std::to_string(e.cmd));
    }
    return out;
  }
};

TEST_F(AccDialogTest, ACombinationShowsAsTextWithTheItemThatAlreadyHasIt) {
  ASSERT_EQ(start(), 0);
  std::vector<std::string> menus, fileItems, loadShortcuts;
  std::string ctrlL, usedByL, ctrlAlone, usedAfterCtrl, ctrlAloneLater, shiftCtrlA, usedByA, ctrlS, usedByS,
      f5, tab;
  bool mainChecked = false;
  runEditor({
      [&] {
        mainChecked = WinSendMsg(item(AccDialog::kMainMenu), BM_QUERYCHECK, 0, 0) != 0;
        menus = lines(AccDialog::kMenuList);
        pickLine(AccDialog::kMenuList, "File");
      },
      [&] {
        fileItems = lines(AccDialog::kItemList);
        pickLine(AccDialog::kItemList, "Load Picture...");
      },
      [&] {
        loadShortcuts = lines(AccDialog::kShortcutList);
        // The key arrives as a small l, but the editor shows letters as capitals, hence the
        // expected Ctrl+L.
        drv.key(0, 'l', KC_CTRL);
      },
      [&] {
        ctrlL = text(AccDialog::kNewCode);
        usedByL = text(AccDialog::kUsedBy);
        // Ctrl is pressed and held here without another key, and let go only in the next step, so
        // the text can be read while it is down.
        drv.keyDown(VK_CTRL);
      },
      [&] {
        ctrlAlone = text(AccDialog::kNewCode);
        usedAfterCtrl = text(AccDialog::kUsedBy);
        drv.keyUp(VK_CTRL);
        // The clock of the host moves only when told to, so the test gives the editor time to pass
        // after the key is released before it reads the fields again.
        hostAdvanceClock(520);
      },
      [&] {
        ctrlAloneLater = text(AccDialog::kNewCode) + "|" + text(AccDialog::kUsedBy);
        // Shift is named first here, yet the text is Ctrl+Shift+A: the order of the modifiers is
        // fixed.
        drv.key(0, 'A', KC_SHIFT | KC_CTRL);
      },
      [&] {
        shiftCtrlA = text(AccDialog::kNewCode);
        usedByA = text(AccDialog::kUsedBy);
        drv.key(0, 's', KC_CTRL);  // a shortcut of the picture windows' menu
      },
      [&] {
        ctrlS = text(AccDialog::kNewCode);
        usedByS = text(AccDialog::kUsedBy);
        drv.key(VK_F5);
      },
      [&] {
        f5 = text(AccDialog::kNewCode);
        drv.saveScreenshot("acc_dialog.png");
        // Tab and Enter are keys to show, not to move on: the editor stays, showing nothing.
        drv.key(VK_TAB);
        drv.key(VK_ENTER);
      },
      [&] {
        tab = text(AccDialog::kNewCode);
        EXPECT_NE(dlg(), 0u);
        // If Tab had moved the focus on, the editor would take no further combinations; it must
        // still be on the field that shows them.
        EXPECT_EQ(WinQueryWindowUShort(drv.focus(), QWS_ID), AccDialog::kNewCode);
        press(AccDialog::kCancel);
      },
  });
  EXPECT_TRUE(mainChecked);
  // Stops the test before the first and last entries are read from a list that is too short.
  ASSERT_GE(menus.size(), 6u);
  EXPECT_EQ(menus[0], "File");
  EXPECT_EQ(menus.back(), "Help");
  EXPECT_EQ(fileItems.front(), "Load Picture...");
  EXPECT_EQ(loadShortcuts, std::vector<std::string>{"Ctrl+L"});
  EXPECT_EQ(ctrlL, "Ctrl+L");
  EXPECT_EQ(usedByL, "Load Picture...");
  EXPECT_EQ(ctrlAlone, "Ctrl");
  EXPECT_EQ(usedAfterCtrl, "");
  EXPECT_EQ(ctrlAloneLater, "|");
  EXPECT_EQ(shiftCtrlA, "Ctrl+Shift+A");
  EXPECT_EQ(usedByA, "");
  EXPECT_EQ(ctrlS, "Ctrl+S");
  // Save belongs to the picture windows' menu although the main menu is on show, so the search for
  // an owner covers both tables.
  EXPECT_EQ(usedByS, "Save");
  EXPECT_EQ(f5, "F5");
  EXPECT_EQ(tab, "");
  EXPECT_EQ(finish(), 0);
}

TEST_F(AccDialogTest, AssignDeleteAndChoosingTheShownShortcutReachMenusWindowsAndFile) {
  ASSERT_EQ(start(), 0);
  // An open picture window is needed to see later that OK also gives the windows already on screen
  // the new table.
  PictureWindow* picture = addPicture("/p/one.jpg", true);
  std::vector<std::string> quitAfterAssign, quitAfterEnter, quitAfterDelete, loadAfter;
  std::string usedAfterAssign;
  runEditor({
      [&] { pickLine(AccDialog::kMenuList, "File"); },
      [&] { pickLine(AccDialog::kItemList, "Quit"); },
      [&] { drv.key(0, 'l', KC_CTRL); },
      [&] { press(AccDialog::kAssign); },
      [&] {
        // Ctrl+L moved from Load Picture to Quit and became its first shortcut.
        quitAfterAssign = lines(AccDialog::kShortcutList);
        usedAfterAssign = text(AccDialog::kUsedBy);
        pickLine(AccDialog::kShortcutList, "Ctrl+Q");
      },
      [&] { drv.key(VK_ENTER); },  // Enter on a shortcut: it comes first again
      [&] {
        quitAfterEnter = lines(AccDialog::kShortcutList);
        pickLine(AccDialog::kShortcutList, "Ctrl+L");
      },
      [&] { press(AccDialog::kDelete); },
      [&] {
        quitAfterDelete = lines(AccDialog::kShortcutList);
        // Ctrl+S of the picture windows goes to Load Picture in the other menu.
        pickLine(AccDialog::kItemList, "Load Picture...");
      },
      [&] { drv.key(0, 's', KC_CTRL); },
      [&] { press(AccDialog::kAssign); },
      [&] {
        loadAfter = lines(AccDialog::kShortcutList);
        press(AccDialog::kOk);
      },
  });
  // The order counts: the first line is the shortcut shown in the menu, so the newly assigned one
  // stands ahead of Ctrl+Q.
  EXPECT_EQ(quitAfterAssign, (std::vector<std::string>{"Ctrl+L", "Ctrl+Q"}));
  EXPECT_EQ(usedAfterAssign, "Quit");
  EXPECT_EQ(quitAfterEnter, (std::vector<std::string>{"Ctrl+Q", "Ctrl+L"}));
  EXPECT_EQ(quitAfterDelete, std::vector<std::string>{"Ctrl+Q"});
  EXPECT_EQ(loadAfter, std::vector<std::string>{"Ctrl+S"});
  // The menus hold the tables, the bar shows them, the windows use them.
  EXPECT_EQ(shortcutOf(rec().frameMenu, AF_CHAR | AF_CONTROL, 's'), IDM_OPEN);
  // Assigning took Ctrl+L from Load Picture and deleting then took it from Quit, so no command has
  // it any more.
  EXPECT_EQ(shortcutOf(rec().frameMenu, AF_CHAR | AF_CONTROL, 'l'), -1);
  // A shortcut has one owner across both menus: giving Ctrl+S to Load Picture must take it from
  // the picture menu's table.
  EXPECT_EQ(shortcutOf(rec().pictureMenu, AF_CHAR | AF_CONTROL, 's'), -1);
  EXPECT_EQ(itemText(IDM_OPEN), "~Load Picture...\tCtrl+S");
  EXPECT_EQ(itemText(IDM_QUIT), "~Quit\tCtrl+Q");
  EXPECT_NE(picture->accelTable, 0u);
  // The window must use the same handle that its record holds; an old handle would keep the former
  // shortcuts working.
  EXPECT_EQ(WinQueryAccelTable(drv.hab(), picture->frameWindow), picture->accelTable);
  EXPECT_EQ(WinQueryAccelTable(drv.hab(), rec().mainFrame), rec().frameAccelTable);
  // Ctrl+S in the main window now opens the load dialog.
  std::string title;
  // Queued before the key is sent, because the load dialog is expected to open while the key is
  // handled. The step reads its title and closes it with Esc, so that runSteps can come to an end.
  drv.whenIdle([&] {
    char t[128] = "";
    WinQueryWindowText(WinQueryActiveWindow(HWND_DESKTOP), sizeof t, t);
    title = t;
    drv.key(VK_ESC);
  });
  // The main window is made active and given the focus first, so that Ctrl+S is looked up in its
  // table and not in that of the picture window.
  WinSetActiveWindow(HWND_DESKTOP, rec().mainFrame);
  WinSetFocus(HWND_DESKTOP, rec().mainClient);
  drv.key(0, 's', KC_CTRL);
  drv.runSteps();
  EXPECT_EQ(title, "Load Picture");
  closePictureWindow(picture);
  EXPECT_EQ(finish(), 0);
  // A stored group holds flags, key and command in hex: 0011 is AF_CHAR with AF_CONTROL, 0073 is
  // s, and 006e is 110.
  const std::string stored = this->stored("CONFIG_FRAMEACCTABLE");
  EXPECT_NE(stored.find(">0011 0073 006e<"), std::string::npos) << stored;  // Ctrl+s, Load Picture
  EXPECT_EQ(stored.find(" 006c "), std::string::npos) << stored;
  // The search leaves the command out, so Ctrl+S must be gone from this table whichever command it
  // might stand for.
  EXPECT_EQ(this->stored("CONFIG_CLIENTACCTABLE").find(">0011 0073 "), std::string::npos);
}

TEST_F(AccDialogTest, CancelAndResetLeaveTheTablesAsTheyWere) {
  ASSERT_EQ(start(), 0);
  // Both tables are kept for comparison, because giving Ctrl+S to Quit also concerns the picture
  // menu that had it.
  const auto frameBefore = tableBytes(rec().frameMenu), pictureBefore = tableBytes(rec().pictureMenu);
  std::vector<std::string> afterAssign, afterReset;
  bool escBoxAfterReset = false;
  auto assignCtrlS = std::vector<std::function<void()>>{
      [&] { pickLine(AccDialog::kMenuList, "File"); },
      [&] { pickLine(AccDialog::kItemList, "Quit"); },
      [&] { drv.key(0, 's', KC_CTRL); },
      [&] { press(AccDialog::kAssign); },
  };
  auto steps = assignCtrlS;
  steps.push_back([&] {
    afterAssign = lines(AccDialog::kShortcutList);
    // The box is switched in the same step as Reset to show that Reset takes back the shortcuts
    // but leaves this option alone.
    press(AccDialog::kCloseByEsc);
    press(AccDialog::kReset);
  });
  steps.push_back([&] {
    afterReset = lines(AccDialog::kShortcutList);
    escBoxAfterReset = WinSendMsg(item(AccDialog::kCloseByEsc), BM_QUERYCHECK, 0, 0) != 0;
  });
  // Skips the first two steps, since the menu and the item are still chosen after Reset. The
  // assignment is made again so that Cancel has a change to throw away.
  steps.insert(steps.end(), assignCtrlS.begin() + 2, assignCtrlS.end());
  steps.push_back([&] { press(AccDialog::kCancel); });
  runEditor(steps);
  EXPECT_EQ(afterAssign, (std::vector<std::string>{"Ctrl+S", "Ctrl+Q"}));
  EXPECT_EQ(afterReset, std::vector<std::string>{"Ctrl+Q"});
  EXPECT_TRUE(escBoxAfterReset);
  EXPECT_EQ(tableBytes(rec().frameMenu), frameBefore);
  EXPECT_EQ(tableBytes(rec().pictureMenu), pictureBefore);
  EXPECT_EQ(itemText(IDM_QUIT), "~Quit\tCtrl+Q");
  // The option is kept although the editor was left with Cancel, and the run below depends on it:
  // Esc closes the editor only with this option on, otherwise it would be one more key.
  EXPECT_EQ(rec().settings.closePanelsByEsc, 1);
  // Esc closes the editor the same way.
  runEditor({[&] { drv.key(0, 's', KC_CTRL); }, [&] { press(AccDialog::kAssign); },
             [&] { drv.key(VK_ESC); }, [&] { hostAdvanceClock(150); }});
  EXPECT_EQ(tableBytes(rec().frameMenu), frameBefore);
  EXPECT_EQ(finish(), 0);
}

TEST_F(AccDialogTest, AShortcutWithoutAKeyNameKeepsItsLineSoDeleteTakesTheChosenOne) {
  // From the configuration: Load Picture has a shortcut of an unnamed virtual key, then Ctrl+L.
  writeConfig({{"CONFIG_FRAMEACCTABLE", "0003 0000 >0002 00ff 006e<>0011 006c 006e<>0011 0071 0082<"}});
  ASSERT_EQ(start(), 0);
  std::vector<std::string> before, after;
  runEditor({
      [&] { pickLine(AccDialog::kMenuList, "File"); },
      [&] { pickLine(AccDialog::kItemList, "Load Picture..."); },
      [&] {
        before = lines(AccDialog::kShortcutList);
        pickLine(AccDialog::kShortcutList, "Ctrl+L");
      },
      [&] { press(AccDialog::kDelete); },
      [&] {
        after = lines(AccDialog::kShortcutList);
        press(AccDialog::kOk);
      },
  });
  EXPECT_EQ(before, (std::vector<std::string>{"?", "Ctrl+L"}));
  EXPECT_EQ(after, std::vector<std::string>{"?"});
  EXPECT_EQ(shortcutOf(rec().frameMenu, AF_CHAR | AF_CONTROL, 'l'), -1);
  EXPECT_EQ(shortcutOf(rec().frameMenu, AF_VIRTUALKEY, 0xff), IDM_OPEN);
  EXPECT_EQ(finish(), 0);
}

TEST_F(AccDialogTest, ThePictureMenuIsEditedInItsOwnTableAndTheChoiceIsRemembered) {
  ASSERT_EQ(start(), 0);
  std::vector<std::string> menus, saveShortcuts;
  runEditor({
      [&] { press(AccDialog::kPictureMenu); },
      [&] {
        menus = lines(AccDialog::kMenuList);
        // No menu is picked here: switching to the picture menu already shows the items of its
        // first menu.
        pickLine(AccDialog::kItemList, "Save");
      },
      [&] {
        saveShortcuts = lines(AccDialog::kShortcutList);
        press(AccDialog::kOk);
      },
  });
  ASSERT_FALSE(menus.empty());
  EXPECT_EQ(menus[0], "Picture");
  EXPECT_EQ(saveShortcuts, std::vector<std::string>{"Ctrl+S"});
  EXPECT_EQ(finish(), 0);
  // The choice between the two menus is written to the configuration, so the next editor can open
  // with the same one.
  EXPECT_EQ(stored("AccDialog_useMainMenu"), "0");
}

}  // namespace
