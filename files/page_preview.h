// The page preview of the print dialog: the printer's page as a white rectangle and the picture
// on it, moved and resized with mouse button 1. Its window keeps the dialog it belongs to.
#pragma once

#include "platform/pm.h"

class PrintDialog;

// Makes the window the preview of the dialog (and subclasses it with pageViewProc).
void attachPageView(HWND window, PrintDialog* dialog);
// Forgets the window and what it drew; called before it is destroyed.
void detachPageView(HWND window);
// The preview window's procedure: the dialog's pageViewHandler for its own window.
MRESULT pageViewProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
