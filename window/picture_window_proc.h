// The window procedure of the class "BildFenster", the client of every picture window.
#pragma once

#include "platform/pm_types.h"

MRESULT pictureWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
