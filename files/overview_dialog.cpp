/*
 * Runs the dialog that turns a folder of pictures into one tiled overview picture, with composer_
 * holding both the settings and the pending entries. init loads the settings and lends the caption
 * font to the shared font panel, beforeRun scans the folder into composer_, and afterRun stores
 * the settings and gives the panel its own back. Button, spin and slider messages change fields of
 * composer_ and then call update, which composes again if asked and rewrites the controls from
 * those fields. Creating the picture sorts the entries if wanted, opens the composer's window and
 * ends the dialog.
 */
#include "files/overview_dialog.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/application_record.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/slider_view.h"
#include "base/key_value_store.h"
#include "base/utf8.h"
#include "files/file_dialogs.h"
#include "files/list_selection.h"
#include "files/file_driver.h"
#include "files/picture_entry.h"
#include "window/font_panel.h"

namespace {

const ControlKeyTable kOverviewKeys = {
    {OV_DIALOG, "DLG_OVERVIEW"},
    {OV_ID_PATH, "OV_TXTPATH"},
    {OV_ID_CHANGE_DIR, "OV_CHANGEDIR"},
    {OV_ID_OBLONG, "OV_RADIO_OBLONG"},
    {OV_ID_UPRIGHT, "OV_RADIO_UPEND"},
    {OV_ID_UNCHANGED, "OV_RADIO_UNCHANGED"},
    {OV_ID_SPIN_X, "OV_SPIN_X"},
    {OV_ID_SPIN_Y, "OV_SPIN_Y"},
    {OV_ID_SPIN_SPACING, "OV_SPIN_SPACING"},
    {OV_ID_COLUMNS_1, "OV_COUNT_1"},
    {OV_ID_COLUMNS_2, "OV_COUNT_2"},
    {OV_ID_COLUMNS_4, "OV_COUNT_4"},
    {OV_ID_COLUMNS_8, "OV_COUNT_8"},
    {OV_ID_SLIDER_FRAME, "OV_COUNT_FRAME"},
    {OV_ID_COLUMNS_MINUS, "OV_COUNT_MINUS"},
    {OV_ID_COLUMNS_PLUS, "OV_COUNT_PLUS"},
    {OV_ID_COLUMNS_TEXT, "OV_TXT_COUNT"},
    {OV_ID_SORT, "OV_SORT"},
    {OV_ID_CAPTIONS, "OV_LABEL"},
    {OV_ID_FONT, "OV_SELECTFONT"},
    {OV_ID_ANTIALIAS, "OV_ANTIALIAS"},
    {OV_ID_WIDTH, "OV_DEST_CX"},
    {OV_ID_HEIGHT, "OV_DEST_CY"},
    {OV_ID_COUNT, "OV_COUNTPICS"},
    {OV_ID_SIZE, "OV_SIZE"},
    {OV_ID_STATUS, "OV_STATUS"},
    {OV_ID_CREATE, "OV_OK"},
    {OV_ID_CANCEL, "OV_CANCEL"},
    {OV_ID_GROUP_DIR, "OV_DIRGRP"},
    {OV_ID_GROUP_FORMAT, "OV_GRP_FORMAT"},
    {OV_ID_GROUP_SIZE, "OV_GRP_SIZE"},
    {OV_ID_GROUP_OPTIONS, "OV_OPTIONSGRP"},
    {OV_ID_GROUP_COUNT, "OV_GRP_COUNT"},
    {OV_ID_LABEL_X, "OV_TXT_X"},
    {OV_ID_LABEL_Y, "OV_TXT_Y"},
    {OV_ID_LABEL_SPACING, "OV_TXT_SPACING"},
    {OV_ID_GROUP_RESULT, "OV_GRP_RESULT"},
    {OV_ID_LABEL_WIDTH, "OV_TXT_DEST_X"},
    {OV_ID_LABEL_HEIGHT, "OV_TXT_DEST_CY"},
    {OV_ID_LABEL_COUNT, "OV_TXT_COUNTPICS"},
    {OV_ID_LABEL_SIZE, "OV_TXT_SIZE"},
    {OV_ID_LABEL_MB, "OV_TXT_MB"},
    {0, nullptr},
};

constexpr int32_t kMaxTile = 9999, kMaxSpacing = 100;
// The longest status text.
constexpr size_t kMaxStatus = 300;

KeyValueStore* config() { return applicationRecord().config; }
FontPanel* fontPanel() { return applicationRecord().fontPanel; }

// Null for a null key or without a dictionary, so callers need a fallback text.
const char* dictionaryText(const char* key) {
  const KeyValueStore* d = applicationRecord().dictionary;
  return key && d ? d->get(key) : nullptr;
}

// Overviews of one folder compare their files by name, without regard to case.
int compareBaseNames(const char* a, const char* b) { return strcasecmp(pathBaseName(a), pathBaseName(b)); }

void setStatusText(HWND status, std::string text) {
  if (!status) return;
  utf8Truncate(text, kMaxStatus);
  WinSetWindowText(status, text.c_str());
  // The composition keeps the message loop busy: the line shows its text at once.
  WinUpdateWindow(status);
}

// The directory the dialog starts from when none is stored: the open dialog's last one.
std::string defaultDirectory() {
  // Trailing slashes are dropped because scan puts its own '/' before the mask: "/pics//" becomes
  // "/pics". The size test keeps a lone "/" from becoming empty.
  const KeyValueStore* c = config();
  const char* loaded = c ? c->get("PICTURE_LOADPATH") : nullptr;
  std::string dir = loaded ? loaded : applicationRecord().loadDirectory;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool matchesMask(const char* name, const std::string& mask) {
  // "*.*" has to be caught before fnmatch, which would take the dot literally and leave out a name
  // such as "README".
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  return fnmatch(mask.c_str(), name, FNM_CASEFOLD) == 0;
}

}  // namespace

bool listFolderFiles(const std::string& directory, const std::string& mask, std::vector<std::string>& names) {
  names.clear();
  const std::string dir = directory.empty() ? "/" : directory;
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  // The descriptor belongs to the directory stream and ends with closedir; it must not be closed
  // separately. It lets fstatat look names up relative to the open folder.
  const int fd = dirfd(d);
  while (const dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    if (!matchesMask(e->d_name, mask)) continue;
    struct stat st;
    // With flags 0 symbolic links are followed, so a link to a regular file is listed, while
    // folders, devices and broken links are skipped.
    if (fstatat(fd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    names.emplace_back(e->d_name);
  }
  closedir(d);
  // readdir promises no order, so sorting makes the list the same from one scan to the next.
  std::sort(names.begin(), names.end());
  return true;
}

void splitOverviewPath(const std::string& text, std::string& directory, std::string& mask) {
  // "/pics/a*.jpg" gives "/pics" and "a*.jpg"; "/pics/" gives "/pics" and "*.*".
  const size_t slash = text.rfind('/');
  if (slash == std::string::npos) {
    directory = text;
    mask = "*.*";
    return;
  }
  directory = text.substr(0, slash);
  mask = text.substr(slash + 1);
  if (mask.empty()) mask = "*.*";
}

void OverviewComposer::showStatus(const char* key, const char* text) {
  // A null key empties the line; scan and update use this to remove an old message.
  if (!key) {
    setStatusText(statusWindow, "");
    return;
  }
  const char* label = dictionaryText(key);
  setStatusText(statusWindow, std::string(label ? label : "") + (text ? text : ""));
}

void OverviewComposer::showProgress(const char* key, const char* name, int32_t number) {
  const char* label = dictionaryText(key);
  // A label "Found %ld: " with number 3 and name "a.jpg" shows "Found 3: a.jpg". Without a label
  // the number stands directly before the name, and a label without "%ld" drops the number.
  std::string line = label ? label : "%ld";
  // The number goes in where the text asks for it; the text itself is never a format.
  const size_t at = line.find("%ld");
  if (at != std::string::npos) line.replace(at, 3, std::to_string(number));
  setStatusText(statusWindow, line + (name ? name : ""));
}

OverviewDialog::OverviewDialog() : ModalDialog(OV_DIALOG, kOverviewKeys) {}

// afterRun nulls slider_ after deleting it, so a finished dialog has nothing left to delete here.
OverviewDialog::~OverviewDialog() { delete slider_; }

void OverviewDialog::show() {
  if (window_) return;
  run();
}

void OverviewDialog::readSettings() {
  // Without a configuration the fields take the same defaults that are passed to getLong, so both
  // branches have to be changed together.
  const KeyValueStore* c = config();
  PictureComposer& p = composer_;
  p.format = c ? static_cast<int32_t>(c->getLong("CONFIG_OV_singlePicFormat", 1, 1, 3)) : 1;
  p.tileWidth = c ? static_cast<int32_t>(c->getLong("CONFIG_OV_singlePicSize_x", 64, 1, kMaxTile)) : 64;
  p.tileHeight = c ? static_cast<int32_t>(c->getLong("CONFIG_OV_singlePicSize_y", 64, 1, kMaxTile)) : 64;
  p.spacing = c ? static_cast<int32_t>(c->getLong("CONFIG_OV_spacing", 2, 0, kMaxSpacing)) : 2;
  p.columns = c ? static_cast<int32_t>(c->getLong("CONFIG_OV_columns", 10, 1, kMaxComposeColumns)) : 10;
  sort_ = c ? static_cast<int32_t>(c->getLong("CONFIG_OV_sort", 1, 0, 1)) : 1;
  p.captions = c ? static_cast<int32_t>(c->getLong("CONFIG_OV_setText", 1, 0, 1)) : 1;
  // The font panel's current font is the default for the captions. It is read here, before
  // applyCaptionFont replaces it in the panel.
  FATTRS textToolFont;
  std::memset(&textToolFont, 0, sizeof textToolFont);
  if (FontPanel* panel = fontPanel()) textToolFont = panel->queryFontAttrs();
  p.captionFont = c ? c->getFontAttrs("CONFIG_OV_fattr", textToolFont) : textToolFont;
  // 0, negative or huge sizes would give no caption or a raster of gigabytes.
  p.captionPointSize = c ? static_cast<int32_t>(c->getLong("CONFIG_OV_fontSize", 16, kMinCaptionPoints,
                                                           kMaxCaptionPoints))
                         : 16;
  p.captionAntialias = c ? static_cast<int32_t>(c->getLong("CONFIG_OV_doAntiAlias", 0, 0, 1)) : 0;
  // An overview always has cells of one size, fitted proportionally, and a link table.
  p.uniformSize = 1;
  p.proportional = 1;
  p.buildLinkTable = 1;
}

// Text widths come from the panel, so this has to run before measureCaption whenever the caption
// font or size changes.
void OverviewDialog::applyCaptionFont() {
  if (FontPanel* panel = fontPanel())
    panel->setFont(composer_.captionFont, composer_.captionPointSize, composer_.captionAntialias, 0.0, 100);
}

void OverviewDialog::showFontName() {
  char text[80];
  std::snprintf(text, sizeof text, "%s %d", composer_.captionFont.szFacename,
                static_cast<int>(composer_.captionPointSize));
  setItemText(OV_ID_FONT, text);
}

void OverviewDialog::init() {
  // The text tool lends its renderer; its own settings come back when the dialog ends.
  if (FontPanel* panel = fontPanel()) panel->saveSettings();
  readSettings();
  // Set before beforeRun scans, so that the progress of the first scan has a line to appear in.
  composer_.statusWindow = WinWindowFromID(window_, OV_ID_STATUS);
  applyCaptionFont();
  showFontName();
}

void OverviewDialog::beforeRun() {
  // The scan runs while slider_ is still null, and update skips the slider then. The slider is
  // created afterwards from the loaded column count, and the last update fills in the rest.
  scan(0);
  delete slider_;
  slider_ = createColumnsSlider(window_, composer_.columns, OV_ID_SLIDER_FRAME, OV_ID_SLIDER, OV_ID_COLUMNS_PLUS,
                                OV_ID_COLUMNS_MINUS, OV_ID_COLUMNS_TEXT, this);
  update(OV_UPDATE_ALL);
}

// Only raises the stored maximum; scan and onChooseFont set it to 0 before they measure a whole
// list.
void OverviewDialog::measureCaption(const char* fileName) {
  FontPanel* panel = fontPanel();
  if (panel) widestCaption_ = std::max(widestCaption_, panel->textWidth(pathBaseName(fileName)));
}

void OverviewDialog::scan(int askUser) {
  // Disables the buttons while the folder is being read. The ways out of this method therefore end
  // with update(OV_UPDATE_ALL), which enables them again; a new early return needs the same.
  update(0);
  composer_.clear();
  KeyValueStore* c = config();
  const char* stored = c ? c->get("CONFIG_OV_path") : nullptr;
  std::string directory = stored ? stored : defaultDirectory();
  std::string mask = c ? c->getOr("CONFIG_OV_mask", "*.*") : "*.*";
  std::string pathText;
  if (askUser) {
    PictureFileType type = FILE_TYPE_ALL;
    std::string chosen = mask;
    // A folder chooser: no file settings to offer, no file to open.
    const int32_t ok = fileSaveDialog(applicationRecord().mainFrame, "OVERVIEW_FILEDIALOG_TITLE",
                                      "OVERVIEW_FILEDIALOG_BUTTON", directory.empty() ? "/" : directory, type,
                                      chosen, FDS_CENTER | FDS_FILTERUNION | FDS_SAVEAS_DIALOG, 1);
    WinSetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    if (!ok) {
      update(OV_UPDATE_ALL);
      return;
    }
    pathText = chosen;
  } else {
    pathText = directory;
    if (pathText.empty() || pathText.back() != '/') pathText += '/';
    pathText += mask;
  }
  // A chosen path that ends in a slash names a folder without a mask and stands for all its files.
  if (!pathText.empty() && pathText.back() == '/') pathText += "*.*";
  setItemText(OV_ID_PATH, pathText.c_str());
  splitOverviewPath(pathText, directory, mask);
  if (c) {
    // scan(0) reads these two keys when the dialog next opens.
    c->set("CONFIG_OV_path", directory.c_str());
    c->set("CONFIG_OV_mask", mask.c_str());
  }
  std::vector<std::string> files;
  if (!listFolderFiles(directory, mask, files)) {
    showMessageF(kMessageError, "ERROR_OVDIALOG_PATH_TITLE", "ERROR_OVDIALOG_PATH_TEXT %s", pathText.c_str());
    update(OV_UPDATE_ALL);
    return;
  }
  // The slash is part of the link table's directory, so a file name can be appended directly. The
  // root's empty directory becomes "/".
  composer_.linkTable.directory = directory + "/";
  widestCaption_ = 0;
  for (const std::string& name : files) {
    composer_.showProgress("MP_STATUS_SEARCH", name.c_str(), composer_.count());
    const std::string full = composer_.linkTable.directory + name;
    // A path the driver would refuse is left out rather than cut to another file's name.
    if (full.size() > kMaxDriverPath) continue;
    if (detectFileType(full.c_str()) == FILE_TYPE_UNKNOWN) continue;
    auto* entry = new (std::nothrow) PictureEntry(full.c_str(), full.c_str());
    if (!entry) continue;
    measureCaption(full.c_str());
    composer_.add(entry);
    // Gives back the reference held since creation. It has to follow add, where the list takes its
    // own.
    entry->releaseNow();
    setItemLong(OV_ID_COUNT, composer_.count());
  }
  composer_.showStatus(nullptr, nullptr);
  update(OV_UPDATE_ALL);
}

// The OV_UPDATE bits choose what is refreshed beyond the plain fields. update(0) shows "--" for
// the result size and disables the buttons; 15 composes first, because the size, the button state
// and the warnings below read the results. Without OV_UPDATE_MEASURE they show those of the last
// compose.
void OverviewDialog::update(int32_t parts) {
  PictureComposer& p = composer_;
  if (parts & OV_UPDATE_MEASURE) p.compose(1);
  const ULONG formatButton = p.format == COMPOSE_FORMAT_UNCHANGED ? OV_ID_UNCHANGED
                             : p.format == COMPOSE_FORMAT_UPRIGHT ? OV_ID_UPRIGHT : OV_ID_OBLONG;
  setChecks(formatButton, OV_ID_UNCHANGED, OV_ID_OBLONG, OV_ID_UPRIGHT, 0u);
  spinSet(OV_ID_SPIN_X, kMaxTile, 1, p.tileWidth);
  spinSet(OV_ID_SPIN_Y, kMaxTile, 1, p.tileHeight);
  spinSet(OV_ID_SPIN_SPACING, kMaxSpacing, 0, p.spacing);
  // Should this report back through valueChanged, setColumns finds the count unchanged and
  // returns, which keeps the two from calling each other endlessly.
  if (slider_) slider_->setValue(p.columns, 1);
  setCheck(OV_ID_CAPTIONS, static_cast<ULONG>(p.captions != 0));
  setCheck(OV_ID_SORT, static_cast<ULONG>(sort_ != 0));
  setCheck(OV_ID_ANTIALIAS, static_cast<ULONG>(p.captionAntialias != 0));
  setItemLong(OV_ID_COUNT, p.count());
  char text[32];
  // The division drops the fraction: 3000000 bytes show as 2, and less than 1048576 bytes as 0.
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(p.resultBytes / 1048576));
  setItemText(OV_ID_SIZE, text);
  if (parts & OV_UPDATE_SIZE) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(p.resultWidth));
    setItemText(OV_ID_WIDTH, text);
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(p.resultHeight));
    setItemText(OV_ID_HEIGHT, text);
  } else {
    setItemText(OV_ID_WIDTH, "--");
    setItemText(OV_ID_HEIGHT, "--");
  }
  const bool buttons = (parts & OV_UPDATE_BUTTONS) != 0;
  for (USHORT id : {OV_ID_CANCEL, OV_ID_FONT, OV_ID_CHANGE_DIR})
    WinEnableWindow(WinWindowFromID(window_, id), buttons ? TRUE : FALSE);
  // A picture beyond the program's limit cannot be made.
  WinEnableWindow(WinWindowFromID(window_, OV_ID_CREATE),
                  buttons && p.count() > 0 && !p.resultTooLarge() ? TRUE : FALSE);
  // One status line serves both warnings, and the size limit comes first. With captions on, a tile
  // width of 64 and a widest caption of 80 gives the font warning; if neither applies, the line is
  // emptied.
  if (parts & OV_UPDATE_WARNINGS) {
    if (p.resultTooLarge())
      p.showStatus("MP_STATUS_PICTOOLARGE", "");
    else if (p.captions && p.tileWidth < widestCaption_)
      p.showStatus("MP_STATUS_FONTTOOLARGE", "");
    else
      p.showStatus(nullptr, nullptr);
  }
}

void OverviewDialog::setColumns(int32_t columns) {
  // Clamped before the comparison, so a request for 0 columns at 1 column counts as no change and
  // composes nothing.
  columns = std::min(std::max(columns, 1), kMaxComposeColumns);
  if (columns == composer_.columns) return;
  composer_.columns = columns;
  update(OV_UPDATE_ALL);
}

void OverviewDialog::valueChanged(SliderView* slider) {
  if (slider) setColumns(static_cast<int32_t>(slider->value()));
}

void OverviewDialog::onChooseFont() {
  FontPanel* panel = fontPanel();
  if (!panel) return;
  panel->chooseFont();
  composer_.captionFont = panel->fontAttrs();
  // The size is clamped first and then handed back to the panel, so the widths measured below
  // belong to the size the captions will use.
  composer_.captionPointSize = std::min(std::max(panel->fontSize(), kMinCaptionPoints), kMaxCaptionPoints);
  applyCaptionFont();
  // Starting from 0 matters when the new font is smaller, since the maximum would otherwise keep
  // the old width.
  widestCaption_ = 0;
  for (int32_t i = 0; i < composer_.count(); ++i)
    if (const auto* e = dynamic_cast<const PictureEntry*>(composer_.at(i))) measureCaption(e->fileName());
  // OV_UPDATE_MEASURE is left out, so the result size of the last compose stays while the caption
  // warning is decided anew.
  update(OV_UPDATE_SIZE | OV_UPDATE_BUTTONS | OV_UPDATE_WARNINGS);
  WinSetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  showFontName();
}

void OverviewDialog::onCreate() {
  if (composer_.count() == 0) return;
  // The scan leaves the entries in byte order, where "B.jpg" comes before "a.jpg"; sorting here
  // ignores case and puts "a.jpg" first.
  if (sort_) {
    sortNamedList(composer_, compareBaseNames);
    update(OV_UPDATE_ALL);
  }
  // Without OV_UPDATE_BUTTONS this disables the buttons while the picture is made. The branch for
  // a picture that is too large enables them again, as the dialog stays open there.
  update(OV_UPDATE_SIZE);
  if (composer_.resultTooLarge()) {
    showMessage("DLG_OVERVIEW", "MP_STATUS_PICTOOLARGE", kMessageError);
    update(OV_UPDATE_ALL);
    return;
  }
  // The dialog gives the activation back to the window it came from: the overview is raised
  // once the dialog has gone.
  raisePictureSoon(composer_.createWindow(applicationRecord().mainClient));
  WinDismissDlg(window_, 1);
}

int OverviewDialog::onCommand(HWND, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case OV_ID_COLUMNS_1: setColumns(1); return 1;
    case OV_ID_COLUMNS_2: setColumns(2); return 1;
    case OV_ID_COLUMNS_4: setColumns(4); return 1;
    case OV_ID_COLUMNS_8: setColumns(8); return 1;
    case OV_ID_FONT: onChooseFont(); return 1;
    case OV_ID_CHANGE_DIR: scan(1); return 1;
    case OV_ID_CANCEL: WinDismissDlg(window_, 0); return 1;
    case OV_ID_CREATE: onCreate(); return 1;
    default: return 0;
  }
}

void OverviewDialog::onSpin(USHORT id, USHORT code) {
  // Waits for the end of spinning or the loss of focus, so the result is not composed for the
  // values passed on the way.
  if (code != SPBN_ENDSPIN && code != SPBN_KILLFOCUS) return;
  int32_t* field = id == OV_ID_SPIN_X ? &composer_.tileWidth
                   : id == OV_ID_SPIN_Y ? &composer_.tileHeight : &composer_.spacing;
  // A spacing of 0 is allowed, but a tile needs at least one pixel each way. Leaving a field
  // unchanged ends at the comparison below without an update.
  const int32_t value = id == OV_ID_SPIN_SPACING ? spinClamp(id, kMaxSpacing, 0) : spinClamp(id, kMaxTile, 1);
  if (value == *field) return;
  *field = value;
  update(OV_UPDATE_ALL);
}

int OverviewDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  // The spin fields come first because their notification codes would not pass the BN_CLICKED test
  // below.
  if (id == OV_ID_SPIN_X || id == OV_ID_SPIN_Y || id == OV_ID_SPIN_SPACING) {
    onSpin(id, code);
    return 1;
  }
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case OV_ID_UNCHANGED: composer_.format = COMPOSE_FORMAT_UNCHANGED; break;
    case OV_ID_OBLONG: composer_.format = COMPOSE_FORMAT_OBLONG; break;
    case OV_ID_UPRIGHT: composer_.format = COMPOSE_FORMAT_UPRIGHT; break;
    case OV_ID_SORT: sort_ = queryCheck(id); break;
    case OV_ID_CAPTIONS: composer_.captions = queryCheck(id); break;
    case OV_ID_ANTIALIAS: composer_.captionAntialias = queryCheck(id); break;
    default: return 0;
  }
  // A new format composes the result again; the three check boxes refresh just the size, buttons
  // and warnings from the last result.
  const bool format = id == OV_ID_UNCHANGED || id == OV_ID_OBLONG || id == OV_ID_UPRIGHT;
  update(format ? OV_UPDATE_ALL : OV_UPDATE_SIZE | OV_UPDATE_BUTTONS | OV_UPDATE_WARNINGS);
  return 1;
}

void OverviewDialog::afterRun() {
  // Nothing here asks how the dialog ended, so changed settings are stored after a cancel too.
  if (KeyValueStore* c = config()) {
    const PictureComposer& p = composer_;
    c->setLong("CONFIG_OV_singlePicFormat", p.format);
    c->setLong("CONFIG_OV_singlePicSize_x", p.tileWidth);
    c->setLong("CONFIG_OV_singlePicSize_y", p.tileHeight);
    c->setLong("CONFIG_OV_spacing", p.spacing);
    c->setLong("CONFIG_OV_columns", p.columns);
    c->setLong("CONFIG_OV_sort", sort_);
    c->setLong("CONFIG_OV_setText", p.captions);
    c->setFontAttrs("CONFIG_OV_fattr", p.captionFont);
    c->setLong("CONFIG_OV_fontSize", p.captionPointSize);
    c->setLong("CONFIG_OV_doAntiAlias", p.captionAntialias);
  }
  composer_.clear();
  // setStatusText ignores a zero handle, so later progress calls do not reach the closed dialog's
  // window.
  composer_.statusWindow = 0;
  delete slider_;
  slider_ = nullptr;
  if (FontPanel* panel = fontPanel()) panel->loadSettings();
}
