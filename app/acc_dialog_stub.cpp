#include "app/acc_dialog.h"

// Not built yet: shortcut editor
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
AccDialog::~AccDialog() {}
int32_t AccDialog::run() { return 0; }
