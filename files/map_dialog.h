// The panel of the link tool for overview pictures: the file name of the tile under the pointer,
// the directory in which it is looked for (the extra path, the directory of the picture's own
// file or the directory in the link table) and the removal of a picture's link table. The link
// tool of the picture windows works out the tile and opens the file through it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pm_types.h"

struct PictureWindow;
class ToolDialog;

// Control ids of template 3500.
enum : USHORT {
  MAP_DIALOG = 3500,
  MAP_ID_FILE = 3501,
  MAP_ID_LABEL_PATH = 3502,
  MAP_ID_LABEL_FILE = 3503,
  MAP_ID_PATH = 3504,
  MAP_ID_GROUP_PATH = 3505,
  MAP_ID_ABSOLUTE = 3506,
  MAP_ID_RELATIVE = 3507,
  MAP_ID_EXTRA = 3508,
  MAP_ID_EXTRA_PATH = 3509,
  MAP_ID_CLEAR = 3510,
};

// Directory modes ("CONFIG_MAP_mapMode").
enum : int32_t { MAP_MODE_EXTRA = 1, MAP_MODE_RELATIVE = 2, MAP_MODE_ABSOLUTE = 3 };

class MapDialog {
 public:
  // Loads the panel into the tool dialog host at once and shows the current picture's links.
  MapDialog();
  virtual ~MapDialog();
  MapDialog(const MapDialog&) = delete;
  MapDialog& operator=(const MapDialog&) = delete;

  // Brings the panel up to date for the current picture window and shows it in the host with
  // activation (the link tool was chosen).
  void refresh();
  // showPicture for the current picture window; the host calls it when another picture window
  // becomes active.
  void showCurrent();
  // The remove button follows the current window's table; the directory shown is the window's.
  void showPicture(PictureWindow* window);
  // The file name of the tile under the pointer, or the empty text.
  void setTargetText(const char* name);
  // The directory the window's link table leads to, as the chosen mode works it out; empty
  // without a window or a table. The link tool joins it, a '/' and the tile's name.
  std::string linkDirectory(const PictureWindow* window);

  // The panel inside the host, and its window (0 when the template did not load).
  ToolDialog* panel() const;
  HWND window() const;
  int32_t mode() const { return mode_; }

 private:
  class Panel;
  friend class Panel;
  int onCommand(USHORT id);
  int onControl(USHORT id, USHORT code);
  void removeLinks();
  int32_t modeFromButtons() const;

  Panel* panel_ = nullptr;
  int32_t mode_ = MAP_MODE_RELATIVE;
  std::string directoryText_;
};
