#include "files/recent_files_dialog.h"

// Not built yet: recent files dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
RecentFilesDialog::~RecentFilesDialog() {}
void RecentFilesDialog::show() {}
