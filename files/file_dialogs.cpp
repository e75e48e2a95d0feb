#include "files/file_dialogs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/application_record.h"
#include "app/dialog.h"
#include "base/key_value_store.h"
#include "files/file_settings_dialog.h"
#include "platform/pm.h"

namespace {

ApplicationRecord& rec() { return applicationRecord(); }

// What a running dialog keeps for its caller, reached through the dialog's user word.
constexpr int kTypeUntouched = -2;
constexpr int kNoTypeName = 255;
struct DialogContext {
  int chosen = kTypeUntouched;  // index of the type name picked, kNoTypeName for another entry
};

std::string dictionaryText(const char* key) {
  const char* text = rec().dictionary ? rec().dictionary->get(key) : nullptr;
  return text && *text ? text : key;
}

DialogContext* contextOf(HWND hwnd) {
  FILEDLG* fd = static_cast<FILEDLG*>(WinQueryWindowPtr(hwnd, QWL_USER));
  return fd ? reinterpret_cast<DialogContext*>(fd->ulUser) : nullptr;
}

// The type whose name the combination box shows, or -1.
int typeOfName(const char* text) {
  for (int t = FILE_TYPE_BMP; t <= FILE_TYPE_IMG; ++t)
    if (std::strcmp(text, kPictureCodecs[t].name) == 0) return t;
  return -1;
}

std::string itemText(HWND hwnd, ULONG id) {
  char buf[CCHMAXPATH + 260];
  WinQueryDlgItemText(hwnd, id, sizeof buf, buf);
  return buf;
}

void onInit(HWND hwnd) {
  const char* label = rec().dictionary ? rec().dictionary->get("DID_APPLY_PB") : nullptr;
  if (label && *label) WinSetDlgItemText(hwnd, DID_APPLY_PB, label);
  // The dialog framework brings the modal window back to the front; drops wait for it.
  rec().modalDialogWindow = hwnd;
  rec().fileDialogWindow = hwnd;
}

// The Options button: the file settings run above the file dialog, which waits disabled.
void onOptions(HWND hwnd) {
  FileSettingsDialog* settings = rec().fileSettingsDialog;
  if (!settings) return;
  const HWND button = WinWindowFromID(hwnd, DID_APPLY_PB);
  WinEnableWindow(button, FALSE);
  WinEnableWindow(hwnd, FALSE);
  settings->show();
  WinEnableWindow(hwnd, TRUE);
  WinEnableWindow(button, TRUE);
  WinSetActiveWindow(HWND_DESKTOP, hwnd);
}

// Timer 9 of the dialog framework: another dialog of the program was activated.
void onKeepInFront(HWND hwnd) {
  WinStopTimer(rec().anchorBlock, hwnd, kDialogTimerKeepModal);
  if (rec().mainFrame) WinSetWindowPos(rec().mainFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
}

// Open dialog: a type name picked puts its filter into the name field.
void onOpenTypeChange(HWND hwnd) {
  DialogContext* ctx = contextOf(hwnd);
  if (!ctx) return;
  const int type = typeOfName(itemText(hwnd, DID_FILTER_CB).c_str());
  ctx->chosen = type < 0 ? kNoTypeName : type;
  WinSetDlgItemText(hwnd, DID_FILENAME_ED, type < 0 ? "*.*" : kPictureCodecs[type].filter);
}

// The name with its extension replaced by the type's: only a point after the last '/' counts.
std::string withExtension(std::string name, int type) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    name.erase(dot + 1);
  else
    name += '.';
  return name + kPictureCodecs[type].extension;
}

// Save dialog: a type name picked gives the name its extension.
void onSaveTypeChange(HWND hwnd) {
  DialogContext* ctx = contextOf(hwnd);
  if (!ctx) return;
  const int type = typeOfName(itemText(hwnd, DID_FILTER_CB).c_str());
  ctx->chosen = type < 0 ? kNoTypeName : type;
  if (type < 0) return;
  const std::string name = itemText(hwnd, DID_FILENAME_ED);
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return;
  WinSetDlgItemText(hwnd, DID_FILENAME_ED, withExtension(name, type).c_str());
}

// An existing file is replaced only after the user said yes.
MRESULT onSaveValidate(HWND hwnd, const char* full) {
  struct stat st;
  if (!full || stat(full, &st) != 0) return MRFROMLONG(TRUE);
  std::string text = dictionaryText("OVERWRITE_FILE");
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, full);
  const std::string title = dictionaryText("Bild_Speichern");
  const ULONG answer = WinMessageBox(HWND_DESKTOP, hwnd, text.c_str(), title.c_str(), 0,
                                     MB_YESNO | MB_QUERY | MB_MOVEABLE | MB_APPLMODAL);
  return MRFROMLONG(answer == MBID_YES);
}

MRESULT onControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, void (*typeChange)(HWND)) {
  if (SHORT1FROMMP(mp1) == DID_FILTER_CB && SHORT2FROMMP(mp1) == CBN_EFCHANGE) typeChange(hwnd);
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT onCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (SHORT1FROMMP(mp1) != DID_APPLY_PB) return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
  onOptions(hwnd);
  return 0;
}

MRESULT onTimer(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (SHORT1FROMMP(mp1) != kDialogTimerKeepModal) return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
  onKeepInFront(hwnd);
  return 0;
}

MRESULT onInitDialog(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  onInit(hwnd);
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT openDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: return onInitDialog(hwnd, msg, mp1, mp2);
    case WM_CONTROL: return onControl(hwnd, msg, mp1, mp2, onOpenTypeChange);
    case WM_COMMAND: return onCommand(hwnd, msg, mp1, mp2);
    case WM_TIMER: return onTimer(hwnd, msg, mp1, mp2);
    case FDM_VALIDATE: return MRFROMLONG(TRUE);
    default: return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT saveDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: return onInitDialog(hwnd, msg, mp1, mp2);
    case WM_CONTROL: return onControl(hwnd, msg, mp1, mp2, onSaveTypeChange);
    case WM_COMMAND: return onCommand(hwnd, msg, mp1, mp2);
    case WM_TIMER: return onTimer(hwnd, msg, mp1, mp2);
    case FDM_VALIDATE: return onSaveValidate(hwnd, static_cast<const char*>(PVOIDFROMMP(mp1)));
    default: return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
  }
}

// Directory chooser: a type picked puts its filter (or "*.*") into the name field.
void onDirectoryTypeChange(HWND hwnd) {
  DialogContext* ctx = contextOf(hwnd);
  if (!ctx) return;
  const int type = typeOfName(itemText(hwnd, DID_FILTER_CB).c_str());
  ctx->chosen = kNoTypeName;
  WinSetDlgItemText(hwnd, DID_FILENAME_ED, type < 0 ? "*.*" : kPictureCodecs[type].filter);
}

// The whole text of a window, however long.
std::string windowText(HWND window) {
  std::string text(static_cast<size_t>(std::max<LONG>(0, WinQueryWindowTextLength(window))) + 1, '\0');
  text.resize(static_cast<size_t>(WinQueryWindowText(window, static_cast<LONG>(text.size()), &text[0])));
  return text;
}

// A full name that does not fit is refused whole, never cut; the user is told.
void refuseTooLong(HWND hwnd, const std::string& full) {
  std::string text = WinQueryStandardText(STX_FILE_TOO_LONG);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, full);
  const std::string title = windowText(hwnd);
  WinMessageBox(HWND_DESKTOP, hwnd, text.c_str(), title.c_str(), 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// Directory chooser: OK on a directory returns it with the name field's mask.
MRESULT onDirectoryOk(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FILEDLG* fd = static_cast<FILEDLG*>(WinQueryWindowPtr(hwnd, QWL_USER));
  std::string mask = itemText(hwnd, DID_FILENAME_ED);
  // The directory the dialog shows; its full name stays empty for one too deep to fit.
  std::string current = fd ? fd->szFullFile : "";
  if (fd && current.empty() && (mask.empty() || mask.find_first_of("*?") != std::string::npos)) {
    current = windowText(WinWindowFromID(hwnd, DID_DIRECTORY_TXT));
    if (!current.empty() && current.back() != '/') current += '/';
  }
  // A name with a path goes to the dialog first, which changes into its directory.
  if (!fd || current.empty() || current.back() != '/' || mask.find('/') != std::string::npos)
    return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
  mask = mask.substr(0, 99);
  if (mask.empty()) {
    const int type = typeOfName(itemText(hwnd, DID_FILTER_CB).c_str());
    mask = type < 0 ? "*.*" : kPictureCodecs[type].filter;
  }
  const std::string full = current + mask;
  if (full.size() >= CCHMAXPATH) {
    refuseTooLong(hwnd, full);
    return 0;
  }
  std::memcpy(fd->szFullFile, full.c_str(), full.size() + 1);
  fd->lReturn = DID_OK;
  WinDismissDlg(hwnd, DID_OK);
  return 0;
}

MRESULT onDirectoryCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (SHORT1FROMMP(mp1) == DID_OK) return onDirectoryOk(hwnd, msg, mp1, mp2);
  return onCommand(hwnd, msg, mp1, mp2);
}

MRESULT directoryDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: return onInitDialog(hwnd, msg, mp1, mp2);
    case WM_CONTROL: return onControl(hwnd, msg, mp1, mp2, onDirectoryTypeChange);
    case WM_COMMAND: return onDirectoryCommand(hwnd, msg, mp1, mp2);
    case WM_TIMER: return onTimer(hwnd, msg, mp1, mp2);
    case FDM_VALIDATE: return MRFROMLONG(TRUE);
    default: return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
  }
}

std::string withSlash(const std::string& dir) {
  return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name field a dialog starts with: the directory and the tail (a name or a filter). A
// directory too deep for the dialog's full name gives way to the nearest folder above it whose
// path fits, else the home folder, so the dialog always opens; nothing is cut.
std::string startField(const std::string& directory, const std::string& tail) {
  if (tail.size() + 1 >= CCHMAXPATH) return startField(directory, std::string());
  const auto fits = [&](const std::string& dir) { return withSlash(dir).size() + tail.size() < CCHMAXPATH; };
  if (fits(directory)) return withSlash(directory) + tail;
  std::string dir = directory;
  for (;;) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos || dir == "/") break;
    dir.erase(slash == 0 ? 1 : slash);
    if (fits(dir) && isFolder(dir)) return withSlash(dir) + tail;
  }
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/' && fits(home) && isFolder(home)) return withSlash(home) + tail;
  return tail;  // the current folder
}

// Runs one file dialog owned as a system dialog is (SystemDialogOwner); the full name on OK.
bool runFileDialog(HWND owner, const char* titleKey, const char* buttonKey, PictureFileType type,
                   const std::string& directory, const std::string& tail, ULONG flags, PFNWP proc,
                   DialogContext& ctx, std::string& full) {
  const std::string initial = startField(directory, tail);
  const std::string title = dictionaryText(titleKey);
  const std::string button = dictionaryText(buttonKey);
  static char* typeNames[FILE_TYPE_IMG + 2][1];
  for (int t = FILE_TYPE_BMP; t <= FILE_TYPE_IMG; ++t)
    typeNames[t][0] = const_cast<char*>(kPictureCodecs[t].name);
  typeNames[FILE_TYPE_IMG + 1][0] = nullptr;

  FILEDLG fd;
  std::memset(&fd, 0, sizeof fd);
  fd.cbSize = sizeof fd;
  fd.fl = flags;
  fd.ulUser = reinterpret_cast<uintptr_t>(&ctx);
  fd.pszTitle = const_cast<char*>(title.c_str());
  fd.pszOKButton = const_cast<char*>(button.c_str());
  fd.pfnDlgProc = proc;
  fd.pszIType = type >= FILE_TYPE_BMP && type <= FILE_TYPE_IMG
                    ? const_cast<char*>(kPictureCodecs[type].name)
                    : nullptr;
  fd.papszITypeList = typeNames;
  std::memcpy(fd.szFullFile, initial.c_str(), initial.size() + 1);

  HWND ran;
  {
    const SystemDialogOwner runOwner(owner);
    ran = WinFileDlg(HWND_DESKTOP, runOwner.window(), &fd);
  }
  if (!ran || fd.lReturn != DID_OK || !fd.szFullFile[0]) return false;
  full = fd.szFullFile;
  if (owner) WinInvalidateRect(owner, nullptr, TRUE);
  return true;
}

PictureFileType chosenType(const DialogContext& ctx, PictureFileType type) {
  if (ctx.chosen == kTypeUntouched) return type;
  return ctx.chosen == kNoTypeName ? FILE_TYPE_ALL : ctx.chosen;
}

}  // namespace

int32_t fileDialogOpen() { return rec().fileDialogWindow ? 1 : 0; }

SystemDialogOwner::SystemDialogOwner(HWND otherwise)
    : outer_(rec().modalDialogWindow), outerFileDialog_(rec().fileDialogWindow), otherwise_(otherwise) {
  if (!outer_) Dialog::disableOthers(0);
}

// The system dialog's hooks take the running-dialog marks over while it runs: they go back.
SystemDialogOwner::~SystemDialogOwner() {
  ApplicationRecord& app = rec();
  app.modalDialogWindow = outer_;
  app.fileDialogWindow = outerFileDialog_;
  if (!outer_) Dialog::enableOthers();
}

int32_t fileOpenDialog(HWND owner, const char* titleKey, const char* buttonKey,
                       const std::string& directory, PictureFileType& type, std::string& name) {
  PictureFileType preset = type;
  if (preset < FILE_TYPE_BMP || preset > FILE_TYPE_IMG) preset = FILE_TYPE_ALL;
  const std::string filter = preset == FILE_TYPE_ALL ? "*.*" : kPictureCodecs[preset].filter;
  DialogContext ctx;
  std::string full;
  if (!runFileDialog(owner, titleKey, buttonKey, preset, directory, filter,
                     FDS_CENTER | FDS_FILTERUNION | FDS_APPLYBUTTON | FDS_OPEN_DIALOG,
                     openDialogProc, ctx, full))
    return 0;
  name = full;
  type = chosenType(ctx, preset);
  return 1;
}

int32_t fileSaveDialog(HWND owner, const char* titleKey, const char* buttonKey, const std::string& directory,
                       PictureFileType& type, std::string& name, ULONG flags, int32_t directoryMode) {
  // With no directory the name stays relative: the dialog starts in the current directory.
  std::string tail = name;
  if (!directoryMode && type >= FILE_TYPE_BMP && type <= FILE_TYPE_IMG && !name.empty())
    tail = withExtension(tail, type);
  DialogContext ctx;
  std::string full;
  if (!flags) flags = FDS_CENTER | FDS_FILTERUNION | FDS_APPLYBUTTON | FDS_OPEN_DIALOG | FDS_ENABLEFILELB;
  if (!runFileDialog(owner, titleKey, buttonKey, type, directory, tail, flags,
                     directoryMode ? directoryDialogProc : saveDialogProc, ctx, full))
    return 0;
  name = full;
  type = chosenType(ctx, type);
  return 1;
}

int32_t pictureSaveDialog(HWND owner, const char* titleKey, const char* buttonKey,
                          const std::string& directory, PictureFileType& type, std::string& name) {
  return fileSaveDialog(owner, titleKey, buttonKey, directory, type, name, 0, 0);
}
