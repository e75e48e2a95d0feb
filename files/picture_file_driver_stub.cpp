#include <sys/stat.h>

#include <cstdio>

#include "files/picture_file_driver.h"

// Not built yet: picture file driver (opening and saving; the two file tests below are whole)
PictureWindow* loadPicture(HWND, const char*, int32_t, int32_t) { return nullptr; }
int32_t savePicture(PictureWindow*, int32_t, int32_t, int32_t) { return 0; }
int32_t detectFileType(const char*) { return FILE_TYPE_UNKNOWN; }

int32_t fileExists(const char* fileName) {
  if (!fileName || !*fileName) return 0;
  std::FILE* f = std::fopen(fileName, "rb");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

int32_t isDirectory(const char* path) {
  struct stat st;
  return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}
