/*
 * Lets the user turn a picture into another kind. openFor stores the picture and runs the modal
 * dialog, init lists the kinds that differ from the picture's own, and OK hands the selected one
 * to the conversion. A list row and the slot of kinds_ with the same index stand for the same
 * kind, so both must be filled together.
 */
#include "ops/convert_dialog.h"

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "ops/picture_operations.h"
#include "window/picture_window.h"

namespace {

const ControlKeyEntry kKeys[] = {{1150, "DLGKONVERTPIC"}, {1152, "DLGKPBILDARTTXT"}, {1151, "DLGKPCOMBO"},
                                 {1156, "DLGKPKEEPOLD"},  {1153, "DLGKPOK"},         {1154, "DLGKPCANCEL"},
                                 {0, nullptr}};

enum : USHORT { ID_LIST = 1151, ID_OK = 1153, ID_CANCEL = 1154, ID_NEW_WINDOW = 1156 };

// The names of the kinds in the list, by kind.
const char* const kKindNames[5] = {nullptr, "STR_BITMAP", "STR_GRAUBILD", "STR_FARBBILD256", "STR_ECHTFARBBILD"};

}  // namespace

ConvertDialog::ConvertDialog() : ModalDialog(1150, kKeys) {}

ConvertDialog::~ConvertDialog() {}

int32_t ConvertDialog::openFor(PictureWindow* window) {
  PictureWindow* w = window ? window : applicationRecord().settings.currentPicture;
  if (!w) return 0;
  // init dereferences picture_, so it is set before the dialog runs.
  picture_ = w;
  return static_cast<int32_t>(run());
}

void ConvertDialog::init() {
  HWND list = WinWindowFromID(window_, ID_LIST);
  const KeyValueStore* d = applicationRecord().dictionary;
  kindCount_ = 0;
  for (PictureKind k = PIC_KIND_BW; k <= PIC_KIND_COLOR24 && kindCount_ < 3; ++k) {
    if (k == picture_->kind) continue;
    const char* text = d ? d->get(kKindNames[k]) : nullptr;
    // Without a dictionary or an entry in it, the row shows the key itself.
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text ? text : kKindNames[k]));
    kinds_[kindCount_++] = k;
  }
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  setCheck(ID_NEW_WINDOW, 1);
}

int ConvertDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_OK: {
      const LONG selected = LONGFROMMR(WinSendDlgItemMsg(window, ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
      // No selection gives a negative index and closes the dialog like Cancel.
      if (selected < 0 || selected >= kindCount_) {
        WinDismissDlg(window, 0);
        break;
      }
      const int32_t newWindow = queryCheck(ID_NEW_WINDOW);
      WinDismissDlg(window, 1);
      // The result 1 is already set here, so it does not tell whether the conversion succeeded.
      convertPictureKindDither(picture_, newWindow, kinds_[selected]);
      break;
    }
    case ID_CANCEL: WinDismissDlg(window, 0); break;
    default: break;
  }
  return 0;
}

int ConvertDialog::onControl(HWND, ULONG, MPARAM, MPARAM) { return 0; }
