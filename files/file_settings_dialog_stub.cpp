#include "files/file_settings_dialog.h"

// Not built yet: file settings dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
FileSettingsDialog::~FileSettingsDialog() {}
void FileSettingsDialog::show() {}
