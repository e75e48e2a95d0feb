// The table of the window system's own texts, English until the program sets its own.
#include <string>

#include "platform/pm_texts.h"

namespace {

// Holds the default texts and the program's replacements for them, both indexed by text id. The
// first call to table() copies the English texts into owned strings; afterwards WinSetStandardText
// changes single entries and WinQueryStandardText reads them.
const char* const kEnglish[] = {
    "OK",
    "Cancel",
    "~Yes",
    "~No",
    "~Retry",
    "~Abort",
    "~Ignore",
    "~Enter",
    "Help",
    "Error",
    "Open",
    "Save as",
    "~Directories:",
    "~Files:",
    "File ~name:",
    "~Type of file:",
    "<All Files>",
    "Apply",
    "The directory\n%s\ndoes not exist.",
    "The name\n%s\nis too long.",
    "Font",
    "~Name:",
    "~Style:",
    "Si~ze:",
    "Sample",
    "Regular",
    "Bold",
    "Italic",
    "Bold Italic",
    "~Restore",
    "~Move",
    "~Size",
    "Mi~nimize",
    "Ma~ximize",
    "~Close",
    "Alt",
    "Ctrl",
    "Job properties: %s",
    "Form:",
    "Orientation",
    "Portrait",
    "Landscape",
    "PDF file",
};
// The assert checks only the count, so a new text must also stand at the position of its id.
static_assert(sizeof kEnglish / sizeof kEnglish[0] == STX_COUNT, "one English text for each id");

std::string* table() {
  static std::string texts[STX_COUNT];
  static bool filled = false;
  if (!filled) {
    for (ULONG i = 0; i < STX_COUNT; ++i) texts[i] = kEnglish[i];
    filled = true;
  }
  return texts;
}

}  // namespace

BOOL WinSetStandardText(ULONG id, PCSZ text) {
  if (id >= STX_COUNT) return FALSE;
  // A null or empty text brings the English one back.
  table()[id] = text && *text ? text : kEnglish[id];
  return TRUE;
}

// The returned pointer goes stale when that id is set again.
PCSZ WinQueryStandardText(ULONG id) { return id < STX_COUNT ? table()[id].c_str() : ""; }
