// The window system's own texts: the labels, buttons and messages of its standard dialogs (the
// file dialog, the font dialog and the message box). They are English until the program gives
// them in its own language; the layer knows no dictionary of its own.
#pragma once

#include "platform/pm_types.h"

enum StandardTextId : ULONG {
  // Buttons of the message box and of the standard dialogs ("~" marks the mnemonic).
  STX_OK,
  STX_CANCEL,
  STX_YES,
  STX_NO,
  STX_RETRY,
  STX_ABORT,
  STX_IGNORE,
  STX_ENTER,
  STX_HELP,
  // The message box's title when the caller gives none.
  STX_ERROR_TITLE,
  // The file dialog.
  STX_FILE_OPEN_TITLE,
  STX_FILE_SAVEAS_TITLE,
  STX_FILE_DIRECTORIES,
  STX_FILE_FILES,
  STX_FILE_NAME,
  STX_FILE_TYPE,
  STX_FILE_ALL_FILES,
  STX_FILE_APPLY,
  STX_FILE_NO_DIRECTORY,   // "%s" stands for the directory
  STX_FILE_TOO_LONG,    // "%s" stands for the name
  // The font dialog.
  STX_FONT_TITLE,
  STX_FONT_NAME,
  STX_FONT_STYLE,
  STX_FONT_SIZE,
  STX_FONT_SAMPLE,
  STX_FONT_REGULAR,
  STX_FONT_BOLD,
  STX_FONT_ITALIC,
  STX_FONT_BOLD_ITALIC,
  STX_COUNT
};

// Gives the text of an id; a null or empty text restores the English default. The text is
// copied. FALSE for an id outside the table. Dialogs already open keep what they show.
BOOL WinSetStandardText(ULONG id, PCSZ text);
// The text in use for the id; "" for an id outside the table.
PCSZ WinQueryStandardText(ULONG id);
