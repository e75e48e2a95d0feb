/*
 * Looks up title and text in the dictionary and passes them to a pluggable box function, or to
 * stderr until one is installed. The hooks are shared state read afresh for each message, so a
 * dictionary or main frame that appears later is used from then on.
 */
#include "app/message_box.h"

#include <cstdarg>
#include <cstdio>

#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "platform/pm.h"

namespace {

const char* lookUp(const char* key) {
  if (!key) return "";
  const KeyValueStore* dictionary = messageBoxHooks().dictionary ? messageBoxHooks().dictionary() : nullptr;
  return dictionary ? dictionary->getOr(key, key) : key;
}

ULONG show(HWND owner, const char* text, const char* title, ULONG style) {
  if (messageBoxHooks().messageBox)
    return messageBoxHooks().messageBox(HWND_DESKTOP, owner, text, title, 0, style);
  std::fprintf(stderr, "virelmanta: %s%s%s\n", title, title[0] ? ": " : "", text);
  return kMessageNotShown;
}

HWND owner() { return messageBoxHooks().mainFrame ? messageBoxHooks().mainFrame() : 0; }

}  // namespace

MessageBoxHooks& messageBoxHooks() {
  static MessageBoxHooks hooks;
  return hooks;
}

ULONG showMessage(const char* titleKey, const char* textKey, ULONG style) {
  return show(owner(), lookUp(textKey), lookUp(titleKey), style);
}

ULONG showMessageF(ULONG style, const char* titleKey, const char* formatKey, ...) {
  // A few bytes beyond the 1023 kept, so that the cut can tell where a character ends.
  char text[1024 + 4];
  va_list args;
  va_start(args, formatKey);
  // The looked-up text is itself the format, so a dictionary entry must keep the conversions of
  // its key, in the same order.
  const int n = std::vsnprintf(text, sizeof text, lookUp(formatKey), args);
  va_end(args);
  if (n < 0) text[0] = '\0';
  // A three-byte character starting at offset 1022 would cross the limit, so the text then ends at
  // 1022.
  text[utf8PrefixLength(text, 1023)] = '\0';
  return show(owner(), text, lookUp(titleKey), style);
}

// Bypasses the dictionary, so it also works before one is loaded.
ULONG messageBoxPlain(const char* text) {
  return show(HWND_DESKTOP, text ? text : "", "", kMessageError);
}

void installMessageBoxHooks() {
  messageBoxHooks().messageBox = WinMessageBox;
  memoryHooks().showOutOfMemory = [] {
    showMessage("FEHLER_KEIN_SPEICHER", "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN",
                kMessageError);
  };
}
