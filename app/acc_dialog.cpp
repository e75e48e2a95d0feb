/*
 * Edits the keyboard shortcuts of two menus on working copies, so that no edit reaches the menus
 * or windows before OK. The three lists depend on one another: the chosen menu fills the items,
 * the chosen item fills the shortcuts, and refresh() refills from a given level downwards. Typed
 * keys collect in newShortcut, which the assign button joins to the selected item's command. The
 * entry lists own their heap entries and a refill frees them, so a pointer from selectedEntry() is
 * good only until its list is filled again.
 */
#include "app/acc_dialog.h"

#include <cctype>
#include <new>
#include <string>
#include <utility>

#include "app/application_record.h"
#include "app/menu.h"
#include "base/key_value_store.h"
#include "base/utf8.h"
#include "window/picture_window.h"

namespace {

const char kUseMainMenuKey[] = "AccDialog_useMainMenu";

const ControlKeyTable kKeys = {
    {AccDialog::kTemplateId, "ACC_DIALOG"},
    {AccDialog::kAssign, "ACC_ADD"},
    {AccDialog::kDelete, "ACC_DEL"},
    {AccDialog::kReset, "ACC_UNDO"},
    {AccDialog::kMainMenu, "ACC_RADIO_MAINMENU"},
    {AccDialog::kPictureMenu, "ACC_RADIO_PICMENU"},
    {AccDialog::kNewLabel, "ACC_TXT_NEU"},
    {AccDialog::kCodeLabel, "ACC_TXT_CODE"},
    {AccDialog::kUsedLabel, "ACC_TXT_ALT"},
    {AccDialog::kOk, "ACC_OK"},
    {AccDialog::kCancel, "ACC_CANCEL"},
    {AccDialog::kMenuList, "ACC_MAINMENULIST"},
    {AccDialog::kItemList, "ACC_SUBMENULIST"},
    {AccDialog::kNewCode, "ACC_NEWCODE"},
    {AccDialog::kUsedBy, "ACC_OLDCODE"},
    {AccDialog::kShortcutList, "ACC_SHORTCUTLIST"},
    {AccDialog::kCloseByEsc, "ACC_CLOSEBYESC"},
    {0, nullptr},
};

const ULONG kFsAndKey = kAccelFieldFs | kAccelFieldKey;
const ULONG kAllFields = kAccelFieldFs | kAccelFieldKey | kAccelFieldCmd;

// A menu text as the lists show it: translated, without the mnemonic tildes, cut on a
// character boundary.
std::string listText(const char* text, size_t maxBytes) {
  // Every tilde is dropped, so E~xit is listed as Exit; a null text gives an empty line.
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p)
    if (*p != '~') out += *p;
  utf8Truncate(out, maxBytes);
  return out;
}

const char* translated(const char* key) {
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  return dictionary ? dictionary->getOr(key, key) : key;
}

// The names of the held modifiers alone, as the key texts name them.
std::string modifierText(USHORT fs) {
  std::string out;
  // Alt, Ctrl, Shift is also the order keyText() uses, so the shown text keeps its beginning when
  // the key itself follows: Ctrl+Shift becomes Ctrl+Shift+F2.
  for (const auto& m : {std::make_pair(AF_ALT, "Alt"), std::make_pair(AF_CONTROL, "Ctrl"), std::make_pair(AF_SHIFT, "Shift")})
    if (fs & m.first) out += (out.empty() ? "" : "+") + std::string(translated(m.second));
  return out;
}

bool isAsciiAlnum(ULONG c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

AccDialog::AccDialog() : ModalDialog(kTemplateId, kKeys) {
  const KeyValueStore* config = applicationRecord().config;
  useMainMenu = config ? static_cast<int32_t>(config->getLong(kUseMainMenuKey, 1, 0, 1)) : 1;
}

AccDialog::~AccDialog() {
  if (KeyValueStore* config = applicationRecord().config) config->setLong(kUseMainMenuKey, useMainMenu);
  clearEntries(menuEntries);
  clearEntries(itemEntries);
  clearEntries(shortcutEntries);
}

void AccDialog::clearEntries(PtrList<AccelEntry*>& list) {
  for (AccelEntry* e : list) delete e;
  list.clear();
}

// ---- Filling ----

void AccDialog::init() {
  ApplicationRecord& app = applicationRecord();
  newShortcut = ACCEL{0, 0, 0};
  if (app.frameMenu) mainTable.copyFrom(app.frameMenu->table());
  if (app.pictureMenu) pictureTable.copyFrom(app.pictureMenu->table());
  useMainMenu = 1;
  refresh(1);
  setCheck(kCloseByEsc, static_cast<ULONG>(app.settings.closePanelsByEsc));
}

void AccDialog::refresh(int level) {
  ApplicationRecord& app = applicationRecord();
  switch (level) {
    case 1:
      // The current menu and table are switched before the lists are filled because the fills read
      // them. The lists go in this order since the items depend on the selected menu and the
      // shortcuts on the selected item.
      setCheck(kMainMenu, useMainMenu ? 1 : 0);
      setCheck(kPictureMenu, useMainMenu ? 0 : 1);
      currentMenu = useMainMenu ? app.frameMenu : app.pictureMenu;
      currentTable = useMainMenu ? &mainTable : &pictureTable;
      fillList(kMenuList);
      fillList(kItemList);
      fillList(kShortcutList);
      break;
    case 2:
      fillList(kItemList);
      fillList(kShortcutList);
      break;
    case 3:
      fillList(kShortcutList);
      break;
    case 4: {
      // The main table is searched first, so it names the item if both tables hold the
      // combination. Flags and key must both match; no hit, or a command found in neither menu,
      // empties the field.
      const ULONG fsKey = accelFsKey(newShortcut.fs, newShortcut.key);
      int32_t at = mainTable.find(0, kFsAndKey, fsKey, 0);
      const AccelTable* table = &mainTable;
      if (at < 0) {
        at = pictureTable.find(0, kFsAndKey, fsKey, 0);
        table = &pictureTable;
      }
      const char* text = at >= 0 ? itemTextOf(table->entryAt(at).cmd) : nullptr;
      setItemText(kUsedBy, text ? listText(text, 100).c_str() : "");
      break;
    }
    default:
      break;
  }
}

// The entry of the list box's selection; without one, the last entry when asked (as the fills
// take it), else none.
AccelEntry* AccDialog::selectedEntry(ULONG listId, const PtrList<AccelEntry*>& list, bool lastWithout) {
  // The list box answers with a negative number when nothing is selected, and that number passed
  // on as the index is what yields the last entry. Assigning and deleting ask with lastWithout
  // false, so that they do not act on an entry the user did not pick.
  const SHORT selected = SHORT1FROMMR(WinSendDlgItemMsg(window_, listId, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
  if (selected < 0 && !lastWithout) return nullptr;
  return list.itemAt(selected);
}

void AccDialog::fillList(ULONG id) {
  WinSendDlgItemMsg(window_, id, LM_DELETEALL, 0, 0);
  auto add = [this, id](const std::string& text) {
    WinSendDlgItemMsg(window_, id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
  };
  if (id == kMenuList) {
    clearEntries(menuEntries);
    if (currentMenu) currentMenu->collectItems(-1, menuEntries);
    for (const AccelEntry* e : menuEntries) add(listText(translated(e->textKey), 255));
  } else if (id == kItemList) {
    // This entry belongs to menuEntries, which this branch leaves alone, so the pointer survives
    // the clearing of itemEntries.
    const AccelEntry* menu = selectedEntry(kMenuList, menuEntries, true);
    clearEntries(itemEntries);
    if (menu && currentMenu) currentMenu->collectItems(static_cast<SHORT>(menu->cmd), itemEntries);
    for (const AccelEntry* e : itemEntries) add(listText(translated(e->textKey), 255));
  } else if (id == kShortcutList) {
    const AccelEntry* item = selectedEntry(kItemList, itemEntries, true);
    clearEntries(shortcutEntries);
    for (int32_t i = 0; item && currentTable && i < currentTable->count(); ++i) {
      const AccelEntry a = currentTable->entryAt(i);
      if (a.cmd != item->cmd) continue;
      auto* entry = new (std::nothrow) AccelEntry{nullptr, a.fsKey, a.cmd};
      // An entry that cannot be stored gets no line either, because a line's index in the list box
      // is also its index in shortcutEntries.
      if (!entry || !shortcutEntries.append(entry)) {
        delete entry;
        continue;
      }
      // A shortcut from the configuration whose key has no name still gets its line, so that
      // the lines and the entries stay in step.
      char text[101] = "";
      add(AccelTable::keyText(a.fsKey, text, sizeof text, false) ? text : "?");
    }
  }
  WinSendDlgItemMsg(window_, id, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

const char* AccDialog::itemTextOf(USHORT cmd) {
  ApplicationRecord& app = applicationRecord();
  if (app.frameMenu && app.frameMenu->findItem(cmd)) return app.frameMenu->itemText(cmd, true);
  if (app.pictureMenu && app.pictureMenu->findItem(cmd)) return app.pictureMenu->itemText(cmd, true);
  return nullptr;
}

// ---- Keys ----

int AccDialog::onChar(HWND window, ULONG, MPARAM mp1, MPARAM mp2) {
  HWND field = WinWindowFromID(window, kNewCode);
  if (field && WinQueryFocus(HWND_DESKTOP) != field) WinSetFocus(HWND_DESKTOP, field);
  const USHORT flags = SHORT1FROMMP(mp1);
  // Key releases return before newShortcut is cleared; otherwise letting go of the keys would wipe
  // out the combination just typed.
  if (flags & KC_KEYUP) return 0;
  newShortcut = ACCEL{0, 0, 0};
  if (!(flags & (KC_CHAR | KC_VIRTUALKEY | KC_SHIFT | KC_CTRL | KC_ALT | KC_LONEKEY))) return 1;
  USHORT fs = 0, key = 0;
  if (flags & KC_SHIFT) fs |= AF_SHIFT;
  if (flags & KC_CTRL) fs |= AF_CONTROL;
  if (flags & KC_ALT) fs |= AF_ALT;
  const ULONG ch = SHORT1FROMMP(mp2);
  const USHORT vk = SHORT2FROMMP(mp2);
  // With Ctrl or Alt held a letter can arrive without KC_CHAR, so a code not flagged as a virtual
  // key counts too. The case follows Shift and not the code received, which makes Caps Lock
  // irrelevant: Ctrl with A is stored as 'a' with AF_CONTROL and AF_CHAR, and with Shift as well
  // it is stored as 'A'.
  if (isAsciiAlnum(ch) && ((flags & KC_CHAR) || !(flags & KC_VIRTUALKEY))) {
    fs |= AF_CHAR;
    const char c = static_cast<char>(ch);
    key = static_cast<USHORT>((flags & KC_SHIFT) ? std::toupper(c) : std::tolower(c));
  } else if ((flags & KC_VIRTUALKEY) && (vk == VK_DELETE || (vk >= VK_F1 && vk <= VK_F12))) {
    key = vk;
    fs |= AF_VIRTUALKEY;
  }
  char text[101] = "";
  if (!key || !AccelTable::keyText(accelFsKey(fs, key), text, sizeof text, false))
    utf8CopyTruncated(text, sizeof text, modifierText(fs));
  setItemText(kNewCode, text);
  HAB hab = applicationRecord().anchorBlock;
  if (!key) {
    newShortcut = ACCEL{0, 0, 0};
    // Starting a running timer again restarts its 500 ms, so pressing a further modifier extends
    // the wait.
    WinStartTimer(hab, window, kTimerIncomplete, 500);
    setItemText(kUsedBy, "");
  } else {
    newShortcut = ACCEL{fs, key, 0};
    WinStopTimer(hab, window, kTimerIncomplete);
    refresh(4);
  }
  return 1;
}

void AccDialog::onTimer(HWND window, ULONG, MPARAM mp1, MPARAM) {
  if (SHORT1FROMMP(mp1) != kTimerIncomplete) return;
  // Window timers repeat until they are stopped, so this one is stopped at its first message. The
  // check that follows keeps a full combination typed while a timer message was already waiting.
  WinStopTimer(applicationRecord().anchorBlock, window, kTimerIncomplete);
  if (newShortcut.fs && newShortcut.key) return;
  newShortcut = ACCEL{0, 0, 0};
  setItemText(kNewCode, "");
  setItemText(kUsedBy, "");
}

// ---- Buttons and lists ----

// Both menus take the working tables; every open window gets a new shortcut table made from
// them and menus that show the new shortcut texts.
void AccDialog::applyTables() {
  ApplicationRecord& app = applicationRecord();
  if (app.frameMenu) app.frameMenu->copyFrom(mainTable.table());
  if (app.pictureMenu) app.pictureMenu->copyFrom(pictureTable.table());
  app.settings.closePanelsByEsc = queryCheck(kCloseByEsc);
  for (int32_t i = 0; app.pictureMenu && i < app.pictureWindows.count(); ++i) {
    PictureWindow* w = app.pictureWindows.at(i);
    if (!w || !w->frameWindow) continue;
    // The window lets go of the old accelerator table before that is destroyed. The new handle is
    // set only if one was made, so a failure leaves the window without shortcuts. Each window gets
    // a handle of its own, so destroying one does not affect the others.
    WinSetAccelTable(app.anchorBlock, 0, w->frameWindow);
    if (w->accelTable) WinDestroyAccelTable(w->accelTable);
    w->accelTable = app.pictureMenu->createHandle();
    if (w->accelTable) WinSetAccelTable(app.anchorBlock, w->accelTable, w->frameWindow);
    app.pictureMenu->retextAll(w->clientWindow);
  }
  if (app.frameMenu && app.mainFrame) {
    WinSetAccelTable(app.anchorBlock, 0, app.mainFrame);
    if (app.frameAccelTable) WinDestroyAccelTable(app.frameAccelTable);
    app.frameAccelTable = app.frameMenu->createHandle();
    if (app.frameAccelTable) WinSetAccelTable(app.anchorBlock, app.frameAccelTable, app.mainFrame);
    app.frameMenu->retextAll(app.mainClient);
  }
}

int AccDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  ApplicationRecord& app = applicationRecord();
  switch (SHORT1FROMMP(mp1)) {
    case kOk:
      applyTables();
      WinDismissDlg(window, 1);
      break;
    case kCancel:
      // Nothing taken: the same answer as Esc.
      WinDismissDlg(window, 0);
      break;
    case kAssign: {
      // The command comes from the selected item. Flags, key and command must all be set before
      // the entry is added, since compact() would drop one with any of them zero.
      if (const AccelEntry* item = selectedEntry(kItemList, itemEntries, false)) newShortcut.cmd = item->cmd;
      if (!newShortcut.fs || !newShortcut.key || !newShortcut.cmd || !currentTable) break;
      // One combination belongs to one command across both menus.
      const ULONG fsKey = accelFsKey(newShortcut.fs, newShortcut.key);
      // If Ctrl+P belongs to a picture menu item and is now assigned to a main menu item, the
      // picture table loses it here first. Without these removals the same keys would stand in
      // both tables.
      mainTable.removeAll(kFsAndKey, fsKey, 0);
      pictureTable.removeAll(kFsAndKey, fsKey, 0);
      currentTable->add(fsKey, newShortcut.cmd);
      refresh(3);
      refresh(4);
      break;
    }
    case kDelete: {
      const AccelEntry* shortcut = selectedEntry(kShortcutList, shortcutEntries, false);
      if (!shortcut || !currentTable) break;
      // find() gives -1 for an entry that is not there, which removeAt() answers with 0, so the
      // lists then stay as they are. After refresh(3) the shortcut pointer is stale and must not
      // be used.
      if (currentTable->removeAt(currentTable->find(0, kAllFields, shortcut->fsKey, shortcut->cmd))) {
        refresh(3);
        refresh(4);
      }
      break;
    }
    case kReset:
      // The dialog changes the menus only on OK, so copying from them again discards the edits
      // made to both tables, not just to the one shown.
      if (app.frameMenu) mainTable.copyFrom(app.frameMenu->table());
      if (app.pictureMenu) pictureTable.copyFrom(app.pictureMenu->table());
      refresh(3);
      setCheck(kCloseByEsc, static_cast<ULONG>(app.settings.closePanelsByEsc));
      break;
    default:
      break;
  }
  return 0;
}

int AccDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  if (id == kMenuList && code == LN_SELECT) {
    refresh(2);
  } else if (id == kItemList && code == LN_SELECT) {
    refresh(3);
  } else if ((id == kMainMenu || id == kPictureMenu) && code == BN_CLICKED) {
    useMainMenu = id == kMainMenu;
    refresh(1);
  } else if (id == kShortcutList && code == LN_ENTER) {
    // The chosen shortcut becomes its command's first, the one the menu shows.
    const AccelEntry* chosen = selectedEntry(kShortcutList, shortcutEntries, false);
    if (chosen && currentTable) {
      const AccelEntry shortcut = *chosen;
      // Removing the entry and adding it again moves it forward, because add() inserts before the
      // command's first entry: with F2, F3, F4 in the table, choosing F4 leaves F2, F3 and then
      // gives F4, F2, F3.
      if (currentTable->removeAt(currentTable->find(0, kAllFields, shortcut.fsKey, shortcut.cmd)))
        currentTable->add(shortcut.fsKey, shortcut.cmd);
      refresh(3);
    }
  }
  return 0;
}
