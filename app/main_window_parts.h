// The two large handlers of the main window, each in a file of its own.
#pragma once

#include "platform/pm_types.h"

// WM_CREATE: builds the running program. Returns 0 so that creation goes on.
MRESULT onMainWindowCreate(HWND client);
// WM_COMMAND of the main menu bar; every command returns 0, unknown ids included.
MRESULT onMainCommand(HWND client, USHORT id);
