// The base of every custom-drawn control: a child window of a dialog that shows a raster of its
// own inside a border of up to five pixels, reports mouse actions to its owner through
// ControlListener and can give the activation back to the current picture window after a
// click. All views are in the view registry of the application record; one procedure serves
// their windows. ValueFormatter is how a slider's owner formats and hears of its value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/raster.h"
#include "platform/pm.h"

class SliderView;

// What a view's owner hears. Mouse calls get the view's window, the message and its
// parameters (the pointer in the view's window coordinates, signed x low, y high).
class ControlListener {
 public:
  virtual ~ControlListener() = default;
  virtual void onMouseMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onMouseLeave(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onButton1(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onCtrlButton1(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onButton2(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onCtrlButton2(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  // WinDefDlgProc with the arguments.
  virtual MRESULT defaultProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  // The preview of an operation has rendered anew.
  virtual void contentChanged();
  // A selection view's rectangle changed.
  virtual void selectionChanged(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);
};

// A slider's owner formats its value text and hears of its changes through this.
class ValueFormatter {
 public:
  virtual ~ValueFormatter() = default;
  // The value unchanged; the slider does not call it.
  virtual LONG mapValue(LONG value);
  // "%3d", at most size - 1 characters, always ended with NUL.
  virtual void formatValue(LONG value, char* buffer, size_t size, SliderView* slider);
  virtual void valueChanged(SliderView* slider);
};

// Timer of a view's window that gives the activation back 80 ms after a click.
enum : ULONG { kViewTimerReturnFocus = 4 };

class View {
 public:
  // Nothing created; derived views call create themselves.
  View();
  // A true-colour view over the rectangle of a dialog control, border 1, raised, shown; the
  // raster is centred in the control when the control is larger.
  View(const Raster& raster, HWND dialogWindow, ULONG controlId, ULONG windowId);
  // A view with a raster of its own (zero-filled pixels), raised border, shown.
  View(PictureKind kind, HWND parent, LONG x, LONG y, LONG width, LONG height, LONG borderX,
       LONG borderY, ULONG windowId);
  // A view of the given raster (its data block is handed over), raised border, shown.
  View(const Raster& raster, PictureKind kind, HWND parent, LONG x, LONG y, LONG borderX,
       LONG borderY, ULONG windowId);
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  virtual ~View();

  virtual void init();
  // 1: create allocates the raster's data when none is given.
  virtual int wantsOwnRaster();
  virtual MRESULT dispatch(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  // Timers other than 4.
  virtual void onTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onClose(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onMinMaxFrame(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  // Takes the capture while the pointer is inside, tells the listeners, releases it outside.
  virtual MRESULT onMouseMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onButton2Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual MRESULT onAdjustWindowPos(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onActivate(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  // Draws the border and the part of the raster under the update rectangle (window
  // coordinates, right and top exclusive).
  virtual void draw(const RECTL& update);
  virtual void onPaint(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onRealizePalette(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  // 1; sliders answer 0x11.
  virtual BYTE typeFlags();

  // Makes the window (hidden) and enters the view registry; 1 when created. The raster's data
  // block, when given, now belongs to the view.
  int create(const Raster& raster, PictureKind kind, HWND parent, LONG x, LONG y, LONG borderX,
             LONG borderY, ULONG windowId);

  void show();
  void hide();
  int isVisible();
  void invalidate();
  HWND window() const;
  // The descriptor of the view's pixels; paint into them, then invalidate.
  Raster raster() const { return raster_; }
  void setBorderColours(LONG top, LONG bottom, LONG right, LONG left);
  void setMouseMoveListener(ControlListener* listener) { mouseMoveListener = listener; }
  void setMouseLeaveListener(ControlListener* listener) { mouseLeaveListener = listener; }
  void setButton1Listener(ControlListener* listener) { button1Listener = listener; }
  void setButton2Listener(ControlListener* listener) { button2Listener = listener; }
  void setCtrlButton1Listener(ControlListener* listener) { ctrlButton1Listener = listener; }
  void setReturnsFocus(int flag) { returnsFocus_ = flag; }
  int returnsFocus() const { return returnsFocus_; }
  POINTL toRasterPoint(LONG x, LONG y) const { return POINTL{x - borderX, y - borderY}; }
  POINTL toWindowPoint(LONG x, LONG y) const { return POINTL{x + borderX, y + borderY}; }
  // Activates the current picture window's frame, or the main frame, unless active already.
  void returnFocus();

  LONG windowWidth() const { return windowWidth_; }
  LONG windowHeight() const { return windowHeight_; }
  PictureKind kind() const { return kind_; }

 protected:
  int created = 0;
  int returnsFocus_ = 0;
  ULONG windowId = 0;
  Raster raster_;
  int ownsRaster = 1;
  BITMAPINFO2* bitmapHeader = nullptr;
  BITMAPINFO2* displayHeader = nullptr;
  LONG borderX = 0;
  LONG borderY = 0;
  LONG windowWidth_ = 0;
  LONG windowHeight_ = 0;
  HWND window_ = 0;
  HWND parent = 0;
  HPS presSpace = 0;
  HDC deviceContext = 0;
  PictureKind kind_ = PIC_KIND_UNKNOWN;
  LONG borderTop = SYSCLR_DIALOGBACKGROUND;
  LONG borderBottom = SYSCLR_DIALOGBACKGROUND;
  LONG borderRight = SYSCLR_DIALOGBACKGROUND;
  LONG borderLeft = SYSCLR_DIALOGBACKGROUND;
  ControlListener* mouseLeaveListener = nullptr;
  ControlListener* mouseMoveListener = nullptr;
  ControlListener* button1Listener = nullptr;
  ControlListener* button2Listener = nullptr;
  ControlListener* ctrlButton1Listener = nullptr;
  ControlListener* ctrlButton2Listener = nullptr;

 private:
  MRESULT dispatchCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  MRESULT dispatchTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  MRESULT dispatchButton(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  void startReturnFocusTimer();
  int drawBorder(RECTL& r);
  void drawRaster(const RECTL& r);
};

// 1 when left <= x <= right and bottom <= y <= top.
int pointInRect(LONG x, LONG y, LONG left, LONG bottom, LONG right, LONG top);
// Clips the segment p1 -> p2 to the rectangle (all bounds included) in place; 1 when it meets
// the rectangle, else 0 with the points unchanged.
int clipSegment(LONG left, LONG bottom, LONG right, LONG top, POINTL* p1, POINTL* p2);
