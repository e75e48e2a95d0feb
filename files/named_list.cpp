/*
 * Keeps reference-counted entries in a list and mirrors their names in a dialog control. Entries
 * gain a reference on the way in through add or insert and lose it on the way out through
 * removeAt, which removeEntry and clear also use. The control is written only on request: after
 * changes to the list, fillControl has to be called to bring the lines up to date, and without a
 * binding the control methods do nothing.
 */
#include "files/named_list.h"

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "base/utf8.h"
#include "platform/pm.h"

NamedEntry::NamedEntry() { name_[0] = 0; }
NamedEntry::NamedEntry(const char* name) { setName(name); }
NamedEntry::~NamedEntry() {}

// A null text gives an empty name.
void NamedEntry::setName(const char* text) { utf8CopyTruncated(name_, sizeof name_, text ? text : ""); }

NamedList::NamedList() {}
NamedList::NamedList(HWND window, USHORT control, SHORT insertPosition, int32_t translate) {
  bind(window, control, insertPosition, translate);
}
NamedList::~NamedList() { clear(); }

void NamedList::bind(HWND window, USHORT control, SHORT insertPosition, int32_t translate) {
  dialogWindow_ = window;
  controlId_ = control;
  insertPosition_ = insertPosition;
  translate_ = translate;
}

int NamedList::add(NamedEntry* entry) {
  if (!entry) return 0;
  entry->addRef();
  if (append(entry)) return 1;
  entry->releaseNow();  // no node for it: the reference goes again
  return 0;
}

int NamedList::insert(NamedEntry* entry, int32_t index) {
  if (!entry) return 0;
  entry->addRef();
  // In an empty list every index leads to append, as 0 is already not below the count.
  if (index < 0 || index >= count() ? append(entry) : insertAt(entry, index)) return 1;
  entry->releaseNow();
  return 0;
}

NamedEntry* NamedList::removeAt(int32_t index) {
  // An index of -1 is let through for the base list, where it means the last entry.
  if (index < -1 || index >= count() || count() == 0) return nullptr;
  // The base method is named outright; a plain call would come back to this override without end.
  NamedEntry* entry = PtrList<NamedEntry*>::removeAt(index);
  // Deferred, because the pointer is still handed to the caller below.
  if (entry) entry->releaseLater();
  return entry;
}

void NamedList::removeEntry(NamedEntry* entry) {
  const int32_t index = indexOf(entry);
  if (index >= 0) removeAt(index);
}

void NamedList::clear() {
  // The count is read once, so the loop ends even if a removal fails.
  for (int32_t n = count(); n > 0; --n) removeAt(0);
}

const char* NamedList::nameAt(int32_t index) const {
  const NamedEntry* entry = itemAt(index);
  return entry ? entry->name() : nullptr;
}

void NamedList::fillControl(int32_t selectIndex) {
  if (!dialogWindow_ || !controlId_) return;
  WinSendDlgItemMsg(dialogWindow_, controlId_, LM_DELETEALL, 0, 0);
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  for (const NamedEntry* entry : *this) {
    const char* text = entry->name();
    // The name itself is the dictionary key and also the text shown when the key has no
    // translation.
    if (translate_ && dictionary) text = dictionary->getOr(text, text);
    char buffer[256];
    utf8CopyTruncated(buffer, sizeof buffer, text);
    WinSendDlgItemMsg(dialogWindow_, controlId_, LM_INSERTITEM, MPFROMSHORT(insertPosition_), MPFROMP(buffer));
  }
  clearSelection();
  if (selectIndex != -1) selectItem(selectIndex, 1);
}

void NamedList::clearSelection() {
  if (!dialogWindow_ || !controlId_) return;
  for (SHORT last = LIT_NONE;;) {
    const SHORT selected = SHORT1FROMMR(
        WinSendDlgItemMsg(dialogWindow_, controlId_, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (selected < 0 || selected == last) break;  // a control that keeps its selection ends it
    last = selected;
    selectItem(selected, 0);
  }
}

void NamedList::selectItem(int32_t index, int select) {
  if (!dialogWindow_ || !controlId_) return;
  WinSendDlgItemMsg(dialogWindow_, controlId_, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(select ? TRUE : FALSE));
}
