// The print dialog: layout of the picture on the page, the controls that show it, and the job.
#include "files/print_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/application_record.h"
#include "app/message_box.h"
#include "app/slider_view.h"
#include "base/key_value_store.h"
#include "base/utf8.h"
#include "files/page_preview.h"
#include "files/printer_layer.h"
#include "files/printer_output.h"
#include "window/picture_window.h"

namespace {

// Pairs control ids with text keys for the ModalDialog constructor; the pair of 0 and null closes
// the table, so new rows go before it.
const ControlKeyTable kPrintKeys = {
    {PRT_DIALOG, "PRT_PANEL"},
    {PRT_ID_LABEL_PRINTER, "PRT_TXT"},
    {PRT_ID_PRINTERS, "PRT_SELECT"},
    {PRT_ID_PRINT, "PRT_OK"},
    {PRT_ID_CANCEL, "PRT_CANCEL"},
    {PRT_ID_SETTINGS, "PRT_OPTIONS"},
    {PRT_ID_PAGE_SIZE, "PRT_TXT_PAGESIZE"},
    {PRT_ID_UNIT_MM, "PRT_RADIO_MM"},
    {PRT_ID_UNIT_PIXEL, "PRT_RADIO_PIXEL"},
    {PRT_ID_LABEL_OVERVIEW, "PRT_TXT2"},
    {PRT_ID_LABEL_UNIT, "PRT_TXT3"},
    {PRT_ID_GROUP_POS, "PRT_GROUP_POS"},
    {PRT_ID_GROUP_SIZE, "PRT_GROUP_SIZE"},
    {PRT_ID_LABEL_POS_X, "PRT_TXT_POSX"},
    {PRT_ID_POS_X, "PRT_SPIN_POSX"},
    {PRT_ID_LABEL_POS_Y, "PRT_TXT_POSY"},
    {PRT_ID_POS_Y, "PRT_SPIN_POSY"},
    {PRT_ID_TOP, "PRT_PUSH_POSOBEN"},
    {PRT_ID_BOTTOM, "PRT_PUSH_POSUNTEN"},
    {PRT_ID_CENTRE, "PRT_PUSH_POSMITTE"},
    {PRT_ID_RIGHT, "PRT_PUSH_POSRECHTS"},
    {PRT_ID_LEFT, "PRT_PUSH_POSLINKS"},
    {PRT_ID_LABEL_ZOOM_X, "PRT_TXT_ZOOMX"},
    {PRT_ID_ZOOM_X, "PRT_SPIN_ZOOMX"},
    {PRT_ID_ZOOM_Y, "PRT_SPIN_ZOOMY"},
    {PRT_ID_LABEL_ZOOM_Y, "PRT_TXT_ZOOMY"},
    {PRT_ID_LABEL_SIZE_X, "PRT_TXT_SIZEX"},
    {PRT_ID_SIZE_X, "PRT_SPIN_SIZEX"},
    {PRT_ID_SIZE_Y, "PRT_SPIN_SIZEY"},
    {PRT_ID_LABEL_SIZE_Y, "PRT_TXT_SIZEY"},
    {PRT_ID_MODE_SIZE, "PRT_RADIO_SIZE"},
    {PRT_ID_MODE_ZOOM, "PRT_RADIO_ZOOM"},
    {PRT_ID_PROPORTIONAL, "PRT_SWITCH_PROPORTIONAL"},
    {PRT_ID_100_PERCENT, "PRT_PUSH_100PERCENT"},
    {PRT_ID_FULL_PAGE, "PRT_PUSH_FULLPAGE"},
    {PRT_ID_SHOW_PICTURE, "PRT_SHOWPIC"},
    {PRT_ID_GAMMA_GROUP, "PRT_GAMMA_GROUP"},
    {PRT_ID_GAMMA_PLUS, "PRT_GAMMA_PLUS"},
    {PRT_ID_GAMMA_MINUS, "PRT_GAMMA_MINUS"},
    {PRT_ID_GAMMA_1, "PRT_GAMMA_1"},
    {PRT_ID_GROUP_COPIES, "PRT_TXT4"},
    {PRT_ID_COPIES, "PRT_COPIES"},
    {PRT_ID_USE_GAMMA, "PRT_GAMMA_APPLY"},
    {PRT_ID_PAGE_VIEW, "PRT_PAGEVIEW"},
    {PRT_ID_GAMMA_SLIDER, "PRT_GAMMA_SLIDER"},
    {0, nullptr},
};

// The limits apply to the number shown, whatever its unit: pixels, millimetres or per cent.
constexpr LONG kSizeMax = 99999;
constexpr LONG kPositionMax = 99999;
constexpr LONG kCopiesMax = 99;

// The dictionary's text of the key, or the fallback.
const char* text(const char* key, const char* fallback) {
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  const char* found = dictionary ? dictionary->get(key) : nullptr;
  return found ? found : fallback;
}

// The scale has two parts that meet at position 30, gamma 1.0. Below it a step is one thirtieth,
// above it one tenth: 15 gives 0.5, 40 gives 2.0 and the slider's last position 119 gives 9.9.
// gammaToSliderPos is the inverse, so both must change together.
double sliderPosToGamma(LONG position) {
  return position <= 30 ? position / 30.0 : 1.0 + (position - 30) * 0.1;
}

// The picture kinds a print gamma is applied to. init enables the gamma controls by it and
// printOutput asks again before correcting, so the two must agree.
bool gammaKind(PictureKind kind) { return kind == PIC_KIND_COLOR24 || kind == PIC_KIND_GRAY8; }

void tellPrintFailure(const char* textKey) { showMessage("PRT_ERR_TITLE", textKey, kMessageError); }

}  // namespace

PrintDialog::PrintDialog() : ModalDialog(PRT_DIALOG, kPrintKeys) {}

// afterRun has normally deleted the slider and left null here; this covers a dialog destroyed
// without it.
PrintDialog::~PrintDialog() {
  delete gammaSlider;
  gammaSlider = nullptr;
}

int32_t PrintDialog::printPicture(PictureWindow* record) {
  SettingsBlock& settings = applicationRecord().settings;
  picture_ = record ? record : settings.currentPicture;
  int32_t result = 0;
  // Both refusals leave the result at 0, the same value a cancelled dialog gives.
  if (settings.noPrinter)
    showMessage("KeinDrucker", "DruckenNichtMoeglich", kMessageError);
  else if (!picture_ || !picture_->picture.data)
    WinAlarm(HWND_DESKTOP, WA_ERROR);
  else
    result = static_cast<int32_t>(run());
  picture_ = nullptr;
  return result;
}

int32_t PrintDialog::printActivePicture() { return printPicture(nullptr); }

// ---- Initialisation ----

void PrintDialog::init() {
  // A first pass without the printer query: it sets the picture's size, zoom and coupling before
  // the preview window exists. The position is only final after the second pass below.
  computeLayout(picture_, 0, 0, 1);
  createPageView();
  printGamma = picture_->gamma;
  createGammaSlider();
  const bool gammaControls = gammaKind(picture_->kind);
  // The correction starts switched on only when the picture brings a gamma other than 1.0 and its
  // kind can take one.
  useGamma = gammaControls && printGamma != 1.0 ? 1 : 0;
  setCheck(PRT_ID_USE_GAMMA, static_cast<ULONG>(useGamma));
  for (USHORT id : {PRT_ID_GAMMA_PLUS, PRT_ID_GAMMA_MINUS, PRT_ID_USE_GAMMA, PRT_ID_GAMMA_1})
    WinEnableWindow(WinWindowFromID(window_, id), gammaControls ? TRUE : FALSE);
  if (gammaSlider) {
    if (gammaControls)
      gammaSlider->show();
    else
      gammaSlider->hide();
    gammaSlider->updateValueText();
  }
  printerList = WinWindowFromID(window_, PRT_ID_PRINTERS);
  // listFilled gets its value only when the fill has returned, which is how onControl tells the
  // list's own selections from the user's. It also records that endPrinterSelection is still owed.
  if (!listFilled) listFilled = fillPrinterList(printerList);
  // The copies are set once a run: every other refresh leaves what the user typed.
  WinSendDlgItemMsg(window_, PRT_ID_COPIES, SPBM_SETLIMITS, MPFROMLONG(kCopiesMax), MPFROMLONG(1));
  WinSendDlgItemMsg(window_, PRT_ID_COPIES, SPBM_SETCURRENTVALUE, MPFROMLONG(1), 0);
  // Repeated with the printer query now that the list is filled. The page size is read before the
  // picture is placed, so the position is limited by the current page and not by the one left from
  // before.
  computeLayout(picture_, 0, 1, 1);
  updatePageSizeText();
}

void PrintDialog::createPageView() {
  SWP room{};
  WinQueryWindowPos(WinWindowFromID(window_, PRT_ID_PAGE_VIEW_ROOM), &room);
  // The largest square that fits the room with two units to spare, centred in it: a room of 302 by
  // 200 gives a side of 198, moved in by 52 and 1. A tiny room gives 0, never a negative side.
  const LONG side = std::max<LONG>(0, std::min(room.cx, room.cy) - 2);
  pageViewSide = side;
  pageView = WinCreateWindow(window_, WC_FRAME, "", WS_VISIBLE, room.x + (room.cx - side) / 2,
                             room.y + (room.cy - side) / 2, side, side, window_, HWND_TOP, PRT_ID_PAGE_VIEW,
                             nullptr, nullptr);
  if (pageView) attachPageView(pageView, this);
}

void PrintDialog::createGammaSlider() {
  delete gammaSlider;
  // The range 3 to 119 stands for gamma 0.1 to 9.9, the same bounds valueChanged enforces. On a
  // shortage the dialog goes on without a slider, which is why its users test the pointer.
  gammaSlider = new (std::nothrow)
      SliderView(3, 119, static_cast<LONG>(printGamma), 0, window_, PRT_ID_GAMMA_ROOM, PRT_ID_GAMMA_SLIDER);
  if (!gammaSlider) return;
  gammaToSliderPos(printGamma);
  gammaSlider->show();
  gammaSlider->attachPlusButton(window_, PRT_ID_GAMMA_PLUS);
  gammaSlider->attachMinusButton(window_, PRT_ID_GAMMA_MINUS);
  // Set after the opening position, so that placing the slider does not come back through
  // valueChanged and replace the picture's exact gamma by a slider step.
  gammaSlider->setListener(this);
  gammaSlider->redraw();
  gammaSlider->setReturnsFocus(0);
  gammaSlider->attachValueText(window_, PRT_ID_GAMMA_GROUP);
  gammaSlider->setNotifyOnRelease(1);
}

// ---- Layout ----

LONG PrintDialog::toShownUnit(LONG milliPixels, LONG resolution) const {
  // The printer's resolution is in pixels per metre, so thousandths of a pixel divided by it are
  // millimetres: at 23622 per metre 2362200 becomes 100. An unknown resolution of 0 shows 0
  // instead of dividing.
  if (unit == 1) return resolution > 0 ? clampToLong(static_cast<double>(milliPixels) / resolution) : 0;
  return milliPixels / 1000;
}

LONG PrintDialog::fromShownUnit(LONG value, LONG resolution) const {
  // The reverse of toShownUnit, multiplied as double so that large entries reach clampToLong
  // without wrapping: 100 mm at 23622 per metre gives 2362200, 100 pixels give 100000.
  return clampToLong(static_cast<double>(value) * (unit == 1 ? resolution : 1000));
}

LONG PrintDialog::spinValue(USHORT id) {
  LONG value = 0;
  // The buffer length 0 asks the spin button for its number instead of its text. value stays 0 if
  // the message brings nothing.
  WinSendDlgItemMsg(window_, id, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
  return value;
}

void PrintDialog::setSpinValue(USHORT id, LONG value) {
  WinSendDlgItemMsg(window_, id, SPBM_SETCURRENTVALUE, MPFROMLONG(value), 0);
}

void PrintDialog::computeLayout(PictureWindow* picture, int fromControls, int printerQuery, int init) {
  // The order of the three blocks matters: the controls need the resolutions to convert
  // millimetres, and the picture's placement needs the page size.
  if (printerQuery) {
    const PrinterState& s = printerState();
    pageWidth_ = clampToLong(s.caps[CAPS_WIDTH] * 1000.0);
    pageHeight_ = clampToLong(s.caps[CAPS_HEIGHT] * 1000.0);
    xResolution = s.caps[CAPS_HORIZONTAL_RESOLUTION];
    yResolution = s.caps[CAPS_VERTICAL_RESOLUTION];
  }
  if (fromControls) {
    if (sizeMode == 0) {
      // In size mode the zoom is derived from the size: 400 pixels for a picture 800 wide are
      // 400000 against 800000, zoom 0.5, shown as 50 per cent.
      printWidth_ = fromShownUnit(spinValue(PRT_ID_SIZE_X), xResolution);
      printHeight_ = fromShownUnit(spinValue(PRT_ID_SIZE_Y), yResolution);
      zoomX_ = printWidth_ / (pictureWidth * 1000.0);
      zoomY_ = printHeight_ / (pictureHeight * 1000.0);
      // The leading axis keeps what the user entered and the other one is recalculated from the
      // common zoom. With the width leading at 0.5, a picture 600 high becomes 300000, 300 pixels.
      if (proportional == 1) {
        zoomY_ = zoomX_;
        printHeight_ = clampToLong(pictureHeight * 1000.0 * zoomY_);
        setSpinValue(PRT_ID_SIZE_Y, toShownUnit(printHeight_, yResolution));
      } else if (proportional == 2) {
        zoomX_ = zoomY_;
        printWidth_ = clampToLong(pictureWidth * 1000.0 * zoomX_);
        setSpinValue(PRT_ID_SIZE_X, toShownUnit(printWidth_, xResolution));
      }
      setSpinValue(PRT_ID_ZOOM_X, clampToLong(zoomX_ * 100));
      setSpinValue(PRT_ID_ZOOM_Y, clampToLong(zoomY_ * 100));
    } else {
      // In zoom mode the percentages lead and the sizes follow; the coupling is settled on the
      // zooms first, so both sizes come out of the final values.
      zoomX_ = spinValue(PRT_ID_ZOOM_X) * 0.01;
      zoomY_ = spinValue(PRT_ID_ZOOM_Y) * 0.01;
      if (proportional == 1) {
        zoomY_ = zoomX_;
        setSpinValue(PRT_ID_ZOOM_Y, clampToLong(zoomY_ * 100));
      } else if (proportional == 2) {
        zoomX_ = zoomY_;
        setSpinValue(PRT_ID_ZOOM_X, clampToLong(zoomX_ * 100));
      }
      printWidth_ = clampToLong(pictureWidth * 1000.0 * zoomX_);
      printHeight_ = clampToLong(pictureHeight * 1000.0 * zoomY_);
      setSpinValue(PRT_ID_SIZE_X, toShownUnit(printWidth_, xResolution));
      setSpinValue(PRT_ID_SIZE_Y, toShownUnit(printHeight_, yResolution));
    }
    // The position fields are editable in both modes, so they are read whichever of size and zoom
    // leads.
    printX_ = fromShownUnit(spinValue(PRT_ID_POS_X), xResolution);
    printY_ = fromShownUnit(spinValue(PRT_ID_POS_Y), yResolution);
  }
  if (init && picture) {
    zoomX_ = picture->printScaleX;
    zoomY_ = picture->printScaleY;
    // Written as a negated comparison so that a NaN is replaced too, not only a negative scale. A
    // scale of 0 is kept.
    if (!(zoomX_ >= 0.0)) zoomX_ = 1.0;
    if (!(zoomY_ >= 0.0)) zoomY_ = 1.0;
    // The record does not store the coupling; equal scales are taken as coupled, with the width
    // leading.
    proportional = zoomX_ == zoomY_ ? 1 : 0;
    lastEditedAxis = 1;
    // At least 1, because the zooms are found by dividing by these sides.
    pictureWidth = std::max<LONG>(1, picture->picture.width);
    pictureHeight = std::max<LONG>(1, picture->picture.height);
    printWidth_ = clampToLong(pictureWidth * 1000.0 * zoomX_);
    printHeight_ = clampToLong(pictureHeight * 1000.0 * zoomY_);
    // At least ten device pixels of the picture stay on the page.
    printX_ = clampToLong(std::max(10000.0 - printWidth_, std::min(picture->printOffsetX * 1000.0,
                                                                   pageWidth_ - 10000.0)));
    printY_ = clampToLong(std::max(10000.0 - printHeight_, std::min(picture->printOffsetY * 1000.0,
                                                                    pageHeight_ - 10000.0)));
  } else if (init) {
    // Without a picture the fields still get values that later divisions can use: one pixel at
    // zoom 1.0 in the corner.
    zoomX_ = zoomY_ = 1.0;
    proportional = 1;
    lastEditedAxis = 1;
    pictureWidth = pictureHeight = 1;
    printWidth_ = printHeight_ = 1000;
    printX_ = printY_ = 0;
  }
}

void PrintDialog::updatePageSizeText() {
  if (!window_) return;
  setCheck(PRT_ID_PROPORTIONAL, proportional != 0);
  setCheck(PRT_ID_SHOW_PICTURE, static_cast<ULONG>(showPicture != 0));
  // The size mode's label names the unit of the size fields.
  std::string sizeLabel = text("PRT_RADIO_SIZE", "Gr\xC3\xB6\xC3\x9F" "e");
  sizeLabel += std::string(" (") + (unit == 1 ? text("PRT_RADIO_MM", "mm") : text("PRT_RADIO_PIXEL", "Pixel")) + ")";
  setItemText(PRT_ID_MODE_SIZE, sizeLabel.c_str());
  setCheck(PRT_ID_UNIT_MM, unit == 1);
  setCheck(PRT_ID_UNIT_PIXEL, unit == 0);
  // Only the fields of the current mode accept input; the other pair shows derived values, which
  // computeLayout would overwrite anyway.
  const BOOL zoom = sizeMode == 1;
  setCheck(PRT_ID_MODE_ZOOM, zoom);
  setCheck(PRT_ID_MODE_SIZE, !zoom);
  WinEnableWindow(WinWindowFromID(window_, PRT_ID_ZOOM_X), zoom);
  WinEnableWindow(WinWindowFromID(window_, PRT_ID_ZOOM_Y), zoom);
  WinEnableWindow(WinWindowFromID(window_, PRT_ID_SIZE_X), !zoom);
  WinEnableWindow(WinWindowFromID(window_, PRT_ID_SIZE_Y), !zoom);
  // The limits go in before the values, so that the values below meet the full range. The upper
  // limit is the first parameter, the lower one the second.
  for (USHORT id : {PRT_ID_SIZE_X, PRT_ID_SIZE_Y, PRT_ID_ZOOM_X, PRT_ID_ZOOM_Y})
    WinSendDlgItemMsg(window_, id, SPBM_SETLIMITS, MPFROMLONG(kSizeMax), MPFROMLONG(0));
  // Negative positions are allowed, since the picture may reach over the left or lower edge of the
  // page.
  for (USHORT id : {PRT_ID_POS_X, PRT_ID_POS_Y})
    WinSendDlgItemMsg(window_, id, SPBM_SETLIMITS, MPFROMLONG(kPositionMax), MPFROMLONG(-kPositionMax));
  setSpinValue(PRT_ID_SIZE_X, toShownUnit(printWidth_, xResolution));
  setSpinValue(PRT_ID_SIZE_Y, toShownUnit(printHeight_, yResolution));
  setSpinValue(PRT_ID_ZOOM_X, clampToLong(zoomX_ * 100));
  setSpinValue(PRT_ID_ZOOM_Y, clampToLong(zoomY_ * 100));
  setSpinValue(PRT_ID_POS_X, toShownUnit(printX_, xResolution));
  setSpinValue(PRT_ID_POS_Y, toShownUnit(printY_, yResolution));
  char sizeText[256];
  // The dictionary's text serves as the format, so a translation must keep exactly two %ld, width
  // first. The fallback literal is split before its last letter because the hex escape would
  // otherwise take the e as another digit.
  std::snprintf(sizeText, sizeof sizeText,
                text("PRT_TXT_PAGESIZE_TEXT", "Seitengr\xC3\xB6\xC3\x9F" "e x:%ld y:%ld"),
                static_cast<long>(toShownUnit(pageWidth_, xResolution)),
                static_cast<long>(toShownUnit(pageHeight_, yResolution)));
  setItemText(PRT_ID_PAGE_SIZE, sizeText);
}

void PrintDialog::storeLayout() {
  picture_->printScaleX = zoomX_;
  picture_->printScaleY = zoomY_;
  // The record keeps whole device pixels: 1234567 is stored as 1234, and the fraction is gone when
  // the dialog opens again.
  picture_->printOffsetX = printX_ / 1000;
  picture_->printOffsetY = printY_ / 1000;
}

void PrintDialog::repaintPreview() {
  if (pageView) WinInvalidateRect(pageView, nullptr, FALSE);
}

// ---- Commands and controls ----

int PrintDialog::onCommand(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT command = SHORT1FROMMP(mp1);
  switch (command) {
    case PRT_ID_PRINT: onPrint(); return 1;
    case PRT_ID_CANCEL: close(); return 1;
    case PRT_ID_SETTINGS: onSettings(); return 1;
    case PRT_ID_FULL_PAGE: case PRT_ID_TOP: case PRT_ID_BOTTOM: case PRT_ID_LEFT: case PRT_ID_RIGHT:
    case PRT_ID_CENTRE: case PRT_ID_100_PERCENT: onPlacement(command); return 1;
    case PRT_ID_GAMMA_1: gammaToSliderPos(1.0); return 1;
    default: return 0;
  }
}

void PrintDialog::onPrint() {
  if (!selectPrinter()) {
    tellPrintFailure("PRT_ERR_SELECT");
    return;
  }
  // The selection is ended before the job starts. Clearing the flag keeps close and afterRun from
  // ending it a second time, and lets reenterSelection fill the list again after a failure.
  if (listFilled) {
    endPrinterSelection();
    listFilled = 0;
  }
  // Bounded here as well as by the field's limits, so an unreadable entry that gives 0 still
  // prints one copy.
  const LONG copies = std::min(kCopiesMax, std::max<LONG>(1, spinValue(PRT_ID_COPIES)));
  // Stored before the job runs, so the placement is remembered even when printing fails; a
  // cancelled dialog stores nothing.
  storeLayout();
  if (!printOutput(copies)) {
    // Told already; the dialog stays for another try.
    reenterSelection();
    return;
  }
  // The code 1 becomes the result of run and so of printPicture.
  WinDismissDlg(window_, 1);
}

void PrintDialog::reenterSelection() {
  if (!listFilled) listFilled = fillPrinterList(printerList);
}

void PrintDialog::onSettings() {
  // Takes over what is still only in the fields, while the old resolution that gave those numbers
  // their meaning is in force.
  computeLayout(picture_, 1, 0, 0);
  if (!printerJobProperties()) WinAlarm(HWND_DESKTOP, WA_ERROR);
  // The page is queried anew, as the job properties may have changed it. The layout stays in
  // device pixels, so with half the resolution a width shown as 100 mm is now shown as 200 mm.
  computeLayout(picture_, 0, 1, 0);
  updatePageSizeText();
  repaintPreview();
}

// Sets zoom and size together, since nothing else keeps the two in step outside computeLayout. The
// position is left alone.
void PrintDialog::setZoomsFrom(double zx, double zy) {
  zoomX_ = zx;
  zoomY_ = zy;
  printWidth_ = clampToLong(pictureWidth * 1000.0 * zoomX_);
  printHeight_ = clampToLong(pictureHeight * 1000.0 * zoomY_);
}

void PrintDialog::onPlacement(USHORT command) {
  switch (command) {
    case PRT_ID_FULL_PAGE: {
      printX_ = printY_ = 0;
      printWidth_ = pageWidth_;
      printHeight_ = pageHeight_;
      // The zooms that fill the page on each axis; when coupled, the smaller one is used for both
      // so that the picture fits. 800 by 600 on 4800 by 6800 gives 6 and 11.33, so 6 is taken and
      // it prints 4800 by 3600 from the lower left corner.
      zoomX_ = printWidth_ / (pictureWidth * 1000.0);
      zoomY_ = printHeight_ / (pictureHeight * 1000.0);
      if (proportional != 0) {
        const double z = std::min(zoomX_, zoomY_);
        setZoomsFrom(z, z);
      }
      break;
    }
    // y counts upwards from the lower edge, so the top position is what remains above the picture;
    // it turns negative for a picture higher than the page. The subtraction is done as double to
    // stay clear of LONG overflow.
    case PRT_ID_TOP: printY_ = clampToLong(static_cast<double>(pageHeight_) - printHeight_); break;
    case PRT_ID_BOTTOM: printY_ = 0; break;
    case PRT_ID_LEFT: printX_ = 0; break;
    case PRT_ID_RIGHT: printX_ = clampToLong(static_cast<double>(pageWidth_) - printWidth_); break;
    case PRT_ID_CENTRE:
      printX_ = clampToLong(static_cast<double>(pageWidth_ / 2) - printWidth_ / 2);
      printY_ = clampToLong(static_cast<double>(pageHeight_ / 2) - printHeight_ / 2);
      break;
    case PRT_ID_100_PERCENT:
      // One picture pixel on one printer pixel. Equal zooms suit any coupling, so the proportional
      // mode is not touched.
      if (picture_) setZoomsFrom(1.0, 1.0);
      break;
    default: return;
  }
  updatePageSizeText();
  repaintPreview();
}

int PrintDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  switch (id) {
    case PRT_ID_PRINTERS:
      // Posted rather than sent, so the list finishes its own notification before onPrint ends the
      // selection.
      if (code == LN_ENTER) WinPostMsg(window_, WM_COMMAND, MPFROMSHORT(PRT_ID_PRINT), 0);
      // The list's own selection while it is being filled is not the user's.
      if (code == LN_SELECT && listFilled) {
        if (!selectPrinter()) tellPrintFailure("PRT_ERR_SELECT");
        // Another printer brings another page and resolution; zoom and position in device pixels
        // are carried over without being limited again.
        computeLayout(picture_, 0, 1, 0);
        updatePageSizeText();
        repaintPreview();
      }
      return 1;
    case PRT_ID_UNIT_PIXEL: case PRT_ID_UNIT_MM:
      if (code != BN_CLICKED) return 0;
      // Only the display changes. The fields are rewritten from the stored thousandths, so
      // switching back and forth loses nothing as long as no field is edited.
      unit = id == PRT_ID_UNIT_MM ? 1 : 0;
      updatePageSizeText();
      return 1;
    case PRT_ID_MODE_SIZE: case PRT_ID_MODE_ZOOM:
      if (code != BN_CLICKED) return 0;
      sizeMode = id == PRT_ID_MODE_ZOOM ? 1 : 0;
      updatePageSizeText();
      return 1;
    case PRT_ID_SIZE_X: case PRT_ID_SIZE_Y: case PRT_ID_ZOOM_X: case PRT_ID_ZOOM_Y: case PRT_ID_POS_X:
    case PRT_ID_POS_Y:
      // The layout follows the arrows, the end of spinning and the loss of focus, not single
      // digits: onSpin rewrites the fields and would disturb a half-typed number.
      if (code != SPBN_UPARROW && code != SPBN_DOWNARROW && code != SPBN_ENDSPIN && code != SPBN_KILLFOCUS)
        return 0;
      onSpin(id);
      return 1;
    case PRT_ID_PROPORTIONAL:
      if (code == BN_CLICKED) onProportional();
      return 1;
    case PRT_ID_SHOW_PICTURE:
      if (code != BN_CLICKED) return 0;
      showPicture = !showPicture;
      setCheck(PRT_ID_SHOW_PICTURE, static_cast<ULONG>(showPicture));
      repaintPreview();
      return 1;
    case PRT_ID_USE_GAMMA:
      useGamma = queryCheck(PRT_ID_USE_GAMMA);
      if (showPicture) repaintPreview();
      return 1;
    default: return 0;
  }
}

void PrintDialog::onSpin(USHORT id) {
  if (id == PRT_ID_SIZE_X || id == PRT_ID_ZOOM_X) lastEditedAxis = 1;
  if (id == PRT_ID_SIZE_Y || id == PRT_ID_ZOOM_Y) lastEditedAxis = 2;
  // When coupled, the axis just edited takes the lead: changing the height in mode 1 switches to 2
  // and the width follows. A position field leaves the last lead in place.
  if (proportional != 0) proportional = lastEditedAxis;
  computeLayout(picture_, 1, 0, 0);
  updatePageSizeText();
  repaintPreview();
}

void PrintDialog::onProportional() {
  // The check is read as the state before the click. Checked means the coupling is being released,
  // which leaves both zooms as they are; otherwise the axis edited last leads and the other
  // adapts.
  if (queryCheck(PRT_ID_PROPORTIONAL)) {
    proportional = 0;
    setCheck(PRT_ID_PROPORTIONAL, 0);
    return;
  }
  proportional = lastEditedAxis;
  computeLayout(picture_, 1, 0, 0);
  updatePageSizeText();
  repaintPreview();
}

void PrintDialog::onClose(HWND, ULONG, MPARAM, MPARAM) {}

void PrintDialog::close() {
  if (window_) WinDismissDlg(window_, 0);
  // The same guarded step stands in afterRun; whichever comes first clears the flag, so the
  // selection is ended once.
  if (listFilled) {
    endPrinterSelection();
    listFilled = 0;
  }
}

// Removes what init creates for each run, so the same dialog object can be run again.
void PrintDialog::afterRun() {
  if (listFilled) {
    endPrinterSelection();
    listFilled = 0;
  }
  delete gammaSlider;
  gammaSlider = nullptr;
  if (pageView) {
    // Detached first, while the window handle is still valid.
    detachPageView(pageView);
    WinDestroyWindow(pageView);
  }
  pageView = 0;
}

// ---- Gamma ----

double PrintDialog::sliderGamma() const {
  // Without a slider the gamma taken from the picture stays in force.
  return gammaSlider ? sliderPosToGamma(gammaSlider->value()) : printGamma;
}

void PrintDialog::gammaToSliderPos(double gamma) {
  // A slider the user is dragging is not moved away from under the pointer.
  if (!gammaSlider || gammaSlider->isTracking()) return;
  const LONG position = static_cast<LONG>(gamma <= 1.0 ? 30 * gamma : (gamma - 1.0) * 10.0 + 30);
  if (position != gammaSlider->value()) gammaSlider->setValue(position, 1);
}

void PrintDialog::formatValue(LONG value, char* buffer, size_t size, SliderView* slider) {
  char line[128];
  // init hides the slider for kinds without gamma, and the group then shows its plain title. The
  // dictionary's text is used as the format and must take exactly one double.
  if (slider && slider->isVisible())
    std::snprintf(line, sizeof line, text("Gamma: %2.1f", "Gamma: %2.1f"), sliderPosToGamma(value));
  else
    std::snprintf(line, sizeof line, "%s", text("PRT_GAMMA_GROUP", "Gamma"));
  utf8CopyTruncated(buffer, size, line);
}

void PrintDialog::valueChanged(SliderView* slider) {
  // Keeps the gamma above 0 at the lower end. The preview is redrawn only when it shows the
  // picture with the correction applied.
  printGamma = std::min(9.9, std::max(0.1, sliderPosToGamma(slider->value())));
  if (showPicture && useGamma) repaintPreview();
}

// ---- The job ----

int32_t PrintDialog::printOutput(int32_t copies) {
  PictureWindow* w = picture_;
  std::string name = w->fileName ? w->fileName : "";
  const size_t slash = name.rfind('/');
  // The job is named after the file without its directory; a path ending in a slash is kept whole
  // rather than giving an empty name.
  if (slash != std::string::npos && slash + 1 < name.size()) name = name.substr(slash + 1);
  char params[32];
  std::snprintf(params, sizeof params, "COP=%d", static_cast<int>(copies));
  HPS ps = 0;
  if (!startPrintJob(name.c_str(), name.c_str(), params, 0, &ps)) {
    tellPrintFailure("PRT_ERR_START");
    return 0;
  }
  // Read from the slider itself, so its present position counts even if no notification has
  // arrived for it.
  if (w->kind != PIC_KIND_BW) printGamma = sliderGamma();
  const bool corrected = useGamma && gammaKind(w->kind) && printGamma != 1.0;
  const PrinterState& s = printerState();
  // The drawing works in whole device pixels, so the thousandths are dropped here; a gamma of 1.0
  // stands for no correction.
  if (!drawPictureOnPage(ps, w->picture, w->kind, w->displayHeader, corrected ? printGamma : 1.0, printX_ / 1000,
                         printY_ / 1000, printWidth_ / 1000, printHeight_ / 1000, s.caps[CAPS_WIDTH],
                         s.caps[CAPS_HEIGHT])) {
    // A job that was started has to be closed on every path: aborted after a drawing failure,
    // ended otherwise.
    abortPrintJob();
    tellPrintFailure("PRT_ERR_DRAW");
    return 0;
  }
  int32_t job = 0;
  if (!endPrintJob(&job)) {
    tellPrintFailure("PRT_ERR_END");
    return 0;
  }
  return 1;
}
