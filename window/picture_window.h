// The record behind each picture window: window handles, the picture with its mask and
// temporary mask, view state, display header and palette, gamma, file names and types,
// change flags, lasso, undo history, print placement, animation parameters and link map. A
// record without virtual operations; its operations live with the picture window.
#pragma once

#include <cstdint>
#include <cstring>

#include "picture/picture_records.h"
#include "picture/raster.h"
#include "platform/pm_types.h"

struct BITMAPINFO2;
class Lasso;
class UndoHistory;

struct PictureWindow {
  HWND clientWindow;
  HWND frameWindow;
  HACCEL accelTable;
  int32_t minimized;
  HWND vertScrollBar;
  HWND horzScrollBar;
  int32_t originX;
  int32_t originY;
  int32_t zoomedWidth;
  int32_t zoomedHeight;
  int32_t scrollMoved;
  int16_t clientWidth;
  int16_t clientHeight;
  int32_t lastOriginX;
  int32_t lastOriginY;
  int32_t lastClientWidth;
  int32_t lastClientHeight;
  HPS presSpace;
  HDC deviceContext;
  Raster picture;
  ColorValue maskColor;
  Raster mask;
  uint8_t maskIntensity;
  int32_t useMask;
  int32_t editMask;
  uint8_t showFlags;  // bit 1 the picture, bit 2 the mask tint
  Raster tempMask;
  int32_t useTempMask;
  BITMAPINFO2* displayHeader;  // 1092-byte block: 64-byte header, then up to 256 colour values
  BITMAPINFO2* paintHeader;
  int32_t active;
  HPAL paletteHandle;
  double zoom;
  Lasso* lasso;
  int32_t dragging;
  char* fileName;
  char* maskFileName;
  int32_t fileType;
  int32_t maskFileType;
  int32_t pictureChanged;
  int32_t maskChanged;
  int32_t lassoChanged;
  int32_t hasPicture;
  int32_t paintable;
  PictureKind kind;
  int32_t printOffsetX;
  int32_t printOffsetY;
  double printScaleX;
  double printScaleY;
  UndoHistory* undo;
  double gamma;
  uint8_t gammaTable[256];
  int32_t gammaTableCount;
  AnimationParams animation;
  MapTable linkMap;
};

// Layout of the display header block: the colour table follows the 64-byte fixed part, and
// the count of used entries stands at byte 32 of it.
constexpr size_t kDisplayHeaderFixedSize = 64;
constexpr size_t kDisplayHeaderBlockSize = 1092;
constexpr size_t kDisplayHeaderColorsUsedOffset = 32;

inline const ColorValue* displayPalette(const PictureWindow* w) {
  if (!w || !w->displayHeader) return nullptr;
  return reinterpret_cast<const ColorValue*>(reinterpret_cast<const BYTE*>(w->displayHeader) +
                                             kDisplayHeaderFixedSize);
}
inline int32_t displayPaletteCount(const PictureWindow* w) {
  if (!w || !w->displayHeader) return 0;
  uint32_t n;
  std::memcpy(&n, reinterpret_cast<const BYTE*>(w->displayHeader) + kDisplayHeaderColorsUsedOffset,
              sizeof n);
  return n > 256 ? 256 : static_cast<int32_t>(n);
}
