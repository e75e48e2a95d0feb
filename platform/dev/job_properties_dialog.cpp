// The job-properties dialog of a queue: its form and the orientation, modal over the active
// window.

#include "platform/dev/job_properties.h"
#include "platform/dialog_template.h"
#include "platform/pm_ctl.h"
#include "platform/pm_texts.h"
#include "platform/pm_win.h"

namespace virel::dev {

namespace {

enum : USHORT { kFormLabel = 100, kFormList = 101, kPortrait = 102, kLandscape = 103, kOrientation = 104 };

// Positions count from the lower left corner with y upwards: the list starts at 50 and is 138
// high, so it ends at 188, just under its label at 190. Portrait opens a group that Landscape
// continues, which makes the two radio buttons exclude each other.
const DlgItemTemplate kItems[] = {
    {WC_STATIC, kFormLabel, SS_TEXT | DT_LEFT | DT_VCENTER, "Form:", 10, 190, 150, 18, 0, nullptr},
    {WC_LISTBOX, kFormList, LS_NOADJUSTPOS, "", 10, 50, 150, 138, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, kOrientation, SS_GROUPBOX, "Orientation", 170, 110, 110, 96, 0, nullptr},
    {WC_BUTTON, kPortrait, BS_AUTORADIOBUTTON, "Portrait", 180, 160, 95, 20,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, kLandscape, BS_AUTORADIOBUTTON, "Landscape", 180, 135, 95, 20, 0, nullptr},
    {WC_BUTTON, DID_OK, BS_PUSHBUTTON | BS_DEFAULT, "OK", 10, 10, 80, 26,
     DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, DID_CANCEL, BS_PUSHBUTTON, "Cancel", 100, 10, 80, 26, DLGI_TABSTOP | DLGI_CANCEL,
     nullptr},
};

// The controls whose texts come from the window system's table; the template's are its English.
const struct {
  USHORT id;
  ULONG text;
} kTexts[] = {{kFormLabel, STX_JOBPROP_FORM},     {kOrientation, STX_JOBPROP_ORIENTATION},
              {kPortrait, STX_JOBPROP_PORTRAIT},  {kLandscape, STX_JOBPROP_LANDSCAPE},
              {DID_OK, STX_OK},                   {DID_CANCEL, STX_CANCEL}};

// Both pointers are borrowed from the running runJobPropertiesDialog call. props points to its
// working copy, not to the caller's properties.
struct Session {
  const std::vector<Form>* forms;
  JobProperties* props;
};
// Set while a dialog is open. It carries the session to dialogProc and also serves as the lock
// that refuses a second dialog.
Session* current = nullptr;

MRESULT dialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      for (const auto& t : kTexts) WinSetDlgItemText(hwnd, t.id, WinQueryStandardText(t.text));
      // Appending in order, to a list without sorting, keeps the list index equal to the index in
      // forms. Both the selection below and the OK branch rely on that.
      for (const Form& f : *current->forms)
        WinSendDlgItemMsg(hwnd, kFormList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(f.label.c_str()));
      LONG index = static_cast<LONG>(formIndex(*current->forms, *current->props));
      WinSendDlgItemMsg(hwnd, kFormList, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
      WinSendDlgItemMsg(hwnd, current->props->landscape ? kLandscape : kPortrait, BM_SETCHECK,
                        MPFROMSHORT(1), 0);
      return 0;
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) {
        // The cast to SHORT turns the "nothing selected" answer 0xFFFF into -1, which the range
        // check rejects; the form then stays as it was.
        LONG index = static_cast<SHORT>(SHORT1FROMMR(
            WinSendDlgItemMsg(hwnd, kFormList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
        if (index >= 0 && static_cast<size_t>(index) < current->forms->size())
          current->props->media = (*current->forms)[static_cast<size_t>(index)].media;
        current->props->landscape =
            SHORT1FROMMR(WinSendDlgItemMsg(hwnd, kLandscape, BM_QUERYCHECK, 0, 0)) != 0;
        // The choices are stored before this call, because dismissing ends the modal loop and the
        // controls are destroyed soon after.
        WinDismissDlg(hwnd, DID_OK);
        return 0;
      }
      if (SHORT1FROMMP(mp1) == DID_CANCEL) {
        WinDismissDlg(hwnd, DID_CANCEL);
        return 0;
      }
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int runJobPropertiesDialog(HAB, const Queue& queue, const std::vector<Form>& forms,
                           JobProperties* props) {
  if (current || forms.empty()) return -1;  // one at a time
  std::string title = WinQueryStandardText(STX_JOBPROP_TITLE);
  // A title text without the placeholder is used as it stands. The queue's comment is preferred to
  // its name.
  const size_t at = title.find("%s");
  if (at != std::string::npos) title.replace(at, 2, queue.comment.empty() ? queue.name : queue.comment);
  // The template keeps a pointer into title, so title must not change or go away before the dialog
  // is created.
  DlgTemplate t = {0, title.c_str(), 0, 0, 290, 240, FCF_TITLEBAR | FCF_DLGBORDER, FS_DLGBORDER | WS_VISIBLE,
                   kItems, sizeof kItems / sizeof kItems[0], nullptr};
  // Centres the dialog: on a screen 1024 wide, x is (1024 - 290) / 2 = 367.
  t.x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - t.cx) / 2;
  t.y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - t.cy) / 2;
  JobProperties edited = *props;
  Session session{&forms, &edited};
  // Must come before dlgCreate, since WM_INITDLG already reads the session.
  current = &session;
  HWND dlg = dlgCreate(HWND_DESKTOP, WinQueryActiveWindow(HWND_DESKTOP), t, dialogProc, nullptr);
  if (!dlg) {
    // Without this reset, later calls would take the dialog for still open and return -1.
    current = nullptr;
    return -1;
  }
  ULONG result = WinProcessDlg(dlg);
  WinDestroyWindow(dlg);
  current = nullptr;
  // Any result other than OK counts as Cancel, and the edited copy is discarded.
  if (result != DID_OK) return 0;
  *props = edited;
  return 1;
}

}  // namespace virel::dev
