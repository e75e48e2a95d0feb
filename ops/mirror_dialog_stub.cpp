#include "ops/mirror_dialog.h"

// Not built yet: mirror dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
MirrorDialog::~MirrorDialog() {}
