// Dialog templates: declarative tables, one per dialog, that WinLoadDlg turns into windows.
//
// Sizes and positions are pixels. The dialog's x, y are in its parent's coordinates; each item's
// x, y are in the dialog window's coordinates (lower-left origin, the border included), as the
// dialog procedures read them back with WinQueryWindowPos. Texts are the English fallbacks.
#pragma once

#include <cstddef>

#include "platform/pm_ctl.h"

// Marks of an item.
enum : ULONG {
  DLGI_GROUP = 0x0001,    // starts a group (radio buttons, arrow navigation)
  DLGI_TABSTOP = 0x0002,  // reached by Tab
  DLGI_DEFAULT = 0x0004,  // the default push button (Enter)
  DLGI_CANCEL = 0x0008,   // the button whose command Esc sends
  DLGI_HIDDEN = 0x0010,   // created without WS_VISIBLE
};

struct DlgItemTemplate {
  PCSZ cls;     // WC_* or the name of a registered class
  USHORT id;
  ULONG style;  // WS_* and the class's own styles (WS_VISIBLE is implied unless DLGI_HIDDEN)
  PCSZ text;
  LONG x, y, cx, cy;
  ULONG marks;  // DLGI_*
  PVOID ctlData;  // creation data for the control, or null
};

struct DlgTemplate {
  USHORT id;
  PCSZ title;
  LONG x, y, cx, cy;
  ULONG frameFlags;  // FCF_* parts (title bar, system menu, dialog or sizing border)
  ULONG style;       // FS_* and WS_* of the dialog window; WS_VISIBLE shows it on load
  const DlgItemTemplate* items;
  size_t itemCount;
  PCSZ font;  // PP_FONTNAMESIZE of the dialog, null for the default "9.WarpSans"
};

// Makes a template known under its id (a later one with the same id replaces it). The table
// must outlive its use. Returns FALSE for a null template.
BOOL dlgRegisterTemplate(const DlgTemplate* t);
// Registers every template of a table.
void dlgRegisterTemplates(const DlgTemplate* const* table, size_t count);
// The template with that id, or null.
const DlgTemplate* dlgFindTemplate(ULONG id);

// Creates the dialog window of a template with its items, subclassed to `proc` (WinDefDlgProc
// when null), and sends WM_INITDLG. The dialog is shown when its style has WS_VISIBLE.
HWND dlgCreate(HWND hwndParent, HWND hwndOwner, const DlgTemplate& t, PFNWP proc, PVOID params);
