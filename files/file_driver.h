// The picture file driver: every picture enters and leaves the program here. It recognises a
// file by its content, reads it through the codec table into a raster, widens it as the settings
// say and hands it to a new picture window; it saves a window's picture or mask with the writer
// of the name's extension (else the chosen type), attaches the file icon, keeps the recently
// used files and opens dropped files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/codecs/codec_table.h"
#include "picture/picture_records.h"
#include "picture/raster.h"
#include "platform/pm_types.h"

struct PictureWindow;
struct DRAGINFO;

// Load modes of loadPictureFile.
enum : uint8_t {
  LOAD_MODE_NONE = 0,
  LOAD_MODE_GREY = 1,    // every picture that is not grey becomes grey
  LOAD_MODE_EXPAND = 2,  // black-and-white becomes grey, palette colour true colour
};

// Drop modes of handleDroppedFiles.
enum : int32_t {
  DROP_TEST = 1,   // during DM_DRAGOVER: is there a picture file among the items
  DROP_OPEN = 2,   // open every dropped file in a picture window
  DROP_STAMP = 3,  // make the first picture file the free stamp
};

// The longest path the driver works on, in bytes. A longer path is refused, never cut.
constexpr size_t kMaxDriverPath = 515;

// The type recognised from the file's content (FILE_TYPE_BMP .. FILE_TYPE_PNM), or
// FILE_TYPE_UNKNOWN when no probe recognises it or it cannot be opened.
PictureFileType detectFileType(const char* path);

// Reads a picture file into the rasters. On success (1) the caller owns the picture's data
// block, the palette block when `palette` was given (256 entries) and the mask block when
// `mask` was given and filled, all memory-manager blocks. On failure (0) nothing is handed out.
// `partial`, when given, tells that the file ended or broke early and the picture holds only
// what could be decoded. A link table keeps only the last part of each tile's name. With a size
// hint a reader may hand out the picture reduced (see ReadSizeHint).
int32_t loadPictureFile(const char* path, Raster* picture, PictureKind* kind, ColorValue** palette,
                        int32_t* paletteCount, Raster* mask, uint8_t loadMode, int32_t alphaToMask,
                        AnimationParams* animation, MapTable* mapTable, bool* partial = nullptr,
                        const ReadSizeHint* sizeHint = nullptr);

// loadPictureFile for a file the user handed over without a picture window to open (a picture
// dropped on the free stamp): the picture's data block only, and a refusal shows one message
// that names the file and the reason, as loadPicture's does.
int32_t loadPictureFileOrSayWhy(const char* path, Raster* picture, PictureKind* kind, uint8_t loadMode);

// Opens a picture in a new picture window; with a null path the open dialog asks. remember
// stores the load directory and type, addToRecent enters the file in the recent files. The new
// record, or null when cancelled (no message) or failed (after one message that names the file
// and the reason).
PictureWindow* loadPicture(HWND owner, const char* path, int32_t remember, int32_t addToRecent);

// Loads a picture file as the window's mask (made grey, placed at the lower left); with a null
// path the open dialog asks. 1 when loaded, 0 otherwise (after one message that names the file
// and the reason, unless cancelled).
int32_t loadMask(PictureWindow* window, const char* path);

// Saves the picture (part SAVE_PART_PICTURE) or the mask (SAVE_PART_MASK); alwaysAsk forces the
// save dialog (Save As). 1 when written, 0 when cancelled or failed (after the message); a failed
// save keeps the old file and leaves the window's name, type and change flags as they were.
int32_t savePicture(PictureWindow* window, int32_t alwaysAsk, int32_t part, int32_t addToRecent);

// Why a save of path failed with error, in the user's language (one sentence); empty for 0.
// Every file the program writes says why it was not saved in the same words.
std::string saveFailureReason(int error, const std::string& path);

// 1 when the path names a regular file that can be opened for reading, else 0.
int32_t fileExists(const char* path);

// Why a path names no regular file that can be read.
enum FileProblem : int32_t {
  FILE_PROBLEM_NONE = 0,
  FILE_PROBLEM_MISSING,        // nothing of that name (any more)
  FILE_PROBLEM_DANGLING_LINK,  // a symbolic link to nothing
  FILE_PROBLEM_FOLDER,
  FILE_PROBLEM_NOT_REGULAR,    // a device, a pipe or a socket
  FILE_PROBLEM_NO_PERMISSION,  // no permission to read it
  FILE_PROBLEM_PATH_TOO_LONG,  // longer than kMaxDriverPath
  FILE_PROBLEM_UNREADABLE,     // it cannot be opened for reading for another reason
};
// The problem of the path, found without ever waiting: only a regular file is opened, and that
// without blocking, so a pipe or a device never holds the program up.
FileProblem readableFileProblem(const char* path);
// The dictionary key of the words that tell the problem after the file's name ("does not
// exist"); null for FILE_PROBLEM_NONE.
const char* fileProblemKey(FileProblem problem);
// A path as a message shows it: whole up to 160 bytes, else its start and end around "...", cut
// on character boundaries.
std::string pathForMessage(const std::string& path);
// 1 when the path names an existing directory (a trailing '/' is ignored), else 0.
int32_t isDirectory(const char* path);

// The file icon: a thumbnail of what was saved (the picture, or the mask for SAVE_PART_MASK) as
// the file's thumbnail, at the configured size. writeFileIcon returns 1 when it was stored.
int32_t writeFileIcon(PictureWindow* window, const char* path, int32_t part);
// The icon data: an n x n colour icon ("CI" headers, exclusive-or and and-masks) of the raster
// of the kind (palette pictures with their palette). Empty without pixels or memory.
std::vector<BYTE> buildFileIcon(const Raster& source, PictureKind kind, const ColorValue* palette,
                                int32_t paletteCount, int32_t n);
// Writes the icon of the window's picture when it has a file type and its file exists; 0.
int32_t createFileIcon(PictureWindow* window);

// Puts the path first in the ten recently used files (an equal path moves up); refreshMenu
// rewrites the File menu. A null or empty path changes nothing.
void addRecentFile(const char* path, int32_t refreshMenu);
// Writes the texts and states of the main menu's items 181 to 190; nothing before the main
// frame exists.
void updateRecentFilesMenu();
// Empties the ten slots (releasing their strings); refreshMenu rewrites the File menu.
void clearRecentFiles(int32_t refreshMenu);

// Dropped files (DROP_* modes). Test and stamp: 1 when a picture file was found, else 0; open:
// the number of picture windows opened. Refused (0) while a file dialog is open. Frees the drag
// information.
int32_t handleDroppedFiles(DRAGINFO* dragInfo, int32_t mode);
