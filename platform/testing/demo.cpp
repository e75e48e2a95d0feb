/*
 * Shows the window layer at work: a main frame with menus, a dialog of controls, the standard
 * dialogs and a child frame with a painted pattern. demoOpen registers the window classes and the
 * dialog template, builds the windows and starts the timer; everything after that happens in the
 * window procedures, as the caller's message loop delivers messages. Menu commands go through
 * onMainCommand, and their outcome is left in lastAction, which onMainPaint draws at the next
 * repaint. This state is file-wide, so it serves one open demo at a time. demoFinishAfter takes
 * the frame from demoOpen and ends the run with WM_QUIT.
 */
#include "platform/testing/demo.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/dialog_template.h"

namespace {

// The first two are timer ids on the same client window, so they must differ; the third is a
// private message and lies above WM_USER to stay clear of the system's own.
const ULONG kTick = 1, kFinish = 2, kShowNow = WM_USER + 1;
const USHORT kMainId = 1, kChildId = 2, kControlsId = 600;

LONG markerStep = 0;
bool animating = true;
// Set by demoFinishAfter and called from the kFinish timer; null means that there is nothing to
// call.
void (*finishHook)() = nullptr;
// Carries the request from demoOpen to onShowNow, because the kShowNow message is posted without
// parameters.
DemoShow pendingShow = DemoShow::Nothing;
std::string lastAction =
    "Choose from the menus: a dialog of every control, a message box, the file "
    "and font dialogs.";

// ---- The menu bar ------------------------------------------------------------------------------

struct Item {
  USHORT id;  // 0: a separator
  const char* text;
};

// Adds the items in the order given. An id of 0 selects the separator style, so a real command
// cannot use 0.
HWND pullDown(HWND owner, std::initializer_list<Item> items) {
  HWND menu = WinCreateMenu(owner, nullptr);
  for (const Item& it : items) {
    // The item lives on the stack, which is enough because WinSendMsg returns only after the menu
    // has handled the message.
    MENUITEM mi{MIT_END, static_cast<USHORT>(it.id ? MIS_TEXT : MIS_SEPARATOR), 0, it.id, 0, 0};
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(it.text));
  }
  return menu;
}

// The pull-downs are created while the table is being initialised, so each handle exists before
// the loop hangs it under its title through the MENUITEM.
void buildMenuBar(HWND frame) {
  HWND bar = WinWindowFromID(frame, FID_MENU);
  struct Top {
    USHORT id;
    const char* text;
    HWND sub;
  } tops[] = {
      {100, "~File",
       pullDown(bar, {{kDemoOpen, "~Open...\tCtrl+O"},
                      {kDemoSaveAs, "Save ~as..."},
                      {0, ""},
                      {kDemoExit, "E~xit"}})},
      {200, "~Dialogs",
       pullDown(bar, {{kDemoControls, "~Controls..."},
                      {kDemoMessage, "~Message box..."},
                      {kDemoFont, "~Font..."}})},
      {300, "~View",
       pullDown(bar, {{kDemoAnimate, "~Animate"}, {kDemoPicture, "~Picture window"}})},
      {400, "~Help", pullDown(bar, {{kDemoAbout, "~About"}})},
  };
  for (const Top& t : tops) {
    MENUITEM mi{MIT_END, MIS_TEXT | MIS_SUBMENU, 0, t.id, t.sub, 0};
    WinSendMsg(bar, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(t.text));
  }
  // The check mark has to agree with animating, which demoOpen sets to true before it calls this;
  // toggleAnimation keeps the two together afterwards.
  WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(kDemoAnimate, TRUE),
             MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
  // Ctrl+O yields the same command id as the menu item, so both arrive in onMainCommand. The
  // "\tCtrl+O" in the menu text is only a label and does not create the key.
  ACCELTABLE table{1, 0, {{AF_CHAR | AF_CONTROL, 'o', kDemoOpen}}};
  WinSetAccelTable(0, WinCreateAccelTable(0, &table), frame);
}

// ---- A dialog with every control class ----------------------------------------------------------

enum : USHORT {
  // The controls count up from 10 to 22 and the labels from 30 to 34. A control added after kApply
  // has seven free ids before it would meet the labels; DID_OK and DID_CANCEL lie below both runs.
  kName = 10,
  kSize,
  kKeep,
  kQuality,
  kDraft,
  kRegular,
  kBest,
  kNotes,
  kFiles,
  kType,
  kZoom,
  kZoomText,
  kApply,
  kLabelName = 30,
  kLabelSize,
  kLabelNotes,
  kLabelFiles,
  kLabelType,
};

const ULONG kLabel = SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
// Positions are measured from the bottom left, so the buttons at y 10 are the lowest row and the
// name at 292 the highest. Of the radio buttons only Draft carries DLGI_GROUP: Regular and Best
// belong to the group it opens, and a flag of their own would split the choice.
const DlgItemTemplate kControlItems[] = {
    {WC_STATIC, kLabelName, kLabel, "~Name:", 10, 292, 60, 20, 0, nullptr},
    {WC_ENTRYFIELD, kName, ES_MARGIN, "holiday.jpg", 75, 292, 175, 22, DLGI_GROUP | DLGI_TABSTOP,
     nullptr},
    {WC_STATIC, kLabelSize, kLabel, "Si~ze:", 10, 262, 60, 20, 0, nullptr},
    {WC_SPINBUTTON, kSize, SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT, "", 75, 262, 90, 22,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, kKeep, BS_AUTOCHECKBOX, "~Keep a copy", 10, 234, 150, 20, DLGI_GROUP | DLGI_TABSTOP,
     nullptr},
    {WC_STATIC, kQuality, SS_GROUPBOX, "Quality", 5, 150, 250, 80, 0, nullptr},
    {WC_BUTTON, kDraft, BS_AUTORADIOBUTTON, "~Draft", 15, 192, 110, 20, DLGI_GROUP | DLGI_TABSTOP,
     nullptr},
    {WC_BUTTON, kRegular, BS_AUTORADIOBUTTON, "~Regular", 15, 172, 110, 20, 0, nullptr},
    {WC_BUTTON, kBest, BS_AUTORADIOBUTTON, "~Best", 15, 152, 110, 20, 0, nullptr},
    {WC_STATIC, kLabelNotes, kLabel, "No~tes:", 10, 124, 100, 20, 0, nullptr},
    {WC_MLE, kNotes, MLS_BORDER | MLS_WORDWRAP | MLS_VSCROLL, "", 10, 50, 245, 72,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, kLabelFiles, kLabel, "~Files:", 270, 292, 100, 20, 0, nullptr},
    {WC_LISTBOX, kFiles, 0, "", 270, 155, 180, 135, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, kLabelType, kLabel, "T~ype:", 270, 128, 100, 20, 0, nullptr},
    {WC_COMBOBOX, kType, CBS_DROPDOWNLIST, "", 270, 25, 180, 101, DLGI_GROUP | DLGI_TABSTOP,
     nullptr},
    {WC_STATIC, kZoomText, kLabel, "Zoo~m: 100%", 270, 72, 180, 20, 0, nullptr},
    {WC_SCROLLBAR, kZoom, SBS_HORZ, "", 270, 52, 180, 18, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, DID_OK, BS_PUSHBUTTON, "OK", 10, 10, 80, 28,
     DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, DID_CANCEL, BS_PUSHBUTTON, "Cancel", 100, 10, 80, 28, DLGI_TABSTOP | DLGI_CANCEL,
     nullptr},
    {WC_BUTTON, kApply, BS_PUSHBUTTON, "~Apply", 190, 10, 80, 28, DLGI_TABSTOP, nullptr},
};
const DlgTemplate kControls = {kControlsId,
                               "Every control",
                               0,
                               0,
                               466,
                               352,
                               FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                               FS_DLGBORDER,
                               kControlItems,
                               sizeof kControlItems / sizeof kControlItems[0],
                               nullptr};

// Lives outside the dialog, so the next opening starts from the zoom last set.
LONG zoomPercent = 100;

// The same list messages serve the list box and the combo box. The first text ends up selected, so
// neither starts without a choice.
void fillList(HWND dlg, USHORT id, std::initializer_list<const char*> texts) {
  for (const char* t : texts)
    WinSendDlgItemMsg(dlg, id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
  WinSendDlgItemMsg(dlg, id, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

// Text and slider are both set from zoomPercent, so they cannot drift apart; code that changes the
// value calls this afterwards.
void showZoom(HWND dlg) {
  std::string t = "Zoo~m: " + std::to_string(zoomPercent) + "%";
  WinSetDlgItemText(dlg, kZoomText, t.c_str());
  WinSendDlgItemMsg(dlg, kZoom, SBM_SETPOS, MPFROMSHORT(zoomPercent), 0);
}

MRESULT onControlsInit(HWND dlg) {
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
       cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  SWP swp;
  WinQueryWindowPos(dlg, &swp);
  // Only SWP_MOVE is given, so the zero sizes are ignored. A dialog 466 wide on a screen 1024 wide
  // goes to x = (1024 - 466) / 2 = 279.
  WinSetWindowPos(dlg, 0, (cx - swp.cx) / 2, (cy - swp.cy) / 2, 0, 0, SWP_MOVE);
  // The upper limit comes first, then the lower. The limits are set before the value, so that 24
  // is judged against the range 1 to 400.
  WinSendDlgItemMsg(dlg, kSize, SPBM_SETLIMITS, MPFROMLONG(400), MPFROMLONG(1));
  WinSendDlgItemMsg(dlg, kSize, SPBM_SETCURRENTVALUE, MPFROMLONG(24), 0);
  WinSendDlgItemMsg(dlg, kRegular, BM_SETCHECK, MPFROMSHORT(1), 0);
  WinSetDlgItemText(dlg, kNotes,
                    "A multi-line entry: it wraps long lines and scrolls. Tab moves on "
                    "to the next control, Shift+Tab back.");
  fillList(dlg, kFiles,
           {"beach.jpg", "garden.png", "harbour.bmp", "mountains.jpg", "old town.png",
            "portrait.img", "sunset.jpg", "winter.bmp"});
  fillList(dlg, kType, {"JPEG", "PNG", "BMP", "GEM IMG"});
  WinSendDlgItemMsg(dlg, kZoom, SBM_SETSCROLLBAR, MPFROMSHORT(zoomPercent), MPFROM2SHORT(10, 400));
  // The thumb stands for 40 of 430 units, which leaves 390 for travel, just the distance from 10
  // to 400.
  WinSendDlgItemMsg(dlg, kZoom, SBM_SETTHUMBSIZE, MPFROM2SHORT(40, 430), 0);
  showZoom(dlg);
  // FALSE tells the dialog manager that the focus was not set here, so it picks the first control
  // itself.
  return MRFROMLONG(FALSE);
}

MRESULT onControlsScroll(HWND dlg, MPARAM mp2) {
  // The high half of mp2 holds the scroll code and the low half the slider position, which counts
  // only for the two slider codes.
  switch (SHORT2FROMMP(mp2)) {
    case SB_LINELEFT: zoomPercent -= 10; break;
    case SB_LINERIGHT: zoomPercent += 10; break;
    case SB_PAGELEFT: zoomPercent -= 50; break;
    case SB_PAGERIGHT: zoomPercent += 50; break;
    // Tracking is handled like the final position, so the percentage follows the slider while it
    // is dragged.
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: zoomPercent = static_cast<SHORT>(SHORT1FROMMP(mp2)); break;
    default: return 0;
  }
  // The steps may overshoot the range: 30 less a page of 50 is -20 and becomes 10, and 380 plus 50
  // becomes 400.
  zoomPercent = zoomPercent < 10 ? 10 : zoomPercent > 400 ? 400 : zoomPercent;
  showZoom(dlg);
  return 0;
}

// Apply tells the main window what the controls hold and leaves the dialog open.
MRESULT onControlsCommand(HWND dlg, MPARAM mp1, MPARAM mp2) {
  // OK and Cancel go on to the default procedure, which dismisses the dialog; Apply must not reach
  // it, or the dialog would close as well.
  if (SHORT1FROMMP(mp1) != kApply) return WinDefDlgProc(dlg, WM_COMMAND, mp1, mp2);
  // A longer name is cut to fit the 64 bytes, the terminator included.
  char name[64] = "";
  WinQueryDlgItemText(dlg, kName, sizeof name, name);
  lastAction = std::string("Applied: ") + name + ", zoom " + std::to_string(zoomPercent) + "%";
  if (HWND owner = WinQueryWindow(dlg, QW_OWNER)) WinInvalidateRect(owner, nullptr, FALSE);
  return 0;
}

MRESULT controlsProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: return onControlsInit(dlg);
    case WM_HSCROLL: return onControlsScroll(dlg, mp2);
    case WM_COMMAND: return onControlsCommand(dlg, mp1, mp2);
    default: return WinDefDlgProc(dlg, msg, mp1, mp2);
  }
}

// ---- The main window ---------------------------------------------------------------------------

void say(HWND client, const std::string& what) {
  // The text is copied because painting happens later, when the caller's string may be gone.
  lastAction = what;
  WinInvalidateRect(client, nullptr, FALSE);
}

void runFileDialog(HWND client, bool save) {
  // The null entry ends the list, so new types go before it.
  static PSZ types[][1] = {{const_cast<char*>("JPEG")},
                           {const_cast<char*>("PNG")},
                           {const_cast<char*>("BMP")},
                           {nullptr}};
  FILEDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FDS_CENTER | FDS_FILTERUNION |
          (save ? FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB : FDS_OPEN_DIALOG);
  fd.pszTitle = const_cast<char*>(save ? "Save picture as" : "Open picture");
  fd.pszOKButton = const_cast<char*>(save ? "Save" : "Open");
  fd.papszITypeList = types;
  // In the current folder.
  std::snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s", save ? "picture.png" : "");
  WinFileDlg(HWND_DESKTOP, client, &fd);
  // The chosen path is only shown: no picture is read or written, so "Save as" leaves the disk as
  // it was.
  say(client, fd.lReturn == DID_OK ? std::string(save ? "Save as: " : "Open: ") + fd.szFullFile
                                   : "The file dialog was cancelled.");
}

void runFontDialog(HWND client) {
  // Used both ways: it names the font to start with, and the dialog writes the chosen family back
  // into it, within usFamilyBufLen.
  char family[FACESIZE] = "WarpSans";
  FONTDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FNTS_CENTER;
  fd.pszFamilyname = family;
  fd.usFamilyBufLen = sizeof family;
  // Sizes are fixed-point with the fraction in the low 16 bits. The report uses FIXEDINT, so 10.5
  // points is shown as 10.
  fd.fxPointSize = MAKEFIXED(12, 0);
  fd.clrFore = CLR_BLACK;
  fd.clrBack = CLR_WHITE;
  WinFontDlg(HWND_DESKTOP, client, &fd);
  say(client, fd.lReturn == DID_OK
                  ? "Font: " + std::string(family) + " " + std::to_string(FIXEDINT(fd.fxPointSize))
                  : "The font dialog was cancelled.");
}

void runMessageBox(HWND client) {
  ULONG r = WinMessageBox(HWND_DESKTOP, client,
                          "A message box with a question icon and three buttons. Do you like what "
                          "you see?",
                          "Platform demo", 0, MB_YESNOCANCEL | MB_ICONQUESTION);
  // Every result other than Yes and No is reported as Cancel, a box that could not be shown
  // included.
  say(client, r == MBID_YES  ? "Message box: Yes"
              : r == MBID_NO ? "Message box: No"
                             : "Message box: Cancel");
}

void toggleAnimation(HWND client) {
  animating = !animating;
  // The menu bar belongs to the frame, so it is reached through the client's parent. markerStep is
  // left alone, so the marker goes on from where it stopped.
  HWND bar = WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_MENU);
  WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(kDemoAnimate, TRUE),
             MPFROM2SHORT(MIA_CHECKED, animating ? MIA_CHECKED : 0));
  if (animating)
    WinStartTimer(0, client, kTick, 500);
  else
    WinStopTimer(0, client, kTick);
}

HWND openPicture(HWND client);

void showPicture(HWND client) {
  // Closing the picture destroys its frame, so the lookup by id then finds nothing and a new one
  // is made; otherwise the existing one is restored and raised.
  HWND pic = WinWindowFromID(client, kChildId);
  if (!pic) pic = openPicture(client);
  WinSetWindowPos(pic, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE | SWP_RESTORE);
}

MRESULT onMainCommand(HWND client, MPARAM mp1) {
  switch (SHORT1FROMMP(mp1)) {
    case kDemoOpen: runFileDialog(client, false); break;
    case kDemoSaveAs: runFileDialog(client, true); break;
    // Posts WM_CLOSE rather than quitting directly, so that the menu and the frame's own close
    // action end in onMainClose.
    case kDemoExit: WinPostMsg(client, WM_CLOSE, 0, 0); break;
    case kDemoControls:
      // The dialog is modal: the call returns once it is dismissed, and say then replaces any
      // "Applied" text. The template is found by kControlsId, so it must have been registered
      // first.
      say(client, WinDlgBox(HWND_DESKTOP, client, controlsProc, 0, kControlsId, nullptr) == DID_OK
                      ? "The controls dialog: OK"
                      : "The controls dialog: Cancel");
      break;
    case kDemoMessage: runMessageBox(client); break;
    case kDemoFont: runFontDialog(client); break;
    case kDemoAnimate: toggleAnimation(client); break;
    case kDemoPicture: showPicture(client); break;
    case kDemoAbout:
      WinMessageBox(HWND_DESKTOP, client,
                    "Virelmanta's window system: frames, menus, dialogs and controls drawn by the "
                    "layer itself.",
                    "About the demo", 0, MB_OK | MB_INFORMATION);
      break;
    default: break;
  }
  return 0;
}

MRESULT onMainPaint(HWND client) {
  RECTL upd, all;
  HPS ps = WinBeginPaint(client, 0, &upd);
  WinQueryWindowRect(client, &all);
  WinFillRect(ps, &all, SYSCLR_APPWORKSPACE);
  // A row of the sixteen colour indices along the bottom, and a marker the timer moves.
  for (LONG i = 0; i < 16; ++i) {
    // Each swatch is 26 wide in a step of 30: index 0 covers x 10 to 36 and index 15 covers 460 to
    // 486.
    RECTL r{10 + i * 30, 10, 10 + i * 30 + 26, 36};
    WinFillRect(ps, &r, i);
  }
  // The marker wraps after sixteen steps and sits right above a swatch: step 17 gives 17 % 16 = 1,
  // so x 40 to 66, the same as swatch 1.
  RECTL marker{10 + (markerStep % 16) * 30, 40, 36 + (markerStep % 16) * 30, 46};
  WinFillRect(ps, &marker, CLR_BLACK);
  // y grows upwards, so the lines of text hang from yTop and stay at the top edge when the window
  // is resized.
  RECTL text{10, all.yTop - 30, all.xRight - 10, all.yTop - 6};
  WinDrawText(ps, -1, "Platform layer: frames, menus, dialogs, controls, painting, timers", &text,
              SYSCLR_WINDOWTEXT, 0, DT_LEFT | DT_VCENTER);
  RECTL status{10, all.yTop - 54, all.xRight - 10, all.yTop - 30};
  WinDrawText(ps, -1, lastAction.c_str(), &status, SYSCLR_WINDOWTEXT, 0, DT_LEFT | DT_VCENTER);
  WinEndPaint(ps);
  return 0;
}

MRESULT onMainTimer(HWND client, MPARAM mp1) {
  if (SHORT1FROMMP(mp1) == kTick) {
    ++markerStep;
    // Covers the marker's whole path with a small margin, y 38 to 48 around 40 to 46, so a tick
    // need not repaint the text or the swatches. If the marker's geometry changes, this must
    // follow.
    RECTL strip{0, 38, 10 + 16 * 30, 48};
    WinInvalidateRect(client, &strip, FALSE);
  } else if (SHORT1FROMMP(mp1) == kFinish) {
    // Stopped first, since a timer goes on firing until it is stopped and the hook is meant to run
    // once. The hook comes before WM_QUIT, while the windows still exist.
    WinStopTimer(0, client, kFinish);
    if (finishHook) finishHook();
    WinPostMsg(0, WM_QUIT, 0, 0);
  }
  return 0;
}

// Opens what was asked for at start: a menu, or one of the dialogs.
MRESULT onShowNow(HWND client) {
  // Indexed by the value of DemoShow, so the order must follow that enum; the zeros only hold
  // places for values that the branches below treat apart.
  static const USHORT commands[] = {0, 0, kDemoControls, kDemoMessage, kDemoOpen, kDemoFont};
  DemoShow show = pendingShow;
  // Cleared before anything opens, so that a further kShowNow finds nothing to do.
  pendingShow = DemoShow::Nothing;
  if (show == DemoShow::Menu) {
    WinSendMsg(WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_MENU), MM_STARTMENUMODE,
               MPFROMSHORT(TRUE), 0);
  } else if (show != DemoShow::Nothing) {
    onMainCommand(client, MPFROMSHORT(commands[static_cast<int>(show)]));
  }
  return 0;
}

MRESULT onMainClose() {
  // Only ends the message loop; the frame is not destroyed here.
  WinPostMsg(0, WM_QUIT, 0, 0);
  return 0;
}

MRESULT demoMainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: return onMainPaint(hwnd);
    case WM_TIMER: return onMainTimer(hwnd, mp1);
    case WM_COMMAND: return onMainCommand(hwnd, mp1);
    case WM_CLOSE: return onMainClose();
    case kShowNow: return onShowNow(hwnd);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// ---- The picture-like child frame
// ----------------------------------------------------------------

// A checkerboard, so that clipping and scrolling are easy to see; minimised, a small one fills
// the frame as a picture window's thumbnail does.
MRESULT onChildPaint(HWND hwnd) {
  RECTL upd, all;
  HPS ps = WinBeginPaint(hwnd, 0, &upd);
  WinQueryWindowRect(hwnd, &all);
  WinFillRect(ps, &all, CLR_WHITE);
  // Being minimised is a state of the frame, not of this client window, so the parent's style is
  // read.
  bool small = WinQueryWindowULong(WinQueryWindow(hwnd, QW_PARENT), QWL_STYLE) & WS_MINIMIZED;
  LONG cell = small ? 8 : 20;
  // Odd rows start one cell further in. With cells of 20, row 0 paints at x 0, 40, 80 and row 1 at
  // 20, 60, 100.
  for (LONG y = 0; y < all.yTop; y += cell)
    for (LONG x = ((y / cell) % 2) * cell; x < all.xRight; x += 2 * cell) {
      RECTL r{x, y, x + cell, y + cell};
      WinFillRect(ps, &r, CLR_PALEGRAY);
    }
  RECTL box = small ? RECTL{4, 4, all.xRight - 4, all.yTop / 2} : RECTL{20, 20, 80, 60};
  WinDrawBorder(ps, &box, 2, 2, CLR_DARKBLUE, CLR_CYAN, DB_INTERIOR);
  WinEndPaint(ps);
  return 0;
}

MRESULT onChildClose(HWND hwnd) {
  // Destroying the frame takes this client window with it. The main window runs on, but a frame
  // handle that demoOpen handed out is no longer valid.
  WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
  return 0;
}

MRESULT demoChildProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: return onChildPaint(hwnd);
    case WM_CLOSE: return onChildClose(hwnd);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND openPicture(HWND client) {
  ULONG cfl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
              FCF_MAXBUTTON | FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_TASKLIST;
  HWND inner = 0;
  // Created without a visible style and shown further down, so that it first appears with its menu
  // and position in place. The main client is the parent, so the picture is clipped to it.
  HWND child = WinCreateStdWindow(client, 0, &cfl, "DemoChild", "Picture", 0, 0, kChildId, &inner);
  WinSetOwner(child, client);
  HWND bar = WinWindowFromID(child, FID_MENU);
  HWND view = pullDown(bar, {{kDemoPicture, "~Bring to front"}});
  MENUITEM mi{MIT_END, MIS_TEXT | MIS_SUBMENU, 0, 500, view, 0};
  WinSendMsg(bar, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("~Picture"));
  // The offset is from the main client's lower left corner; y 70 leaves the swatches and the
  // marker, which end at 46, uncovered.
  WinSetWindowPos(child, HWND_TOP, 60, 70, 360, 260, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  HWND vs = WinWindowFromID(child, FID_VERTSCROLL), hs = WinWindowFromID(child, FID_HORZSCROLL);
  WinSendMsg(vs, SBM_SETSCROLLBAR, MPFROMSHORT(20), MPFROM2SHORT(0, 100));
  // The thumb sizes match the range: 130 - 30 and, for the horizontal bar, 160 - 60 both leave the
  // 100 positions from 0 to 100.
  WinSendMsg(vs, SBM_SETTHUMBSIZE, MPFROM2SHORT(30, 130), 0);
  WinSendMsg(hs, SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
  WinSendMsg(hs, SBM_SETTHUMBSIZE, MPFROM2SHORT(60, 160), 0);
  return child;
}

}  // namespace

HWND demoOpen(HAB hab, HWND* childFrame, DemoShow show) {
  // The classes must be registered before the frames that name them are created.
  WinRegisterClass(hab, "DemoMain", demoMainProc, CS_SIZEREDRAW, 0);
  WinRegisterClass(hab, "DemoChild", demoChildProc, CS_SIZEREDRAW, 0);
  dlgRegisterTemplate(&kControls);
  // Reset so that a second opening in the same process starts like the first.
  markerStep = 0;
  animating = true;
  ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
             FCF_MAXBUTTON | FCF_TASKLIST | FCF_ICON;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "DemoMain", "Virelmanta platform demo", 0,
                                  0, kMainId, &client);
  buildMenuBar(frame);
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
       cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // Four fifths of the screen with a tenth left on each side: on 1280 by 800 the frame is 1024 by
  // 640 at 128, 80.
  WinSetWindowPos(frame, HWND_TOP, cx / 10, cy / 10, cx * 4 / 5, cy * 4 / 5,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  HWND child = openPicture(client);
  WinStartTimer(hab, client, kTick, 500);
  pendingShow = show;
  // Posted rather than sent: a modal dialog opened from here would keep demoOpen from returning
  // until it was dismissed.
  if (show != DemoShow::Nothing) WinPostMsg(client, kShowNow, 0, 0);
  if (childFrame) *childFrame = child;
  return frame;
}

void demoFinishAfter(HWND frame, ULONG ms, void (*done)()) {
  // The hook is stored before the timer starts, so that it is in place when the timer fires. A
  // later call replaces it.
  finishHook = done;
  WinStartTimer(0, WinWindowFromID(frame, FID_CLIENT), kFinish, ms);
}
