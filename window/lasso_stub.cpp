#include "window/lasso.h"

// Not built yet: lasso; no lasso has an area.
bool Lasso::hasArea() const { return false; }
