#include "ops/convert_dialog.h"

// Not built yet: picture kind conversion dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
ConvertDialog::~ConvertDialog() {}
// Not built yet: picture kind conversion dialog (nothing is shown)
int32_t ConvertDialog::openFor(PictureWindow*) { return 0; }
