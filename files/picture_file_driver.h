// The picture file driver: opening and saving pictures with detection by content.
#pragma once

#include <cstdint>

#include "platform/pm_types.h"

struct PictureWindow;

// Picture file types.
enum : int32_t {
  FILE_TYPE_BMP = 0,
  FILE_TYPE_JPEG = 1,
  FILE_TYPE_PNG = 2,
  FILE_TYPE_IMG = 3,
  FILE_TYPE_PNM = 4,
  FILE_TYPE_NONE = -1,
  FILE_TYPE_UNKNOWN = -99,
};

// Opens a picture in a new picture window (with a null name through the open dialog). The new
// record, or null when cancelled or failed (a failure is reported).
PictureWindow* loadPicture(HWND owner, const char* fileName, int32_t rememberDirectory,
                           int32_t addToRecentFiles);
// Saves the picture (part 1) or the mask (part 2); non-zero when saved, 0 on failure or cancel.
int32_t savePicture(PictureWindow* window, int32_t saveAs, int32_t part, int32_t addToRecentFiles);
// The type recognised from the file's content, FILE_TYPE_UNKNOWN when none.
int32_t detectFileType(const char* fileName);
// 1 when the file can be opened for reading.
int32_t fileExists(const char* fileName);
// Non-zero when the path names an existing directory.
int32_t isDirectory(const char* path);
