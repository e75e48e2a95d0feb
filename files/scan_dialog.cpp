/*
 * Lets the user choose resolution, mode and area for a scan, then hands an external program a
 * parameter line built from them. The area is kept in inches; the entry fields and the selection
 * on the preview are two views of it. A typed position or size goes through updateSelection to the
 * preview's pixel grid, and selectionChanged turns the selection back into inches and rewrites the
 * fields. Resolution and scanner maximum determine the scales between the two, so recomputeScales
 * has to run before a selection is converted. The values are read from the config in init and
 * written back in afterRun.
 */
#include "files/scan_dialog.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "app/application_record.h"
#include "app/debug_log.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "files/file_driver.h"
#include "files/scan_files.h"
#include "files/scan_settings_dialog.h"
#include "files/select_view.h"
#include "picture/stretch.h"

namespace {

const ControlKeyEntry kKeys[] = {
    {1950, "SCAN_DIALOG"},       {1961, "SCAN_TEXT_BETA"},      {1991, "SCAN_BUTTON_SETTINGS"},
    {1966, "SCAN_GRP_RES"},      {1968, "SCAN_TXT_X"},          {1965, "SCAN_SPIN_RESX"},
    {1989, "SCAN_SWITCH_YDPI"},  {1967, "SCAN_SPIN_RESY"},      {1970, "SCAN_GRP_MODE"},
    {1971, "SCAN_MODE1"},        {1973, "SCAN_MODE2"},          {1972, "SCAN_MODE3"},
    {1974, "SCAN_MODE4"},        {1975, "SCAN_GRP_POSSIZE"},    {1984, "SCAN_RADIO_MM"},
    {1985, "SCAN_RADIO_INCH"},   {1986, "SCAN_RADIO_PIXEL"},    {1978, "SCAN_TXT_POSX"},
    {1979, "SCAN_TXT_POSY"},     {1976, "SCAN_SPIN_POSX"},      {1977, "SCAN_SPIN_POSY"},
    {1982, "SCAN_TXT_SIZEX"},    {1983, "SCAN_TXT_SIZEY"},      {1980, "SCAN_SPIN_SIZEX"},
    {1981, "SCAN_SPIN_SIZEY"},   {1959, "SCAN_OK"},             {1960, "SCAN_CANCEL"},
    {1988, "SCAN_GRP_PREVIEW"},  {1987, "SCAN_FRAME_PREVIEW"},  {1964, "SCAN_PREVIEW"},
    {1990, "SCAN_BUTTON_PREVIEW"}, {0, nullptr}};

// Mode 2 is control 1973 and mode 3 is 1972, so a mode number cannot be calculated from an id;
// init, modeKey and afterRun each map them by name.
enum : ULONG {
  ID_RES_X = 1965, ID_RES_Y = 1967, ID_OWN_Y = 1989, ID_MODE1 = 1971, ID_MODE2 = 1973,
  ID_MODE3 = 1972, ID_MODE4 = 1974, ID_MM = 1984, ID_INCH = 1985, ID_PIXEL = 1986,
  ID_POS_X = 1976, ID_POS_Y = 1977, ID_SIZE_X = 1980, ID_SIZE_Y = 1981, ID_START = 1959,
  ID_CLOSE = 1960, ID_FRAME = 1987, ID_PREVIEW = 1964, ID_SCAN_PREVIEW = 1990, ID_SETTINGS = 1991,
};

constexpr long kResolutionMax = 10000;
// Floor for the scales, because updateSelection divides by them.
constexpr double kMinScale = 0.00001;

// The expanded parameter line of the last scan.
char gExpandedLine[10000];

// Truncation toward zero that stays defined for every double: huge values stop at the ends of
// the range, a value that is no number counts as 0.
long truncToLong(double v) {
  if (!(v == v)) return 0;
  // The limits are tested before the cast, since converting a double outside the target's range is
  // undefined in C++.
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<long>(v);
}

// Preview pixels of a value: truncated, but a value that misses a whole pixel only by the
// rounding of the scale's arithmetic counts as that pixel, so that the scanner's whole area
// typed in gives the whole preview and comes back as typed.
long previewPixels(double v) {
  // For example 299.9999999 lies within 1e-6 of 300 and gives 300, while 299.7 is truncated to
  // 299. For an infinite value the difference is no number, the test fails, and truncToLong limits
  // it.
  const double whole = std::nearbyint(v);
  return truncToLong(std::fabs(v - whole) < 1e-6 ? whole : v);
}

// The negated test also sends a value that is no number to lo.
double clampDouble(double v, double lo, double hi) { return !(v >= lo) ? lo : v > hi ? hi : v; }

enum class Format { Integer, Decimal };
// A name with both its "@" signs, and the function that derives its value from the area. Integer
// values are truncated; Decimal ones get two places.
struct Placeholder {
  const char* name;
  Format format;
  double (*value)(const ScanArea&);
};

// At 300 dpi a position of 2 inches gives 600 as pixels, 50.80 as millimetres and 2.00 as inches.
// Each name has "@" only at its two ends, so none is the beginning of another and the order of the
// entries does not matter.
const Placeholder kPlaceholders[] = {
    {"@XPIXPOS@", Format::Integer, [](const ScanArea& a) { return a.xResolution * a.xPosition; }},
    {"@YPIXPOS@", Format::Integer, [](const ScanArea& a) { return a.yResolution * a.yPosition; }},
    {"@XMMPOS@", Format::Decimal, [](const ScanArea& a) { return a.xPosition * 25.4; }},
    {"@YMMPOS@", Format::Decimal, [](const ScanArea& a) { return a.yPosition * 25.4; }},
    {"@XINCHPOS@", Format::Decimal, [](const ScanArea& a) { return a.xPosition; }},
    {"@YINCHPOS@", Format::Decimal, [](const ScanArea& a) { return a.yPosition; }},
    {"@XPIXSIZE@", Format::Integer, [](const ScanArea& a) { return a.xResolution * a.width; }},
    {"@YPIXSIZE@", Format::Integer, [](const ScanArea& a) { return a.yResolution * a.height; }},
    {"@XMMSIZE@", Format::Decimal, [](const ScanArea& a) { return a.width * 25.4; }},
    {"@YMMSIZE@", Format::Decimal, [](const ScanArea& a) { return a.height * 25.4; }},
    {"@XINCHSIZE@", Format::Decimal, [](const ScanArea& a) { return a.width; }},
    {"@YINCHSIZE@", Format::Decimal, [](const ScanArea& a) { return a.height; }},
    {"@XDPI@", Format::Integer, [](const ScanArea& a) { return static_cast<double>(a.xResolution); }},
    {"@YDPI@", Format::Integer, [](const ScanArea& a) { return static_cast<double>(a.yResolution); }},
};

// Finds the placeholder starting exactly at p, or null. Case counts, and a line that ends in the
// middle of a name simply does not match.
const Placeholder* placeholderAt(const char* p) {
  for (const Placeholder& h : kPlaceholders)
    if (std::strncmp(p, h.name, std::strlen(h.name)) == 0) return &h;
  return nullptr;
}

// The parameter line of the checked scan mode.
const char* modeKey(ULONG checked) {
  switch (checked) {
    case ID_MODE1: return "CONFIG_SCANPARAM1";
    case ID_MODE2: return "CONFIG_SCANPARAM2";
    case ID_MODE3: return "CONFIG_SCANPARAM3";
    // Any id other than the first three, 0 included, counts as mode 4.
    default: return "CONFIG_SCANPARAM4";
  }
}

}  // namespace

int32_t expandScanPlaceholders(const ScanArea& area, const char* line, char* output, int32_t size) {
  if (!line || !*line || !output || size <= 0) {
    if (output && size > 0) output[0] = 0;
    return 0;
  }
  output[size - 1] = 0;
  // Copying goes on while fewer than size - 100 characters stand; no value and no character
  // ever passes the last byte, which keeps the terminator.
  const int32_t stop = size - 100, room = size - 1;
  const std::string_view text(line);
  int32_t n = 0;
  size_t i = 0;
  // With a size of 10000, a new piece is begun only below 9900 characters, and the text may run on
  // to 9999. With a size of 100 or less the loop never runs, which leaves an empty output and the
  // result 1.
  while (i < text.size() && n < stop) {
    const Placeholder* h = text[i] == '@' ? placeholderAt(line + i) : nullptr;
    if (!h) {
      // Moves on by a whole UTF-8 character, so that the cut at the end does not split one.
      const size_t next = utf8Next(text, i);
      if (n + static_cast<int32_t>(next - i) > room) break;
      std::memcpy(output + n, line + i, next - i);
      n += static_cast<int32_t>(next - i);
      i = next;
      continue;
    }
    // Large enough for any double: "%.2f" of the greatest one needs a little over 310 characters.
    char value[512];
    const double v = h->value(area);
    if (h->format == Format::Integer)
      std::snprintf(value, sizeof value, "%ld", truncToLong(v));
    else
      std::snprintf(value, sizeof value, "%.2f", v);
    const int32_t length = static_cast<int32_t>(std::strlen(value));
    if (length > room - n) {
      std::memcpy(output + n, value, static_cast<size_t>(room - n));
      n = room;
      break;
    }
    std::memcpy(output + n, value, static_cast<size_t>(length));
    n += length;
    // Skips the name in the source line only; the inserted value is not searched for placeholders
    // again.
    i += std::strlen(h->name);
  }
  output[n] = 0;
  return 1;
}

// ---- The dialog ----

ScanDialog::ScanDialog() : ModalDialog(1950, kKeys) { applicationRecord().settings.scanPhase = SCAN_PHASE_NONE; }

ScanDialog::~ScanDialog() { deletePreview(); }

void ScanDialog::show() { run(); }

// Deleting the view also releases the pixels that previewRaster points to, so the raster is reset
// along with the pointer. loadPrescan relies on both to see that there is nothing to draw on.
// Calling this twice does no harm, as deleting null does nothing.
void ScanDialog::deletePreview() {
  delete preview;
  preview = nullptr;
  previewRaster = Raster();
}

// Without a config the members keep the values they have. The maximum is read first because
// positions and sizes are limited by it.
void ScanDialog::readSettings() {
  const KeyValueStore* c = applicationRecord().config;
  if (!c) return;
  maxWidth = clampScanArea(c->getDouble("CONFIG_SCANMAXX", 8.5));
  maxHeight = clampScanArea(c->getDouble("CONFIG_SCANMAXY", 13.0));
  area.xResolution = static_cast<int32_t>(c->getLong("CONFIG_SCAN_DPI_X", 300, 1, kResolutionMax));
  area.yResolution = static_cast<int32_t>(c->getLong("CONFIG_SCAN_DPI_Y", 300, 1, kResolutionMax));
  unit = static_cast<uint8_t>(c->getLong("CONFIG_SCAN_UNIT", 0, 0, 2));
  area.xPosition = clampDouble(c->getDouble("CONFIG_SCAN_POSX", 0.0), 0.0, maxWidth);
  area.yPosition = clampDouble(c->getDouble("CONFIG_SCAN_POSY", 0.0), 0.0, maxHeight);
  // With no stored size, the default reaches from the position to the standard edge: a position of
  // 2 inches gives a width of 6.5.
  area.width = clampDouble(c->getDouble("CONFIG_SCAN_SIZEX", 8.5 - area.xPosition), 0.0, maxWidth);
  area.height = clampDouble(c->getDouble("CONFIG_SCAN_SIZEY", 13.0 - area.yPosition), 0.0, maxHeight);
  sameResolution = c->getLong("CONFIG_SCAN_IDENTICALDPI", 1) ? 1 : 0;
  if (sameResolution) area.yResolution = area.xResolution;
}

// The order matters: buildPreview puts the area from readSettings on its grid, and loadPrescan
// draws into the raster buildPreview made.
void ScanDialog::init() {
  ApplicationRecord& rec = applicationRecord();
  WinSetPointer(HWND_DESKTOP, rec.waitPointer);
  readSettings();
  buildPreview();
  loadPrescan();
  const long mode = rec.config ? rec.config->getLong("CONFIG_SCAN_MODE", 1) : 1;
  const ULONG checked = mode == 1 ? ID_MODE1 : mode == 2 ? ID_MODE2 : mode == 3 ? ID_MODE3 : ID_MODE4;
  setChecks(checked, ID_MODE1, ID_MODE2, ID_MODE3, ID_MODE4, 0u);
  // buildPreview fills the fields only when it could create the view; this call fills them in the
  // other case too.
  refreshControls();
  if (preview) preview->invalidate();
  WinSetPointer(HWND_DESKTOP, rec.arrowPointer);
}

// At 300 dpi, a scanner width of 8.5 inches on 170 preview pixels gives 2550 / 170 = 15 scanner
// pixels per preview pixel.
void ScanDialog::recomputeScales() {
  xScale = std::fmax(area.xResolution * maxWidth / previewWidth, kMinScale);
  yScale = std::fmax(area.yResolution * maxHeight / previewHeight, kMinScale);
}

// The preview raster has the proportions of the scanner's area and fills the frame's inside in
// one direction; it is at least one pixel each way, whatever the area.
void ScanDialog::buildPreview() {
  SWP frame{};
  WinQueryWindowPos(WinWindowFromID(window_, ID_FRAME), &frame);
  // Leaves one pixel for the frame's line on each side.
  areaWidth = frame.cx - 2 > 1 ? frame.cx - 2 : 1;
  areaHeight = frame.cy - 2 > 1 ? frame.cy - 2 : 1;
  const KeyValueStore* c = applicationRecord().config;
  maxWidth = clampScanArea(c ? c->getDouble("CONFIG_SCANMAXX", 8.5) : 8.5);
  maxHeight = clampScanArea(c ? c->getDouble("CONFIG_SCANMAXY", 13.0) : 13.0);
  const double ratio = maxWidth / maxHeight;
  // Full width is tried first. Inside 200 by 200 with an area of 8.5 by 13 inches, the height
  // would be 305, so height becomes 200 and width 130.
  int32_t w = areaWidth, h = static_cast<int32_t>(w / ratio);
  if (h > areaHeight) {
    h = areaHeight;
    w = static_cast<int32_t>(h * ratio);
  }
  previewWidth = w < 1 ? 1 : w;
  previewHeight = h < 1 ? 1 : h;
  recomputeScales();
  deletePreview();
  Raster r;
  // Without a view the dialog goes on working: updateSelection returns early and typed values stay
  // as they are, not snapped to a grid.
  if (!allocRaster(r, previewWidth, previewHeight, 24, false)) return;
  std::memset(r.data, 0xFF, rasterByteSize(r));
  // Centres the preview: 130 pixels in 200 leave 35 on the left, plus 1 for the frame's line.
  const LONG x = frame.x + (areaWidth > previewWidth ? (areaWidth - previewWidth) / 2 : 0) + 1;
  const LONG y = frame.y + (areaHeight > previewHeight ? (areaHeight - previewHeight) / 2 : 0) + 1;
  preview = new (std::nothrow) SelectView(r, PIC_KIND_COLOR24, window_, x, y, 1, 1, ID_PREVIEW,
                                          RECTL{0, 0, 0, 0});
  if (!preview) {
    // No view took over the pixels, so they are released here.
    releaseRaster(r);
    return;
  }
  if (!preview->window()) {
    deletePreview();  // the view released the pixels
    return;
  }
  // A copy of the view's raster that shares its pixels; loadPrescan draws through it straight into
  // the view.
  previewRaster = preview->raster();
  preview->setButton1Listener(this);
  preview->setCtrlButton1Listener(this);
  preview->setMouseMoveListener(this);
  preview->setMouseLeaveListener(this);
  preview->show();
  preview->setBorderColours(CLR_DARKGRAY, CLR_WHITE, CLR_WHITE, CLR_DARKGRAY);
  preview->setSelectionListener(this);
  updateSelection();
}

void ScanDialog::updateSelection() {
  if (!preview) return;
  // Positions count from the scanner's top edge but the view's y grows upwards, hence maxHeight
  // minus the position. With 13 inches, 300 dpi and a yScale of 15, a position of 1 and a height
  // of 2 give top 240 and bottom 200.
  const long left = previewPixels(area.xResolution * area.xPosition / xScale);
  const long top = previewPixels((maxHeight - area.yPosition) * area.yResolution / yScale);
  // The size is rounded by itself and then added, so the same width covers the same number of
  // pixels at every position.
  const long right = left + previewPixels(area.xResolution * area.width / xScale);
  const long bottom = top - previewPixels(area.yResolution * area.height / yScale);
  auto side = [](long v) { return static_cast<LONG>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); };
  preview->setSelection(RECTL{side(left), side(bottom), side(right), side(top)});
  // The area follows the selection the view really holds, not the rectangle asked for.
  const RECTL s = preview->selection();
  selectionChanged(s.xLeft, s.yBottom, s.xRight, s.yTop);
}

// The inverse of updateSelection. One preview pixel is scale / resolution inches, at a scale of 15
// and 300 dpi 0.05, so a typed position of 1.03 lands on pixel 20 and comes back as 1.00. Both
// resolutions must be at least 1 here.
void ScanDialog::selectionChanged(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
  area.xPosition = xLeft * xScale / area.xResolution;
  area.yPosition = maxHeight - yTop * yScale / area.yResolution;
  area.width = xScale * (xRight - xLeft) / area.xResolution;
  area.height = yScale * (yTop - yBottom) / area.yResolution;
  refreshControls();
}

void ScanDialog::refreshControls() {
  if (!window_) return;
  if (sameResolution) area.yResolution = area.xResolution;
  spinSet(ID_RES_X, kResolutionMax, 1, area.xResolution);
  spinSet(ID_RES_Y, kResolutionMax, 1, area.yResolution);
  setCheck(ID_OWN_Y, sameResolution ? 0 : 1);
  WinEnableWindow(WinWindowFromID(window_, ID_RES_Y), sameResolution ? FALSE : TRUE);
  // Each field is paired with the resolution of its own axis, which only the pixel unit uses. At
  // 300 dpi, 1.5 inches are shown as 38.10, 1.500 or 450.
  struct Field {
    ULONG control;
    double inches;
    int32_t resolution;
  } fields[] = {{ID_POS_X, area.xPosition, area.xResolution},
                {ID_POS_Y, area.yPosition, area.yResolution},
                {ID_SIZE_X, area.width, area.xResolution},
                {ID_SIZE_Y, area.height, area.yResolution}};
  char text[64];
  for (const Field& f : fields) {
    if (unit == 0)
      std::snprintf(text, sizeof text, "%.2f", f.inches * 25.4);
    else if (unit == 1)
      std::snprintf(text, sizeof text, "%.3f", f.inches);
    else
      std::snprintf(text, sizeof text, "%ld", truncToLong(f.resolution * f.inches));
    setItemText(f.control, text);
  }
  setChecks(unit == 0 ? ID_MM : unit == 1 ? ID_INCH : ID_PIXEL, ID_MM, ID_INCH, ID_PIXEL, 0u);
}

// Undoes the formatting of refreshControls for the unit in force. Text without a leading number
// gives 0, and a negative number is passed on as it is.
double ScanDialog::readValue(ULONG control) {
  char text[64] = {};
  WinQueryDlgItemText(window_, control, sizeof text, text);
  if (unit == 2) {
    const int32_t resolution =
        control == ID_POS_X || control == ID_SIZE_X ? area.xResolution : area.yResolution;
    return static_cast<double>(std::strtol(text, nullptr, 10)) / resolution;
  }
  const double v = std::strtod(text, nullptr);
  // strtod also accepts words such as "inf" and "nan"; they count as 0.
  if (!std::isfinite(v)) return 0.0;
  return unit == 0 ? v / 25.4 : v;
}

// A new resolution leaves the inches alone and only changes the scales. A new position or size is
// snapped to the preview's grid, which also rewrites the fields.
void ScanDialog::takeValueOf(ULONG control) {
  switch (control) {
    case ID_RES_X:
      area.xResolution = static_cast<int32_t>(spinClamp(ID_RES_X, kResolutionMax, 1));
      if (sameResolution) area.yResolution = area.xResolution;
      recomputeScales();
      break;
    case ID_RES_Y:
      area.yResolution = static_cast<int32_t>(spinClamp(ID_RES_Y, kResolutionMax, 1));
      recomputeScales();
      break;
    case ID_POS_X: area.xPosition = readValue(control), updateSelection(); break;
    case ID_POS_Y: area.yPosition = readValue(control), updateSelection(); break;
    case ID_SIZE_X: area.width = readValue(control), updateSelection(); break;
    case ID_SIZE_Y: area.height = readValue(control), updateSelection(); break;
    default: break;
  }
}

// Enter starts the scan from inside a field that has not lost the focus yet: what it shows
// counts all the same.
void ScanDialog::takeFocusedValue() {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (!focus) return;
  for (ULONG id : {ID_RES_X, ID_RES_Y, ID_POS_X, ID_POS_Y, ID_SIZE_X, ID_SIZE_Y}) {
    const HWND control = WinWindowFromID(window_, id);
    // The focus may be on a child window inside the control, such as the entry part of a spin
    // button.
    if (control && (focus == control || WinIsChild(focus, control))) {
      takeValueOf(id);
      // takeValueOf does not rewrite the fields after a resolution, nor for an area value when
      // there is no preview.
      refreshControls();
      return;
    }
  }
}

int ScanDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const ULONG id = SHORT1FROMMP(mp1);
  const USHORT code = SHORT2FROMMP(mp1);
  switch (id) {
    case ID_RES_X:
    case ID_RES_Y:
      // Values are taken when spinning ends or the focus leaves, not at each keystroke, so a
      // half-typed number is not rewritten under the user's hands.
      if (code != SPBN_ENDSPIN && code != SPBN_KILLFOCUS) return 0;
      takeValueOf(id);
      break;
    case ID_POS_X:
    case ID_POS_Y:
    case ID_SIZE_X:
    case ID_SIZE_Y:
      if (code != EN_KILLFOCUS) return 0;
      takeValueOf(id);
      break;
    case ID_MM:
    case ID_INCH:
    case ID_PIXEL:
      if (code != BN_CLICKED) return 0;
      // Nothing needs converting, because the area is in inches; refreshControls writes the fields
      // in the new unit.
      unit = id == ID_MM ? 0 : id == ID_INCH ? 1 : 2;
      break;
    // The box means a separate vertical resolution, the opposite of the flag.
    case ID_OWN_Y: sameResolution = queryCheck(ID_OWN_Y) ? 0 : 1; break;
    default: return 0;
  }
  refreshControls();
  return 1;
}

// The preview scan uses its parameter line unchanged, so placeholders in it are not replaced. A
// real scan takes the line of the mode checked at this moment, not the stored one, and expands it
// with the current area.
void ScanDialog::startProgram(bool preview) {
  const KeyValueStore* config = applicationRecord().config;
  const ULONG type = static_cast<ULONG>(config ? config->getLong("CONFIG_SCAN_PROGTYPE", 2) : 2);
  utf8CopyTruncated(program, sizeof program, scanSetting(config, "CONFIG_SCANPRG"));
  const char* line = parameters;
  if (preview) {
    utf8CopyTruncated(parameters, sizeof parameters, scanSetting(config, "CONFIG_PRESCANPARAM"));
  } else {
    const std::string lineOfMode =
        scanSetting(config, modeKey(queryChecks(ID_MODE1, ID_MODE2, ID_MODE3, ID_MODE4, 0u)));
    expandScanPlaceholders(area, lineOfMode.c_str(), gExpandedLine, sizeof gExpandedLine);
    // Passed on directly, since the parameters member is much shorter than the expanded line may
    // be.
    line = gExpandedLine;
  }
  utf8CopyTruncated(directory, sizeof directory, scanSetting(config, "CONFIG_SCANPATH"));
  if (!preview) debugLog(3, "\n\n%s\n\n", gExpandedLine);
  startScanProgram(preview ? SCAN_PHASE_PREVIEW : SCAN_PHASE_SCAN, program, line, directory, type);
}

int ScanDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  ScanSettingsDialog* settings = applicationRecord().scanSettingsDialog;
  switch (SHORT1FROMMP(mp1)) {
    case ID_START: return takeFocusedValue(), startProgram(false), 1;
    case ID_SCAN_PREVIEW: return startProgram(true), 1;
    case ID_CLOSE: return WinDismissDlg(window, 0), 1;
    case ID_SETTINGS:
      // Only OK in the settings, reported as 1, rebuilds the preview.
      if (settings && settings->show() == 1) takeNewMaximum();
      return 1;
    default: return 0;
  }
}

// The scanner's area may have changed in its settings: the preview takes its proportions, the
// area is kept inside it, and the preview scan is shown again on the new grid.
void ScanDialog::takeNewMaximum() {
  buildPreview();
  // buildPreview has just made a new white raster, so the picture has to be loaded again.
  loadPrescan();
  refreshControls();
  if (preview) preview->invalidate();
}

// Stores the values without looking at how the dialog was left, so closing it keeps them just as
// scanning does. The scanner's maximum is not written here.
void ScanDialog::afterRun() {
  KeyValueStore* c = applicationRecord().config;
  if (c) {
    c->setLong("CONFIG_SCAN_DPI_X", area.xResolution);
    c->setLong("CONFIG_SCAN_DPI_Y", area.yResolution);
    c->setLong("CONFIG_SCAN_UNIT", unit);
    c->setDouble("CONFIG_SCAN_POSX", area.xPosition);
    c->setDouble("CONFIG_SCAN_POSY", area.yPosition);
    c->setDouble("CONFIG_SCAN_SIZEX", area.width);
    c->setDouble("CONFIG_SCAN_SIZEY", area.height);
    c->setLong("CONFIG_SCAN_IDENTICALDPI", sameResolution);
    const ULONG checked = queryChecks(ID_MODE1, ID_MODE2, ID_MODE3, ID_MODE4, 0u);
    c->setLong("CONFIG_SCAN_MODE", checked == ID_MODE1 ? 1 : checked == ID_MODE2 ? 2 : checked == ID_MODE3 ? 3 : 4);
  }
  // Comes last; from here on loadPrescan returns 0 until init builds a new preview.
  deletePreview();
}

int32_t ScanDialog::loadPrescan() {
  if (!window_ || !preview || !previewRaster.data) return 0;
  const std::string path = prescanFilePath(applicationRecord().config);
  if (!fileExists(path.c_str())) return 0;
  const PictureFileType type = detectFileType(path.c_str());
  // A range test, so it depends on the order of the file types in their enum.
  if (type < FILE_TYPE_BMP || type > FILE_TYPE_PNM) return 0;
  Raster picture;
  PictureKind kind = PIC_KIND_UNKNOWN;
  ColorValue* palette = nullptr;
  int32_t paletteCount = 0;
  // Black and white comes as grey and a palette as true colour: the preview shows the scan's
  // colours.
  if (!loadPictureFile(path.c_str(), &picture, &kind, &palette, &paletteCount, nullptr,
                       LOAD_MODE_EXPAND, 0, nullptr, nullptr))
    return 0;
  // The whole picture is stretched over the whole raster whatever its own proportions, so it lines
  // up with the selection only if the preview scan covered the scanner's full area.
  stretchCopy(&picture, RECTL{0, 0, picture.width, picture.height}, &previewRaster,
              RECTL{0, 0, previewRaster.width, previewRaster.height});
  releaseRaster(picture);
  if (palette) memoryManager().release(palette);
  preview->invalidate();
  return 1;
}
