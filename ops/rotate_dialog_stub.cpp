#include "ops/rotate_dialog.h"

// Not built yet: rotation panel
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
RotateDialog::~RotateDialog() {}
void RotateDialog::show() {}

// Not built yet: rotation panel (no field to show the angle in).
void RotateDialog::setAngle(const double*) {}
