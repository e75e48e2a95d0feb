#include "app/config_dialog.h"

// Not built yet: general settings dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
ConfigDialog::~ConfigDialog() {}
int32_t ConfigDialog::run() { return 0; }
