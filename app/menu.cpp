/*
 * Keeps the menu as a tree of items under an unnumbered root and mirrors that tree into a
 * window-system menu bar. The tree is filled first; buildPmMenu then inserts it from the top down,
 * and later changes of text or state address the live items by command id. Shown texts are
 * composed in one place, from the dictionary and the shortcut table the menu inherits. The hooks
 * are asked at each use, so a new dictionary takes effect with the next retextAll.
 */
#include "app/menu.h"

#include <cstring>
#include <new>

#include "app/command_ids.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "window/lasso.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

namespace {

constexpr size_t kItemTextSize = 256;  // 255 bytes of text

const char* translated(const char* key) {
  const KeyValueStore* dict = menuHooks().dictionary ? menuHooks().dictionary() : nullptr;
  const char* text = dict ? dict->get(key) : nullptr;
  return text ? text : key;
}

bool isSeparator(const MenuItem* item) { return (item->item.afStyle & MIS_SEPARATOR) != 0; }
bool isSubmenu(const MenuItem* item) { return (item->item.afStyle & MIS_SUBMENU) != 0; }

// The menu bar of the frame whose client is the window.
HWND menuBarOf(HWND window) {
  if (!window) return 0;
  HWND frame = WinQueryWindow(window, QW_PARENT);
  return frame ? WinWindowFromID(frame, FID_MENU) : 0;
}

// Whether an item with this condition mask is enabled for the picture window.
bool conditionsHold(ULONG mask, PictureWindow* picture) {
  // An item without conditions stays enabled even when there is no picture; with any condition, a
  // missing picture disables it.
  if (mask == 0) return true;
  if (!picture || picture->kind > PIC_KIND_COLOR24) return false;
  // One bit per picture kind: kind 2 tests 1u << 2 = 4. Without that bit the item is disabled
  // whatever the remaining flags say. The range check before it keeps unknown kinds from reaching
  // the shift.
  if (!(mask & (1u << picture->kind))) return false;
  if ((mask & kMenuNeedsLassoArea) && !(picture->lasso && picture->lasso->hasArea())) return false;
  if ((mask & kMenuNeedsUndo) && !(picture->undo && picture->undo->canUndo())) return false;
  if ((mask & kMenuNeedsRedo) && !(picture->undo && picture->undo->canRedo())) return false;
  if ((mask & kMenuNeedsFileType) && picture->fileType < 0) return false;
  return true;
}

void enableItems(const MenuItem* first, HWND menu, PictureWindow* picture) {
  for (const MenuItem* it = first; it; it = it->nextItem()) {
    // Skipping an item here does not skip its children; the recursion below still visits them.
    if (!(it->conditionMask & kMenuDynamic) && it->item.id != 0) {
      const USHORT state = conditionsHold(it->conditionMask, picture) ? 0 : MIA_DISABLED;
      // TRUE makes the bar search its submenus too, so one handle serves the whole tree.
      // MIA_DISABLED as the mask leaves the other attributes, such as a check mark, alone.
      WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(it->item.id, TRUE),
                 MPFROM2SHORT(MIA_DISABLED, state));
    }
    enableItems(it->firstItem(), menu, picture);
  }
}

// Without descend a submenu is listed as an entry of its own; with it, the submenu's children take
// its place in the list, in tree order.
void collect(const MenuItem* first, bool descend, PtrList<AccelEntry*>& list) {
  for (const MenuItem* it = first; it; it = it->nextItem()) {
    if (isSeparator(it)) continue;
    if (descend && isSubmenu(it)) {
      collect(it->firstItem(), true, list);
      continue;
    }
    auto* entry = new (std::nothrow) AccelEntry{it->key(), 0, it->item.id};
    // The list owns nothing until append succeeds, so a refused entry is deleted here and the walk
    // goes on.
    if (entry && !list.append(entry)) delete entry;
  }
}

}  // namespace

MenuHooks& menuHooks() {
  // Built on the first call, so the hooks are usable no matter which source file's statics are
  // initialised first.
  static MenuHooks hooks;
  return hooks;
}

// ---- MenuItem ----------------------------------------------------------------------------------

MenuItem::MenuItem() : item{0, 0, 0, 0, 0, 0}, conditionMask(0), key_{} {}

MenuItem::MenuItem(const MENUITEM& mi, const char* key, ULONG mask)
    : item(mi), conditionMask(mask), key_{} {
  setKey(key);
}

MenuItem::~MenuItem() = default;

bool MenuItem::match(int32_t kind, int32_t key) const {
  // Only the low 16 bits count: key 0x10065 matches id 0x65.
  return kind == 1 && item.id != 0 && (static_cast<uint32_t>(key) & 0xFFFF) == item.id;
}

void MenuItem::setKey(const char* key) { utf8CopyTruncated(key_, sizeof key_, key ? key : ""); }

namespace {

// The buffer must hold kItemTextSize bytes. Submenus open instead of sending a command, so no
// shortcut is looked up for them.
void composeText(const Menu& menu, const MenuItem* item, char* text) {
  utf8CopyTruncated(text, kItemTextSize, translated(item->key()));
  if (!isSubmenu(item)) menu.keyTextForCommand(item->item.id, text, kItemTextSize);
}

void insertItem(const Menu& owner, HWND bar, HWND menu, MenuItem* item) {
  // The submenu window must exist before the insertion, because the MENUITEM handed over carries
  // its handle.
  if (isSubmenu(item)) item->item.hwndSubMenu = WinCreateMenu(menu, nullptr);
  char text[kItemTextSize];
  composeText(owner, item, text);
  WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item->item),
             MPFROMP(isSeparator(item) ? nullptr : text));
  if (!item->firstItem()) return;
  // The children go into the submenu window the bar reports for this id; the handle created above
  // serves only when the query yields none.
  MENUITEM placed{};
  HWND sub = item->item.hwndSubMenu;
  if (LONGFROMMR(
          WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(item->item.id, TRUE), MPFROMP(&placed))) &&
      placed.hwndSubMenu)
    sub = placed.hwndSubMenu;
  if (!sub) return;
  for (MenuItem* c = item->firstItem(); c; c = c->nextItem()) insertItem(owner, bar, sub, c);
}

void retextItems(const Menu& menu, const MenuItem* first, HWND bar) {
  for (const MenuItem* it = first; it; it = it->nextItem()) {
    // Id 0 cannot address a single item in the bar, so such items keep their text.
    if (!isSeparator(it) && it->item.id != 0) {
      char text[kItemTextSize];
      composeText(menu, it, text);
      WinSendMsg(bar, MM_SETITEMTEXT, MPFROMSHORT(it->item.id), MPFROMP(text));
    }
    retextItems(menu, it->firstItem(), bar);
  }
}

}  // namespace

// ---- Menu --------------------------------------------------------------------------------------

Menu::Menu(const char* name, const char* defaultAccelText)
    : AccelTable(name, defaultAccelText), root_(new (std::nothrow) MenuItem) {}

Menu::~Menu() { delete root_; }

// While the AccelTable constructor runs, a virtual call to add reaches AccelTable::add and not
// this override, so nothing is checked against the tree before it exists.
int Menu::add(ULONG fsKey, USHORT cmd) { return findItem(cmd) ? AccelTable::add(fsKey, cmd) : 0; }

MenuItem* Menu::findItem(USHORT id) const {
  if (!root_ || id == 0) return nullptr;
  // The cast relies on the tree holding MenuItem nodes only.
  return static_cast<MenuItem*>(root_->find(1, id));
}

bool Menu::addItem(USHORT parentId, USHORT afterId, SHORT position, USHORT style, USHORT id,
                   const char* key, ULONG conditionMask) {
  MenuItem* parent = parentId == 0 ? root_ : findItem(parentId);
  if (!parent) return false;
  const MENUITEM mi{position, style, 0, id, 0, 0};
  auto* item = new (std::nothrow) MenuItem(mi, key, conditionMask);
  if (!item) return false;
  MenuItem* after = nullptr;
  if (afterId != 0) {
    // The loop leaves after at the match or else at the last child: with children 10, 20, 30,
    // afterId 20 stops at 20, while afterId 99 ends at 30 and so appends. A parent without
    // children leaves it null, and addChild is used.
    for (MenuItem* c = parent->firstItem(); c; c = c->nextItem()) {
      after = c;
      if (c->item.id == afterId) break;
    }
  }
  if (after ? parent->insertAfter(item, after) : parent->addChild(item)) return true;
  // The tree takes ownership only when linking succeeds.
  delete item;
  return false;
}

bool Menu::addItem(USHORT parentId, USHORT afterId, SHORT position, USHORT style, USHORT id,
                   const char* key) {
  return addItem(parentId, afterId, position, style, id, key, 0);
}

// The untranslated result points into the item's own buffer, whose content a later setItemText
// replaces.
const char* Menu::itemText(USHORT id, bool translate) const {
  const MenuItem* item = findItem(id);
  if (!item) return nullptr;
  return translate ? translated(item->key()) : item->key();
}

bool Menu::collectItems(SHORT id, PtrList<AccelEntry*>& list) const {
  // Id 0 is not the root here: findItem rejects it, and the result is false.
  const MenuItem* start = id < 0 ? root_ : findItem(static_cast<USHORT>(id));
  if (!start || !start->firstItem()) return false;
  collect(start->firstItem(), id >= 0, list);
  return true;
}

// Only inserts; items already in the bar are not removed first.
int Menu::buildPmMenu(HWND window) {
  HWND bar = menuBarOf(window);
  if (!bar || !root_) return 0;
  for (MenuItem* c = root_->firstItem(); c; c = c->nextItem()) insertItem(*this, bar, bar, c);
  return 1;
}

int Menu::retextAll(HWND window) {
  HWND bar = menuBarOf(window);
  if (!bar || !root_) return 0;
  retextItems(*this, root_->firstItem(), bar);
  return 1;
}

bool Menu::setItemText(HWND window, USHORT id, const char* key) {
  MenuItem* item = findItem(id);
  HWND bar = menuBarOf(window);
  // Everything is checked before the key changes, so a failed call leaves tree and bar as they
  // were.
  if (!item || !bar || !key || !key[0]) return false;
  item->setKey(key);
  char text[kItemTextSize];
  composeText(*this, item, text);
  WinSendMsg(bar, MM_SETITEMTEXT, MPFROMSHORT(id), MPFROMP(text));
  return true;
}

void Menu::enableMenu(HWND menuWindow, PictureWindow* picture) {
  if (memoryHooks().log) memoryHooks().log(2, "Menu::enableMenu");
  if (!menuWindow && picture && picture->frameWindow)
    menuWindow = WinWindowFromID(picture->frameWindow, FID_MENU);
  if (!menuWindow || !root_) return;
  enableItems(root_->firstItem(), menuWindow, picture);
}

void Menu::enableForPicture(PictureWindow* picture) {
  const MenuHooks& h = menuHooks();
  Menu* frame = h.frameMenu ? h.frameMenu() : nullptr;
  // The main window's menu must not be applied to the picture's own bar, so that step is skipped
  // when this is the main menu.
  if (frame != this) enableMenu(0, picture);
  // Items of the main menu bar follow the current picture as well, so a change of its kind
  // shows there at once and not only on the next activation.
  HWND mainFrame = h.mainFrame ? h.mainFrame() : 0;
  HWND bar = mainFrame ? WinWindowFromID(mainFrame, FID_MENU) : 0;
  // The main bar follows the current picture, which may differ from the one that changed; the
  // argument counts only when no hook is set.
  if (frame && bar) frame->enableMenu(bar, h.currentPicture ? h.currentPicture() : picture);
}
