#include "files/scan_dialog.h"

// Not built yet: scanning
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
ScanDialog::~ScanDialog() {}
void ScanDialog::show() {}
int32_t ScanDialog::loadPrescan() { return 0; }
