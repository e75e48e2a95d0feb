// The record a dialog window keeps beside its frame: items in template order, the marked
// cancel button and the state of its modal loop. Internal to platform/win.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/pm_ctl.h"

namespace dlg {

struct DialogState {
  std::vector<HWND> items;  // template order: Tab and arrow order
  USHORT cancelId = 0;      // 0: Esc sends DID_CANCEL
  ULONG result = 0;
  bool dismissed = false;
  bool inLoop = false;
  bool ownerDisabled = false;
  HWND disabledOwner = 0;
  HWND initialFocus = 0;  // where the modal loop puts the focus, when set
};

// The record of a dialog window, null for other windows.
DialogState* find(HWND hwnd);
DialogState* create(HWND hwnd);
void forget(HWND hwnd);

// The items of a dialog in navigation order (the record's, or its children's).
std::vector<HWND> items(HWND hwndDlg);
// Whether an item can take the focus: visible, enabled, not a static or group box.
bool canFocus(HWND hwnd);

// The records of the standard dialogs running now, innermost last. A record pushed before its
// window exists belongs to the first window that asks for one (its dialog, from WM_INITDLG on).
template <typename S>
class RunningDialogs {
 public:
  void push(S* s) { list_.push_back(s); }
  void pop(S* s) { list_.erase(std::remove(list_.begin(), list_.end(), s), list_.end()); }
  S* find(HWND hwnd) {
    for (S* s : list_)
      if (s->hwnd == hwnd) return s;
    if (!list_.empty() && !list_.back()->hwnd) {
      list_.back()->hwnd = hwnd;
      return list_.back();
    }
    return nullptr;
  }

 private:
  std::vector<S*> list_;
};

}  // namespace dlg
