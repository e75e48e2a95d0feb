/*
 * Gives the picture operations their shared steps: messages and pointers, undo recording, result
 * windows, raster bands and background colours. An in-place operation records a snapshot first,
 * changes or replaces the pixels, then calls finishInPlace; one with a new window calls
 * createResultWindow, carries the lasso over if wanted, and ends with finishNewWindow. Settings,
 * name counter and configuration come from the application record. Raster values are plain
 * descriptions of a block, so copying one does not copy pixels, and each helper has its own rule
 * on who releases the block.
 */
#include "ops/operation_frame.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/application_record.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "platform/pm.h"
#include "window/lasso.h"
#include "window/mouse_tools.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

void showOperationMemoryMessage() {
  showMessage("FEHLER_KEIN_SPEICHER", "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN",
              kMessageError);
}

void showOperationWaitPointer() {
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
}

void showOperationArrowPointer() {
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

// The table must have room for 256 entries. Those past the count stay zero, and without palette
// colours the count is 0 whatever the header says.
int32_t copyWindowPalette(const PictureWindow* window, ColorValue table[256]) {
  std::memset(table, 0, 256 * sizeof(ColorValue));
  const int32_t count = displayPaletteCount(window);
  const ColorValue* colours = displayPalette(window);
  if (colours && count > 0) std::memcpy(table, colours, static_cast<size_t>(count) * sizeof(ColorValue));
  return colours ? count : 0;
}

Raster makeOperationMask(const Raster& mask, int32_t width, int32_t height) {
  Raster result;
  if (!allocRaster(result, width, height, 8, false)) return Raster{};
  const bool copy = mask.data && mask.bitsPerPixel == 8 && mask.width == width && mask.height == height;
  // With equal row lengths one copy moves the whole block, padding included; otherwise the rows go
  // one by one, width bytes each, since the padding differs.
  if (copy && mask.bytesPerLine == result.bytesPerLine) {
    std::memcpy(result.data, mask.data, rasterByteSize(result));
  } else if (copy) {
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(rowAt(result, y), rowAt(mask, y), static_cast<size_t>(width));
  } else {
    // A missing mask or one of another size or depth counts as fully selected, not as an error.
    std::memset(result.data, 255, rasterByteSize(result));
  }
  return result;
}

std::string nextNewWindowName() {
  SettingsBlock& s = applicationRecord().settings;
  char name[300];
  // With the prefix "Bild" and the counter at 7 the name is "Bild7" and the counter goes to 8. A
  // null prefix gives just the number, and a very long one is cut to fit the buffer.
  std::snprintf(name, sizeof name, "%s%ld", s.newNamePrefix ? s.newNamePrefix : "",
                static_cast<long>(s.newNameCounter));
  ++s.newNameCounter;
  return name;
}

PictureWindow* createResultWindow(const PictureWindow* source, const Raster& picture,
                                  const ColorValue* palette, int32_t paletteCount,
                                  int copyFileType) {
  // Tested before the name is formed, so a call without a source uses up no number.
  if (!source) return nullptr;
  return createResultWindow(source, picture, palette, paletteCount, copyFileType, nextNewWindowName());
}

PictureWindow* createResultWindow(const PictureWindow* source, const Raster& picture,
                                  const ColorValue* palette, int32_t paletteCount,
                                  int copyFileType, const std::string& name) {
  if (!source) return nullptr;
  // The new window's activation would close the source's open lasso; whether the lasso goes
  // along is decided by the source as it was before the operation.
  const OpenLassoKept sourceLasso;
  PictureWindow* w = PictureWindow::createNew(applicationRecord().mainClient, source->kind, picture,
                                              name.c_str(), palette, paletteCount, nullptr);
  if (w && copyFileType) w->fileType = source->fileType;
  return w;
}

Lasso* carryLassoToWindow(const PictureWindow* source, PictureWindow* target) {
  if (!source || !target || !source->lasso || !source->lasso->hasArea()) return nullptr;
  // The old lasso goes first, and the pointer is cleared at once so that the failure exits below
  // do not leave it pointing at freed memory.
  delete target->lasso;
  target->lasso = nullptr;
  Lasso* copy = new (std::nothrow) Lasso(target, source->lasso);
  if (!copy) {
    showOperationMemoryMessage();
    return nullptr;
  }
  // A copy whose points could not be had has already been reported by the memory manager.
  if (!copy->points()) {
    delete copy;
    return nullptr;
  }
  // Only a complete copy is attached; from here the target owns it, and the caller may transform
  // it but not delete it.
  target->lasso = copy;
  enablePictureMenuFor(target);
  return copy;
}

int recordOperationSnapshot(PictureWindow* window, uint32_t parts) {
  if (!window) return 0;
  // The history is created at the first recorded operation and kept in the window for later ones.
  if (!window->undo) {
    window->undo = new (std::nothrow) UndoHistory;
    if (!window->undo) {
      showMessage("FEHLER_KEIN_UNDO", "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN",
                  kMessageError);
      return 0;
    }
  }
  return window->undo->saveSnapshot(window, parts, 1);
}

void finishInPlace(PictureWindow* window, int32_t changeBits) {
  if (!window) return;
  // The window's handle may be null; the change flags are set all the same.
  if (window->clientWindow) WinInvalidateRect(window->clientWindow, nullptr, FALSE);
  PictureWindow::setChangeFlags(window, 1, changeBits);
}

void finishNewWindow(PictureWindow* window, int32_t changeBits) {
  PictureWindow::setChangeFlags(window, 1, changeBits);
  // A dialog that ran the operation gives the activation back to the source when it ends: the
  // raise timer brings the result to the front once no dialog runs.
  raisePictureSoon(window, true);
}

bool undoRecording() { return applicationRecord().settings.maxUndoSteps > 0; }

int recordReplacingSnapshot(PictureWindow* window, uint32_t parts, int reshaping) {
  // A window without a mask records none: the step would make it one of 255, which undo would
  // then hand back to the window.
  if (!window->mask.data) parts &= ~PART_MASK;
  // The old blocks now belong to the step as well, so the caller must put new rasters in place and
  // not write into the old ones.
  if (!recordOperationSnapshot(window, parts | PART_SHARE_PIXELS)) return 0;
  // Only after the snapshot call succeeded, and only with recording off: otherwise the new step
  // itself would be lost.
  if (reshaping && !undoRecording() && window->undo) window->undo->clear();
  return 1;
}

void dropOperationStep(PictureWindow* window) {
  if (window && window->undo) window->undo->dropOpenStep();
}

// The band points into the raster's own block. It must not be released, and it is valid only as
// long as that block. The caller keeps firstRow and rows within the height.
Raster rasterRows(const Raster& raster, int32_t firstRow, int32_t rows) {
  Raster part = raster;
  part.data = raster.data ? rowAt(raster, firstRow) : nullptr;
  part.height = rows;
  return part;
}

int32_t operationBandRows(const Raster& raster) {
  const int32_t perRow = raster.bytesPerLine > 0 ? raster.bytesPerLine : 1;
  // A row of 9000 bytes gives 262144 / 9000 = 29 rows. A row of more than 256 KB gives 0, raised
  // to 1 below so that the band loop still advances.
  const int32_t rows = (256 * 1024) / perRow;
  return rows > 0 ? rows : 1;
}

void copyRowsOf(const Raster& source, int32_t firstRow, const Raster& band) {
  // One copy for the whole band, which works only when both rasters have the same bytes per row.
  std::memcpy(band.data, rowAt(source, firstRow), rasterByteSize(band));
}

namespace {

void dropPaintHeader(PictureWindow* w) {
  if (!w->paintHeader) return;
  memoryManager().release(w->paintHeader);
  w->paintHeader = nullptr;
}

}  // namespace

void replacePicturePixels(PictureWindow* window, const Raster& fresh) {
  // If the new raster uses the same block, releasing it would free the pixels the window is about
  // to show.
  if (window->picture.data && window->picture.data != fresh.data) memoryManager().release(window->picture.data);
  window->picture = fresh;
  // The paint header was made for the former raster and must not outlive it.
  dropPaintHeader(window);
}

ColorValue pictureBackgroundFill(const PictureWindow* window) {
  const ColorValue colour = choosePaintColor(0, 0, 1);
  if (!window) return colour;
  // makeColor's first argument is the red byte, from which 8-bit pixel code takes its value; the
  // other two stay 0.
  if (window->kind == PIC_KIND_GRAY8) return makeColor(luminance(colour), 0, 0);
  if (window->kind == PIC_KIND_COLOR8) {
    const int32_t index = nearestPaletteIndex(colour, displayPalette(window), displayPaletteCount(window));
    // A negative index, as for no match, becomes entry 0.
    return makeColor(index > 0 ? index : 0, 0, 0);
  }
  return colour;
}

ColorValue maskBackgroundFill() { return makeColor(colorRed(choosePaintColor(1, 0, 1)), 0, 0); }

void showResultTooLargeMessage() { showMessage("BILD_ZU_GROSS", "ERGEBNIS_GROESSER_30000", kMessageError); }

// Without a configuration the fallback is returned as it is, unclamped, so callers pass one that
// lies within lo and hi.
long operationSetting(const char* key, long fallback, long lo, long hi) {
  const KeyValueStore* config = applicationRecord().config;
  return config ? config->getLong(key, fallback, lo, hi) : fallback;
}

void storeOperationSetting(const char* key, long value) {
  if (KeyValueStore* config = applicationRecord().config) config->setLong(key, value);
}
