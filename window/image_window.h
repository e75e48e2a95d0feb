// Handing a finished picture object to a new picture window.
#pragma once

#include "picture/image.h"
#include "platform/pm_types.h"
#include "window/picture_window.h"

// A new picture window record named from the new-picture prefix and counter (the counter counts
// up also when nothing is opened) holding the image's picture, palette and, for grey and
// true-colour pictures, its mask; owner 0 makes no frame. On success the image gives up what
// the window took and is left invalid; on failure it is unchanged. Null when nothing opened.
PictureWindow* openAsWindow(Image* image, HWND owner);
