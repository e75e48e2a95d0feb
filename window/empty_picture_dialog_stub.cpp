#include "window/empty_picture_dialog.h"

// Not built yet: new empty picture dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
EmptyPictureDialog::~EmptyPictureDialog() {}
int32_t EmptyPictureDialog::run() { return 0; }
