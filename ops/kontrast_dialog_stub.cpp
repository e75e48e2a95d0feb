#include "ops/kontrast_dialog.h"

// Not built yet: brightness and contrast dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
KontrastDialog::~KontrastDialog() {}
// Not built yet: brightness and contrast dialog (nothing is shown)
int32_t KontrastDialog::openFor() { return 0; }
