#include "ops/color_replace_dialog.h"

// Not built yet: colour replace dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
ColorReplaceDialog::~ColorReplaceDialog() {}
// Not built yet: colour replace dialog (nothing is shown)
int32_t ColorReplaceDialog::openFor() { return 0; }
