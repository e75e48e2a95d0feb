#include "files/file_driver.h"

// Not built yet: file icons
int32_t writeFileIcon(PictureWindow*, const char*, int32_t) { return 0; }
// Not built yet: file icons
int32_t createFileIcon(PictureWindow*) { return 0; }
// Not built yet: dropped files
int32_t handleDroppedFiles(DRAGINFO*, int32_t) { return 0; }
