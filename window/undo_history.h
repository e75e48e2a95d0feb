// The undo history of one picture window: records grouped into steps (one user action each),
// undone and redone a whole step at a time. Snapshot records keep chosen parts of the window
// (picture, mask, display header and palette, lasso, in any combination); tile records keep one
// 128 x 128 tile of the picture or the mask, saved once per step before painting changes it.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "picture/raster.h"
#include "platform/pm_types.h"

struct PictureWindow;

constexpr int32_t kUndoTileSize = 128;

// Planes of tile records.
enum : int32_t { UNDO_PLANE_PICTURE = 0, UNDO_PLANE_MASK = 1 };

class UndoRecord {
 public:
  explicit UndoRecord(int32_t step) : step_(step) {}
  UndoRecord(const UndoRecord&) = delete;
  UndoRecord& operator=(const UndoRecord&) = delete;
  virtual ~UndoRecord();
  // Puts the saved state back (with saveForRedo, first keeping the present state for redo).
  // 1 when done, with the picture rectangle to repaint in *changed (empty when the record
  // repaints the window itself); 0 when it could not be done, the window unchanged.
  virtual int undo(PictureWindow* window, int saveForRedo, RECTL* changed);
  // Puts the redo state back; the same results.
  virtual int redo(PictureWindow* window, RECTL* changed);
  // False when the window no longer has the geometry the record was saved from (a size or
  // kind change that recorded no snapshot), so that putting it back would be wrong.
  virtual bool fits(const PictureWindow* window) const;
  virtual int32_t step() const { return step_; }
  virtual void setStep(int32_t step) { step_ = step; }

 private:
  int32_t step_;
};

// Parts of the window as they were before the step. The parts go back and forth by exchange
// with the window: what the window held before an undo is what a redo puts back.
class SnapshotUndoRecord : public UndoRecord {
 public:
  explicit SnapshotUndoRecord(int32_t step) : UndoRecord(step) {}
  ~SnapshotUndoRecord() override;
  // A frameless copy of the parts (PartFlags of PictureWindow::copyFrom). Returns ok.
  int save(const PictureWindow* window, uint32_t partFlags);
  int undo(PictureWindow* window, int saveForRedo, RECTL* changed) override;
  int redo(PictureWindow* window, RECTL* changed) override;
  uint32_t partFlags() const { return partFlags_; }

 private:
  int exchange(PictureWindow* window);

  PictureWindow* saved_ = nullptr;  // owned; the state the next undo or redo puts back
  int32_t ok_ = 0;
  uint32_t partFlags_ = 0;
};

class TileUndoRecord : public UndoRecord {
 public:
  explicit TileUndoRecord(int32_t step) : UndoRecord(step) {}
  ~TileUndoRecord() override;
  // Copies the tile (full 128 x 128 at the raster's depth; parts outside the raster stay
  // zero). Returns ok.
  int save(const Raster& raster, int32_t plane, const RECTL& tile);
  int undo(PictureWindow* window, int saveForRedo, RECTL* changed) override;
  int redo(PictureWindow* window, RECTL* changed) override;
  bool fits(const PictureWindow* window) const override;
  RECTL tileRect() const { return tile_; }
  int32_t plane() const { return plane_; }

 private:
  Raster saved_;
  Raster redo_;
  RECTL tile_{};
  int32_t ok_ = 0;
  int32_t plane_ = UNDO_PLANE_PICTURE;
  // The plane's geometry when the tile was saved.
  int32_t planeWidth_ = 0;
  int32_t planeHeight_ = 0;
  int32_t planeBits_ = 0;
};

// Tile column and row of a picture point: (x / 128, y / 128), truncating towards zero.
POINTL undoTileIndex(int32_t x, int32_t y);

class UndoHistory {
 public:
  UndoHistory();
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;
  // Deletes the records from the last to the first.
  ~UndoHistory();

  // Opens a new step: every record made until the next one belongs to it.
  void beginStep();
  // Records the parts of the window (PartFlags: 1 picture, 2 mask, 4 display header and palette,
  // 8 lasso; several at once) before an operation changes them; a window without a mask is
  // recorded as one without, so that undo takes a mask made since away. 1 on success or when undo
  // is switched off; 0, after the no-undo message, when the copy could not be made. An operation
  // that goes on without a snapshot and changes the picture's size or kind must clear() the
  // history.
  int saveSnapshot(PictureWindow* window, uint32_t partFlags, int beginNewStep);
  // Saves each 128 x 128 tile of the raster (the picture's or the mask's, as plane says) that
  // the rectangle (right and top exclusive) touches and the step has not saved yet. 1 when all
  // needed tiles are saved (or undo is off); 0 when the rectangle misses the raster or a tile
  // could not be saved (silently; tiles saved before stay).
  int saveTiles(const Raster& raster, int32_t plane, RECTL rect, int beginNewStep);
  // Takes back / restores the newest in-effect / oldest undone step. Returns the union of the
  // tile rectangles put back (picture coordinates; empty when only snapshots acted, which
  // repaint the window themselves). Nothing to act on sounds the warning alarm.
  RECTL undo(PictureWindow* window);
  RECTL redo(PictureWindow* window);
  bool canUndo() const { return current_ >= 0; }
  bool canRedo() const { return current_ + 1 >= 0 && current_ + 1 < count(); }
  // Drops every record (undo and redo); the step number goes on.
  void clear();
  // Takes back the records of the open step, for an operation that recorded its step first and
  // then could not go on; what recording it let go stays gone.
  void dropOpenStep();

  int32_t count() const { return static_cast<int32_t>(records_.size()); }
  int32_t current() const { return current_; }
  int32_t step() const { return step_; }
  const UndoRecord* recordAt(int32_t index) const {
    return index >= 0 && index < count() ? records_[static_cast<size_t>(index)] : nullptr;
  }

 private:
  void push(UndoRecord* record);
  void removeAt(int32_t index);
  // Removes the records index .. count - 1, from the last backwards.
  void removeFrom(int32_t index);
  void notifyMenus(PictureWindow* window, bool couldUndo, bool couldRedo);
  RECTL replayStep(PictureWindow* window, bool undoing);
  bool tileSaved(int32_t plane, int32_t column, int32_t row);

  int32_t current_ = -1;
  std::vector<UndoRecord*> records_;  // owned, oldest first; their steps never decrease
  int32_t step_ = 1;
  int32_t steps_ = 0;  // distinct step numbers among the records
  // Tiles the open step has saved, by plane, column and row; rebuilt after undo and redo.
  std::unordered_set<uint64_t> savedTiles_;
  int32_t savedTilesStep_ = 0;  // the step savedTiles_ belongs to; 0: to be rebuilt
};
