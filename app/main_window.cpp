#include "app/main_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/application_record.h"
#include "app/bubble_help.h"
#include "app/command_ids.h"
#include "app/debug_log.h"
#include "app/main_window_parts.h"
#include "app/menu.h"
#include "app/picture_window_list.h"
#include "app/startup.h"
#include "base/key_value_store.h"
#include "base/ref_counted.h"
#include "files/file_driver.h"
#include "files/scan_dialog.h"
#include "files/scan_files.h"
#include "platform/pm.h"
#include "window/picture_window.h"
#include "window/tool_window.h"

namespace {

HWND toolWindowHandle() {
  ToolWindow* tool = applicationRecord().toolWindow;
  return tool ? tool->window() : 0;
}

// ---- Size and layout -------------------------------------------------------------------------

MRESULT onSize(MPARAM mp1, MPARAM mp2) {
  ApplicationRecord& rec = applicationRecord();
  if (HWND tool = toolWindowHandle()) WinShowWindow(tool, FALSE);
  layoutMainWindow();
  // Picture windows keep their distance from the top edge of the client.
  const LONG d = static_cast<SHORT>(SHORT2FROMMP(mp1)) - static_cast<SHORT>(SHORT2FROMMP(mp2));
  if (d != 0) {
    for (PictureWindow* w : rec.pictureWindows) {
      if (!w || !w->frameWindow) continue;
      SWP swp{};
      WinQueryWindowPos(w->frameWindow, &swp);
      WinSetWindowPos(w->frameWindow, 0, swp.x, swp.y - d, 0, 0, SWP_MOVE);
    }
  }
  return 0;
}

// ---- Painting --------------------------------------------------------------------------------

constexpr LONG kLogoX = 50, kLogoY = 50;

MRESULT onPaint(HWND hwnd) {
  RECTL update{};
  HPS ps = WinBeginPaint(hwnd, 0, &update);
  // The whole update area first, so that the client is erased with or without a logo.
  WinFillRect(ps, &update, SYSCLR_DIALOGBACKGROUND);
  const LogoImage& logo = mainLogo();
  const ApplicationRecord& rec = applicationRecord();
  // The dithered logo's indices are those of the cube palette.
  const bool cube = rec.screenColors == 256 && rec.cubePalette;
  const HPAL previous = cube ? GpiSelectPalette(ps, rec.cubePalette) : 0;
  if (logo.header && logo.raster.data) {
    const POINTL points[4] = {{kLogoX, kLogoY},
                              {kLogoX + logo.raster.width - 1, kLogoY + logo.raster.height - 1},
                              {0, 0},
                              {logo.raster.width, logo.raster.height}};
    GpiDrawBits(ps, logo.raster.data, reinterpret_cast<const BITMAPINFO2*>(logo.header), 4, points,
                ROP_SRCCOPY, BBO_IGNORE);
  }
  // The dictionary may be gone (late paints of shutdown) or lack a key: show the key then.
  if (cube && previous != PAL_ERROR) GpiSelectPalette(ps, previous);
  const KeyValueStore* dictionary = rec.dictionary;
  const char* copyright = dictionary ? dictionary->getOr("ID_COPYRIGHT", "ID_COPYRIGHT") : "";
  const char* version = dictionary ? dictionary->getOr("ID_VERSION", "ID_VERSION") : "";
  char text[512];
  std::snprintf(text, sizeof text, "%s - %s", copyright, version);
  POINTL at{20, 20};
  GpiCharStringAt(ps, &at, static_cast<LONG>(std::strlen(text)), text);
  WinEndPaint(ps);
  return 0;
}

// ---- Timers ----------------------------------------------------------------------------------

void onStartupTimer(HWND hwnd) {
  ApplicationRecord& rec = applicationRecord();
  WinStopTimer(rec.anchorBlock, hwnd, TIMER_STARTUP);
  parseCommandLine(1);
  updateWindowMenu();
  updateRecentFilesMenu();
  if (rec.frameMenu)
    rec.frameMenu->enableMenu(WinWindowFromID(rec.mainFrame, FID_MENU), currentPicture());
  showWhatsNew();
}

// Whether the window to raise is an operation's result (raisePictureSoon).
bool raiseKeepsOpenLasso = false;

void onRaiseTimer(HWND hwnd) {
  ApplicationRecord& rec = applicationRecord();
  // A window opened while a dialog runs (a scan's picture) is raised once the dialog has ended:
  // the dialog keeps the keyboard until then, and gives the activation back to its owner.
  if (rec.modalDialogWindow && rec.settings.windowToRaise) return;
  WinStopTimer(rec.anchorBlock, hwnd, TIMER_RAISE_PICTURE);
  PictureWindow* w = rec.settings.windowToRaise;
  rec.settings.windowToRaise = nullptr;
  const bool keepsOpenLasso = raiseKeepsOpenLasso;
  raiseKeepsOpenLasso = false;
  // Only a window still open: a closed one has left the list (and cleared the field).
  if (!w || rec.pictureWindows.indexOf(w) < 0 || !w->frameWindow) return;
  // An operation's result leaves its source as it was, an open lasso too, when it comes to
  // the front after the dialog gave the activation back to the source.
  if (keepsOpenLasso) {
    const OpenLassoKept sourceLasso;
    WinSetWindowPos(w->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
  } else {
    WinSetWindowPos(w->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
  }
}

MRESULT onTimer(HWND hwnd, MPARAM mp1) {
  switch (SHORT1FROMMP(mp1)) {
    case TIMER_STARTUP: onStartupTimer(hwnd); break;
    case TIMER_DEFERRED_RELEASE:
      WinStopTimer(applicationRecord().anchorBlock, hwnd, TIMER_DEFERRED_RELEASE);
      flushDeferredReleases();
      break;
    case TIMER_RAISE_PICTURE: onRaiseTimer(hwnd); break;
    default: break;
  }
  return 0;
}

// ---- Close, end of a started program, menu help, drops ------------------------------------

MRESULT onClose(HWND hwnd) {
  ApplicationRecord& rec = applicationRecord();
  // The restore rectangle, so that a minimised or maximised window opens normally next time.
  const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
  RECTL r{};
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  if ((swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE)) && WinQueryRestoreRect(frame, &r)) {
    swp.x = r.xLeft;
    swp.y = r.yBottom;
    swp.cx = r.xRight - r.xLeft;
    swp.cy = r.yTop - r.yBottom;
  }
  if (rec.config) rec.config->setWindowRect("MAIN_WINDOW", swp.x, swp.y, swp.cx, swp.cy);
  WinPostMsg(hwnd, WM_QUIT, 0, 0);
  return 0;
}

// The end of a started program, matched by its process id to the scanner run it belongs to, so
// that a preview ending while a scan runs (or the other way round) opens the right file.
MRESULT onAppTerminate(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  ApplicationRecord& rec = applicationRecord();
  const HAPP program = static_cast<HAPP>(LONGFROMMP(mp1));
  const LONG code = static_cast<LONG>(LONGFROMMP(mp2));
  const KeyValueStore* config = rec.config;
  const int32_t phase = endScanProgram(program);
  if (phase == SCAN_PHASE_PREVIEW) {
    const std::string path = prescanFilePath(config);
    if (code == 0 && detectFileType(path.c_str()) != FILE_TYPE_UNKNOWN) {
      debugLog(3, "\n\nPRESCAN FINISHED\n\n");
      if (rec.scanDialog) rec.scanDialog->loadPrescan();
    } else {
      tellScanWithoutPicture(phase, static_cast<ULONG>(code));
    }
  } else if (phase == SCAN_PHASE_SCAN) {
    const std::string path = scanFilePath(config);
    if (code == 0 && detectFileType(path.c_str()) != FILE_TYPE_UNKNOWN) {
      raisePictureSoon(loadPicture(hwnd, path.c_str(), 0, 0));
      // The new picture opens behind a dialog that is still running, which keeps the keyboard.
      if (rec.modalDialogWindow) WinSetActiveWindow(HWND_DESKTOP, rec.modalDialogWindow);
    } else {
      tellScanWithoutPicture(phase, static_cast<ULONG>(code));
    }
  }
  return 0;
}

struct MenuHelp {
  USHORT first, last;
  const char* key;
};

const MenuHelp kMenuHelp[] = {
    {110, 110, "HLP_IDM_OPEN"},
    {115, 115, "HLP_IDM_OPENOVERVIEW"},
    {120, 120, "HLP_IDM_EMPTYWINDOW"},
    {125, 125, "HLP_IDM_SCAN"},
    {128, 128, "HLP_IDM_PAGEPRINT"},
    {130, 130, "HLP_IDM_QUIT"},
    {180, 180, "HLP_IDM_RECENTUSED_DIALOG"},
    {181, 190, "HLP_IDM_RECENTUSED"},
    {410, 410, "HLP_#1002"},
    {420, 420, "HLP_#1001"},
    {423, 423, "HLP_#1013"},
    {425, 425, "HLP_#1010"},
    {430, 430, "HLP_#1004"},
    {440, 440, "HLP_#1003"},
    {450, 450, "HLP_#1006"},
    {455, 455, "HLP_#1012"},
    {460, 460, "HLP_#1007"},
    {465, 465, "HLP_#1011"},
    {470, 470, "HLP_#1008"},
    {475, 475, "HLP_#1014"},
    {480, 480, "HLP_#1009"},
    {485, 485, "HLP_IDM_MULTIPICTURE"},
    {495, 495, "HLP_#1015"},
    {500, 500, "HLP_#1016"},
    {710, 710, "HLP_IDM_EDIT1_FORECOLOR"},
    {720, 720, "HLP_IDM_EDIT1_BACKCOLOR"},
    {725, 725, "HLP_IDM_EDIT1_SWAPCOLORS"},
    {740, 740, "HLP_IDM_EDIT1_H"},
    {750, 750, "HLP_IDM_EDIT1_S"},
    {760, 760, "HLP_IDM_EDIT1_V"},
    {1011, 1030, "HLP_IDM_WINDOW_00"},
    {1050, 1050, "HLP_IDM_WINDOW_CASCADE"},
    {1060, 1060, "HLP_IDM_WINDOW_ALLSAMEPOS"},
    {1070, 1070, "HLP_IDM_WINDOW_ARRANGE"},
    {1080, 1080, "HLP_IDM_WINDOW_MINIMIZEALL"},
    {1090, 1090, "HLP_IDM_WINDOW_CLOSEALL"},
    {1310, 1310, "HLP_IDM_CONFIG"},
    {1320, 1320, "HLP_IDM_CONFIGNEWWIN"},
    {1330, 1330, "HLP_IDM_CONFIGFILE"},
    {1350, 1350, "HLP_IDM_ACCEL"},
    {1610, 1610, "HLP_IDM_INFO"},
};

MRESULT onMenuSelect(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const USHORT id = SHORT1FROMMP(mp1);
  if (BubbleHelp* bubble = applicationRecord().bubbleHelp; bubble && id != IDM_DATEI) {
    const char* key = nullptr;
    for (const MenuHelp& h : kMenuHelp)
      if (id >= h.first && id <= h.last) key = h.key;
    const HWND menu = static_cast<HWND>(LONGFROMMP(mp2));
    if (key)
      bubble->showText(menu, menu, key, kBubbleMenuFlags);
    else
      bubble->hide();
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT onMenuEnd() {
  if (BubbleHelp* bubble = applicationRecord().bubbleHelp) bubble->hide();
  return 0;
}

MRESULT onDragOver(MPARAM mp1) {
  if (handleDroppedFiles(static_cast<DRAGINFO*>(PVOIDFROMMP(mp1)), 1) == 1)
    return MRFROM2SHORT(DOR_DROP, DO_COPY);
  return MRFROM2SHORT(DOR_NODROP, 0);
}

MRESULT onDrop(MPARAM mp1) {
  handleDroppedFiles(static_cast<DRAGINFO*>(PVOIDFROMMP(mp1)), 2);
  return 0;
}

bool isDragMessage(ULONG msg) {
  switch (msg) {
    case DM_DISCARDOBJECT:
    case DM_PRINTOBJECT:
    case DM_DRAGOVERNOTIFY:
    case DM_RENDERFILE:
    case DM_FILERENDERED:
    case DM_DRAGERROR:
    case DM_EMPHASIZETARGET:
    case DM_DRAGFILECOMPLETE:
    case DM_RENDERPREPARE:
    case DM_RENDERCOMPLETE:
    case DM_RENDER:
    case DM_PRINT:
    case DM_ENDCONVERSATION:
    case DM_DROPHELP:
    case DM_DRAGLEAVE: return true;
    default: return false;
  }
}

}  // namespace

void raisePictureSoon(PictureWindow* w, bool keepsOpenLasso) {
  ApplicationRecord& rec = applicationRecord();
  rec.settings.windowToRaise = w;
  raiseKeepsOpenLasso = w && keepsOpenLasso;
  if (w && rec.mainClient) WinStartTimer(rec.anchorBlock, rec.mainClient, TIMER_RAISE_PICTURE, 250);
}

MRESULT mainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: return onMainWindowCreate(hwnd);
    case WM_SIZE: return onSize(mp1, mp2);
    case WM_PAINT: return onPaint(hwnd);
    case WM_TIMER: return onTimer(hwnd, mp1);
    case WM_CLOSE: return onClose(hwnd);
    case WM_COMMAND: return onMainCommand(hwnd, SHORT1FROMMP(mp1));
    case WM_MENUSELECT: return onMenuSelect(hwnd, msg, mp1, mp2);
    case WM_MENUEND: return onMenuEnd();
    case WM_APPTERMINATENOTIFY: return onAppTerminate(hwnd, mp1, mp2);
    case DM_DRAGOVER: return onDragOver(mp1);
    case DM_DROP: return onDrop(mp1);
    default: return isDragMessage(msg) ? nullptr : WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void layoutMainWindow() {
  ApplicationRecord& rec = applicationRecord();
  const LONG titleHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  const LONG borderHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
  const LONG borderWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  LONG menuHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) - 1;
  if (HWND menu = WinWindowFromID(rec.mainFrame, FID_MENU)) {
    SWP m{};
    if (WinQueryWindowPos(menu, &m)) menuHeight = m.cy;
  }
  const LONG toolWidth = rec.toolWindow ? rec.toolWindow->width() : 0;
  SWP frame{};
  if (!rec.mainFrame || !WinQueryWindowPos(rec.mainFrame, &frame) || !rec.layoutReady) return;
  // A minimised frame is left alone: enlarging it to the minimum would undo the minimise.
  if (frame.fl & SWP_MINIMIZE) return;
  const HWND tool = toolWindowHandle();

  const LONG minWidth = rec.minClientWidth + 2 * borderWidth;
  const LONG minHeight = rec.minFrameHeight + menuHeight;
  if (frame.cx < minWidth || frame.cy < minHeight) {
    LONG x = frame.x, y = frame.y;
    LONG cx = frame.cx > minWidth ? frame.cx : minWidth;
    LONG cy = frame.cy > minHeight ? frame.cy : minHeight;
    // The grown frame stays on the screen: a menu bar wrapped in a narrow frame can ask for
    // more height than the screen has.
    if (rec.screenWidth > 0 && cx > rec.screenWidth) cx = rec.screenWidth;
    if (rec.screenHeight > 0 && cy > rec.screenHeight) cy = rec.screenHeight;
    if (x + cx > rec.screenWidth) x = rec.screenWidth - cx;
    if (y + cy > rec.screenHeight) y = rec.screenHeight - cy;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    ULONG fl = SWP_SIZE;
    if (x != frame.x || y != frame.y) fl |= SWP_MOVE;
    WinSetWindowPos(rec.mainFrame, 0, x, y, cx, cy, fl);
    if (tool) {
      LONG h = cy - menuHeight - titleHeight - 2 * borderHeight - rec.statusLineHeight;
      if (h < 0) h = 0;
      WinSetWindowPos(tool, HWND_TOP, borderWidth, borderHeight + rec.statusLineHeight, toolWidth,
                      h, SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW);
    }
    return;
  }

  const LONG x = borderWidth + toolWidth;
  const LONG y = borderHeight + rec.statusLineHeight;
  LONG cx = frame.cx - toolWidth - 2 * borderWidth;
  LONG cy = frame.cy - menuHeight - titleHeight - 2 * borderHeight - rec.statusLineHeight;
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  if (tool)
    WinSetWindowPos(tool, HWND_TOP, borderWidth, y, toolWidth, cy,
                    SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW);
  if (rec.statusLine)
    WinSetWindowPos(rec.statusLine, HWND_TOP, borderWidth, borderHeight, frame.cx - 2 * borderWidth,
                    rec.statusLineHeight, SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW);
  SWP client{};
  if (!rec.mainClient || !WinQueryWindowPos(rec.mainClient, &client)) return;
  ULONG fl = 0;
  if (client.x != x || client.y != y) fl |= SWP_MOVE;
  if (client.cx != cx || client.cy != cy) fl |= SWP_SIZE;
  if (fl) WinSetWindowPos(rec.mainClient, 0, x, y, cx, cy, fl);
}
