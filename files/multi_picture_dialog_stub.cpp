#include "files/multi_picture_dialog.h"

// Not built yet: multi-picture composition
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
MultiPictureDialog::~MultiPictureDialog() {}
void MultiPictureDialog::show() {}
