#include <string>

#include "app/application_record.h"
#include "app/message_dialog.h"
#include "base/key_value_store.h"
#include "platform/pm.h"

// Not built yet: message dialog (answered through the window system's message box; its check
// boxes are not shown)
namespace {

const char* lookUp(const char* key) {
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  if (!key) return "";
  return dictionary ? dictionary->getOr(key, key) : key;
}

bool empty(const char* key) { return !key || !*key; }

}  // namespace

MessageDialog::MessageDialog() {}
MessageDialog::~MessageDialog() {}

int32_t MessageDialog::ask(MessageRequest* request) {
  if (!request) return 1;
  const char* text = lookUp(empty(request->text) ? request->longText : request->text);
  // Yes and No stand for the first two buttons; Cancel (and Esc) leaves the result alone.
  const ULONG style = empty(request->button2) ? MB_OK : MB_YESNOCANCEL | MB_ICONQUESTION;
  const ULONG answer = WinMessageBox(HWND_DESKTOP, applicationRecord().mainFrame, text,
                                     lookUp(request->title), 0, style | MB_MOVEABLE);
  if (answer == MBID_OK || answer == MBID_YES || answer == MBID_ENTER) {
    request->result = 1;
    return 0;
  }
  if (answer == MBID_NO) {
    request->result = 2;
    return 0;
  }
  return 1;
}
