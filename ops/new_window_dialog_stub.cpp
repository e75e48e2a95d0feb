#include "ops/new_window_dialog.h"

// Not built yet: new-window options dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
NewWindowDialog::~NewWindowDialog() {}
int32_t NewWindowDialog::run() { return 0; }
