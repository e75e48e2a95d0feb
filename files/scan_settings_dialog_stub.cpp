#include "files/scan_settings_dialog.h"

// Not built yet: scanner settings
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
ScanSettingsDialog::~ScanSettingsDialog() {}
