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
struct PointList;
class Lasso;
class UndoHistory;

// Parts that PictureWindow::copyFrom copies; undo snapshots combine 1, 2, 4 and 8.
typedef uint32_t PartFlags;
enum : PartFlags {
  PART_PICTURE = 1,      // the picture raster and pixels, with kind, hasPicture, paintable
  PART_MASK = 2,         // the mask raster and pixels; the destination then has a mask anyway
  PART_PALETTE = 4,      // the display header with its palette, and a new palette handle
  PART_LASSO = 8,        // a copy of the lasso
  PART_TEMP_MASK = 0x10,  // renews (clears) the destination's temporary mask when it has one
  // Undo snapshots only: the picture's and the mask's blocks are shared with the window instead
  // of copied, for an operation that then replaces those rasters (never changes them in place).
  PART_SHARE_PIXELS = 0x40000000u,
  // Keeps the destination's settings; without it fileType, hasPicture, paintable, kind,
  // useMask, editMask, showFlags, useTempMask and zoom are copied too.
  PART_KEEP_SETTINGS = 0x80000000u,
};

// Bits of PictureWindow::allocMasks.
enum : int32_t { ALLOC_MASK = 1, ALLOC_TEMP_MASK = 2 };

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

  // A new record for a picture of the kind, or null (after the out-of-memory message where
  // memory ran short). The raster gives the size and, when its data is set, the pixels: the
  // record takes a reference of its own on that block, so the caller keeps and releases its
  // own, also when the creation fails. Name null is the empty text; palette and count count for
  // kind 3 only; fillBgr (blue, green, red) may be null. With owner 0 no window is made.
  static PictureWindow* createNew(HWND owner, PictureKind kind, const Raster& raster,
                                  const char* name, const ColorValue* palette,
                                  int32_t paletteCount, const BYTE* fillBgr);
  // The values of a new record (a new undo history among them) over a cleared one. 0 when the
  // history could not be made.
  static int init(PictureWindow* record);
  // Copies the parts into dest. 1 on success; 0 when a block could not be had, the parts after
  // the failed one left unchanged. realize: dest is a live window (palette switched on its
  // presentation space, the view laid out again).
  static int copyFrom(PictureWindow* dest, const PictureWindow* source, PartFlags flags,
                      int realize);
  // ALLOC_MASK: a mask of 255 of the picture's size unless one of that size exists;
  // ALLOC_TEMP_MASK: a temporary mask of the picture's size, cleared to 0. A shortage shows the
  // out-of-memory message.
  static void allocMasks(PictureWindow* record, int32_t which);
  // Replaces the palette handle by one made from the display header's colours (none without
  // colours); with realize it is selected into the presentation space and realised.
  static void renewPaletteHandle(PictureWindow* record, int realize);

  // Releases the mask block and takes the descriptor over (null data: no mask).
  static void setMask(PictureWindow* record, const Raster& mask);

  // An empty picture of the size with the kind's depth (1 bit for kind 1, 8 for kinds 2 and 3,
  // else 24); without a name "%s%ld" of the new-picture prefix and counter (which counts up).
  static PictureWindow* createUntitled(HWND owner, PictureKind kind, int32_t width,
                                       int32_t height, const char* name,
                                       const ColorValue* palette, int32_t paletteCount,
                                       const BYTE* fillBgr);
  // Lists the record first, creates its "BildFenster" frame inside the parent, titles, places
  // and shows it and enables its menu. 0 when the frame could not be made or placed.
  static int createFrame(HWND parent, PictureWindow* record);
  // The frame's title: the change marks, the zoom, the name and the size; minimised the name
  // after its last '/'.
  static void updateTitle(PictureWindow* record);
  // Bits: 4 pictureChanged, 2 maskChanged, 1 lassoChanged.
  static void setChangeFlags(PictureWindow* record, int32_t value, int32_t bits);
  // Show flags, edit mask, use mask, use temporary mask; a negative argument keeps a setting.
  // Returns the change bits: 1 edit mask, 2 show flags (the window is then repainted), 4 use
  // mask, 8 use temporary mask.
  static int32_t setViewMode(PictureWindow* record, int32_t show, int32_t edit, int32_t use,
                             int32_t useTemp);
  // Makes the record (or, with null, no window) the current picture window.
  static void activate(PictureWindow* record);
  // The picture as the display header describes it.
  static void pictureDescriptor(Raster* out, const PictureWindow* record);
  // Replaces the picture (the record takes the block over); kind, palette and mask stay.
  static void setPicture(PictureWindow* record, const Raster& raster);

  // ---- View: coordinates, zoom, placement, painting ----
  // Window point to picture point, truncating toward zero.
  static void toPicturePoint(LONG wx, LONG wy, LONG* px, LONG* py, const PictureWindow* record);
  static void toWindowPoint(LONG px, LONG py, LONG* wx, LONG* wy, const PictureWindow* record);
  // A picture rectangle to the window rectangle that shows it, rounded outward, so that an
  // invalidation always covers every window pixel the change touches.
  static void toWindowRect(RECTL* rect, const PictureWindow* record);
  // A window rectangle to picture coordinates, each edge rounded to the nearest pixel edge.
  static void toPictureRect(RECTL* rect, const PictureWindow* record);
  // The zoom afterwards; centre null (or negative) keeps the point in the middle of the client.
  // With a window point, the centre's picture pixel stays at that window point instead of
  // coming to the middle (as far as the picture's edges let it).
  static double setZoom(PictureWindow* record, double zoom, const POINTL* centre,
                        const POINTL* windowPoint = nullptr);
  // Zooms out (and with grow also in) until the whole picture just fits the client. 0 when the
  // client has no size.
  static int zoomToFit(PictureWindow* record, int grow);
  // Sizes the frame so that its client shows the whole zoomed picture, inside the main client.
  // Position (from the top left, null: the default) is used while the client has no size yet.
  static int fitFrame(PictureWindow* record, const POINTL* position, int keep);
  // Places the frame at the next cascade position and shows it.
  static int32_t placeNew(PictureWindow* record, int32_t cascadeResize, int32_t fit);
  // The Window menu's helpers: line the minimised windows up, minimise every window.
  static void arrangeMinimized();
  static void minimizeAll();
  // Paints one update rectangle (window coordinates) between WinBeginPaint and WinEndPaint.
  static void paint(PictureWindow* record, const RECTL& update);
  // Draws, inverted, the outline of a stamp shape (points relative to its lower left corner)
  // centred on a picture pixel; at most one outline is shown at a time.
  static void drawShapeOutline(PictureWindow* record, LONG px, LONG py, const PointList* outline,
                               SIZEL size);
  // Sets both scroll bars from the view (and the origin on whole zoomed pixels) and repaints.
  static void updateScrollBars(PictureWindow* record);
};

// While one lives, activating another picture window leaves the open lasso of the current one
// as it is: an operation that puts its result into a new window does not touch its source.
class OpenLassoKept {
 public:
  OpenLassoKept();
  ~OpenLassoKept();
  OpenLassoKept(const OpenLassoKept&) = delete;
  OpenLassoKept& operator=(const OpenLassoKept&) = delete;
};

// The next zoom step up and down: n + 1 or 1 / (n - 1) above, n - 1 or 1 / (n + 1) below.
double nextLargerZoom(double zoom);
double nextSmallerZoom(double zoom);

// Removes the shape outline drawn last, if any.
void eraseShapeOutline();
// GpiPolyLine in runs of at most 1000 points, each continuing from the last of the previous.
void drawPolylineChunked(HPS hps, LONG count, POINTL* points);
// The height of the frame's title bar, else the system value.
LONG titleBarHeight(HWND frame);

// A new zeroed 1092-byte display header block for a picture of the kind and size, with the
// kind's standard palette (2, 256, 216 or no entries), or null.
// The picture menu's items enabled as the window's state allows (when there is a picture menu).
void enablePictureMenuFor(PictureWindow* w);
// The lasso panel, when there is one, brought up to date.
void refreshLassoPanel();

BITMAPINFO2* makeBitmapInfo(PictureKind kind, int32_t width, int32_t height);
// The bytes of a display header that matter: 76 for kind 1, 1092 for kinds 2 and 3, else 68.
int32_t bitmapInfoSize(PictureKind kind);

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
