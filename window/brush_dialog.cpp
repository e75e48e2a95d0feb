/*
 * Ties one set of edited brush values to the sliders, shape buttons, previews and brush set. Input
 * arrives through valueChanged, onControl or onButton1, which change the edited values and call
 * applyValues; that method refreshes the controls, writes the current brush and redraws its
 * previews. busy_ is held around such passes, so that slider callbacks they cause are dropped
 * instead of starting another pass. Without a dialog window the sliders and previews stay null,
 * which is why the methods test their pointers.
 */
#include "window/brush_dialog.h"

#include "app/application_record.h"
#include "app/slider_view.h"
#include "base/key_value_store.h"
#include "window/brush_set.h"

namespace {

const ControlKeyEntry kKeys[] = {
    {1900, "DLGBRUSH"},
    {1106, "DLGBrushTextSize"},
    {1105, "DLGBrushTextIntens"},
    {1107, "DLGBrushTextVerlauf"},
    {1919, "DLGBrushTextStep"},
    {1111, "DLGBrushRadioCircle"},
    {1112, "DLGBrushRadioSquare"},
    {1113, "DLGBrushTextForm"},
    {1121, "DLGBrushPreview1"},
    {1122, "DLGBrushPreview2"},
    {1123, "DLGBrushPreview3"},
    {1124, "DLGBrushPreview4"},
    {1125, "DLGBrushPreview"},
    {1915, "DLG_BRUSH_SLIDERVIEW_SIZE"},
    {1910, "DLG_BRUSH_SIZE_MINUS"},
    {1911, "DLG_BRUSH_SIZE_PLUS"},
    {1916, "DLG_BRUSH_VALUE_SIZE"},
    {1913, "DLG_BRUSH_SLIDERVIEW_INTENS"},
    {1908, "DLG_BRUSH_INTENS_MINUS"},
    {1909, "DLG_BRUSH_INTENS_PLUS"},
    {1918, "DLG_BRUSH_VALUE_INTENS"},
    {1914, "DLG_BRUSH_SLIDERVIEW_VERLAUF"},
    {1905, "DLG_BRUSH_VERLAUF_MINUS"},
    {1906, "DLG_BRUSH_VERLAUF_PLUS"},
    {1917, "DLG_BRUSH_VALUE_VERLAUF"},
    {1924, "DLG_BRUSH_SLIDERVIEW_STEP"},
    {1921, "DLG_BRUSH_STEP_MINUS"},
    {1922, "DLG_BRUSH_STEP_PLUS"},
    {1923, "DLG_BRUSH_VALUE_STEP"},
    {0, nullptr}};

// Places and previews pair up by index: preview i lies in control 1115 + i and gets the id 1121 +
// i, so the large one, index 4, uses 1119 and 1125.
enum : ULONG {
  ID_CIRCLE = 1111,
  ID_SQUARE = 1112,
  ID_FIRST_PLACE = 1115,
  ID_FIRST_PREVIEW = 1121,
};
// The index of the large preview; 0 to 3 are the brushes'.
constexpr int32_t ID_LARGE = 4;

constexpr int32_t kMaxSize = BrushSet::kStampSide;

ApplicationRecord& app() { return applicationRecord(); }

// The current brush's preview is framed dark, the others light.
constexpr LONG kCurrentFrame[4] = {CLR_BLACK, CLR_DARKGRAY, CLR_DARKGRAY, CLR_BLACK};
constexpr LONG kOtherFrame[4] = {CLR_WHITE, CLR_DARKGRAY, CLR_DARKGRAY, CLR_WHITE};

}  // namespace

BrushDialog::BrushDialog() : ToolDialog(kTemplateId, kKeys) {
  brushSet_ = app().brushSet;
  loadCurrentBrush();
  // The opposite of the loaded shape makes the first applyValues see a change and set the shape
  // buttons; the -1 starting values of the other last fields do the same for the sliders.
  lastShape_ = !shape_;
  if (!window_) return;
  buildPreviews();
  sizeSlider_ = buildSlider(1, kMaxSize, size_, 1912, 1915, 1910, 1911, 1916);
  intensitySlider_ = buildSlider(1, 100, intensity_, 1907, 1913, 1908, 1909, 1918);
  scaleSlider_ = buildSlider(0, 100, scale_, 1904, 1914, 1905, 1906, 1917);
  stepSlider_ = buildSlider(1, 200, app().settings.brushStep, 1920, 1924, 1921, 1922, 1923);
  busy_ = 1;
  applyValues();
  busy_ = 0;
}

BrushDialog::~BrushDialog() {
  // The dialog owns its views and sliders and deletes them before the base class destructor runs.
  // Slots left null by a failed or skipped creation can be deleted as they are.
  for (View*& v : previews_) {
    delete v;
    v = nullptr;
  }
  for (SliderView** s : {&sizeSlider_, &intensitySlider_, &scaleSlider_, &stepSlider_}) {
    delete *s;
    *s = nullptr;
  }
}

void BrushDialog::loadCurrentBrush() {
  if (!brushSet_ || !brushSet_->getBrush(brushSet_->currentIndex(), &shape_, &size_, &intensity_, &scale_)) {
    shape_ = BRUSH_CIRCLE;
    size_ = 10;
    intensity_ = 100;
    scale_ = 0;
  }
}

SliderView* BrushDialog::buildSlider(LONG minimum, LONG maximum, LONG value, ULONG place, ULONG id, ULONG minus,
                                     ULONG plus, ULONG valueText) {
  SliderView* s = new (std::nothrow) SliderView(minimum, maximum, value, 0, window_, place, id);
  if (!s) return nullptr;
  s->attachValueText(window_, valueText);
  s->show();
  s->attachPlusButton(window_, plus);
  s->attachMinusButton(window_, minus);
  s->setListener(static_cast<ValueFormatter*>(this));
  s->redraw();
  s->setReturnsFocus(1);
  return s;
}

// Each preview is a square in the middle of its place; the small ones have a frame of one pel
// that marks the current brush.
void BrushDialog::buildPreviews() {
  for (int32_t i = 0; i < kPreviews; ++i) {
    SWP place{};
    WinQueryWindowPos(WinWindowFromID(window_, ID_FIRST_PLACE + i), &place);
    const LONG side = place.cx < place.cy ? place.cx : place.cy;
    sides_[i][0] = sides_[i][1] = side;
    // The picture is 4 pels smaller than the shorter side, but at least 1, which leaves room for
    // either border. A place of 40 by 50 gives inner 36; a small preview is then 38 wide with its
    // frame and starts 1 pel from the left and 6 from the bottom.
    const LONG inner = side - 4 > 1 ? side - 4 : 1;
    const LONG border = i == ID_LARGE ? 2 : 1;
    const LONG outer = inner + 2 * border;
    View* v = new (std::nothrow) View(PIC_KIND_COLOR24, window_, place.x + (place.cx - outer) / 2,
                                      place.y + (place.cy - outer) / 2, inner, inner, border, border,
                                      ID_FIRST_PREVIEW + i);
    previews_[i] = v;
    if (!v || !v->window()) continue;
    if (i != ID_LARGE) v->setButton1Listener(this);
    v->setReturnsFocus(1);
    v->show();
  }
  if (brushSet_)
    for (int32_t i = 0; i < ID_LARGE && i < brushSet_->count(); ++i) {
      int32_t shape = 0;
      int16_t size = 0, intensity = 0, scale = 0;
      if (brushSet_->getBrush(i, &shape, &size, &intensity, &scale)) renderPreview(i, size, intensity, scale, shape);
    }
  markCurrentPreview();
}

void BrushDialog::renderPreview(int32_t index, int32_t size, int32_t intensity, int32_t scale, int32_t shape) {
  View* v = previews_[index];
  if (!v || !v->window()) return;
  const Raster r = v->raster();
  // Scales the brush from the stamp side to the inner side: half of kMaxSize in a 40 pel place
  // gives 18. A small brush can round down to 0, which renderStamp draws as size 1.
  BrushSet::renderStamp(&r, size * (sides_[index][0] - 4) / kMaxSize, intensity, scale, shape);
  v->invalidate();
}

void BrushDialog::markCurrentPreview() {
  const int32_t current = brushSet_ ? brushSet_->currentIndex() : 0;
  for (int32_t i = 0; i < ID_LARGE; ++i) {
    if (!previews_[i]) continue;
    const LONG* c = i == current ? kCurrentFrame : kOtherFrame;
    previews_[i]->setBorderColours(c[0], c[1], c[2], c[3]);
    previews_[i]->invalidate();
  }
}

void BrushDialog::activate() {
  // Sets the sliders without comparing with the last values, and includes the step, which
  // applyValues does not bring up to date.
  busy_ = 1;
  if (sizeSlider_) sizeSlider_->setValue(size_, 1);
  if (intensitySlider_) intensitySlider_->setValue(intensity_, 1);
  if (scaleSlider_) scaleSlider_->setValue(scale_, 1);
  if (stepSlider_) stepSlider_->setValue(app().settings.brushStep, 1);
  busy_ = 0;
  if (ToolDialogHost* host = app().settings.toolDialogHost) host->show(this, 1);
}

const char* BrushDialog::titleText() {
  const KeyValueStore* dictionary = app().dictionary;
  const char* text = dictionary ? dictionary->get("DLGBRUSH") : nullptr;
  return text ? text : "";
}

void BrushDialog::applyValues() {
  // Each comparison limits the update to controls whose value changed. The shape test also needs a
  // window, since the buttons are addressed through it.
  if (window_ && shape_ != lastShape_) {
    WinSendDlgItemMsg(window_, ID_CIRCLE, BM_SETCHECK, MPFROMSHORT(shape_ ? 1 : 0), 0);
    WinSendDlgItemMsg(window_, ID_SQUARE, BM_SETCHECK, MPFROMSHORT(shape_ ? 0 : 1), 0);
    lastShape_ = shape_;
  }
  if (size_ != lastSize_) {
    if (sizeSlider_) sizeSlider_->setValue(size_, 1);
    lastSize_ = size_;
  }
  if (intensity_ != lastIntensity_) {
    if (intensitySlider_) intensitySlider_->setValue(intensity_, 1);
    lastIntensity_ = intensity_;
  }
  if (scale_ != lastScale_) {
    if (scaleSlider_) scaleSlider_->setValue(scale_, 1);
    lastScale_ = scale_;
  }
  if (brushSet_) {
    // Runs even when nothing differed, so the brush is stored and rendered again. The slider
    // ranges equal the limits in setBrush, so its clamping does not make the stored values differ
    // from the shown ones.
    brushSet_->setCurrentBrush(size_, intensity_, scale_, shape_);
    renderPreview(brushSet_->currentIndex(), size_, intensity_, scale_, shape_);
  }
  renderPreview(ID_LARGE, size_, intensity_, scale_, shape_);
}

// A change that sets other sliders does not come back here.
void BrushDialog::valueChanged(SliderView* slider) {
  if (busy_ || !slider) return;
  busy_ = 1;
  const LONG v = slider->value();
  if (slider == sizeSlider_) {
    size_ = static_cast<int16_t>(v);
  } else if (slider == scaleSlider_) {
    scale_ = static_cast<int16_t>(v);
  } else if (slider == intensitySlider_) {
    intensity_ = static_cast<int16_t>(v);
  } else if (slider == stepSlider_) {
    // The step belongs to the settings, not to a brush, so picking another brush keeps it;
    // BrushSet::spacing reads it for strokes.
    app().settings.brushStep = v;
  }
  applyValues();
  busy_ = 0;
}

int BrushDialog::onCommand(HWND, ULONG, MPARAM, MPARAM) { return 0; }

int BrushDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1);
  if (SHORT2FROMMP(mp1) != BN_CLICKED || (id != ID_CIRCLE && id != ID_SQUARE)) return 0;
  shape_ = id == ID_CIRCLE ? BRUSH_CIRCLE : BRUSH_SQUARE;
  busy_ = 1;
  applyValues();
  busy_ = 0;
  return 1;
}

// A click on a small preview makes its brush current; the sliders, shape buttons and the large
// preview follow in one application of its values.
void BrushDialog::onButton1(HWND window, ULONG, MPARAM, MPARAM) {
  if (!brushSet_) return;
  int32_t index = -1;
  for (int32_t i = 0; i < ID_LARGE; ++i)
    if (previews_[i] && previews_[i]->window() == window) index = i;
  // Ignores a click that matches no small preview, one on the brush already current, and one on a
  // preview for which the set has no brush.
  if (index < 0 || index == brushSet_->currentIndex() || index >= brushSet_->count()) return;
  // The selection must come first: loadCurrentBrush reads the current index and applyValues writes
  // to it, so the old index would reload and rewrite the previous brush.
  brushSet_->selectBrush(index);
  loadCurrentBrush();
  busy_ = 1;
  applyValues();
  busy_ = 0;
  markCurrentPreview();
}
