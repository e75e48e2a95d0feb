// The text tool's panel in the tool dialog host: the text, the font button with the system font
// dialog, the angle, the intensity and antialiasing, "Calculate Text"; and the settings the
// panel keeps in the configuration.
#include "window/font_panel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "files/file_dialogs.h"

namespace {

// Pairs each control id with its dictionary key; the entry with id 0 and a null key closes the
// table.
const ControlKeyEntry kKeys[] = {
    {300, "DLGFontPanel"},      {301, "DLGFontPanelEntryField"}, {310, "DLGFontPanelText1"},
    {309, "DLGFontPanelFont"},  {311, "DLGFontPanelGroup"},      {305, "DLGFontAngle"},
    {304, "DLGFontPanelText2"}, {308, "DLGFontIntensity"},       {306, "DLGFontPanelText3"},
    {302, "DLGFontPanelAntialias"}, {307, "DLGFontPanelOK"},     {0, nullptr}};

// These ids must stay equal to those in kKeys, since both address the same controls.
enum : ULONG {
  ID_TEXT = 301,
  ID_ANTIALIAS = 302,
  ID_ANGLE = 305,
  ID_CALCULATE = 307,
  ID_INTENSITY = 308,
  ID_FONT = 309,
};

constexpr double kPi = 3.141592654;
constexpr int32_t kEntryLimit = 256;

ApplicationRecord& app() { return applicationRecord(); }

// Angles are kept as radians in 0 .. 2 pi; the panel shows whole degrees.
double normalisedAngle(double radians) {
  // A stored angle can be anything, so infinities and NaN become 0 before fmod sees them.
  if (!std::isfinite(radians)) return 0.0;
  const double full = 2 * kPi;
  double a = std::fmod(radians, full);
  if (a < 0) a += full;
  // Adding the full turn to a tiny negative remainder can round up to exactly 2 pi, which would
  // break the half-open range, so that case becomes 0. A normal case is -pi/2, which comes out as
  // 3 pi/2.
  return a >= full ? 0.0 : a;
}

// The fraction is cut off, not rounded: 1.5 radians are 85.9 degrees and show as 85.
int32_t angleDegrees(double radians) { return static_cast<int32_t>(std::trunc(radians * 180 * (1 / kPi))); }

void showPointer(HPOINTER pointer) {
  if (pointer) WinSetPointer(HWND_DESKTOP, pointer);
}

// Keeps the font dialog in front of the program's windows while it runs.
MRESULT fontDialogHook(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The hook sees every message of the dialog, but only the first one from a new window raises it.
  // The handle is recorded before WinSetWindowPos because that call sends messages back into this
  // procedure, which would otherwise raise the window again and again.
  ApplicationRecord& a = app();
  if (window != a.modalDialogWindow) {
    a.modalDialogWindow = window;
    WinSetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
  }
  return WinDefFontDlgProc(window, msg, mp1, mp2);
}

}  // namespace

FontPanel::FontPanel() : ToolDialog(kTemplateId, kKeys) {
  ApplicationRecord& a = app();
  if (window_) {
    WinSendDlgItemMsg(window_, ID_TEXT, EM_SETTEXTLIMIT, MPFROMSHORT(kEntryLimit), 0);
    // The spin button takes the upper limit first, then the lower one.
    WinSendDlgItemMsg(window_, ID_ANGLE, SPBM_SETLIMITS, MPFROMLONG(359), MPFROMLONG(0));
    WinSendDlgItemMsg(window_, ID_INTENSITY, SPBM_SETLIMITS, MPFROMLONG(100), MPFROMLONG(1));
  }
  // The memory device context has to exist before the presentation space that is associated with
  // it; if it cannot be opened, hps_ stays 0 and chooseFont refuses to run.
  hdc_ = DevOpenDC(a.anchorBlock, OD_MEMORY, "*", 0, nullptr, 0);
  SIZEL page{0, 0};
  if (hdc_) hps_ = GpiCreatePS(a.anchorBlock, hdc_, &page, PU_PELS | GPIA_ASSOC);
  // Room for the header and a full palette of 256 entries, as an 8-bit bitmap needs.
  bitmapInfo_ = static_cast<BITMAPINFO2*>(
      memoryManager().alloc(sizeof(BITMAPINFOHEADER2) + 256 * sizeof(RGB2), true));
  // Set before loading, because loadSettings leaves the text alone when there is no configuration.
  std::snprintf(text_, sizeof text_, "Virelmanta");
  // Needs hps_, since the fallback font is read from the presentation space. The controls are
  // filled afterwards from the loaded values.
  loadSettings();
  if (window_) {
    WinSetDlgItemText(window_, ID_TEXT, text_);
    showFontButtonText();
    setCheck(ID_ANTIALIAS, antialias_ ? 1 : 0);
    spinSet(ID_ANGLE, 359, 0, angleDegrees(angle_));
    spinSet(ID_INTENSITY, 100, 1, intensity_);
  }
  // Writes the values back at once, so defaults used for absent keys are in the configuration from
  // the first run on.
  saveSettings();
}

FontPanel::~FontPanel() {
  saveSettings();
  rrmem& memory = memoryManager();
  if (bitmapInfo_) memory.release(bitmapInfo_);
  bitmapInfo_ = nullptr;
  releaseRaster(textRaster_);
  releaseRaster(stampRaster_);
  if (hps_) {
    // The bitmap is deselected before the presentation space goes, and the space is destroyed
    // before its device context is closed.
    GpiSetBitmap(hps_, 0);
    GpiDestroyPS(hps_);
  }
  if (hdc_) DevCloseDC(hdc_);
  hps_ = 0;
  hdc_ = 0;
  pointListRelease(outline_);
}

void FontPanel::show() {
  // Settings taken without rendering are rendered here, before the panel appears.
  renderedRaster();
  if (ToolDialogHost* host = app().settings.toolDialogHost) host->show(this, 1);
}

const char* FontPanel::titleText() {
  const KeyValueStore* dictionary = app().dictionary;
  const char* text = dictionary ? dictionary->get("DLGFontPanel") : nullptr;
  return text ? text : "";
}

// ---- Settings ----

void FontPanel::loadSettings() {
  const KeyValueStore* config = app().config;
  const FATTRS fallback = queryFontAttrs();
  // Without a configuration the members keep their present size, angle, intensity and
  // antialiasing, and only the font comes from the presentation space.
  if (!config) {
    takeFont(fallback, fontSize_, antialias_, angle_, intensity_);
    renderPending_ = true;
    return;
  }
  setText(config->getOr("CONFIG_TEXTTOOL_text", "Virelmanta"));
  const FATTRS attrs = config->getFontAttrs("CONFIG_FONT1", fallback);
  const long size = config->getLong("CONFIG_FONTSIZE1", 24, 1, 999);
  const double angle = normalisedAngle(config->getDouble("CONFIG_FONT_textAngle", 0.0));
  const long intensity = config->getLong("CONFIG_FONT_intensity", 100, 1, 100);
  const long antialias = config->getLong("CONFIG_FONT_doAntiAlias", 1, 0, 1);
  takeFont(attrs, static_cast<int32_t>(size), static_cast<int32_t>(antialias), angle,
          static_cast<int32_t>(intensity));
  // Marks the raster as out of date; the accessors go through renderedRaster, which catches up
  // when one of them is called.
  renderPending_ = true;
}

void FontPanel::saveSettings() {
  KeyValueStore* config = app().config;
  if (!config) return;
  config->set("CONFIG_TEXTTOOL_text", text_);
  config->setFontAttrs("CONFIG_FONT1", fontAttrs_);
  config->setLong("CONFIG_FONTSIZE1", fontSize_);
  // The other three of the six keys are written by storeToolKeys, which onCommand also uses alone.
  storeToolKeys();
}

void FontPanel::storeToolKeys() {
  KeyValueStore* config = app().config;
  if (!config) return;
  config->setDouble("CONFIG_FONT_textAngle", angle_);
  config->setLong("CONFIG_FONT_intensity", intensity_);
  config->setLong("CONFIG_FONT_doAntiAlias", antialias_);
}

// ---- The panel ----

void FontPanel::showFontButtonText() {
  if (!window_) return;
  char label[FACESIZE + 16];
  // One byte longer than the metrics field, so the copied name is terminated even if it fills all
  // FACESIZE bytes.
  char face[FACESIZE + 1];
  std::memcpy(face, fontMetrics_.szFacename, FACESIZE);
  face[FACESIZE] = 0;
  std::snprintf(label, sizeof label, "%s %d", face, static_cast<int>(fontSize_));
  WinSetDlgItemText(window_, ID_FONT, label);
}

// The text, angle, intensity and antialias switch as the panel shows them.
void FontPanel::takeControls() {
  if (!window_) return;
  char entered[kTextSize];
  WinQueryDlgItemText(window_, ID_TEXT, sizeof entered, entered);
  setText(entered);
  // Whole degrees become radians here: 90 gives about 1.5708.
  angle_ = spinClamp(ID_ANGLE, 359, 0) * (1.0 / 180) * kPi;
  intensity_ = static_cast<uint8_t>(spinClamp(ID_INTENSITY, 100, 1));
  antialias_ = queryCheck(ID_ANTIALIAS) ? 1 : 0;
}

// Renders with the current values under the wait pointer.
void FontPanel::renderWaiting() {
  ApplicationRecord& a = app();
  showPointer(a.waitPointer);
  // setFont returns only when rendering is done, so the wait pointer covers the whole time.
  setFont(fontAttrs_, fontSize_, antialias_, angle_, intensity_);
  showPointer(a.arrowPointer);
}

int FontPanel::onCommand(HWND, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_CALCULATE:
      takeControls();
      storeToolKeys();
      renderWaiting();
      return 1;
    case ID_FONT: {
      const HWND button = WinWindowFromID(window_, ID_FONT);
      // The font dialog runs its own message loop, so the button is disabled to keep a second
      // click from starting another dialog inside the first.
      WinEnableWindow(button, FALSE);
      // Taken before the dialog so that the rendering after it uses the text and angle now on the
      // panel. They are kept, and the tool keys stored, even if the user cancels.
      takeControls();
      if (chooseFont()) {
        renderWaiting();
        if (KeyValueStore* config = app().config) {
          config->setFontAttrs("CONFIG_FONT1", fontAttrs_);
          config->setLong("CONFIG_FONTSIZE1", fontSize_);
        }
      }
      storeToolKeys();
      showFontButtonText();
      WinEnableWindow(button, TRUE);
      return 1;
    }
    default:
      return 0;
  }
}

int FontPanel::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  switch (id) {
    case ID_INTENSITY:
      // Intensity is stored as soon as spinning ends or the field loses focus, but nothing is
      // rendered until the user calculates or chooses a font.
      if (code == SPBN_ENDSPIN || code == SPBN_KILLFOCUS) {
        intensity_ = static_cast<uint8_t>(spinClamp(ID_INTENSITY, 100, 1));
        if (KeyValueStore* config = app().config) config->setLong("CONFIG_FONT_intensity", intensity_);
      }
      return 0;
    case ID_TEXT:
    case ID_ANGLE:
      return 0;
    default:
      return 1;
  }
}

// ---- The font dialog ----

int32_t FontPanel::chooseFont() {
  ApplicationRecord& a = app();
  if (!hps_) return 0;
  GpiQueryFontMetrics(hps_, sizeof fontMetrics_, &fontMetrics_);
  char family[FACESIZE + 1];
  std::memcpy(family, fontMetrics_.szFamilyname, FACESIZE);
  family[FACESIZE] = 0;
  FONTDLG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.hpsScreen = hps_;
  dialog.pszFamilyname = family;
  dialog.usFamilyBufLen = sizeof family;
  // The point size is 16.16 fixed point; FIXEDINT below takes back only the whole part, so 12.5
  // points become 12.
  dialog.fxPointSize = MAKEFIXED(fontSize_, 0);
  dialog.fl = FNTS_CENTER | FNTS_HELPBUTTON | FNTS_INITFROMFATTRS;
  dialog.clrFore = CLR_BLACK;
  dialog.clrBack = CLR_WHITE;
  // The dialog starts from the attributes of the font in use; their type flags are the
  // attributes' own.
  if (!GpiQueryLogicalFont(hps_, 1, nullptr, &dialog.fAttrs, sizeof dialog.fAttrs)) dialog.fAttrs = fontAttrs_;
  dialog.pfnDlgProc = fontDialogHook;
  HWND ran;
  {
    // Over a running modal dialog (the overview's caption font) owned by it, which waits.
    const SystemDialogOwner owner(a.mainFrame);
    ran = WinFontDlg(HWND_DESKTOP, owner.window(), &dialog);
  }
  // Both a dialog that failed to run and a cancelled one end here, before the size and attributes
  // are touched.
  if (!ran || dialog.lReturn != DID_OK) return 0;
  fontSize_ = FIXEDINT(dialog.fxPointSize);
  if (fontSize_ < 1) fontSize_ = 1;
  if (fontSize_ > 999) fontSize_ = 999;
  fontAttrs_ = dialog.fAttrs;
  return 1;
}
