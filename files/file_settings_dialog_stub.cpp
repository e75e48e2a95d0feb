#include "files/file_settings_dialog.h"

// Not built yet: file settings dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
FileSettingsDialog::FileSettingsDialog() {}
FileSettingsDialog::~FileSettingsDialog() {}
ULONG FileSettingsDialog::show() { return 0; }
void FileSettingsDialog::init() {}
void FileSettingsDialog::afterRun() {}
int FileSettingsDialog::onCommand(HWND, ULONG, MPARAM, MPARAM) { return 0; }
int FileSettingsDialog::onControl(HWND, ULONG, MPARAM, MPARAM) { return 0; }
void FileSettingsDialog::showValues() {}
