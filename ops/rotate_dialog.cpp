/*
 * Lets the user choose a rotation angle and applies it to the current picture. Presets, typed
 * values and the OK button all pass through setAngle, which stores the angle as a setting and then
 * fills the controls, so refresh can rebuild the panel from the settings. The picture is rotated
 * on OK alone.
 */
#include "ops/rotate_dialog.h"

#include <cmath>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "ops/operation_frame.h"
#include "ops/picture_operations.h"

namespace {

const ControlKeyEntry kKeys[] = {{1170, "ROTATE_DIALOG"}, {1176, "RD_TXT"}, {1177, "RD_OK"}, {1171, "RD_NEWWINDOW"},
                                 {1173, "RD_90"},         {1174, "RD_180"}, {1175, "RD_270"}, {1172, "RD_VALUE"},
                                 {0, nullptr}};

enum : USHORT { ID_NEW_WINDOW = 1171, ID_VALUE = 1172, ID_90 = 1173, ID_180 = 1174, ID_270 = 1175, ID_OK = 1177 };

constexpr const char* kAngleKey = "ROTATEDIALOG_FLOATWINKEL";
constexpr const char* kNewWindowKey = "ROTATEDIALOG_NEWWIN";

}  // namespace

RotateDialog::RotateDialog() : ToolDialog(1170, kKeys) { setAngle(nullptr); }

RotateDialog::~RotateDialog() {}

const char* RotateDialog::titleText() {
  const KeyValueStore* d = applicationRecord().dictionary;
  const char* text = d ? d->get("ROTATE_DIALOG") : nullptr;
  return text ? text : "ROTATE_DIALOG";
}

void RotateDialog::refresh() { setAngle(nullptr); }

void RotateDialog::setAngle(const double* angle) {
  double a = 0;
  if (angle && std::isfinite(*angle)) {
    a = *angle;
    // Stored as whole tenths before the window test below, so an angle set while the panel has no
    // window is kept: 45.5 becomes 455.
    storeOperationSetting(kAngleKey, std::lround(a * 10));
  } else {
    // Null and non-finite angles end here; the default of 450 tenths shows 45 degrees.
    a = operationSetting(kAngleKey, 450, -3600, 3600) * 0.1;
  }
  if (!window_) return;
  setItemFloat(ID_VALUE, static_cast<float>(a), 1);
  setCheck(ID_NEW_WINDOW, operationSetting(kNewWindowKey, 1, 0, 1) ? 1 : 0);
  WinEnableWindow(WinWindowFromID(window_, ID_OK), applicationRecord().settings.currentPicture != nullptr);
}

void RotateDialog::show() {
  setAngle(nullptr);
  if (ToolDialogHost* host = applicationRecord().settings.toolDialogHost) host->show(this, 1);
}

// The angle typed (a decimal number, "." as the point); 0 for what is no finite number.
double RotateDialog::enteredAngle() {
  const double a = getItemFloat(ID_VALUE);
  return std::isfinite(a) ? a : 0.0;
}

int RotateDialog::onCommand(HWND, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_OK: {
      double a = enteredAngle();
      // OK holds the angle at the limit, 400 becoming 360, whereas leaving the field takes off
      // whole turns.
      a = a < -360 ? -360 : a > 360 ? 360 : a;
      setAngle(&a);
      rotatePicture(applicationRecord().settings.currentPicture, queryCheck(ID_NEW_WINDOW), a);
      break;
    }
    case ID_90:
    case ID_180:
    case ID_270: {
      const double a = SHORT1FROMMP(mp1) == ID_90 ? 90.0 : SHORT1FROMMP(mp1) == ID_180 ? 180.0 : 270.0;
      // A preset fills the field and the setting; rotating waits for the OK button.
      setAngle(&a);
      break;
    }
    default: break;
  }
  return 0;
}

int RotateDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  if (id == ID_NEW_WINDOW && code == BN_CLICKED) {
    storeOperationSetting(kNewWindowKey, queryCheck(ID_NEW_WINDOW));
  } else if (id == ID_VALUE && code == EN_KILLFOCUS) {
    // Into -360 .. 360 (exclusive) by whole turns.
    const double a = std::fmod(enteredAngle(), 360.0);
    setAngle(&a);
  }
  return 0;
}
