#include "ops/size_dialog.h"

// Not built yet: resize dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
SizeDialog::~SizeDialog() {}
// Not built yet: resize dialog (nothing is shown)
int32_t SizeDialog::openForActivePicture() { return 0; }
