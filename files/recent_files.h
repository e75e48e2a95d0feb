// The recently used files (ten slots of the settings block, most recent first, shown as items
// 181 to 190 of the File menu) and files dropped on the program's windows.
#pragma once

#include <cstdint>

struct DRAGINFO;

// Puts the path first (an equal path, compared without regard to case, moves up); with
// refreshMenu the File menu is rewritten. A null or empty path changes nothing.
void addRecentFile(const char* path, int32_t refreshMenu);
// Writes the texts and states of items 181 to 190; nothing before the main frame exists.
void updateRecentFilesMenu();
// Mode 1: whether the drag holds an acceptable picture file; mode 2: opens the dropped files;
// mode 3: makes the free stamp from the first one.
int32_t handleDroppedFiles(DRAGINFO* dragInfo, int32_t mode);
