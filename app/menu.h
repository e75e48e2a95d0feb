// The menu model: a tree of items with dictionary keys and condition masks, from which the
// window-system menu of a frame is built with translated texts and shortcut texts, and enabled
// for the state of a picture window. Each Menu owns the shortcut table of its windows.
#pragma once

#include <cstdint>

#include "app/accel_table.h"
#include "base/ptr_list.h"
#include "base/tree_node.h"
#include "platform/pm.h"

class KeyValueStore;
class Menu;
struct PictureWindow;

class MenuItem : public TreeNode {
 public:
  MenuItem();
  MenuItem(const MENUITEM& item, const char* key, ULONG conditionMask);
  ~MenuItem() override;
  // Kind 1 with the command id in the low 16 bits. Id 0 (the root, unnumbered separators) never
  // matches.
  bool match(int32_t kind, int32_t key) const override;

  // Keeps at most 255 bytes, cut on a character boundary.
  void setKey(const char* key);
  const char* key() const { return key_; }

  MenuItem* firstItem() const { return static_cast<MenuItem*>(firstChild()); }
  MenuItem* nextItem() const { return static_cast<MenuItem*>(nextSibling()); }

  MENUITEM item;  // hwndSubMenu is filled when the menu is built
  ULONG conditionMask;

 private:
  char key_[256];
};

class Menu : public AccelTable {
 public:
  // The shortcut table stored under the name (else the default text) and an empty tree.
  Menu(const char* name, const char* defaultAccelText);
  // Destroys the tree, then stores the shortcut table.
  ~Menu() override;
  // Accepts a shortcut only for a command of this menu; 0 otherwise.
  int add(ULONG fsKey, USHORT cmd) override;

  // Adds an item under the item parentId (0: the menu bar), after the child afterId (0 or not
  // found: at the end). False, keeping nothing, when no item has the parent id.
  bool addItem(USHORT parentId, USHORT afterId, SHORT position, USHORT style, USHORT id,
               const char* key, ULONG conditionMask);
  bool addItem(USHORT parentId, USHORT afterId, SHORT position, USHORT style, USHORT id,
               const char* key);

  MenuItem* root() const { return root_; }
  MenuItem* findItem(USHORT id) const;
  // The item's key, or with translate its dictionary text (else the key); null for no item.
  const char* itemText(USHORT id, bool translate) const;
  // Appends one new entry {key, 0, id} per item that is not a separator: with a negative id the
  // top level (submenus included), otherwise everything below the item, submenus descended into
  // and not listed. The caller owns the entries. False when the start has no children.
  bool collectItems(SHORT id, PtrList<AccelEntry*>& list) const;

  // The window arguments below are a client window whose frame carries the menu bar.
  // Builds the frame's menu bar from the tree. 1, or 0 without a menu bar.
  int buildPmMenu(HWND window);
  // Sets every item's text again, after the language or the shortcuts changed.
  int retextAll(HWND window);
  // Gives the item a new key and shows its text; false when the item, the menu bar or the key is
  // missing or the key is empty. Texts set at run time go through here so that retextAll keeps
  // them.
  bool setItemText(HWND window, USHORT id, const char* key);

  // Enables or disables every item for the picture window (null: none) by the condition masks.
  // Without a menu window, the picture window's own menu bar. Dynamic items keep their state.
  void enableMenu(HWND menuWindow, PictureWindow* picture);
  // After a change of the picture's kind, lasso, undo state or file type: its menu bar, and the
  // main window's items that follow the current picture.
  void enableForPicture(PictureWindow* picture);

 private:
  MenuItem* root_;
};

// What the menus need of the running program, set by start-up as each part comes to exist.
// Unset, the tables are neither read from nor stored in a configuration, items show their keys,
// and the main menu bar is not refreshed.
struct MenuHooks {
  KeyValueStore* (*configuration)() = nullptr;
  const KeyValueStore* (*dictionary)() = nullptr;
  Menu* (*frameMenu)() = nullptr;    // the main window's
  Menu* (*pictureMenu)() = nullptr;  // the picture windows'
  HWND (*mainFrame)() = nullptr;
  PictureWindow* (*currentPicture)() = nullptr;
};
MenuHooks& menuHooks();

// The two menus with their shortcut tables, the main window's first: its table is in place when
// the picture windows' is read, so that picture shortcuts repeating a main one are dropped.
// A menu that could not be made is null.
void buildMenus(Menu*& frameMenu, Menu*& pictureMenu);
