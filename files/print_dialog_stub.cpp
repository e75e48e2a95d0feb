#include "files/print_dialog.h"

// Not built yet: print dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
PrintDialog::~PrintDialog() {}
