/*
 * Routes window messages to the dialog object holding the window and gives such objects helpers
 * for texts, bubble help, control values and focus. dialogProc finds the object in the application
 * record's list, which the constructor and destructor maintain; dispatch then calls virtual
 * handlers and adds its own work on timers, Esc, activation and focus. Delayed steps run as timers
 * on a dialog's window and come back through dispatchTimer. setTemplate has to supply the window
 * and key table first, since the text and help loops do nothing without them.
 */
#include "app/dialog.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/application_record.h"
#include "app/bubble_help.h"
#include "base/key_value_store.h"
#include "window/picture_window.h"

namespace {

// Texts read back from controls for numbers: at most 19 characters.
constexpr LONG kNumberTextSize = 20;

const char* dictionaryText(const char* key) {
  KeyValueStore* dictionary = applicationRecord().dictionary;
  return dictionary ? dictionary->get(key) : nullptr;
}

// The dialog that owns the window: the registry is walked from its last item to its first.
Dialog* dialogOf(HWND window) {
  Dialog* found = nullptr;
  // There is no early exit: a later match replaces an earlier one, so if two objects hold the same
  // window, the one reached last gets the messages.
  for (Dialog* d : applicationRecord().dialogs)
    if (d && d->window() == window) found = d;
  return found;
}

}  // namespace

void returnFocusToWorkWindow() {
  ApplicationRecord& app = applicationRecord();
  HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  PictureWindow* picture = app.settings.currentPicture;
  if (picture && picture->clientWindow) {
    HWND frame = WinQueryWindow(picture->clientWindow, QW_PARENT);
    if (active == frame || active == picture->clientWindow || active == app.mainFrame) return;
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    return;
  }
  if (app.mainFrame && active != app.mainFrame)
    WinSetWindowPos(app.mainFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
}

// ---- Construction and registry ----

Dialog::Dialog() { applicationRecord().dialogs.append(this); }

Dialog::Dialog(ULONG templateId, HWND window, const ControlKeyEntry* table) : Dialog() {
  setTemplate(templateId, window, table);
}

Dialog::~Dialog() { applicationRecord().dialogs.remove(this); }

void Dialog::setTemplate(ULONG id, HWND window, const ControlKeyEntry* table) {
  templateId_ = id;
  window_ = window;
  keyTable = table;
  // The flag is set even for a window of 0, so the text and help loops test window_ as well. The
  // table is kept by pointer and must outlive its use.
  valid = 1;
}

HWND Dialog::window() { return window_; }
ULONG Dialog::templateId() { return templateId_; }
void Dialog::setKeyTable(const ControlKeyEntry* table) { keyTable = table; }

// ---- Texts ----

void Dialog::setTexts(int literal) {
  if (!valid || !window_ || !keyTable) return;
  for (const ControlKeyEntry* e = keyTable;; ++e) {
    // Entry 0 is exempt because its number is the template id. With {450, "T"}, {451, ""}, {452,
    // "C"}, {0, nullptr} the title takes the text of "T", 451 stays as it is, 452 takes the text
    // of "C", and the last entry ends the loop.
    if (e != keyTable && e->controlId == 0) break;
    if (!e->key) break;
    if (!*e->key) continue;
    const char* text = dictionaryText(e->key);
    if (!text) {
      if (!literal) continue;
      text = e->key;
    }
    if (e == keyTable)
      WinSetWindowText(window_, text);
    else
      WinSetDlgItemText(window_, e->controlId, text);
  }
}

void Dialog::setTexts() { setTexts(0); }

// ---- Bubble help ----

void Dialog::registerBubbleHelp(HWND titleWindow, HWND ownerWindow, LONG flags) {
  BubbleHelp* bubble = applicationRecord().bubbleHelp;
  if (!bubble || !valid || !window_ || !keyTable) return;
  if (!titleWindow) titleWindow = WinWindowFromID(window_, FID_TITLEBAR);
  char helpKey[256];
  for (const ControlKeyEntry* e = keyTable;; ++e) {
    if (e != keyTable && e->controlId == 0) break;
    if (!e->key) break;
    if (!*e->key) continue;
    // The prefix and the terminator take 5 of the 256 bytes, so a key is cut after 251.
    std::snprintf(helpKey, sizeof helpKey, "HLP_%s", e->key);
    HWND control = e == keyTable ? titleWindow : WinWindowFromID(window_, e->controlId);
    if (control) bubble->registerWindow(control, ownerWindow, helpKey, flags);
  }
}

void Dialog::registerBubbleHelp(HWND titleWindow, HWND ownerWindow) {
  registerBubbleHelp(titleWindow, ownerWindow, kBubbleDefaultFlags);
}

void Dialog::registerBubbleHelp() { registerBubbleHelp(0, 0); }

void Dialog::unregisterBubbleHelp(HWND titleWindow) {
  BubbleHelp* bubble = applicationRecord().bubbleHelp;
  if (!bubble || !valid || !window_ || !keyTable) return;
  if (!titleWindow) titleWindow = WinWindowFromID(window_, FID_TITLEBAR);
  // Keys are not looked at here: an entry with an empty key is unregistered too, and the loop
  // relies on the closing control id of 0.
  for (const ControlKeyEntry* e = keyTable;; ++e) {
    if (e != keyTable && e->controlId == 0) break;
    HWND control = e == keyTable ? titleWindow : WinWindowFromID(window_, e->controlId);
    if (control) bubble->unRegisterWin(control);
  }
}

void Dialog::unregisterBubbleHelp() { unregisterBubbleHelp(0); }

// ---- Controls ----

LONG Dialog::spinClamp(ULONG control, LONG maximum, LONG minimum) {
  LONG value = 0;
  // The length of 0 makes the spin button store a LONG. If it stores nothing, value stays 0 and is
  // clamped like any other number.
  WinSendDlgItemMsg(window_, control, SPBM_QUERYVALUE, MPFROMP(&value),
                    MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
  // For the range 1 to 100 a typed 150 gives 100 and a typed 0 gives 1; the correction is written
  // back under limits of -99 to 200. A value in range is returned without a write.
  LONG clamped = value < minimum ? minimum : value > maximum ? maximum : value;
  if (clamped != value) {
    WinSendDlgItemMsg(window_, control, SPBM_SETLIMITS, MPFROMLONG(maximum + 100),
                      MPFROMLONG(minimum - 100));
    WinSendDlgItemMsg(window_, control, SPBM_SETCURRENTVALUE, MPFROMLONG(clamped), 0);
  }
  return clamped;
}

// Limits go first, because the spin button checks a new value against those in force. The value is
// not clamped here; spinClamp does that on reading.
void Dialog::spinSet(ULONG control, LONG maximum, LONG minimum, LONG value) {
  WinSendDlgItemMsg(window_, control, SPBM_SETLIMITS, MPFROMLONG(maximum + 100),
                    MPFROMLONG(minimum - 100));
  WinSendDlgItemMsg(window_, control, SPBM_SETCURRENTVALUE, MPFROMLONG(value), 0);
}

// setChecks(11, 10, 11, 12, 0) checks 11 and clears 10 and 12: the selected id must stand in the
// list as well. The list is read as ULONG, the closing 0 included.
void Dialog::setChecks(ULONG selected, ...) {
  va_list ap;
  va_start(ap, selected);
  for (ULONG id = va_arg(ap, ULONG); id; id = va_arg(ap, ULONG))
    WinSendDlgItemMsg(window_, id, BM_SETCHECK, MPFROMSHORT(id == selected ? 1 : 0), 0);
  va_end(ap);
}

ULONG Dialog::queryChecks(ULONG first, ...) {
  va_list ap;
  va_start(ap, first);
  ULONG found = 0;
  // After a hit the step still reads one more argument; the closing 0 guarantees that there is
  // one.
  for (ULONG id = first; id && !found; id = va_arg(ap, ULONG))
    if (SHORT1FROMMR(WinSendDlgItemMsg(window_, id, BM_QUERYCHECK, 0, 0))) found = id;
  va_end(ap);
  return found;
}

void Dialog::setCheck(ULONG control, ULONG state) {
  WinSendDlgItemMsg(window_, control, BM_SETCHECK, MPFROMSHORT(state & 0xFFFF), 0);
}

int Dialog::queryCheck(ULONG control) {
  return SHORT1FROMMR(WinSendDlgItemMsg(window_, control, BM_QUERYCHECK, 0, 0)) ? 1 : 0;
}

void Dialog::setItemText(ULONG control, const char* text) {
  WinSetDlgItemText(window_, control, text);
}

void Dialog::setItemLong(ULONG control, long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  WinSetDlgItemText(window_, control, text);
}

int32_t Dialog::getItemLong(ULONG control) {
  char text[kNumberTextSize];
  WinQueryDlgItemText(window_, control, sizeof text, text);
  errno = 0;
  long value = std::strtol(text, nullptr, 10);
  // "3000000000" gives 2147483647 and "12 px" gives 12. Where long has only 32 bits, strtol itself
  // already stops at these bounds.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

void Dialog::setItemFloat(ULONG control, float value, int decimals) {
  if (decimals < 1) decimals = 1;
  if (decimals > 5) decimals = 5;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  WinSetDlgItemText(window_, control, text);
}

float Dialog::getItemFloat(ULONG control) {
  char text[kNumberTextSize];
  WinQueryDlgItemText(window_, control, sizeof text, text);
  return static_cast<float>(std::strtod(text, nullptr));
}

void Dialog::setItemTextKey(ULONG control, const char* key) {
  const char* text = dictionaryText(key);
  WinSetDlgItemText(window_, control, text ? text : key);
}

// ---- Handlers ----

int Dialog::onChar(HWND, ULONG, MPARAM, MPARAM) { return 0; }
int Dialog::onCommand(HWND, ULONG, MPARAM, MPARAM) { return 0; }
int Dialog::onControl(HWND, ULONG, MPARAM, MPARAM) { return 0; }
void Dialog::onTimer(HWND, ULONG, MPARAM, MPARAM) {}
void Dialog::onClose(HWND window, ULONG, MPARAM, MPARAM) { WinDismissDlg(window, 0); }
void Dialog::onMinMaxFrame(HWND, ULONG, MPARAM, MPARAM) {}
void Dialog::onMove(HWND, ULONG, MPARAM, MPARAM) {}
void Dialog::onRealizePalette(HWND, ULONG, MPARAM, MPARAM) {}
void Dialog::onAdjustFramePos(HWND, ULONG, MPARAM, MPARAM) {}
int Dialog::onAppTerminate(HWND, ULONG, MPARAM, MPARAM) { return 0; }

void Dialog::close() { WinPostMsg(window_, WM_CLOSE, 0, 0); }

void Dialog::returnFocus() { returnFocusToWorkWindow(); }

// ---- Dispatch ----

MRESULT Dialog::dispatch(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Moves and min/max changes go on to WinDefDlgProc after their handler. Close, terminate, frame
  // position and palette messages end at the handler, so an override that needs the default
  // processing must call it itself.
  switch (msg) {
    case WM_MOVE: return dispatchMove(window, msg, mp1, mp2);
    case WM_ACTIVATE: return dispatchActivate(window, msg, mp1, mp2);
    case WM_COMMAND: return dispatchCommand(window, msg, mp1, mp2);
    case WM_TIMER: return dispatchTimer(window, msg, mp1, mp2);
    case WM_CLOSE: return onClose(window, msg, mp1, mp2), MRESULT(0);
    case WM_APPTERMINATENOTIFY: return onAppTerminate(window, msg, mp1, mp2), MRESULT(0);
    case WM_CONTROL: return dispatchControl(window, msg, mp1, mp2);
    case WM_MINMAXFRAME: return dispatchMinMax(window, msg, mp1, mp2);
    case WM_ADJUSTFRAMEPOS: return onAdjustFramePos(window, msg, mp1, mp2), MRESULT(0);
    case WM_REALIZEPALETTE: return onRealizePalette(window, msg, mp1, mp2), MRESULT(0);
    case WM_CHAR: return dispatchChar(window, msg, mp1, mp2);
    default: return WinDefDlgProc(window, msg, mp1, mp2);
  }
}

MRESULT Dialog::dispatchMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  onMove(window, msg, mp1, mp2);
  return WinDefDlgProc(window, msg, mp1, mp2);
}

MRESULT Dialog::dispatchMinMax(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  onMinMaxFrame(window, msg, mp1, mp2);
  return WinDefDlgProc(window, msg, mp1, mp2);
}

// While a modal dialog runs, activating another dialog brings the modal one back 10 ms later
// and leaves the other inactive. The modal window's own activation starts nothing, so that its
// return to the front cannot start the timer again.
MRESULT Dialog::dispatchActivate(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND modal = applicationRecord().modalDialogWindow;
  if (SHORT1FROMMP(mp1) && modal && window != modal) {
    // The timer is set on the modal window, not on this one, so the modal dialog's own object
    // receives it and raises itself in keepModalInFront.
    WinStartTimer(applicationRecord().anchorBlock, modal, kDialogTimerKeepModal, 10);
    return 0;
  }
  return WinDefDlgProc(window, msg, mp1, mp2);
}

MRESULT Dialog::dispatchCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The visibility test below matters when onCommand has dismissed the dialog but returned 0: a
  // dismissed dialog is hidden, so it is not dismissed a second time with the result 0.
  int handled = onCommand(window, msg, mp1, mp2);
  if (handled && modeless) returnFocus();
  // A cancel command that no handler took (Esc in a dialog without a marked cancel button)
  // still ends a modal dialog.
  if (!handled && !modeless && SHORT1FROMMP(mp1) == DID_CANCEL && WinIsWindowVisible(window))
    WinDismissDlg(window, 0);
  return 0;
}

MRESULT Dialog::dispatchTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HAB hab = applicationRecord().anchorBlock;
  // A window timer repeats until stopped, so the framework's timers are stopped before they act.
  // Their ids 4, 9 and 10 do not reach onTimer; subclasses need other ids.
  switch (SHORT1FROMMP(mp1)) {
    case kDialogTimerReturnFocus:
      WinStopTimer(hab, window, kDialogTimerReturnFocus);
      returnFocus();
      break;
    case kDialogTimerKeepModal:
      WinStopTimer(hab, window, kDialogTimerKeepModal);
      keepModalInFront();
      break;
    case kDialogTimerEscClose:
      WinStopTimer(hab, window, kDialogTimerEscClose);
      close();
      break;
    default:
      onTimer(window, msg, mp1, mp2);
      break;
  }
  return 0;
}

void Dialog::keepModalInFront() {
  HWND mainFrame = applicationRecord().mainFrame;
  // The main frame is raised first and without activation, then the dialog above it; the reverse
  // order would leave the dialog covered.
  if (mainFrame) WinSetWindowPos(mainFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  WinSetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
}

MRESULT Dialog::dispatchControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Starting a running timer again resets it, so a quick series of handled notifications returns
  // the focus once, after the last one.
  if (onControl(window, msg, mp1, mp2) && modeless)
    WinStartTimer(applicationRecord().anchorBlock, window, kDialogTimerReturnFocus, 80);
  return 0;
}

MRESULT Dialog::dispatchChar(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  if (applicationRecord().settings.closePanelsByEsc && closableByEsc && (flags & KC_VIRTUALKEY) &&
      SHORT2FROMMP(mp2) == VK_ESC) {
    // Press and release of Esc are both consumed, so onChar sees neither, but only the press
    // starts the closing.
    if (!(flags & KC_KEYUP)) closeAfterEsc(window);
    return MRFROMLONG(1);
  }
  if (onChar(window, msg, mp1, mp2)) return MRFROMLONG(1);
  return WinDefDlgProc(window, msg, mp1, mp2);
}

// Drops what is queued for the window up to WM_CHAR (the rest of a key burst), then closes it
// 100 ms later. Paint requests are not queued messages: the invalid region stays and is painted.
void Dialog::closeAfterEsc(HWND window) {
  HAB hab = applicationRecord().anchorBlock;
  QMSG q;
  // Timer messages lie in the removed range, so the closing timer starts after the loop, where its
  // message cannot be dropped. The limit of 100 keeps a steady message stream from holding the
  // loop.
  for (int i = 0; i < 100 && WinPeekMsg(hab, &q, window, 0, WM_CHAR, PM_REMOVE); ++i)
    if (q.msg == WM_PAINT) break;
  WinStartTimer(hab, window, kDialogTimerEscClose, 100);
}

// ---- Panel font and the other dialogs ----

void Dialog::applyPanelFont() {
  if (!usePanelFont || !window_) return;
  ApplicationRecord& app = applicationRecord();
  const char* fallback = app.panelFontName ? app.panelFontName : "WarpSans";
  const char* face = app.config ? app.config->getOr("CONFIG_PANELFONT", fallback) : fallback;
  long size = app.config ? app.config->getLong("CONFIG_PANELFONTSIZE", 9, 1, 100) : 9;
  char font[256];
  // A face name over 200 bytes is replaced as a whole, not cut. Otherwise size 9 and face
  // "WarpSans" give "9.WarpSans", passed with its terminator as 11 bytes.
  if (std::strlen(face) > 200)
    std::snprintf(font, sizeof font, "9.WarpSans");
  else
    std::snprintf(font, sizeof font, "%ld.%s", size, face);
  WinSetPresParam(window_, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1), font);
}

void Dialog::disableOthers(HWND exceptWindow) {
  PtrList<Dialog*>& dialogs = applicationRecord().dialogs;
  for (int32_t i = dialogs.count() - 1; i >= 0; --i) {
    Dialog* d = dialogs.at(i);
    if (!d || d->disabledByModal) continue;
    HWND w = d->window();
    // Only a window that is enabled now gets the mark, so one disabled for another reason stays
    // disabled when enableOthers runs.
    if (w && w != exceptWindow && WinIsWindowEnabled(w)) {
      WinEnableWindow(w, FALSE);
      d->disabledByModal = 1;
    }
  }
}

void Dialog::enableOthers() {
  PtrList<Dialog*>& dialogs = applicationRecord().dialogs;
  for (int32_t i = dialogs.count() - 1; i >= 0; --i) {
    Dialog* d = dialogs.at(i);
    if (!d || !d->disabledByModal) continue;
    if (HWND w = d->window()) WinEnableWindow(w, TRUE);
    // The mark is cleared even without a window, so that a later disableOthers does not skip this
    // dialog.
    d->disabledByModal = 0;
  }
}

// ---- The procedure ----

MRESULT dialogProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // A window that no object holds yet, as before setTemplate has stored its handle, gets the
  // default processing.
  Dialog* d = dialogOf(window);
  return d ? d->dispatch(window, msg, mp1, mp2) : WinDefDlgProc(window, msg, mp1, mp2);
}
