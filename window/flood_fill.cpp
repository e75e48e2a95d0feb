/*
 * Marks the connected area around a seed pixel in a picture window's temporary mask. A fill resets
 * the working state, picks the source, target and mask rasters, turns the seed's colour and the
 * tolerance into bounds, fills the seed's row and then works through a stack of row segments until
 * it is empty. The target raster doubles as the record of visited pixels: a pixel marked 255 no
 * longer matches, which is what ends the search. A failed allocation sets error_, which stops
 * further pushes and the main loop. The settings outlive the single fill and are written back on
 * destruction.
 */
#include "window/flood_fill.h"

#include <algorithm>
#include <cstring>

#include "app/message_box.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "picture/color_models.h"
#include "window/picture_window.h"

namespace {

// The size of a Segment, four 32-bit integers. The stack's allocations are computed from it, so it
// must change together with that struct.
constexpr size_t kSegmentBytes = 16;

void showFillShortage() {
  showMessage("FloodFill_ERROR", "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN",
              kMessageError);
}

int32_t clampValue(long v, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(std::max<long>(lo, std::min<long>(hi, v)));
}

}  // namespace

FloodFill::FloodFill(KeyValueStore* config) : config_(config) { loadSettings(); }

FloodFill::~FloodFill() { saveSettings(); }

// Meant for a new object or one whose saveSettings has run: the stack pointer is cleared here
// without a release, and reset then allocates a new block.
void FloodFill::loadSettings() {
  stack_ = nullptr;
  stackCount_ = stackCapacity_ = 0;
  reset();
  const KeyValueStore* c = config_;
  // The default -1 has every bit set, so without a stored value all switches are on. A stored 71
  // (64 + 7) means red, green, blue and the threshold on, and hue, saturation and value off.
  const long bits = c ? c->getLong("CONFIG_FF_RGBHSV", -1) : -1;
  setRgbSwitches((bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0);
  setHsvSwitches((bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0);
  setThresholdOn((bits & 64) != 0);
  setColorMode(static_cast<int32_t>(c ? c->getLong("CONFIG_FFCOLORMODE", 1) : 1));
  setTolerance(clampValue(c ? c->getLong("CONFIG_FFTOLERANZ", 50) : 50, 0, 100));
  // A stored 0 passes this clamp, but setIntensity raises it to 1.
  setIntensity(clampValue(c ? c->getLong("CONFIG_FFINTENS", 100) : 100, 0, 100));
  setMaskThreshold(clampValue(c ? c->getLong("CONFIG_FFMASKTHRESHOLD", 0) : 0, 0, 255));
}

void FloodFill::saveSettings() {
  if (config_) {
    const long bits = (red_ ? 1 : 0) | (green_ ? 2 : 0) | (blue_ ? 4 : 0) | (hue_ ? 8 : 0) |
                      (saturation_ ? 16 : 0) | (value_ ? 32 : 0) | (thresholdOn_ ? 64 : 0);
    config_->setLong("CONFIG_FF_RGBHSV", bits);
    config_->setLong("CONFIG_FFCOLORMODE", colorMode_);
    config_->setLong("CONFIG_FFTOLERANZ", tolerance_);
    config_->setLong("CONFIG_FFINTENS", intensity_);
    config_->setLong("CONFIG_FFMASKTHRESHOLD", maskThreshold_);
  }
  // Saving also gives up the stack. A later fill still works, because reset allocates a new one
  // when the pointer is null.
  if (stack_) memoryManager().release(stack_);
  stack_ = nullptr;
  stackCount_ = stackCapacity_ = 0;
}

void FloodFill::setTolerance(int32_t p) { tolerance_ = clampValue(p, 0, 100); }
void FloodFill::setIntensity(int32_t p) { intensity_ = clampValue(p, 1, 100); }
void FloodFill::setMaskThreshold(int32_t v) { maskThreshold_ = clampValue(v, 0, 255); }
void FloodFill::setColorMode(int32_t m) { colorMode_ = m ? 1 : 0; }
void FloodFill::setRgbSwitches(int32_t r, int32_t g, int32_t b) {
  red_ = r ? 1 : 0;
  green_ = g ? 1 : 0;
  blue_ = b ? 1 : 0;
}
void FloodFill::setHsvSwitches(int32_t h, int32_t s, int32_t v) {
  hue_ = h ? 1 : 0;
  saturation_ = s ? 1 : 0;
  value_ = v ? 1 : 0;
}
void FloodFill::setThresholdOn(int32_t on) { thresholdOn_ = on ? 1 : 0; }
void FloodFill::rgbSwitches(int32_t* r, int32_t* g, int32_t* b) const {
  *r = red_;
  *g = green_;
  *b = blue_;
}
void FloodFill::hsvSwitches(int32_t* h, int32_t* s, int32_t* v) const {
  *h = hue_;
  *s = saturation_;
  *v = value_;
}

// Prepares the state for one fill. The stack block is kept between fills, but one that grew beyond
// kStackGrowth segments is cut back to that size, so a single large fill does not hold its memory
// for good.
void FloodFill::reset() {
  error_ = 0;
  rrmem& mm = memoryManager();
  if (!stack_) {
    stackCapacity_ = kStackGrowth;
    stack_ = static_cast<Segment*>(mm.alloc(kStackGrowth * kSegmentBytes, true));
    if (!stack_) {
      stackCapacity_ = 0;
      error_ = 1;
    }
  } else if (stackCapacity_ > kStackGrowth) {
    auto* trimmed = static_cast<Segment*>(mm.realloc(stack_, kStackGrowth * kSegmentBytes));
    if (trimmed) {
      stack_ = trimmed;
      stackCapacity_ = kStackGrowth;
    } else {
      showFillShortage();
      error_ = 1;
    }
  }
  stackCount_ = 0;
  useMask_ = 0;
  std::memset(passRed_, 0, sizeof passRed_);
  std::memset(passGreen_, 0, sizeof passGreen_);
  std::memset(passBlue_, 0, sizeof passBlue_);
  hueLow1_ = hueLow2_ = satLow_ = valueLow_ = 0;
  hueHigh1_ = hueHigh2_ = satHigh_ = valueHigh_ = 0;
  source_ = target_ = mask_ = Raster{};
  // A packed pixel uses 24 bits and can't equal this value, so the first HSV test of a fill is
  // computed afresh and not answered from the previous fill's bounds.
  lastRgb_ = 0xFFFFFFFFu;
}

void FloodFill::prepareBounds(ColorValue seed) {
  // An 8-bit source is compared through the tables even when the HSV mode is set.
  hsv_ = colorMode_ && source_.bitsPerPixel == 24;
  if (hsv_) {
    const double t = tolerance_ * 0.01;
    double h, s, v;
    rgbToHsv(colorRed(seed) * (1.0 / 255), colorGreen(seed) * (1.0 / 255),
             colorBlue(seed) * (1.0 / 255), &h, &s, &v);
    // From 50 percent on, the tolerance of 180 degrees either way covers the whole circle. The
    // lower bound of -1 also admits grey pixels, whose hue is set to -1.
    if (t >= 0.5) {
      hueLow1_ = hueLow2_ = -1;
      hueHigh1_ = hueHigh2_ = 360;
    } else {
      hueLow1_ = hueLow2_ = h - 360 * t;
      hueHigh1_ = hueHigh2_ = h + 360 * t;
      // Hue is circular, so a range that crosses 0 or 360 is split in two. With a tolerance of 10
      // percent (36 degrees), hue 10 gives 0..46 and 334..360, and hue 350 gives 314..360 and
      // 0..26. Without a crossing both ranges are the same.
      if (hueLow1_ < 0) {
        hueLow1_ = 0;
        hueHigh1_ = h + 360 * t;
        hueLow2_ = h - 360 * t + 360;
        hueHigh2_ = 360;
      } else if (hueHigh1_ > 360) {
        hueLow1_ = h - 360 * t;
        hueHigh1_ = 360;
        hueLow2_ = 0;
        hueHigh2_ = h + 360 * t - 360;
      }
    }
    // A grey seed lets only grey pixels (hue -1) through the hue test.
    if (s <= 0.001) hueLow1_ = hueLow2_ = hueHigh1_ = hueHigh2_ = -1;
    satLow_ = std::max(0.0, s - t);
    satHigh_ = std::min(1.0, s + t);
    valueLow_ = std::max(0.0, v - t);
    valueHigh_ = std::min(1.0, v + t);
    return;
  }
  // Percent to byte steps, rounded down: 10 percent gives 25, so a seed channel of 200 passes
  // 175..225.
  const int d = static_cast<int>(tolerance_ * 2.55);
  // An 8-bit source is compared by its one value, whatever the switches say.
  const bool grey = source_.bitsPerPixel == 8;
  auto table = [d](uint8_t* pass, int c, bool on) {
    const int lo = std::max(0, c - d), hi = std::min(255, c + d);
    for (int v = 0; v < 256; ++v) pass[v] = (!on || (v >= lo && v <= hi)) ? 1 : 0;
  };
  // The grey comparison reads the red table alone, so that table is bounded for an 8-bit source
  // even with the red switch off. A channel that is switched off gets a table full of ones.
  table(passRed_, colorRed(seed), grey || red_);
  table(passGreen_, colorGreen(seed), !grey && green_);
  table(passBlue_, colorBlue(seed), !grey && blue_);
}

void FloodFill::pushSegment(int32_t y, int32_t left, int32_t right, int32_t direction) {
  if (error_) return;
  if (stackCount_ >= stackCapacity_) {
    // Grows by a fixed step of kStackGrowth segments. A count beyond INT32_MAX gives 0 bytes and
    // is handled like a failed allocation: one message, then error_ silences the pushes that
    // follow.
    const int64_t capacity = static_cast<int64_t>(stackCapacity_) + kStackGrowth;
    const size_t bytes = capacity > INT32_MAX ? 0 : checkedBlockSize(static_cast<uint64_t>(capacity), kSegmentBytes);
    auto* grown = bytes ? static_cast<Segment*>(memoryManager().realloc(stack_, bytes)) : nullptr;
    if (!grown) {
      showFillShortage();
      error_ = 1;
      return;
    }
    stack_ = grown;
    stackCapacity_ = static_cast<int32_t>(capacity);
  }
  stack_[stackCount_++] = Segment{y, left, right, direction};
}

FloodFill::Row FloodFill::rowOf(int32_t y) const {
  return Row{rowAt(source_, y), rowAt(target_, y), useMask_ ? rowAt(mask_, y) : nullptr};
}

bool FloodFill::isFree(const Row& row, int32_t x) const {
  // The mask row is null unless useMask_ is set, so the flag has to be tested before the row is
  // read.
  return row.target[x] != 255 && (!useMask_ || row.mask[x] >= maskThreshold_);
}

bool FloodFill::hsvMatches(const BYTE* p) const {
  const uint32_t rgb = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16;
  // Areas are mostly runs of equal pixels: the last answer is kept.
  if (rgb == lastRgb_) return lastPass_;
  double h, s, v;
  rgbToHsv(p[2] * (1.0 / 255), p[1] * (1.0 / 255), p[0] * (1.0 / 255), &h, &s, &v);
  // Same convention as in prepareBounds: a pixel with almost no saturation has no usable hue and
  // counts as -1, so it passes the hue test for a grey seed or a tolerance of at least 50 percent.
  if (s <= 0.001) h = -1;
  bool pass = !value_ || (v >= valueLow_ && v <= valueHigh_);
  pass = pass && (!saturation_ || (s >= satLow_ && s <= satHigh_));
  pass = pass && (!hue_ || (h >= hueLow1_ && h <= hueHigh1_) || (h >= hueLow2_ && h <= hueHigh2_));
  lastRgb_ = rgb;
  lastPass_ = pass;
  return pass;
}

template <FloodFill::Mode M>
bool FloodFill::matches(const Row& row, int32_t x) const {
  // The range test must come first. Callers extend runs by asking for the pixel beyond either end,
  // so x may be -1 or the width, and the rows must not be read there.
  if (x < 0 || x >= source_.width || !isFree(row, x)) return false;
  if (M == GREY) return passRed_[row.source[x]] != 0;
  const BYTE* p = row.source + static_cast<ptrdiff_t>(x) * 3;
  // The table entries are 0 or 1, so the bitwise product is a plain "all three pass" without a
  // branch for each channel.
  if (M == RGB) return (passBlue_[p[0]] & passGreen_[p[1]] & passRed_[p[2]]) != 0;
  return hsvMatches(p);
}

namespace {

// Copying the bytes allows a read from an address that is not a multiple of 8, as pixel addresses
// often are.
uint64_t word64(const BYTE* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Pixels x + 1 to x + 16 of px bytes each are each equal to the one before them, that is all
// equal to pixel x (the bytes from pixel x + 1 on equal those from pixel x on).
template <size_t PX>
bool sixteenRepeat(const BYTE* p) {
  bool same = true;
  // For three-byte pixels this compares six words, 48 bytes or sixteen pixels, with the same
  // stretch moved on by one pixel. It reads up to the end of pixel x + 16.
  for (size_t i = 0; i < 2 * PX; ++i) same &= word64(p + 8 * i) == word64(p + PX + 8 * i);
  return same;
}

}  // namespace

int32_t FloodFill::lastRepeat(const Row& row, int32_t x) const {
  // Matching depends on the pixel's bytes, its mark and its mask value: with no mask, a free
  // pixel equal to a matching one matches too.
  if (useMask_) return x;
  const bool wide = source_.bitsPerPixel == 24;
  const size_t px = wide ? 3 : 1;
  const BYTE* p = row.source + static_cast<size_t>(x) * px;
  // A cheap look at the next pixel first, so that areas without equal neighbours don't pay for the
  // wide comparison.
  if (x + 1 >= source_.width || std::memcmp(p, p + px, px) != 0) return x;
  // Pixel x + 16 must lie in the row because the comparison reads it. In a uniform row 40 wide, x
  // goes from 0 to 16 to 32 and stops; the caller tests the remaining pixels one at a time.
  while (x + 16 < source_.width) {
    p = row.source + static_cast<size_t>(x) * px;
    const BYTE* t = row.target + x + 1;
    // Stricter than isFree: a single non-zero mark among the sixteen ends the jump and leaves the
    // decision to matches.
    if ((word64(t) | word64(t + 8)) != 0) break;
    if (!(wide ? sixteenRepeat<3>(p) : sixteenRepeat<1>(p))) break;
    x += 16;
  }
  return x;
}

// Marks x0..x1 inclusive and widens the recorded bounds, from which fill makes its result.
void FloodFill::fillSpan(int32_t y, int32_t x0, int32_t x1) {
  if (y < 0 || y >= source_.height) return;
  x0 = std::max(0, std::min(x0, target_.width - 1));
  x1 = std::max(0, std::min(x1, target_.width - 1));
  if (x1 < x0) return;
  std::memset(rowAt(target_, y) + x0, 255, static_cast<size_t>(x1 - x0 + 1));
  minX_ = std::min(minX_, x0);
  maxX_ = std::max(maxX_, x1);
  minY_ = std::min(minY_, y);
  maxY_ = std::max(maxY_, y);
}

// Queues the rows next to the filled run x..e; l0..r0 is the span in the parent row that led here,
// and a non-zero direction means increasing y. With a parent span of 10..20 and a run of 5..30,
// the pieces 5..8 and 22..30 go back to the parent row and 5..30 goes on. The pixels 9 and 21 are
// left out because the one beside a parent span was filled already or did not match.
void FloodFill::pushNeighbours(int32_t y, int32_t x, int32_t e, int32_t direction, int32_t l0,
                               int32_t r0) {
  const int32_t last = source_.height - 1;
  // The parts of the run beyond the parent span are pushed back towards the parent row; the
  // parent span itself was filled already.
  const int32_t back = direction ? y - 1 : y + 1;
  const bool backInside = direction ? y > 0 : y < last;
  if (backInside) {
    if (x + 1 < l0) pushSegment(back, x, l0 - 2, !direction);
    if (e - 1 > r0) pushSegment(back, r0 + 2, e, !direction);
  }
  const bool onInside = direction ? y < last : y > 0;
  if (onInside) pushSegment(direction ? y + 1 : y - 1, x, e, direction);
}

// Fits the segment to the matching pixels of its row and fills the runs found there. An end that
// matches is pushed outwards as far as the match goes; one that does not is drawn in. Segments may
// overlap areas filled since they were pushed: those pixels carry the mark 255 and no longer
// match.
template <FloodFill::Mode M>
void FloodFill::processSegment(Segment s) {
  const int32_t y = s.y, l0 = s.left, r0 = s.right;
  // A segment outside the raster finds no match.
  if (y < 0 || y >= source_.height) return;
  const Row row = rowOf(y);
  int32_t l = s.left, r = s.right;
  if (matches<M>(row, r)) {
    while (matches<M>(row, r + 1)) ++r;
  } else {
    while (!matches<M>(row, r) && r > l) --r;
  }
  if (matches<M>(row, l)) {
    while (matches<M>(row, l - 1)) --l;
  } else {
    while (!matches<M>(row, l) && r > l) ++l;
  }
  // Both ends have met without finding a match, so the row has nothing to fill here.
  if (!matches<M>(row, l)) return;
  int32_t x = l;
  while (x <= r) {
    // Alternates the jump over equal pixels with a single test of the pixel after it, so a run
    // goes on through differing colours that still lie within the bounds.
    int32_t e = lastRepeat(row, x);
    while (matches<M>(row, e + 1)) e = lastRepeat(row, e + 1);
    fillSpan(y, x, e);
    pushNeighbours(y, x, e, s.direction, l0, r0);
    // Moves on over the gap to the next run. The right end r matches, so the skip stops on a
    // matching pixel at the latest there.
    x = e + 1;
    while (!matches<M>(row, x) && x < r) ++x;
  }
}

template <FloodFill::Mode M>
void FloodFill::seedFill(POINTL seed) {
  const Row row = rowOf(seed.y);
  int32_t left = seed.x, right = seed.x;
  while (matches<M>(row, left - 1)) --left;
  right = lastRepeat(row, right);
  while (matches<M>(row, right + 1)) right = lastRepeat(row, right + 1);
  fillSpan(seed.y, left, right);
  // The row above is pushed only if it exists. For a seed in row 0 the segment below gets y = -1,
  // which processSegment drops.
  if (seed.y < source_.height - 1) pushSegment(seed.y + 1, left, right, 1);
  pushSegment(seed.y - 1, left, right, 0);
  while (stackCount_ > 0 && !error_) processSegment<M>(stack_[--stackCount_]);
}

void FloodFill::fill(PictureWindow* w, POINTL seed, RECTL* rect) {
  *rect = RECTL{0, 0, 0, 0};
  reset();
  if (error_ || !w) return;
  // When the mask itself is being edited, it is the raster whose values are compared, and the mask
  // threshold is not applied.
  if (w->editMask) {
    PictureWindow::allocMasks(w, ALLOC_MASK);
    source_ = w->mask;
  } else {
    source_ = w->picture;
  }
  // The temporary mask has to be allocated before it is copied into target_, since the copy takes
  // the data pointer with it. Marks written through target_ land in the window's own mask.
  PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
  target_ = w->tempMask;
  mask_ = w->mask;
  // Without either raster (memory ran short, the message is shown) nothing is filled.
  if (!source_.data || !isDepth8or24(&source_) || !target_.data || !sameSize(target_, source_))
    return;
  useMask_ = thresholdOn_ && fitsAsMask(&mask_, source_) && !w->editMask;
  ColorValue color = 0;
  if (!readPixel(&color, seed, &source_)) return;
  prepareBounds(color);
  // Reversed start values, so that the first span filled sets all four bounds; maxX_ still at -1
  // means that nothing was marked.
  minX_ = minY_ = INT32_MAX;
  maxX_ = maxY_ = -1;

  // The comparison is chosen once for the whole fill, and the loops are instantiated for each
  // mode, so no pixel test has to look the mode up again.
  if (source_.bitsPerPixel == 8)
    seedFill<GREY>(seed);
  else if (hsv_)
    seedFill<HSV>(seed);
  else
    seedFill<RGB>(seed);

  // When the stack could not grow, the rectangle stays empty although spans filled before that
  // remain marked. Otherwise it is one pixel wider on each side, so its left or bottom can be -1
  // at the picture's edge.
  if (error_ || maxX_ < 0) return;
  *rect = RECTL{minX_ - 1, minY_ - 1, maxX_ + 1, maxY_ + 1};
}
