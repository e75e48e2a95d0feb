/*
 * Runs a question box on behalf of a caller's MessageRequest. ask lends the request and its texts
 * to the dialog, and run loads the window, sets the texts from the key table and then calls init,
 * which shows only the controls in use. A button press writes the answer into the request and
 * dismisses the window; ask then drops its pointers and reports whether a button was pressed.
 */
#include "app/message_dialog.h"

#include "app/application_record.h"

namespace {

bool empty(const char* key) { return !key || !*key; }

// The first eight entries must keep the order of the texts array in ask, which fills them by
// index; the ninth stays {0, nullptr}.
const ControlKeyEntry kEmptyKeys[9] = {
    {MessageDialog::kTemplateId, ""}, {MessageDialog::kText, ""},    {MessageDialog::kLongText, ""},
    {MessageDialog::kButton1, ""},    {MessageDialog::kButton2, ""}, {MessageDialog::kButton3, ""},
    {MessageDialog::kCheck1, ""},     {MessageDialog::kCheck2, ""},  {0, nullptr},
};

}  // namespace

MessageDialog::MessageDialog() : ModalDialog(kTemplateId, nullptr) {
  for (int i = 0; i < 9; ++i) keys_[i] = kEmptyKeys[i];
  setKeyTable(keys_);
  literalTexts = 1;
  closableByEsc = 1;
}

void MessageDialog::prepare() {}

void MessageDialog::registerBubbleHelp(HWND, HWND, LONG) {}

int32_t MessageDialog::ask(MessageRequest* request) {
  if (!request) return 1;
  request_ = request;
  // Null texts are replaced in the caller's request itself, so later steps can treat null and
  // empty alike.
  for (const char** key : {&request->title, &request->text, &request->longText, &request->button1, &request->button2,
                           &request->button3, &request->check1Label, &request->check2Label})
    if (!*key) *key = "";
  const char* const texts[8] = {request->title,   request->text,    request->longText,    request->button1,
                                request->button2, request->button3, request->check1Label, request->check2Label};
  for (int i = 0; i < 8; ++i) keys_[i].key = texts[i];
  // Reset for each run, since the object can be reused. If the template does not load, no button
  // handler runs and ask returns 1.
  answered = 0;
  run();
  request_ = nullptr;
  for (int i = 0; i < 9; ++i) keys_[i] = kEmptyKeys[i];
  return answered ? 0 : 1;
}

void MessageDialog::showItem(ULONG id, bool shown) {
  HWND item = WinWindowFromID(window_, id);
  WinEnableWindow(item, shown);
  WinShowWindow(item, shown);
}

void MessageDialog::init() {
  if (!request_) return;
  const MessageRequest& r = *request_;
  showItem(kText, !empty(r.text));
  // The short text wins when both are given.
  showItem(kLongText, !empty(r.longText) && empty(r.text));
  showItem(kButton1, !empty(r.button1));
  showItem(kButton2, !empty(r.button2));
  showItem(kButton3, !empty(r.button3));
  // A check box takes the place of the button it shares the row with.
  const bool check1 = !empty(r.check1Label) && empty(r.button2);
  const bool check2 = !empty(r.check2Label) && empty(r.button3);
  showItem(kCheck1, check1);
  showItem(kCheck2, check2);
  setCheck(kCheck1, r.check1 != 0);
  setCheck(kCheck2, r.check2 != 0);
  // Without the second box beside it, the first takes the rest of the row for its label.
  if (check1 && !check2) {
    SWP box{};
    WinQueryWindowPos(WinWindowFromID(window_, kCheck1), &box);
    SWP last{};
    WinQueryWindowPos(WinWindowFromID(window_, kButton3), &last);
    // The new width reaches the right edge of the third button's place, hidden or not: with box.x
    // 20, last.x 200 and last.cx 80 it is 200 + 80 - 20 = 260.
    WinSetWindowPos(WinWindowFromID(window_, kCheck1), HWND_TOP, 0, 0, last.x + last.cx - box.x, box.cy, SWP_SIZE);
  }
  ApplicationRecord& app = applicationRecord();
  if (app.waitPointer) WinSetPointer(HWND_DESKTOP, app.waitPointer);
  prepare();
  if (app.arrowPointer) WinSetPointer(HWND_DESKTOP, app.arrowPointer);
}

int MessageDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1);
  if (id != kButton1 && id != kButton2 && id != kButton3) return 0;
  if (request_) {
    // The button ids are consecutive, so kButton2 gives 3303 - 3302 + 1 = 2.
    request_->result = id - kButton1 + 1;
    // A hidden box keeps the state the caller gave.
    if (WinIsWindowVisible(WinWindowFromID(window, kCheck1))) request_->check1 = queryCheck(kCheck1);
    if (WinIsWindowVisible(WinWindowFromID(window, kCheck2))) request_->check2 = queryCheck(kCheck2);
  }
  // Tells ask that a button ended the run; the check boxes are read before this, while their
  // window still exists.
  answered = 1;
  WinDismissDlg(window, 0);
  return 1;
}
