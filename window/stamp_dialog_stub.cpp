#include "window/stamp_dialog.h"

// Not built yet: free stamp panel
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
StampDialog::~StampDialog() {}
void StampDialog::show() {}
