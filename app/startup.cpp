#include "app/startup.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/about_dialog.h"
#include "app/acc_dialog.h"
#include "app/application_record.h"
#include "app/bubble_help.h"
#include "app/config_dialog.h"
#include "app/debug_panel.h"
#include "app/main_window.h"
#include "app/menu.h"
#include "app/message_box.h"
#include "app/message_dialog.h"
#include "app/picture_window_list.h"
#include "app/settings_store.h"
#include "app/standard_texts.h"
#include "app/tool_dialog.h"
#include "base/config_file.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "files/animation_dialog.h"
#include "files/file_settings_dialog.h"
#include "files/map_dialog.h"
#include "files/multi_picture_dialog.h"
#include "files/overview_dialog.h"
#include "files/page_print_dialog.h"
#include "files/file_driver.h"
#include "files/print_dialog.h"
#include "files/printer_layer.h"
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
#include "ops/rotate_dialog.h"
#include "ops/size_dialog.h"
#include "picture/dither.h"
#include "platform/pm.h"
#include "resources/dictionaries.h"
#include "resources/pointers.h"
#include "resources/tool_icons.h"
#include "resources/templates.h"
#include "window/brush_dialog.h"
#include "window/brush_set.h"
#include "window/color_chooser.h"
#include "window/empty_picture_dialog.h"
#include "window/flood_fill.h"
#include "window/flood_fill_dialog.h"
#include "window/font_panel.h"
#include "window/free_stamp.h"
#include "window/info_bar.h"
#include "window/lasso_dialog.h"
#include "window/picture_window_proc.h"
#include "window/stamp_dialog.h"
#include "window/tool_window.h"

namespace {

ApplicationRecord& rec() { return applicationRecord(); }

// A path with a trailing '/', unless it is empty or has one.
std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// The directory part of a path (without its last '/'), or "" when it has none.
std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string currentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The argument after an option that expects a value, or null when the option stands last.
const char* valueAfter(int32_t i) {
  const SettingsBlock& s = rec().settings;
  return i + 1 < s.argc ? s.argv[i + 1] : nullptr;
}

bool isOption(const char* arg, const char* option) { return arg && strcasecmp(arg, option) == 0; }

// The window system refuses nothing when no display exists; it would run unseen. Say so instead,
// unless running without a display was asked for.
bool displayAvailable() {
  const char* host = std::getenv("VIRELMANTA_HOST");
  if (host && std::strcmp(host, "headless") == 0) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

void placeMainFrame() {
  ApplicationRecord& r = rec();
  int32_t x = r.screenWidth / 6, y = r.screenHeight / 6;
  int32_t cx = 2 * r.screenWidth / 3, cy = 2 * r.screenHeight / 3;
  if (r.config) r.config->getWindowRect("MAIN_WINDOW", x, y, cx, cy);
  WinSetWindowPos(r.mainFrame, HWND_TOP, x, y, cx, cy,
                  SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
}

void setTitle() {
  ApplicationRecord& r = rec();
  if (!r.mainFrame) return;
  const char* title = r.dictionary ? r.dictionary->get("MAIN_WINDOW_TITLE") : nullptr;
  WinSetWindowText(r.mainFrame, title ? title : "Virelmanta");
}

// What the message boxes need: the window system's box, the dictionary and the main frame.
void installMessageBoxes() {
  installMessageBoxHooks();
  messageBoxHooks().dictionary = []() -> const KeyValueStore* {
    return applicationRecord().dictionary;
  };
  messageBoxHooks().mainFrame = [] { return applicationRecord().mainFrame; };
}

// Step 3 of shutdown: every object is deleted and its pointer cleared at once, so that nothing
// that runs later (a destructor, a paint in a modal loop) finds a freed object.
template <class T>
void deleteObject(T*& object) {
  T* doomed = object;
  object = nullptr;
  delete doomed;
}

void deleteDialogObjects() {
  ApplicationRecord& r = rec();
  deleteObject(r.fontPanel);
  deleteObject(r.floodFill);
  deleteObject(r.floodFillDialog);
  deleteObject(r.scanSettingsDialog);
  deleteObject(r.animationDialog);
  deleteObject(r.mapDialog);
  deleteObject(r.scanDialog);
  deleteObject(r.emptyPictureDialog);
  deleteObject(r.convertDialog);
  deleteObject(r.lassoDialog);
  deleteObject(r.freeStamp);
  deleteObject(r.stampDialog);
  deleteObject(r.printDialog);
  deleteObject(r.pagePrintDialog);
  deleteObject(r.overviewDialog);
  deleteObject(r.brushDialog);
  deleteObject(r.brushSet);
  deleteObject(r.colorChooser);
  deleteObject(r.rotateDialog);
  deleteObject(r.mirrorDialog);
  deleteObject(r.aboutDialog);
  deleteObject(r.borderDialog);
  deleteObject(r.sizeDialog);
  deleteObject(r.kontrastDialog);
  deleteObject(r.colorReplaceDialog);
  deleteObject(r.clutDialog);
  deleteObject(r.toolWindow);
  deleteObject(r.configDialog);
  deleteObject(r.newWindowDialog);
  deleteObject(r.fileSettingsDialog);
  deleteObject(r.multiPictureDialog);
  deleteObject(r.recentFilesDialog);
  deleteObject(r.accDialog);
  deleteObject(r.frameMenu);
  deleteObject(r.pictureMenu);
  deleteObject(r.messageDialog);
  // The host's window went before the panels; the object itself goes last.
  if (ToolDialogHost* host = r.settings.toolDialogHost) delete host;
}

void storeRecentFiles() {
  ApplicationRecord& r = rec();
  const bool clear = r.config->getLong("CONFIG_RUF_CLEARONEXIT", 0) != 0;
  for (int i = 0; i < kRecentFileCount; ++i) {
    char key[40];
    std::snprintf(key, sizeof key, "CONFIG_RECENTUSEDFILE%02d", i);
    const char* path = r.settings.recentFiles[i];
    r.config->set(key, clear || !path ? "" : path);
  }
}

void releaseLogo() {
  LogoImage& logo = mainLogo();
  releaseBlock(logo.raster.data);
  releaseBlock(logo.header);
  logo = LogoImage{};
}

void releaseDisplayPalette() {
  ApplicationRecord& r = rec();
  releaseDisplayDitherBuffer();
  r.ditherBits = nullptr;
  r.ditherHeader = nullptr;
  r.ditherBitsSize = r.ditherBytesPerRow = 0;
  releaseBlock(r.cubeTable);
  if (r.cubePalette) GpiDeletePalette(r.cubePalette);
  r.cubePalette = 0;
}

// Writes the settings file; a failure is told in a box too, while the main window that owns it
// still stands (the store has told stderr and the debug log).
void saveSettingsFile(const KeyValueStore& config) {
  if (config.save()) return;
  const int error = errno ? errno : EIO;
  showMessageF(kMessageError, "FEHLERBEIMSPEICHER", "CONFIG_NOT_SAVED %s %s", config.path().c_str(),
               saveFailureReason(error, config.path()).c_str());
}

// The end after a failure of start-up: what exists goes, the window system is left.
int failStart(const char* reason) {
  ApplicationRecord& r = rec();
  std::fprintf(stderr, "virelmanta: %s\n", reason);
  if (r.mainFrame) WinDestroyWindow(r.mainFrame);
  r.mainFrame = r.mainClient = 0;
  if (r.messageQueue) WinDestroyMsgQueue(r.messageQueue);
  if (r.anchorBlock) WinTerminate(r.anchorBlock);
  r.messageQueue = r.anchorBlock = 0;
  return 1;
}

}  // namespace

void findProgramDirectory() {
  ApplicationRecord& r = rec();
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    r.programDirectory = directoryOf(exe);
  }
  // The file dialogs start where the program was started. The settings' place comes from the
  // command line, else the user's configuration directory (setDefaultConfigDirectory).
  r.configDirectory.clear();
  const std::string start = currentDirectory();
  r.loadDirectory = withSlash(start);
  r.saveDirectory = r.loadDirectory;
  r.settings.maskDirectory = r.loadDirectory;
}

void setDefaultConfigDirectory() {
  ApplicationRecord& r = rec();
  // The program's own directory is usually not writable, and the current folder is the user's
  // work: without a place of its own the program keeps its settings in memory.
  if (r.configDirectory.empty()) r.configDirectory = defaultConfigDirectory();
}

void parseCommandLine(int pass) {
  ApplicationRecord& r = rec();
  SettingsBlock& s = r.settings;
  if (s.argc <= 1) return;
  std::string refused;  // a line for each argument of pass 1 that names no readable file
  int32_t listed = 0, untold = 0;  // lines in refused, and refused arguments beyond them
  // A box shows at most 1023 bytes and what fits on the screen: the list keeps to whole lines
  // within both, with room for the sentence before it and the count of the rest after it.
  constexpr size_t kListBytes = 1023 - 224;
  constexpr int32_t kListLines = 15;
  for (int32_t i = 1; i < s.argc; ++i) {
    const char* arg = s.argv[i];
    if (!arg) continue;
    if (isOption(arg, "-DEUTSCH")) {
      if (pass == 0) s.language = 2;
    } else if (isOption(arg, "-ENGLISH")) {
      if (pass == 0) s.language = 1;
    } else if (isOption(arg, "-CONFIGPATH") && valueAfter(i)) {
      const std::string value = valueAfter(i++);
      if (pass != 0) continue;
      // A directory, or a file inside the wanted directory.
      if (isDirectory(value.c_str())) {
        r.configDirectory = value;
      } else {
        const std::string dir = directoryOf(value);
        if (!dir.empty() && isDirectory(dir.c_str())) r.configDirectory = dir;
      }
      while (r.configDirectory.size() > 1 && r.configDirectory.back() == '/')
        r.configDirectory.pop_back();
    } else if ((isOption(arg, "-CRYPT") || isOption(arg, "-CRYPTOFFSET")) && valueAfter(i)) {
      ++i;
    } else if (pass == 1) {
      // Found at the tick, not at the start: a file may be gone by then.
      const FileProblem problem = readableFileProblem(arg);
      if (problem == FILE_PROBLEM_NONE) {
        const long addToRecent = r.config ? r.config->getLong("CONFIG_RUF_LOADCMD", 1) : 1;
        loadPicture(r.mainClient, arg, 1, static_cast<int32_t>(addToRecent));
      } else {
        const char* key = fileProblemKey(problem);
        const std::string line = "\n" + pathForMessage(arg) + ": " +
                                 (r.dictionary ? r.dictionary->getOr(key, key) : key);
        if (untold == 0 && listed < kListLines && refused.size() + line.size() <= kListBytes) {
          refused += line;
          ++listed;
        } else {
          ++untold;
        }
      }
    }
  }
  // One message for all the arguments that name no file to read; the others opened.
  if (untold > 0)
    showMessageF(kMessageError, "KOMMANDOZEILE_TITEL", "KOMMANDOZEILE_NICHT_GEOEFFNET_WEITERE %s %d",
                 refused.c_str(), static_cast<int>(untold));
  else if (!refused.empty())
    showMessageF(kMessageError, "KOMMANDOZEILE_TITEL", "KOMMANDOZEILE_NICHT_GEOEFFNET %s",
                 refused.c_str());
}

MRESULT languageDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      SWP swp{};
      WinQueryWindowPos(hwnd, &swp);
      const ApplicationRecord& r = rec();
      WinSetWindowPos(hwnd, HWND_TOP, (r.screenWidth - swp.cx) / 2, (r.screenHeight - swp.cy) / 2,
                      0, 0, SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER | SWP_MOVE);
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
    case WM_COMMAND: {
      const USHORT id = SHORT1FROMMP(mp1);
      if (id != 1403 && id != 1406) break;
      rec().settings.language = id == 1403 ? 1 : 2;
      WinDismissDlg(hwnd, 1);
      return 0;
    }
    default: break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void chooseLanguage() {
  ApplicationRecord& r = rec();
  SettingsBlock& s = r.settings;
  if (s.language == 0 && r.config)
    s.language = static_cast<int32_t>(r.config->getLong("CONFIG_LANGUAGE", 0, 0, 2));
  if (s.language == 0) WinDlgBox(HWND_DESKTOP, r.mainFrame, languageDialogProc, 0, 1400, nullptr);
  if (s.language != 1 && s.language != 2) s.language = 0;
  delete r.dictionary;
  r.dictionary =
      new (std::nothrow) KeyValueStore(s.language == 2 ? germanDictionary : englishDictionary);
  setStandardDialogTexts(r.dictionary);
  // The queues were read before the language was known: again, for the built-in queue's name.
  if (printerState().printerOk && freePrinterQueues()) s.noPrinter = initPrinter(r.anchorBlock) ? 0 : 1;
  if (r.config) r.config->setLong("CONFIG_LANGUAGE", s.language);
}

void showWhatsNew() {
  ApplicationRecord& r = rec();
  if (!r.config || !r.config->getLong("CONFIG_WHATSNEW251", 1) || !r.messageDialog) return;
  MessageRequest request{};
  request.title = "ALERT_WHATSNEW_TITLE";
  request.text = "";
  request.longText = "WHATSNEW_README";
  request.button1 = "ALERT_WHATSNEW_OK";
  request.button2 = "";
  request.button3 = "";
  request.check1 = 0;
  request.check1Label = "ALERT_WHATSNEW_REPEAT";
  request.check2Label = "";
  r.messageDialog->ask(&request);
  if (request.check1) r.config->setLong("CONFIG_WHATSNEW251", 0);
}

HAPP startExternalProgram(const char* program, const char* parameters, const char* directory,
                          const char*, ULONG programType, int32_t onTop, HWND notify,
                          const char* errorFile) {
  PROGDETAILS details{};
  details.pszErrorFile = const_cast<PSZ>(errorFile);
  details.Length = sizeof details;
  details.progt.progc = programType >= 1 && programType <= 20 ? programType : PROG_DEFAULT;
  details.progt.fbVisible = SHE_VISIBLE;
  details.pszTitle = nullptr;
  details.pszExecutable = const_cast<PSZ>(program);
  details.pszParameters = const_cast<PSZ>(parameters);
  details.pszStartupDir = const_cast<PSZ>(directory);
  details.swpInitial.hwndInsertBehind = onTop ? HWND_TOP : HWND_BOTTOM;  // no meaning here
  const HAPP app =
      WinStartApp(notify, &details, nullptr, nullptr, SAF_INSTALLEDCMDLINE | SAF_STARTCHILDAPP);
  if (app) return app;
  const ERRORID error = WinGetLastError(rec().anchorBlock);
  char text[512];
  std::snprintf(text, sizeof text, "Program failed: %s\n%s",
                std::strerror(static_cast<int>(error & 0xFFFF)), program ? program : "");
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "", 0, MB_ENTER | MB_ERROR);
  return 0;
}

int startProgram(int argc, char** argv) {
  ApplicationRecord& r = rec();
  r.reset();
  r.panelFontName = "WarpSans";
  SettingsBlock& s = r.settings;
  s.scanPhase = -1;
  s.argc = argc;
  s.argv = argv;
  s.safetyScroll = 0;
  s.maskPaintBlackWhite = 1;
  if (!displayAvailable())
    return failStart(
        "no display to open the main window on (DISPLAY is not set); set VIRELMANTA_HOST=headless "
        "to run without one");
  r.anchorBlock = WinInitialize(0);
  if (!r.anchorBlock) return failStart("the window system could not be initialised");
  r.messageQueue = WinCreateMsgQueue(r.anchorBlock, 0);
  if (!r.messageQueue) return failStart("the message queue could not be created");
  installMessageBoxes();
  registerDialogTemplates();
  registerProgramPointers();
  registerToolIcons();
  if (!initPrinter(r.anchorBlock)) {
    s.noPrinter = 1;
    WinAlarm(HWND_DESKTOP, WA_ERROR);
  } else {
    s.noPrinter = 0;
  }
  s.brushStep = 10;
  s.bwThreshold = 128;
  findProgramDirectory();
  parseCommandLine(0);
  setDefaultConfigDirectory();
  s.currentPicture = nullptr;
  WinRegisterClass(r.anchorBlock, kMainWindowClass, mainWindowProc, CS_SIZEREDRAW, 0);
  WinRegisterClass(r.anchorBlock, kPictureWindowClass, pictureWindowProc, CS_SIZEREDRAW, 0);
  r.statusLine = 0;
  r.layoutReady = 0;
  s.pngAdam7 = 0;
  s.pngCompression = -1;
  // Both sizing borders, so that at the least size the client keeps a height of 0 or more.
  r.minFrameHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                     2 * WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                FCF_MAXBUTTON | FCF_TASKLIST | FCF_ICON;
  HWND client = 0;
  const HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kMainWindowClass, "--", 0, 0, 1, &client);
  if (!frame || !client) return failStart("the main window could not be created");
  r.mainFrame = frame;
  r.mainClient = client;
  placeMainFrame();
  r.toolWindow = new (std::nothrow) ToolWindow;
  r.statusLine = WinLoadDlg(frame, frame, InfoBar::dialogProc, 0, STATUS_LINE_TEMPLATE, nullptr);
  r.layoutReady = 1;
  layoutMainWindow();
  InfoBar::showPixel(0, 0, nullptr);
  if (r.toolWindow) r.toolWindow->updateZoomDisplay();
  setTitle();
  return 0;
}

void runMessageLoop() {
  QMSG msg;
  while (WinGetMsg(rec().anchorBlock, &msg, 0, 0, 0)) WinDispatchMsg(rec().anchorBlock, &msg);
}

int shutDown() {
  ApplicationRecord& r = rec();
  // 1. The picture windows, oldest-active first; Esc at a question or a failed or cancelled
  // save ends the Quit there and keeps the program running.
  if (closeAllPictureWindows(true) > 0) return 1;
  // 2. and 3. The host's window goes before the panels shown in it.
  deleteObject(r.bubbleHelp);
  if (ToolDialogHost* host = r.settings.toolDialogHost; host && host->window())
    WinDestroyWindow(host->window());
  deleteDialogObjects();
  // 4. to 7.
  freePrinterQueues();
  releaseDisplayPalette();
  if (r.config) {
    storeSettings(*r.config, r.settings);
    storeRecentFiles();
    // 8.
    saveSettingsFile(*r.config);
  }
  clearRecentFiles(0);
  // 9. and 10.
  if (r.config) r.config->clear();
  if (r.dictionary) r.dictionary->clear();
  deleteObject(r.debugPanel);
  // Static objects release blocks after main returns, when nothing is left to log to.
  beginMemoryShutdown();
  memoryHooks().startReleaseTimer = nullptr;
  waitPointerHooks() = WaitPointerHooks();
  // 11. The frame before the queue its windows belong to.
  if (r.mainFrame) WinDestroyWindow(r.mainFrame);
  r.mainFrame = r.mainClient = r.statusLine = 0;
  if (r.frameAccelTable) WinDestroyAccelTable(r.frameAccelTable);
  r.frameAccelTable = 0;
  if (r.messageQueue) WinDestroyMsgQueue(r.messageQueue);
  r.messageQueue = 0;
  releaseLogo();
  deleteObject(r.config);
  deleteObject(r.dictionary);
  setStandardDialogTexts(nullptr);
  messageBoxHooks().dictionary = nullptr;
  messageBoxHooks().mainFrame = nullptr;
  menuHooks() = MenuHooks{};
  WinTerminate(r.anchorBlock);
  r.anchorBlock = 0;
  return 0;
}

int runProgram(int argc, char** argv) {
  if (startProgram(argc, argv) != 0) return 1;
  do runMessageLoop();
  while (shutDown() != 0);
  return 0;
}
