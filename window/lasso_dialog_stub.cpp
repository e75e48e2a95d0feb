#include "window/lasso_dialog.h"

// Not built yet: lasso panel (no buttons to update).
void LassoDialog::refresh() {}

// Not built yet: lasso panel
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
LassoDialog::~LassoDialog() {}
void LassoDialog::show() {}
