// Named entries and owning lists of them that can be bound to a list box or combo box of a
// dialog and fill it with the entries' names.
#pragma once

#include <cstdint>

#include "base/ptr_list.h"
#include "base/ref_counted.h"
#include "platform/pm_types.h"

// A reference-counted object with a display name of at most 255 characters.
class NamedEntry : public virtual RefCounted {
 public:
  NamedEntry();
  explicit NamedEntry(const char* name);
  ~NamedEntry() override;
  // Copies at most 255 characters (cut on a character boundary) and terminates the buffer.
  void setName(const char* text);
  const char* name() const { return name_; }

 private:
  char name_[256];
};

// Holds one reference to each entry put in through add or insert; removeAt, removeEntry and
// clear give it up with the deferred release.
class NamedList : public PtrList<NamedEntry*> {
 public:
  NamedList();
  NamedList(HWND dialogWindow, USHORT controlId, SHORT insertPosition, int32_t translate);
  ~NamedList() override;

  // Stores the binding; changes nothing in the control.
  void bind(HWND dialogWindow, USHORT controlId, SHORT insertPosition, int32_t translate);
  // One reference more, then appended.
  int add(NamedEntry* entry);
  // One reference more, then inserted at the index (below 0 or not below the count: appended).
  int insert(NamedEntry* entry, int32_t index);
  // Takes the entry out and releases it (deferred); -1 the last one; null for no entry.
  NamedEntry* removeAt(int32_t index) override;
  void removeEntry(NamedEntry* entry);
  void clear();
  // The name at the index (-1 and past the end: the last entry); null for an empty list.
  const char* nameAt(int32_t index) const;
  // Refills the bound control with the names; nothing selected, then selectIndex unless -1.
  void fillControl(int32_t selectIndex);
  void clearSelection();
  void selectItem(int32_t index, int select);

 private:
  HWND dialogWindow_ = 0;
  USHORT controlId_ = 0;
  SHORT insertPosition_ = -1;
  int32_t translate_ = 0;
};
