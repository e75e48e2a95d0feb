// The file dialog in its three uses: opening with type changes and case-insensitive filters,
// saving through the open-style dialog with the validation message rejecting and accepting,
// and choosing a directory with the hook handling OK.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "dlg_test_support.h"
#include "sys_test_dir.h"

using namespace dlgtest;

namespace {

// kTypes, kFilters and the rows of typeList share one order, and Chosen::type is an index into it.
// A new type has to go into all three, and the loop bound in hookProc has to grow with them.
const char* kTypes[] = {"BMP", "JPEG", "PNG", "IMG"};
const char* kFilters[] = {"*.BMP", "*.JPG", "*.PNG", "*.IMG"};
// The type list handed to the dialog, ended by a null entry. The casts are needed because PSZ
// points to non-const characters.
PSZ typeList[][1] = {{const_cast<char*>("BMP")}, {const_cast<char*>("JPEG")}, {const_cast<char*>("PNG")},
                     {const_cast<char*>("IMG")}, {nullptr}};

// The caller's own record, passed to the hook through FILEDLG::ulUser. A type of 255 stands for a
// text that is not in kTypes; name is filled only in directory mode.
struct Chosen {
  unsigned char type = 255;
  char name[100] = "";
};

// Holds both what the hook saw and how it is to behave. A test sets rejectFirst, askOverwrite or
// directoryMode before opening the dialog; the hook fills in the rest. askOverwrite is looked at
// first, so rejectFirst has no effect beside it.
struct HookLog {
  std::vector<ULONG> msgs;
  std::vector<std::string> validated;
  // How many validations are still to be refused; the hook counts it down to 0 and accepts from
  // then on.
  int rejectFirst = 0;
  bool askOverwrite = false;
  std::vector<ULONG> answers;
  bool directoryMode = false;
  // Set on WM_INITDLG, so the steps can use it once the dialog's loop runs. It keeps its value
  // after the dialog is gone.
  HWND dialog = 0;
};
// A dialog procedure has no parameter for a context, so the hook finds its log here. It uses the
// pointer without a check: the fixture must exist before WinFileDlg is called and until it
// returns, and two fixtures must not be alive at once.
HookLog* hookLog = nullptr;

// The program's way with the type combo: a known type puts its filter into the name field.
MRESULT hookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HookLog& h = *hookLog;
  if (msg != WM_PAINT && msg != WM_MOUSEMOVE) h.msgs.push_back(msg);
  // The window pointer can be null, so chosen is derived only from a valid fd, and the cases below
  // test the pointer they need.
  PFILEDLG fd = static_cast<PFILEDLG>(WinQueryWindowPtr(hwnd, QWL_USER));
  Chosen* chosen = fd ? reinterpret_cast<Chosen*>(fd->ulUser) : nullptr;
  switch (msg) {
    case WM_INITDLG:
      h.dialog = hwnd;
      WinSetDlgItemText(hwnd, DID_APPLY_PB, "Options");
      break;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == DID_FILTER_CB && SHORT2FROMMP(mp1) == CBN_EFCHANGE && chosen) {
        char text[20];
        WinQueryDlgItemText(hwnd, DID_FILTER_CB, sizeof text, text);
        // Reset first, so that an unknown text ends up with "*.*". For "PNG" the loop stops
        // matching at index 2, type becomes 2 and the name field gets "*.PNG".
        chosen->type = 255;
        for (int i = 0; i < 4; ++i)
          if (std::strcmp(text, kTypes[i]) == 0) chosen->type = (unsigned char)i;
        WinSetDlgItemText(hwnd, DID_FILENAME_ED, chosen->type == 255 ? "*.*" : kFilters[chosen->type]);
      }
      break;
    case WM_COMMAND:
      // In directory mode OK does not reach the default procedure, so the result must be stored
      // and the dialog dismissed here.
      if (h.directoryMode && SHORT1FROMMP(mp1) == DID_OK && fd) {
        fd->lReturn = DID_OK;
        size_t n = std::strlen(fd->szFullFile);
        // A trailing slash means that the full name holds a directory without a file. The name
        // field's text, such as "*.*", is then kept separately in chosen->name.
        if (n && fd->szFullFile[n - 1] == '/' && chosen)
          WinQueryDlgItemText(hwnd, DID_FILENAME_ED, sizeof chosen->name, chosen->name);
        WinDismissDlg(hwnd, DID_OK);
        return 0;
      }
      break;
    case FDM_VALIDATE:
      // Recorded before the decision, so refused names are in the list too.
      h.validated.push_back(static_cast<const char*>(PVOIDFROMMP(mp1)));
      if (h.askOverwrite) {
        // As the program's save dialog does: a nested question decides.
        ULONG a = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "A file already exists. Overwrite it?", "Save picture",
                                0, MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL | MB_MOVEABLE);
        h.answers.push_back(a);
        return MRFROMLONG(a == MBID_YES);
      }
      // Returning FALSE refuses the name and leaves the dialog open; TRUE lets it close with
      // DID_OK.
      if (h.rejectFirst > 0) {
        --h.rejectFirst;
        return MRFROMLONG(FALSE);
      }
      return MRFROMLONG(TRUE);
    default:
      break;
  }
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

// fd.ulUser and hookLog point at members of this object, so it must not be copied or moved while
// in use. The member log hides the function dlgtest::log() inside the fixture and on its objects.
struct FileDlgFixture : DlgFixture {
  TempDir dir;
  HookLog log;
  Chosen chosen;
  FILEDLG fd{};
  FileDlgFixture() {
    hookLog = &log;
    // Two JPEG names differ in the case of their extension, to show that the filter ignores case.
    // The bitmap lies in "sub", where the directory test looks for it.
    dir.write("a.jpg", "x");
    dir.write("B.JPG", "x");
    dir.write("c.png", "x");
    mkdir((dir / "sub").c_str(), 0755);
    dir.write("sub/d.bmp", "x");
    fd.cbSize = sizeof fd;
    fd.pszTitle = const_cast<char*>("Load Picture");
    fd.pszOKButton = const_cast<char*>("Load");
    fd.papszITypeList = typeList;
    fd.pfnDlgProc = hookProc;
    fd.ulUser = reinterpret_cast<uintptr_t>(&chosen);
  }
  ~FileDlgFixture() { hookLog = nullptr; }
  // Copies at most one byte less than the buffer holds. fd starts zeroed, so the last byte stays a
  // terminator even when the text is cut.
  void setFull(const std::string& s) { std::strncpy(fd.szFullFile, s.c_str(), sizeof fd.szFullFile - 1); }
  // Reads the list through log.dialog, so it is meaningful only inside a step, after WM_INITDLG.
  std::vector<std::string> files() { return listTexts(WinWindowFromID(log.dialog, DID_FILES_LB)); }
};

TEST(FileDlg, OpenListsFilesCaseInsensitivelyAndFollowsTheTypeCombo) {
  FileDlgFixture fx;
  fx.fd.fl = FDS_CENTER | FDS_FILTERUNION | FDS_APPLYBUTTON | FDS_OPEN_DIALOG;
  fx.fd.pszIType = const_cast<char*>("JPEG");
  fx.setFull(fx.dir.path + "/*.JPG");
  std::vector<std::string> jpgs, pngs;
  std::string apply;
  fx.drv.whenIdle([&] {
    jpgs = fx.files();
    apply = fx.drv.text(WinWindowFromID(fx.log.dialog, DID_APPLY_PB));
    fx.drv.saveScreenshot("filedlg_open.png");
    // The apply button must not close the dialog, as the next step goes on using it.
    inputClickItem(fx.log.dialog, DID_APPLY_PB);
  });
  fx.drv.whenIdle([&] {
    // Changing the text sends CBN_EFCHANGE to the hook, which puts "*.PNG" into the name field.
    // The list is read directly afterwards, so the refresh has to happen within this call.
    WinSetWindowText(WinWindowFromID(fx.log.dialog, DID_FILTER_CB), "PNG");
    pngs = fx.files();
    WinSendDlgItemMsg(fx.log.dialog, DID_FILES_LB, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    inputClickItem(fx.log.dialog, DID_OK);
  });
  HWND r = WinFileDlg(HWND_DESKTOP, 0, &fx.fd);
  EXPECT_NE(r, 0u);
  // The expected order follows byte values, 'B' (66) before 'a' (97), although the filter ignores
  // case.
  EXPECT_EQ(jpgs, (std::vector<std::string>{"B.JPG", "a.jpg"}));
  EXPECT_EQ(pngs, (std::vector<std::string>{"c.png"}));
  EXPECT_EQ(apply, "Options");
  EXPECT_EQ(fx.fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fx.fd.szFullFile), fx.dir / "c.png");
  // PNG is index 2 in kTypes.
  EXPECT_EQ(fx.chosen.type, 2);
  EXPECT_EQ(fx.log.validated, std::vector<std::string>{fx.dir / "c.png"});
  auto count = [&](ULONG m) { return std::count(fx.log.msgs.begin(), fx.log.msgs.end(), m); };
  EXPECT_EQ(count(WM_INITDLG), 1);
  EXPECT_GE(count(WM_COMMAND), 2);  // the apply button and OK
  EXPECT_FALSE(WinIsWindow(0, fx.log.dialog));
}

TEST(FileDlg, SaveThroughTheOpenStyleDialogValidatesNewNames) {
  FileDlgFixture fx;
  fx.fd.fl = FDS_CENTER | FDS_FILTERUNION | FDS_APPLYBUTTON | FDS_OPEN_DIALOG | FDS_ENABLEFILELB;
  fx.setFull(fx.dir.path + "/old.bmp");
  fx.log.rejectFirst = 1;
  fx.drv.whenIdle([&] {
    EXPECT_EQ(fx.drv.text(WinWindowFromID(fx.log.dialog, DID_FILENAME_ED)), "old.bmp");
    // Home and then Shift+End select the whole old name, so the typed text replaces it instead of
    // being added to it.
    inputKey(VK_HOME);
    inputKey(VK_END, 0, HOSTMOD_SHIFT);
    inputText("new.bmp");
    inputKey(VK_ENTER, '\r');  // rejected: the dialog stays
  });
  fx.drv.whenIdle([&] {
    EXPECT_TRUE(WinIsWindowVisible(fx.log.dialog));
    // Nothing is typed again: the field must have kept "new.bmp" after the refusal, and the second
    // validation accepts it.
    inputKey(VK_ENTER, '\r');
  });
  WinFileDlg(HWND_DESKTOP, 0, &fx.fd);
  EXPECT_EQ(fx.fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fx.fd.szFullFile), fx.dir / "new.bmp");
  EXPECT_EQ(fx.log.validated.size(), 2u);
}

// The steps are taken in turn by two modal loops: the file dialog's Enter opens the box from
// within FDM_VALIDATE, the next step runs while that box is open, and so on. No refuses the name
// and Yes accepts it.
TEST(FileDlg, SaveAsksInANestedBoxAndOnlyYesAccepts) {
  FileDlgFixture fx;
  fx.fd.fl = FDS_CENTER | FDS_FILTERUNION | FDS_APPLYBUTTON | FDS_OPEN_DIALOG | FDS_ENABLEFILELB;
  fx.setFull(fx.dir.path + "/c.png");
  fx.log.askOverwrite = true;
  bool dialogHeld = false;
  // The hook does not hand out the box's handle, so the top-level windows are searched for a
  // visible one with a Yes button.
  auto box = [] {
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && WinWindowFromID(h, MBID_YES)) return h;
    return (HWND)0;
  };
  fx.drv.whenIdle([&] { inputKey(VK_ENTER, '\r'); });
  fx.drv.whenIdle([&] {
    // The box is opened with the desktop as its owner and MB_SYSTEMMODAL, yet the file dialog has
    // to be disabled while it is up.
    dialogHeld = !WinIsWindowEnabled(fx.log.dialog);
    inputClickItem(box(), MBID_NO);
  });
  fx.drv.whenIdle([&] {
    EXPECT_TRUE(WinIsWindowVisible(fx.log.dialog));
    EXPECT_TRUE(WinIsWindowEnabled(fx.log.dialog));
    inputKey(VK_ENTER, '\r');
  });
  fx.drv.whenIdle([&] { inputClickItem(box(), MBID_YES); });
  WinFileDlg(HWND_DESKTOP, 0, &fx.fd);
  EXPECT_TRUE(dialogHeld);
  EXPECT_EQ(fx.log.answers, (std::vector<ULONG>{MBID_NO, MBID_YES}));
  EXPECT_EQ(fx.fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fx.fd.szFullFile), fx.dir / "c.png");
}

TEST(FileDlg, DirectoryChooserReturnsTheEnteredDirectory) {
  FileDlgFixture fx;
  // FDS_ENABLEFILELB is left out here, and the file list is expected to be disabled; it still
  // shows the names.
  fx.fd.fl = FDS_CENTER | FDS_FILTERUNION | FDS_SAVEAS_DIALOG;
  fx.log.directoryMode = true;
  fx.setFull(fx.dir.path + "/*.*");
  bool filesDisabled = false;
  fx.drv.whenIdle([&] {
    filesDisabled = !WinIsWindowEnabled(WinWindowFromID(fx.log.dialog, DID_FILES_LB));
    HWND lb = WinWindowFromID(fx.log.dialog, DID_DIRECTORY_LB);
    // The reply is a 16-bit index, and the cast to SHORT keeps a "not found" of -1 negative when
    // it is widened to LONG.
    LONG i = (SHORT)SHORT1FROMMR(WinSendMsg(lb, LM_SEARCHSTRING, MPFROM2SHORT(0, LIT_FIRST), MPFROMP("sub")));
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
    // With the focus in the directory list, Enter has to open the selected directory rather than
    // press OK.
    WinSetFocus(HWND_DESKTOP, lb);
    inputKey(VK_ENTER, '\r');  // into "sub"
  });
  fx.drv.whenIdle([&] {
    EXPECT_TRUE(WinIsWindowVisible(fx.log.dialog));  // Enter in the list did not press OK
    EXPECT_EQ(fx.drv.text(WinWindowFromID(fx.log.dialog, DID_DIRECTORY_TXT)), fx.dir / "sub");
    EXPECT_EQ(fx.files(), std::vector<std::string>{"d.bmp"});
    inputClickItem(fx.log.dialog, DID_OK);
  });
  WinFileDlg(HWND_DESKTOP, 0, &fx.fd);
  EXPECT_TRUE(filesDisabled);
  EXPECT_EQ(fx.fd.lReturn, DID_OK);
  // The slash at the end is what makes the hook copy the filter from the name field into
  // chosen.name.
  EXPECT_EQ(std::string(fx.fd.szFullFile), fx.dir / "sub/");
  EXPECT_STREQ(fx.chosen.name, "*.*");
}

// The message box in front, if one is open.
HWND messageBox() {
  // A file dialog has an OK button as well, so the item 1000, whose text the tests read as the
  // message, is required too.
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (WinIsWindowVisible(h) && WinWindowFromID(h, MBID_OK) && WinWindowFromID(h, 1000)) return h;
  return 0;
}

// A path of 260 bytes or more does not fit the dialog's full name: it is refused with a message,
// never cut (a cut path names another file). The name field itself takes long names.
TEST(FileDlg, PathsThatDoNotFitAreRefusedNotCut) {
  FileDlgFixture fx;
  fx.fd.fl = FDS_CENTER | FDS_OPEN_DIALOG | FDS_ENABLEFILELB;
  fx.setFull(fx.dir.path + "/*.*");
  const std::string dirSlash = fx.dir.path + "/";
  // With a directory part of 30 bytes, for instance, the name gets 230 letters. The sum of 260
  // leaves no room for the terminator.
  const std::string longName(CCHMAXPATH - dirSlash.size(), 'n');  // dir + name: 260 bytes
  std::string whileLong, fieldWhileLong, afterShort, told;
  bool heldOnOk = false;
  bool focusOnName = false;
  fx.drv.whenIdle([&] {
    inputKey(VK_HOME);
    inputKey(VK_END, 0, HOSTMOD_SHIFT);
    inputText(longName.c_str());
  });
  fx.drv.whenIdle([&] {
    // While the typed name is too long, the full name is expected to be empty rather than to hold
    // a shortened path.
    whileLong = fx.fd.szFullFile;
    fieldWhileLong = fx.drv.text(WinWindowFromID(fx.log.dialog, DID_FILENAME_ED));
    fx.drv.saveScreenshot("filedlg_long_name.png");
    inputKey(VK_ENTER, '\r');  // refused: the dialog stays
  });
  fx.drv.whenIdle([&] {
    const HWND box = messageBox();
    told = fx.drv.text(WinWindowFromID(box, 1000));
    fx.drv.saveScreenshot("filedlg_long_name_refused.png");
    inputClickItem(box, MBID_OK);
  });
  fx.drv.whenIdle([&] {
    heldOnOk = WinIsWindowVisible(fx.log.dialog) != FALSE;
    // The focus must be back in the name field after the box closes, as the following keys go to
    // whatever has it.
    focusOnName = fx.drv.focus() == WinWindowFromID(fx.log.dialog, DID_FILENAME_ED);
    inputKey(VK_END);
    inputKey(VK_BACKSPACE, 8);  // 259 bytes: fits
  });
  fx.drv.whenIdle([&] {
    afterShort = fx.fd.szFullFile;
    inputKey(VK_ENTER, '\r');
  });
  WinFileDlg(HWND_DESKTOP, 0, &fx.fd);
  EXPECT_EQ(fieldWhileLong, longName);
  EXPECT_EQ(whileLong, "");
  EXPECT_EQ(told, "The name\n" + dirSlash + longName + "\nis too long.");
  EXPECT_TRUE(heldOnOk);
  EXPECT_TRUE(focusOnName);
  // The name consists of one repeated letter, so dropping the first character gives the same text
  // as the Backspace at the end.
  EXPECT_EQ(afterShort, dirSlash + longName.substr(1));
  EXPECT_EQ(fx.fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fx.fd.szFullFile), dirSlash + longName.substr(1));
  // The refusal comes before validation: the hook gets to see only the name that fits.
  EXPECT_EQ(fx.log.validated, std::vector<std::string>{dirSlash + longName.substr(1)});
}

// A name or a filter typed with a directory that does not exist is refused with a message
// naming the directory; the dialog stays open with the text as typed, and nothing is validated.
TEST(FileDlg, ATypedDirectoryThatDoesNotExistIsToldAndTheDialogStays) {
  // Each spelling gets a fixture of its own, so the second run starts with a new directory and an
  // empty log.
  for (const char* typed : {"nonexist/x.bmp", "nonexist/*.png"}) {
    FileDlgFixture fx;
    fx.fd.fl = FDS_CENTER | FDS_FILTERUNION | FDS_APPLYBUTTON | FDS_OPEN_DIALOG | FDS_ENABLEFILELB;
    fx.setFull(fx.dir.path + "/old.bmp");
    const std::string name = fx.dir / typed;
    std::string told, field, shown;
    bool stays = false;
    fx.drv.whenIdle([&] {
      inputKey(VK_HOME);
      inputKey(VK_END, 0, HOSTMOD_SHIFT);
      inputText(name.c_str());
      inputKey(VK_ENTER, '\r');
    });
    fx.drv.whenIdle([&] {
      const HWND box = messageBox();
      told = fx.drv.text(WinWindowFromID(box, 1000));
      if (box) fx.drv.saveScreenshot("filedlg_no_directory.png");
      inputClickItem(box, MBID_OK);
    });
    fx.drv.whenIdle([&] {
      stays = WinIsWindowVisible(fx.log.dialog) != FALSE;
      field = fx.drv.text(WinWindowFromID(fx.log.dialog, DID_FILENAME_ED));
      shown = fx.drv.text(WinWindowFromID(fx.log.dialog, DID_DIRECTORY_TXT));
      // No name has been accepted, so Esc is what ends the call, with DID_CANCEL.
      inputKey(VK_ESC);
    });
    WinFileDlg(HWND_DESKTOP, 0, &fx.fd);
    EXPECT_EQ(told, "The directory\n" + (fx.dir / "nonexist") + "\ndoes not exist.") << typed;
    EXPECT_TRUE(stays) << typed;
    EXPECT_EQ(field, name);
    // The failed attempt must leave the dialog in the directory it was showing.
    EXPECT_EQ(shown, fx.dir.path);
    EXPECT_TRUE(fx.log.validated.empty());
    EXPECT_EQ(fx.fd.lReturn, DID_CANCEL);
  }
}

TEST(FileDlg, CancelAndEscReturnCancel) {
  FileDlgFixture fx;
  fx.fd.fl = FDS_CENTER | FDS_OPEN_DIALOG;
  fx.setFull(fx.dir.path + "/*.*");
  fx.drv.whenIdle([&] { inputKey(VK_ESC); });
  WinFileDlg(HWND_DESKTOP, 0, &fx.fd);
  EXPECT_EQ(fx.fd.lReturn, DID_CANCEL);
  // Leaving with Esc must not ask the hook to validate a name.
  EXPECT_TRUE(fx.log.validated.empty());
}

}  // namespace
