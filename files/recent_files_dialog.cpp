/*
 * Shows the switches for the recently used files as check boxes and stores them together when OK
 * is pressed. One table drives both directions: init reads each setting into its box and onCommand
 * writes each box back, so control id, key and fallback stay paired in one place.
 */
#include "files/recent_files_dialog.h"

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "files/file_driver.h"

namespace {

const ControlKeyEntry kKeys[] = {
    {3100, "DLG_RECENTUSEDFILES"}, {3118, "RUF_GRP_ADD"},        {3119, "RUF_SW_LOAD"},
    {3122, "RUF_SW_LOADDROP"},     {3123, "RUF_SW_LOADCMD"},     {3120, "RUF_SW_SAVING"},
    {3121, "RUF_SW_CLEARONEXIT"},  {3115, "RUF_PUSH_CLEAR"},     {3116, "RUF_PUSH_OK"},
    {3117, "RUF_PUSH_CANCEL"},     {0, nullptr}};

struct Switch {
  ULONG id;
  const char* key;
  long fallback;
};
// In the order they are stored.
const Switch kSwitches[] = {
    {3119, "CONFIG_RUF_LOAD", 1},     {3120, "CONFIG_RUF_SAVING", 1},
    {3122, "CONFIG_RUF_LOADDROP", 1}, {3123, "CONFIG_RUF_LOADCMD", 1},
    {3121, "CONFIG_RUF_CLEARONEXIT", 0},
};

}  // namespace

RecentFilesDialog::RecentFilesDialog() : ModalDialog(3100, kKeys) {}
RecentFilesDialog::~RecentFilesDialog() {}

ULONG RecentFilesDialog::show() { return run(); }

void RecentFilesDialog::init() {
  const KeyValueStore* config = applicationRecord().config;
  // Without a config the boxes show the fallbacks, which turn on everything except clearing on
  // exit.
  for (const Switch& s : kSwitches)
    setCheck(s.id, (config ? config->getLong(s.key, s.fallback, 0, 1) : s.fallback) ? 1 : 0);
}

void RecentFilesDialog::afterRun() {}

int RecentFilesDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case 3115:
      // This takes effect at once and leaves the dialog open; a later Cancel does not undo it.
      clearRecentFiles(1);
      return 1;
    case 3116:
      // Without a config nothing is stored, yet the dialog still closes with 1.
      if (KeyValueStore* config = applicationRecord().config)
        for (const Switch& s : kSwitches) config->setLong(s.key, queryCheck(s.id) ? 1 : 0);
      WinDismissDlg(window, 1);
      return 1;
    case 3117:
      WinDismissDlg(window, 0);
      return 1;
    default:
      return 0;
  }
}

int RecentFilesDialog::onControl(HWND, ULONG, MPARAM, MPARAM) { return 0; }
