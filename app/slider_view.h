// The program's horizontal slider: a knob on a flat track over a placeholder control of a
// dialog, set by clicking, dragging the knob, or two step buttons of the dialog that repeat
// faster while held. It writes its value text into a dialog item and tells its owner of changes
// through a ValueFormatter.
#pragma once

#include <cstddef>

#include "app/view.h"

// Timer of a held step button, on the button's window.
enum : ULONG { kSliderTimerStep = 12 };

class SliderView : public View {
 public:
  static constexpr int32_t kKnobWidth = 13;

  // Over the placeholder control of the dialog; the bounds may come in either order.
  SliderView(LONG boundA, LONG boundB, LONG value, int twoRows, HWND dialogWindow,
             ULONG controlId, ULONG windowId);
  // For derived sliders, which call createInControl themselves.
  SliderView();
  // Gives the step buttons their own procedures back while their windows exist.
  ~SliderView() override;

  void onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  BYTE typeFlags() override;

  virtual void buildKnob(LONG height);
  // Clamps to the range; the same value without redraw does nothing; otherwise stores it,
  // redraws when asked and notifies.
  virtual void setValue(LONG value, int redraw);
  virtual void stepUp(LONG n, int redraw);
  virtual void stepDown(LONG n, int redraw);
  // Bounds in either order; the value is clamped into the new range.
  virtual void setRange(LONG minimum, LONG maximum, int redraw);
  virtual void drawBackground();
  virtual int isTwoRow();
  // The upper band of a two-row slider: a grey ramp with the knob's column marked.
  virtual void drawTrack();
  virtual void drawKnob();
  virtual LONG value();
  // Messages of the two step buttons.
  virtual MRESULT onSpinButton(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void setListener(ValueFormatter* formatter);
  virtual void clearListener();
  // valueChanged of the formatter, held back while tracking with notify on release.
  virtual void notifyListener();
  virtual void valueText(LONG value, char* buffer, size_t size);
  virtual void setNotifyOnRelease(int flag);
  virtual int isTracking();

  int createInControl(LONG boundA, LONG boundB, LONG value, int twoRows, HWND dialogWindow,
                      ULONG controlId, ULONG windowId);
  // 1, or 0 when the dialog has no such control.
  int attachMinusButton(HWND dialogWindow, ULONG controlId);
  int attachPlusButton(HWND dialogWindow, ULONG controlId);
  void attachValueText(HWND dialogWindow, ULONG itemId);
  void redraw();
  void updateValueText();
  LONG valueToKnobPos();
  void knobPosToValue(LONG x, int redraw);
  RECTL upperBandRect();

  LONG minimum() const { return minimum_; }
  LONG maximum() const { return maximum_; }
  LONG knobHeight() const { return knob.height; }
  HWND minusButtonWindow() const { return minusWindow; }
  HWND plusButtonWindow() const { return plusWindow; }

 protected:
  LONG minimum_ = 0;
  LONG maximum_ = 100;
  LONG value_ = 0;
  ULONG minusId = 0;
  HWND minusWindow = 0;
  PFNWP minusProc = nullptr;
  ULONG plusId = 0;
  HWND plusWindow = 0;
  PFNWP plusProc = nullptr;
  Raster knob;
  LONG trackLength = 0;
  ColorValue backgroundColor = 0;
  ColorValue firstLineColor = 0;
  ColorValue secondLineColor = 0;
  HWND valueTextDialog = 0;
  ULONG valueTextItem = 0;
  ValueFormatter* formatter = nullptr;
  int twoRows = 0;
  int notifyOnRelease = 0;
  int tracking = 0;

 private:
  void dragKnob(LONG startX);
  MRESULT holdStepButton(HWND button, MPARAM mp1, MPARAM mp2);
  void stepInDirection(HWND button, LONG n);
  void endTracking();
  void detachButtons();
};

