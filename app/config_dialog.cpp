/*
 * Edits a private copy of the general settings and writes it back only on OK. init fills the
 * members from the SettingsBlock and the fonts from the configuration, refresh puts them into the
 * controls, and onControl carries each change back into the members. Cancel therefore has nothing
 * to undo. The refreshing flag keeps the notifications that the program's own changes cause from
 * being taken for user input. On OK, apply must run before the other dialogs are told to take the
 * new font.
 */
#include "app/config_dialog.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/application_record.h"
#include "app/bubble_help.h"
#include "base/key_value_store.h"
#include "base/utf8.h"
#include "window/color_views.h"

namespace {

// Pairs the template and its controls with dictionary keys. kMaskColorPlace has no entry, since
// init hands it to the colour field as its place. The {0, nullptr} pair stays last.
const ControlKeyTable kKeys = {
    {ConfigDialog::kTemplateId, "CFG_PANEL"},
    {ConfigDialog::kOk, "CFG_OK"},
    {ConfigDialog::kDefault, "CFG_DEFAULT"},
    {ConfigDialog::kCancel, "CFG_CANCEL"},
    {ConfigDialog::kGroupNew, "CFG_GRP_FORNEWPIC"},
    {ConfigDialog::kGroupMask, "CFG_GRP_MASK"},
    {ConfigDialog::kMaskColorText, "CFG_MASKCOLORTXT"},
    {ConfigDialog::kMaskColorView, "CFG_MASKCOLORVIEW"},
    {ConfigDialog::kUseMask, "CFG_USEMASK"},
    {ConfigDialog::kShowMask, "CFG_SHOWMASK"},
    {ConfigDialog::kIntensityText, "CFG_TXT_INTENS"},
    {ConfigDialog::kIntensity, "CFG_VALUE_INTENS"},
    {ConfigDialog::kGroupTool, "CFG_GRP_TOOLINTENSITY"},
    {ConfigDialog::kUseTempMask, "CFG_USE_TMPMASK"},
    {ConfigDialog::kGroupUndo, "CFG_GRP_UNDO"},
    {ConfigDialog::kUndoSteps, "CFG_UNDOSTEPS"},
    {ConfigDialog::kGroupZoom, "CFG_GRP_ZOOM"},
    {ConfigDialog::kZoomNew, "CFG_ZOOMNEWPIC"},
    {ConfigDialog::kGroupMaskPaint, "CFG_GRP_BLACKMASKPAINTING"},
    {ConfigDialog::kMaskPaint, "CFG_BLACKMASKPAINTING"},
    {ConfigDialog::kGroupWarning, "CFG_GRP_WARNING"},
    {ConfigDialog::kWarnPicture, "CFG_SWITCH_SAVEPIC"},
    {ConfigDialog::kWarnMask, "CFG_SWITCH_SAVEMASK"},
    {ConfigDialog::kWarnLasso, "CFG_SWITCH_SAVELASSO"},
    {ConfigDialog::kGroupBubble, "CFG_GRP_BUBBLEHELP"},
    {ConfigDialog::kBubbleAlways, "CFG_BUBBLE_ALLWAYS"},
    {ConfigDialog::kBubbleShortcut, "CFG_BUBBLE_SHORTCUT"},
    {ConfigDialog::kBubbleFont, "CFG_BUBBLEHELPFONT"},
    {ConfigDialog::kGroupDialogFont, "CFG_GRP_DIALOGFONT"},
    {ConfigDialog::kDialogFont, "CFG_DIALOGFONT"},
    {ConfigDialog::kGroupScroll, "CFG_GRP_SCROLL"},
    {ConfigDialog::kScrollFast, "CFG_RADIO_SCROLLFAST"},
    {ConfigDialog::kScrollSafe, "CFG_RADIO_SCROLLSAVE"},
    {ConfigDialog::kGroupLanguage, "CFG_GRP_LANGUAGE"},
    {ConfigDialog::kGerman, "CFG_LANGUAGE_DEUTSCH"},
    {ConfigDialog::kEnglish, "CFG_LANGUAGE_ENGLISH"},
    {ConfigDialog::kGroupThreshold, "CFG_GRP_BW_THRESHOLD"},
    {ConfigDialog::kThreshold, "CFG_BW_THRESHOLD"},
    {0, nullptr},
};

// The font dialog's sizes that the dialog takes: larger bubble fonts would not fit the bubble,
// larger dialog fonts not the dialogs.
const LONG kLargestBubbleFont = 30;
const LONG kLargestDialogFont = 20;

// The face a stored name stands for on this system: a stored alias ("WarpSans") names no
// installed font, and the buttons show what the user gets. The stored name stays as it is.
std::string shownFace(const char* face) {
  // Asks the system which font it picks for the name: a logical font is created under local id 1,
  // selected, and its metrics are read. If any step fails, the caller gets the stored name back.
  HPS ps = WinGetPS(HWND_DESKTOP);
  if (!ps) return face;
  FATTRS attrs{};
  attrs.usRecordLength = sizeof attrs;
  utf8CopyTruncated(attrs.szFacename, sizeof attrs.szFacename, face);
  std::string shown = face;
  FONTMETRICS metrics{};
  if (GpiCreateLogFont(ps, nullptr, 1, &attrs) && GpiSetCharSet(ps, 1) &&
      GpiQueryFontMetrics(ps, sizeof metrics, &metrics) && metrics.szFacename[0]) {
    // One byte longer than the metrics' field and zeroed, so the name is terminated even when it
    // fills all FACESIZE bytes.
    char name[FACESIZE + 1] = {};
    std::memcpy(name, metrics.szFacename, FACESIZE);
    shown = name;
  }
  // The default font goes back in first, because a set id can't be deleted while it is selected in
  // the presentation space.
  GpiSetCharSet(ps, 0);
  GpiDeleteSetId(ps, 1);
  WinReleasePS(ps);
  return shown;
}

// Both bounds are allowed results; lo must not be greater than hi.
LONG clampLong(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// Sets only the colour that the Default button restores; init loads the values to be edited.
ConfigDialog::ConfigDialog() : ModalDialog(kTemplateId, kKeys), defaultMaskColor(makeColor(255, 0, 0)) {}

// afterRun normally has deleted the colour field already and left null, which delete ignores.
ConfigDialog::~ConfigDialog() {
  delete maskField;
  maskField = nullptr;
}

// The face decides for all three values: if it is missing or empty, or there is no configuration,
// a stored size and height are ignored too and WarpSans 9 with em height 15 is used.
void ConfigDialog::readFont(Font& font, const char* faceKey, const char* sizeKey, const char* heightKey,
                            LONG largest) {
  const KeyValueStore* config = applicationRecord().config;
  const char* face = config ? config->get(faceKey) : nullptr;
  if (face && *face) {
    utf8CopyTruncated(font.face, sizeof font.face, face);
    font.size = config->getLong(sizeKey, 9, 2, largest);
    font.emHeight = config->getLong(heightKey, 15, 1, 1000);
  } else {
    utf8CopyTruncated(font.face, sizeof font.face, "WarpSans");
    font.size = 9;
    font.emHeight = 15;
  }
}

// Loads the working copy. A colour field left from an earlier run is deleted before the new one is
// made on this window. If memory runs out, maskField stays null; the other settings can still be
// edited, and apply then leaves the stored mask colour as it is.
void ConfigDialog::init() {
  const SettingsBlock& s = applicationRecord().settings;
  delete maskField;
  maskField = new (std::nothrow) ColorField(s.maskColor, window_, kMaskColorPlace, kMaskColorView);
  if (maskField) maskField->setPickable(1);
  undoSteps = s.maxUndoSteps;
  zoomNewPictures = s.zoomNewPictures;
  useTempMask = s.useTempMask;
  maskIntensity = s.maskIntensity;
  useMask = s.useMask;
  showMask = s.showMask;
  bubbleHelp = s.bubbleHelp;
  safeScrolling = s.safetyScroll;
  maskBlackWhite = s.maskPaintBlackWhite;
  pictureWarning = s.pictureModifiedWarning;
  maskWarning = s.maskModifiedWarning;
  lassoWarning = s.lassoModifiedWarning;
  threshold = s.bwThreshold;
  language = s.language;
  readFont(bubbleFont, "CONFIG_BUBBLEHELPFONT", "CONFIG_BUBBLEHELPFONTSIZE", "CONFIG_BUBBLEHELPLEMHEIGHT",
           kLargestBubbleFont);
  readFont(panelFont, "CONFIG_PANELFONT", "CONFIG_PANELFONTSIZE", "CONFIG_PANELFONTLEMHEIGHT", kLargestDialogFont);
  refresh();
}

void ConfigDialog::afterRun() {
  delete maskField;
  maskField = nullptr;
}

// Shows the members in the controls and never reads the controls, so a value has to be in its
// member before this runs.
void ConfigDialog::refresh() {
  // Setting the controls notifies as typing does; those notifications carry nothing new.
  refreshing = 1;
  // spinSet takes the maximum before the minimum, while readSpin takes the minimum first. The
  // ranges here have to match those in readSpins and onControl.
  spinSet(kThreshold, 254, 1, threshold);
  spinSet(kUndoSteps, 99, 0, undoSteps);
  spinSet(kIntensity, 100, 30, maskIntensity);
  setCheck(kZoomNew, zoomNewPictures != 0);
  setCheck(kUseTempMask, useTempMask != 0);
  setCheck(kUseMask, useMask != 0);
  // Only bit 1 counts for the box: the default 3 gives 3 & 2 = 2 and checks it. A click replaces
  // the whole value with 2 or 0; without a click it is written back as loaded.
  setCheck(kShowMask, (showMask & 2) != 0);
  // The box shows the opposite of the member: checked means maskBlackWhite is 0. onControl turns
  // it round in the same way.
  setCheck(kMaskPaint, maskBlackWhite == 0);
  setCheck(kWarnPicture, pictureWarning != 0);
  setCheck(kWarnMask, maskWarning != 0);
  setCheck(kWarnLasso, lassoWarning != 0);
  setChecks(bubbleHelp ? kBubbleAlways : kBubbleShortcut, kBubbleAlways, kBubbleShortcut, ULONG{0});
  setChecks(safeScrolling ? kScrollSafe : kScrollFast, kScrollFast, kScrollSafe, ULONG{0});
  setChecks(language == 2 ? kGerman : kEnglish, kGerman, kEnglish, ULONG{0});
  char text[64];
  std::snprintf(text, sizeof text, "%s %ld", shownFace(bubbleFont.face).c_str(), static_cast<long>(bubbleFont.size));
  setItemText(kBubbleFont, text);
  std::snprintf(text, sizeof text, "%s %ld", shownFace(panelFont.face).c_str(), static_cast<long>(panelFont.size));
  setItemText(kDialogFont, text);
  refreshing = 0;
}

// ---- Controls ----

LONG ConfigDialog::readSpin(ULONG id, LONG minimum, LONG maximum, bool correct) {
  // The result is always within the range, whatever the field shows. With "5" typed for the
  // intensity, 30 is returned; the field keeps "5" until a call with correct replaces it by "30".
  const LONG typed = getItemLong(id);
  const LONG value = clampLong(typed, minimum, maximum);
  // Only a finished entry is corrected: while the user types, "5" on the way to "50" stays.
  if (correct) {
    char shown[24];
    std::snprintf(shown, sizeof shown, "%ld", static_cast<long>(value));
    char text[24] = "";
    WinQueryDlgItemText(window_, id, sizeof text, text);
    // The texts are compared rather than the numbers, so an empty field or one with leading zeros
    // is rewritten too. An entry that already reads right is left alone.
    if (std::strcmp(text, shown) != 0) spinSet(id, maximum, minimum, value);
  }
  return value;
}

void ConfigDialog::readSpins(bool correct) {
  threshold = static_cast<uint8_t>(readSpin(kThreshold, 1, 254, correct));
  undoSteps = readSpin(kUndoSteps, 0, 99, correct);
  maskIntensity = static_cast<uint8_t>(readSpin(kIntensity, 30, 100, correct));
}

int ConfigDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  // refresh and the corrections below set controls themselves; without this test their
  // notifications would come back in here.
  if (refreshing) return 0;
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  if (id == kThreshold || id == kUndoSteps || id == kIntensity) {
    if (code != SPBN_CHANGE && code != SPBN_ENDSPIN && code != SPBN_KILLFOCUS) return 0;
    // A change may be half an entry, so it updates the member but not the field. Letting go of the
    // spin arrows or leaving the field ends the entry and corrects it.
    const bool correct = code != SPBN_CHANGE;
    refreshing = 1;
    if (id == kThreshold) threshold = static_cast<uint8_t>(readSpin(kThreshold, 1, 254, correct));
    if (id == kUndoSteps) undoSteps = readSpin(kUndoSteps, 0, 99, correct);
    if (id == kIntensity) maskIntensity = static_cast<uint8_t>(readSpin(kIntensity, 30, 100, correct));
    refreshing = 0;
    return 0;
  }
  // What remains are buttons. A click on one half of a radio pair sets the shared member directly,
  // so its other half needs no query.
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kZoomNew: zoomNewPictures = queryCheck(id); break;
    case kUseTempMask: useTempMask = queryCheck(id); break;
    case kUseMask: useMask = queryCheck(id); break;
    case kShowMask: showMask = queryCheck(id) ? 2 : 0; break;
    case kMaskPaint: maskBlackWhite = queryCheck(id) ? 0 : 1; break;
    case kWarnPicture: pictureWarning = queryCheck(id); break;
    case kWarnMask: maskWarning = queryCheck(id); break;
    case kWarnLasso: lassoWarning = queryCheck(id); break;
    case kBubbleAlways: bubbleHelp = 1; break;
    case kBubbleShortcut: bubbleHelp = 0; break;
    case kScrollSafe: safeScrolling = 1; break;
    case kScrollFast: safeScrolling = 0; break;
    case kEnglish: language = 1; break;
    case kGerman: language = 2; break;
    default: break;
  }
  return 0;
}

// ---- Commands ----

void ConfigDialog::setDefaults() {
  // Changes only the working copy and the controls; the settings keep their values until OK, and
  // Cancel still drops the defaults.
  threshold = 128;
  undoSteps = 5;
  zoomNewPictures = 0;
  useTempMask = 1;
  maskIntensity = 70;
  useMask = 1;
  showMask = 3;
  bubbleHelp = 1;
  maskBlackWhite = 1;
  pictureWarning = 1;
  maskWarning = 0;
  lassoWarning = 0;
  safeScrolling = 1;
  if (maskField) maskField->setColor(defaultMaskColor);
  // The language has no fixed default: a choice made in this dialog but not yet confirmed returns
  // to the current setting.
  language = applicationRecord().settings.language;
  for (Font* f : {&bubbleFont, &panelFont}) {
    utf8CopyTruncated(f->face, sizeof f->face, "WarpSans");
    f->size = 9;
    f->emHeight = 15;
  }
  refresh();
}

// The font dialog comes up over the main frame; this dialog waits disabled below it and is the
// active window again afterwards.
void ConfigDialog::chooseFontFor(Font& font, LONG largest) {
  // The main frame is activated for the time of the font dialog. Afterwards it is raised without
  // activation, and this dialog is then put on top of it and made active again.
  HWND mainFrame = applicationRecord().mainFrame;
  WinEnableWindow(window_, FALSE);
  if (mainFrame) WinSetWindowPos(mainFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  chooseFont(font.face, &font.size, &font.emHeight);
  // Applied whatever the font dialog leaves behind: with the bubble font's limit of 30, a size of
  // 48 becomes 30 and a size of 1 becomes 2.
  font.size = clampLong(font.size, 2, largest);
  if (mainFrame) WinSetWindowPos(mainFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  WinEnableWindow(window_, TRUE);
  WinSetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  refresh();
}

void ConfigDialog::apply() {
  ApplicationRecord& app = applicationRecord();
  SettingsBlock& s = app.settings;
  // Reads the spin fields once more, so that a number still being edited when OK is pressed is
  // counted, clamped to its range.
  readSpins(true);
  if (maskField) s.maskColor = maskField->color();
  s.maxUndoSteps = undoSteps;
  s.zoomNewPictures = zoomNewPictures;
  s.useTempMask = useTempMask;
  s.maskIntensity = maskIntensity;
  s.useMask = useMask;
  s.showMask = showMask;
  s.bubbleHelp = bubbleHelp;
  s.maskPaintBlackWhite = maskBlackWhite;
  s.pictureModifiedWarning = pictureWarning;
  s.maskModifiedWarning = maskWarning;
  s.lassoModifiedWarning = lassoWarning;
  s.safetyScroll = safeScrolling;
  // Only the fonts and the language are written to the configuration here; the other values go
  // into the SettingsBlock alone. Without a configuration the font choice reaches just the bubble
  // help.
  if (KeyValueStore* config = app.config) {
    config->setLong("CONFIG_BUBBLEHELPFONTSIZE", bubbleFont.size);
    config->setLong("CONFIG_BUBBLEHELPLEMHEIGHT", bubbleFont.emHeight);
    config->set("CONFIG_BUBBLEHELPFONT", bubbleFont.face);
    config->setLong("CONFIG_PANELFONTSIZE", panelFont.size);
    config->setLong("CONFIG_PANELFONTLEMHEIGHT", panelFont.emHeight);
    config->set("CONFIG_PANELFONT", panelFont.face);
  }
  if (app.bubbleHelp) app.bubbleHelp->setFont(bubbleFont.face, bubbleFont.size, bubbleFont.emHeight);
  // The dictionary stays: the language changes with the next start.
  s.language = language;
  if (app.config) app.config->setLong("CONFIG_LANGUAGE", language);
  s.bwThreshold = threshold;
}

int ConfigDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case kOk: {
      // Has to come first: it stores the panel font that the dialogs are told to take in the loop
      // below.
      apply();
      // Every dialog with a window takes the new font, the ones this dialog keeps disabled too.
      DialogList& dialogs = applicationRecord().dialogs;
      for (int32_t i = dialogs.count() - 1; i >= 0; --i)
        if (Dialog* d = dialogs.at(i)) d->applyPanelFont();
      WinDismissDlg(window, 1);
      break;
    }
    case kDefault: setDefaults(); break;
    case kCancel: WinDismissDlg(window, 0); break;
    case kBubbleFont: chooseFontFor(bubbleFont, kLargestBubbleFont); break;
    case kDialogFont: chooseFontFor(panelFont, kLargestDialogFont); break;
    default: break;
  }
  return 0;
}
