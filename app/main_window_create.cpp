// The main window's creation: everything the running program consists of, in order.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/about_dialog.h"
#include "app/acc_dialog.h"
#include "app/application_record.h"
#include "app/bubble_help.h"
#include "app/config_dialog.h"
#include "app/debug_log.h"
#include "app/debug_panel.h"
#include "app/main_window.h"
#include "app/main_window_parts.h"
#include "app/menu.h"
#include "app/message_dialog.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "app/tool_dialog.h"
#include "window/brush_set.h"
#include "window/flood_fill.h"
#include "window/brush_dialog.h"
#include "window/color_chooser.h"
#include "window/empty_picture_dialog.h"
#include "window/flood_fill_dialog.h"
#include "window/font_panel.h"
#include "window/free_stamp.h"
#include "window/lasso_dialog.h"
#include "window/stamp_dialog.h"
#include "base/config_file.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "files/animation_dialog.h"
#include "files/file_driver.h"
#include "files/file_settings_dialog.h"
#include "files/map_dialog.h"
#include "files/multi_picture_dialog.h"
#include "files/overview_dialog.h"
#include "files/page_print_dialog.h"
#include "files/print_dialog.h"
#include "files/recent_files_dialog.h"
#include "files/scan_dialog.h"
#include "files/scan_settings_dialog.h"
#include "ops/border_dialog.h"
#include "ops/clut_dialog.h"
#include "ops/color_replace_dialog.h"
#include "ops/convert_dialog.h"
#include "ops/kernels/scale.h"
#include "ops/kontrast_dialog.h"
#include "ops/mirror_dialog.h"
#include "ops/new_window_dialog.h"
#include "ops/operation_frame.h"
#include "ops/rotate_dialog.h"
#include "ops/size_dialog.h"
#include "picture/dither.h"
#include "platform/pm.h"
#include "resources/logo.h"

namespace {

// Builds the running program while the main client window is being created. onMainWindowCreate
// calls the helpers in a fixed order, and they hand their results to each other through the shared
// application record: the screen's colour count decides on the palette, the configuration feeds
// the settings and dialogs, and the palette's dither header decides how the logo is prepared. Only
// a missing configuration object ends the creation; other failures leave a null pointer or an
// unset field, which later code tests. Work that can wait is left to a timer started near the end.
void queryScreen(HWND client) {
  ApplicationRecord& rec = applicationRecord();
  // The query starts at CAPS_FAMILY, the first capability, so the CAPS_ constants serve directly
  // as indices into the array.
  LONG caps[17] = {};
  const HDC dc = WinOpenWindowDC(client);
  if (dc && DevQueryCaps(dc, CAPS_FAMILY, 17, caps)) {
    rec.screenWidth = caps[CAPS_WIDTH];
    rec.screenHeight = caps[CAPS_HEIGHT];
    rec.screenColors = caps[CAPS_COLORS];
  } else {
    // The fallback supplies only the size; screenColors keeps the value it had.
    rec.screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    rec.screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  }
  if (dc) DevCloseDC(dc);
  // Set on the class itself, before onMainWindowCreate makes the configuration store.
  KeyValueStore::setScreenSize(rec.screenWidth, rec.screenHeight);
}

// 256-colour screens: the 216-colour display palette and the display dither buffer. Without
// the memory for them the program still runs, only without dithering.
void createDisplayPalette() {
  ApplicationRecord& rec = applicationRecord();
  // On other colour depths the palette and dither fields stay untouched, and both onPaint and
  // prepareLogo then take their plain path.
  if (rec.screenColors != 256) return;
  // 1024 bytes are 256 entries of four bytes, more than the 216 colours need. The table is later
  // read as an array of ULONG, so an entry has to stay four bytes wide.
  rec.cubeTable = static_cast<ColorValue*>(memoryManager().alloc(1024, true));
  if (!rec.cubeTable) return;
  rec.cubeCount = buildCubePalette(rec.cubeTable);
  // LCOLF_CONSECRGB means that the table holds plain RGB values for consecutive palette indices.
  rec.cubePalette = GpiCreatePalette(rec.anchorBlock, 0, LCOLF_CONSECRGB, rec.cubeCount,
                                     reinterpret_cast<const ULONG*>(rec.cubeTable));
  // The record only refers to the buffer's header and pixels, which belong to the dither code. If
  // the buffer cannot be made, ditherHeader stays unset and the logo is drawn in 24 bits.
  if (createDisplayDitherBuffer()) {
    const DisplayDitherBuffer& d = displayDitherBuffer();
    rec.ditherHeader = d.header;
    rec.ditherBits = d.pixels;
    rec.ditherBitsSize = d.size;
    rec.ditherBytesPerRow = d.bytesPerLine;
  }
}

// What the menus and the message boxes need of the running program.
void installProgramHooks() {
  // Each hook looks into the record when it is called, not now. That is why they can be installed
  // before the menus exist, and why a pointer replaced later is seen too.
  MenuHooks& m = menuHooks();
  m.configuration = [] { return applicationRecord().config; };
  m.dictionary = []() -> const KeyValueStore* { return applicationRecord().dictionary; };
  m.frameMenu = [] { return applicationRecord().frameMenu; };
  m.pictureMenu = [] { return applicationRecord().pictureMenu; };
  m.mainFrame = [] { return applicationRecord().mainFrame; };
  m.currentPicture = [] { return applicationRecord().settings.currentPicture; };
  // The scaler shows the wait pointer around its pixel loops.
  waitPointerHooks().showWait = showOperationWaitPointer;
  waitPointerHooks().showArrow = showOperationArrowPointer;
  // Yields false when there is no client or the timer cannot be started, so the caller learns that
  // no tick will come. On the tick, the client's timer handling stops the timer and flushes the
  // deferred releases.
  memoryHooks().startReleaseTimer = [] {
    const ApplicationRecord& rec = applicationRecord();
    return rec.mainClient &&
           WinStartTimer(rec.anchorBlock, rec.mainClient, TIMER_DEFERRED_RELEASE, 500) != 0;
  };
}

// The dialog and panel objects, in their order of construction. A class that is not part of
// the program yet leaves its object null, as a failed allocation does; every user tests the
// pointer.
void constructDialogObjects() {
  // Every object is made with the non-throwing new, so running out of memory gives a null field
  // instead of an exception passing through the window procedure.
  ApplicationRecord& rec = applicationRecord();
  rec.debugPanel = new (std::nothrow) DebugPanel;
  // The memory manager and the configuration file log through the panel while it exists.
  memoryHooks().log = [](int level, const char* text) { debugLog(level, "%s", text); };
  // Comes after the panel and the log hook, so both are in place when the reports go out.
  logPendingPlaceReports();
  rec.bubbleHelp = new (std::nothrow) BubbleHelp;
  // The host makes its window now, before the panels that are loaded into it; it records
  // itself in the settings.
  new (std::nothrow) ToolDialogHost;
  // The record owns the brush set; the brush dialog only borrows it.
  rec.brushSet = new (std::nothrow) BrushSet(BrushSet::kBrushCount, rec.config);
  // Made after the brush set it borrows; keep this order, and keep the set alive as long as the
  // dialog.
  rec.brushDialog = new (std::nothrow) BrushDialog;
  rec.emptyPictureDialog = new (std::nothrow) EmptyPictureDialog;
  rec.fontPanel = new (std::nothrow) FontPanel;
  // The fill object receives the configuration pointer directly, so the configuration must already
  // exist, which onMainWindowCreate makes sure of.
  rec.floodFill = new (std::nothrow) FloodFill(rec.config);
  rec.floodFillDialog = new (std::nothrow) FloodFillDialog;
  rec.scanSettingsDialog = new (std::nothrow) ScanSettingsDialog;
  rec.animationDialog = new (std::nothrow) AnimationDialog;
  rec.mapDialog = new (std::nothrow) MapDialog;
  rec.scanDialog = new (std::nothrow) ScanDialog;
  rec.fileSettingsDialog = new (std::nothrow) FileSettingsDialog;
  rec.recentFilesDialog = new (std::nothrow) RecentFilesDialog;
  rec.lassoDialog = new (std::nothrow) LassoDialog;
  rec.stampDialog = new (std::nothrow) StampDialog;
  rec.freeStamp = new (std::nothrow) FreeStamp;
  rec.printDialog = new (std::nothrow) PrintDialog;
  rec.pagePrintDialog = new (std::nothrow) PagePrintDialog;
  rec.borderDialog = new (std::nothrow) BorderDialog;
  rec.sizeDialog = new (std::nothrow) SizeDialog;
  rec.kontrastDialog = new (std::nothrow) KontrastDialog;
  rec.colorReplaceDialog = new (std::nothrow) ColorReplaceDialog;
  rec.clutDialog = new (std::nothrow) ClutDialog;
  rec.newWindowDialog = new (std::nothrow) NewWindowDialog;
  rec.overviewDialog = new (std::nothrow) OverviewDialog;
  rec.colorChooser = new (std::nothrow) ColorChooser;
  rec.multiPictureDialog = new (std::nothrow) MultiPictureDialog;
  rec.messageDialog = new (std::nothrow) MessageDialog;
  rec.convertDialog = new (std::nothrow) ConvertDialog;
  rec.rotateDialog = new (std::nothrow) RotateDialog;
  rec.mirrorDialog = new (std::nothrow) MirrorDialog;
  rec.aboutDialog = new (std::nothrow) AboutDialog;
  rec.configDialog = new (std::nothrow) ConfigDialog;
  rec.accDialog = new (std::nothrow) AccDialog;
}

// The system pointers are queried without a copy, so these are the system's shared handles and
// must not be altered. The numbered ones are resources; module 0 means the program's own
// executable.
void loadPointers() {
  ApplicationRecord& rec = applicationRecord();
  rec.arrowPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  rec.waitPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  rec.movePointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_MOVE, FALSE);
  rec.sizeNWSEPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZENWSE, FALSE);
  rec.sizeNESWPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZENESW, FALSE);
  rec.sizeWEPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZEWE, FALSE);
  rec.sizeNSPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZENS, FALSE);
  rec.illegalPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_ILLEGAL, FALSE);
  rec.pointer2001 = WinLoadPointer(HWND_DESKTOP, 0, 2001);
  rec.pointer2002 = WinLoadPointer(HWND_DESKTOP, 0, 2002);
  rec.pointer2003 = WinLoadPointer(HWND_DESKTOP, 0, 2003);
  rec.pointer2004 = WinLoadPointer(HWND_DESKTOP, 0, 2004);
  rec.pointer2005 = WinLoadPointer(HWND_DESKTOP, 0, 2005);
  rec.pointer2006 = WinLoadPointer(HWND_DESKTOP, 0, 2006);
  rec.pointer2010 = WinLoadPointer(HWND_DESKTOP, 0, 2010);
  rec.pointer2011 = WinLoadPointer(HWND_DESKTOP, 0, 2011);
  rec.pointer2008 = WinLoadPointer(HWND_DESKTOP, 0, 2008);
  rec.pointer2009 = WinLoadPointer(HWND_DESKTOP, 0, 2009);
  // Set whatever the loads returned, and before the menu bar, recent files and logo are done, so
  // it does not mean that the whole creation has finished.
  rec.startupComplete = 1;
}

// The menu is built for the client, but the accelerator table is set on the client's parent, the
// frame. Without a table handle the frame keeps whatever keys it had.
void buildMenuBar(HWND client) {
  ApplicationRecord& rec = applicationRecord();
  if (!rec.frameMenu) return;
  rec.frameMenu->buildPmMenu(client);
  rec.frameAccelTable = rec.frameMenu->createHandle();
  if (rec.frameAccelTable)
    WinSetAccelTable(rec.anchorBlock, rec.frameAccelTable, WinQueryWindow(client, QW_PARENT));
}

// Needs a configuration, which it does not test; onMainWindowCreate has already returned if there
// is none.
void loadRecentFiles() {
  ApplicationRecord& rec = applicationRecord();
  clearRecentFiles(0);
  // Runs from the highest number down, so that entry 00 is added last and counts as the latest.
  for (int i = kRecentFileCount - 1; i >= 0; --i) {
    char key[40];
    // Two digits with a leading zero: 7 gives CONFIG_RECENTUSEDFILE07, which takes 24 of the 40
    // bytes with its terminator.
    std::snprintf(key, sizeof key, "CONFIG_RECENTUSEDFILE%02d", i);
    const char* path = rec.config->get(key);
    // Missing and empty entries are skipped, so gaps in the stored numbering do not become empty
    // menu items.
    if (path && *path) addRecentFile(path, 0);
  }
}

// The face comes from the configuration, else from the record, else it is WarpSans. The
// presentation parameter wants size, point and face in one string, as in 9.WarpSans.
void setPanelFont(HWND client) {
  const ApplicationRecord& rec = applicationRecord();
  const char* face =
      rec.config->getOr("CONFIG_PANELFONT", rec.panelFontName ? rec.panelFontName : "WarpSans");
  char font[256];
  // A face longer than 200 characters is replaced altogether rather than cut, since a shortened
  // name would match no font. Up to 200, the size and the point still fit into the 256 bytes.
  if (std::strlen(face) > 200)
    std::snprintf(font, sizeof font, "9.WarpSans");
  else
    std::snprintf(font, sizeof font, "%ld.%s", rec.config->getLong("CONFIG_PANELFONTSIZE", 9),
                  face);
  // The length includes the terminating zero: 11 for 9.WarpSans.
  WinSetPresParam(client, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1), font);
}

// The logo with its key colours in the dialog background, dithered on a 256-colour screen.
void prepareLogo() {
  ApplicationRecord& rec = applicationRecord();
  LogoImage& logo = mainLogo();
  const size_t size = static_cast<size_t>(kLogoBytesPerRow) * kLogoHeight;
  // The key colours are overwritten below, so this works on a copy and leaves the built-in image
  // alone. Without memory the function ends early and fills in nothing.
  BYTE* copy = static_cast<BYTE*>(memoryManager().alloc(static_cast<int32_t>(size), false));
  if (!copy) return;
  std::memcpy(copy, builtInLogo(), size);
  // The system colour comes as 0x00RRGGBB, while the pixels are stored blue, green, red. For
  // 0x00112233 the three bytes become 0x33, 0x22 and 0x11.
  const ULONG bg = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
  for (int32_t y = 0; y < kLogoHeight; ++y)
    for (int32_t x = 0; x < kLogoWidth; ++x) {
      // Rows are stepped by kLogoBytesPerRow, not by three times the width, because a row may end
      // in padding.
      BYTE* p = copy + static_cast<size_t>(y) * kLogoBytesPerRow + static_cast<size_t>(x) * 3;
      if (!isLogoKeyColor(p)) continue;
      p[0] = static_cast<BYTE>(bg & 0xFF);
      p[1] = static_cast<BYTE>((bg >> 8) & 0xFF);
      p[2] = static_cast<BYTE>((bg >> 16) & 0xFF);
    }
  logo.raster.width = kLogoWidth;
  logo.raster.height = kLogoHeight;
  // The header is set only once the palette table and dither buffer were made, so testing it
  // covers both.
  if (rec.screenColors == 256 && rec.ditherHeader) {
    // One byte per pixel, rounded up to the four-byte row boundary that PM bitmaps need: a width
    // of 101 gives 104 / 4 * 4 = 104.
    const int32_t rowBytes = (kLogoWidth + 3) / 4 * 4;
    BYTE* bits = static_cast<BYTE*>(memoryManager().alloc(rowBytes * kLogoHeight, true));
    BYTE* header = static_cast<BYTE*>(memoryManager().alloc(1092, true));
    // All or nothing: if one block is missing, all are given up and neither data nor header is
    // assigned, and onPaint draws a logo only when it has both.
    if (!bits || !header) {
      releaseBlock(bits);
      releaseBlock(header);
      releaseBlock(copy);
      return;
    }
    ditherRow(copy, 0, 0, kLogoBytesPerRow, bits, 0, 0, rowBytes, kLogoWidth, kLogoHeight, 0, 0);
    // The 24-bit copy has served as the source of the dithering and can go only after ditherRow
    // has read it.
    releaseBlock(copy);
    // The header is copied so that the logo's own size can be written into it; changing the shared
    // one would affect everything else that uses the display dither buffer.
    std::memcpy(header, rec.ditherHeader, kDisplayDitherHeaderSize);
    BITMAPINFOHEADER2* h = reinterpret_cast<BITMAPINFOHEADER2*>(header);
    h->cx = kLogoWidth;
    h->cy = kLogoHeight;
    // From here the logo holds both blocks, so they must not be released on this path.
    logo.raster.data = bits;
    logo.raster.bytesPerLine = rowBytes;
    logo.raster.bitsPerPixel = 8;
    logo.header = header;
    return;
  }
  // The 24-bit path needs no colour table, so the header structure alone is enough.
  BYTE* header = static_cast<BYTE*>(memoryManager().alloc(sizeof(BITMAPINFOHEADER2), true));
  if (!header) {
    releaseBlock(copy);
    return;
  }
  BITMAPINFOHEADER2* h = reinterpret_cast<BITMAPINFOHEADER2*>(header);
  // Sixteen bytes cover the fields up to cBitCount, which are the ones filled in here; PM takes
  // the later fields as defaults when cbFix is this short.
  h->cbFix = 16;
  h->cx = kLogoWidth;
  h->cy = kLogoHeight;
  h->cPlanes = 1;
  h->cBitCount = 24;
  // Unlike the dithered path, this one keeps the copy, which becomes the logo's pixel data.
  logo.raster.data = copy;
  logo.raster.bytesPerLine = kLogoBytesPerRow;
  logo.raster.bitsPerPixel = 24;
  logo.header = header;
}

}  // namespace

// Runs inside WM_CREATE, before the window creation call returns, so the client and frame handles
// are recorded first for the helpers and hooks that read them.
MRESULT onMainWindowCreate(HWND client) {
  ApplicationRecord& rec = applicationRecord();
  rec.mainClient = client;
  rec.mainFrame = WinQueryWindow(client, QW_PARENT);
  queryScreen(client);
  createDisplayPalette();
  // Without a directory the store has no file: it is neither read nor written.
  rec.config = new (std::nothrow) KeyValueStore(
      rec.configDirectory.empty() ? std::string() : configFilePath(rec.configDirectory));
  // A nonzero result from WM_CREATE makes PM abandon the window. Later steps use the configuration
  // without testing it, so they must stay below this point.
  if (!rec.config) {
    std::fprintf(stderr, "virelmanta: not enough memory for the configuration\n");
    return reinterpret_cast<MRESULT>(1);
  }
  loadSettings(*rec.config, rec.settings);
  // Installed before the menus are built, since the menu code gets the configuration and the
  // dictionary through these hooks.
  installProgramHooks();
  buildMenus(rec.frameMenu, rec.pictureMenu);
  chooseLanguage();
  constructDialogObjects();
  loadPointers();
  // A missing dictionary and a missing key lead to the same built-in prefix.
  const char* prefix = rec.dictionary ? rec.dictionary->get("neu_") : nullptr;
  rec.settings.newNamePrefix = prefix ? prefix : "neu_";
  rec.settings.newNameCounter = 1;
  buildMenuBar(client);
  loadRecentFiles();
  // A single delayed step that handles the command line and refreshes the window and recent-file
  // menus. Its message arrives only once the message loop runs, when the rest of this function is
  // done.
  WinStartTimer(rec.anchorBlock, client, TIMER_STARTUP, 500);
  setPanelFont(client);
  // Still before the first paint, so the client shows the logo from the start.
  prepareLogo();
  return 0;
}
