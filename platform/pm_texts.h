// The window system's own texts: the labels, buttons and messages of its standard dialogs (the
// file dialog, the font dialog, the message box and the print job properties), the frames'
// system menu and the built-in PDF queue's name. They are English until the program gives them
// in its own language; the layer knows no dictionary of its own.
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
  // The frames' system menu, and the key names of its shortcuts ("Alt+F4").
  STX_SYSMENU_RESTORE,
  STX_SYSMENU_MOVE,
  STX_SYSMENU_SIZE,
  STX_SYSMENU_MINIMIZE,
  STX_SYSMENU_MAXIMIZE,
  STX_SYSMENU_CLOSE,
  STX_KEY_ALT,
  STX_KEY_CTRL,
  // The print job properties and the built-in PDF queue.
  STX_JOBPROP_TITLE,  // "%s" stands for the queue
  STX_JOBPROP_FORM,
  STX_JOBPROP_ORIENTATION,
  STX_JOBPROP_PORTRAIT,
  STX_JOBPROP_LANDSCAPE,
  STX_PRINT_PDF_QUEUE,
  STX_COUNT
};

// Gives the text of an id; a null or empty text restores the English default. The text is
// copied. FALSE for an id outside the table. Dialogs already open keep what they show.
BOOL WinSetStandardText(ULONG id, PCSZ text);
// The text in use for the id; "" for an id outside the table.
PCSZ WinQueryStandardText(ULONG id);
