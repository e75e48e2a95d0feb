// The list of open picture windows, most recently active first, the Window menu that lists
// them, and the closing of a picture window with its questions about unsaved data.
#pragma once

#include <cstdint>

#include "base/ptr_list.h"

struct PictureWindow;

// Every change rewrites the main menu's Window submenu (ids 1011 to 1030).
class PictureWindowList : public PtrList<PictureWindow*> {
 public:
  PictureWindowList() = default;
  ~PictureWindowList() override = default;
  int append(PictureWindow* const& window) override;
  int insertAt(PictureWindow* const& window, int32_t index) override;
  PictureWindow* remove(PictureWindow* const& window) override;
  PictureWindow* removeAt(int32_t index) override;
  // Takes the entry at the index out without rewriting the menu (activation puts it first
  // again at once).
  PictureWindow* baseRemove(int32_t index);
  void rebuildWindowMenu();
};

// The Window menu lists at most this many pictures (items 1011 to 1030).
constexpr int32_t kWindowMenuItems = 20;

// Bits of the answer word shared by the closings of several windows in one go.
enum : int32_t {
  CLOSE_SAVE_ALL_LASSOS = 0x01,
  CLOSE_SAVE_NO_LASSOS = 0x02,
  CLOSE_SAVE_ALL_PICTURES = 0x10,
  CLOSE_SAVE_NO_PICTURES = 0x20,
  CLOSE_SAVE_ALL_MASKS = 0x100,
  CLOSE_SAVE_NO_MASKS = 0x200,
};

// Rewrites items 1011 to 1030 of the main menu bar from the list.
void updateWindowMenu();

// Asks about unsaved picture, mask and lasso changes, saves as answered, then destroys and
// frees the record. With `shared` (several windows closed together) an answer given with the
// repeat box ticked holds for the windows that follow. Returns 1 when the window was closed;
// 0 when a save the user asked for failed or was cancelled: the window then stays open, so
// that nothing unsaved is lost.
int closePictureWindowAsk(PictureWindow* window, int32_t* shared = nullptr);
// The single close of one window (its own Close command and the other single closes).
int closePictureWindow(PictureWindow* window);
// Closes the window at a list index; 0 when it stayed open (or there is none).
int closePictureWindowAt(int32_t index, int32_t* shared = nullptr);
// Closes every window from the last list index down to 0 with one shared answer word when two
// or more are open. Returns the number of windows left open by a failed or cancelled save.
// With endAtKept (the Quit), the first window kept open (Esc, a failed or cancelled save) ends
// the closing there; the result is the number of windows left open.
int32_t closeAllPictureWindows(bool endAtKept = false);

// Releases everything the record owns and takes it out of the list; the record itself stays
// allocated (the caller deletes it). Nothing happens for null.
void destroyPictureWindow(PictureWindow* window);

// Tests replace the saves of the closing questions with this (part 1 picture, 2 mask, 3 lasso;
// non-zero when saved). Null: the program's own saves.
extern int32_t (*saveOnCloseHook)(PictureWindow* window, int32_t part);

// The active picture window, or null.
PictureWindow* currentPicture();
