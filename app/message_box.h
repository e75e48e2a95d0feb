// Message boxes: the program's reports to the user. Titles and texts are dictionary keys; a key
// without an entry, or no dictionary at all, shows the key itself.
#pragma once

#include "platform/pm_types.h"

class KeyValueStore;

// Style bits the program uses: 0x40 error icon with OK, 0x30 information icon with OK, 0x44
// error icon with Yes and No.
inline constexpr ULONG kMessageError = 0x40;
inline constexpr ULONG kMessageInfo = 0x30;
inline constexpr ULONG kMessageQuestion = 0x44;
// The answer when no box could be shown.
inline constexpr ULONG kMessageNotShown = 0xFFFF;

// What the boxes need from the rest of the program, set by start-up as each part comes to exist.
// Until the window system's box is plugged in, boxes go to stderr; without a dictionary they
// show the keys; without a main frame they have no owner.
struct MessageBoxHooks {
  ULONG (*messageBox)(HWND parent, HWND owner, PCSZ text, PCSZ title, ULONG id, ULONG style) = nullptr;
  const KeyValueStore* (*dictionary)() = nullptr;
  HWND (*mainFrame)() = nullptr;
};
MessageBoxHooks& messageBoxHooks();

// The button the user pressed.
ULONG showMessage(const char* titleKey, const char* textKey, ULONG style);
// The looked-up format text filled with the values, at most 1023 bytes.
ULONG showMessageF(ULONG style, const char* titleKey, const char* formatKey, ...);
// The text as it stands, no title, error style, owned by the desktop.
ULONG messageBoxPlain(const char* text);

// Plugs in the window system's box and lets the memory manager's shortage report go through
// a message box. Called by start-up.
void installMessageBoxHooks();
