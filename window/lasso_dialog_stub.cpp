#include "window/lasso_dialog.h"

// Not built yet: lasso panel (no buttons to update).
void LassoDialog::refresh() {}
