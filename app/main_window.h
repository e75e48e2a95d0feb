// The main window: the client of the main frame, whose creation builds the running program and
// whose procedure carries out the commands of the main menu bar.
#pragma once

#include "platform/pm_types.h"

inline constexpr const char kMainWindowClass[] = "Hauptfenster";
inline constexpr const char kPictureWindowClass[] = "BildFenster";

// The main client's timers.
enum : ULONG {
  TIMER_STARTUP = 3,  // once, 500 ms after creation: command-line pictures, menus, notice
  TIMER_DEFERRED_RELEASE = 13,
  TIMER_RAISE_PICTURE = 14,  // brings SettingsBlock::windowToRaise to the top
};

struct PictureWindow;

MRESULT mainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Brings the picture window to the top on the next tick of the raise timer: a window opened
// from a dialog or a click is raised once that has ended and the activation has come back.
// The result of an operation keeps an open lasso of the picture active then as it is.
void raisePictureSoon(PictureWindow* w, bool keepsOpenLasso = false);
// Places the main frame's client, tool window and status line.
void layoutMainWindow();
