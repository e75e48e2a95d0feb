// The text tool: one line of text in a chosen font, size and angle rendered into an 8-bit text
// raster (255 ink, 0 around it, soft edges with antialiasing), which the coloured text tool
// paints through and the text stamp copies through, and the panel of its settings in the tool
// dialog host. The captions of overview pictures and compositions borrow the renderer with
// their own font and give the text tool its settings back afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/tool_dialog.h"
#include "picture/point_list.h"
#include "picture/raster.h"
#include "platform/pm.h"

struct PictureWindow;

class FontPanel : public ToolDialog {
 public:
  static constexpr ULONG kTemplateId = 300;
  // The text buffer, with its terminator.
  static constexpr size_t kTextSize = 2048;
  // Widths of the font's characters from its first one on.
  static constexpr int32_t kWidthTableSize = 256;

  // Loads the panel into the host, makes its memory presentation space and takes the stored
  // settings; their text is rendered when the panel is first shown or its raster first used, so
  // that a large stored text costs nothing at start.
  FontPanel();
  // Stores the settings.
  ~FontPanel() override;

  // Shows the panel in the tool dialog host.
  void show();
  // The six configuration keys; loading makes their font current and leaves the rendering until
  // the raster is needed.
  void loadSettings();
  void saveSettings();

  // Takes the values (intensity clamped to 1..100), makes the font current and renders; 1 on
  // success, 0 when the text raster could not be made.
  int32_t setFont(const FATTRS& attrs, int32_t size, int32_t antialias, double angle, int32_t intensity);
  // The text (at most 2047 bytes, cut on a character boundary; null: the entry field's text),
  // then setFont.
  int32_t setTextAndFont(const char* text, const FATTRS& attrs, int32_t size, int32_t antialias,
                         double angle, int32_t intensity);
  // Runs the font dialog; 1 when the user chose a font (attributes and size taken, nothing
  // rendered), else 0.
  int32_t chooseFont();
  // The attributes of the presentation space's default font, all zero when it has none.
  FATTRS queryFontAttrs();
  // The advance of the text in the current font, size and angle (its concatenation point's x).
  int32_t textWidth(const char* text);

  // The rasters and the outline, rendered first when the settings were taken without it.
  int32_t textRasterWidth() { return renderedRaster().width; }
  int32_t textRasterHeight() { return renderedRaster().height; }
  const Raster& textRaster() { return renderedRaster(); }
  const Raster& stampRaster() {
    renderedRaster();
    return stampRaster_;
  }
  const PointList* outline() {
    renderedRaster();
    return outline_;
  }
  const FATTRS& fontAttrs() const { return fontAttrs_; }
  int32_t fontSize() const { return fontSize_; }
  const FONTMETRICS& fontMetrics() const { return fontMetrics_; }
  const char* text() const { return text_; }
  double angle() const { return angle_; }
  int32_t intensity() const { return intensity_; }
  int32_t antialias() const { return antialias_; }

  // Coloured text centred on the picture point, into the mask when the window's tools modify
  // it (made when missing) or else into the picture; the undo tiles are saved first. The
  // result of the paint (0: nothing painted); *rect the picture rectangle covered.
  int32_t paintText(PictureWindow* window, POINTL point, ColorValue color, RECTL* rect,
                    int32_t keepFlags);
  // The text stamp centred on the point, through the text raster; refused (0) when the stamp
  // does not have the text raster's size.
  int32_t stampText(PictureWindow* window, POINTL point, RECTL* rect, int32_t keepFlags);
  // Fills the text stamp from the window around the point (Ctrl and a click).
  void fillStamp(PictureWindow* window, POINTL point);
  // Coloured text into a raster (captions), without undo or masks: the colour painted through
  // the text raster with its centre on the point; the rectangle covered (bottom-up, right and
  // top exclusive) goes to `covered`.
  int32_t stampTextAt(const Raster& target, POINTL point, ColorValue color, RECTL* covered,
                      int32_t keepFlags);

  const char* titleText() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  // Keeps at most 2047 bytes, cut on a character boundary.
  void setText(const char* text);
  // Takes the values and makes the font current, without rendering.
  void takeFont(const FATTRS& attrs, int32_t size, int32_t antialias, double angle, int32_t intensity);
  // Renders what loadSettings left unrendered.
  const Raster& renderedRaster();
  int32_t render();
  int32_t renderBitmap(LONG width, LONG height, POINTL start);
  int32_t cropInto(const BYTE* pixels, LONG width, LONG height, LONG rowBytes);
  void finishRaster();
  int32_t useFallbackRaster();
  void traceOutline();
  LONG estimatedWidth() const;
  LONG charWidth(uint32_t codePoint) const;
  void takeControls();
  void renderWaiting();
  void storeToolKeys();
  void showFontButtonText();
  RECTL centredRect(POINTL point, int32_t width, int32_t height) const;

  HPS hps_ = 0;
  HDC hdc_ = 0;
  Raster textRaster_;
  Raster stampRaster_;
  int32_t fontSize_ = 24;
  BITMAPINFO2* bitmapInfo_ = nullptr;
  FONTMETRICS fontMetrics_{};
  FATTRS fontAttrs_{};
  SIZEF charBox_{};
  int16_t averageWidth_ = 0;
  int16_t maxBaselineExtent_ = 0;
  int16_t emHeight_ = 0;
  int16_t maxDescender_ = 0;
  LONG widthTable_[kWidthTableSize] = {};
  int32_t widthCount_ = 0;
  int32_t firstChar_ = 0;
  char text_[kTextSize] = {};
  int32_t antialias_ = 1;
  double angle_ = 0.0;
  PointList* outline_ = nullptr;
  uint8_t intensity_ = 100;
  bool renderPending_ = false;
};
