// The program's own question box: a title, a short or a long text, up to three buttons and two
// check boxes, all given as dictionary keys (a key the dictionary lacks is shown as it stands).
#pragma once

#include <cstdint>

#include "app/dialog.h"

struct MessageRequest {
  const char* title;
  const char* text;      // static text; empty: the long text is shown instead
  const char* longText;  // scrollable text
  const char* button1;   // an empty key hides the button
  const char* button2;
  const char* button3;
  int32_t result;  // set to 1, 2 or 3 for the button pressed; unchanged otherwise (Esc)
  int32_t check1;  // in: initial state; out: the state when a button was pressed
  const char* check1Label;
  int32_t check2;
  const char* check2Label;
};

class MessageDialog : public ModalDialog {
 public:
  static constexpr ULONG kTemplateId = 3300;
  enum : ULONG {
    kText = 3301, kButton1 = 3302, kButton2 = 3303, kButton3 = 3304, kCheck1 = 3305, kCheck2 = 3306,
    kLongText = 3307,
  };

  // Keys the dictionary lacks are shown as they stand; Esc closes it.
  MessageDialog();
  // Shows the request's texts, buttons and check boxes.
  void init() override;
  // A button: its number and the check box states into the request, then the end.
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  // The keys are ready-made sentences, with no help texts of their own: no bubble help.
  using ModalDialog::registerBubbleHelp;
  void registerBubbleHelp(HWND titleWindow, HWND ownerWindow, LONG flags) override;
  // Runs while the dialog is set up, under the wait pointer; nothing here.
  virtual void prepare();
  // Runs the dialog; the answer is in the request. 0 when a button was pressed, 1 when the
  // dialog was closed otherwise (the result is then unchanged).
  virtual int32_t ask(MessageRequest* request);

 private:
  void showItem(ULONG id, bool shown);

  MessageRequest* request_ = nullptr;
  // Filled from the request for one run and emptied after it, so that no pointer into the
  // caller's frame stays behind.
  ControlKeyEntry keys_[9];
  int answered = 0;
};
