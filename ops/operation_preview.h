// The preview of an operation dialog built in the place of an invisible placeholder control,
// as the brightness and contrast and the colour replace dialogs show it.
#pragma once

#include "ops/preview_view.h"

// The position and size of a dialog item.
SWP dialogItemPos(HWND dialog, ULONG id);

// The zero-filled 24-bit raster a preview shows, of the frame's size; no data when it cannot be
// had.
Raster previewDisplayRaster(const SWP& frame);

// A preview over the placeholder's rectangle (a zero-filled 24-bit display raster of its
// size, border 1) of the source, rendered and shown, sunken, draggable and zoomable, with the
// move pointer and, with Ctrl, the pipette; the dialog hears of view changes. Null when it
// could not be made.
PreviewView* makeOperationPreview(HWND dialog, ULONG placeholder, const Raster& source, PictureKind kind,
                                  ULONG viewId, ControlListener* listener);
