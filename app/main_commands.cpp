// The commands of the main menu bar.
#include <utility>

#include "app/about_dialog.h"
#include "app/acc_dialog.h"
#include "app/application_record.h"
#include "app/command_ids.h"
#include "app/config_dialog.h"
#include "app/main_window_parts.h"
#include "app/picture_window_list.h"
#include "base/key_value_store.h"
#include "files/file_settings_dialog.h"
#include "files/map_dialog.h"
#include "files/multi_picture_dialog.h"
#include "files/overview_dialog.h"
#include "files/page_print_dialog.h"
#include "files/file_driver.h"
#include "files/recent_files_dialog.h"
#include "files/scan_dialog.h"
#include "ops/new_window_dialog.h"
#include "ops/rotate_dialog.h"
#include "platform/pm.h"
#include "window/brush_dialog.h"
#include "window/color_chooser.h"
#include "window/empty_picture_dialog.h"
#include "window/flood_fill_dialog.h"
#include "window/font_panel.h"
#include "window/lasso_dialog.h"
#include "window/picture_window.h"
#include "window/stamp_dialog.h"
#include "window/tool_window.h"

namespace {

// Carries out the commands of the main menu bar, as the client's procedure passes them to
// onMainCommand. Two ranges of ids are resolved first, the recent files and the listed picture
// windows, because there the id itself is an index; a switch handles the rest. The handlers work
// on the shared application record: they open its dialogs, change its colour settings or pass a
// tool number to the tool window. Dialogs and panels may be null there, so each use tests the
// pointer first, and a command without its object does nothing.
ApplicationRecord& rec() { return applicationRecord(); }

// A missing configuration counts like a missing key: both give 1.
long addToRecentOnLoad() { return rec().config ? rec().config->getLong("CONFIG_RUF_LOAD", 1) : 1; }

// The id is turned into an index by its distance from the first recent-file id, so that id plus 3
// reads recentFiles[3]. An empty slot is skipped, because loadPicture with a null path is what the
// Open command uses.
void openRecentFile(HWND client, USHORT id) {
  const char* path = rec().settings.recentFiles[id - IDM_RECENTUSED_FIRST];
  // A file gone or unreadable since gets the driver's message, which names it and the reason;
  // the item stays.
  if (path && *path) loadPicture(client, path, 1, static_cast<int32_t>(addToRecentOnLoad()));
}

// The chooser starts from the current colour, and the caller's value is written only when choose()
// reports success, so a cancelled choice leaves the setting as it was.
void chooseColor(ColorValue& color) {
  ColorChooser* chooser = rec().colorChooser;
  if (!chooser) return;
  chooser->setColor(color);
  if (chooser->choose()) color = chooser->color();
}

// The exclusive-or flips this one bit and keeps the other two: with hue and value kept, toggling
// hue leaves only value.
void toggleKeep(int32_t bit) {
  rec().settings.keepHsv ^= bit;
  if (rec().toolWindow) rec().toolWindow->setKeepHsv(bit);
}

// The tool window may be missing; the panels opened by the callers below still appear then.
void selectTool(int32_t tool) {
  if (rec().toolWindow) rec().toolWindow->selectTool(tool);
}

// The panel of a tool, then the tool itself.
void brushTool(int32_t tool) {
  if (rec().brushDialog) rec().brushDialog->activate();
  selectTool(tool);
}

// The panel comes first here as well, and a missing panel does not stop the tool from being
// selected.
void textTool(int32_t tool) {
  if (rec().fontPanel) rec().fontPanel->show();
  selectTool(tool);
}

void lassoTool(int32_t tool) {
  if (rec().lassoDialog) rec().lassoDialog->show();
  selectTool(tool);
}

void stampTool(int32_t tool) {
  if (rec().stampDialog) rec().stampDialog->show();
  selectTool(tool);
}

// Position and size are passed as zeros because neither SWP_MOVE nor SWP_SIZE is set, so they are
// ignored and the window stays where it is.
void raiseListedWindow(USHORT id) {
  // An index past the end takes the last window, as the list's item-at does.
  PictureWindow* w = rec().pictureWindows.itemAt(id - IDM_WINDOW_FIRST);
  if (!w || !w->frameWindow) return;
  ULONG fl = SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE;
  SWP swp{};
  // Restoring is asked for only when the window is minimised; otherwise a maximised window would
  // lose its size on being raised.
  if (WinQueryWindowPos(w->frameWindow, &swp) && (swp.fl & SWP_MINIMIZE)) fl |= SWP_RESTORE;
  WinSetWindowPos(w->frameWindow, HWND_TOP, 0, 0, 0, 0, fl);
}

// Cascade (each window at the next position) or all at one position (the offsets start again
// before each window), from the oldest listed window to the newest, which ends in front.
void placeAll(bool samePosition) {
  ApplicationRecord& r = rec();
  if (r.pictureWindows.count() == 0) return;
  r.cascadeOffsetX = r.cascadeOffsetY = 0;
  // Marks the whole run for code that looks at the record meanwhile. It has to be cleared again
  // after the loop, so do not leave the loop by a return.
  r.placingAll = 1;
  for (int32_t i = r.pictureWindows.count() - 1; i >= 0; --i) {
    PictureWindow* w = r.pictureWindows.at(i);
    // Minimised windows are passed over and use up no cascade position.
    if (!w || w->minimized) continue;
    if (samePosition) r.cascadeOffsetX = r.cascadeOffsetY = 0;
    PictureWindow::placeNew(w, 1, 0);
  }
  r.placingAll = 0;
}

}  // namespace

MRESULT onMainCommand(HWND client, USHORT id) {
  ApplicationRecord& r = rec();
  // Both ranges are tested before the switch, since each covers many ids with a single handler,
  // and each returns at once.
  if (id >= IDM_RECENTUSED_FIRST && id <= IDM_RECENTUSED_LAST) {
    openRecentFile(client, id);
    return 0;
  }
  if (id >= IDM_WINDOW_FIRST && id <= IDM_WINDOW_LAST) {
    raiseListedWindow(id);
    return 0;
  }
  switch (id) {
    case IDM_OPEN:
      loadPicture(client, nullptr, 1, static_cast<int32_t>(addToRecentOnLoad()));
      break;
    case IDM_OPENOVERVIEW:
      if (r.overviewDialog) r.overviewDialog->show();
      break;
    case IDM_EMPTYWINDOW:
      if (r.emptyPictureDialog) r.emptyPictureDialog->run();
      break;
    case IDM_SCAN:
      if (r.scanDialog) r.scanDialog->show();
      break;
    case IDM_PAGEPRINT:
      if (r.pagePrintDialog) r.pagePrintDialog->show();
      break;
    // Posted rather than closed directly, so that the client's close handling runs: it stores the
    // frame's position and then posts WM_QUIT.
    case IDM_QUIT: WinPostMsg(client, WM_CLOSE, 0, 0); break;
    case IDM_RECENTUSED_DIALOG:
      if (r.recentFilesDialog) r.recentFilesDialog->show();
      break;
    case IDM_MULTIPICTURE:
      if (r.multiPictureDialog) r.multiPictureDialog->show();
      break;
    case IDM_EDIT1_FORECOLOR: chooseColor(r.settings.foreColor); break;
    case IDM_EDIT1_BACKCOLOR: chooseColor(r.settings.backColor); break;
    // Exchanges the two settings in place; no chooser is involved.
    case IDM_EDIT1_SWAPCOLORS: std::swap(r.settings.foreColor, r.settings.backColor); break;
    case IDM_EDIT1_H: toggleKeep(KEEP_HUE); break;
    case IDM_EDIT1_S: toggleKeep(KEEP_SATURATION); break;
    case IDM_EDIT1_V: toggleKeep(KEEP_VALUE); break;
    // Several tools share one panel: brushTool, textTool, lassoTool and stampTool each open theirs
    // and differ only in the tool number passed on.
    case IDM_TOOL_COLORBRUSH: brushTool(9102); break;
    case IDM_TOOL_BRUSH: brushTool(9101); break;
    case IDM_TOOL_STAMPLINE: brushTool(9113); break;
    case IDM_TOOL_COLORLINE: brushTool(9110); break;
    case IDM_TOOL_COLORTEXT: textTool(9104); break;
    case IDM_TOOL_TEXT: textTool(9103); break;
    case IDM_TOOL_LASSO: lassoTool(9106); break;
    case IDM_TOOL_LASSOMOVE: lassoTool(9112); break;
    case IDM_TOOL_LASSORECT: lassoTool(9107); break;
    case IDM_TOOL_LASSOCIRCLE: lassoTool(9111); break;
    case IDM_TOOL_STAMP: stampTool(9108); break;
    case IDM_TOOL_FREESTAMPLINE: stampTool(9114); break;
    case IDM_TOOL_FLOODFILL:
      if (r.floodFillDialog) r.floodFillDialog->show();
      selectTool(9109);
      break;
    case IDM_TOOL_ROTATE:
      if (r.rotateDialog) r.rotateDialog->show();
      selectTool(9115);
      break;
    // The map dialog is refreshed here, where the other tools show or activate their panel.
    case IDM_TOOL_MAP:
      if (r.mapDialog) r.mapDialog->refresh();
      selectTool(9116);
      break;
    case IDM_WINDOW_CASCADE: placeAll(false); break;
    case IDM_WINDOW_ALLSAMEPOS: placeAll(true); break;
    case IDM_WINDOW_ARRANGE: PictureWindow::arrangeMinimized(); break;
    // The icons are arranged after minimising, so that the windows just minimised are included.
    case IDM_WINDOW_MINIMIZEALL:
      PictureWindow::minimizeAll();
      PictureWindow::arrangeMinimized();
      break;
    case IDM_WINDOW_CLOSEALL: closeAllPictureWindows(); break;
    case IDM_CONFIG:
      if (r.configDialog) r.configDialog->run();
      break;
    case IDM_CONFIGNEWWIN:
      if (r.newWindowDialog) r.newWindowDialog->run();
      break;
    case IDM_CONFIGFILE:
      if (r.fileSettingsDialog) r.fileSettingsDialog->show();
      break;
    case IDM_ACCEL:
      if (r.accDialog) r.accDialog->run();
      break;
    case IDM_INFO:
      if (r.aboutDialog) r.aboutDialog->show();
      break;
    // An id without a case is ignored, and the result is 0 as for a handled command.
    default: break;
  }
  return 0;
}
