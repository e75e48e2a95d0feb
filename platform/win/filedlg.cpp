// The standard file dialog: a directory list with the path above it, a file list, the name
// field, the type combo box, OK, Cancel and the apply button. Paths use "/", there are no
// drives, and name filters match without regard to case. The caller's procedure sees every
// message first and passes the rest to WinDefFileDlgProc.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/pm_texts.h"
#include "platform/pm_sys.h"
#include "platform/sys/file_types.h"
#include "platform/sys/paths.h"
#include "platform/win/ctl_common.h"
#include "platform/win/dlg_state.h"

using namespace ctl;

namespace {

// The type box's first entry, which chooses no type.
std::string allFiles() { return WinQueryStandardText(STX_FILE_ALL_FILES); }

struct FileDialogState {
  HWND hwnd = 0;
  PFILEDLG fd = nullptr;
  std::string dir;  // without a trailing "/" except for the root
  std::string filter = "*";
  bool typed = false;                 // a type is chosen: its patterns filter the files too
  std::vector<std::string> patterns;  // the chosen type's file-name patterns
  bool filling = false;
};

dlg::RunningDialogs<FileDialogState>& running() {
  static dlg::RunningDialogs<FileDialogState> r;
  return r;
}

FileDialogState* stateOf(HWND hwnd) { return running().find(hwnd); }

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool isDir(const std::string& p) {
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The layer's current directory (DosSetCurrentDir), which relative names start from.
std::string currentDir() { return virel::sys::absolutePath(""); }

// Whether a file name matches one of the filter's patterns (";" separates them).
bool matchesFilter(const std::string& name, const std::string& filter) {
  size_t i = 0;
  while (i <= filter.size()) {
    size_t j = filter.find(';', i);
    if (j == std::string::npos) j = filter.size();
    std::string pat = filter.substr(i, j - i);
    if (!pat.empty() && SysWildcardMatch(pat.c_str(), name.c_str())) return true;
    i = j + 1;
  }
  return false;
}

// A path that does not fit is refused, never cut: a cut one names another file or directory.
// The field is left empty then.
void setFullFile(FILEDLG* fd, const std::string& full) {
  const size_t n = full.size() < CCHMAXPATH ? full.size() : 0;
  std::memcpy(fd->szFullFile, full.data(), n);
  fd->szFullFile[n] = '\0';
}

// The type chosen in the type box: its file-name patterns from the file-type database, and
// its name as an extension ("*.IMG"). "<All Files>" chooses none.
void chooseType(FileDialogState* s, const std::string& name) {
  s->typed = !name.empty() && name != allFiles();
  s->patterns.clear();
  if (!s->typed) return;
  s->patterns = virel::sys::fileTypePatterns(name);
  s->patterns.push_back("*." + name);
}

// Whether the list shows a file: by the name field's filter and the chosen type, both or
// either (FDS_FILTERUNION; a filter that matches everything then leaves the type alone).
bool listed(const FileDialogState* s, const std::string& name) {
  bool byName = matchesFilter(name, s->filter);
  if (!s->typed) return byName;
  bool byType = std::any_of(s->patterns.begin(), s->patterns.end(), [&](const std::string& p) {
    return SysWildcardMatch(p.c_str(), name.c_str());
  });
  if (!(s->fd->fl & FDS_FILTERUNION)) return byName && byType;
  bool all = s->filter == "*" || s->filter == "*.*";
  return all ? byType : byName || byType;
}

void updateFullFile(FileDialogState* s) {
  char name[CCHMAXPATH];
  WinQueryDlgItemText(s->hwnd, DID_FILENAME_ED, sizeof name, name);
  std::string n = name;
  std::string full = (n.empty() || hasWildcard(n)) ? joinPath(s->dir, "") : joinPath(s->dir, n);
  if (full.empty() || full.back() != '/') {
    if (isDir(full)) full += "/";
  }
  setFullFile(s->fd, full);
}

void fill(FileDialogState* s) {
  HWND hwnd = s->hwnd;
  s->filling = true;
  WinSetDlgItemText(hwnd, DID_DIRECTORY_TXT, s->dir.c_str());
  std::vector<std::string> dirs, files;
  if (DIR* d = opendir(s->dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == ".." || n[0] == '.') continue;
      if (isDir(joinPath(s->dir, n))) {
        dirs.push_back(n);
      } else if (listed(s, n) &&
                 LONGFROMMR(WinSendMsg(hwnd, FDM_FILTER, MPFROMP(const_cast<char*>(n.c_str())), 0))) {
        files.push_back(n);
      }
    }
    closedir(d);
  }
  std::sort(dirs.begin(), dirs.end());
  std::sort(files.begin(), files.end());
  WinSendDlgItemMsg(hwnd, DID_DIRECTORY_LB, LM_DELETEALL, 0, 0);
  if (s->dir != "/") WinSendDlgItemMsg(hwnd, DID_DIRECTORY_LB, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(".."));
  for (const std::string& n : dirs)
    WinSendDlgItemMsg(hwnd, DID_DIRECTORY_LB, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(n.c_str()));
  WinSendDlgItemMsg(hwnd, DID_FILES_LB, LM_DELETEALL, 0, 0);
  for (const std::string& n : files)
    WinSendDlgItemMsg(hwnd, DID_FILES_LB, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(n.c_str()));
  s->filling = false;
  updateFullFile(s);
}

void changeDir(FileDialogState* s, const std::string& to) {
  std::string d = virel::sys::lexicalPath(joinPath(s->dir, to));
  if (!isDir(d)) return;
  s->dir = d;
  fill(s);
}

std::string listText(HWND hwnd, USHORT id) {
  LONG sel = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
  if (sel < 0) return std::string();
  char buf[256];
  WinSendDlgItemMsg(hwnd, id, LM_QUERYITEMTEXT, MPFROM2SHORT(sel, sizeof buf), MPFROMP(buf));
  return buf;
}

// Tells why the name was not taken; the dialog stays open with the name as typed.
void refuse(HWND hwnd, ULONG textId, const std::string& what) {
  std::string text = WinQueryStandardText(textId);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, what);
  char title[256];
  WinQueryWindowText(hwnd, sizeof title, title);
  WinMessageBox(HWND_DESKTOP, hwnd, text.c_str(), title, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

void finish(FileDialogState* s, LONG result) {
  s->fd->lReturn = result;
  WinDismissDlg(s->hwnd, (ULONG)result);
}

// OK: a filter refilters, a directory is entered, a name is validated and returned.
void ok(FileDialogState* s) {
  char buf[CCHMAXPATH];
  WinQueryDlgItemText(s->hwnd, DID_FILENAME_ED, sizeof buf, buf);
  std::string name = buf;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return;
  std::string full = virel::sys::lexicalPath(joinPath(s->dir, name));
  if (hasWildcard(name)) {
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
      std::string d = virel::sys::lexicalPath(joinPath(s->dir, name.substr(0, slash + 1)));
      if (!isDir(d)) {
        refuse(s->hwnd, STX_FILE_NO_DIRECTORY, d);
        return;
      }
      s->dir = d;
      name = name.substr(slash + 1);
      WinSetDlgItemText(s->hwnd, DID_FILENAME_ED, name.c_str());
    }
    s->filter = name;
    fill(s);
    return;
  }
  if (isDir(full)) {
    changeDir(s, full);
    WinSetDlgItemText(s->hwnd, DID_FILENAME_ED, s->filter.c_str());
    return;
  }
  size_t slash = full.rfind('/');
  const std::string folder = full.substr(0, slash == 0 ? 1 : slash);
  if (!isDir(folder)) {
    refuse(s->hwnd, STX_FILE_NO_DIRECTORY, folder);
    return;
  }
  // Refused whole, never cut: a cut name is another file.
  if (full.size() >= CCHMAXPATH) {
    refuse(s->hwnd, STX_FILE_TOO_LONG, full);
    return;
  }
  HWND hwnd = s->hwnd;
  if (!LONGFROMMR(WinSendMsg(hwnd, FDM_VALIDATE, MPFROMP(const_cast<char*>(full.c_str())), MPFROM2SHORT(DID_FILENAME_ED, 0))))
    return;
  if (!(s = stateOf(hwnd))) return;
  setFullFile(s->fd, full);
  finish(s, DID_OK);
}

}  // namespace

MRESULT WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FileDialogState* s = stateOf(hwnd);
  if (!s) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_CONTROL: {
      USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (s->filling) return 0;
      if (id == DID_DIRECTORY_LB && code == LN_ENTER) {
        std::string d = listText(hwnd, DID_DIRECTORY_LB);
        if (!d.empty()) changeDir(s, d);
        return MRFROMLONG(TRUE);  // Enter in the directory list enters it and is not OK
      } else if (id == DID_FILES_LB && (code == LN_SELECT || code == LN_ENTER)) {
        std::string f = listText(hwnd, DID_FILES_LB);
        if (!f.empty()) WinSetDlgItemText(hwnd, DID_FILENAME_ED, f.c_str());
        if (code == LN_ENTER && (s = stateOf(hwnd))) WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      } else if (id == DID_FILTER_CB && code == CBN_EFCHANGE) {
        char buf[CCHMAXPATH];
        WinQueryDlgItemText(hwnd, DID_FILTER_CB, sizeof buf, buf);
        chooseType(s, buf);
        fill(s);
      } else if (id == DID_FILENAME_ED && code == EN_CHANGE) {
        char buf[CCHMAXPATH];
        WinQueryDlgItemText(hwnd, DID_FILENAME_ED, sizeof buf, buf);
        // A filter typed or put into the name field shows its files at once.
        if (hasWildcard(buf) && !std::strchr(buf, '/')) {
          s->filter = buf;
          fill(s);
        } else {
          updateFullFile(s);
        }
      }
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          ok(s);
          return 0;
        case DID_CANCEL:
          finish(s, DID_CANCEL);
          return 0;
        default:
          return 0;
      }
    case WM_CLOSE:
      finish(s, DID_CANCEL);
      return 0;
    case FDM_VALIDATE:
    case FDM_FILTER:
      return MRFROMLONG(TRUE);
    case FDM_ERROR:
      return 0;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
  if (!pfild) return 0;
  pfild->lReturn = 0;
  pfild->lSRC = FDS_SUCCESSFUL;
  if (pfild->cbSize < sizeof(FILEDLG) - sizeof(SHORT) * 4) {
    pfild->lSRC = FDS_ERR_INVALID_DIALOG;
    return 0;
  }
  FileDialogState st;
  st.fd = pfild;
  // The initial full name: a directory and a name or filter after the last "/".
  std::string initial = pfild->szFullFile;
  size_t slash = initial.rfind('/');
  std::string dirPart = slash == std::string::npos ? "" : initial.substr(0, slash + 1);
  std::string namePart = slash == std::string::npos ? initial : initial.substr(slash + 1);
  st.dir = virel::sys::lexicalPath(dirPart.empty() || dirPart[0] != '/' ? joinPath(currentDir(), dirPart) : dirPart);
  if (!isDir(st.dir)) st.dir = virel::sys::lexicalPath(currentDir());
  if (hasWildcard(namePart)) st.filter = namePart;

  const ULONG fl = pfild->fl;
  const bool saveAs = (fl & FDS_SAVEAS_DIALOG) && !(fl & FDS_OPEN_DIALOG);
  const bool fileList = !saveAs || (fl & FDS_ENABLEFILELB);
  const LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME), t = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  const LONG cx = 470 + 2 * b, cy = 380 + 2 * b + t;
  const char* okText =
      pfild->pszOKButton && *pfild->pszOKButton ? pfild->pszOKButton : WinQueryStandardText(STX_OK);
  const ULONG label = SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
  std::vector<DlgItemTemplate> items = {
      {WC_STATIC, DID_DIRECTORY_TXT, SS_TEXT | DT_LEFT | DT_VCENTER, "", b + 10, b + 350, 450, 20, 0, nullptr},
      {WC_STATIC, 0, label, WinQueryStandardText(STX_FILE_DIRECTORIES), b + 10, b + 328, 215, 18, 0,
       nullptr},
      {WC_LISTBOX, DID_DIRECTORY_LB, 0, "", b + 10, b + 150, 215, 176, DLGI_GROUP | DLGI_TABSTOP, nullptr},
      {WC_STATIC, DID_FILES_TXT, label, WinQueryStandardText(STX_FILE_FILES), b + 245, b + 328, 215, 18, 0,
       nullptr},
      {WC_LISTBOX, DID_FILES_LB, fileList ? 0u : (ULONG)WS_DISABLED, "", b + 245, b + 150, 215, 176,
       DLGI_GROUP | DLGI_TABSTOP, nullptr},
      {WC_STATIC, DID_FILENAME_TXT, label, WinQueryStandardText(STX_FILE_NAME), b + 10, b + 124, 200, 18, 0,
       nullptr},
      {WC_ENTRYFIELD, DID_FILENAME_ED, ES_MARGIN | ES_AUTOSCROLL, "", b + 10, b + 100, 450, 22,
       DLGI_GROUP | DLGI_TABSTOP, nullptr},
      {WC_STATIC, DID_FILTER_TXT, label, WinQueryStandardText(STX_FILE_TYPE), b + 10, b + 74, 200, 18, 0,
       nullptr},
      {WC_COMBOBOX, DID_FILTER_CB, CBS_DROPDOWN, "", b + 10, b - 58, 260, 130, DLGI_GROUP | DLGI_TABSTOP, nullptr},
      {WC_BUTTON, DID_OK, BS_PUSHBUTTON, okText, b + 10, b + 10, 90, 28, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT,
       nullptr},
      {WC_BUTTON, DID_CANCEL, BS_PUSHBUTTON, WinQueryStandardText(STX_CANCEL), b + 110, b + 10, 90, 28,
       DLGI_TABSTOP | DLGI_CANCEL, nullptr},
  };
  if (fl & FDS_APPLYBUTTON)
    items.push_back({WC_BUTTON, DID_APPLY_PB, BS_PUSHBUTTON, WinQueryStandardText(STX_FILE_APPLY), b + 210,
                     b + 10, 90, 28, DLGI_TABSTOP, nullptr});
  if (fl & FDS_HELPBUTTON)
    items.push_back({WC_BUTTON, DID_HELP_PB, BS_PUSHBUTTON | BS_HELP, WinQueryStandardText(STX_HELP), b + 310,
                     b + 10, 90, 28, DLGI_TABSTOP | DLGI_HIDDEN, nullptr});
  Window* d = wm::desktop();
  LONG x = pfild->x, y = pfild->y;
  if ((fl & FDS_CENTER) || (!x && !y)) {
    x = (d->cx - cx) / 2;
    y = (d->cy - cy) / 2;
  }
  const char* title = pfild->pszTitle ? pfild->pszTitle
                                      : WinQueryStandardText(saveAs ? STX_FILE_SAVEAS_TITLE : STX_FILE_OPEN_TITLE);
  DlgTemplate tpl = {DID_FILE_DIALOG, title, std::max<LONG>(0, x), std::max<LONG>(0, y), cx, cy,
                     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER, items.data(), items.size(), nullptr};
  // The dialog's record must be known from WM_INITDLG on: it is found by its window, set
  // through a creation hook of our own procedure.
  running().push(&st);
  (void)hwndParent;  // file dialogs always sit on the desktop
  HWND hwnd = dlgCreate(HWND_DESKTOP, hwndOwner, tpl, WinDefFileDlgProc, nullptr);
  if (!hwnd) {
    running().pop(&st);
    pfild->lSRC = FDS_ERR_INVALID_DIALOG;
    return 0;
  }
  st.hwnd = hwnd;
  WinSetWindowPtr(hwnd, QWL_USER, pfild);
  // Types: "<All Files>" and the caller's list; the initial one selected.
  HWND combo = WinWindowFromID(hwnd, DID_FILTER_CB);
  const std::string all = allFiles();
  WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(all.c_str()));
  for (int i = 0; pfild->papszITypeList && pfild->papszITypeList[i][0]; ++i)
    WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(pfild->papszITypeList[i][0]));
  st.filling = true;
  WinSetWindowText(combo, pfild->pszIType && *pfild->pszIType ? pfild->pszIType : all.c_str());
  // The name field holds a whole path, not the entry field's usual 32 bytes.
  WinSendDlgItemMsg(hwnd, DID_FILENAME_ED, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), 0);
  WinSetDlgItemText(hwnd, DID_FILENAME_ED, namePart.c_str());
  st.filling = false;
  chooseType(&st, pfild->pszIType && *pfild->pszIType ? pfild->pszIType : all);
  fill(&st);
  WinSetWindowPtr(hwnd, QWP_PFNWP, (PVOID)(pfild->pfnDlgProc ? pfild->pfnDlgProc : WinDefFileDlgProc));
  WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(WinWindowFromID(hwnd, DID_FILENAME_ED)), MPFROMP(pfild));
  if (dlg::DialogState* ds = dlg::find(hwnd)) ds->initialFocus = WinWindowFromID(hwnd, DID_FILENAME_ED);
  WinProcessDlg(hwnd);
  if (pfild->lReturn == 0) pfild->lReturn = DID_CANCEL;
  // A dialog that was not left with OK hands back no file name.
  if (pfild->lReturn != DID_OK) pfild->szFullFile[0] = 0;
  running().pop(&st);
  WinDestroyWindow(hwnd);
  return hwnd;
}

BOOL WinFreeFileDlgList(PAPSZ) { return TRUE; }
