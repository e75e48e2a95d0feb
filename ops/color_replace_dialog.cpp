/*
 * Lets the user choose a search colour, a replacing colour and a tolerance, shows the replacement
 * in a preview and applies it to the current picture window on OK. openFor stores the window
 * before the dialog runs, init builds the two colour fields and the preview, and afterRun deletes
 * them. The fields hold pointers to search_ and replacing_, so their choosers and the dialog share
 * these variables. Holding Ctrl over the preview tries out a search colour, which a click keeps
 * and leaving takes back. The picture itself is not changed before OK.
 */
#include "ops/color_replace_dialog.h"

#include <climits>
#include <cstdio>
#include <new>

#include "app/application_record.h"
#include "app/debug_log.h"
#include "base/key_value_store.h"
#include "ops/kernels/color_replace.h"
#include "ops/operation_frame.h"
#include "ops/operation_preview.h"
#include "ops/picture_operations.h"
#include "window/color_views.h"
#include "window/picture_window.h"

namespace {

// Pairs control ids with their string keys; the entry with id 0 ends the table.
const ControlKeyEntry kKeys[] = {
    {1230, "COLORREPLACE_DIALOG"},         {1231, "COLORREPLACE_OK"},
    {1232, "COLORREPLACE_CANCEL"},         {1249, "COLORREPLACE_TXT_ST"},
    {1266, "COLORREPLACE_NEWWIN"},         {1281, "COLORREPLACE_GROUP_PREVIEW"},
    {1267, "COLORREPLACE_TXT_SF"},         {1251, "COLORREPLACE_TXT_EF"},
    {1236, "COLORREPLACE_SWITCH_I"},       {1246, "COLORREPLACE_TXT_BRIGHT"},
    {1284, "COLORREPLACE_PREVIEW"},        {1269, "COLORREPLACE_VIEW_E"},
    {1268, "COLORREPLACE_VIEW_S"},         {1235, "COLORREPLACE_SPIN_TOLERANZ"},
    {1239, "COLORREPLACE_SWITCH_MASK"},    {1244, "COLORREPLACE_TXT_RGBE"},
    {1241, "COLORREPLACE_TXT_RGBS"},       {1233, "COLORREPLACE_ZOOMIN"},
    {1237, "COLORREPLACE_ZOOMOUT"},        {1238, "COLORREPLACE_ZOOMRESET"},
    {1242, "COLORREPLACE_TXT_BEARBEITEN"}, {1240, "COLORREPLACE_TXT_BEACHTEN"},
    {1243, "COLORREPLACE_RADIO_BILD"},     {1245, "COLORREPLACE_RADIO_MASKE"},
    {0, nullptr}};

// The PLACE ids are placeholders in the dialog template. The view created at each one gets an id
// of its own: 1234 leads to 1268, 1252 to 1269 and 1259 to 1284.
enum : USHORT {
  ID_OK = 1231, ID_CANCEL = 1232, ID_ZOOM_IN = 1233, ID_SEARCH_PLACE = 1234, ID_TOLERANCE = 1235, ID_KEEP = 1236,
  ID_ZOOM_OUT = 1237, ID_ZOOM_RESET = 1238, ID_RESPECT_MASK = 1239, ID_SEARCH_TEXT = 1241, ID_PICTURE = 1243,
  ID_REPLACING_TEXT = 1244, ID_MASK = 1245, ID_REPLACING_PLACE = 1252, ID_PREVIEW_PLACE = 1259,
  ID_NEW_WINDOW = 1266, ID_SEARCH_FIELD = 1268, ID_REPLACING_FIELD = 1269, ID_PREVIEW = 1284,
};

// The colour fields look at the dialog's colours this often.
constexpr ULONG kFollowPeriod = 500;

// The high bit of the key state is set while the key is down.
bool ctrlDown() { return (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0; }

}  // namespace

ColorReplaceDialog::ColorReplaceDialog() : ModalDialog(1230, kKeys) {}

// Deletes nothing after a finished run, because afterRun has set the pointers to null.
ColorReplaceDialog::~ColorReplaceDialog() {
  delete searchField_;
  delete replacingField_;
  delete preview_;
}

// Takes grey and true-colour pictures only and returns 0 for others without showing anything.
// picture_ must be set before run, since init reads it.
int32_t ColorReplaceDialog::openFor() {
  PictureWindow* w = applicationRecord().settings.currentPicture;
  if (!w || !w->picture.data || (w->kind != PIC_KIND_GRAY8 && w->kind != PIC_KIND_COLOR24)) return 0;
  picture_ = w;
  return static_cast<int32_t>(run());
}

// A reference to the window's own plane, not a copy; which one depends on editMask_ at the moment
// of the call.
const Raster& ColorReplaceDialog::sourcePlane() const { return editMask_ ? picture_->mask : picture_->picture; }

// The field keeps looking at the variable behind colour, so that must outlive the field; both
// callers pass members of the dialog. Null when memory is short, which users of the fields check
// for.
ColorField* ColorReplaceDialog::makeField(ULONG placeholder, ULONG id, ColorValue* colour) {
  auto* field = new (std::nothrow) ColorField(*colour, window_, placeholder, id);
  if (!field) return nullptr;
  field->setBorderColours(CLR_WHITE, CLR_DARKGRAY, CLR_DARKGRAY, CLR_WHITE);
  field->show();
  field->setPickable(1);
  field->followColor(kFollowPeriod, colour);
  field->setButton1Listener(this);
  return field;
}

void ColorReplaceDialog::init() {
  const PictureWindow* w = picture_;
  // The colours are stored as red + 256 * green + 65536 * blue.
  search_ = colorFromRgbLong(static_cast<int32_t>(operationSetting("COLORREPLACE_SUCHFARBE", 16711935, 0, 0xFFFFFF)));
  // The default 65280 is 256 * 255, thus pure green.
  replacing_ = colorFromRgbLong(static_cast<int32_t>(operationSetting("COLORREPLACE_ERSETZFARBE", 65280, 0, 0xFFFFFF)));
  // Keeps the low eight bits, so a stored value outside the range wraps instead of being clamped:
  // 300 becomes 44.
  const long tolerance = operationSetting("COLORREPLACE_TOLERANZ", 0, LONG_MIN, LONG_MAX) & 255;
  showOperationWaitPointer();
  pickPreview_ = 0;
  spinSet(ID_TOLERANCE, 255, 0, tolerance);
  setCheck(ID_NEW_WINDOW, operationSetting("COLORREPLACEDIALOG_NEWWIN", 1, 0, 1) ? 1 : 0);
  setCheck(ID_KEEP, operationSetting("COLORREPLACEDIALOG_KEEPI", 1, 0, 1) ? 1 : 0);
  const bool hasMask = w->mask.data != nullptr;
  useMask_ = w->useMask && hasMask ? 1 : 0;
  setCheck(ID_RESPECT_MASK, useMask_);
  // Must be settled before the preview is made, because sourcePlane picks the plane by it. Without
  // mask data the dialog starts on the picture, whatever the window's flag says.
  editMask_ = w->editMask && hasMask ? 1 : 0;
  setChecks(editMask_ ? ID_MASK : ID_PICTURE, ID_MASK, ID_PICTURE, 0);
  searchField_ = makeField(ID_SEARCH_PLACE, ID_SEARCH_FIELD, &search_);
  replacingField_ = makeField(ID_REPLACING_PLACE, ID_REPLACING_FIELD, &replacing_);
  preview_ = makeOperationPreview(window_, ID_PREVIEW_PLACE, sourcePlane(),
                                  editMask_ ? static_cast<PictureKind>(PIC_KIND_GRAY8) : w->kind, ID_PREVIEW, this);
  if (preview_) {
    preview_->setButton1Listener(this);
    preview_->setMoveListener(this);
    preview_->setLeaveListener(this);
  }
  updateControls(0);
  refresh();
  showOperationArrowPointer();
}

// Nulling the pointers keeps the destructor from deleting the views twice and lets the handlers'
// null checks work.
void ColorReplaceDialog::afterRun() {
  delete searchField_;
  delete replacingField_;
  delete preview_;
  searchField_ = replacingField_ = nullptr;
  preview_ = nullptr;
}

// ---- Texts and states ----

void ColorReplaceDialog::showColorText(ULONG id, ColorValue colour) {
  const KeyValueStore* d = applicationRecord().dictionary;
  // Without a dictionary or an entry the label is plain RGB, so red 255, green 0, blue 255 reads
  // "RGB:255   0 255".
  const char* label = d ? d->get("RGB") : nullptr;
  char text[128];
  std::snprintf(text, sizeof text, "%s:%3d %3d %3d", label ? label : "RGB", colorRed(colour), colorGreen(colour),
                colorBlue(colour));
  setItemText(id, text);
}

// With searchOnly set the text of the replacing colour is left alone, as picking over the preview
// changes only the search colour.
void ColorReplaceDialog::updateControls(int searchOnly) {
  if (!searchOnly) showColorText(ID_REPLACING_TEXT, replacing_);
  showColorText(ID_SEARCH_TEXT, search_);
  // Keep intensity acts on true-colour pixels only.
  const bool grey = picture_->picture.bitsPerPixel == 8;
  WinEnableWindow(WinWindowFromID(window_, ID_KEEP), !editMask_ && !grey);
  const bool hasMask = picture_->mask.data != nullptr;
  WinEnableWindow(WinWindowFromID(window_, ID_MASK), hasMask);
  WinEnableWindow(WinWindowFromID(window_, ID_RESPECT_MASK), hasMask);
}

// ---- The preview ----

void ColorReplaceDialog::computePreview(const Raster& working, ColorValue search, ColorValue replacing,
                                        int32_t tolerance, int32_t keepIntensity, int32_t greyFlag) {
  // No mask is passed, so the preview shows the replacement at full weight; the respect-mask
  // switch counts only when OK applies it.
  colorReplaceKernel(working, nullptr, 0, search, replacing, tolerance, keepIntensity, greyFlag);
}

// Changes the working bitmap only; refresh presents it afterwards.
void ColorReplaceDialog::updatePreview() {
  if (!preview_) return;
  const Raster working = preview_->workingRaster(0);
  if (!working.data) return;
  const int32_t keep = queryCheck(ID_KEEP);
  const int32_t tolerance = spinClamp(ID_TOLERANCE, 255, 0);
  // The working bitmap has 24 bits: grey data is replaced by its value there.
  const int32_t grey = editMask_ || picture_->picture.bitsPerPixel == 8 ? 1 : 0;
  computePreview(working, search_, replacing_, tolerance, keep, grey);
}

void ColorReplaceDialog::refresh() {
  updatePreview();
  if (preview_) preview_->present();
}

// ---- Picking the search colour with Ctrl over the preview ----

// The colour of the source pixel under the pointer; 0 outside the source.
int ColorReplaceDialog::pick(HWND, MPARAM mp1, ColorValue* colour) {
  if (!preview_) return 0;
  // The casts keep the coordinates signed: 0xFFFF means -1, just outside the view, and not 65535.
  const POINTL p = preview_->toPicturePoint(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  *colour = 0;
  // Reads the source plane and not the working bitmap, where the colour may already have been
  // replaced.
  const Raster& source = sourcePlane();
  return readPixel(colour, p, &source) ? 1 : 0;
}

// The first move with Ctrl down starts a trial and later ones update it; a move without Ctrl ends
// it. Outside the source the last tried colour stays. Only field and text follow the pointer, the
// preview is not recomputed.
void ColorReplaceDialog::onPreviewMouseMove(HWND view, ULONG, MPARAM mp1, MPARAM) {
  if (!preview_ || view != preview_->window()) return;
  if (!ctrlDown()) {
    endPickPreview();
    return;
  }
  ColorValue colour;
  if (!pick(view, mp1, &colour)) return;
  if (!pickPreview_) {
    // The field stops following search_ during the trial and is set by hand; endPickPreview or a
    // click connects it again.
    if (searchField_) searchField_->followColor(0, nullptr);
    // Saved only when the trial starts, otherwise the next move would overwrite the user's colour
    // with a tried one.
    savedSearch_ = search_;
    pickPreview_ = 1;
  }
  search_ = colour;
  if (searchField_) searchField_->setColor(search_);
  updateControls(1);
}

void ColorReplaceDialog::onPreviewMouseLeave(HWND, ULONG, MPARAM, MPARAM) { endPickPreview(); }

// Puts the saved search colour back. Does nothing when no trial is running, so callers need not
// check first.
void ColorReplaceDialog::endPickPreview() {
  if (!pickPreview_) return;
  search_ = savedSearch_;
  if (searchField_) {
    searchField_->setColor(search_);
    searchField_->followColor(kFollowPeriod, &search_);
  }
  updateControls(1);
  pickPreview_ = 0;
}

void ColorReplaceDialog::onViewClick(HWND view, ULONG, MPARAM mp1, MPARAM) {
  if (preview_ && view == preview_->window()) {
    ColorValue colour;
    // Without Ctrl the preview drags its visible part.
    if (ctrlDown() && pick(view, mp1, &colour)) {
      search_ = colour;
      // With the flag cleared, a later endPickPreview returns early and cannot restore
      // savedSearch_ over the new colour.
      pickPreview_ = 0;  // the picked colour stays
      if (searchField_) {
        searchField_->setColor(search_);
        searchField_->followColor(kFollowPeriod, &search_);
      }
      refresh();
    }
  } else {
    // A colour field, whose chooser has stored its colour in the dialog's variable.
    refresh();
  }
  updateControls(0);
}

// ---- Commands and notifications ----

int ColorReplaceDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_ZOOM_IN:
      if (preview_) preview_->zoomIn(0);
      break;
    case ID_ZOOM_RESET:
      if (preview_) preview_->zoomIn(1);
      break;
    case ID_ZOOM_OUT:
      if (preview_) preview_->zoomOut();
      break;
    case ID_OK: {
      // Comes first, so that a colour merely hovered over, but not clicked, is neither stored nor
      // applied.
      endPickPreview();
      const int32_t tolerance = spinClamp(ID_TOLERANCE, 255, 0);
      storeOperationSetting("COLORREPLACE_TOLERANZ", tolerance);
      storeOperationSetting("COLORREPLACE_SUCHFARBE", rgbLongFromColor(search_));
      storeOperationSetting("COLORREPLACE_ERSETZFARBE", rgbLongFromColor(replacing_));
      const int32_t newWindow = queryCheck(ID_NEW_WINDOW);
      storeOperationSetting("COLORREPLACEDIALOG_NEWWIN", newWindow);
      const int32_t keep = queryCheck(ID_KEEP);
      storeOperationSetting("COLORREPLACEDIALOG_KEEPI", keep);
      useMask_ = queryCheck(ID_RESPECT_MASK);
      // Read again from the radio buttons, which decide the plane that is worked on.
      editMask_ = queryChecks(ID_MASK, ID_PICTURE, 0) == ID_MASK ? 1 : 0;
      showOperationWaitPointer();
      // The grey flag is 0 here, unlike in the preview: the kernel gets the real plane in its own
      // depth, not a 24-bit working bitmap.
      applyColorReplace(picture_, newWindow, useMask_, editMask_, search_, replacing_, tolerance, keep, 0);
      showOperationArrowPointer();
      WinDismissDlg(window, 0);
      break;
    }
    // Stores nothing, so the settings keep the values of the last OK.
    case ID_CANCEL: WinDismissDlg(window, 0); break;
    default: break;
  }
  return 0;
}

int ColorReplaceDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  switch (id) {
    case ID_TOLERANCE:
      // Waits for the end of spinning or the loss of focus, so the kernel does not run for each
      // step in between.
      if (code == SPBN_ENDSPIN || code == SPBN_KILLFOCUS) refresh();
      break;
    case ID_KEEP:
      if (code == BN_CLICKED) refresh();
      break;
    case ID_PICTURE:
    case ID_MASK:
      if (code != BN_CLICKED) break;
      debugLog(2, "%s", id == ID_MASK ? "COLORREPLACE_RADIO_MASKE" : "COLORREPLACE_RADIO_BILD");
      // Set before setSource, because sourcePlane depends on it. A mask is shown as a grey
      // picture.
      editMask_ = id == ID_MASK ? 1 : 0;
      if (preview_)
        preview_->setSource(sourcePlane(), editMask_ ? static_cast<PictureKind>(PIC_KIND_GRAY8) : picture_->kind,
                            nullptr);
      refresh();
      WinEnableWindow(WinWindowFromID(window_, ID_KEEP), !editMask_ && picture_->picture.bitsPerPixel != 8);
      break;
    default: break;
  }
  return 0;
}
