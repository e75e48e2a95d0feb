// The program's own question box: a title, a short or a long text, up to three buttons and two
// check boxes, all given as dictionary keys (a key the dictionary lacks is shown as it stands).
#pragma once

#include <cstdint>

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

class MessageDialog {
 public:
  MessageDialog();
  virtual ~MessageDialog();
  MessageDialog(const MessageDialog&) = delete;
  MessageDialog& operator=(const MessageDialog&) = delete;
  // Runs the dialog; the answer is in the request. 0 when a button was pressed.
  virtual int32_t ask(MessageRequest* request);
};
