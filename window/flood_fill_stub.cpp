#include "window/flood_fill.h"

// Not built yet: flood fill
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
FloodFill::~FloodFill() {}
