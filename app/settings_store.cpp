/*
 * Moves settings between the key/value configuration and the settings block, driven by two tables:
 * one for numbers and flags, one for colours that are kept as three separate keys. Loading walks
 * both tables and forces each number into its row's range; storing walks the same tables, so one
 * new row is enough to have a field both read and written. The "CONFIG_KEEPHSV" value stands
 * outside the tables and is handled by hand in both functions.
 */
#include "app/settings_store.h"

#include <cstdint>

#include "app/application_record.h"
#include "base/key_value_store.h"

namespace {

// One setting: its key, its field (a 32-bit or a byte one), default and the range its dialog
// allows. A flag's range is 0..1 and any non-zero value reads as 1.
struct Setting {
  const char* key;
  // Exactly one of the two member pointers is set in a row; put() and get() choose by whether
  // narrow is null.
  int32_t SettingsBlock::*wide;
  uint8_t SettingsBlock::*narrow;
  // The fallback goes through the same clamp as a stored value, so it has to lie within lo..hi to
  // take effect unchanged.
  long fallback, lo, hi;
  bool flag;
};

// Each macro fills two neighbouring members, wide and narrow, so their order here must match the
// order in Setting.
#define INT_FIELD(field) &SettingsBlock::field, nullptr
#define BYTE_FIELD(field) nullptr, &SettingsBlock::field

// A byte field's upper limit must stay at 255 or below, because put() narrows the value with a
// plain cast after the clamp.
const Setting kSettings[] = {
    {"SAFETYSCROLL", INT_FIELD(safetyScroll), 1, 0, 1, true},
    {"CONFIG_MAXUNDOSTEP", INT_FIELD(maxUndoSteps), 5, 0, 99, false},
    {"CONFIG_ZOOMNEWPIC", INT_FIELD(zoomNewPictures), 0, 0, 1, true},
    {"CONFIG_USETMPMASK", INT_FIELD(useTempMask), 1, 0, 1, true},
    {"CONFIG_LASSOFILLINTENS", BYTE_FIELD(lassoFillIntensity), 100, 1, 100, false},
    {"CONFIG_LASSOLASSOANTIALIAS", INT_FIELD(lassoAntialias), 0, 0, 1, true},
    {"CONFIG_AUTOMASK", INT_FIELD(autoMask), 0, 0, 1, true},
    {"CONFIG_DELMASK", INT_FIELD(deleteMask), 1, 0, 1, true},
    {"CONFIG_STAMPINTENS", BYTE_FIELD(stampIntensity), 100, 1, 100, false},
    {"CONFIG_MASKINTENS", BYTE_FIELD(maskIntensity), 70, 30, 100, false},
    {"CONFIG_USEMASK", INT_FIELD(useMask), 1, 0, 1, true},
    {"CONFIG_SHOWMASKPIC", BYTE_FIELD(showMask), 3, 0, 3, false},
    {"CONFIG_JPEGFACTOR", BYTE_FIELD(jpegQuality), 75, 0, 100, false},
    {"CONFIG_JPEGPROGRESSIVE", INT_FIELD(jpegProgressive), 0, 0, 1, true},
    {"CONFIG_JPEGANIMATION", INT_FIELD(jpegAnimation), 0, 0, 1, true},
    {"CONFIG_WRITEOS2BMPS", INT_FIELD(writeOs2Bmp), 1, 0, 1, true},
    {"CONFIG_FILEEXPAND", INT_FIELD(fileExpand), 0, 0, 1, true},
    {"CONFIG_PNGADAM7", INT_FIELD(pngAdam7), 0, 0, 1, true},
    {"CONFIG_PNGCOMPRESSION", INT_FIELD(pngCompression), -1, -1, 9, false},
    {"CONFIG_PNGBACKGROUND", INT_FIELD(pngBackground), 0, 0, 1, true},
    {"CONFIG_PNGMASK2ALPHA", INT_FIELD(pngMaskToAlpha), 1, 0, 1, true},
    {"CONFIG_PNGALPHA2MASK", INT_FIELD(pngAlphaToMask), 0, 0, 1, true},
    {"CONFIG_CREATEFILEICON", INT_FIELD(createFileIcon), 0, 0, 1, true},
    {"CONFIG_FILEICONSIZE", INT_FIELD(fileIconSize), 32, 16, 64, false},
    {"CONFIG_USEBUBBLEHELP", INT_FIELD(bubbleHelp), 1, 0, 1, true},
    {"CONFIG_CLOSEPANELBYESC", INT_FIELD(closePanelsByEsc), 1, 0, 1, true},
    {"CONFIG_NEWWINSIZING", INT_FIELD(newWindowSizing), 1, 0, 1, true},
    {"CONFIG_NEWWINROTATING", INT_FIELD(newWindowRotating), 1, 0, 1, true},
    {"CONFIG_NEWWINMIRROWING", INT_FIELD(newWindowMirroring), 1, 0, 1, true},
    {"CONFIG_NEWWINLASSOFILLING", INT_FIELD(newWindowLassoFilling), 1, 0, 1, true},
    {"CONFIG_NEWWINBRIGHTNESSETTING", INT_FIELD(newWindowBrightness), 1, 0, 1, true},
    {"CONFIG_NEWWINKONVERTING", INT_FIELD(newWindowConverting), 1, 0, 1, true},
    {"CONFIG_PICMODIFIEDWARNING", INT_FIELD(pictureModifiedWarning), 1, 0, 1, true},
    {"CONFIG_MASKMODIFIEDWARNING", INT_FIELD(maskModifiedWarning), 0, 0, 1, true},
    {"CONFIG_LASSOMODIFIEDWARNING", INT_FIELD(lassoModifiedWarning), 0, 0, 1, true},
    {"BRUSH_STEP", INT_FIELD(brushStep), 10, 1, 200, false},
    {"CONFIG_BW_THRESHOLD", BYTE_FIELD(bwThreshold), 128, 1, 254, false},
};

#undef INT_FIELD
#undef BYTE_FIELD

struct ColorSetting {
  const char* red;
  const char* green;
  const char* blue;
  ColorValue SettingsBlock::*field;
  ColorValue fallback;
};

const ColorSetting kColors[] = {
    {"RED_FORE", "GREEN_FORE", "BLUE_FORE", &SettingsBlock::foreColor, makeColor(0, 0, 0)},
    {"RED_BACK", "GREEN_BACK", "BLUE_BACK", &SettingsBlock::backColor, makeColor(255, 255, 255)},
    {"RED_MASK", "GREEN_MASK", "BLUE_MASK", &SettingsBlock::maskColor, makeColor(255, 0, 0)},
};

void put(SettingsBlock& s, const Setting& e, long value) {
  if (e.narrow)
    s.*e.narrow = static_cast<uint8_t>(value);
  else
    s.*e.wide = static_cast<int32_t>(value);
}

// Byte fields are unsigned, so they widen to 0..255 and never come out negative.
long get(const SettingsBlock& s, const Setting& e) { return e.narrow ? s.*e.narrow : s.*e.wide; }

}  // namespace

void loadSettings(const KeyValueStore& config, SettingsBlock& s) {
  for (const Setting& e : kSettings) {
    long v = config.getLong(e.key, e.fallback);
    // Flags are decided first and skip the range: a stored 7 gives 1. Other values are clamped:
    // "BRUSH_STEP" 500 gives 200, and "CONFIG_PNGCOMPRESSION" -5 gives -1.
    v = e.flag ? (v != 0) : v < e.lo ? e.lo : v > e.hi ? e.hi : v;
    put(s, e, v);
  }
  for (const ColorSetting& c : kColors) {
    const ColorValue d = c.fallback;
    // The default colour is split into its parts, so each of the three keys has a default of its
    // own.
    s.*c.field = makeColor(static_cast<int>(config.getLong(c.red, colorRed(d), 0, 255)),
                           static_cast<int>(config.getLong(c.green, colorGreen(d), 0, 255)),
                           static_cast<int>(config.getLong(c.blue, colorBlue(d), 0, 255)));
  }
  // Every load starts with this off, whatever the last run stored.
  s.keepHsv = 0;
}

void storeSettings(KeyValueStore& config, const SettingsBlock& s) {
  // Values are written as they stand in the block, with no clamp; the range is applied at the next
  // load.
  for (const Setting& e : kSettings) config.setLong(e.key, get(s, e));
  for (const ColorSetting& c : kColors) {
    const ColorValue v = s.*c.field;
    config.setLong(c.red, colorRed(v));
    config.setLong(c.green, colorGreen(v));
    config.setLong(c.blue, colorBlue(v));
  }
  config.setLong("CONFIG_KEEPHSV", s.keepHsv);
}
