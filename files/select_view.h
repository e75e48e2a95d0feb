// The preview of the scan dialog: a view that shows a picture and over it a selection rectangle
// that the user moves and resizes with the mouse through eight handles. Every change made by the
// mouse is told to the selection listener.
#pragma once

#include <cstdint>

#include "app/view.h"

// What a point of the view hits: outside, inside (moves the selection), or one of the handles,
// counted round from the bottom-left corner.
enum : int32_t {
  SELECT_HIT_NONE = 0,
  SELECT_HIT_INSIDE = 1,
  SELECT_HIT_BOTTOM_LEFT = 2,
  SELECT_HIT_LEFT = 3,
  SELECT_HIT_TOP_LEFT = 4,
  SELECT_HIT_TOP = 5,
  SELECT_HIT_TOP_RIGHT = 6,
  SELECT_HIT_RIGHT = 7,
  SELECT_HIT_BOTTOM_RIGHT = 8,
  SELECT_HIT_BOTTOM = 9,
};

class SelectView : public View {
 public:
  SelectView();
  // init, then create with these arguments.
  SelectView(const Raster& raster, PictureKind kind, HWND parent, LONG x, LONG y, LONG borderX,
             LONG borderY, ULONG windowId, const RECTL& selection);
  ~SelectView() override;

  void init() override;
  MRESULT onMouseMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  // Button 1: grabs a handle or the inside and follows the mouse until the button is released.
  void onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  // The picture, then the selection's frame and its handles over it.
  void draw(const RECTL& update) override;
  BYTE typeFlags() override;
  virtual void setSelectionListener(ControlListener* listener);

  // The view's window and the picture's limits; the selection is taken as given, not cut.
  int create(const Raster& raster, PictureKind kind, HWND parent, LONG x, LONG y, LONG borderX,
             LONG borderY, ULONG windowId, const RECTL& selection);
  RECTL selection() const { return selection_; }
  // The rectangle cut to the picture (empty when they do not overlap); no listener is told.
  void setSelection(const RECTL& rect);
  // Raster pixels, y upwards.
  int32_t hitTest(LONG x, LONG y) const;
  // The handle's square (the selection itself for the inside) widened by the tolerance + 2.
  RECTL handleRect(int32_t hit, LONG toleranceX, LONG toleranceY) const;
  // Moves the grabbed handle (or the whole selection) by dx, dy; the handle it is now, after
  // the rectangle turned over.
  int32_t step(int32_t hit, LONG dx, LONG dy);

 private:
  void trackMouse(const POINTL& start, int32_t hit);
  HPOINTER pointers[10] = {};
  RECTL selection_{0, 0, 0, 0};
  RECTL limits{0, 0, 0, 0};
  ControlListener* selectionListener = nullptr;
};
