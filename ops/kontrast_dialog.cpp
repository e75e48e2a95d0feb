/*
 * Runs a modal dialog that tries brightness and contrast on a preview and applies them to the
 * picture only on OK. openFor picks the window and init builds the preview and fills the controls
 * from the configuration. After that each change takes one path: readControls copies the controls
 * into the fields, computePreview runs the kernel on a fresh working bitmap, and the view presents
 * it. The fields are thus a copy of the controls, renewed before each use. afterRun frees the
 * preview when the dialog ends.
 */
#include "ops/kontrast_dialog.h"

#include "app/application_record.h"
#include "ops/kernels/brightness_contrast.h"
#include "ops/operation_frame.h"
#include "ops/operation_preview.h"
#include "ops/picture_operations.h"
#include "window/picture_window.h"

namespace {

// The entry with id 0 ends the table. The ids must agree with the enum below; 1561, the preview's
// placeholder, has no entry here.
const ControlKeyEntry kKeys[] = {
    {1550, "KH_DIALOG"},       {1551, "KH_TXT_HELLIGKEIT"}, {1552, "KH_SPIN_HELLIGKEIT"}, {1553, "KH_SWITCH_MASK"},
    {1554, "KH_SPIN_KONTRAST"}, {1555, "KH_TXT_KONTRAST"},  {1556, "KH_GRP_BEARBEITEN"},  {1557, "KH_RADIO_BILD"},
    {1558, "KH_RADIO_MASKE"},  {1559, "KH_GRP_BEACHTEN"},   {1560, "KH_GRP_VORSCHAU"},    {1562, "KH_PREVIEW"},
    {1563, "KH_ZOOMIN"},       {1564, "KH_ZOOMRESET"},      {1565, "KH_ZOOMOUT"},         {1566, "KH_NEWWIN"},
    {1567, "KH_CANCEL"},       {1568, "KH_OK"},             {0, nullptr}};

enum : USHORT {
  ID_BRIGHTNESS = 1552, ID_RESPECT_MASK = 1553, ID_CONTRAST = 1554, ID_PICTURE = 1557, ID_MASK = 1558,
  ID_FRAME = 1561, ID_PREVIEW = 1562, ID_ZOOM_IN = 1563, ID_ZOOM_RESET = 1564, ID_ZOOM_OUT = 1565,
  ID_NEW_WINDOW = 1566, ID_CANCEL = 1567, ID_OK = 1568,
};

// Bounds the spin buttons and the stored settings alike, so a configured 250 comes in as 100.
constexpr LONG kLimit = 100;

}  // namespace

KontrastDialog::KontrastDialog() : ModalDialog(1550, kKeys) {}

// After a finished run afterRun has already set the pointer to null, and the delete does nothing.
KontrastDialog::~KontrastDialog() { delete preview_; }

int32_t KontrastDialog::openFor() {
  PictureWindow* w = applicationRecord().settings.currentPicture;
  // Palette pictures and other kinds are turned away here, before picture_ is set or anything is
  // shown.
  if (!w || !w->picture.data || (w->kind != PIC_KIND_GRAY8 && w->kind != PIC_KIND_COLOR24)) return 0;
  picture_ = w;
  return static_cast<int32_t>(run());
}

void KontrastDialog::init() {
  newWindow_ = 1;
  const PictureWindow* w = picture_;
  const bool hasMask = w->mask.data != nullptr;
  // A window may be set to mask editing without having a mask; the dialog then starts on the
  // picture.
  const bool maskPlane = w->editMask && hasMask;
  // The result may be null, so each later use of preview_ tests it; the dialog still works without
  // a preview.
  preview_ = makeOperationPreview(window_, ID_FRAME, maskPlane ? w->mask : w->picture,
                                  maskPlane ? static_cast<PictureKind>(PIC_KIND_GRAY8) : w->kind, ID_PREVIEW, this);
  showOperationWaitPointer();
  spinSet(ID_BRIGHTNESS, kLimit, -kLimit, operationSetting("CONFIG_KH_HELLIGKEIT", 0, -kLimit, kLimit));
  spinSet(ID_CONTRAST, kLimit, -kLimit, operationSetting("CONFIG_KH_KONTRAST", 0, -kLimit, kLimit));
  setChecks(maskPlane ? ID_MASK : ID_PICTURE, ID_MASK, ID_PICTURE, 0);
  newWindow_ = operationSetting("CONFIG_KH_NEWWIN", 1, 0, 1) ? 1 : 0;
  setCheck(ID_NEW_WINDOW, newWindow_);
  setCheck(ID_RESPECT_MASK, w->useMask && hasMask ? 1 : 0);
  // With 0 nothing is stored: opening the dialog leaves the configuration as it was.
  readControls(0);
  updatePreview();
  if (preview_) preview_->present();
  showOperationArrowPointer();
  WinEnableWindow(WinWindowFromID(window_, ID_MASK), hasMask);
  // Respecting the mask has no meaning while the mask itself is edited, so the box is enabled only
  // for the picture plane.
  WinEnableWindow(WinWindowFromID(window_, ID_RESPECT_MASK), hasMask && !maskPlane);
}

void KontrastDialog::afterRun() {
  delete preview_;
  preview_ = nullptr;
}

void KontrastDialog::readControls(int save) {
  brightness_ = spinClamp(ID_BRIGHTNESS, kLimit, -kLimit);
  contrast_ = spinClamp(ID_CONTRAST, kLimit, -kLimit);
  // queryChecks gives the id of the checked radio button, which becomes a plain 0 or 1.
  editMask_ = queryChecks(ID_MASK, ID_PICTURE, 0) == ID_MASK ? 1 : 0;
  useMask_ = queryCheck(ID_RESPECT_MASK);
  // Repeated at each reading because a click on a plane button changes editMask_; setSourcePlane
  // gets here through refresh.
  WinEnableWindow(WinWindowFromID(window_, ID_RESPECT_MASK), picture_ && picture_->mask.data && !editMask_);
  newWindow_ = queryCheck(ID_NEW_WINDOW);
  if (!save) return;
  storeOperationSetting("CONFIG_KH_NEWWIN", newWindow_);
  storeOperationSetting("CONFIG_KH_KONTRAST", contrast_);
  storeOperationSetting("CONFIG_KH_HELLIGKEIT", brightness_);
}

void KontrastDialog::computePreview(const Raster& working) {
  // The null stands for no weighting: the preview shows the effect everywhere, even with the mask
  // box checked. useMask_ counts only in the final operation.
  brightnessContrastKernel(working, nullptr, contrast_, brightness_);
}

void KontrastDialog::updatePreview() {
  if (!preview_) return;
  // Starting from a fresh bitmap keeps the values from adding up: brightness 10 followed by 20
  // shows 20, not 30.
  const Raster working = preview_->workingRaster(0);
  readControls(0);
  if (working.data) computePreview(working);
}

void KontrastDialog::contentChanged() { updatePreview(); }

// For changes made in the dialog: contentChanged recomputes without presenting, while here the
// result must also be brought to the screen.
void KontrastDialog::refresh() {
  updatePreview();
  if (preview_) preview_->present();
}

void KontrastDialog::setSourcePlane(int32_t maskPlane) {
  if (!preview_ || !picture_) return;
  if (maskPlane)
    preview_->setSource(picture_->mask, PIC_KIND_GRAY8, nullptr);
  else
    preview_->setSource(picture_->picture, picture_->kind, nullptr);
  refresh();
}

int KontrastDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_ZOOM_IN:
    case ID_ZOOM_RESET:
    case ID_ZOOM_OUT:
      if (!preview_) break;
      preview_->show();
      // Reset shares zoomIn with the plus button and is told apart by the argument 1.
      if (SHORT1FROMMP(mp1) == ID_ZOOM_OUT)
        preview_->zoomOut();
      else
        preview_->zoomIn(SHORT1FROMMP(mp1) == ID_ZOOM_RESET ? 1 : 0);
      break;
    case ID_OK:
      // Fields and configuration are brought up to date first, since the operation below takes its
      // values from the fields.
      readControls(1);
      newWindow_ = queryCheck(ID_NEW_WINDOW);
      storeOperationSetting("CONFIG_KH_NEWWIN", newWindow_);
      applyBrightnessContrast(picture_, newWindow_, useMask_, editMask_, contrast_, brightness_);
      WinDismissDlg(window, 0);
      break;
    case ID_CANCEL: WinDismissDlg(window, 0); break;
    default: break;
  }
  return 0;
}

int KontrastDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  switch (id) {
    case ID_BRIGHTNESS:
    case ID_CONTRAST:
      // Recomputes when a spin ends or the focus leaves, not at each step or typed digit, so the
      // kernel does not run for values in passing.
      if (code == SPBN_ENDSPIN || code == SPBN_KILLFOCUS) refresh();
      break;
    case ID_PICTURE:
      if (code == BN_CLICKED) setSourcePlane(0);
      break;
    case ID_MASK:
      if (code == BN_CLICKED) setSourcePlane(1);
      break;
    default: break;
  }
  return 0;
}
