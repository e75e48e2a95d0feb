#include "files/map_dialog.h"

#include <unistd.h>

#include <cstring>
#include <new>

#include "app/application_record.h"
#include "app/picture_window_list.h"
#include "app/tool_dialog.h"
#include "base/key_value_store.h"
#include "window/picture_window.h"

namespace {

const ControlKeyTable kMapKeys = {
    {MAP_DIALOG, "MAP_DIALOG"},
    {MAP_ID_FILE, "MAP_DLG_ENTRY_FILE"},
    {MAP_ID_LABEL_PATH, "MAP_DLG_TXT_PATH"},
    {MAP_ID_LABEL_FILE, "MAP_DLG_TXT_FILE"},
    {MAP_ID_PATH, "MAP_DLG_ENTRY_PATH"},
    {MAP_ID_GROUP_PATH, "MAP_DLG_GRP_PATH"},
    {MAP_ID_ABSOLUTE, "MAP_DLG_RADIO_ABSOLUTE"},
    {MAP_ID_RELATIVE, "MAP_DLG_RADIO_RELATIV"},
    {MAP_ID_EXTRA, "MAP_DLG_RADIO_EXTRA"},
    {MAP_ID_EXTRA_PATH, "MAP_DLG_ENTRY_EXTRA"},
    {MAP_ID_CLEAR, "MAP_DLG_PUSH_CLEAR"},
    {0, nullptr},
};

// The longest directory the panel works with, in bytes.
constexpr size_t kMaxDirectory = 515;

KeyValueStore* config() { return applicationRecord().config; }

// A stored mode other than the extra path or the relative one means the table's directory.
int32_t storedMode() {
  const long m = config() ? config()->getLong("CONFIG_MAP_mapMode", MAP_MODE_RELATIVE) : long{MAP_MODE_RELATIVE};
  return m == MAP_MODE_EXTRA || m == MAP_MODE_RELATIVE ? static_cast<int32_t>(m) : MAP_MODE_ABSOLUTE;
}

ULONG buttonOfMode(int32_t mode) {
  return mode == MAP_MODE_EXTRA ? MAP_ID_EXTRA : mode == MAP_MODE_RELATIVE ? MAP_ID_RELATIVE : MAP_ID_ABSOLUTE;
}

// The directory of a file: the part before its last '/' ("/" for a file in the root), or the
// current directory for a name without one.
std::string directoryOf(const char* fileName) {
  const char* slash = std::strrchr(fileName, '/');
  if (!slash) {
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
  }
  if (slash == fileName) return "/";
  return std::string(fileName, static_cast<size_t>(slash - fileName));
}

}  // namespace

// The panel inside the tool dialog host; everything it is told goes to its MapDialog.
class MapDialog::Panel : public ToolDialog {
 public:
  explicit Panel(MapDialog& owner) : ToolDialog(MAP_DIALOG, kMapKeys), owner_(owner) {}
  int onCommand(HWND, ULONG, MPARAM mp1, MPARAM) override { return owner_.onCommand(SHORT1FROMMP(mp1)); }
  int onControl(HWND, ULONG, MPARAM mp1, MPARAM) override {
    return owner_.onControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
  }
  const char* titleText() override {
    const KeyValueStore* dictionary = applicationRecord().dictionary;
    const char* text = dictionary ? dictionary->get("MAP_DIALOG") : nullptr;
    return text ? text : "";
  }
  // The host asks when another picture window becomes active.
  void refresh() override { owner_.showCurrent(); }

 private:
  MapDialog& owner_;
};

MapDialog::MapDialog() {
  panel_ = new (std::nothrow) Panel(*this);
  mode_ = storedMode();
  directoryText_.clear();
  if (!window()) return;
  WinSendDlgItemMsg(window(), MAP_ID_EXTRA_PATH, EM_SETTEXTLIMIT, MPFROMSHORT(kMaxDirectory), 0);
  panel_->setItemText(MAP_ID_EXTRA_PATH, config() ? config()->getOr("CONFIG_MAP_extraPath", "") : "");
  panel_->setChecks(buttonOfMode(mode_), MAP_ID_ABSOLUTE, MAP_ID_RELATIVE, MAP_ID_EXTRA, 0u);
  showCurrent();
}

MapDialog::~MapDialog() { delete panel_; }

ToolDialog* MapDialog::panel() const { return panel_; }

HWND MapDialog::window() const { return panel_ ? panel_->window() : 0; }

void MapDialog::refresh() {
  showCurrent();
  ToolDialogHost* host = applicationRecord().settings.toolDialogHost;
  if (host && panel_ && panel_->window()) host->show(panel_, 1);
}

void MapDialog::showCurrent() { showPicture(currentPicture()); }

int32_t MapDialog::modeFromButtons() const {
  if (!window()) return mode_;
  if (panel_->queryCheck(MAP_ID_RELATIVE)) return MAP_MODE_RELATIVE;
  if (panel_->queryCheck(MAP_ID_EXTRA)) return MAP_MODE_EXTRA;
  return MAP_MODE_ABSOLUTE;
}

void MapDialog::showPicture(PictureWindow* window) {
  if (!this->window()) return;
  const PictureWindow* current = currentPicture();
  WinEnableWindow(WinWindowFromID(this->window(), MAP_ID_CLEAR),
                  current && current->linkMap.hasNames() ? TRUE : FALSE);
  mode_ = modeFromButtons();
  directoryText_ = linkDirectory(window);
  panel_->setItemText(MAP_ID_PATH, directoryText_.c_str());
}

void MapDialog::setTargetText(const char* name) {
  if (window()) panel_->setItemText(MAP_ID_FILE, name ? name : "");
}

std::string MapDialog::linkDirectory(const PictureWindow* window) {
  if (!window || window->linkMap.count == 0) return std::string();
  if (mode_ == MAP_MODE_EXTRA) {
    char extra[kMaxDirectory + 1] = "";
    if (this->window()) WinQueryDlgItemText(this->window(), MAP_ID_EXTRA_PATH, sizeof extra, extra);
    // The link tool asks at every pointer move; the configuration changes only with the text.
    KeyValueStore* store = config();
    if (store && std::strcmp(store->getOr("CONFIG_MAP_extraPath", ""), extra) != 0)
      store->set("CONFIG_MAP_extraPath", extra);
    return extra;
  }
  if (mode_ == MAP_MODE_RELATIVE && window->fileType >= 0 && window->fileName && window->fileName[0])
    return directoryOf(window->fileName);
  return window->linkMap.directory;
}

int MapDialog::onCommand(USHORT id) {
  if (id != MAP_ID_CLEAR) return 0;
  removeLinks();
  return 1;
}

// The table goes; the picture counts as changed, so that closing asks and a save writes the
// file without it.
void MapDialog::removeLinks() {
  PictureWindow* w = currentPicture();
  if (!w) return;
  w->linkMap.clear();
  PictureWindow::setChangeFlags(w, 1, 4);
}

int MapDialog::onControl(USHORT id, USHORT code) {
  if (code != BN_CLICKED || (id != MAP_ID_ABSOLUTE && id != MAP_ID_RELATIVE && id != MAP_ID_EXTRA)) return 0;
  showCurrent();
  if (config()) config()->setLong("CONFIG_MAP_mapMode", mode_);
  return 1;
}
