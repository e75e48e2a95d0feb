// The program's file dialogs in front of the picture file driver: the system file dialog with
// the list of picture types, an Options button that opens the file settings, an overwrite
// question when saving, and the program's other dialogs disabled while it runs.
#pragma once

#include <cstdint>
#include <string>

#include "files/codecs/codec_table.h"
#include "platform/pm_types.h"

// Asks for a file to open. directory ends with '/' (empty: the current directory); type is the
// preset (FILE_TYPE_ALL or 0..3) and becomes the type chosen in the list. 1 when a name was
// chosen (name receives the full path), 0 when cancelled; name and type stay then.
int32_t fileOpenDialog(HWND owner, const char* titleKey, const char* buttonKey,
                       const std::string& directory, PictureFileType& type, std::string& name);

// Asks for a name to save under: the field starts with directory, name and the type's
// extension. An existing file is only accepted after the overwrite question. 1 with the full
// path in name and the chosen type, 0 when cancelled.
int32_t pictureSaveDialog(HWND owner, const char* titleKey, const char* buttonKey,
                          const std::string& directory, PictureFileType& type, std::string& name);

// The save dialog with its flags (0: the picture save dialog's). In directory mode it asks for a
// directory and a name mask instead: OK on a directory (the name field empty or a mask) gives
// the directory, a '/' and the name field's text, or the type's filter ("*.*" for all files)
// when the field is empty; no overwrite question is asked.
int32_t fileSaveDialog(HWND owner, const char* titleKey, const char* buttonKey, const std::string& directory,
                       PictureFileType& type, std::string& name, ULONG flags, int32_t directoryMode);

// 1 while one of these dialogs runs: dropped files are refused then.
int32_t fileDialogOpen();

// The owner of a system dialog (a file or a font dialog) for as long as this lives. Inside a
// running modal dialog it is that dialog, as for a nested modal dialog, so that the one behind
// waits disabled; otherwise the window given, with the program's other dialogs disabled.
class SystemDialogOwner {
 public:
  explicit SystemDialogOwner(HWND otherwise);
  ~SystemDialogOwner();
  SystemDialogOwner(const SystemDialogOwner&) = delete;
  SystemDialogOwner& operator=(const SystemDialogOwner&) = delete;
  HWND window() const { return outer_ ? outer_ : otherwise_; }

 private:
  HWND outer_, outerFileDialog_, otherwise_;
};
