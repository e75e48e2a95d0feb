#include "ops/border_dialog.h"

#include "app/application_record.h"
#include "app/message_box.h"
#include "ops/operation_frame.h"
#include "ops/picture_operations.h"
#include "window/picture_window.h"

namespace {

const ControlKeyEntry kKeys[] = {{1160, "AB_DIALOG"},   {1181, "AB_TEXT_HELP"}, {1161, "AB_TEXT_N"},
                                 {1162, "AB_BORDER_N"}, {1180, "AB_TEXT_W"},    {1167, "AB_BORDER_W"},
                                 {1165, "AB_TEXT_S"},   {1166, "AB_BORDER_S"},  {1169, "AB_TEXT_E"},
                                 {1168, "AB_BORDER_E"}, {1163, "AB_NEWWIN"},    {1182, "AB_OK"},
                                 {1183, "AB_CANCEL"},   {0, nullptr}};

enum : USHORT {
  ID_TOP = 1162, ID_NEW_WINDOW = 1163, ID_BOTTOM = 1166, ID_LEFT = 1167, ID_RIGHT = 1168, ID_OK = 1182,
  ID_CANCEL = 1183,
};

constexpr LONG kMaxSide = kMaxRasterSide;

// One step on both margins of an axis: the negative ones grow (grow) or the positive ones
// shrink.
bool step(int32_t* a, int32_t* b, bool grow) {
  bool changed = false;
  for (int32_t* m : {a, b}) {
    if (grow && *m < 0) {
      ++*m;
      changed = true;
    } else if (!grow && *m > 0) {
      --*m;
      changed = true;
    }
  }
  return changed;
}

// Corrects the margins of a picture of the size, one pixel per side and step, until the new
// size lies within 1 .. 30000 on both axes. True when a margin changed.
bool correctBorderMargins(int32_t width, int32_t height, int32_t* top, int32_t* left, int32_t* bottom,
                          int32_t* right) {
  const int32_t before[4] = {*top, *left, *bottom, *right};
  auto wide = [&] { return static_cast<int64_t>(width) + *left + *right; };
  auto high = [&] { return static_cast<int64_t>(height) + *bottom + *top; };
  // Each loop ends: a step that changes nothing means the margins can do no more.
  while (wide() < 1 && step(left, right, true)) {}
  while (high() < 1 && step(bottom, top, true)) {}
  while (wide() > kMaxSide && step(left, right, false)) {}
  while (high() > kMaxSide && step(bottom, top, false)) {}
  return before[0] != *top || before[1] != *left || before[2] != *bottom || before[3] != *right;
}

}  // namespace

BorderDialog::BorderDialog() : ModalDialog(1160, kKeys) {}

BorderDialog::~BorderDialog() {}

int32_t BorderDialog::openFor() {
  PictureWindow* w = applicationRecord().settings.currentPicture;
  if (!w || !w->picture.data) return 0;
  picture_ = w;
  return static_cast<int32_t>(run());
}

void BorderDialog::init() {
  for (USHORT id : {ID_TOP, ID_LEFT, ID_BOTTOM, ID_RIGHT}) spinSet(id, kMaxSide, -kMaxSide, 0);
  setCheck(ID_NEW_WINDOW, operationSetting("ABDIALOG_NEWWIN", 1, 0, 1) ? 1 : 0);
}

void BorderDialog::onOk(HWND window) {
  int32_t top = spinClamp(ID_TOP, kMaxSide, -kMaxSide);
  int32_t left = spinClamp(ID_LEFT, kMaxSide, -kMaxSide);
  int32_t bottom = spinClamp(ID_BOTTOM, kMaxSide, -kMaxSide);
  int32_t right = spinClamp(ID_RIGHT, kMaxSide, -kMaxSide);
  const int32_t newWindow = queryCheck(ID_NEW_WINDOW);
  storeOperationSetting("ABDIALOG_NEWWIN", newWindow);
  const int32_t width = picture_->picture.width, height = picture_->picture.height;
  // A picture larger than the limit cannot be bordered; the dialog stays open.
  if (width > kMaxSide || height > kMaxSide) return;
  if (correctBorderMargins(width, height, &top, &left, &bottom, &right))
    showMessage("ungueltige masse", "werte wurden korrigiert!", kMessageInfo);
  resizeCanvas(picture_, top, left, bottom, right, newWindow);
  WinDismissDlg(window, 0);
}

int BorderDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_OK: onOk(window); break;
    case ID_CANCEL: WinDismissDlg(window, 0); break;
    default: break;
  }
  return 0;
}

int BorderDialog::onControl(HWND, ULONG, MPARAM, MPARAM) { return 0; }
