// The frame every whole-picture operation runs in: either the result goes into a new picture
// window and the source stays untouched, or the window changes in place after an undo
// snapshot. The pixel work runs under the wait pointer; mask and lasso go along with the
// picture; the change flags are set and the window repaints. The operations differ in detail,
// so these are helpers that each operation calls in its own order, not a fixed template.
#pragma once

#include <cstdint>
#include <string>

#include "picture/raster.h"
#include "platform/pm_types.h"

struct PictureWindow;
class Lasso;

// Bits of PictureWindow::setChangeFlags.
enum : int32_t { CHANGE_LASSO = 1, CHANGE_MASK = 2, CHANGE_PICTURE = 4 };

// The shortage report of the operations ("Not enough memory"). Blocks of the memory manager
// report a failed request themselves; this is for the other shortages.
void showOperationMemoryMessage();
// The system wait pointer before the pixel work, the arrow after it (the arrow, not the
// pointer that showed before).
void showOperationWaitPointer();
void showOperationArrowPointer();

// The window's palette colours in a zeroed table of 256 entries; the count is the display
// header's, limited to 0..256.
int32_t copyWindowPalette(const PictureWindow* window, ColorValue table[256]);

// (The picture copy of a new window is copyRaster: same geometry, the bytes copied.)
// An 8-bit mask of width x height: the bytes of `mask` when it has data and that size, else
// 255 everywhere. Data null after the shortage report.
Raster makeOperationMask(const Raster& mask, int32_t width, int32_t height);

// The name of the next new picture window: the new-name prefix and the counter ("%s%ld"); the
// counter advances with every name formed, also when the operation stops later.
std::string nextNewWindowName();

// The result window of an operation: a picture window of the source's kind under the main
// window's client, named with nextNewWindowName, showing `picture` with the palette. The
// record takes a reference of its own on the picture's block; the caller releases its own.
// With copyFileType the source's file type goes along (resize and canvas border keep the
// format for saving). Null when it could not be made; the source is not touched.
PictureWindow* createResultWindow(const PictureWindow* source, const Raster& picture,
                                  const ColorValue* palette, int32_t paletteCount,
                                  int copyFileType);
// The same with a name formed before (operations that form it first, so that a later failure
// still uses up its number).
PictureWindow* createResultWindow(const PictureWindow* source, const Raster& picture,
                                  const ColorValue* palette, int32_t paletteCount,
                                  int copyFileType, const std::string& name);

// When the source's lasso has an area: replaces the target's lasso by a copy owned by the
// target, enables the target's menu for it and returns the copy, for the caller to transform
// like the picture (add CHANGE_LASSO). Null when the source has no lasso with an area, or when
// the copy failed (after the shortage report; the target then has no lasso).
Lasso* carryLassoToWindow(const PictureWindow* source, PictureWindow* target);

// In place: creates the window's undo history when it has none and records the parts
// (PART_PICTURE, PART_MASK, PART_PALETTE, PART_LASSO, combined) in a new step. 1 to go on
// (also when undo is switched off); 0 after the no-undo message: the operation must stop
// before changing anything.
int recordOperationSnapshot(PictureWindow* window, uint32_t parts);

// In place, at the end: the whole client invalidated (without children), then the change
// flags set. A new window gets the flags (it paints itself) and comes to the front, active,
// once no dialog runs.
void finishInPlace(PictureWindow* window, int32_t changeBits);
void finishNewWindow(PictureWindow* window, int32_t changeBits);

// ---- Operations that replace the picture or the mask by a new raster ----

// True while undo steps are recorded (the configured number of steps is above 0).
bool undoRecording();

// In place, for an operation that replaces the window's rasters by new ones (made before, or
// after within a BlockRecycling scope, so that they can take over the blocks of the steps the
// recording lets go): records the parts in a new step, sharing the old picture and mask blocks with the step
// instead of copying them (the window's rasters are then replaced, never changed). With
// reshaping (the picture's size or kind changes) and undo switched off, the window's history
// is cleared, since none of its records fits the new picture. The mask is recorded only when
// the window has one. 1 to go on; 0 after the no-undo message.
int recordReplacingSnapshot(PictureWindow* window, uint32_t parts, int reshaping);
// Takes back the step an operation recorded before it found that it could not go on.
void dropOperationStep(PictureWindow* window);

// A band of rows of a raster as a raster of its own (the same pixels).
Raster rasterRows(const Raster& raster, int32_t firstRow, int32_t rows);

// A new raster of the source's geometry, copied in bands of rows; each band is handed to
// `work` with its first row right after it is copied, while it is still in the cache, so
// that an in-place kernel run on the bands costs little more than on the source itself. Empty
// after the shortage report.
template <typename Work>
Raster copyRasterThrough(const Raster& source, Work work);

// Replaces the pixels of the window's picture by a raster of the same geometry; the window
// takes the block over and drops its own reference. The view stays where it is. (The mask is
// replaced with PictureWindow::setMask.)
void replacePicturePixels(PictureWindow* window, const Raster& fresh);

// The background colour as the picture of the window takes it: a true-colour picture the
// colour itself, a grey one its luminance in the red byte, a palette picture the nearest entry
// of its palette in the red byte.
ColorValue pictureBackgroundFill(const PictureWindow* window);
// The background as a mask takes it in the red byte: white while masks are painted in black
// and white, else the background colour.
ColorValue maskBackgroundFill();

// The message of a result that would pass kMaxRasterSide pixels on a side.
void showResultTooLargeMessage();

// ---- Template bodies ----

// Rows of a band: about 256 KB of them, at least one.
int32_t operationBandRows(const Raster& raster);
// Copies the rows of band (same width, depth and bytes per row) from the source's row on.
void copyRowsOf(const Raster& source, int32_t firstRow, const Raster& band);

template <typename Work>
Raster copyRasterThrough(const Raster& source, Work work) {
  Raster result;
  if (!source.data || !allocRaster(result, source.width, source.height, source.bitsPerPixel, false))
    return Raster{};
  adviseLargePages(result);  // written once, front to back
  const int32_t band = operationBandRows(source);
  for (int32_t y = 0; y < source.height; y += band) {
    const int32_t rows = source.height - y < band ? source.height - y : band;
    Raster part = rasterRows(result, y, rows);
    copyRowsOf(source, y, part);
    work(part, y);
  }
  return result;
}

// The operation dialogs' configuration keys: a number clamped to what its dialog allows
// (the fallback without a configuration), and a number stored.
long operationSetting(const char* key, long fallback, long lo, long hi);
void storeOperationSetting(const char* key, long value);
