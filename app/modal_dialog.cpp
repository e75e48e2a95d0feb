// The modal run of a dialog: load, fill, centre, run, store, destroy. Modal dialogs nest; only
// the outermost disables and enables the other dialogs.
#include "app/application_record.h"
#include "app/dialog.h"

namespace {

// Centred over the main frame (the screen without one), then kept wholly on the screen, its
// top edge last, so that a dialog taller than the screen still shows its title bar.
void centreOverMainFrame(HWND window) {
  ApplicationRecord& app = applicationRecord();
  SWP dialog, frame;
  if (!WinQueryWindowPos(window, &dialog)) return;
  LONG screenWidth = app.screenWidth, screenHeight = app.screenHeight;
  if (screenWidth <= 0 || screenHeight <= 0) {
    screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  }
  if (!app.mainFrame || !WinQueryWindowPos(app.mainFrame, &frame))
    frame = SWP{0, screenHeight, screenWidth, 0, 0, 0, 0, 0, 0};
  LONG x = frame.x + (frame.cx - dialog.cx) / 2;
  LONG y = frame.y + (frame.cy - dialog.cy) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (screenWidth > 0 && x + dialog.cx > screenWidth) x = screenWidth - dialog.cx;
  if (screenHeight > 0 && y + dialog.cy > screenHeight) y = screenHeight - dialog.cy;
  WinSetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_ZORDER | SWP_SHOW);
}

}  // namespace

ModalDialog::ModalDialog() : Dialog() {
  literalTexts = 0;
  closableByEsc = 1;
}

ModalDialog::ModalDialog(ULONG templateId, const ControlKeyEntry* table)
    : Dialog(templateId, 0, table) {
  literalTexts = 0;
  closableByEsc = 1;
}

void ModalDialog::init() {}
void ModalDialog::beforeRun() {}
void ModalDialog::afterRun() {}

ULONG ModalDialog::run() {
  ApplicationRecord& app = applicationRecord();
  if (window_) {
    WinSetActiveWindow(HWND_DESKTOP, window_);
    WinSetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    return 0;
  }
  HWND outer = app.modalDialogWindow;
  HWND owner = outer ? outer : app.mainFrame;
  // A template that does not load leaves everything as it was: no hooks, no disabled dialogs.
  HWND window = WinLoadDlg(HWND_DESKTOP, owner, dialogProc, 0, templateId_, nullptr);
  if (!window) return 0;
  window_ = window;
  applyPanelFont();
  setTexts(literalTexts);
  init();
  registerBubbleHelp(0, window_);
  centreOverMainFrame(window_);
  if (!outer) disableOthers(window_);
  app.modalDialogWindow = window_;
  beforeRun();
  ULONG result = WinProcessDlg(window_);
  // Before the clean-up: a subclass that deletes its views there would take their windows, and
  // with them the way to find their records, along.
  unregisterBubbleHelp();
  afterRun();
  WinDestroyWindow(window_);
  window_ = 0;
  if (!outer) enableOthers();
  app.modalDialogWindow = outer;
  return result;
}
