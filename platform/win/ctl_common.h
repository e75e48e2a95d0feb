// Shared helpers of the control classes and the dialogs: per-window state, notifications, drawing
// and text measuring. Internal to platform/win.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/utf8.h"
#include "platform/pm_ctl.h"
#include "platform/win/wm.h"

namespace ctl {

using wm::Window;

// Private messages between the controls (above the program's range, below the frame's 0x0F01).
enum : ULONG {
  WMP_LISTCLICK = 0x0E01,  // list box -> owner: the user released the mouse on item mp1
  WMP_NUMERIC = 0x0E02,    // to an entry field: accept only digits and '-'
  WMP_MENUKEY = 0x0E03,    // to a menu bar: mp1 = character of a mnemonic, 0 = enter menu mode
  WMP_MENUSETOWNER = 0x0E04,
  WMP_LISTHEIGHT = 0x0E05,  // to a list box: the height that shows mp1 whole rows
};

// The window's state record of type T (null when the window or the record is missing).
template <typename T>
T* state(HWND hwnd) {
  Window* w = wm::find(hwnd);
  return w ? dynamic_cast<T*>(w->data.get()) : nullptr;
}

template <typename T>
T* makeState(HWND hwnd) {
  Window* w = wm::find(hwnd);
  if (!w) return nullptr;
  w->data.reset(new T());
  return static_cast<T*>(w->data.get());
}

ULONG styleOf(HWND hwnd);
USHORT idOf(HWND hwnd);
HWND ownerOf(HWND hwnd);  // the owner, or the parent when it has none
// WM_CONTROL(id, code) to the owner with mp2; returns the owner's answer.
MRESULT notify(HWND hwnd, USHORT code, MPARAM mp2);
inline MRESULT notify(HWND hwnd, USHORT code) { return notify(hwnd, code, MPFROMHWND(hwnd)); }

bool keyDown(MPARAM mp1);  // a WM_CHAR that is not a release
USHORT keyFlags(MPARAM mp1);
USHORT keyVk(MPARAM mp2);
ULONG keyChar(MPARAM mp2);
// The character a WM_CHAR types (a key press without Ctrl or Alt, no control character), or 0.
ULONG typedChar(MPARAM mp1, MPARAM mp2);

// Drawing in window coordinates straight into the desktop surface, clipped to the window.
void fill(HWND hwnd, const RECTL& rc, ULONG rgb);
ULONG sys(LONG sysclr);
// One line of text (DT_* flags, DT_MNEMONIC for "~"), colour as RGB.
void text(HWND hwnd, const RECTL& rc, const std::string& s, ULONG rgb, ULONG flags);
LONG textWidth(HWND hwnd, const std::string& s, bool mnemonic = false);
// The lowered code point of the mnemonic of a text ("~x"; "~~" is a literal "~"), or 0.
ULONG mnemonicOf(const std::string& t);
LONG lineHeight(HWND hwnd);
// Lines of `s` broken at "\n" and, when width > 0, at spaces so each fits `width`.
std::vector<std::string> wrapText(HWND hwnd, const std::string& s, LONG width);

// A cursor and a selection anchor in UTF-8 text, and the edits the entry fields share.
struct EditCursor {
  size_t cursor = 0, anchor = 0;
  size_t selMin() const { return cursor < anchor ? cursor : anchor; }
  size_t selMax() const { return cursor < anchor ? anchor : cursor; }
  void moveTo(size_t c, bool extend) {
    cursor = c;
    if (!extend) anchor = c;
  }
  // Deletes the selection, or else the character before (backwards) or after the cursor.
  // False when nothing was deleted.
  bool erase(std::string& t, bool backwards);
  // Replaces the selection with `add`, cut on a character boundary so the text keeps within
  // `limit` bytes; the cursor ends behind it. Returns the bytes inserted.
  size_t replace(std::string& t, std::string add, size_t limit);
};

// Widths of single characters in a window's font, remembered (cleared when the font changes),
// so that scrolling and wrapping cost one lookup per character.
class CharWidths {
 public:
  LONG of(HWND hwnd, const std::string& t, size_t i);
  void clear() { cache_.clear(); }

 private:
  std::unordered_map<ULONG, LONG> cache_;
};
// The window's background: PP_BACKGROUNDCOLOR when set, else the system colour.
ULONG background(HWND hwnd, LONG sysclr);

// Draws registered icon n centred in rc (window coordinates); false when there is none.
bool drawIcon(HWND hwnd, ULONG id, const RECTL& rc, bool dimmed);
// The icon number of a "#n" text, or 0.
ULONG iconIdOf(const std::string& text);

// Runs a pull-down menu (a menu window on the desktop) as a pop-up below `anchor` (desktop
// coordinates; above it when there is no room), until it is chosen from or left. With
// `keyboard` its first item is selected.
void popupMenuBelow(HWND menu, const RECTL& anchor, bool keyboard);

void invalidate(HWND hwnd);
// Clears the invalid region before a control paints itself whole.
void beginPaint(HWND hwnd);

}  // namespace ctl

// The queue's accelerator table (WinSetAccelTable with no frame).
void accelSetQueueTable(HACCEL haccel);
HACCEL accelQueueTable();
// Accelerator translation, tried on every WM_CHAR that WinGetMsg/WinPeekMsg(PM_REMOVE) takes:
// the tables, then menu mnemonics. It may rewrite the message (to WM_COMMAND) and returns TRUE
// when it did.
BOOL accelTranslate(PQMSG q);

// The procedures of the control classes, and their registration after the built-in classes.
MRESULT ctlButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ctlStaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ctlEntryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ctlMleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ctlListProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ctlComboProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ctlSpinProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ctlMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void ctlRegisterClasses();
