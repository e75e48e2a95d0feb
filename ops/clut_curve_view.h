// The curve editor of the gradation dialog: a 256 x 256 area in which the current curve is
// drawn from input 0 on the left to 255 on the right, output 0 at the bottom. Button 1 draws the
// curve freehand, with Ctrl held as one straight segment; read-only fields of the dialog show
// input, output and the curve's value under the pointer. The view holds one curve (grey pictures
// and masks) or four (master, red, green, blue).
#pragma once

#include <cstdint>

#include "app/view.h"
#include "base/ptr_list.h"
#include "base/ref_counted.h"
#include "ops/kernels/clut_curve.h"

// Draws the curve as a polyline of its 256 points (x + i, y + entry i) in its colour, then
// puts back the three attributes it set (the presentation space preserves attributes).
void drawClutCurve(HPS ps, const ClutCurve& curve, LONG x, LONG y);

// Curves in set order; the list keeps a reference on each curve and releases it later when it
// drops it.
class ClutCurveList : public RefCounted {
 public:
  ClutCurveList() = default;
  ~ClutCurveList() override;
  int append(ClutCurve* curve);
  // -1 and indexes past the end give the last curve; null for an empty list.
  ClutCurve* itemAt(int32_t index) const;
  void clear();
  int32_t count() const { return items_.count(); }

 private:
  PtrList<ClutCurve*> items_;
};

class ClutCurveView : public View {
 public:
  ClutCurveView(int32_t curveCount, LONG background, HWND parent, LONG x, LONG y, LONG width,
                LONG height, LONG borderX, LONG borderY, ULONG id);
  // The curves are released later, so that a set taken with snapshot stays valid until the next
  // deferred-release tick.
  ~ClutCurveView() override;

  int wantsOwnRaster() override;  // 0: the area is drawn, not a raster
  MRESULT onMouseMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  // Draws the curve while button 1 is held (see trackMouse), then tells the listener.
  void onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void draw(const RECTL& update) override;
  BYTE typeFlags() override;  // 0x41

  void setBackground(LONG colour);
  // The dialog and its three readouts (ids 0: none); owner 0 switches them off.
  void setReadouts(HWND owner, USHORT inputId, USHORT outputId, USHORT valueId);
  void setCurveColour(LONG colour, int32_t index);
  void setCurrent(int32_t index);
  int32_t current() const { return current_; }
  int32_t curveCount() const { return curveCount_; }
  ClutCurve* curveAt(int32_t index) const;
  ClutCurve* currentCurve() const { return curveAt(current_); }
  BYTE curveEntry(int32_t index, int32_t input) const;
  void applyOperation(int32_t number, int32_t amount);
  // Copies of the curves for positions 0..n-1 (null past the count), released later at once:
  // they live until the next deferred-release tick and need no owner.
  void snapshot(ClutCurve** set, int32_t n) const;
  // The curves themselves for positions 0..n-1 (null past the count), for reading at once.
  void liveSet(ClutCurve** set, int32_t n) const;
  void showReadouts(LONG x, LONG y);
  // Darkest or brightest levels picked in the preview (blue, green, red), turned into curves.
  void setShadow(ColorValue colour);
  void setHighlight(ColorValue colour);
  void rebuildFromLevels();

 private:
  void trackMouse(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  void drawRubberLine(const POINTL& from, const POINTL& to);

  LONG background_ = CLR_PALEGRAY;
  ClutCurveList curves_;
  int32_t curveCount_ = 0;
  int32_t current_ = 0;
  USHORT inputId_ = 0;
  USHORT outputId_ = 0;
  USHORT valueId_ = 0;
  HWND readoutOwner_ = 0;
  BYTE shadow_[4] = {0, 0, 0, 0};  // blue, green, red, fourth byte
  BYTE middle_[4] = {128, 128, 128, 128};
  BYTE highlight_[4] = {255, 255, 255, 255};
};
