#include "files/map_dialog.h"

// Not built yet: link-map panel
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
MapDialog::~MapDialog() {}
void MapDialog::refresh() {}
