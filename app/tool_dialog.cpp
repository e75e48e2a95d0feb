/*
 * Runs the modeless tool windows: one host frame that shows a single panel at a time as its child,
 * and free-standing dialogs that remember where they stood. The host records itself in the
 * settings block and a panel looks it up there during construction, so the host has to exist first
 * or the panel loads on the desktop unhosted. Placement goes through shared helpers that read,
 * clamp and store a rectangle under a configuration key. Storing waits until a window is showing,
 * so positioning a hidden window leaves the saved place alone.
 */
#include "app/tool_dialog.h"

#include <cstdio>
#include <cstring>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "base/utf8.h"

namespace {

// Hides a frame that is being minimised and shows it when it is restored, maximised or sized.
void hideInsteadOfMinimise(HWND window, MPARAM mp1) {
  const SWP* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
  if (!swp) return;
  // Minimising is tested first, so a change that also carries size flags still hides the window.
  if (swp->fl & SWP_MINIMIZE)
    WinShowWindow(window, FALSE);
  else if (swp->fl & (SWP_RESTORE | SWP_MAXIMIZE | SWP_SIZE))
    WinShowWindow(window, TRUE);
}

void screenSize(LONG& width, LONG& height) {
  width = applicationRecord().screenWidth;
  height = applicationRecord().screenHeight;
}

// Keeps a window of the given size wholly on the screen where it can; a window larger than the
// screen keeps its top left corner on it.
void clampToScreen(LONG& x, LONG& y, LONG cx, LONG cy) {
  LONG width, height;
  screenSize(width, height);
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // A screen size of zero skips the upper limits and leaves the lower ones in force.
  if (width > 0 && height > 0) {
    if (x + cx > width) x = width - cx;
    // Presentation Manager counts y from the bottom, so this lines the top edge up with the top of
    // the screen: 200 high at y 700 on a screen of 768 moves down to 568.
    if (y + cy > height) y = height - cy;
  }
}

void storeWindowRect(HWND window, const char* key) {
  KeyValueStore* config = applicationRecord().config;
  SWP swp;
  if (config && WinQueryWindowPos(window, &swp)) config->setWindowRect(key, swp.x, swp.y, swp.cx, swp.cy);
}

void readWindowPosition(const char* key, LONG& x, LONG& y) {
  KeyValueStore* config = applicationRecord().config;
  // The caller's x and y are its defaults and survive when there is no configuration or no entry.
  // The stored size is read along with the position but dropped, so windows keep their present
  // size.
  int32_t sx = x, sy = y, scx = 0, scy = 0;
  if (config && config->getWindowRect(key, sx, sy, scx, scy)) {
    x = sx;
    y = sy;
  }
}

}  // namespace

// ---- Tool panels ----

ToolDialog::ToolDialog(ULONG templateId, const ControlKeyEntry* table) : Dialog(templateId, 0, table) {
  closableByEsc = 1;
  ApplicationRecord& app = applicationRecord();
  ToolDialogHost* host = app.settings.toolDialogHost;
  HWND parent = host && host->window() ? host->window() : HWND_DESKTOP;
  window_ = WinLoadDlg(parent, app.mainClient, dialogProc, 0, templateId, nullptr);
  if (!window_) return;
  modeless = 1;
  // The derived title is not reachable from here; the host asks again when it is shown.
  if (host) host->show(this, 0);
  applyPanelFont();
}

void ToolDialog::close() {
  ToolDialogHost* host = applicationRecord().settings.toolDialogHost;
  // Sent rather than posted, so the host has dealt with the close by the time this returns.
  if (host && host->window()) WinSendMsg(host->window(), WM_CLOSE, 0, 0);
}

const char* ToolDialog::titleText() { return ""; }
void ToolDialog::refresh() {}

// ---- The host ----

ToolDialogHost::ToolDialogHost() : Dialog(kTemplateId, 0, nullptr) {
  closableByEsc = 1;
  std::snprintf(positionKey, sizeof positionKey, "GlobalDialogWindowPos");
  ApplicationRecord& app = applicationRecord();
  app.settings.toolDialogHost = this;
  LONG width, height;
  screenSize(width, height);
  // Default for a first run, a little left of and below the centre: 412, 334 on a 1024 by 768
  // screen.
  LONG x = width / 2 - 100, y = height / 2 - 50;
  readWindowPosition(positionKey, x, y);
  window_ = WinLoadDlg(HWND_DESKTOP, app.mainClient, dialogProc, 0, kTemplateId, nullptr);
  // Without SWP_SIZE the two zeros are ignored and the template's size stays.
  if (window_) WinSetWindowPos(window_, 0, x, y, 0, 0, SWP_MOVE | SWP_HIDE);
}

ToolDialogHost::~ToolDialogHost() {
  ApplicationRecord& app = applicationRecord();
  // The entry is cleared only while it still names this host, so another host recorded since then
  // is kept.
  if (app.settings.toolDialogHost == this) app.settings.toolDialogHost = nullptr;
}

HWND ToolDialogHost::currentWindow() { return hosted ? hosted->window() : 0; }
ToolDialog* ToolDialogHost::hostedDialog() { return hosted; }

void ToolDialogHost::putPanel(ToolDialog* panel) {
  HWND titleBar = WinWindowFromID(window_, FID_TITLEBAR);
  // The outgoing panel stays a child of the host and is merely hidden. Its bubble help has to come
  // off the title bar, which the next panel shares.
  if (hosted) {
    WinSetWindowPos(hosted->window(), 0, 0, 0, 0, 0, SWP_HIDE);
    hosted->unregisterBubbleHelp(titleBar);
  }
  // Set before the window test, so passing null empties the host.
  hosted = panel;
  if (!panel || !panel->window()) return;
  HWND panelWindow = panel->window();
  LONG titleHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  LONG frameY = WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME);
  LONG frameX = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  SWP swp;
  WinQueryWindowPos(panelWindow, &swp);
  // The frame is built around the panel: a 200 by 100 panel with frame lines of 4 and a title bar
  // of 20 gives 208 by 128.
  WinSetWindowPos(window_, 0, 0, 0, swp.cx + 2 * frameX, swp.cy + 2 * frameY + titleHeight, SWP_SIZE);
  WinSetParent(panelWindow, window_, TRUE);
  WinSetOwner(panelWindow, window_);
  // Coordinates now count from the host's lower left corner, so this offset puts the panel just
  // inside the frame, below the title bar. The panel becomes visible only together with its host.
  WinSetWindowPos(panelWindow, HWND_TOP, frameX, frameY, 0, 0, SWP_MOVE | SWP_ZORDER | SWP_SHOW);
  WinSetWindowText(window_, panel->titleText());
}

void ToolDialogHost::show(ToolDialog* panel, int activate) {
  if (!window_) return;
  // Swapping comes before the position query because putPanel resizes the host, and the clamping
  // needs the new size.
  if (panel != hosted) putPanel(panel);
  // The whole host comes back onto the screen, not only its top edge.
  SWP swp;
  WinQueryWindowPos(window_, &swp);
  LONG x = swp.x, y = swp.y;
  clampToScreen(x, y, swp.cx, swp.cy);
  bool move = x != swp.x || y != swp.y;
  // Without activate the call ends here: the panel is hosted, but the host is neither moved nor
  // shown.
  if (!hosted || !activate) return;
  HWND titleBar = WinWindowFromID(window_, FID_TITLEBAR);
  hosted->applyPanelFont();
  hosted->setTexts();
  hosted->registerBubbleHelp(titleBar, window_);
  // The title again: at construction the panel's own title was not reachable yet.
  WinSetWindowText(window_, hosted->titleText());
  WinSetWindowPos(window_, HWND_TOP, x, y, 0, 0,
                  SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER | (move ? SWP_MOVE : 0));
}

void ToolDialogHost::onClose(HWND window, ULONG, MPARAM, MPARAM) { WinDismissDlg(window, 1); }

void ToolDialogHost::onMinMaxFrame(HWND window, ULONG, MPARAM mp1, MPARAM) {
  hideInsteadOfMinimise(window, mp1);
}

void ToolDialogHost::onMove(HWND, ULONG, MPARAM, MPARAM) {
  if (window_ && WinIsWindowShowing(window_) && positionKey[0]) storeWindowRect(window_, positionKey);
}

// ---- Position-keeping dialogs ----

PersistentDialog::PersistentDialog(ULONG templateId, const ControlKeyEntry* table, const char* name)
    : Dialog(templateId, 0, table) {
  closableByEsc = 1;
  utf8CopyTruncated(name_, sizeof name_, name ? name : "");
  // At most 31 characters of name, 8 of suffix and the closing NUL make 40, which fits the 42
  // bytes.
  std::snprintf(displayKey_, sizeof displayKey_, "%s_Display", name_);
  window_ = WinLoadDlg(HWND_DESKTOP, applicationRecord().mainClient, dialogProc, 0, templateId, nullptr);
  if (!window_) return;
  modeless = 1;
  applyPanelFont();
}

PersistentDialog::~PersistentDialog() {
  KeyValueStore* config = applicationRecord().config;
  // If the window is already gone its state can't be asked, and the earlier entry stands. The 8 is
  // the bit that restorePosition tests.
  if (window_ && WinIsWindow(0, window_) && name_[0] && config)
    config->setLong(displayKey_, WinIsWindowShowing(window_) ? 8 : 0);
}

// Dismissing hides the window without destroying it, so a dialog closed this way is later stored
// as not shown.
void PersistentDialog::onClose(HWND window, ULONG, MPARAM, MPARAM) { WinDismissDlg(window, 0); }

void PersistentDialog::onMinMaxFrame(HWND window, ULONG, MPARAM mp1, MPARAM) {
  hideInsteadOfMinimise(window, mp1);
}

void PersistentDialog::onMove(HWND, ULONG, MPARAM, MPARAM) { storePosition(); }

void PersistentDialog::onAdjustFramePos(HWND, ULONG, MPARAM mp1, MPARAM) {
  const SWP* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
  // The message's flags only decide whether to store; storePosition asks the window itself for the
  // rectangle.
  if (swp && (swp->fl & (SWP_SIZE | SWP_MOVE))) storePosition();
}

void PersistentDialog::storePosition() {
  if (window_ && WinIsWindowShowing(window_) && name_[0]) storeWindowRect(window_, name_);
}

void PersistentDialog::restorePosition() {
  if (!window_) return;
  LONG width, height;
  screenSize(width, height);
  LONG x = width / 2, y = height / 2;
  readWindowPosition(name_, x, y);
  SWP swp;
  WinQueryWindowPos(window_, &swp);
  // The size is noted before this method moves or shows the window, for derived classes to use.
  loadedWidth = static_cast<int16_t>(swp.cx);
  loadedHeight = static_cast<int16_t>(swp.cy);
  clampToScreen(x, y, swp.cx, swp.cy);
  setTexts();
  registerBubbleHelp(0, window_);
  KeyValueStore* config = applicationRecord().config;
  // With no configuration or no entry yet the bit is clear, so the dialog is placed but stays
  // hidden.
  long shown = config ? config->getLong(displayKey_, 0) & 8 : 0;
  // A window that stays hidden does not take the activation either.
  WinSetWindowPos(window_, HWND_TOP, x, y, 0, 0,
                  SWP_MOVE | SWP_ZORDER | (shown ? SWP_SHOW | SWP_ACTIVATE : 0));
}

void PersistentDialog::raise() {}
