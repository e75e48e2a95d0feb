/*
 * Asks for a new size of the current picture, in pixels or percent, and scales the picture on OK.
 * init fills the fields from the stored settings; after that each finished edit reaches
 * synchronise, which recomputes the dependent fields from the edited one and, in proportional
 * mode, the other axis too. lastAxisWidth_ remembers which axis was edited last, so that it leads
 * when no field is named. picture_ must be set before the dialog runs, as init and the handlers
 * read its size.
 */
#include "ops/size_dialog.h"

#include <cstdio>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "ops/operation_frame.h"
#include "ops/picture_operations.h"
#include "window/picture_window.h"

namespace {

const ControlKeyEntry kKeys[] = {
    {1500, "SIZE_DIALOG"},    {1503, "SD_TXT_PICSIZE"},   {1504, "SD_TXT_OLDSIZE"},   {1507, "SD_GROUP"},
    {1508, "SD_GRP_PIXEL"},   {1516, "SD_SPIN_XPIXEL"},   {1517, "SD_SPIN_YPIXEL"},   {1509, "SD_GRP_PROZENT"},
    {1512, "SD_SPIN_XPROZENT"}, {1513, "SD_SPIN_YPROZENT"}, {1520, "SD_25PROZENT"},   {1521, "SD_50PROZENT"},
    {1522, "SD_150PROZENT"},  {1523, "SD_200PROZENT"},    {1511, "SD_PROPORTIONAL"},  {1505, "SD_NEWWIN"},
    {1501, "SD_OK"},          {1502, "SD_CANCEL"},        {0, nullptr}};

enum : USHORT {
  ID_OK = 1501, ID_CANCEL = 1502, ID_OLD_SIZE = 1504, ID_NEW_WINDOW = 1505, ID_PROPORTIONAL = 1511,
  ID_X_PERCENT = 1512, ID_Y_PERCENT = 1513, ID_X_PIXELS = 1516, ID_Y_PIXELS = 1517, ID_25 = 1520, ID_50 = 1521,
  ID_150 = 1522, ID_200 = 1523,
};

constexpr LONG kMaxSide = kMaxRasterSide;

LONG side(double v) {
  // Truncates, so callers add 0.5 to round; the result is held within 1 .. kMaxSide.
  const LONG s = static_cast<LONG>(v);
  return s < 1 ? 1 : s > kMaxSide ? kMaxSide : s;
}

// Limited in 64 bits before narrowing, so a large product cannot wrap.
LONG sideInRange(int64_t v) { return static_cast<LONG>(v < 1 ? 1 : v > kMaxSide ? kMaxSide : v); }

}  // namespace

SizeDialog::SizeDialog() : ModalDialog(1500, kKeys) {}

SizeDialog::~SizeDialog() {}

int32_t SizeDialog::openForActivePicture() {
  PictureWindow* w = applicationRecord().settings.currentPicture;
  // init divides by the picture's width and height, so without picture data the dialog is not
  // opened.
  if (!w || !w->picture.data) return 0;
  picture_ = w;
  return static_cast<int32_t>(run());
}

void SizeDialog::init() {
  // While this is 0 synchronise returns at once, so a notification that arrives during filling
  // cannot make it work on half-set fields.
  ready_ = 0;
  const int32_t width = picture_->picture.width, height = picture_->picture.height;
  const KeyValueStore* d = applicationRecord().dictionary;
  // The key doubles as the fallback text; a translation must keep two %ld, width first.
  const char* format = d ? d->get("breite:%ld  hoehe:%ld") : nullptr;
  char text[160];
  std::snprintf(text, sizeof text, format ? format : "breite:%ld  hoehe:%ld", static_cast<long>(width),
                static_cast<long>(height));
  setItemText(ID_OLD_SIZE, text);
  aspect_ = static_cast<double>(width) / height;
  // The percentages that reach the pixel limits. With a limit of 30000, a picture 600 wide allows
  // up to 5000 percent; the minimum of 0.17 becomes 0 in the field, and side still yields one
  // pixel.
  xPercentMax_ = kMaxSide * 100.0 / width;
  xPercentMin_ = 100.0 / width;
  yPercentMax_ = kMaxSide * 100.0 / height;
  yPercentMin_ = 100.0 / height;
  const LONG x = operationSetting("CONFIG_SD_STARTVALUE_X", 100, 1, kMaxSide);
  const LONG y = operationSetting("CONFIG_SD_STARTVALUE_Y", 100, 1, kMaxSide);
  spinSet(ID_X_PIXELS, kMaxSide, 1, x);
  spinSet(ID_X_PERCENT, static_cast<LONG>(xPercentMax_), static_cast<LONG>(xPercentMin_), x * 100 / width);
  spinSet(ID_Y_PIXELS, kMaxSide, 1, y);
  spinSet(ID_Y_PERCENT, static_cast<LONG>(yPercentMax_), static_cast<LONG>(yPercentMin_), y * 100 / height);
  setCheck(ID_PROPORTIONAL, operationSetting("CONFIG_SD_PROPORTIONAL", 1, 0, 1) ? 1 : 0);
  setCheck(ID_NEW_WINDOW, operationSetting("CONFIG_SD_NEWWIN", 1, 0, 1) ? 1 : 0);
  ready_ = 1;
  synchronise(0);
}

void SizeDialog::afterRun() { ready_ = 0; }

void SizeDialog::setPixels(LONG x, LONG y) {
  spinSet(ID_X_PIXELS, kMaxSide, 1, x);
  spinSet(ID_Y_PIXELS, kMaxSide, 1, y);
}

void SizeDialog::setPercents(LONG px, LONG py) {
  spinSet(ID_X_PERCENT, static_cast<LONG>(xPercentMax_), static_cast<LONG>(xPercentMin_), px);
  spinSet(ID_Y_PERCENT, static_cast<LONG>(yPercentMax_), static_cast<LONG>(yPercentMin_), py);
}

void SizeDialog::synchronise(ULONG edited) {
  if (!ready_ || !picture_) return;
  const double width = picture_->picture.width, height = picture_->picture.height;
  LONG x = spinClamp(ID_X_PIXELS, kMaxSide, 1);
  LONG y = spinClamp(ID_Y_PIXELS, kMaxSide, 1);
  LONG p = 0;
  bool xPixels = false, yPixels = false, xPercent = false, yPercent = false;
  switch (edited) {
    case ID_X_PIXELS:
      lastAxisWidth_ = 1;
      // On a 400 x 200 picture x = 200 gives p = 50; in proportional mode y then becomes 100 and
      // both percentages 50.
      p = static_cast<LONG>(x * 100 / width + 0.5);
      xPercent = true;
      break;
    case ID_Y_PIXELS:
      lastAxisWidth_ = 0;
      p = static_cast<LONG>(y * 100 / height + 0.5);
      yPercent = true;
      break;
    case ID_X_PERCENT:
      lastAxisWidth_ = 1;
      p = spinClamp(ID_X_PERCENT, static_cast<LONG>(xPercentMax_), static_cast<LONG>(xPercentMin_));
      x = side(width * (p * 0.01) + 0.5);
      xPixels = true;
      break;
    case ID_Y_PERCENT:
      lastAxisWidth_ = 0;
      p = spinClamp(ID_Y_PERCENT, static_cast<LONG>(yPercentMax_), static_cast<LONG>(yPercentMin_));
      y = side(height * (p * 0.01) + 0.5);
      yPixels = true;
      break;
    default:
      // No field was edited (first fill or the proportional box), so the percentage of the axis
      // changed last leads.
      p = lastAxisWidth_ ? spinClamp(ID_X_PERCENT, static_cast<LONG>(xPercentMax_), static_cast<LONG>(xPercentMin_))
                         : spinClamp(ID_Y_PERCENT, static_cast<LONG>(yPercentMax_), static_cast<LONG>(yPercentMin_));
      break;
  }
  if (queryCheck(ID_PROPORTIONAL)) {
    // The other axis follows; when it would pass the limits, it is held there and the edited
    // axis follows it instead.
    if (lastAxisWidth_) {
      // The unlimited value is kept for the comparison. For a 100 x 400 picture, x = 10000 gives
      // fy = 40000, held at 30000; x is then brought back to 30000 * 0.25 = 7500 and p to 7500, so
      // the proportions survive.
      const int64_t fy = static_cast<int64_t>(x / aspect_ + 0.5);
      y = sideInRange(fy);
      if (fy != y) {
        x = side(y * aspect_ + 0.5);
        p = static_cast<LONG>(static_cast<int64_t>(x) * 100 / picture_->picture.width);
      }
    } else {
      const int64_t fx = static_cast<int64_t>(y * aspect_ + 0.5);
      x = sideInRange(fx);
      if (fx != x) {
        y = side(x / aspect_ + 0.5);
        p = static_cast<LONG>(static_cast<int64_t>(y) * 100 / picture_->picture.height);
      }
    }
    xPixels = yPixels = xPercent = yPercent = true;
  }
  // Without proportional mode just the counterpart of the edited field is set, and after
  // synchronise(0) none is.
  if (xPixels) spinSet(ID_X_PIXELS, kMaxSide, 1, x);
  if (yPixels) spinSet(ID_Y_PIXELS, kMaxSide, 1, y);
  if (xPercent) spinSet(ID_X_PERCENT, static_cast<LONG>(xPercentMax_), static_cast<LONG>(xPercentMin_), p);
  if (yPercent) spinSet(ID_Y_PERCENT, static_cast<LONG>(yPercentMax_), static_cast<LONG>(yPercentMin_), p);
}

void SizeDialog::preset(int32_t percent) {
  const int64_t w = picture_->picture.width, h = picture_->picture.height;
  // Both axes get the same percentage, so synchronise is not needed. 25 percent of 333 gives 83;
  // of 3 it gives 0, raised to 1.
  setPixels(sideInRange(w * percent / 100), sideInRange(h * percent / 100));
  setPercents(percent, percent);
}

void SizeDialog::onOk(HWND window) {
  // Read again from the fields, so that a value typed last counts too.
  const LONG x = spinClamp(ID_X_PIXELS, kMaxSide, 1);
  const LONG y = spinClamp(ID_Y_PIXELS, kMaxSide, 1);
  const int32_t newWindow = queryCheck(ID_NEW_WINDOW);
  storeOperationSetting("CONFIG_SD_STARTVALUE_X", x);
  storeOperationSetting("CONFIG_SD_STARTVALUE_Y", y);
  storeOperationSetting("CONFIG_SD_PROPORTIONAL", queryCheck(ID_PROPORTIONAL));
  storeOperationSetting("CONFIG_SD_NEWWIN", newWindow);
  // The percentages must be taken before resizePicture, which may change picture_ in place: 200
  // for a width of 400 stores 50, afterwards it would be 100.
  storeOperationSetting("CONFIG_SD_ZOOMVALUE_X", static_cast<long>(x * 100.0 / picture_->picture.width + 0.5));
  storeOperationSetting("CONFIG_SD_ZOOMVALUE_Y", static_cast<long>(y * 100.0 / picture_->picture.height + 0.5));
  resizePicture(picture_, x, y, newWindow);
  WinDismissDlg(window, 0);
}

int SizeDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_25: preset(25); break;
    case ID_50: preset(50); break;
    case ID_150: preset(150); break;
    case ID_200: preset(200); break;
    case ID_OK: onOk(window); break;
    case ID_CANCEL: WinDismissDlg(window, 0); break;
    default: break;
  }
  return 0;
}

int SizeDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  switch (id) {
    case ID_X_PIXELS:
    case ID_Y_PIXELS:
    case ID_X_PERCENT:
    case ID_Y_PERCENT:
      // Reacts when a value is stepped or the field is left, not to each typed digit, which would
      // rewrite the other fields from an unfinished number.
      if (code == SPBN_UPARROW || code == SPBN_DOWNARROW || code == SPBN_ENDSPIN || code == SPBN_KILLFOCUS)
        synchronise(id);
      break;
    case ID_PROPORTIONAL:
      if (code == BN_CLICKED) synchronise(0);
      break;
    default: break;
  }
  return 0;
}
