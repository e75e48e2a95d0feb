#include "files/overview_dialog.h"

// Not built yet: overview pictures
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
OverviewDialog::~OverviewDialog() {}
void OverviewDialog::show() {}
