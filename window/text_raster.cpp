// The text tool's renderer: the font made current in the memory presentation space, the text
// drawn into an 8-bit memory bitmap, read back, cropped to its ink, softened and inverted into
// the text raster; and the painting, stamping and caption calls that use that raster.
#include <cmath>
#include <cstring>
#include <string_view>

#include "app/application_record.h"
#include "app/message_box.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "ops/kernels/filter_kernels.h"
#include "ops/kernels/rotate_kernels.h"
#include "picture/blit.h"
#include "window/font_panel.h"
#include "window/mouse_tools.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

namespace {

// The softening of the text's edges: 25 weights, the divisor (0: their sum), the offset and
// the clamp flag. The larger kernel for fonts whose lines are more than 50 pels high.
const int32_t kSoftenLarge[28] = {0, 1, 1, 1, 0, 1, 2, 2, 2, 1, 1, 2, 3, 2, 1, 1, 2, 2, 2, 1,
                                  0, 1, 1, 1, 0, 0, 0, 1};
const int32_t kSoftenSmall[28] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 2, 1, 0, 0, 1, 1, 1, 0,
                                  0, 0, 0, 0, 0, 0, 0, 1};

// The memory bitmap's background reads as 255; anything darker is ink.
constexpr BYTE kBackground = 255;
// Room left around the ink.
constexpr LONG kInkMargin = 3;

int16_t clamp16(LONG v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// The first and last column of a row that hold ink, or false.
bool inkSpan(const BYTE* row, LONG width, LONG* first, LONG* last) {
  LONG x = 0;
  while (x < width && row[x] == kBackground) ++x;
  if (x == width) return false;
  LONG e = width - 1;
  while (row[e] == kBackground) --e;
  *first = x;
  *last = e;
  return true;
}

// A 24-bit raster of the size, zeroed; false (the raster unchanged) when memory is short.
bool resizeStamp(Raster& stamp, int32_t width, int32_t height) {
  Raster fresh;
  if (!allocRaster(fresh, width, height, 24, true)) return false;
  releaseRaster(stamp);
  stamp = fresh;
  return true;
}

}  // namespace

// ---- The font ----

int32_t FontPanel::setFont(const FATTRS& attrs, int32_t size, int32_t antialias, double angle,
                           int32_t intensity) {
  takeFont(attrs, size, antialias, angle, intensity);
  if (!hps_) return 0;
  renderPending_ = false;
  return render();
}

const Raster& FontPanel::renderedRaster() {
  if (renderPending_ && hps_) {
    renderPending_ = false;
    render();
  }
  return textRaster_;
}

void FontPanel::takeFont(const FATTRS& attrs, int32_t size, int32_t antialias, double angle,
                         int32_t intensity) {
  fontAttrs_ = attrs;
  fontAttrs_.lMatch = 0;  // a stored match number means nothing to this font engine
  fontSize_ = size < 1 ? 1 : size > 999 ? 999 : size;
  antialias_ = antialias ? 1 : 0;
  angle_ = std::isfinite(angle) ? angle : 0.0;
  intensity_ = static_cast<uint8_t>(intensity < 1 ? 1 : intensity > 100 ? 100 : intensity);
  if (!hps_) return;
  // Creating the selected identifier again replaces its font in this presentation space.
  GpiCreateLogFont(hps_, nullptr, 1, &fontAttrs_);
  charBox_ = SIZEF{MAKEFIXED(fontSize_, 0), MAKEFIXED(fontSize_, 0)};
  GpiSetCharBox(hps_, &charBox_);
  GpiSetCharSet(hps_, 1);
  std::memset(&fontMetrics_, 0, sizeof fontMetrics_);
  GpiQueryFontMetrics(hps_, sizeof fontMetrics_, &fontMetrics_);
  averageWidth_ = clamp16(fontMetrics_.lAveCharWidth);
  maxBaselineExtent_ = clamp16(fontMetrics_.lMaxBaselineExt);
  emHeight_ = clamp16(fontMetrics_.lEmHeight);
  maxDescender_ = clamp16(fontMetrics_.lMaxDescender);
  firstChar_ = fontMetrics_.sFirstChar;
  LONG count = static_cast<LONG>(fontMetrics_.sLastChar) - fontMetrics_.sFirstChar + 1;
  widthCount_ = count < 0 ? 0 : count > kWidthTableSize ? kWidthTableSize : count;
  if (!GpiQueryWidthTable(hps_, firstChar_, widthCount_, widthTable_)) widthCount_ = 0;
}

int32_t FontPanel::setTextAndFont(const char* text, const FATTRS& attrs, int32_t size,
                                  int32_t antialias, double angle, int32_t intensity) {
  if (text) {
    setText(text);
  } else if (window_) {
    char entered[kTextSize];
    WinQueryDlgItemText(window_, 301, sizeof entered, entered);
    setText(entered);
  }
  return setFont(attrs, size, antialias, angle, intensity);
}

void FontPanel::setText(const char* text) { utf8CopyTruncated(text_, sizeof text_, text ? text : ""); }

FATTRS FontPanel::queryFontAttrs() {
  FATTRS attrs{};
  if (!hps_ || !GpiQueryLogicalFont(hps_, 0, nullptr, &attrs, sizeof attrs)) std::memset(&attrs, 0, sizeof attrs);
  return attrs;
}

int32_t FontPanel::textWidth(const char* text) {
  POINTL box[TXTBOX_COUNT] = {};
  if (!hps_ || !text) return 0;
  if (!GpiQueryTextBox(hps_, static_cast<LONG>(std::strlen(text)), text, TXTBOX_COUNT, box)) return 0;
  return box[TXTBOX_CONCAT].x;
}

// ---- Rendering ----

// Characters the width table does not cover are measured one by one; the average width stands
// for one that cannot be measured.
LONG FontPanel::charWidth(uint32_t codePoint) const {
  const int64_t index = static_cast<int64_t>(codePoint) - firstChar_;
  if (index >= 0 && index < widthCount_) return widthTable_[index];
  LONG width = 0;
  if (hps_ && GpiQueryWidthTable(hps_, static_cast<LONG>(codePoint), 1, &width) && width > 0) return width;
  return averageWidth_ > 0 ? averageWidth_ : 0;
}

LONG FontPanel::estimatedWidth() const {
  std::string_view rest(text_);
  int64_t width = 6;
  while (!rest.empty() && width < kMaxRasterSide) {
    size_t used = 0;
    width += charWidth(utf8Decode(rest, &used));
    rest.remove_prefix(used ? used : 1);
  }
  return static_cast<LONG>(width < kMaxRasterSide ? width : kMaxRasterSide);
}

int32_t FontPanel::render() {
  if (!bitmapInfo_) return 0;
  std::memset(bitmapInfo_, 0, sizeof(BITMAPINFO2));
  LONG width = estimatedWidth();
  LONG height = maxBaselineExtent_ + 6;
  POINTL start{3, maxDescender_ + 3};
  if (angle_ != 0.0) {
    const POINTL centre{width / 2, height / 2};
    const RECTL box = rotatedBounds(RECTL{0, 0, width, height}, angle_, centre);
    width = box.xRight - box.xLeft;
    height = box.yTop - box.yBottom;
    const POINTL turned = rotatePoint(start.x, start.y, angle_, centre.x, centre.y);
    start = POINTL{turned.x - box.xLeft, turned.y - box.yBottom};
  }
  const GRADIENTL direction{static_cast<LONG>(std::trunc(std::cos(angle_) * 1000)),
                            static_cast<LONG>(std::trunc(std::sin(angle_) * 1000))};
  GpiSetCharAngle(hps_, &direction);
  const int32_t result = renderBitmap(width, height, start);
  if (result) traceOutline();
  return result;
}

// The bitmap is made a tenth larger than the estimate, so that the ink of glyphs that reach
// past their advance is not cut.
int32_t FontPanel::renderBitmap(LONG width, LONG height, POINTL start) {
  const double cx = width * 1.1, cy = height * 1.1;
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  header.cx = cx < 40 ? 40 : cx > kMaxRasterSide ? kMaxRasterSide + 1 : static_cast<ULONG>(cx);
  header.cy = cy < 10 ? 10 : cy > kMaxRasterSide ? kMaxRasterSide + 1 : static_cast<ULONG>(cy);
  header.cPlanes = 1;
  header.cBitCount = 8;
  GpiSetBitmap(hps_, 0);
  const bool fits = header.cx <= static_cast<ULONG>(kMaxRasterSide) && header.cy <= static_cast<ULONG>(kMaxRasterSide);
  const HBITMAP bitmap = fits ? GpiCreateBitmap(hps_, &header, 0, nullptr, nullptr) : 0;
  if (!bitmap) {
    showMessage("FEHLER_KEIN_SPEICHER", "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN",
                kMessageError);
    return useFallbackRaster();
  }
  GpiSetBitmap(hps_, bitmap);
  GpiErase(hps_);
  GpiCharStringAt(hps_, &start, static_cast<LONG>(std::strlen(text_)), text_);
  const LONG w = static_cast<LONG>(header.cx), h = static_cast<LONG>(header.cy);
  const LONG rowBytes = bytesPerLineFor(w, 8);
  BYTE* pixels = static_cast<BYTE*>(memoryManager().alloc(checkedBlockSize(static_cast<uint64_t>(rowBytes),
                                                                           static_cast<uint64_t>(h)),
                                                          true));
  int32_t result = 0;
  if (pixels) {
    bitmapInfo_->cbFix = sizeof(BITMAPINFOHEADER2);
    bitmapInfo_->cx = header.cx;
    bitmapInfo_->cy = header.cy;
    bitmapInfo_->cPlanes = 1;
    bitmapInfo_->cBitCount = 8;
    if (GpiQueryBitmapBits(hps_, 0, h, pixels, bitmapInfo_) == h) result = cropInto(pixels, w, h, rowBytes);
    // cropInto keeps the block only when it became the text raster itself.
    if (textRaster_.data != pixels) memoryManager().release(pixels);
  }
  if (result) finishRaster();
  GpiSetBitmap(hps_, 0);
  GpiDeleteBitmap(bitmap);
  return result;
}

// The ink's box widened by the margin and clipped to the bitmap becomes the text raster. A
// text without ink (empty or blank) gives one pixel of background.
int32_t FontPanel::cropInto(const BYTE* pixels, LONG width, LONG height, LONG rowBytes) {
  LONG left = width, right = -1, bottom = height, top = -1;
  for (LONG y = 0; y < height; ++y) {
    LONG first, last;
    if (!inkSpan(pixels + static_cast<ptrdiff_t>(y) * rowBytes, width, &first, &last)) continue;
    if (first < left) left = first;
    if (last > right) right = last;
    if (y < bottom) bottom = y;
    top = y;
  }
  Raster cropped;
  if (right < 0) {
    if (!allocRaster(cropped, 1, 1, 8, false)) return 0;
    cropped.data[0] = kBackground;
  } else {
    left = left - kInkMargin < 0 ? 0 : left - kInkMargin;
    bottom = bottom - kInkMargin < 0 ? 0 : bottom - kInkMargin;
    right = right + kInkMargin >= width ? width - 1 : right + kInkMargin;
    top = top + kInkMargin >= height ? height - 1 : top + kInkMargin;
    const LONG cw = right - left + 1, ch = top - bottom + 1;
    if (cw == width && ch == height) {
      cropped.data = const_cast<BYTE*>(pixels);
      cropped.width = width;
      cropped.height = height;
      cropped.bytesPerLine = rowBytes;
      cropped.bitsPerPixel = 8;
    } else {
      if (!allocRaster(cropped, cw, ch, 8, false)) return 0;
      std::memset(cropped.data, kBackground, rasterByteSize(cropped));
      for (LONG y = 0; y < ch; ++y)
        std::memcpy(rowAt(cropped, y), pixels + static_cast<ptrdiff_t>(bottom + y) * rowBytes + left,
                    static_cast<size_t>(cw));
    }
  }
  releaseRaster(textRaster_);
  textRaster_ = cropped;
  return 1;
}

// Softens, gives the stamp the text raster's size (cleared to black when the size changed) and
// turns the ink into 255 on a background of 0.
void FontPanel::finishRaster() {
  if (antialias_) convolve5x5Raster(textRaster_, maxBaselineExtent_ > 50 ? kSoftenLarge : kSoftenSmall);
  if (!sameSize(stampRaster_, textRaster_)) {
    if (!resizeStamp(stampRaster_, textRaster_.width, textRaster_.height) && stampRaster_.data)
      std::memset(stampRaster_.data, 0, rasterByteSize(stampRaster_));
  }
  invertRect8(textRaster_, nullptr);
}

// Without a bitmap the previous raster stays; a panel that never had one gets 50 x 50 pels
// without ink.
int32_t FontPanel::useFallbackRaster() {
  if (textRaster_.data) return 1;
  if (!allocRaster(textRaster_, 50, 50, 8, true)) {
    textRaster_ = Raster();
    return 0;
  }
  return 1;
}

void FontPanel::traceOutline() {
  pointListRelease(outline_);
  outline_ = traceContours(&textRaster_);
  if (!outline_) outline_ = pointListCreate();
}

// ---- Painting ----

RECTL FontPanel::centredRect(POINTL p, int32_t width, int32_t height) const {
  const LONG x = p.x - width / 2, y = p.y - height / 2;
  return RECTL{x, y, x + width, y + height};
}

int32_t FontPanel::paintText(PictureWindow* w, POINTL point, ColorValue color, RECTL* rect,
                             int32_t keepFlags) {
  renderedRaster();
  const RECTL covered = centredRect(point, textRaster_.width, textRaster_.height);
  if (rect) *rect = covered;
  if (!w || !textRaster_.data) return 0;
  if (!w->undo) w->undo = new (std::nothrow) UndoHistory();
  POINTL shapePoint{0, 0};
  RECTL clipped = covered;
  if (w->editMask) {
    if (!w->mask.data) PictureWindow::allocMasks(w, ALLOC_MASK);
    saveUndoTiles(w, covered, UNDO_PLANE_MASK);
    return paintColorMasked(color, &textRaster_, &shapePoint, &w->mask, nullptr, &clipped, nullptr,
                            intensity_, 0);
  }
  saveUndoTiles(w, covered, UNDO_PLANE_PICTURE);
  const Raster* destMask = w->useMask && w->mask.data ? &w->mask : nullptr;
  return paintColorMasked(color, &textRaster_, &shapePoint, &w->picture, destMask, &clipped, nullptr,
                          intensity_, keepFlags);
}

int32_t FontPanel::stampText(PictureWindow* w, POINTL point, RECTL* rect, int32_t keepFlags) {
  renderedRaster();
  const RECTL covered = centredRect(point, textRaster_.width, textRaster_.height);
  if (rect) *rect = covered;
  // The stamp keeps its old size when it could not follow a rendering; its pixels would not
  // line up with the text raster then.
  if (!w || !textRaster_.data || !stampRaster_.data || !sameSize(stampRaster_, textRaster_)) return 0;
  if (!w->undo) w->undo = new (std::nothrow) UndoHistory();
  const RECTL source{0, 0, textRaster_.width, textRaster_.height};
  if (w->editMask) {
    if (!w->mask.data) PictureWindow::allocMasks(w, ALLOC_MASK);
    saveUndoTiles(w, covered, UNDO_PLANE_MASK);
    return blitMasked(&stampRaster_, &textRaster_, source, &w->mask, nullptr, covered.xLeft,
                      covered.yBottom, nullptr, intensity_, 0);
  }
  saveUndoTiles(w, covered, UNDO_PLANE_PICTURE);
  const Raster* destMask = w->useMask && w->mask.data ? &w->mask : nullptr;
  return blitMasked(&stampRaster_, &textRaster_, source, &w->picture, destMask, covered.xLeft,
                    covered.yBottom, nullptr, intensity_, keepFlags);
}

void FontPanel::fillStamp(PictureWindow* w, POINTL point) {
  if (!w) return;
  renderedRaster();
  const RECTL area = centredRect(point, stampRaster_.width, stampRaster_.height);
  if ((!stampRaster_.data || !sameSize(stampRaster_, textRaster_)) && textRaster_.data)
    resizeStamp(stampRaster_, textRaster_.width, textRaster_.height);
  if (!stampRaster_.data) return;
  const Raster* source = w->editMask ? &w->mask : (w->showFlags & 1) ? &w->picture : &w->mask;
  blitMasked(source, nullptr, area, &stampRaster_, nullptr, 0, 0, nullptr, 100, 0);
}

int32_t FontPanel::stampTextAt(const Raster& target, POINTL point, ColorValue color, RECTL* covered,
                               int32_t keepFlags) {
  renderedRaster();
  const RECTL area = centredRect(point, textRaster_.width, textRaster_.height);
  if (covered) *covered = area;
  if (!textRaster_.data) return 0;
  POINTL shapePoint{0, 0};
  RECTL clipped = area;
  return paintColorMasked(color, &textRaster_, &shapePoint, &target, nullptr, &clipped, nullptr,
                          intensity_, keepFlags);
}
