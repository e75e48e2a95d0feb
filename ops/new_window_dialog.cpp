/*
 * Shows a group of settings flags as check boxes and writes them back on OK. One table pairs box
 * ids with flags, and init and the OK branch both walk it, so a new option needs an entry there
 * and a control in the dialog.
 */
#include "ops/new_window_dialog.h"

#include "app/application_record.h"

namespace {

const ControlKeyEntry kKeys[] = {
    {1600, "NEWWIN_DIALOG"}, {1601, "NW_INFO"},       {1607, "NW_SIZE"},   {1602, "NW_ROTATE"},
    {1603, "NW_MIRROR"},     {1605, "NW_FILLLASSO"},  {1606, "NW_BRIGHTNESS"}, {1604, "NW_KONVERT"},
    {1608, "NW_OK"},         {1609, "NW_CANCEL"},     {0, nullptr}};

enum : ULONG { ID_OK = 1608, ID_CANCEL = 1609 };

// The flag is a pointer to a member, applied to the settings block as s.*b.flag, so the table
// holds no address of a particular block.
struct FlagBox {
  ULONG id;
  int32_t SettingsBlock::*flag;
};
// In the order the dialog fills and reads them. The lasso fill's box is hidden, so its flag
// goes out as it came in.
const FlagBox kBoxes[] = {
    {1607, &SettingsBlock::newWindowSizing},     {1602, &SettingsBlock::newWindowRotating},
    {1603, &SettingsBlock::newWindowMirroring},  {1605, &SettingsBlock::newWindowLassoFilling},
    {1606, &SettingsBlock::newWindowBrightness}, {1604, &SettingsBlock::newWindowConverting},
};

}  // namespace

NewWindowDialog::NewWindowDialog() : ModalDialog(1600, kKeys) {}
NewWindowDialog::~NewWindowDialog() {}

void NewWindowDialog::init() {
  const SettingsBlock& s = applicationRecord().settings;
  for (const FlagBox& b : kBoxes) setCheck(b.id, s.*b.flag ? 1 : 0);
}

int NewWindowDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_OK: {
      SettingsBlock& s = applicationRecord().settings;
      // Any nonzero check state is stored as 1. This is the only place the dialog writes the
      // flags.
      for (const FlagBox& b : kBoxes) s.*b.flag = queryCheck(b.id) ? 1 : 0;
      WinDismissDlg(window, 1);
      break;
    }
    // The result 0 tells the caller that the flags were left alone.
    case ID_CANCEL: WinDismissDlg(window, 0); break;
    default: break;
  }
  return 0;
}

int NewWindowDialog::onControl(HWND, ULONG, MPARAM, MPARAM) { return 0; }
