/*
 * Lets the user pick tiles from the open pictures, lay them out and turn the result into a window
 * or a printout. The composer is the shared state: it is both the tile list bound to the second
 * list box and the holder of the layout settings. Opening loads the settings and fills the source
 * list; after that, handlers change the composer and call update, which recomposes and writes all
 * values back to the controls. When the dialog has run, the settings are stored and both lists and
 * the slider are released.
 */
#include "files/multi_picture_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/application_record.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/picture_window_list.h"
#include "app/slider_view.h"
#include "base/key_value_store.h"
#include "files/list_selection.h"
#include "files/picture_entry.h"
#include "files/print_dialog.h"
#include "window/picture_window.h"

namespace {

// Pairs control ids with text keys; the pair of 0 and null closes the table, so new rows belong
// above it.
const ControlKeyTable kMultiPictureKeys = {
    {MP_DIALOG, "MULTI_PIC_DIALOG"},
    {MP_ID_SOURCE, "MP_LIST_SOURCE"},
    {MP_ID_TILES, "MP_LIST_DEST"},
    {MP_ID_SOURCE_ALL, "MP_SOURCE_ALL"},
    {MP_ID_TILES_ALL, "MP_DEST_ALL"},
    {MP_ID_ADD, "MP_TAKE"},
    {MP_ID_REMOVE, "MP_DELETE"},
    {MP_ID_MOVE_UP, "MP_UP"},
    {MP_ID_SAME_SIZE, "MP_SWITCH_SAMESIZE"},
    {MP_ID_PROPORTIONAL, "MP_SWITCH_PROPORTIONAL"},
    {MP_ID_SPIN_X, "MP_SPIN_X"},
    {MP_ID_SPIN_Y, "MP_SPIN_Y"},
    {MP_ID_UNCHANGED, "MP_RADIO_UNCHANGED"},
    {MP_ID_OBLONG, "MP_RADIO_OBLONG"},
    {MP_ID_UPRIGHT, "MP_RADIO_UPEND"},
    {MP_ID_COLUMNS_1, "MP_COUNT_1"},
    {MP_ID_COLUMNS_2, "MP_COUNT_2"},
    {MP_ID_COLUMNS_4, "MP_COUNT_4"},
    {MP_ID_COLUMNS_8, "MP_COUNT_8"},
    {MP_ID_SLIDER_FRAME, "MP_COUNT_FRAME"},
    {MP_ID_COLUMNS_MINUS, "MP_COUNT_MINUS"},
    {MP_ID_COLUMNS_PLUS, "MP_COUNT_PLUS"},
    {MP_ID_COLUMNS_TEXT, "MP_TXT_COUNT"},
    {MP_ID_WIDTH, "MP_DEST_CX"},
    {MP_ID_HEIGHT, "MP_DEST_CY"},
    {MP_ID_COUNT, "MP_COUNTPICS"},
    {MP_ID_KIND, "MP_TXT_KIND"},
    {MP_ID_SIZE, "MP_SIZE"},
    {MP_ID_CREATE, "MP_CREATE"},
    {MP_ID_PRINT, "MP_PRINT"},
    {MP_ID_CANCEL, "MP_CLOSE"},
    {MP_ID_LABEL_SOURCE, "MP_TXT_SOURCE"},
    {MP_ID_LABEL_TILES, "MP_TXT_DEST"},
    {MP_ID_GROUP_SIZE, "MP_GRP_SIZE"},
    {MP_ID_LABEL_X, "MP_TXT_X"},
    {MP_ID_LABEL_Y, "MP_TXT_Y"},
    {MP_ID_GROUP_FORMAT, "MP_GRP_FORMAT"},
    {MP_ID_GROUP_COUNT, "MP_GRP_COUNT"},
    {MP_ID_GROUP_RESULT, "MP_GRP_RESULT"},
    {MP_ID_LABEL_SIZE, "MP_TXT_SIZE"},
    {MP_ID_LABEL_WIDTH, "MP_TXT_DEST_X"},
    {MP_ID_LABEL_HEIGHT, "MP_TXT_DEST_CY"},
    {MP_ID_LABEL_COUNT, "MP_TXT_COUNTPICS"},
    {MP_ID_LABEL_MB, "MP_TXT_MB"},
    {0, nullptr},
};

// One range for both tile sides, used for the stored sizes as well as for the spin buttons.
constexpr int32_t kMinTile = 16, kMaxTile = 9999;

KeyValueStore* config() { return applicationRecord().config; }

// The tile names begin with their window's number and a colon: the order is that of the names
// after it, without regard to case.
int compareAfterColon(const char* a, const char* b) {
  // The first colon is the one after the window number, so colons inside a file name do no harm. "
  // 2: a.jpg" sorts before " 1: B.jpg", since only " a.jpg" and " B.jpg" are compared. A name
  // without a colon is compared whole.
  const char* ca = std::strchr(a, ':');
  const char* cb = std::strchr(b, ':');
  return strcasecmp(ca ? ca + 1 : a, cb ? cb + 1 : b);
}

const char* kindKey(PictureKind kind) {
  static const char* const keys[] = {"PIC_KIND_UNKNOWN", "PIC_KIND_BW", "PIC_KIND_GRAY8", "PIC_KIND_COLOR8",
                                     "PIC_KIND_COLOR24"};
  // The kind's value is the index into the table, so the order of the keys must follow the
  // enumeration. Kinds above the last one get the unknown text.
  return kind <= PIC_KIND_COLOR24 ? keys[kind] : keys[0];
}

ULONG formatButton(int32_t format) {
  return format == COMPOSE_FORMAT_OBLONG ? MP_ID_OBLONG : format == COMPOSE_FORMAT_UPRIGHT ? MP_ID_UPRIGHT
                                                                                           : MP_ID_UNCHANGED;
}

}  // namespace

MultiPictureDialog::MultiPictureDialog() : ModalDialog(MP_DIALOG, kMultiPictureKeys) {}

// After a finished run afterRun has already set the slider to null and this does nothing; it
// matters when the slider still exists.
MultiPictureDialog::~MultiPictureDialog() { delete slider_; }

void MultiPictureDialog::show() {
  if (window_) return;
  run();
}

void MultiPictureDialog::readSettings() {
  const KeyValueStore* c = config();
  PictureComposer& p = composer_;
  // Without a configuration the fallbacks are the same as the defaults passed to getLong: format
  // 1, both switches on, tiles of 64 by 64 and the largest number of columns.
  p.format = c ? static_cast<int32_t>(c->getLong("CONFIG_singlePicFormat", 1, 1, 3)) : 1;
  p.uniformSize = c ? static_cast<int32_t>(c->getLong("CONFIG_sameSize", 1, 0, 1)) : 1;
  p.proportional = c ? static_cast<int32_t>(c->getLong("CONFIG_proportional", 1, 0, 1)) : 1;
  p.tileWidth = c ? static_cast<int32_t>(c->getLong("CONFIG_singlePicSize_x", 64, kMinTile, kMaxTile)) : 64;
  p.tileHeight = c ? static_cast<int32_t>(c->getLong("CONFIG_singlePicSize_y", 64, kMinTile, kMaxTile)) : 64;
  p.columns = c ? static_cast<int32_t>(c->getLong("CONFIG_columns", kMaxComposeColumns, 1, kMaxComposeColumns)) : kMaxComposeColumns;
  // A tiled picture has no gaps, captions or link table.
  p.spacing = 0;
  p.captions = 0;
  p.buildLinkTable = 0;
}

void MultiPictureDialog::init() {
  // The settings come first because the slider below is created with the composer's columns.
  readSettings();
  // Both lists must be bound before they are filled, as fillControl does nothing without a window
  // and control. LIT_END keeps the lines in list order, which lets a line number serve as a list
  // index.
  sourceList.bind(window_, MP_ID_SOURCE, LIT_END, 0);
  composer_.bind(window_, MP_ID_TILES, LIT_END, 0);
  addOpenPictureEntries(sourceList);
  sourceList.fillControl(-1);
  delete slider_;
  slider_ = createColumnsSlider(window_, composer_.columns, MP_ID_SLIDER_FRAME, MP_ID_SLIDER, MP_ID_COLUMNS_PLUS,
                                MP_ID_COLUMNS_MINUS, MP_ID_COLUMNS_TEXT, this);
  update();
}

void MultiPictureDialog::update() {
  PictureComposer& p = composer_;
  // Composing comes first: the width, height, kind and byte count shown below are read from the
  // composer afterwards.
  p.compose(1);
  setChecks(formatButton(p.format), MP_ID_UNCHANGED, MP_ID_OBLONG, MP_ID_UPRIGHT, 0u);
  setCheck(MP_ID_SAME_SIZE, static_cast<ULONG>(p.uniformSize != 0));
  setCheck(MP_ID_PROPORTIONAL, static_cast<ULONG>(p.proportional != 0));
  spinSet(MP_ID_SPIN_X, kMaxTile, kMinTile, p.tileWidth);
  spinSet(MP_ID_SPIN_Y, kMaxTile, kMinTile, p.tileHeight);
  // Should this call lead back to valueChanged, setColumns finds the columns unchanged and
  // returns, so update is not entered again.
  if (slider_) slider_->setValue(p.columns, 1);
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(p.resultWidth));
  setItemText(MP_ID_WIDTH, text);
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(p.resultHeight));
  setItemText(MP_ID_HEIGHT, text);
  setItemLong(MP_ID_COUNT, p.count());
  // An empty tile list shows the unknown kind, whatever the composer's result field holds.
  setItemTextKey(MP_ID_KIND, kindKey(p.count() == 0 ? PictureKind{PIC_KIND_UNKNOWN} : p.resultKind));
  // Whole units of 1048576 bytes, rounded down: 3000000 bytes show as 2, and anything below one
  // unit as 0.
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(p.resultBytes / 1048576));
  setItemText(MP_ID_SIZE, text);
  const BOOL any = p.count() > 0 ? TRUE : FALSE;
  WinEnableWindow(WinWindowFromID(window_, MP_ID_CREATE), any);
  WinEnableWindow(WinWindowFromID(window_, MP_ID_PRINT), any);
}

void MultiPictureDialog::setColumns(int32_t columns) {
  // Brings the value into the range from 1 to the maximum, so 0 becomes 1. The comparison after it
  // ends calls that change nothing, among them the slider repeating a value that update has just
  // set.
  columns = std::min(std::max(columns, 1), kMaxComposeColumns);
  if (columns == composer_.columns) return;
  composer_.columns = columns;
  update();
}

void MultiPictureDialog::valueChanged(SliderView* slider) {
  if (slider) setColumns(static_cast<int32_t>(slider->value()));
}

void MultiPictureDialog::addTiles() {
  for (SHORT line : selectedListLines(window_, MP_ID_SOURCE)) {
    // The list is typed for plain named entries, so the cast finds the picture entry; a line
    // without one is passed over.
    auto* source = dynamic_cast<PictureEntry*>(sourceList.at(line));
    if (!source) continue;
    // The tile is an entry of its own. It can be moved or removed without touching the source
    // list, and adding the same source again gives a further tile.
    auto* tile = new (std::nothrow) PictureEntry(*source);
    if (!tile) continue;
    composer_.add(tile);
    tile->releaseNow();
  }
  // The whole tile list is sorted, not just the new tiles, so an order made with moveUp lasts
  // until the next addition.
  sortNamedList(composer_, compareAfterColon);
  // The control must be refilled after the sort, because later selections are used as indexes into
  // the list. The -1 leaves nothing selected.
  composer_.fillControl(-1);
  update();
}

void MultiPictureDialog::removeTiles() {
  removeSelectedEntries(window_, MP_ID_TILES, composer_);
  // The helper changed only the list; the refill makes the lines match it again before the next
  // selection is read.
  composer_.fillControl(-1);
  update();
}

void MultiPictureDialog::moveUp() {
  // The selected tiles go to the top of the list as a block, not up by one line.
  moveSelectedEntriesUp(window_, MP_ID_TILES, composer_);
  composer_.fillControl(-1);
  update();
}

void MultiPictureDialog::selectAll(USHORT listId) { selectAllListLines(window_, listId); }

int MultiPictureDialog::onCommand(HWND, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case MP_ID_SOURCE_ALL: selectAll(MP_ID_SOURCE); return 1;
    case MP_ID_TILES_ALL: selectAll(MP_ID_TILES); return 1;
    case MP_ID_ADD: addTiles(); return 1;
    case MP_ID_REMOVE: removeTiles(); return 1;
    case MP_ID_MOVE_UP: moveUp(); return 1;
    case MP_ID_COLUMNS_1: setColumns(1); return 1;
    case MP_ID_COLUMNS_2: setColumns(2); return 1;
    case MP_ID_COLUMNS_4: setColumns(4); return 1;
    case MP_ID_COLUMNS_8: setColumns(8); return 1;
    case MP_ID_CREATE: onCreate(0); return 1;
    case MP_ID_PRINT: onCreate(1); return 1;
    case MP_ID_CANCEL: WinDismissDlg(window_, 0); return 1;
    default: return 0;
  }
}

void MultiPictureDialog::onSpin(USHORT id, USHORT code) {
  // The value is taken when spinning ends or the field loses the focus, which spares a
  // recomposition at every step in between.
  if (code != SPBN_ENDSPIN && code != SPBN_KILLFOCUS) return;
  // The caller passes only the two spin ids, so anything other than X is the height. The reference
  // lets the comparison and the assignment below serve both sides.
  int32_t& field = id == MP_ID_SPIN_X ? composer_.tileWidth : composer_.tileHeight;
  const int32_t value = spinClamp(id, kMaxTile, kMinTile);
  if (value == field) return;
  field = value;
  update();
}

int MultiPictureDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  // Spin buttons are handled before the click test, since their notifications carry other codes
  // than BN_CLICKED and would be dropped by it.
  if (id == MP_ID_SPIN_X || id == MP_ID_SPIN_Y) {
    onSpin(id, code);
    return 1;
  }
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case MP_ID_SAME_SIZE: composer_.uniformSize = queryCheck(id); break;
    case MP_ID_PROPORTIONAL: composer_.proportional = queryCheck(id); break;
    case MP_ID_UNCHANGED:
    case MP_ID_OBLONG:
    case MP_ID_UPRIGHT: {
      const int32_t format = id == MP_ID_OBLONG ? COMPOSE_FORMAT_OBLONG
                             : id == MP_ID_UPRIGHT ? COMPOSE_FORMAT_UPRIGHT : COMPOSE_FORMAT_UNCHANGED;
      // A click on the format already chosen counts as handled but skips the recomposition.
      if (format == composer_.format) return 1;
      composer_.format = format;
      break;
    }
    default: return 0;
  }
  update();
  return 1;
}

// Create (print 0) opens the tiled picture in a new window; print hands a window-less record to
// the print dialog and frees it. A picture beyond the program's limit is refused and the dialog
// stays open, so that the layout can be changed.
void MultiPictureDialog::onCreate(int print) {
  if (composer_.count() == 0) return;
  // Composed afresh so that the size check and the picture created below rest on the current tiles
  // and settings.
  composer_.compose(1);
  if (composer_.resultTooLarge()) {
    showMessage("MULTI_PIC_DIALOG", "MP_STATUS_PICTOOLARGE", kMessageError);
    return;
  }
  ApplicationRecord& app = applicationRecord();
  if (!print) {
    // The dialog gives the activation back to the window it came from: the tiled picture is
    // raised once the dialog has gone.
    raisePictureSoon(composer_.createWindow(app.mainClient));
  } else if (PictureWindow* record = composer_.createWindow(0)) {
    // The record is destroyed and deleted right after this call, so the print dialog must be done
    // with it on return. Without a print dialog the record is freed all the same.
    if (app.printDialog) app.printDialog->printPicture(record);
    destroyPictureWindow(record);
    delete record;
  }
  WinDismissDlg(window_, 1);
}

void MultiPictureDialog::afterRun() {
  // The settings are stored without a look at how the dialog ended, so a cancelled layout is kept
  // for the next time too.
  if (KeyValueStore* c = config()) {
    c->setLong("CONFIG_singlePicFormat", composer_.format);
    c->setLong("CONFIG_sameSize", composer_.uniformSize);
    c->setLong("CONFIG_proportional", composer_.proportional);
    c->setLong("CONFIG_singlePicSize_x", composer_.tileWidth);
    c->setLong("CONFIG_singlePicSize_y", composer_.tileHeight);
    c->setLong("CONFIG_columns", composer_.columns);
  }
  // Emptying the lists gives up their references to the entries, which share the pictures of the
  // open windows. The next init starts from empty lists and adds the sources anew.
  sourceList.clear();
  composer_.clear();
  delete slider_;
  // Null again, so that the delete in the next init or in the destructor does not free the slider
  // twice.
  slider_ = nullptr;
}
