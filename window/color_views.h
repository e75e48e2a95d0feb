// The colour controls: a slider for one channel of a colour (red, green, blue, hue, saturation
// or value) whose track shows that channel's gradient, a field filled with one colour that can
// follow an outside colour variable and open the colour chooser when clicked, and the tool
// window's swatch of the foreground and background colours with its swap corners.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/slider_view.h"
#include "app/view.h"
#include "picture/raster.h"

class ChannelSlider;

// Channels of a ChannelSlider. Red, green and blue run 0..255, hue 0..3600 (tenths of a
// degree), saturation and value 0..1000.
enum : int32_t {
  CHANNEL_RED = 1,
  CHANNEL_GREEN = 2,
  CHANNEL_BLUE = 3,
  CHANNEL_HUE = 4,
  CHANNEL_SATURATION = 5,
  CHANNEL_VALUE = 6,
};

// What the owner of a channel slider hears and supplies.
class ChannelListener {
 public:
  virtual ~ChannelListener() = default;
  // "%3d".
  virtual void text(ChannelSlider* slider, LONG value, char* buffer, size_t size);
  virtual void valueChanged(ChannelSlider* slider);
  // Non-zero when the owner writes the slider's value text (with text); 0 in the base.
  virtual int hasText(ChannelSlider* slider);
  // 0 with the hue, saturation and value the gradients of the HSV channels start from; non-zero
  // when the slider shall take them from its own colour. 0 in the base, without outputs.
  virtual int referenceHsv(ChannelSlider* slider, LONG* hue, LONG* saturation, LONG* value);
};

class ChannelSlider : public SliderView {
 public:
  // In the rectangle of the dialog's control, two rows with the gradient above the knob.
  ChannelSlider(ColorValue color, int32_t mode, HWND dialogWindow, ULONG controlId, ULONG windowId);

  // Sets the channel, its range and the value of that channel of the colour.
  void setMode(int32_t mode, int notify);
  // With setValue the value becomes the colour's channel; without it the slider is redrawn only
  // when notify is set. The same colour without notify does nothing.
  void setColor(ColorValue color, int setValue, int notify);
  using SliderView::setListener;
  void setListener(ChannelListener* listener) { channelListener = listener; }
  ColorValue color() const { return color_; }
  int32_t mode() const { return mode_; }

  BYTE typeFlags() override;
  // Hue moves ten units a step, saturation and value four.
  void stepUp(LONG n, int redraw) override;
  void stepDown(LONG n, int redraw) override;
  void drawTrack() override;
  void notifyListener() override;
  void valueText(LONG value, char* buffer, size_t size) override;

  // The value of the channel of a colour.
  static LONG channelOf(ColorValue color, int32_t mode);

 private:
  // Stores the clamped value and redraws; tells nobody.
  void setValueQuietly(LONG value);
  LONG stepSize(LONG n) const;

  ColorValue color_ = 0;
  int32_t mode_ = CHANNEL_RED;
  ChannelListener* channelListener = nullptr;
};

class ColorField : public View {
 public:
  // In the rectangle of the dialog's control, inside a border of one pixel; pickable.
  ColorField(ColorValue color, HWND dialogWindow, ULONG controlId, ULONG windowId);
  // At a position, with a raster of the given size inside the border; not pickable.
  ColorField(ColorValue color, HWND parent, LONG x, LONG y, LONG width, LONG height, LONG borderX,
             LONG borderY, ULONG windowId);
  ~ColorField() override;

  void setColor(ColorValue color);
  ColorValue color() const { return color_; }
  void setPickable(int flag) { pickable = flag; }
  // Follows the variable (null for none), polling it every period.
  void followColor(ULONG periodMs, ColorValue* variable);

  BYTE typeFlags() override;
  void onTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  ColorValue color_ = 0;
  ColorValue* linked = nullptr;
  int pickable = 0;
};

class ColorSwatch : public View {
 public:
  ColorSwatch(ColorValue foreground, ColorValue background, HWND parent, POINTL position, SIZEL size,
              LONG borderX, LONG borderY, ULONG windowId);
  ~ColorSwatch() override;

  void setColors(ColorValue foreground, ColorValue background);
  void followColors(ULONG periodMs, ColorValue* foreground, ColorValue* background);
  void setPickable(int foreground, int background) {
    forePickable = foreground;
    backPickable = background;
  }
  void setSwappable(int flag) { swappable = flag; }
  ColorValue foreground() const { return fore; }
  ColorValue background() const { return back; }

  BYTE typeFlags() override;
  void onTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  void drawSwatch();
  // Lets the user pick the shown colour (the foreground or the background) in the chooser.
  void pick(ColorValue& shown, ColorValue* linked);

  ColorValue fore = 0;
  ColorValue back = 0;
  ColorValue* linkedFore = nullptr;
  ColorValue* linkedBack = nullptr;
  int forePickable = 0;
  int backPickable = 0;
  int swappable = 0;
};

// Timer of the colour field and the swatch that polls the linked colours.
enum : ULONG { kColorViewTimerPoll = 1 };

// Equal in red, green and blue (the fourth byte is not part of the colour).
inline bool sameColor(ColorValue a, ColorValue b) { return ((a ^ b) & 0xFFFFFFu) == 0; }
