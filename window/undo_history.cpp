#include "window/undo_history.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "app/application_record.h"
#include "app/message_box.h"
#include "app/picture_window_list.h"
#include "base/memory.h"
#include "platform/pm.h"
#include "window/lasso.h"
#include "window/picture_window.h"
#include "window/tool_window.h"

namespace {

constexpr RECTL kEmptyRect{0, 0, 0, 0};

int32_t maxUndoSteps() { return applicationRecord().settings.maxUndoSteps; }

void showShortage(const char* titleKey) {
  showMessage(titleKey, "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN",
              kMessageError);
}


// The key of a tile in the step's set of saved tiles.
uint64_t tileKey(int32_t plane, int32_t column, int32_t row) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(plane)) << 42) |
         (static_cast<uint64_t>(static_cast<uint32_t>(column) & 0x1FFFFFu) << 21) |
         (static_cast<uint64_t>(static_cast<uint32_t>(row)) & 0x1FFFFFu);
}

Raster* planeOf(PictureWindow* w, int32_t plane) {
  return plane == UNDO_PLANE_MASK ? &w->mask : &w->picture;
}

// The part of the tile that lies in the raster, as byte spans: copies rows between the tile
// buffer (always 128 x 128 at the raster's depth) and the raster.
struct TileSpan {
  int32_t x0, x1, y0, y1;  // raster pixels, right and top exclusive
  size_t bytes;            // of one row's part
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

TileSpan tileSpan(const RECTL& tile, const Raster& r) {
  TileSpan s{std::max<int32_t>(0, tile.xLeft), std::min<int32_t>(r.width, tile.xRight),
             std::max<int32_t>(0, tile.yBottom), std::min<int32_t>(r.height, tile.yTop), 0};
  if (!s.empty()) s.bytes = static_cast<size_t>(s.x1 - s.x0) * static_cast<size_t>(r.bitsPerPixel / 8);
  return s;
}

void copyTile(const RECTL& tile, const Raster& raster, const Raster& buffer, bool toBuffer) {
  const TileSpan s = tileSpan(tile, raster);
  if (s.empty()) return;
  const size_t px = static_cast<size_t>(raster.bitsPerPixel / 8);
  for (int32_t y = s.y0; y < s.y1; ++y) {
    BYTE* r = rowAt(raster, y) + static_cast<size_t>(s.x0) * px;
    BYTE* b = rowAt(buffer, y - tile.yBottom) + static_cast<size_t>(s.x0 - tile.xLeft) * px;
    if (toBuffer)
      std::memcpy(b, r, s.bytes);
    else
      std::memcpy(r, b, s.bytes);
  }
}

// A tile buffer for the raster's depth; zeroed only where part of the tile lies outside it.
bool allocTileBuffer(Raster& buffer, const RECTL& tile, const Raster& raster) {
  const bool inside = tile.xLeft >= 0 && tile.yBottom >= 0 && tile.xRight <= raster.width &&
                      tile.yTop <= raster.height;
  return allocRaster(buffer, kUndoTileSize, kUndoTileSize, raster.bitsPerPixel, !inside);
}

bool tileDepth(const Raster& r) { return r.bitsPerPixel == 8 || r.bitsPerPixel == 24; }

}  // namespace

POINTL undoTileIndex(int32_t x, int32_t y) { return POINTL{x / kUndoTileSize, y / kUndoTileSize}; }

// ----- Records -----------------------------------------------------------------------------

UndoRecord::~UndoRecord() = default;

int UndoRecord::undo(PictureWindow*, int, RECTL* changed) {
  *changed = kEmptyRect;
  return 1;
}

int UndoRecord::redo(PictureWindow*, RECTL* changed) {
  *changed = kEmptyRect;
  return 1;
}

bool UndoRecord::fits(const PictureWindow*) const { return true; }

SnapshotUndoRecord::~SnapshotUndoRecord() {
  if (!saved_) return;
  destroyPictureWindow(saved_);
  delete saved_;
}

int SnapshotUndoRecord::save(const PictureWindow* window, uint32_t partFlags) {
  const bool share = (partFlags & PART_SHARE_PIXELS) != 0;
  partFlags &= ~PART_SHARE_PIXELS;
  partFlags_ = partFlags;
  ok_ = 0;
  if (!window || !partFlags) return 0;
  saved_ = new (std::nothrow) PictureWindow();
  if (!saved_) return 0;
  // A shared block is the one copyFrom finds in place already, so it copies no pixels of it.
  if (share && (partFlags & PART_PICTURE) && window->picture.data) {
    memoryManager().addRef(window->picture.data);
    saved_->picture = window->picture;
  }
  if (share && (partFlags & PART_MASK) && window->mask.data) {
    memoryManager().addRef(window->mask.data);
    saved_->mask = window->mask;
  }
  // A window without a mask is kept as one without: the record holds no mask, and undo takes
  // away the one made since instead of handing back a white plane of the picture's size.
  const uint32_t copied = window->mask.data ? partFlags : partFlags & ~PART_MASK;
  ok_ = PictureWindow::copyFrom(saved_, window, copied, 0);
  return ok_;
}

// The saved parts and the window's trade places, so that the record then holds what the next
// redo (or undo) puts back: no copy of the window's pixels is needed, and nothing can fail
// half-way but the lasso copy, which is made first.
int SnapshotUndoRecord::exchange(PictureWindow* w) {
  PictureWindow* s = saved_;
  const uint32_t f = partFlags_;
  Lasso* lasso = nullptr;
  if ((f & PART_LASSO) && s->lasso) {
    lasso = new (std::nothrow) Lasso(w, s->lasso);
    if (!lasso || !lasso->points()) {
      delete lasso;
      return 0;
    }
  }
  const PictureKind kindBefore = w->kind;
  const bool settings = !(f & PART_KEEP_SETTINGS);
  if (settings) {
    std::swap(w->fileType, s->fileType);
    std::swap(w->useMask, s->useMask);
    std::swap(w->editMask, s->editMask);
    std::swap(w->showFlags, s->showFlags);
    std::swap(w->useTempMask, s->useTempMask);
    std::swap(w->zoom, s->zoom);
  }
  if (settings || (f & PART_PICTURE)) {
    std::swap(w->kind, s->kind);
    std::swap(w->hasPicture, s->hasPicture);
    std::swap(w->paintable, s->paintable);
  }
  if (f & PART_PICTURE) std::swap(w->picture, s->picture);
  if (f & PART_MASK) std::swap(w->mask, s->mask);
  if (f & PART_PALETTE) {
    std::swap(w->displayHeader, s->displayHeader);
    std::swap(w->paletteHandle, s->paletteHandle);
  }
  if (lasso) {
    delete s->lasso;
    s->lasso = w->lasso;  // kept only as the source of the next copy
    w->lasso = lasso;
  } else if (f & PART_LASSO) {
    // A snapshot of no lasso takes away one made since; the next redo puts it back.
    s->lasso = w->lasso;
    w->lasso = nullptr;
  }
  if (s->animation.present()) std::swap(w->animation, s->animation);
  if (w->paintHeader) {
    memoryManager().release(w->paintHeader);
    w->paintHeader = nullptr;
  }
  if ((f & PART_MASK) && w->mask.data) PictureWindow::allocMasks(w, ALLOC_MASK);
  // Strokes take the temporary mask to be of the picture's size.
  if (w->tempMask.data && !sameSize(w->tempMask, w->picture)) releaseRaster(w->tempMask);
  if (w->gamma < 0.1 || w->gamma > 9.9 || w->kind != kindBefore) {
    w->gamma = 1.0;
    w->gammaTableCount = 256;
    for (int i = 0; i < 256; ++i) w->gammaTable[i] = static_cast<uint8_t>(i);
  }
  if ((f & PART_PALETTE) && w->presSpace) {
    // The handle that came in is new to this presentation space; the old one leaves it. Grey
    // and true-colour pictures have none of their own: they keep the shared display palette
    // of a 256-colour screen.
    const HPAL palette = w->paletteHandle ? w->paletteHandle : applicationRecord().cubePalette;
    GpiSelectPalette(w->presSpace, palette);
    ULONG changed = 0;
    if (palette && w->clientWindow) WinRealizePalette(w->clientWindow, w->presSpace, &changed);
  }
  PictureWindow::updateTitle(w);
  PictureWindow::setZoom(w, w->zoom, nullptr);
  return 1;
}

int SnapshotUndoRecord::undo(PictureWindow* window, int, RECTL* changed) {
  *changed = kEmptyRect;
  if (!window || !ok_) return 1;
  if (!exchange(window)) return 0;
  refreshLassoPanel();
  enablePictureMenuFor(window);
  return 1;
}

int SnapshotUndoRecord::redo(PictureWindow* window, RECTL* changed) {
  return undo(window, 0, changed);
}

TileUndoRecord::~TileUndoRecord() {
  releaseRaster(saved_);
  releaseRaster(redo_);
}

int TileUndoRecord::save(const Raster& raster, int32_t plane, const RECTL& tile) {
  plane_ = plane;
  tile_ = tile;
  planeWidth_ = raster.width;
  planeHeight_ = raster.height;
  planeBits_ = raster.bitsPerPixel;
  ok_ = 0;
  if (!raster.data || !tileDepth(raster) || tileSpan(tile, raster).empty()) return 0;
  if (!allocTileBuffer(saved_, tile, raster)) return 0;
  copyTile(tile_, raster, saved_, true);
  ok_ = 1;
  return 1;
}

bool TileUndoRecord::fits(const PictureWindow* window) const {
  if (!window) return true;
  const Raster& r = plane_ == UNDO_PLANE_MASK ? window->mask : window->picture;
  return r.data && r.width == planeWidth_ && r.height == planeHeight_ &&
         r.bitsPerPixel == planeBits_;
}

int TileUndoRecord::undo(PictureWindow* window, int saveForRedo, RECTL* changed) {
  *changed = tile_;
  if (!window || !fits(window)) return 1;
  const Raster& target = *planeOf(window, plane_);
  if (saveForRedo && !redo_.data) {
    if (!allocTileBuffer(redo_, tile_, target)) return 0;
    copyTile(tile_, target, redo_, true);
  }
  if (saved_.data) copyTile(tile_, target, saved_, false);
  return 1;
}

int TileUndoRecord::redo(PictureWindow* window, RECTL* changed) {
  *changed = tile_;
  if (!window || !fits(window)) return 1;
  if (redo_.data) copyTile(tile_, *planeOf(window, plane_), redo_, false);
  return 1;
}

// ----- History -----------------------------------------------------------------------------

UndoHistory::UndoHistory() = default;

UndoHistory::~UndoHistory() {
  for (size_t i = records_.size(); i-- > 0;) delete records_[i];
}

void UndoHistory::beginStep() { ++step_; }

void UndoHistory::notifyMenus(PictureWindow* window, bool couldUndo, bool couldRedo) {
  if ((couldUndo != canUndo() || couldRedo != canRedo()) && window) enablePictureMenuFor(window);
}

void UndoHistory::removeAt(int32_t index) {
  if (index < 0 || index >= count()) return;
  // The distinct steps lose one when the record was the only one of its step.
  const int32_t s = records_[static_cast<size_t>(index)]->step();
  const bool before = index > 0 && records_[static_cast<size_t>(index - 1)]->step() == s;
  const bool after = index + 1 < count() && records_[static_cast<size_t>(index + 1)]->step() == s;
  if (!before && !after) --steps_;
  delete records_[static_cast<size_t>(index)];
  records_.erase(records_.begin() + index);
  if (current_ >= index) --current_;
  savedTilesStep_ = 0;
}

void UndoHistory::removeFrom(int32_t index) {
  for (int32_t i = count() - 1; i >= std::max(0, index); --i) removeAt(i);
}

void UndoHistory::push(UndoRecord* record) {
  const bool couldUndo = canUndo(), couldRedo = canRedo();
  removeFrom(current_ + 1);
  const bool joins = !records_.empty() && records_.back()->step() == step_;
  // The step being recorded counts among the kept ones.
  const uint32_t limit = static_cast<uint32_t>(maxUndoSteps());
  uint32_t after = static_cast<uint32_t>(steps_) + (joins ? 0u : 1u);
  size_t drop = 0;
  while (after > limit && drop < records_.size()) {
    const int32_t oldest = records_[drop]->step();
    while (drop < records_.size() && records_[drop]->step() == oldest) delete records_[drop++];
    --steps_;
    --after;
  }
  if (drop) {
    records_.erase(records_.begin(), records_.begin() + static_cast<ptrdiff_t>(drop));
    current_ -= static_cast<int32_t>(drop);
    savedTilesStep_ = 0;
  }
  records_.push_back(record);
  if (!joins || records_.size() == 1) ++steps_;
  current_ = count() - 1;
  if (savedTilesStep_ == step_) {
    if (auto* tile = dynamic_cast<const TileUndoRecord*>(record)) {
      const POINTL t = undoTileIndex(tile->tileRect().xLeft, tile->tileRect().yBottom);
      savedTiles_.insert(tileKey(tile->plane(), t.x, t.y));
    }
  }
  notifyMenus(applicationRecord().settings.currentPicture, couldUndo, couldRedo);
}

int UndoHistory::saveSnapshot(PictureWindow* window, uint32_t partFlags, int beginNewStep) {
  if (beginNewStep) beginStep();
  if (maxUndoSteps() <= 0) return 1;
  auto* record = new (std::nothrow) SnapshotUndoRecord(step_);
  if (record && record->save(window, partFlags)) {
    push(record);
    return 1;
  }
  delete record;
  showShortage("FEHLER_KEIN_UNDO");
  return 0;
}

bool UndoHistory::tileSaved(int32_t plane, int32_t column, int32_t row) {
  if (savedTilesStep_ != step_) {
    // The in-effect records of the open step, newest first.
    savedTiles_.clear();
    for (int32_t i = current_; i >= 0 && records_[static_cast<size_t>(i)]->step() == step_; --i) {
      if (auto* tile = dynamic_cast<const TileUndoRecord*>(records_[static_cast<size_t>(i)])) {
        const POINTL t = undoTileIndex(tile->tileRect().xLeft, tile->tileRect().yBottom);
        savedTiles_.insert(tileKey(tile->plane(), t.x, t.y));
      }
    }
    savedTilesStep_ = step_;
  }
  return savedTiles_.count(tileKey(plane, column, row)) != 0;
}

int UndoHistory::saveTiles(const Raster& raster, int32_t plane, RECTL rect, int beginNewStep) {
  if (maxUndoSteps() <= 0) return 1;
  clampRectToRaster(rect, raster.width, raster.height);
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom) return 0;
  if (beginNewStep) beginStep();
  // Right and top are exclusive, yet their tiles are taken too when they lie in the raster.
  const POINTL first = undoTileIndex(rect.xLeft, rect.yBottom);
  const POINTL last = undoTileIndex(rect.xRight, rect.yTop);
  for (int32_t row = first.y; row <= last.y; ++row) {
    for (int32_t column = first.x; column <= last.x; ++column) {
      const RECTL tile{kUndoTileSize * column, kUndoTileSize * row, kUndoTileSize * column + kUndoTileSize,
                       kUndoTileSize * row + kUndoTileSize};
      if (tile.xLeft >= raster.width || tile.yBottom >= raster.height) continue;
      if (tileSaved(plane, column, row)) continue;
      auto* record = new (std::nothrow) TileUndoRecord(step_);
      if (!record || !record->save(raster, plane, tile)) {
        delete record;
        return 0;
      }
      push(record);
    }
  }
  return 1;
}

void UndoHistory::clear() {
  const bool couldUndo = canUndo(), couldRedo = canRedo();
  for (size_t i = records_.size(); i-- > 0;) delete records_[i];
  records_.clear();
  current_ = -1;
  steps_ = 0;
  savedTilesStep_ = 0;
  notifyMenus(applicationRecord().settings.currentPicture, couldUndo, couldRedo);
}

void UndoHistory::dropOpenStep() {
  const bool couldUndo = canUndo(), couldRedo = canRedo();
  while (!records_.empty() && records_.back()->step() == step_) removeAt(count() - 1);
  notifyMenus(applicationRecord().settings.currentPicture, couldUndo, couldRedo);
}

RECTL UndoHistory::undo(PictureWindow* window) { return replayStep(window, true); }

RECTL UndoHistory::redo(PictureWindow* window) { return replayStep(window, false); }

RECTL UndoHistory::replayStep(PictureWindow* window, bool undoing) {
  if (undoing ? !canUndo() : !canRedo()) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return kEmptyRect;
  }
  const bool couldUndo = canUndo(), couldRedo = canRedo();
  // Undo takes the step's records newest first, redo oldest first.
  auto next = [this, undoing] { return undoing ? current_ : current_ + 1; };
  const int32_t step = records_[static_cast<size_t>(next())]->step();
  auto inStep = [this, step](int32_t i) {
    return i >= 0 && i < count() && records_[static_cast<size_t>(i)]->step() == step;
  };
  // Records saved from a picture of another size or kind cannot go back into this one: an
  // operation changed it without a snapshot. Nothing in the history is of use then.
  bool fit = true;
  for (int32_t i = next(); inStep(i) && fit; i += undoing ? -1 : 1)
    fit = records_[static_cast<size_t>(i)]->fits(window);
  RECTL result = kEmptyRect;
  if (!fit) {
    clear();
    WinAlarm(HWND_DESKTOP, WA_WARNING);
  }
  bool first = true;
  while (fit && inStep(next())) {
    UndoRecord* record = records_[static_cast<size_t>(next())];
    RECTL r;
    if (!(undoing ? record->undo(window, 1, &r) : record->redo(window, &r))) {
      // The present state could not be kept for redo: the record stays as it is.
      showShortage("FEHLER_KEIN_SPEICHER");
      break;
    }
    if (first)
      result = r;
    else
      WinUnionRect(applicationRecord().anchorBlock, &result, &result, &r);
    first = false;
    current_ += undoing ? -1 : 1;
  }
  savedTilesStep_ = 0;
  notifyMenus(window, couldUndo, couldRedo);
  if (ToolWindow* tools = applicationRecord().toolWindow) {
    tools->enableControls();
    tools->updateZoomDisplay();
  }
  return result;
}
