#include "files/page_print_dialog.h"

// Not built yet: page printing
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
PagePrintDialog::~PagePrintDialog() {}
void PagePrintDialog::show() {}
