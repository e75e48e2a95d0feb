// The window procedure of the class "BildFenster", the client of every picture window, and the
// commands of the picture-window menu.
#pragma once

#include "platform/pm_types.h"

struct PictureWindow;

MRESULT pictureWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Carries out one command of the picture-window menu for the record; ids that are none of the
// menu's do nothing.
void pictureWindowCommand(PictureWindow* record, HWND client, USHORT id);

// The bubble-help key of an item of the picture-window menu ("HLP_" and the item's key), or the
// empty text for the top-level submenus, separators and unknown ids.
const char* pictureMenuHelpKey(USHORT id, char* buffer, size_t size);
