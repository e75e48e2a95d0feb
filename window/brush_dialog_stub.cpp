#include "window/brush_dialog.h"

// Not built yet: brush dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
BrushDialog::~BrushDialog() {}
void BrushDialog::activate() {}
