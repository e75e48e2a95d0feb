// The shortcut editor: the user picks the main window's or the picture windows' menu, a menu
// and an item, sees the item's shortcuts, types a key combination (shown with the item that
// already uses it), assigns it, deletes a shortcut or chooses the one the menu shows. The dialog
// works on copies of both tables; OK gives them to the menus and every open window.
#pragma once

#include <cstdint>

#include "app/accel_table.h"
#include "app/dialog.h"
#include "base/ptr_list.h"

class Menu;

class AccDialog : public ModalDialog {
 public:
  static constexpr ULONG kTemplateId = 5050;
  enum : ULONG {
    kMenuList = 5051, kMainMenu = 5052, kCodeLabel = 5053, kPictureMenu = 5054, kOk = 5055, kAssign = 5056,
    kCancel = 5057, kDelete = 5058, kItemList = 5061, kReset = 5062, kNewLabel = 5063, kShortcutList = 5064,
    kNewCode = 5065, kUsedLabel = 5066, kUsedBy = 5067, kCloseByEsc = 5068,
  };
  // Runs 500 ms after a combination of modifiers alone, which then vanishes.
  static constexpr ULONG kTimerIncomplete = 1;

  // Reads which menu was edited last ("AccDialog_useMainMenu").
  AccDialog();
  // Stores it; the working tables are unnamed and store nothing.
  ~AccDialog() override;

  // Copies both tables and shows the main window's menu.
  void init() override;
  // Every key that reaches the dialog is a combination to show, Esc aside.
  int onChar(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

  // 1: the menu buttons and all three lists; 2: the items and shortcuts; 3: the shortcuts;
  // 4: the item that already uses the typed combination.
  void refresh(int level);
  void fillList(ULONG id);
  // The dictionary text of the item with the command in either menu, or null.
  const char* itemTextOf(USHORT cmd);

 private:
  void clearEntries(PtrList<AccelEntry*>& list);
  AccelEntry* selectedEntry(ULONG listId, const PtrList<AccelEntry*>& list, bool lastWithout);
  void applyTables();

  int32_t useMainMenu = 1;
  Menu* currentMenu = nullptr;
  AccelTable* currentTable = nullptr;
  PtrList<AccelEntry*> menuEntries;
  PtrList<AccelEntry*> itemEntries;
  PtrList<AccelEntry*> shortcutEntries;
  AccelTable mainTable;
  AccelTable pictureTable;
  ACCEL newShortcut{0, 0, 0};
};
