/*
 * Paints channel sliders, plain colour fields and foreground/background swatches into 24-bit
 * rasters and handles the input that changes them. A slider holds a colour and the value of one of
 * its channels separately, and reports changes to a listener that can send a new colour back.
 * Fields and swatches can follow variables owned elsewhere: a window timer polls these, and a
 * colour picked in the application's shared chooser is written back to them. The views keep only
 * pointers to such variables, which must therefore outlive the link.
 */
#include "window/color_views.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "base/utf8.h"
#include "picture/color_models.h"
#include "window/color_chooser.h"

namespace {

// Indexed by the mode, which setMode keeps within CHANNEL_RED..CHANNEL_VALUE.
const char* const kModeKeys[7] = {"",         "KEY_MODE_R", "KEY_MODE_G", "KEY_MODE_B",
                                  "KEY_MODE_H", "KEY_MODE_S", "KEY_MODE_V"};

constexpr ColorValue kSwatchGround = 0xCCCCCC;  // 204 grey
constexpr ColorValue kLight = 0xFFFFFF;
constexpr ColorValue kShadow = 0x808080;  // 128 grey

HAB anchor() { return applicationRecord().anchorBlock; }

// Red, green and blue run to 255, hue in tenths of a degree to 3600, saturation and value in
// thousandths to 1000.
LONG rangeOf(int32_t mode) { return mode <= CHANNEL_BLUE ? 255 : mode == CHANNEL_HUE ? 3600 : 1000; }

// Pixels are stored blue first, while the colour holds blue in its low byte, so the bytes go out
// from low to high.
inline void putBgr(BYTE* p, ColorValue c) {
  p[0] = static_cast<BYTE>(c);
  p[1] = static_cast<BYTE>(c >> 8);
  p[2] = static_cast<BYTE>(c >> 16);
}

// Fills columns x0..x1 of row y (both inclusive, clipped) with one colour.
void fillSpan(const Raster& r, LONG y, LONG x0, LONG x1, ColorValue c) {
  // A row outside the raster is skipped, and a span that clipping leaves empty writes nothing. The
  // caller must have checked that the raster has pixels.
  if (y < 0 || y >= r.height) return;
  if (x0 < 0) x0 = 0;
  if (x1 >= r.width) x1 = r.width - 1;
  BYTE* row = rowAt(r, y);
  for (LONG x = x0; x <= x1; ++x) putBgr(row + 3 * x, c);
}

void putAt(const Raster& r, LONG x, LONG y, ColorValue c) {
  if (x >= 0 && y >= 0 && x < r.width && y < r.height) putBgr(rowAt(r, y) + 3 * x, c);
}

// A square with its colour, light left and top edges and shadowed right and bottom edges.
void drawSquare(const Raster& r, LONG x0, LONG y0, LONG x1, LONG y1, ColorValue fill) {
  // Both corners are inclusive and rows count from the bottom, so y0 is the lower edge. Rows are
  // clipped here, since the copy below addresses them directly.
  if (y0 < 0) y0 = 0;
  if (y1 >= r.height) y1 = r.height - 1;
  if (y0 > y1) return;
  fillSpan(r, y0, x0, x1, fill);
  // Copies only the visible columns of the first row; a square wholly to one side gives 0 bytes.
  const LONG from = x0 < 0 ? 0 : x0, to = x1 >= r.width ? r.width - 1 : x1;
  const size_t bytes = to >= from ? static_cast<size_t>(to - from + 1) * 3 : 0;
  for (LONG y = y0 + 1; y <= y1; ++y) std::memcpy(rowAt(r, y) + 3 * from, rowAt(r, y0) + 3 * from, bytes);
  // The order settles the corners: light is drawn last, so it wins at the bottom left and the top
  // right, where it meets the shadow.
  fillSpan(r, y0, x0, x1, kShadow);
  for (LONG y = y0; y <= y1; ++y) putAt(r, x1, y, kShadow);
  for (LONG y = y0; y <= y1; ++y) putAt(r, x0, y, kLight);
  fillSpan(r, y1, x0, x1, kLight);
}

// Fills row 0 and copies it to the others. A raster without pixels is accepted, so views can call
// this without checking.
void fillRaster(const Raster& r, ColorValue c) {
  if (!r.data || r.width <= 0 || r.height <= 0) return;
  fillSpan(r, 0, 0, r.width - 1, c);
  for (LONG y = 1; y < r.height; ++y) std::memcpy(rowAt(r, y), rowAt(r, 0), static_cast<size_t>(r.width) * 3);
}

// Runs the chooser on the colour; 1 with the choice after OK.
int runChooser(ColorValue* color) {
  // *color changes only after OK. Without a chooser, or when it is already open, the result is 0
  // as after Cancel.
  ColorChooser* chooser = applicationRecord().colorChooser;
  if (!chooser) return 0;
  chooser->setColor(*color);
  if (!chooser->choose()) return 0;
  *color = chooser->color();
  return 1;
}

// A raster descriptor of the size without pixels, for a view to allocate.
Raster emptyRaster(LONG width, LONG height) {
  // Negative sizes, as from a control smaller than the border taken off it, become 0. bytesPerLine
  // reads the descriptor, so it comes after the width and depth are set.
  Raster r;
  r.width = width > 0 ? width : 0;
  r.height = height > 0 ? height : 0;
  r.bitsPerPixel = 24;
  r.bytesPerLine = bytesPerLine(r);
  return r;
}

SWP controlRect(HWND dialog, ULONG id) {
  SWP swp{};
  WinQueryWindowPos(WinWindowFromID(dialog, id), &swp);
  return swp;
}

}  // namespace

// ---- ChannelListener ----

void ChannelListener::text(ChannelSlider*, LONG v, char* buffer, size_t size) {
  // The slider calls this only when hasText returns nonzero, so a listener has to override hasText
  // for this text to appear.
  if (!buffer || size == 0) return;
  std::snprintf(buffer, size, "%3d", static_cast<int>(v));
}

void ChannelListener::valueChanged(ChannelSlider*) {}
int ChannelListener::hasText(ChannelSlider*) { return 0; }
int ChannelListener::referenceHsv(ChannelSlider*, LONG*, LONG*, LONG*) { return 0; }

// ---- ChannelSlider ----

ChannelSlider::ChannelSlider(ColorValue color, int32_t mode, HWND dialogWindow, ULONG controlId,
                             ULONG windowId) {
  // The range 0..100 is only a start; setMode replaces it. color_ is stored first because setMode
  // reads the channel value from it.
  createInControl(0, 100, 0, 1, dialogWindow, controlId, windowId);
  color_ = color;
  setMode(mode, 0);
  setColor(color, 1, 0);
}

// Red, green and blue are read directly, the others through a conversion. Pure blue, 0x0000FF,
// gives 255 for blue and a hue of 2400, that is 240 degrees.
LONG ChannelSlider::channelOf(ColorValue color, int32_t mode) {
  switch (mode) {
    case CHANNEL_RED: return colorRed(color);
    case CHANNEL_GREEN: return colorGreen(color);
    case CHANNEL_BLUE: return colorBlue(color);
    default: break;
  }
  int32_t h = 0, s = 0, v = 0;
  rgbToHsvInt(colorRed(color), colorGreen(color), colorBlue(color), &h, &s, &v);
  return mode == CHANNEL_HUE ? h : mode == CHANNEL_SATURATION ? s : v;
}

// Writes the clamped value directly and redraws, without calling notifyListener.
void ChannelSlider::setValueQuietly(LONG v) {
  value_ = v < minimum_ ? minimum_ : v > maximum_ ? maximum_ : v;
  redraw();
}

// The new range has to be in place before the value is set, as the value is clamped to it: going
// from red to hue, a value of 2400 would otherwise be cut to 255.
void ChannelSlider::setMode(int32_t mode, int notify) {
  mode_ = mode < CHANNEL_RED ? CHANNEL_RED : mode > CHANNEL_VALUE ? CHANNEL_VALUE : mode;
  minimum_ = 0;
  maximum_ = rangeOf(mode_);
  const LONG v = channelOf(color_, mode_);
  if (notify)
    setValue(v, 1);
  else
    setValueQuietly(v);
}

// The same colour without notify returns at once, without a redraw. With both flags 0 a new colour
// is only stored and the value stays, so the caller has to redraw, as ColorChooser does after
// updating all its sliders.
void ChannelSlider::setColor(ColorValue color, int setValueFlag, int notify) {
  if (sameColor(color, color_) && !notify) return;
  color_ = color;
  if (setValueFlag) {
    const LONG v = channelOf(color_, mode_);
    if (notify)
      setValue(v, 1);
    else
      setValueQuietly(v);
  } else if (notify) {
    redraw();
  }
}

BYTE ChannelSlider::typeFlags() { return 0x31; }

// Makes one step move the displayed number by about one: 10 hue units are one degree, and 4
// thousandths are close to 1/255. Saturation 500 shows as 127 and 504 as 128.
LONG ChannelSlider::stepSize(LONG n) const {
  return mode_ == CHANNEL_HUE ? 10 * n : (mode_ == CHANNEL_SATURATION || mode_ == CHANNEL_VALUE) ? 4 * n : n;
}

void ChannelSlider::stepUp(LONG n, int redrawNow) { SliderView::stepUp(stepSize(n), redrawNow); }
void ChannelSlider::stepDown(LONG n, int redrawNow) { SliderView::stepDown(stepSize(n), redrawNow); }

// The band above the knob: the channel's gradient from the reference colour, the knob's column
// black between two white ones. One row is computed and copied upwards.
void ChannelSlider::drawTrack() {
  // Draws only in the two-row layout, when there are pixels and the band starts inside the raster.
  if (!twoRows || !raster_.data) return;
  const RECTL band = upperBandRect();
  const LONG y0 = band.yBottom;
  if (y0 < 0 || y0 >= raster_.height) return;
  int32_t hue = 0, saturation = 0, value = 0;
  if (mode_ >= CHANNEL_HUE) {
    LONG h = 0, s = 0, v = 0;
    // A result of 0 means the listener supplied the three values. Otherwise they come from the
    // colour, which cannot tell the hue of a grey.
    if (channelListener && channelListener->referenceHsv(this, &h, &s, &v) == 0) {
      hue = h;
      saturation = s;
      value = v;
    } else {
      rgbToHsvInt(colorRed(color_), colorGreen(color_), colorBlue(color_), &hue, &saturation, &value);
    }
    // Hue is drawn at full saturation and value, so the track stays colourful even for a grey.
    // Saturation is drawn at full value, and value as a plain ramp from black to white.
    if (mode_ == CHANNEL_HUE) saturation = value = 1000;
    if (mode_ == CHANNEL_SATURATION) value = 1000;
    if (mode_ == CHANNEL_VALUE) saturation = 0;
  }
  const LONG width = raster_.width;
  // Pixels per channel unit. A red track 510 wide has 2 pixels per unit, so column 101 gives 50.5,
  // cut to 50.
  double perUnit = mode_ == CHANNEL_HUE ? width / 3600.0
                   : mode_ >= CHANNEL_SATURATION ? width * 0.001
                                                 : width / 255.0;
  if (perUnit == 0.0) perUnit = 0.01;
  const LONG knobAt = valueToKnobPos();
  const LONG top = rangeOf(mode_);
  BYTE* row = rowAt(raster_, y0);
  for (LONG x = 0; x < width; ++x) {
    ColorValue c;
    if (x == knobAt) {
      c = 0;
    } else if (x == knobAt - 1 || x == knobAt + 1) {
      c = kLight;
    } else {
      LONG n = static_cast<LONG>(std::trunc(x / perUnit));
      n = n < 0 ? 0 : n > top ? top : n;
      switch (mode_) {
        case CHANNEL_RED: c = makeColor(static_cast<int>(n), 0, 0); break;
        case CHANNEL_GREEN: c = makeColor(0, static_cast<int>(n), 0); break;
        case CHANNEL_BLUE: c = makeColor(0, 0, static_cast<int>(n)); break;
        default: {
          uint8_t r = 0, g = 0, b = 0;
          hsvToRgbInt(&r, &g, &b, mode_ == CHANNEL_HUE ? n : hue, mode_ == CHANNEL_SATURATION ? n : saturation,
                      mode_ == CHANNEL_VALUE ? n : value);
          c = makeColor(r, g, b);
          break;
        }
      }
    }
    putBgr(row + 3 * x, c);
  }
  // yTop is inclusive; the height test stops the copy when the band reaches beyond the raster.
  for (LONG y = y0 + 1; y < raster_.height && y <= band.yTop; ++y)
    std::memcpy(rowAt(raster_, y), row, static_cast<size_t>(width) * 3);
}

// With notifyOnRelease set, nothing is reported while tracking is on, so a costly listener is not
// run for every movement of a drag.
void ChannelSlider::notifyListener() {
  if (!channelListener || (notifyOnRelease && tracking)) return;
  channelListener->valueChanged(this);
}

void ChannelSlider::valueText(LONG v, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  if (channelListener && channelListener->hasText(this)) {
    channelListener->text(this, v, buffer, size);
    // Ends the string even if the listener filled the whole buffer.
    buffer[size - 1] = 0;
    return;
  }
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  const char* label = dictionary ? dictionary->get(kModeKeys[mode_]) : nullptr;
  if (!label) label = "";
  // The label is cut to 40 bytes, so the line fits here whatever its length in the dictionary.
  // Saturation and value are shown on a scale of 255, so 1000 reads 255; hue is shown in whole
  // degrees.
  char text[96];
  if (mode_ == CHANNEL_HUE)
    std::snprintf(text, sizeof text, "%.40s: %3d\xC2\xB0", label, static_cast<int>(v / 10));
  else if (mode_ >= CHANNEL_SATURATION)
    std::snprintf(text, sizeof text, "%.40s: %3d", label, static_cast<int>(v * 255 / 1000));
  else
    std::snprintf(text, sizeof text, "%.40s: %3d", label, static_cast<int>(v));
  utf8CopyTruncated(buffer, size, text);
}

// ---- ColorField ----

ColorField::ColorField(ColorValue color, HWND dialogWindow, ULONG controlId, ULONG windowId) {
  // The 2 pixels taken off each side length are the border of one pixel on both sides. If create
  // fails, the constructor stops before touching the window.
  const SWP place = controlRect(dialogWindow, controlId);
  if (!create(emptyRaster(place.cx - 2, place.cy - 2), PIC_KIND_COLOR24, dialogWindow, place.x, place.y, 1, 1,
              windowId))
    return;
  setBorderColours(CLR_WHITE, CLR_DARKGRAY, CLR_DARKGRAY, CLR_WHITE);
  show();
  // Lets a click open the chooser; the other constructor leaves this flag at its default.
  pickable = 1;
  setColor(color);
}

ColorField::ColorField(ColorValue color, HWND parent, LONG x, LONG y, LONG width, LONG height,
                       LONG borderX, LONG borderY, ULONG windowId) {
  if (!create(emptyRaster(width, height), PIC_KIND_COLOR24, parent, x, y, borderX, borderY, windowId))
    return;
  setBorderColours(CLR_WHITE, CLR_DARKGRAY, CLR_DARKGRAY, CLR_WHITE);
  show();
  setColor(color);
}

// The timer runs only while there is a link, so the same condition decides whether to stop it.
ColorField::~ColorField() {
  if (linked && window_) WinStopTimer(anchor(), window_, kColorViewTimerPoll);
}

BYTE ColorField::typeFlags() { return 5; }

// The raster is filled again at once, so a later paint needs only its pixels.
void ColorField::setColor(ColorValue color) {
  color_ = color & 0xFFFFFFu;
  fillRaster(raster_, color_);
  invalidate();
}

// Stops the old timer before changing the link; a null variable ends the following. The colour is
// not read here, so the field changes at the first tick that finds a difference.
void ColorField::followColor(ULONG periodMs, ColorValue* variable) {
  if (linked && window_) WinStopTimer(anchor(), window_, kColorViewTimerPoll);
  linked = variable;
  if (linked && window_) WinStartTimer(anchor(), window_, kColorViewTimerPoll, periodMs);
}

void ColorField::onTimer(HWND, ULONG, MPARAM mp1, MPARAM) {
  if (SHORT1FROMMP(mp1) != kColorViewTimerPoll || !linked) return;
  // Comparing first avoids a refill and repaint at every tick.
  if (!sameColor(*linked, color_)) setColor(*linked);
}

void ColorField::onButton1Down(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (pickable) {
    // The variable may have changed since the last tick, and the chooser should start from its
    // current colour.
    if (linked && !sameColor(*linked, color_)) setColor(*linked);
    ColorValue chosen = color_;
    if (runChooser(&chosen)) setColor(chosen);
    // Without this write the next tick would replace the chosen colour with the variable's old
    // one.
    if (linked && !sameColor(*linked, color_)) *linked = color_;
  }
  // Runs whether or not a colour was picked, so the base class still sees the click.
  View::onButton1Down(window, msg, mp1, mp2);
}

// ---- ColorSwatch ----

ColorSwatch::ColorSwatch(ColorValue foreground, ColorValue background, HWND parent, POINTL position,
                         SIZEL size, LONG borderX, LONG borderY, ULONG windowId)
    : View(PIC_KIND_COLOR24, parent, position.x, position.y, size.cx, size.cy, borderX, borderY, windowId) {
  fore = foreground & 0xFFFFFFu;
  back = background & 0xFFFFFFu;
  drawSwatch();
}

ColorSwatch::~ColorSwatch() {
  if ((linkedFore || linkedBack) && window_) WinStopTimer(anchor(), window_, kColorViewTimerPoll);
}

BYTE ColorSwatch::typeFlags() { return 9; }

void ColorSwatch::drawSwatch() {
  const Raster& r = raster_;
  if (!r.data) return;
  const LONG w = r.width, h = r.height;
  fillRaster(r, kSwatchGround);
  // The two squares overlap and the foreground is drawn last, on top. In a 30 by 30 raster the
  // background covers 10..29 and the foreground 0..20 both ways, which leaves the ground visible
  // in two corners.
  drawSquare(r, w / 3, h / 3, w - 1, h - 1, back);
  drawSquare(r, 0, 0, 2 * w / 3, 2 * h / 3, fore);
}

void ColorSwatch::setColors(ColorValue foreground, ColorValue background) {
  fore = foreground & 0xFFFFFFu;
  back = background & 0xFFFFFFu;
  drawSwatch();
  invalidate();
}

// One timer serves both links, so it is stopped if either was set and started again if either is
// set now.
void ColorSwatch::followColors(ULONG periodMs, ColorValue* foreground, ColorValue* background) {
  if ((linkedFore || linkedBack) && window_) WinStopTimer(anchor(), window_, kColorViewTimerPoll);
  linkedFore = foreground;
  linkedBack = background;
  if ((linkedFore || linkedBack) && window_) WinStartTimer(anchor(), window_, kColorViewTimerPoll, periodMs);
}

void ColorSwatch::onTimer(HWND, ULONG, MPARAM mp1, MPARAM) {
  if (SHORT1FROMMP(mp1) != kColorViewTimerPoll || !linkedFore) return;
  // Without a background link the shown background stands in for it, so it never counts as
  // changed.
  const ColorValue f = *linkedFore, b = linkedBack ? *linkedBack : back;
  if (!sameColor(f, fore) || !sameColor(b, back)) setColors(f, b);
}

// The shown colour takes a linked one that changed first, then the chooser's choice, which the
// linked variable gets too.
void ColorSwatch::pick(ColorValue& shown, ColorValue* linked) {
  if (linked && !sameColor(*linked, shown)) shown = *linked & 0xFFFFFFu;
  ColorValue chosen = shown;
  if (runChooser(&chosen)) {
    shown = chosen & 0xFFFFFFu;
    if (linked) *linked = shown;
  }
  // `shown` refers to fore or back itself, so passing both members draws the new colour.
  setColors(fore, back);
}

void ColorSwatch::onButton1Down(HWND, ULONG, MPARAM mp1, MPARAM) {
  // The casts keep the sign of the 16-bit coordinates, so a point left of or below the window
  // stays negative and fails the range test.
  const POINTL p = toRasterPoint(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  const LONG w = raster_.width, h = raster_.height;
  if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return;
  // The foreground is tested first because it lies on top in the overlap. In a 30 by 30 raster a
  // click at (15, 15) picks the foreground, (25, 25) the background, and (5, 25) falls in a free
  // corner and swaps.
  if (p.x < 2 * w / 3 && p.y < 2 * h / 3) {
    if (forePickable) pick(fore, linkedFore);
  } else if (p.x >= w / 3 && p.y >= h / 3) {
    if (backPickable) pick(back, linkedBack);
  } else if (swappable) {
    // The linked variables are swapped too, or the next tick would undo the swap. They are written
    // before setColors, while fore and back still hold the old colours.
    if (linkedFore) *linkedFore = back;
    if (linkedBack) *linkedBack = fore;
    setColors(back, fore);
  }
}
