#include "files/file_driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

PictureFileType detectFileType(const char* path) {
  if (!path || !*path || std::strlen(path) > kMaxDriverPath) return FILE_TYPE_UNKNOWN;
  const PictureCodec* codec = detectCodecOfFile(path);
  return codec ? codec->type : FILE_TYPE_UNKNOWN;
}

int32_t fileExists(const char* path) {
  // A directory opens for reading on Linux too; only a readable regular file counts.
  if (!path || !*path || std::strlen(path) > kMaxDriverPath) return 0;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return access(path, R_OK) == 0 ? 1 : 0;
}

int32_t isDirectory(const char* path) {
  if (!path || !*path || std::strlen(path) > kMaxDriverPath) return 0;
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}
