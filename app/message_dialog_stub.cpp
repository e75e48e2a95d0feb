#include <string>

#include "app/application_record.h"
#include "app/message_dialog.h"
#include "base/key_value_store.h"
#include "platform/pm.h"

// Not built yet: message dialog (answered through the window system's message box: the first
// two buttons are Yes and No, Esc leaves the answer alone; a notice's check box becomes its
// question)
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
  std::string text = lookUp(empty(request->text) ? request->longText : request->text);
  const bool notice = empty(request->button2) && !empty(request->check1Label);
  if (notice) {
    text += "\n\n";
    text += lookUp(request->check1Label);
    text += "?";
    const ULONG answer = WinMessageBox(HWND_DESKTOP, applicationRecord().mainFrame, text.c_str(),
                                       lookUp(request->title), 0, MB_YESNO | MB_MOVEABLE);
    request->check1 = answer == MBID_YES;
    request->result = 1;
    return 0;
  }
  const ULONG style = empty(request->button2) ? MB_OK : MB_YESNOCANCEL | MB_ICONQUESTION;
  const ULONG answer = WinMessageBox(HWND_DESKTOP, applicationRecord().mainFrame, text.c_str(),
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
