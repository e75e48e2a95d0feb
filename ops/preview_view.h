// The preview of an operation dialog: a scaled, zoomable and draggable part of a picture. The
// view keeps two 24-bit bitmaps of the visible part, a clean copy read from the source and a
// working copy on which the owner runs its kernel, and shows the working copy centred in its
// display raster. After every change of the visible part (zoom, drag) it tells its change
// listener (ControlListener::contentChanged), which reruns the kernel on a fresh working copy.
//
// How an owner runs its kernel: on every contentChanged and whenever one of its controls
// changes, workingRaster(0), the kernel over the returned raster in place (blue, green, red),
// then present(). The view presents by itself after notifying, so a listener may leave it.
#pragma once

#include <cstdint>

#include "app/view.h"

class PreviewView : public View {
 public:
  // Limits of the zoom: at most 32 preview pixels per source pixel, at least 2 source pixels
  // across the visible part.
  static constexpr int32_t kMaxMagnification = 32;
  static constexpr int32_t kMinExtent = 2;

  PreviewView();
  // Construction, then setup with these arguments.
  PreviewView(const Raster& display, PictureKind displayKind, const Raster& source,
              PictureKind sourceKind, const ColorValue* palette, HWND parent, LONG x, LONG y,
              LONG borderX, LONG borderY, ULONG id);
  // Releases the working and clean bitmaps; the View part frees the display raster.
  ~PreviewView() override;

  void init() override;
  MRESULT onMouseMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  BYTE typeFlags() override;  // 3

  // Takes the source (its buffer stays the caller's) and the palette of an 8-bit palette
  // source (256 entries, or null), shows the whole source, disables dragging and zooming,
  // creates the window over the display raster (its block now belongs to the view) and
  // renders.
  virtual void setup(const Raster& display, PictureKind displayKind, const Raster& source,
                     PictureKind sourceKind, const ColorValue* palette, HWND parent, LONG x,
                     LONG y, LONG borderX, LONG borderY, ULONG id);
  virtual void setDragEnabled(int32_t flag);
  virtual void setZoomEnabled(int32_t flag);
  // One step closer (oneToOne: straight to one source pixel per preview pixel), or one step
  // further away; both keep the centre and tell the change listener.
  virtual void zoomIn(int32_t oneToOne);
  virtual void zoomOut();
  // The clean bitmap copied over the working one, presented when asked; the descriptor shares
  // the view's buffer. All zero while the window or a bitmap is missing.
  virtual Raster workingRaster(int32_t presentIt);
  // Another source (the visible part stays), rendered when the window exists.
  virtual void setSource(const Raster& source, PictureKind sourceKind, const ColorValue* palette);
  // Rebuilds the clean and working bitmaps from the visible part and copies the working one
  // into the display raster, without repainting.
  virtual void render();
  // Copies the working bitmap, centred, into the display raster and repaints.
  virtual void present();
  virtual void setChangeListener(ControlListener* listener);
  virtual void setMoveListener(ControlListener* listener);
  virtual void setLeaveListener(ControlListener* listener);
  // which: 1 busy (while rendering), 2 hover, 3 hover with Ctrl, 4 hover with Shift.
  virtual void setPointer(HPOINTER pointer, int32_t which);
  // The source pixel under a window point.
  virtual POINTL toPicturePoint(LONG x, LONG y);

  // The visible part of the source (right and top exclusive) and the working bitmap's size.
  RECTL sourceRect() const { return sourceRect_; }
  LONG workingWidth() const { return working_.width; }
  LONG workingHeight() const { return working_.height; }

 private:
  // The source and its palette (256 entries) without rendering.
  void assignSource(const Raster& source, PictureKind sourceKind, const ColorValue* palette);
  void setVisibleExtent(double ratio, LONG minimumExtent);
  double sourcePerPreviewPixel() const;
  void notifyChanged();
  void runDrag(LONG x0, LONG y0);
  void dragTo(LONG& refX, LONG& refY, LONG x, LONG y, double scale, LONG extentX, LONG extentY);
  void copyWorkingToDisplay();

  int32_t dragEnabled_ = 0;
  int32_t zoomEnabled_ = 0;
  Raster source_;
  Raster working_;
  Raster clean_;
  ColorValue palette_[256] = {};
  int32_t paletteCount_ = 0;
  PictureKind sourceKind_ = PIC_KIND_UNKNOWN;
  RECTL sourceRect_ = {0, 0, 0, 0};
  ControlListener* changeListener_ = nullptr;
  ControlListener* moveListener_ = nullptr;
  ControlListener* leaveListener_ = nullptr;
  HPOINTER busyPointer_ = 0;
  HPOINTER hoverPointer_ = 0;
  HPOINTER hoverCtrlPointer_ = 0;
  HPOINTER hoverShiftPointer_ = 0;
};
