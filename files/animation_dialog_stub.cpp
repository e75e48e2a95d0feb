#include "files/animation_dialog.h"

// Not built yet: animation parameters dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
AnimationDialog::~AnimationDialog() {}
