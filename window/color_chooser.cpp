/*
 * Runs a modal dialog that edits one 24-bit colour, color_, shown at once by three channel sliders
 * and a preview field. Changes arrive from a slider, from a click on a user field or from
 * setColor; each of these updates color_ first and then pushes it to the views. The busy flag is
 * up during that push, so a notification coming back from a view is ignored. The views live from
 * init to afterRun, which saves the user colours and the mode before freeing them.
 */
#include "window/color_chooser.h"

#include <cstdio>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "picture/color_models.h"

namespace {

const ControlKeyEntry kKeys[] = {
    {1010, "COL_PANEL"},          {1021, "COL_VIEWID"},          {1046, "COL_VIEWID1"},
    {1047, "COL_VIEWID2"},        {1048, "COL_VIEWID3"},         {1049, "COL_VIEWID4"},
    {1050, "COL_VIEWID5"},        {1051, "COL_VIEWID6"},         {1052, "COL_VIEWID7"},
    {1053, "COL_VIEWID8"},        {1054, "COL_VIEWID9"},         {1055, "COL_VIEWID10"},
    {1056, "COL_VIEWID11"},       {1057, "COL_VIEWID12"},        {1058, "COL_VIEWID13"},
    {1059, "COL_VIEWID14"},       {1060, "COL_VIEWID15"},        {1061, "COL_VIEWID16"},
    {1062, "COL_VIEWID17"},       {1063, "COL_VIEWID18"},        {1064, "COL_VIEWID19"},
    {1065, "COL_VIEWID20"},       {1066, "COL_TXT_COLORS"},      {1011, "COL_RGB"},
    {1024, "COL_HIS"},            {1068, "COL_SLIDVIEW_RED"},    {1075, "COL_SLIDVIEW_GREEN"},
    {1076, "COL_SLIDVIEW_BLUE"},  {1020, "COL_VAL_RED"},         {1019, "COL_VAL_GREEN"},
    {1018, "COL_VAL_BLUE"},       {1070, "COL_RED_MINUS"},       {1071, "COL_RED_PLUS"},
    {1012, "COL_GREEN_MINUS"},    {1014, "COL_GREEN_PLUS"},      {1013, "COL_BLUE_MINUS"},
    {1074, "COL_BLUE_PLUS"},      {1025, "COL_OK"},              {1022, "COL_CANCEL"},
    {0, nullptr}};

// The user offsets are added to an index that starts at 1, so the places are 1026..1045 and the
// fields 1046..1065; ID_USER_PLACE itself can equal ID_OK without a clash.
enum : ULONG {
  ID_SELECTED = 1021,
  ID_SELECTED_PLACE = 1023,
  ID_USER_PLACE = 1025,  // + 1 .. 20
  ID_USER_FIELD = 1045,  // + 1 .. 20
  ID_USER_GROUP = 1066,
  ID_RGB = 1011,
  ID_HSB = 1024,
  ID_OK = 1025,
  ID_CANCEL = 1022,
};

// The control `place` lends its rectangle to the slider, which is created with the window id `id`.
// The rows run in channel order: red or hue, green or saturation, blue or value.
struct SliderPlace {
  ULONG place, id, valueText, minus, plus;
};
const SliderPlace kSliders[3] = {{1067, 1068, 1020, 1070, 1071},
                                 {1072, 1075, 1019, 1012, 1014},
                                 {1073, 1076, 1018, 1013, 1074}};

const ColorValue kDefaultUserColors[10] = {0xFFFFFF, 0xC8C8C8, 0x808080, 0x000000, 0x0000FF,
                                           0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF};

// Gives "COLORPANEL_COLORS_1" to "COLORPANEL_COLORS_20"; the longest needs 21 bytes of the
// callers' 40. Loading and saving share it so that their keys agree.
void userColorKey(char* key, size_t size, int32_t index) {
  std::snprintf(key, size, "%s_%d", "COLORPANEL_COLORS", static_cast<int>(index));
}

// Adding the index relies on the red, green and blue constants, and the hue, saturation and value
// constants, being consecutive in that order.
int32_t sliderMode(uint8_t mode, int index) {
  return (mode == ColorChooser::kModeRgb ? CHANNEL_RED : CHANNEL_HUE) + index;
}

// A field inside a control's rectangle with a border of two pixels.
ColorField* fieldInPlace(ColorValue color, HWND dialog, ULONG place, ULONG id) {
  // The position is relative to the dialog, which is also the field's parent, so it is used
  // unchanged. A place 30 wide leaves a field of 26 between its borders.
  SWP swp{};
  WinQueryWindowPos(WinWindowFromID(dialog, place), &swp);
  return new (std::nothrow)
      ColorField(color, dialog, swp.x, swp.y, swp.cx - 4, swp.cy - 4, 2, 2, id);
}

// User colour i (1..20) by default: white, light grey, grey, black, blue, green, red, yellow,
// magenta, cyan, then black.
ColorValue defaultUserColor(int32_t index) {
  return index >= 1 && index <= 10 ? kDefaultUserColors[index - 1] : 0;
}

}  // namespace

ColorChooser::ColorChooser() : ModalDialog(1010, kKeys) {}

ColorChooser::~ColorChooser() { freeViews(); }

// Clearing fields[0] is what makes isOpen() return 0. With every pointer cleared, the destructor
// can call this again after afterRun.
void ColorChooser::freeViews() {
  for (ColorField*& f : fields) {
    delete f;
    f = nullptr;
  }
  for (ChannelSlider*& s : sliders) {
    delete s;
    s = nullptr;
  }
}

// Passes 1 to updateViews so that the knobs move too, since this colour did not come from them.
void ColorChooser::setColor(ColorValue color) {
  color_ = color & 0xFFFFFFu;
  if (isOpen()) updateViews(1);
}

// Only the dismiss code 1, sent by ID_OK, counts as a choice. color_ keeps the last colour tried
// even after Cancel, so callers should read color() only after a 1.
int32_t ColorChooser::choose() {
  if (isOpen()) return 0;
  return run() == 1 ? 1 : 0;
}

// ---- Opening and closing ----

void ColorChooser::init() {
  const KeyValueStore* config = applicationRecord().config;
  // The preview gets no listener: clicks and pointer moves matter only on the user fields.
  fields[0] = fieldInPlace(color_, window_, ID_SELECTED_PLACE, ID_SELECTED);
  for (int32_t i = 1; i <= kUserColors; ++i) {
    char key[40];
    userColorKey(key, sizeof key, i);
    const ColorValue c = config ? config->getRgb(key, defaultUserColor(i)) : defaultUserColor(i);
    ColorField* f = fieldInPlace(c, window_, ID_USER_PLACE + i, ID_USER_FIELD + i);
    if (f) {
      f->setButton1Listener(this);
      f->setButton2Listener(this);
      f->setMouseMoveListener(this);
      f->setMouseLeaveListener(this);
    }
    fields[i] = f;
  }
  // A store without the key counts as RGB; a stored value other than kModeRgb selects HSB.
  mode_ = config && config->getLong("COLORPANEL_COLORMODE", kModeRgb) == kModeRgb ? kModeRgb : kModeHsb;
  setChecks(mode_ == kModeRgb ? ID_RGB : ID_HSB, ID_RGB, ID_HSB, 0);
  // Keeps valueChanged from computing a colour while the sliders are still being set up.
  busy = 1;
  for (int i = 0; i < 3; ++i) {
    ChannelSlider* s = new (std::nothrow)
        ChannelSlider(color_, sliderMode(mode_, i), window_, kSliders[i].place, kSliders[i].id);
    if (s) {
      s->attachValueText(window_, kSliders[i].valueText);
      // The cast names the base meant, as the chooser is also a ControlListener.
      s->setListener(static_cast<ChannelListener*>(this));
    }
    sliders[i] = s;
  }
  busy = 0;
  // Needs busy cleared, or it would return at once. All three sliders exist by now, so their HSB
  // gradients can use each other's values.
  updateViews(0);
  for (int i = 0; i < 3; ++i) {
    if (!sliders[i]) continue;
    sliders[i]->show();
    sliders[i]->redraw();
    sliders[i]->attachMinusButton(window_, kSliders[i].minus);
    sliders[i]->attachPlusButton(window_, kSliders[i].plus);
  }
}

// The user colours and the mode are kept whether the dialog ended with OK or Cancel.
void ColorChooser::afterRun() {
  // The colours are read from the fields themselves, so this has to come before freeViews.
  KeyValueStore* config = applicationRecord().config;
  if (config) {
    for (int32_t i = 1; i <= kUserColors; ++i) {
      if (!fields[i]) continue;
      char key[40];
      userColorKey(key, sizeof key, i);
      config->setRgb(key, fields[i]->color());
    }
    config->setLong("COLORPANEL_COLORMODE", mode_);
  }
  freeViews();
}

// ---- Keeping the views in line ----

void ColorChooser::updateViews(int setSliderValues) {
  if (busy) return;
  busy = 1;
  for (ChannelSlider* s : sliders)
    if (s) s->setColor(color_, setSliderValues, 0);
  // A second pass, because an HSB gradient depends on the other sliders' values, which may have
  // changed after a slider last drew itself.
  for (ChannelSlider* s : sliders)
    if (s) s->redraw();
  if (fields[0]) fields[0]->setColor(color_);
  busy = 0;
}

// Builds the colour from all three sliders, not just the one that moved, so it does nothing until
// all three exist.
void ColorChooser::valueChanged(ChannelSlider*) {
  if (busy || !sliders[0] || !sliders[1] || !sliders[2]) return;
  const LONG a = sliders[0]->value(), b = sliders[1]->value(), c = sliders[2]->value();
  busy = 1;
  if (mode_ == kModeHsb) {
    uint8_t r = 0, g = 0, bl = 0;
    hsvToRgbInt(&r, &g, &bl, a, b, c);
    color_ = makeColor(r, g, bl);
  } else {
    color_ = makeColor(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
  }
  // The 0 leaves the knobs where they are. Deriving them again from the colour would lose
  // information: with saturation 0 the result is a grey, from which a hue of 1200 could not be
  // recovered.
  for (ChannelSlider* s : sliders) s->setColor(color_, 0, 0);
  if (fields[0]) fields[0]->setColor(color_);
  for (ChannelSlider* s : sliders) s->redraw();
  busy = 0;
}

// In HSB the sliders' own values are the reference, so that the hue survives a saturation of 0.
int ColorChooser::referenceHsv(ChannelSlider*, LONG* hue, LONG* saturation, LONG* value) {
  // A result of 1 tells the slider to work out the reference from its own colour instead.
  if (mode_ != kModeHsb || !hue || !saturation || !value || !sliders[0] || !sliders[1] || !sliders[2]) return 1;
  *hue = sliders[0]->value();
  *saturation = sliders[1]->value();
  *value = sliders[2]->value();
  return 0;
}

// The colour stays the same; each slider takes a new range and reads its new value from it. The
// previous busy is restored rather than cleared, so a guarded caller stays guarded.
void ColorChooser::setSliderModes() {
  const int32_t was = busy;
  busy = 1;
  for (int i = 0; i < 3; ++i)
    if (sliders[i]) sliders[i]->setMode(sliderMode(mode_, i), 0);
  for (ChannelSlider* s : sliders)
    if (s) s->redraw();
  busy = was;
}

// ---- Commands and controls ----

int ColorChooser::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_OK: WinDismissDlg(window, 1); return 1;
    case ID_CANCEL: WinDismissDlg(window, 0); return 1;
    default: return 0;
  }
}

int ColorChooser::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1);
  if (SHORT2FROMMP(mp1) != BN_CLICKED || (id != ID_RGB && id != ID_HSB)) return 0;
  mode_ = id == ID_RGB ? kModeRgb : kModeHsb;
  setSliderModes();
  return 1;
}

// The search starts at 1, so the preview field is never taken for a user field.
ColorField* ColorChooser::userFieldOf(HWND window) const {
  for (int32_t i = 1; i <= kUserColors; ++i)
    if (fields[i] && fields[i]->window() == window) return fields[i];
  return nullptr;
}

void ColorChooser::onButton1(HWND window, ULONG, MPARAM, MPARAM) {
  ColorField* f = userFieldOf(window);
  if (!f) return;
  color_ = f->color();
  updateViews(1);
}

// Overwrites the user field with the current colour; the configuration gets it only in afterRun.
void ColorChooser::onButton2(HWND window, ULONG, MPARAM, MPARAM) {
  if (ColorField* f = userFieldOf(window)) f->setColor(color_);
}

// Shows the channel numbers in the group's title. Without the dictionary text it does nothing,
// because onMouseLeave could not put the title back.
void ColorChooser::onMouseMove(HWND window, ULONG, MPARAM, MPARAM) {
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  ColorField* f = userFieldOf(window);
  if (!f || !dictionary || !dictionary->get("COL_TXT_COLORS")) return;
  char title[40];
  const ColorValue c = f->color();
  std::snprintf(title, sizeof title, "R:%d G:%d B:%d", colorRed(c), colorGreen(c), colorBlue(c));
  WinSetDlgItemText(window_, ID_USER_GROUP, title);
}

void ColorChooser::onMouseLeave(HWND, ULONG, MPARAM, MPARAM) {
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  const char* text = dictionary ? dictionary->get("COL_TXT_COLORS") : nullptr;
  if (text) WinSetDlgItemText(window_, ID_USER_GROUP, text);
}
