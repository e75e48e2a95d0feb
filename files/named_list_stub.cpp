// Not built yet: named entries and lists bound to controls (a working minimum for the page
// print dialog until the file driver's work brings the whole of it)
#include <cstring>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "base/utf8.h"
#include "files/named_list.h"
#include "platform/pm.h"

NamedEntry::NamedEntry() { name_[0] = 0; }
NamedEntry::NamedEntry(const char* name) { setName(name); }
NamedEntry::~NamedEntry() {}
void NamedEntry::setName(const char* text) { utf8CopyTruncated(name_, sizeof name_, text ? text : ""); }

NamedList::NamedList() {}
NamedList::NamedList(HWND dialogWindow, USHORT controlId, SHORT insertPosition, int32_t translate)
    : dialogWindow_(dialogWindow), controlId_(controlId), insertPosition_(insertPosition), translate_(translate) {}
NamedList::~NamedList() { clear(); }

void NamedList::bind(HWND dialogWindow, USHORT controlId, SHORT insertPosition, int32_t translate) {
  dialogWindow_ = dialogWindow;
  controlId_ = controlId;
  insertPosition_ = insertPosition;
  translate_ = translate;
}

// Takes the list's own reference before the entry goes in and gives it back if append fails, so
// the caller's reference is untouched either way. Returns 1 when added and 0 for a null entry or a
// failed append.
int NamedList::add(NamedEntry* entry) {
  if (!entry) return 0;
  entry->addRef();
  if (append(entry)) return 1;
  entry->releaseNow();
  return 0;
}

int NamedList::insert(NamedEntry* entry, int32_t index) {
  if (!entry) return 0;
  entry->addRef();
  if (insertAt(entry, index)) return 1;
  entry->releaseNow();
  return 0;
}

// Gives up the list's reference with releaseLater, not releaseNow as in add, because the pointer
// is still handed to the caller. The result is null when the base list yields no entry for the
// index.
NamedEntry* NamedList::removeAt(int32_t index) {
  NamedEntry* entry = PtrList<NamedEntry*>::removeAt(index);
  if (entry) entry->releaseLater();
  return entry;
}

void NamedList::removeEntry(NamedEntry* entry) {
  int32_t index = indexOf(entry);
  if (index >= 0) removeAt(index);
}

void NamedList::clear() {
  // The count is taken once at the start and index 0 is removed that many times, as the entries
  // behind move up. Going through removeAt releases the references.
  for (int32_t n = count(); n > 0; --n) removeAt(0);
}

const char* NamedList::nameAt(int32_t index) const {
  NamedEntry* entry = itemAt(index);
  return entry ? entry->name() : nullptr;
}

void NamedList::fillControl(int32_t selectIndex) {
  if (!dialogWindow_ || !controlId_) return;
  WinSendDlgItemMsg(dialogWindow_, controlId_, LM_DELETEALL, 0, 0);
  KeyValueStore* dictionary = applicationRecord().dictionary;
  for (int32_t i = 0; i < count(); ++i) {
    const char* text = at(i)->name();
    // The entry's name doubles as the dictionary key; a name without a translation is shown as it
    // stands.
    if (translate_ && dictionary) {
      const char* found = dictionary->get(text);
      if (found) text = found;
    }
    char buffer[256];
    utf8CopyTruncated(buffer, sizeof buffer, text);
    WinSendDlgItemMsg(dialogWindow_, controlId_, LM_INSERTITEM, MPFROMSHORT(insertPosition_), MPFROMP(buffer));
  }
  clearSelection();
  // With -1 the control is left without a selection.
  if (selectIndex != -1) selectItem(selectIndex, 1);
}

void NamedList::clearSelection() {
  if (!dialogWindow_ || !controlId_) return;
  // Deselecting an item lets the next LIT_FIRST query find the following one. The bound ends the
  // loop if the control keeps reporting the same item.
  for (int i = 0; i < 100000; ++i) {
    SHORT index = SHORT1FROMMR(WinSendDlgItemMsg(dialogWindow_, controlId_, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (index == LIT_NONE) break;
    WinSendDlgItemMsg(dialogWindow_, controlId_, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(FALSE));
  }
}

void NamedList::selectItem(int32_t index, int select) {
  if (!dialogWindow_ || !controlId_) return;
  WinSendDlgItemMsg(dialogWindow_, controlId_, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(select ? TRUE : FALSE));
}
