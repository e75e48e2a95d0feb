// The flood fill engine and its settings: the 4-connected area around a seed whose colours lie
// within a tolerance of the seed's (in RGB or HSV, channel by channel), marked with 255 in the
// picture window's temporary mask by a scan-line fill over an explicit stack of row segments.
// The settings come from the configuration when the object is made and go back when it is
// destroyed.
#pragma once

#include <cstdint>

#include "picture/raster.h"
#include "platform/pm_types.h"

struct PictureWindow;
class KeyValueStore;

class FloodFill {
 public:
  static constexpr int32_t kStackGrowth = 10240;

  // Reads the settings from the store (null: the defaults).
  explicit FloodFill(KeyValueStore* config);
  // Stores the settings.
  ~FloodFill();
  FloodFill(const FloodFill&) = delete;
  FloodFill& operator=(const FloodFill&) = delete;

  void loadSettings();
  void saveSettings();

  // Percent 0..100.
  void setTolerance(int32_t percent);
  // Percent 1..100: the opacity of the paint (0 would mean full strength to the blits, which
  // the dialog's range never meant).
  void setIntensity(int32_t percent);
  void setMaskThreshold(int32_t value);
  // 1 HSV, 0 RGB.
  void setColorMode(int32_t mode);
  void setRgbSwitches(int32_t red, int32_t green, int32_t blue);
  void setHsvSwitches(int32_t hue, int32_t saturation, int32_t value);
  void setThresholdOn(int32_t on);
  int32_t tolerance() const { return tolerance_; }
  int32_t intensity() const { return intensity_; }
  int32_t maskThreshold() const { return maskThreshold_; }
  int32_t colorMode() const { return colorMode_; }
  void rgbSwitches(int32_t* red, int32_t* green, int32_t* blue) const;
  void hsvSwitches(int32_t* hue, int32_t* saturation, int32_t* value) const;
  int32_t thresholdOn() const { return thresholdOn_; }

  // Marks the area around the seed (picture coordinates) in the window's temporary mask and
  // returns its bounds widened by one pixel (left, bottom, right, top); (0, 0, 0, 0) when
  // nothing was filled: a seed outside the picture, or memory ran short.
  void fill(PictureWindow* window, POINTL seed, RECTL* rect);

 private:
  struct Segment {
    int32_t y, left, right, direction;
  };
  // The rows of the three rasters at one y, so that a run is tested without finding its row
  // again for every pixel.
  struct Row {
    const BYTE* source;
    const BYTE* target;
    const BYTE* mask;
  };
  // How pixels are compared: one byte, three bytes, or hue, saturation and value.
  enum Mode { GREY, RGB, HSV };
  void reset();
  void prepareBounds(ColorValue seed);
  void pushSegment(int32_t y, int32_t left, int32_t right, int32_t direction);
  Row rowOf(int32_t y) const;
  bool isFree(const Row& row, int32_t x) const;
  bool hsvMatches(const BYTE* pixel) const;
  // A pixel matches: inside the source, within the bounds and free.
  template <Mode M>
  bool matches(const Row& row, int32_t x) const;
  // The last of the pixels from x on that repeat the matching pixel x and are free (so match as
  // well), found sixteen at a time; x when the next pixel differs.
  int32_t lastRepeat(const Row& row, int32_t x) const;
  void fillSpan(int32_t y, int32_t x0, int32_t x1);
  void pushNeighbours(int32_t y, int32_t x, int32_t e, int32_t direction, int32_t l0, int32_t r0);
  template <Mode M>
  void processSegment(Segment s);
  template <Mode M>
  void seedFill(POINTL seed);

  KeyValueStore* config_ = nullptr;
  Segment* stack_ = nullptr;
  int32_t stackCount_ = 0;
  int32_t stackCapacity_ = 0;
  int32_t tolerance_ = 50;
  int32_t intensity_ = 100;
  int32_t maskThreshold_ = 0;
  // Inclusive bounds of each channel (RGB mode and 8-bit sources), as tables: 1 where a byte
  // value passes the channel (or the channel's switch is off).
  uint8_t passRed_[256] = {}, passGreen_[256] = {}, passBlue_[256] = {};
  double hueLow1_ = 0, hueLow2_ = 0, satLow_ = 0, valueLow_ = 0;
  double hueHigh1_ = 0, hueHigh2_ = 0, satHigh_ = 0, valueHigh_ = 0;
  Raster source_, target_, mask_;
  int32_t error_ = 0;
  int32_t colorMode_ = 1;
  int32_t red_ = 1, green_ = 1, blue_ = 1, hue_ = 1, saturation_ = 1, value_ = 1;
  int32_t thresholdOn_ = 1;
  int32_t useMask_ = 0;
  bool hsv_ = false;
  // Bounds of what was filled.
  int32_t minX_ = 0, maxX_ = -1, minY_ = 0, maxY_ = -1;
  // The last HSV test, for runs of equal pixels.
  mutable uint32_t lastRgb_ = 0xFFFFFFFFu;
  mutable bool lastPass_ = false;
};
