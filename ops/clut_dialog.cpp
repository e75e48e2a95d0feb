/*
 * Lets the user shape lookup curves for a picture or its mask, with a live preview, and applies
 * them on OK. openFor checks the picture and runs the dialog; init then builds the curve view and
 * the preview, both of which report mouse events back to this object. A change goes to the view's
 * current curve first, then refresh applies the whole set to the preview's working raster and
 * shows it. The picture's own pixels are handed over for change only in onOk, through applyClut
 * with a snapshot of the curves. afterRun deletes both views, so a later run starts with new ones.
 */
#include "ops/clut_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/application_record.h"
#include "app/message_box.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "files/file_dialogs.h"
#include "files/file_driver.h"
#include "ops/clut_curve_view.h"
#include "ops/clut_operation.h"
#include "ops/kernels/clut_file.h"
#include "ops/operation_frame.h"
#include "ops/operation_preview.h"
#include "ops/preview_view.h"
#include "window/picture_window.h"

namespace {

// The pair of 0 and null ends the table; new entries go before it.
const ControlKeyEntry kKeys[] = {
    {2300, "CLUT_DIALOG"},         {2301, "CLT_OK"},           {2302, "CLT_CANCEL"},
    {2304, "CLT_UP"},              {2314, "CLT_MIRROR_H"},     {2311, "CLT_SETTHRESHOLD"},
    {2313, "CLT_SETSTEPS"},        {2305, "CLT_GRP_MODIFY"},   {2315, "CLT_MIRROR_V"},
    {2316, "CLT_DEFAULT"},         {2317, "CLT_GRP_CHANNEL"},  {2321, "CLT_GRP_PREVIEW"},
    {2303, "CLT_FRAME_CURVEVIEW"}, {2306, "CLT_DOWN"},         {2307, "CLT_LEFT"},
    {2308, "CLT_RIGHT"},           {2310, "CLT_VALUE_THRESHOLD"}, {2312, "CLT_VALUE_STEPS"},
    {2322, "CLT_ZOOMIN"},          {2323, "CLT_ZOOMRESET"},    {2325, "CLT_ZOOMOUT"},
    {2326, "CLT_FRAME_PREVIEW"},   {2327, "CLT_CURVEVIEW"},    {2328, "CLT_PREVIEW"},
    {2329, "CLT_GRP_VALUE"},       {2330, "CLT_ENTRY_SOURCE"}, {2331, "CLT_ENTRY_DEST"},
    {2336, "CLT_WATCHMASK"},       {2337, "CLT_NEWWIN"},       {2333, "CLT_TXT_0"},
    {2334, "CLT_TXT_Y255"},        {2338, "CLT_TXT_X255"},     {2309, "CLT_VALUE_MOVE"},
    {2353, "CLT_DROPDOWN"},        {2360, "CLT_ENTRY_DEST2"},  {2362, "CLT_PREVIEW_SRC"},
    {2363, "CLT_PREVIEW_DST"},     {2358, "CLT_SAVE"},         {2359, "CLT_LOAD"},
    {0, nullptr}};

enum : USHORT {
  ID_OK = 2301, ID_CANCEL = 2302, ID_FRAME_CURVE = 2303, ID_UP = 2304, ID_DOWN = 2306, ID_LEFT = 2307,
  ID_RIGHT = 2308, ID_MOVE = 2309, ID_THRESHOLD = 2310, ID_SET_THRESHOLD = 2311, ID_STEPS = 2312,
  ID_SET_STEPS = 2313, ID_INVERT = 2314, ID_REVERSE = 2315, ID_IDENTITY = 2316, ID_GROUP_PREVIEW = 2321,
  ID_ZOOM_IN = 2322, ID_ZOOM_RESET = 2323, ID_ZOOM_OUT = 2325, ID_FRAME_PREVIEW = 2326, ID_CURVE_VIEW = 2327,
  ID_PREVIEW = 2328, ID_INPUT = 2330, ID_OUTPUT = 2331, ID_Y255 = 2334, ID_RESPECT_MASK = 2336,
  ID_NEW_WINDOW = 2337, ID_X255 = 2338, ID_LIST = 2353, ID_VALUE = 2360, ID_PREVIEW_SRC = 2362,
  ID_PREVIEW_DST = 2363, ID_SAVE = 2358, ID_LOAD = 2359,
};

// The curve view's window is this size: a 256 x 256 area inside a 1-pixel border.
constexpr LONG kCurveFrameSize = 258;

// Takes red, green and blue in this order: 7, 128 and 255 give "R:007 G:128 B:255". A format from
// the configuration receives the same three values.
const char* kDefaultRgbFormat = "R:%03d G:%03d B:%03d";

// The readout format comes from the configuration file, which anyone can edit: it is taken only
// when it holds exactly three integer conversions ("%d" with flags and a width) and nothing else
// that formatting would read.
bool isRgbFormat(const char* format) {
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    // A doubled percent sign prints one and reads no argument, so it is skipped without being
    // counted.
    if (p[1] == '%') {
      ++p;
      continue;
    }
    ++p;
    while (*p == '0' || *p == '-' || *p == ' ' || *p == '+') ++p;
    // A width has at most two digits: "%12d" passes, "%100d" is refused.
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
      if (++digits > 2) return false;
    // Also refuses "%ld", "%*d" and "%.3d", which would read other arguments or carry more than
    // flags and a width. A lone percent sign at the end stops here too, on the closing zero,
    // before the loop could step past it.
    if (*p != 'd') return false;
    ++conversions;
  }
  return conversions == 3;
}

// Returns a copy, so the text stays valid whatever happens to the dictionary entry. The fallback
// must not be null, as it becomes a std::string.
std::string dictionaryText(const char* key, const char* fallback) {
  const KeyValueStore* d = applicationRecord().dictionary;
  const char* text = d ? d->get(key) : nullptr;
  return text ? text : fallback;
}

bool keyDown(LONG vkey) { return (WinGetKeyState(HWND_DESKTOP, vkey) & 0x8000) != 0; }

SWP itemPos(HWND dialog, USHORT id) {
  // Zeroed first, so that a failed query gives a position and size of 0 instead of leftover
  // values.
  SWP swp{};
  WinQueryWindowPos(WinWindowFromID(dialog, id), &swp);
  return swp;
}

void moveItem(HWND dialog, USHORT id, LONG dx, LONG dy, LONG dcx, LONG dcy) {
  const SWP s = itemPos(dialog, id);
  WinSetWindowPos(WinWindowFromID(dialog, id), 0, s.x + dx, s.y + dy, s.cx + dcx, s.cy + dcy,
                  SWP_MOVE | SWP_SIZE);
}

}  // namespace

ClutDialog::ClutDialog() : ModalDialog(2300, kKeys) {
  const KeyValueStore* config = applicationRecord().config;
  const char* format = config ? config->get("CLUTDIALOG_RGB_STR") : nullptr;
  // Checked once here, because showPreviewReadouts passes the stored text to snprintf as its
  // format. A missing or refused setting gives the default.
  rgbFormat_ = format && isRgbFormat(format) ? format : kDefaultRgbFormat;
}

// After a normal run both pointers are already null from afterRun, and deleting null does nothing;
// this covers views that are still there.
ClutDialog::~ClutDialog() {
  delete preview_;
  delete curveView_;
}

int32_t ClutDialog::openFor(int32_t editMask) {
  PictureWindow* w = applicationRecord().settings.currentPicture;
  if (!w || !w->picture.data ||
      (w->kind != PIC_KIND_GRAY8 && w->kind != PIC_KIND_COLOR8 && w->kind != PIC_KIND_COLOR24))
    return 0;
  picture_ = w;
  editMask_ = editMask ? 1 : 0;
  // Editing a mask needs one to exist, so it is allocated before the dialog opens. Cancel does not
  // take it away again.
  if (editMask_ && !w->mask.data) PictureWindow::allocMasks(w, ALLOC_MASK);
  if (editMask_ && !w->mask.data) return 0;  // the shortage has been reported
  return static_cast<int32_t>(run());
}

// ---- Opening ----

void ClutDialog::init() {
  paletteCopied_ = 0;
  showOperationWaitPointer();
  // Has to come before the views are created, since they are placed at the positions their frames
  // have afterwards.
  fitCurveFrame();
  const PictureWindow* w = picture_;
  // One curve for a mask or a grey picture; otherwise four, in the order master, red, green, blue.
  curveCount_ = editMask_ || w->kind == PIC_KIND_GRAY8 ? 1 : 4;
  if (!editMask_ && w->kind == PIC_KIND_COLOR8) {
    std::memset(palette_, 0, sizeof palette_);
    const ColorValue* colours = displayPalette(w);
    const int32_t n = displayPaletteCount(w);
    // Entries past the palette's count stay 0, and the mask drops the fourth byte of each colour.
    for (int32_t i = 0; colours && i < n; ++i) palette_[i] = colours[i] & 0xFFFFFF;
    paletteCopied_ = 1;
  }
  createCurveView();
  createPreview();
  const KeyValueStore* config = applicationRecord().config;
  // Starts from the picture's own mask switch, but is off when the mask itself is edited, as it
  // cannot limit its own change.
  respectMask_ = w->useMask && w->mask.data && !editMask_ ? 1 : 0;
  newWindow_ = config ? static_cast<int32_t>(config->getLong("CLUT_newWin", 0, 0, 1)) : 0;
  // Without a configuration the same defaults hold: a move range of 5, a threshold of 128 and 8
  // steps.
  moveRange_ = config ? static_cast<int32_t>(config->getLong("CLUT_moveRange", 5, 1, 64)) : 5;
  threshold_ = config ? static_cast<int32_t>(config->getLong("CLUT_threshold", 128, 0, 255)) : 128;
  steps_ = config ? static_cast<int32_t>(config->getLong("CLUT_steps", 8, 2, 128)) : 8;
  fillCurveList();
  setControls();
  renderPreview();
  if (curveView_) curveView_->invalidate();
  if (preview_) preview_->present();
  if (curveView_) curveView_->setReadouts(window_, ID_INPUT, ID_OUTPUT, ID_VALUE);
  showOperationArrowPointer();
}

// The curve view needs 258 x 258 pixels: the dialog grows by what the frame lacks and the
// preview side moves along.
void ClutDialog::fitCurveFrame() {
  const SWP frame = itemPos(window_, ID_FRAME_CURVE);
  const LONG dx = kCurveFrameSize - frame.cx, dy = kCurveFrameSize - frame.cy;
  // The dialog only grows. A frame of 300 x 200 gives dx = -42 and dy = 58, so the dialog keeps
  // its width and gains 58 in height. If the frame is large enough both ways, nothing is moved.
  const LONG gx = dx > 0 ? dx : 0, gy = dy > 0 ? dy : 0;
  if (dx <= 0 && dy <= 0) return;
  SWP dialog{};
  WinQueryWindowPos(window_, &dialog);
  WinSetWindowPos(window_, 0, 0, 0, dialog.cx + gx, dialog.cy + gy, SWP_SIZE);
  moveItem(window_, ID_GROUP_PREVIEW, gx, 0, 0, gy);
  moveItem(window_, ID_FRAME_PREVIEW, gx, 0, 0, gy);
  for (USHORT id : {ID_ZOOM_IN, ID_ZOOM_RESET, ID_ZOOM_OUT}) moveItem(window_, id, gx, 0, 0, 0);
  // These two labels follow the frame's right and upper edges, so they take the signed difference:
  // in the 300 x 200 case the x label moves 42 to the left, although the dialog does not shrink.
  moveItem(window_, ID_X255, dx, 0, 0, 0);
  moveItem(window_, ID_Y255, 0, dy, 0, 0);
  WinSetWindowPos(WinWindowFromID(window_, ID_FRAME_CURVE), 0, 0, 0, kCurveFrameSize, kCurveFrameSize, SWP_SIZE);
}

void ClutDialog::createCurveView() {
  const SWP frame = itemPos(window_, ID_FRAME_CURVE);
  curveView_ = new (std::nothrow)
      ClutCurveView(curveCount_, CLR_PALEGRAY, window_, frame.x, frame.y, 256, 256, 1, 1, ID_CURVE_VIEW);
  // The dialog goes on without a curve view; the other methods test the pointer before they use
  // it.
  if (!curveView_) return;
  curveView_->setBorderColours(CLR_DARKGRAY, CLR_WHITE, CLR_WHITE, CLR_DARKGRAY);
  curveView_->setButton1Listener(this);
  curveView_->setCtrlButton1Listener(this);
  curveView_->setMouseMoveListener(this);
  curveView_->setMouseLeaveListener(this);
  // Indexed like the curves: the master or single grey curve, then red, green and blue.
  static const LONG kColours[4] = {CLR_BLACK, CLR_RED, CLR_GREEN, CLR_BLUE};
  for (int32_t i = 0; i < curveCount_; ++i) curveView_->setCurveColour(kColours[i], i);
  curveView_->setCurrent(0);
  curveView_->show();
}

void ClutDialog::createPreview() {
  const SWP frame = itemPos(window_, ID_FRAME_PREVIEW);
  const ApplicationRecord& app = applicationRecord();
  Raster display = previewDisplayRaster(frame);
  const PictureWindow* w = picture_;
  // A mask is shown as an 8-bit grey picture, whatever kind the picture itself has.
  const Raster& source = editMask_ ? w->mask : w->picture;
  const PictureKind kind = editMask_ ? static_cast<PictureKind>(PIC_KIND_GRAY8) : w->kind;
  preview_ = new (std::nothrow) PreviewView(display, PIC_KIND_COLOR24, source, kind,
                                            paletteCopied_ ? palette_ : nullptr, window_, frame.x, frame.y, 1, 1,
                                            ID_PREVIEW);
  if (!preview_) {
    // With no view to take over the display pixels, they are still owned here and have to be
    // released.
    if (display.data) memoryManager().release(display.data);
    return;
  }
  preview_->render();
  preview_->setButton1Listener(this);
  preview_->setCtrlButton1Listener(this);
  preview_->setMoveListener(this);
  preview_->setLeaveListener(this);
  preview_->show();
  preview_->setBorderColours(CLR_DARKGRAY, CLR_WHITE, CLR_WHITE, CLR_DARKGRAY);
  // Registered after the first render; init applies the curves itself once both views exist.
  preview_->setChangeListener(this);
  preview_->setDragEnabled(1);
  preview_->setZoomEnabled(1);
  preview_->setPointer(app.movePointer, 2);
  preview_->setPointer(app.pointer2009, 3);
  preview_->setPointer(app.pointer2008, 4);
}

void ClutDialog::fillCurveList() {
  HWND list = WinWindowFromID(window_, ID_LIST);
  if (curveCount_ == 1) {
    const std::string gray = dictionaryText("CLT_GRAY_CURVE", "Gray");
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(gray.c_str()));
  } else {
    // The position in the list is the curve's index, which onControl passes to setCurrent, so this
    // order must stay that of the curves. A missing text shows its key.
    static const char* const kItems[4] = {"CLT_RGB_CURVE", "CLT_RED_CURVE", "CLT_GREEN_CURVE", "CLT_BLUE_CURVE"};
    for (SHORT i = 0; i < 4; ++i) {
      const std::string text = dictionaryText(kItems[i], kItems[i]);
      WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(i), MPFROMP(text.c_str()));
    }
  }
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  WinSendMsg(list, CBM_HILITE, MPFROMSHORT(FALSE), 0);
  WinEnableWindow(list, curveCount_ == 4);
}

void ClutDialog::setControls() {
  setCheck(ID_NEW_WINDOW, newWindow_);
  setCheck(ID_RESPECT_MASK, respectMask_);
  // Can only be ticked when there is a mask to respect and it is not the one being edited.
  WinEnableWindow(WinWindowFromID(window_, ID_RESPECT_MASK), picture_ && picture_->mask.data && !editMask_);
  setItemLong(ID_MOVE, moveRange_);
  // The limits 0 to 255 and 2 to 128 are repeated where the fields are read, in onControl,
  // onCommand and onOk; they have to change together.
  spinSet(ID_THRESHOLD, 255, 0, threshold_);
  spinSet(ID_STEPS, 128, 2, steps_);
}

void ClutDialog::afterRun() {
  delete curveView_;
  delete preview_;
  // Nulled so that neither the destructor nor a late message can use a deleted view; the handlers
  // test these pointers.
  curveView_ = nullptr;
  preview_ = nullptr;
  paletteCopied_ = 0;
}

// ---- The preview ----

void ClutDialog::renderPreview() {
  if (!preview_ || !curveView_) return;
  Raster working = preview_->workingRaster(0);
  if (!working.data) return;
  // The curves are read during the call only, so the view's own curves serve.
  ClutCurve* set[4];
  // For a mask or grey picture only position 0 holds a curve; positions 1 to 3 are null.
  curveView_->liveSet(set, 4);
  applyClutToPixels(working, nullptr, 0, set, 4);
}

// Updates the preview alone. The curve view repaints itself when its own methods change a curve.
void ClutDialog::refresh() {
  renderPreview();
  if (preview_) preview_->present();
}

// Called by the preview as its change listener: the curves are applied to its working raster
// again, but present is not called from here.
void ClutDialog::contentChanged() { renderPreview(); }

// ---- Controls and commands ----

int ClutDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  switch (id) {
    case ID_THRESHOLD:
      if (code == SPBN_ENDSPIN || code == SPBN_KILLFOCUS) spinClamp(ID_THRESHOLD, 255, 0);
      break;
    case ID_STEPS:
      // Corrected only when spinning ends or the focus leaves, not while typing: on the way to 16
      // the field holds 1, which is below the minimum.
      if (code == SPBN_ENDSPIN || code == SPBN_KILLFOCUS) spinClamp(ID_STEPS, 128, 2);
      break;
    case ID_RESPECT_MASK: respectMask_ = queryCheck(ID_RESPECT_MASK); break;
    case ID_NEW_WINDOW: newWindow_ = queryCheck(ID_NEW_WINDOW); break;
    case ID_LIST:
      if (code == CBN_LBSELECT || code == CBN_ENTER) {
        const LONG index =
            LONGFROMMR(WinSendDlgItemMsg(window_, ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
        // Without a selection the current curve stays as it is. An index past the curves is
        // ignored by setCurrent.
        if (index != LIT_NONE && curveView_) curveView_->setCurrent(index < 0 ? 0 : index);
      }
      break;
    default: break;
  }
  return 0;
}

void ClutDialog::onMoveButton(int32_t operation) {
  SHORT value = 0;
  WinQueryDlgItemShort(window_, ID_MOVE, &value, FALSE);
  // Read as unsigned, so that an entry of 40000, negative as a SHORT, ends at the upper limit and
  // not at the lower. An entry of 0 becomes 1 and 100 becomes 64; the field then shows the value
  // used.
  const int32_t v = static_cast<USHORT>(value);
  moveRange_ = v < 1 ? 1 : v > 64 ? 64 : v;
  setItemLong(ID_MOVE, moveRange_);
  if (curveView_) curveView_->applyOperation(operation, moveRange_);
  refresh();
}

int ClutDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_UP: onMoveButton(CLUT_OP_RAISE); break;
    case ID_DOWN: onMoveButton(CLUT_OP_LOWER); break;
    case ID_LEFT: onMoveButton(CLUT_OP_SHIFT_LEFT); break;
    case ID_RIGHT: onMoveButton(CLUT_OP_SHIFT_RIGHT); break;
    case ID_SET_THRESHOLD:
      threshold_ = spinClamp(ID_THRESHOLD, 255, 0);
      // Changes only the curve chosen in the list, as the other operations here do; refresh then
      // shows the combined effect of the set.
      if (curveView_) curveView_->applyOperation(CLUT_OP_THRESHOLD, threshold_);
      refresh();
      break;
    case ID_SET_STEPS:
      steps_ = spinClamp(ID_STEPS, 128, 2);
      if (curveView_) curveView_->applyOperation(CLUT_OP_STEPS, steps_);
      refresh();
      break;
    case ID_INVERT: if (curveView_) curveView_->applyOperation(CLUT_OP_INVERT, 0); refresh(); break;
    case ID_REVERSE: if (curveView_) curveView_->applyOperation(CLUT_OP_REVERSE, 0); refresh(); break;
    case ID_IDENTITY: if (curveView_) curveView_->applyOperation(CLUT_OP_IDENTITY, 0); refresh(); break;
    case ID_ZOOM_IN: if (preview_) preview_->zoomIn(0); break;
    case ID_ZOOM_RESET: if (preview_) preview_->zoomIn(1); break;
    case ID_ZOOM_OUT: if (preview_) preview_->zoomOut(); break;
    case ID_SAVE: loadSaveCurve(0); break;
    case ID_LOAD: loadSaveCurve(1); break;
    // onOk comes before the dismissal because it still reads the controls and the curves of the
    // view.
    case ID_OK: onOk(); WinDismissDlg(window, 0); break;
    // Leaves without storing settings or calling applyClut.
    case ID_CANCEL: WinDismissDlg(window, 0); break;
    default: break;
  }
  return 0;
}

void ClutDialog::onOk() {
  // Starts as nulls, so that applyClut gets defined pointers even when there is no curve view.
  ClutCurve* set[4] = {nullptr, nullptr, nullptr, nullptr};
  // Takes copies, so the operation works on a set that later changes in the view cannot reach.
  // They need no release here, but must not be kept beyond the operation.
  if (curveView_) curveView_->snapshot(set, 4);
  newWindow_ = queryCheck(ID_NEW_WINDOW);
  SHORT move = 0;
  WinQueryDlgItemShort(window_, ID_MOVE, &move, FALSE);
  const int32_t range = static_cast<USHORT>(move);
  if (KeyValueStore* config = applicationRecord().config) {
    // Stored before the operation runs, so the settings are kept whatever its outcome. The limits
    // match those that init passes when it reads them.
    config->setLong("CLUT_newWin", newWindow_);
    config->setLong("CLUT_moveRange", range < 1 ? 1 : range > 64 ? 64 : range);
    config->setLong("CLUT_threshold", spinClamp(ID_THRESHOLD, 255, 0));
    config->setLong("CLUT_steps", spinClamp(ID_STEPS, 128, 2));
  }
  // Not written to the configuration: init derives it from the picture each time.
  respectMask_ = queryCheck(ID_RESPECT_MASK);
  showOperationWaitPointer();
  applyClut(picture_, newWindow_, respectMask_, editMask_, set, 4);
  showOperationArrowPointer();
}

// ---- The curve file ----

int32_t ClutDialog::loadSaveCurve(int32_t load) {
  ApplicationRecord& app = applicationRecord();
  const std::string title = dictionaryText(load ? "TITLE_LOAD_CLUT" : "TITLE_SAVE_CLUT",
                                           load ? "Curve Load Path" : "Curve Save Path");
  const std::string button = dictionaryText(load ? "OK_BUTTON_LOAD_CLUT" : "OK_BUTTON_SAVE_CLUT", load ? "Load" : "Save");
  char titleText[100], buttonText[16];
  // Dictionary texts can have any length, so they are cut to the fixed buffers the file dialog
  // points to.
  utf8CopyTruncated(titleText, sizeof titleText, title);
  utf8CopyTruncated(buttonText, sizeof buttonText, button);
  std::string folder = app.config ? app.config->getOr("CLUT_path", "") : "";
  utf8Truncate(folder, 254);
  FILEDLG fd;
  std::memset(&fd, 0, sizeof fd);
  fd.cbSize = sizeof fd;
  // The open style is used for saving as well, which is why this method asks about overwriting
  // itself.
  fd.fl = FDS_CENTER | FDS_OPEN_DIALOG;
  fd.pszTitle = titleText;
  fd.pszOKButton = buttonText;
  // The folder was stored with its closing slash, so the file filter can follow it directly.
  utf8CopyTruncated(fd.szFullFile, sizeof fd.szFullFile, folder + kClutFileFilter);
  HWND ran;
  {
    // Owned by this dialog, which waits disabled behind it.
    const SystemDialogOwner owner(app.mainFrame);
    ran = WinFileDlg(HWND_DESKTOP, owner.window(), &fd);
  }
  if (!ran || fd.lReturn != DID_OK) return 0;
  const std::string path = fd.szFullFile;
  // Only the curve chosen in the list is loaded or saved, even when the dialog holds four.
  ClutCurve* curve = curveView_ ? curveView_->currentCurve() : nullptr;
  if (!curve) return 0;
  int ok;
  if (load) {
    ok = readClutFile(curve, path);
    if (ok) {
      refresh();
      // The file reader writes into the curve without going through the view, so the view has to
      // be told to repaint.
      curveView_->invalidate();
    }
  } else {
    if (fileExists(path.c_str())) {
      char question[1024];
      std::snprintf(question, sizeof question,
                    dictionaryText("OVERWRITE_FILE", "A file\n%s\nalready exists. Do you want to overwrite it?").c_str(),
                    path.c_str());
      // Application-modal: the question belongs to this program only.
      if (WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, question, titleText, 0,
                        MB_YESNO | MB_QUERY | MB_MOVEABLE | MB_APPLMODAL) != MBID_YES)
        return 0;
    }
    ok = writeClutFile(curve, path);
  }
  if (!ok) {
    if (load)
      showMessage("FEHLER_CLUTLADEN", "CLUT_KONNTE_NICHT_GELADEN_WERDEN", kMessageError);
    else
      showMessage("FEHLER_CLUTSPEICHERN", "CLUT_KONNTE_NICHT_GESPEICHERT_WERDEN", kMessageError);
    // Returns before the folder is stored: a path that failed does not become the next starting
    // point.
    return 0;
  }
  // The folder of the file, with its '/', opens the next file dialog.
  const size_t slash = path.rfind('/');
  // The slash is kept: "/curves/soft" stores "/curves/".
  if (app.config) app.config->set("CLUT_path", slash == std::string::npos ? path.c_str() : path.substr(0, slash + 1).c_str());
  return 1;
}

// ---- Listener handlers ----

// The picture pixel under a preview point: the mask's byte on the mask plane, the stored value
// otherwise (a palette picture's index counts as the level of all three channels).
int ClutDialog::pickLevels(HWND, MPARAM mp1, ColorValue* colour) {
  // A result of 0 means that no level was read; the callers then leave the curves as they are.
  if (!preview_ || !picture_) return 0;
  const POINTL p = preview_->toPicturePoint(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  return readPixel(colour, p, editMask_ ? &picture_->mask : &picture_->picture);
}

void ClutDialog::onButton1(HWND view, ULONG, MPARAM mp1, MPARAM) {
  if (curveView_ && view == curveView_->window()) {
    // The curve view reports its press only after the stroke has ended, so this shows the finished
    // curve.
    refresh();
  } else if (preview_ && view == preview_->window() && keyDown(VK_SHIFT)) {
    ColorValue c = 0;
    if (!pickLevels(view, mp1, &c)) return;
    // Sets the highlight levels from the pixel, which redraws the affected curves from end to end.
    // A click without Shift does nothing here.
    if (curveView_) curveView_->setHighlight(c);
    refresh();
  }
}

void ClutDialog::onCtrlButton1(HWND view, ULONG, MPARAM mp1, MPARAM) {
  if (curveView_ && view == curveView_->window()) {
    // A straight line was drawn with Ctrl held; unlike a freehand stroke it reaches the curve only
    // on release, so the preview changes here.
    refresh();
  } else if (preview_ && view == preview_->window()) {
    ColorValue c = 0;
    if (!pickLevels(view, mp1, &c)) return;
    if (curveView_) curveView_->setShadow(c);
    refresh();
  }
}

void ClutDialog::onMouseMove(HWND view, ULONG, MPARAM mp1, MPARAM) {
  // A stroke in the curve view: the preview follows it at every move.
  if (curveView_ && view == curveView_->window()) {
    // Moving without the button changes no curve, so nothing is rendered then. During a freehand
    // stroke trackMouse calls this listener directly.
    if (keyDown(VK_BUTTON1)) refresh();
    return;
  }
  if (!preview_ || view != preview_->window()) return;
  const POINTL p = preview_->toPicturePoint(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  showPreviewReadouts(p.x, p.y);
}

void ClutDialog::showPreviewReadouts(LONG x, LONG y) {
  const PictureWindow* w = picture_;
  if (!w || !curveView_) return;
  const Raster& r = editMask_ ? w->mask : w->picture;
  if (x < 0 || y < 0 || x >= r.width || y >= r.height) {
    setItemText(ID_PREVIEW_SRC, "--");
    setItemText(ID_PREVIEW_DST, "--");
    return;
  }
  ClutCurve* set[4];
  // Reads the live curves, so the second field agrees with the curves as they stand at this
  // moment.
  curveView_->liveSet(set, 4);
  ClutTables t;
  clutTablesFromSet(set, 4, t);
  char before[64], after[64];
  ColorValue c = 0;
  const int mode = editMask_ ? 0 : w->kind;
  if (mode == 0 || mode == PIC_KIND_GRAY8) {
    if (!readPixel(&c, POINTL{x, y}, &r)) return;
    // Grey pixels and mask bytes need one channel only and pass through the master table alone:
    // 100 with master entry 130 shows 100 and 130.
    const int v = colorBlue(c);
    std::snprintf(before, sizeof before, "%03d", v);
    std::snprintf(after, sizeof after, "%03d", t.master[v]);
  } else if (mode == PIC_KIND_COLOR8 || mode == PIC_KIND_COLOR24) {
    // A palette index is turned into its colour first, unlike in pickLevels, which takes the index
    // itself. A failed read leaves both fields as they were.
    if (!readRasterPixel(&c, POINTL{x, y}, &r, mode == PIC_KIND_COLOR8 ? palette_ : nullptr)) return;
    // With red 100, master entry 100 equal to 120 and red entry 120 equal to 110, the second field
    // shows 110 for red. The two lookups cannot be swapped without changing the result.
    const int red = colorRed(c), green = colorGreen(c), blue = colorBlue(c);
    std::snprintf(before, sizeof before, rgbFormat_.c_str(), red, green, blue);
    // As the operation applies them: the master curve first, then the channel's own.
    std::snprintf(after, sizeof after, rgbFormat_.c_str(), t.red[t.master[red]], t.green[t.master[green]],
                  t.blue[t.master[blue]]);
  } else {
    return;
  }
  setItemText(ID_PREVIEW_SRC, before);
  setItemText(ID_PREVIEW_DST, after);
}

void ClutDialog::onMouseLeave(HWND view, ULONG, MPARAM, MPARAM) {
  // The curve view reports here too, but its readouts are separate fields that it fills itself, so
  // only the preview's two are reset.
  if (!preview_ || view != preview_->window()) return;
  setItemText(ID_PREVIEW_SRC, "--");
  setItemText(ID_PREVIEW_DST, "--");
}
