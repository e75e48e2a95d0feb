#include "window/flood_fill_dialog.h"

// Not built yet: flood fill panel
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
FloodFillDialog::~FloodFillDialog() {}
void FloodFillDialog::show() {}
