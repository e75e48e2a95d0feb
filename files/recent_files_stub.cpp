#include "files/recent_files.h"

// Not built yet: dropped files
int32_t handleDroppedFiles(DRAGINFO*, int32_t) { return 0; }
