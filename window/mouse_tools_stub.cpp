#include "window/mouse_tools.h"

// Not built yet: mouse-tool dispatcher and painting tools.
void toolMouseButton1DOWN(PictureWindow*, LONG, LONG) {}

// Not built yet: pointer tracking of the mouse tools.
void toolMouseMove(PictureWindow*, LONG, LONG) {}

// Not built yet: button 2 of the mouse tools.
void toolMouseButton2DOWN(PictureWindow*, LONG, LONG) {}

// Not built yet: release of button 1 of the mouse tools.
void toolMouseButton1UP(PictureWindow*, LONG, LONG) {}
