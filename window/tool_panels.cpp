// The panels of the lasso tools, the free stamp tools and the flood fill tool in the tool
// dialog host.
#include "app/application_record.h"
#include "app/slider_view.h"
#include "base/key_value_store.h"
#include "window/flood_fill.h"
#include "window/flood_fill_dialog.h"
#include "window/free_stamp.h"
#include "window/lasso.h"
#include "window/lasso_dialog.h"
#include "window/picture_window.h"
#include "window/stamp_dialog.h"

namespace {

ApplicationRecord& app() { return applicationRecord(); }

// A missing dictionary or key gives an empty string, so the title methods never return null.
const char* dictionaryText(const char* key) {
  const KeyValueStore* dictionary = app().dictionary;
  const char* text = dictionary ? dictionary->get(key) : nullptr;
  return text ? text : "";
}

void showPointer(HPOINTER pointer) {
  // A null handle would make WinSetPointer take the pointer off the screen, so it is skipped.
  if (pointer) WinSetPointer(HWND_DESKTOP, pointer);
}

void showInHost(ToolDialog* panel) {
  if (ToolDialogHost* host = app().settings.toolDialogHost) host->show(panel, 1);
}

// The current picture window's lasso when it encloses an area; the buttons' enabled state is
// refreshed only now and then, so every action asks again.
Lasso* lassoWithArea(PictureWindow* w) {
  // The tests run from left to right: a null window or lasso gives null before hasArea is called.
  return w && w->lasso && w->lasso->hasArea() ? w->lasso : nullptr;
}

void enableButtons(HWND panel, const ULONG* ids, int count, bool on) {
  if (!panel) return;
  for (int i = 0; i < count; ++i) WinEnableWindow(WinWindowFromID(panel, ids[i]), on ? TRUE : FALSE);
}

// A spin value is taken over when the field loses the focus or the spinning ends, not at each step
// in between.
bool spinDone(USHORT code) { return code == SPBN_KILLFOCUS || code == SPBN_ENDSPIN; }

// ---- Lasso panel ----

const ControlKeyEntry kLassoKeys[] = {
    {700, "LASSODIALOG"},        {709, "LA_GRP_PIC"},        {719, "LA_FILL"},
    {705, "LA_GRP_STAMP"},       {717, "LA_BRUSH"},          {703, "LA_GRP_MASK"},
    {706, "LA_SWITCH_AUTOMASK"}, {716, "LA_MASK"},           {702, "LA_TXT_INTENS"},
    {708, "LA_SPIN_INTENS"},     {707, "LA_SWITCH_DELMASK"}, {704, "LA_GRP_FILL"},
    {0, nullptr}};

// These numbers must agree with the entries of kLassoKeys, which name the same controls for the
// dictionary.
enum : ULONG {
  ID_LA_FILL_PICTURE = 719,
  ID_LA_FILL_MASK = 716,
  ID_LA_STAMP = 717,
  ID_LA_AUTOMASK = 706,
  ID_LA_DELETEMASK = 707,
  ID_LA_INTENSITY = 708,
};
// The buttons that need a lasso with an area; refresh enables or disables them together.
const ULONG kLassoActions[] = {ID_LA_FILL_PICTURE, ID_LA_FILL_MASK, ID_LA_STAMP};
constexpr ULONG kLassoTimer = 6;

// ---- Free stamp panel ----

const ControlKeyEntry kStampKeys[] = {
    {800, "STAMPDIALOG"},     {801, "SD_FROMPIC"},         {811, "SD_FROMMASK"},
    {812, "SD_FROMPICANDMASK"}, {802, "SD_GRP_CREATE"},    {803, "SD_VALUE_INTENS"},
    {808, "SD_GRP_INTENS"},   {810, "SD_SLIDERVIEW_STEP"}, {804, "SD_TextStep"},
    {805, "SD_VALUE_STEP"},   {806, "SD_STEP_MINUS"},      {809, "SD_STEP_PLUS"},
    {0, nullptr}};

enum : ULONG {
  ID_SD_PICTURE = 801,
  ID_SD_MASK = 811,
  ID_SD_PICTURE_AND_MASK = 812,
  ID_SD_INTENSITY = 803,
};
const ULONG kStampActions[] = {ID_SD_PICTURE, ID_SD_MASK, ID_SD_PICTURE_AND_MASK};

// ---- Flood fill panel ----

const ControlKeyEntry kFloodFillKeys[] = {
    {3200, "FF_DIALOG"},        {3206, "FF_GRP_TOLERANZ"},    {3201, "FF_SPIN_TOLERANZ"},
    {3208, "FF_GRP_INTENS"},    {3207, "FF_SPIN_INTENS"},     {3203, "FF_GRP_MODE"},
    {3205, "FF_RADIO_RGB"},     {3204, "FF_RADIO_HSV"},       {3202, "FF_PUSH_R"},
    {3209, "FF_PUSH_G"},        {3210, "FF_PUSH_B"},          {3211, "FF_PUSH_H"},
    {3212, "FF_PUSH_S"},        {3213, "FF_PUSH_V"},          {3214, "FF_GRP_MASK"},
    {3216, "FF_SWITCH_THRESHOLD"}, {3215, "FF_SPIN_THRESHOLD"}, {0, nullptr}};

enum : ULONG {
  ID_FF_TOLERANCE = 3201,
  ID_FF_INTENSITY = 3207,
  ID_FF_THRESHOLD = 3215,
  ID_FF_THRESHOLD_ON = 3216,
  ID_FF_HSV = 3204,
  ID_FF_RGB = 3205,
};
// The switch buttons in the order of the panel's switches: red, green, blue, hue, saturation,
// value.
const ULONG kSwitchButtons[6] = {3202, 3209, 3210, 3211, 3212, 3213};

}  // namespace

// ---- Lasso panel ----

LassoDialog::LassoDialog() : ToolDialog(kTemplateId, kLassoKeys) {
  const SettingsBlock& s = app().settings;
  // Without a window there are no controls to fill, so the constructor stops here.
  if (!window_) return;
  // The upper limit comes before the lower one, here and in the spinClamp calls.
  spinSet(ID_LA_INTENSITY, 100, 1, s.lassoFillIntensity);
  setCheck(ID_LA_AUTOMASK, s.autoMask ? 1 : 0);
  setCheck(ID_LA_DELETEMASK, s.deleteMask ? 1 : 0);
  refresh();
}

void LassoDialog::show() {
  refresh();
  showInHost(this);
  // The buttons are checked once more 3000 ms after the panel is shown, since the lasso may have
  // changed by then.
  if (window_) WinStartTimer(app().anchorBlock, window_, kLassoTimer, 3000);
}

// Also refreshes the free stamp panel, whose buttons depend on the same lasso.
// StampDialog::refresh does not call back, so the two cannot recurse.
void LassoDialog::refresh() {
  enableButtons(window_, kLassoActions, 3, lassoWithArea(app().settings.currentPicture) != nullptr);
  if (StampDialog* stamp = app().stampDialog) stamp->refresh();
}

const char* LassoDialog::titleText() { return dictionaryText("LASSODIALOG"); }

void LassoDialog::onTimer(HWND window, ULONG, MPARAM mp1, MPARAM) {
  if (SHORT1FROMMP(mp1) != kLassoTimer) return;
  // A window timer repeats until it is stopped; stopping it at its first tick makes it a single
  // delayed refresh.
  WinStopTimer(app().anchorBlock, window, kLassoTimer);
  refresh();
}

// The lasso is looked up again at the click, because the buttons may still be enabled from an
// earlier state. Without an area the lasso is null and each case does nothing, but control still
// reaches the line that puts the arrow pointer back.
int LassoDialog::onCommand(HWND, ULONG, MPARAM mp1, MPARAM) {
  ApplicationRecord& a = app();
  PictureWindow* w = a.settings.currentPicture;
  if (!w) return 1;
  showPointer(a.waitPointer);
  Lasso* lasso = lassoWithArea(w);
  switch (SHORT1FROMMP(mp1)) {
    case ID_LA_FILL_PICTURE:
      // The first argument separates the two fills: 0 for the picture, 1 for the mask. The keepHsv
      // setting is passed for the picture only.
      if (lasso) lasso->fill(0, 1, 1, a.settings.lassoFillIntensity, a.settings.keepHsv);
      break;
    case ID_LA_FILL_MASK:
      if (lasso) lasso->fill(1, 1, 1, a.settings.lassoFillIntensity, 0);
      break;
    case ID_LA_STAMP:
      // The stamp is made from what is being edited: editMask goes in where the free stamp panel
      // passes its fromMask choice.
      if (lasso && a.freeStamp) a.freeStamp->createFromLasso(w, w->editMask, 1);
      break;
    default:
      break;
  }
  showPointer(a.arrowPointer);
  return 1;
}

int LassoDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  SettingsBlock& s = app().settings;
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  switch (id) {
    case ID_LA_AUTOMASK:
      // Other notifications of the switch leave the setting alone; the new state is read back from
      // the control itself.
      if (code == BN_CLICKED) s.autoMask = queryCheck(ID_LA_AUTOMASK);
      return 1;
    case ID_LA_DELETEMASK:
      if (code == BN_CLICKED) s.deleteMask = queryCheck(ID_LA_DELETEMASK);
      return 1;
    case ID_LA_INTENSITY:
      // The limits 1 to 100 fit the uint8_t setting, so the cast loses nothing within them.
      if (spinDone(code)) s.lassoFillIntensity = static_cast<uint8_t>(spinClamp(ID_LA_INTENSITY, 100, 1));
      return 0;
    default:
      return 1;
  }
}

// ---- Free stamp panel ----

StampDialog::StampDialog() : ToolDialog(kTemplateId, kStampKeys) {
  const SettingsBlock& s = app().settings;
  // Returning here leaves stepSlider_ null, which show, valueChanged and the destructor allow for.
  if (!window_) return;
  spinSet(ID_SD_INTENSITY, 100, 1, s.stampIntensity);
  refresh();
  // Runs from 1 to 200 and starts at the current brush step. If memory is short the nothrow form
  // gives null, and the panel goes on without a slider.
  stepSlider_ = new (std::nothrow) SliderView(1, 200, s.brushStep, 0, window_, 807, 810);
  if (!stepSlider_) return;
  stepSlider_->attachValueText(window_, 805);
  stepSlider_->show();
  stepSlider_->attachPlusButton(window_, 809);
  stepSlider_->attachMinusButton(window_, 806);
  // From here on the slider reports to valueChanged of this object, which stores the step in the
  // settings.
  stepSlider_->setListener(static_cast<ValueFormatter*>(this));
  stepSlider_->redraw();
  stepSlider_->setReturnsFocus(1);
}

// The panel owns the slider. It is deleted in the destructor's body, which runs before the base
// classes are torn down.
StampDialog::~StampDialog() {
  delete stepSlider_;
  stepSlider_ = nullptr;
}

// The brush panel changes the step too: the slider takes it up at every show.
void StampDialog::show() {
  refresh();
  if (stepSlider_) stepSlider_->setValue(app().settings.brushStep, 1);
  showInHost(this);
}

void StampDialog::refresh() {
  // Called from the constructor, from show and from LassoDialog::refresh; enableButtons ignores a
  // panel without a window.
  enableButtons(window_, kStampActions, 3, lassoWithArea(app().settings.currentPicture) != nullptr);
}

void StampDialog::valueChanged(SliderView* slider) {
  // Only this panel's own slider may change the step. The slider's range of 1 to 200 fits the
  // int16_t.
  if (slider && slider == stepSlider_) app().settings.brushStep = static_cast<int16_t>(slider->value());
}

const char* StampDialog::titleText() { return dictionaryText("STAMPDIALOG"); }

int StampDialog::onCommand(HWND, ULONG, MPARAM mp1, MPARAM) {
  ApplicationRecord& a = app();
  PictureWindow* w = a.settings.currentPicture;
  if (!w) return 1;
  showPointer(a.waitPointer);
  // A fromMask of -1 means that no create button was recognised. The picture button gives 0 and 0,
  // the mask button 1 and 0, and the combined button 0 and 1.
  int fromMask = -1, withMask = 0;
  switch (SHORT1FROMMP(mp1)) {
    case ID_SD_PICTURE: fromMask = 0, withMask = 0; break;
    case ID_SD_MASK: fromMask = 1, withMask = 0; break;
    case ID_SD_PICTURE_AND_MASK: fromMask = 0, withMask = 1; break;
    default: break;
  }
  // The lasso is tested again here, since it may have lost its area after the buttons were
  // enabled.
  if (fromMask >= 0 && lassoWithArea(w) && a.freeStamp) a.freeStamp->createFromLasso(w, fromMask, withMask);
  showPointer(a.arrowPointer);
  return 1;
}

int StampDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  if (id != ID_SD_INTENSITY) return 1;
  // The new intensity goes to the settings only; a stamp that exists already is not touched here.
  if (spinDone(code)) app().settings.stampIntensity = static_cast<uint8_t>(spinClamp(ID_SD_INTENSITY, 100, 1));
  return 0;
}

// ---- Flood fill panel ----

FloodFillDialog::FloodFillDialog() : ToolDialog(kTemplateId, kFloodFillKeys) {
  FloodFill* engine = app().floodFill;
  // The starting values come from the engine, so it has to exist before this panel is built;
  // otherwise the controls stay unset.
  if (!window_ || !engine) return;
  spinSet(ID_FF_TOLERANCE, 100, 0, engine->tolerance());
  // An intensity of 0 would paint at full strength: the engine takes 1 to 100.
  spinSet(ID_FF_INTENSITY, 100, 1, engine->intensity());
  spinSet(ID_FF_THRESHOLD, 255, 0, engine->maskThreshold());
  setChecks(engine->colorMode() == 1 ? ID_FF_HSV : ID_FF_RGB, ID_FF_RGB, ID_FF_HSV, 0);
  setCheck(ID_FF_THRESHOLD_ON, engine->thresholdOn() ? 1 : 0);
  enableModeButtons(engine->colorMode());
  // The panel keeps its own copy of the switches: 0 to 2 hold red, green and blue, 3 to 5 hue,
  // saturation and value. onCommand changes this copy and sends it back to the engine.
  engine->rgbSwitches(&switches_[0], &switches_[1], &switches_[2]);
  engine->hsvSwitches(&switches_[3], &switches_[4], &switches_[5]);
  for (int i = 0; i < 6; ++i)
    WinSendDlgItemMsg(window_, kSwitchButtons[i], BM_SETHILITE, MPFROMSHORT(switches_[i] & 0xFFFF), 0);
}

void FloodFillDialog::show() { showInHost(this); }

const char* FloodFillDialog::titleText() { return dictionaryText("FF_DIALOG"); }

// Enables the switches of the active colour mode and disables the others. In mode 0 the indexes 0
// to 2 are enabled; in mode 1, index 4 compares false with false and is enabled, while index 1
// compares true with false and is disabled.
void FloodFillDialog::enableModeButtons(int32_t colorMode) {
  for (int i = 0; i < 6; ++i)
    WinEnableWindow(WinWindowFromID(window_, kSwitchButtons[i]), (i < 3) == (colorMode == 0) ? TRUE : FALSE);
}

// Each group keeps at least one of its channels switched on.
int FloodFillDialog::onCommand(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1);
  int index = -1;
  for (int i = 0; i < 6; ++i)
    if (kSwitchButtons[i] == id) index = i;
  FloodFill* engine = app().floodFill;
  // Commands from other controls leave the index at -1 and are passed over.
  if (index < 0 || !engine) return 1;
  switches_[index] = switches_[index] == 0 ? 1 : 0;
  // The first index of the clicked switch's group, 0 for RGB or 3 for HSV.
  const int first = index < 3 ? 0 : 3;
  // With only green on (0, 1, 0), a click on green gives 0, 0, 0, and green is switched on again.
  if (!switches_[first] && !switches_[first + 1] && !switches_[first + 2]) switches_[index] = 1;
  // Each setter takes a whole group, so both groups are sent although only one switch can have
  // changed.
  engine->setRgbSwitches(switches_[0], switches_[1], switches_[2]);
  engine->setHsvSwitches(switches_[3], switches_[4], switches_[5]);
  // Sent after the check above, so a switch that had to stay on is also shown as on.
  WinSendDlgItemMsg(window_, id, BM_SETHILITE, MPFROMSHORT(switches_[index] ? 1 : 0), 0);
  return 1;
}

int FloodFillDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  FloodFill* engine = app().floodFill;
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  if (!engine) return 1;
  switch (id) {
    case ID_FF_TOLERANCE:
      if (spinDone(code)) engine->setTolerance(spinClamp(ID_FF_TOLERANCE, 100, 0));
      return code == SPBN_ENDSPIN ? 1 : 0;
    case ID_FF_INTENSITY:
      // The lower limit is 1, as in the constructor, while tolerance and threshold may go down to
      // 0.
      if (spinDone(code)) engine->setIntensity(spinClamp(ID_FF_INTENSITY, 100, 1));
      return code == SPBN_ENDSPIN ? 1 : 0;
    case ID_FF_THRESHOLD:
      if (spinDone(code)) engine->setMaskThreshold(spinClamp(ID_FF_THRESHOLD, 255, 0));
      return code == SPBN_ENDSPIN ? 1 : 0;
    case ID_FF_THRESHOLD_ON:
      if (code == BN_CLICKED) engine->setThresholdOn(queryCheck(ID_FF_THRESHOLD_ON));
      return 1;
    case ID_FF_HSV:
    case ID_FF_RGB:
      // The engine's mode and the enabled switches change together, so the usable switches belong
      // to the chosen mode.
      if (code == BN_CLICKED) {
        const int32_t mode = id == ID_FF_HSV ? 1 : 0;
        engine->setColorMode(mode);
        enableModeButtons(mode);
      }
      return 1;
    default:
      return 1;
  }
}
