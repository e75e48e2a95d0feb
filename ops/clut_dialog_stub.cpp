#include "ops/clut_dialog.h"

// Not built yet: gradation dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
ClutDialog::~ClutDialog() {}
