#include "ops/clut_dialog.h"

// Not built yet: gradation dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
ClutDialog::~ClutDialog() {}
// Not built yet: gradation dialog (nothing is shown)
int32_t ClutDialog::openFor(int32_t) { return 0; }
