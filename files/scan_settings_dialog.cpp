/*
 * Shows the scanner's settings in a modal dialog and stores them only when the user leaves with
 * Ok. init loads the configuration, or defaults where there is none, into the members and the
 * controls. The two sides of the largest area stay in inches in the members whatever unit is
 * shown: showArea converts them for the fields and readArea converts typed text back. onControl
 * keeps the sides and the unit up to date while the user works. save reads the controls afresh, so
 * it has to run while the dialog window still exists.
 */
#include "files/scan_settings_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "base/utf8.h"
#include "files/scan_files.h"

namespace {

const ControlKeyEntry kKeys[] = {
    {2500, "DLG_SCAN_SETTINGS"},     {2529, "SCAN_TXT_PRGTYPE"},      {2525, "SCAN_RADIO_PRGTYPE1"},
    {2526, "SCAN_RADIO_PRGTYPE2"},   {2527, "SCAN_RADIO_PRGTYPE3"},   {2528, "SCAN_RADIO_PRGTYPE4"},
    {1952, "SCAN_TXT_PRG"},          {1951, "SCAN_ENTRY_PRG"},        {1954, "SCAN_TXT_PATH"},
    {1953, "SCAN_ENTRY_PATH"},       {2523, "SCAN_TXT_PARAM1"},       {2524, "SCAN_ENTRY_PARAM1"},
    {2501, "SCAN_TXT_PARAM2"},       {2518, "SCAN_ENTRY_PARAM2"},     {2519, "SCAN_TXT_PARAM3"},
    {2520, "SCAN_ENTRY_PARAM3"},     {2521, "SCAN_TXT_PARAM4"},       {2522, "SCAN_ENTRY_PARAM4"},
    {1963, "SCAN_TXT_LOAD"},         {1958, "SCAN_ENTRY_PICPATH"},    {2502, "DLG_SS_GRP_PREVIEW"},
    {2504, "SCAN_TXT_PREPARAM"},     {2503, "SCAN_ENTRY_PREPARAM"},   {2517, "SCAN_TXT_PRELOAD"},
    {2516, "SCAN_ENTRY_PREPICPATH"}, {2509, "DLG_SS_GRP_SCANNER"},    {2514, "DLG_SS_TXT_X"},
    {2510, "DLG_SS_ENTRY_MAXX"},     {2515, "DLG_SS_TXT_Y"},          {2513, "DLG_SS_ENTRY_MAXY"},
    {2511, "DLG_SS_RADIO_INCH"},     {2512, "DLG_SS_RADIO_MM"},       {2505, "DLG_SS_HELP"},
    {2506, "DLG_SS_MLE_HELP"},       {2507, "DLG_SS_OK"},             {2508, "DLG_SS_CANCEL"},
    {0, nullptr}};

enum : ULONG {
  ID_TYPE_PM = 2525, ID_TYPE_CMD = 2526, ID_TYPE_WIN = 2527, ID_TYPE_DOS = 2528,
  ID_MAXX = 2510, ID_MAXY = 2513, ID_INCH = 2511, ID_MM = 2512, ID_OK = 2507, ID_CANCEL = 2508,
};

// The nine texts: their keys and entry fields.
struct TextField {
  const char* key;
  ULONG control;
};
const TextField kTextFields[] = {
    {"CONFIG_SCANPRG", 1951},    {"CONFIG_SCANPATH", 1953},     {"CONFIG_SCANPARAM1", 2524},
    {"CONFIG_SCANPARAM2", 2518}, {"CONFIG_SCANPARAM3", 2520},   {"CONFIG_SCANPARAM4", 2522},
    {"CONFIG_SCANPICPATH", 1958}, {"CONFIG_PRESCANPARAM", 2503}, {"CONFIG_PRTESCANPICPATH", 2516},
};

constexpr double kInchPerMm = 0.03937007874015748;
// One less than kTextSize, so that a full field and its closing zero fit the 1024 bytes of the
// buffers.
constexpr int32_t kTextLimit = 1023;

// The program types and the values kept for them.
struct ProgramType {
  ULONG control;
  long value;
};
const ProgramType kTypes[] = {{ID_TYPE_PM, 3}, {ID_TYPE_CMD, 2}, {ID_TYPE_WIN, 12}};
// Stands for the DOS button and for any stored value that kTypes lacks: a stored 5 checks DOS in
// init, and Ok then writes 7.
constexpr long kOtherType = 7;

// Limits the number in the unit on display, not in inches. Not a number passes through unchanged;
// readArea relies on clampScanArea to catch it.
double clampShown(double v) { return v < kScanAreaMin ? kScanAreaMin : v > kScanAreaMax ? kScanAreaMax : v; }

}  // namespace

double clampScanArea(double inches) {
  // Not a number compares false both ways: it becomes the smallest area.
  if (!(inches >= kScanAreaMin)) return kScanAreaMin;
  return inches > kScanAreaMax ? kScanAreaMax : inches;
}

ScanSettingsDialog::ScanSettingsDialog() : ModalDialog(2500, kKeys) {}
ScanSettingsDialog::~ScanSettingsDialog() {}

ULONG ScanSettingsDialog::show() { return window_ ? 0 : run(); }

void ScanSettingsDialog::init() {
  const KeyValueStore* config = applicationRecord().config;
  for (int i = 0; i < kTexts; ++i) {
    utf8CopyTruncated(texts[i], kTextSize, scanSetting(config, kTextFields[i].key));
    // The limit is raised before the texts are set below, because a PM entry field takes only 32
    // characters by default.
    WinSendDlgItemMsg(window_, kTextFields[i].control, EM_SETTEXTLIMIT, MPFROMSHORT(kTextLimit), 0);
  }
  maxWidth = clampScanArea(config ? config->getDouble("CONFIG_SCANMAXX", 8.5) : 8.5);
  maxHeight = clampScanArea(config ? config->getDouble("CONFIG_SCANMAXY", 13.0) : 13.0);
  // Only a stored 0 selects millimetres; any other value, or no configuration, means inches.
  unitIsInch = config && !config->getLong("CONFIG_SCANMAXUNIT", 1) ? 0 : 1;
  const long type = config ? config->getLong("CONFIG_SCAN_PROGTYPE", 2) : 2;
  ULONG checked = ID_TYPE_DOS;
  for (const ProgramType& t : kTypes)
    if (t.value == type) checked = t.control;
  setChecks(checked, ID_TYPE_PM, ID_TYPE_CMD, ID_TYPE_WIN, ID_TYPE_DOS, 0u);
  for (int i = 0; i < kTexts; ++i) setItemText(kTextFields[i].control, texts[i]);
  showArea();
}

void ScanSettingsDialog::showArea() {
  // The members are converted for display only, so switching units back and forth adds no
  // rounding: 8.5 inches shows as 215.90 mm and the member stays 8.5.
  const double factor = unitIsInch ? 1.0 : 25.4;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", clampShown(maxWidth * factor));
  setItemText(ID_MAXX, text);
  std::snprintf(text, sizeof text, "%.2f", clampShown(maxHeight * factor));
  setItemText(ID_MAXY, text);
  setChecks(unitIsInch ? ID_INCH : ID_MM, ID_INCH, ID_MM, 0u);
}

double ScanSettingsDialog::readArea(ULONG control) {
  char text[64] = {};
  WinQueryDlgItemText(window_, control, sizeof text, text);
  // Empty text or text that is no number reads as 0 and becomes 1.
  const double v = clampShown(std::strtod(text, nullptr));
  // The second clamp works in inches: 10 typed as millimetres is about 0.39 inch, becomes 1 inch,
  // and showArea then displays 25.40.
  return clampScanArea(unitIsInch ? v : v * kInchPerMm);
}

int ScanSettingsDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const ULONG id = SHORT1FROMMP(mp1);
  const USHORT code = SHORT2FROMMP(mp1);
  if ((id == ID_INCH || id == ID_MM) && code == BN_CLICKED) {
    // The sides are not read again here, since the text in the fields still belongs to the unit
    // shown before the click.
    unitIsInch = queryCheck(ID_INCH);
    showArea();
    return 1;
  }
  if ((id == ID_MAXX || id == ID_MAXY) && code == EN_KILLFOCUS) {
    (id == ID_MAXX ? maxWidth : maxHeight) = readArea(id);
    // Writes the accepted value back, so the user sees what clamping and rounding to two decimals
    // made of the typing.
    showArea();
    return 1;
  }
  return 0;
}

int ScanSettingsDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    // Saving comes first because it reads the controls of the window being dismissed. The 1 or 0
    // given to WinDismissDlg tells Ok from Cancel.
    case ID_OK: return save(), WinDismissDlg(window, 1), 1;
    case ID_CANCEL: return WinDismissDlg(window, 0), 1;
    default: return 0;
  }
}

// The typed maximum counts even when Enter left the field without losing the focus.
void ScanSettingsDialog::save() {
  KeyValueStore* config = applicationRecord().config;
  if (!config) return;
  char text[kTextSize];
  for (const TextField& f : kTextFields) {
    // If the query writes nothing, an empty text is stored rather than the previous field's.
    text[0] = 0;
    WinQueryDlgItemText(window_, f.control, sizeof text, text);
    config->set(f.key, text);
  }
  // Must precede readArea, which converts by this unit.
  unitIsInch = queryCheck(ID_INCH);
  config->setLong("CONFIG_SCANMAXUNIT", unitIsInch);
  config->setDouble("CONFIG_SCANMAXX", readArea(ID_MAXX));
  config->setDouble("CONFIG_SCANMAXY", readArea(ID_MAXY));
  long type = kOtherType;
  for (const ProgramType& t : kTypes)
    if (queryCheck(t.control)) type = t.value;
  config->setLong("CONFIG_SCAN_PROGTYPE", type);
}
