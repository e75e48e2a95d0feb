#include "files/recent_files_dialog.h"

// Not built yet: recent files dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
RecentFilesDialog::RecentFilesDialog() {}
RecentFilesDialog::~RecentFilesDialog() {}
ULONG RecentFilesDialog::show() { return 0; }
void RecentFilesDialog::init() {}
void RecentFilesDialog::afterRun() {}
int RecentFilesDialog::onCommand(HWND, ULONG, MPARAM, MPARAM) { return 0; }
int RecentFilesDialog::onControl(HWND, ULONG, MPARAM, MPARAM) { return 0; }
