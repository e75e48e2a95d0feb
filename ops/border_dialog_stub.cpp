#include "ops/border_dialog.h"

// Not built yet: canvas border dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
BorderDialog::~BorderDialog() {}
// Not built yet: canvas border dialog (nothing is shown)
int32_t BorderDialog::openFor() { return 0; }
