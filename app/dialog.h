// The dialog framework: every dialog window of the program is driven by an object derived from
// Dialog. Objects enter the dialog registry of the application record when constructed and
// leave it when destroyed; dialogProc, the one procedure of all dialog windows, hands each
// message to the object that owns the window. Texts and bubble help come from the dictionary
// through each class's control-key table. ModalDialog adds the modal run.
#pragma once

#include <cstdint>

#include "platform/pm.h"

// One pair of a dialog class's table. Entry 0 gives the template id and the title key, the
// others a control id and the key of its text; an empty key leaves that control alone (template
// text, no bubble help); a control id of 0 or a null key ends the table.
struct ControlKeyEntry {
  ULONG controlId;
  const char* key;
};
// A class's table, written `static const ControlKeyTable kKeys = {{...}, ..., {0, nullptr}};`.
typedef ControlKeyEntry ControlKeyTable[];

// Timer ids of the dialog framework on a dialog's window.
enum : ULONG {
  kDialogTimerReturnFocus = 4,  // 80 ms after a handled control notification
  kDialogTimerKeepModal = 9,    // 10 ms, brings the running modal dialog back to the front
  kDialogTimerEscClose = 10,    // 100 ms after Esc
};

class Dialog {
 public:
  Dialog();
  Dialog(ULONG templateId, HWND window, const ControlKeyEntry* keyTable);
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  // Leaves the registry; the window is not destroyed.
  virtual ~Dialog();

  virtual HWND window();
  virtual ULONG templateId();
  // Fills the title and the controls from the dictionary. A key the dictionary lacks keeps the
  // template's text, or shows the key itself when literal is non-zero.
  virtual void setTexts(int literal);
  virtual void setTexts();
  virtual void unregisterBubbleHelp();
  virtual void unregisterBubbleHelp(HWND titleWindow);
  // Registers the title (the title bar when 0) and every control of the table under "HLP_" and
  // the control's key. Does nothing while no bubble help exists.
  virtual void registerBubbleHelp(HWND titleWindow, HWND ownerWindow, LONG flags);
  virtual void registerBubbleHelp(HWND titleWindow, HWND ownerWindow);
  virtual void registerBubbleHelp();
  virtual void setKeyTable(const ControlKeyEntry* table);
  // Reads a spin button, clamps the value to minimum .. maximum and writes a corrected value
  // back, with limits 100 beyond the range so that typed values stay until corrected.
  virtual LONG spinClamp(ULONG control, LONG maximum, LONG minimum);
  virtual void spinSet(ULONG control, LONG maximum, LONG minimum, LONG value);
  // Checks the selected id among the listed buttons; the list ends with 0.
  virtual void setChecks(ULONG selected, ...);
  // The first checked button of the list ending with 0, or 0.
  virtual ULONG queryChecks(ULONG first, ...);
  virtual void setCheck(ULONG control, ULONG state);
  virtual int queryCheck(ULONG control);
  virtual void setItemText(ULONG control, const char* text);
  virtual void setItemLong(ULONG control, long value);
  // The decimal number at the start of the control's text (at most 19 characters), clamped to
  // 32 bits; 0 when there is none.
  virtual int32_t getItemLong(ULONG control);
  // Decimals are clamped to 1 .. 5.
  virtual void setItemFloat(ULONG control, float value, int decimals);
  virtual float getItemFloat(ULONG control);
  // The dictionary text of the key, or the key itself when missing.
  virtual void setItemTextKey(ULONG control, const char* key);

  // Handlers of the dispatcher: window, message, parameters. Where a result is returned, 0 means
  // not handled; for modeless dialogs a non-zero command or control result gives the activation
  // back to the current picture window.
  virtual int onChar(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onClose(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onMinMaxFrame(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onRealizePalette(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  // mp1 points to the new SWP.
  virtual void onAdjustFramePos(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual int onAppTerminate(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);

  virtual MRESULT dispatch(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  // Posts WM_CLOSE to the window.
  virtual void close();
  // Activates the current picture window's frame (the main frame when none is current), unless
  // one of them is active already.
  virtual void returnFocus();

  void setTemplate(ULONG templateId, HWND window, const ControlKeyEntry* keyTable);
  void setLiteralTexts(int flag) { literalTexts = flag; }
  void setCloseByEsc(int flag) { closableByEsc = flag; }
  void setDisabledByModal(int flag) { disabledByModal = flag; }
  int isDisabledByModal() const { return disabledByModal; }
  int isModeless() const { return modeless; }
  // Sets the panel font ("CONFIG_PANELFONTSIZE"."CONFIG_PANELFONT") on the window.
  void applyPanelFont();
  // Disables every enabled dialog window but the given one and marks it; enableOthers enables
  // the marked ones again. For modal runs, also of the system file and font dialogs.
  static void disableOthers(HWND exceptWindow);
  static void enableOthers();

 protected:
  int valid = 0;
  HWND window_ = 0;
  int usePanelFont = 1;
  int modeless = 0;
  int disabledByModal = 0;
  int closableByEsc = 0;
  ULONG templateId_ = 0;
  const ControlKeyEntry* keyTable = nullptr;
  int literalTexts = 0;

 private:
  MRESULT dispatchActivate(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  MRESULT dispatchCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  MRESULT dispatchTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  MRESULT dispatchControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  MRESULT dispatchChar(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  MRESULT dispatchMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  MRESULT dispatchMinMax(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  void keepModalInFront();
  void closeAfterEsc(HWND window);
};

class ModalDialog : public Dialog {
 public:
  ModalDialog();
  ModalDialog(ULONG templateId, const ControlKeyEntry* keyTable);

  // Subclasses fill their controls here.
  virtual void init();
  // Just before the modal loop.
  virtual void beforeRun();
  // Subclasses read their controls and store their settings here.
  virtual void afterRun();
  // Loads the template, fills and centres the dialog over the main frame, runs it modally and
  // destroys it; the value given to WinDismissDlg. 0 when the template does not load, and when
  // the dialog is open already (it is brought to the front then).
  virtual ULONG run();
};

// The window procedure of every dialog template of the program.
MRESULT dialogProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);


// The activation goes back to the picture the user works on, so that its shortcuts keep
// working after a click in a modeless dialog or a view: the current picture window's frame, or
// the main frame without one; nothing when that frame, its client or the main frame is active.
void returnFocusToWorkWindow();
