#include "files/file_driver.h"

// Not built yet: reading through the codec table
int32_t loadPictureFile(const char*, Raster*, PictureKind*, ColorValue**, int32_t*, Raster*,
                        uint8_t, int32_t, AnimationParams*, MapTable*, bool*) {
  return 0;
}
// Not built yet: opening pictures
PictureWindow* loadPicture(HWND, const char*, int32_t, int32_t) { return nullptr; }
// Not built yet: loading masks
int32_t loadMask(PictureWindow*, const char*) { return 0; }
// Not built yet: saving pictures and masks
int32_t savePicture(PictureWindow*, int32_t, int32_t, int32_t) { return 0; }
// Not built yet: file icons
int32_t writeFileIcon(PictureWindow*, const char*, int32_t) { return 0; }
// Not built yet: file icons
int32_t createFileIcon(PictureWindow*) { return 0; }
// Not built yet: dropped files
int32_t handleDroppedFiles(DRAGINFO*, int32_t) { return 0; }
