#include "app/about_dialog.h"

// Not built yet: about box
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
AboutDialog::~AboutDialog() {}
void AboutDialog::show() {}
