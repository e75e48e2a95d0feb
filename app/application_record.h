// The one record of the running program: window handles, menus, the lists of open pictures,
// dialogs and views, the configuration store and the dictionary, one object of each dialog and
// panel class, the mouse pointers, display data and the current settings.
#pragma once

#include <cstdint>
#include <string>

#include "app/picture_window_list.h"
#include "base/ptr_list.h"
#include "picture/blit.h"
#include "picture/raster.h"
#include "platform/pm_types.h"

class KeyValueStore;
class Menu;
class Dialog;
class PersistentDialog;
class View;
class ToolDialogHost;
class BrushSet;
// The dialog and panel classes, one object each for the whole run.
class FontPanel;
class FloodFill;
class FloodFillDialog;
class DebugPanel;
class EmptyPictureDialog;
class ConvertDialog;
class LassoDialog;
class FreeStamp;
class StampDialog;
class PrintDialog;
class PagePrintDialog;
class OverviewDialog;
class ClutDialog;
class BrushDialog;
class ColorChooser;
class RotateDialog;
class MirrorDialog;
class BorderDialog;
class SizeDialog;
class KontrastDialog;
class ColorReplaceDialog;
class ConfigDialog;
class NewWindowDialog;
class FileSettingsDialog;
class MultiPictureDialog;
class RecentFilesDialog;
class MessageDialog;
class AccDialog;
class BubbleHelp;
class AboutDialog;
class ScanSettingsDialog;
class ScanDialog;
class ToolWindow;
class AnimationDialog;
class MapDialog;

// The registry of every dialog object, in the order of their construction.
using DialogList = PtrList<Dialog*>;

// Number of recently used files kept.
constexpr int kRecentFileCount = 10;

// Bits of SettingsBlock::keepHsv (KEEP_HUE, KEEP_SATURATION, KEEP_VALUE of the blits); the three
// are never all set.

// The current settings and a few shared state fields. The fields with a configuration key are
// read (and clamped to the ranges their dialogs allow) when the main window is created, and
// written back at the end of the run.
struct SettingsBlock {
  std::string maskDirectory;      // start directory of the mask file dialogs
  PictureWindow* currentPicture;  // the active picture window, or null
  PictureWindow* windowToRaise;   // brought to the top on the next tick of timer 14
  int32_t argc;
  char** argv;
  int32_t safetyScroll;  // "SAFETYSCROLL"
  ToolDialogHost* toolDialogHost;
  ColorValue foreColor;       // "RED_FORE", "GREEN_FORE", "BLUE_FORE"
  ColorValue backColor;       // "RED_BACK", ...
  ColorValue maskColor;       // "RED_MASK", ...
  const char* newNamePrefix;  // the dictionary text of "neu_"
  int32_t newNameCounter;
  int32_t maxUndoSteps;                 // "CONFIG_MAXUNDOSTEP"
  int32_t zoomNewPictures;              // "CONFIG_ZOOMNEWPIC"
  int32_t useTempMask;                  // "CONFIG_USETMPMASK"
  int32_t maskPaintBlackWhite;          // 1 each start
  uint8_t lassoFillIntensity;           // "CONFIG_LASSOFILLINTENS", 1..100
  int32_t lassoAntialias;               // "CONFIG_LASSOLASSOANTIALIAS"
  int32_t autoMask;                     // "CONFIG_AUTOMASK"
  int32_t deleteMask;                   // "CONFIG_DELMASK"
  uint8_t stampIntensity;               // "CONFIG_STAMPINTENS", 1..100
  int32_t keepHsv;                      // KEEP_* bits; cleared at every start
  uint8_t maskIntensity;                // "CONFIG_MASKINTENS"
  int32_t useMask;                      // "CONFIG_USEMASK"
  uint8_t showMask;                     // "CONFIG_SHOWMASKPIC"
  uint8_t jpegQuality;                  // "CONFIG_JPEGFACTOR"
  int32_t jpegProgressive;              // "CONFIG_JPEGPROGRESSIVE"
  int32_t jpegAnimation;                // "CONFIG_JPEGANIMATION"
  int32_t writeOs2Bmp;                  // "CONFIG_WRITEOS2BMPS"
  int32_t fileExpand;                   // "CONFIG_FILEEXPAND"
  int32_t pngAdam7;                     // "CONFIG_PNGADAM7"
  int32_t pngCompression;               // "CONFIG_PNGCOMPRESSION", -1 the library default
  int32_t pngBackground;                // "CONFIG_PNGBACKGROUND"
  int32_t pngMaskToAlpha;               // "CONFIG_PNGMASK2ALPHA"
  int32_t pngAlphaToMask;               // "CONFIG_PNGALPHA2MASK"
  int32_t createFileIcon;               // "CONFIG_CREATEFILEICON"
  int32_t fileIconSize;                 // "CONFIG_FILEICONSIZE"
  int32_t bubbleHelp;                   // "CONFIG_USEBUBBLEHELP"
  int32_t closePanelsByEsc;             // "CONFIG_CLOSEPANELBYESC"
  int32_t newWindowSizing;              // "CONFIG_NEWWINSIZING"
  int32_t newWindowRotating;            // "CONFIG_NEWWINROTATING"
  int32_t newWindowMirroring;           // "CONFIG_NEWWINMIRROWING"
  int32_t newWindowLassoFilling;        // "CONFIG_NEWWINLASSOFILLING"
  int32_t newWindowBrightness;          // "CONFIG_NEWWINBRIGHTNESSETTING"
  int32_t newWindowConverting;          // "CONFIG_NEWWINKONVERTING"
  int32_t pictureModifiedWarning;       // "CONFIG_PICMODIFIEDWARNING"
  int32_t maskModifiedWarning;          // "CONFIG_MASKMODIFIEDWARNING"
  int32_t lassoModifiedWarning;         // "CONFIG_LASSOMODIFIEDWARNING"
  int32_t brushStep;                    // "BRUSH_STEP", percent of the brush size
  int32_t language;                     // 0 not chosen, 1 English, 2 German
  uint8_t bwThreshold;                  // "CONFIG_BW_THRESHOLD"
  int32_t noPrinter;                    // 1 when no printer queue was found at start
  int32_t scanPhase;                    // -1 none, 0 prescan running, 1 scan running
  HAPP prescanProgram;                  // the running preview scan's program, 0 none
  HAPP scanProgram;                     // the running scan's program, 0 none
  char* recentFiles[kRecentFileCount];  // memory-manager strings or null, most recent first
};

struct ApplicationRecord {
  ApplicationRecord();
  ~ApplicationRecord();
  ApplicationRecord(const ApplicationRecord&) = delete;
  ApplicationRecord& operator=(const ApplicationRecord&) = delete;
  // Gives every field but the lists its value before main's defaults: zero, null, empty.
  void reset();

  HAB anchorBlock;
  HMQ messageQueue;
  HWND mainFrame;
  HWND mainClient;
  HWND statusLine;
  HWND modalDialogWindow;
  HWND fileDialogWindow;  // the open file dialog, 0 while none runs
  int32_t cascadeOffsetX;
  int32_t cascadeOffsetY;
  HACCEL frameAccelTable;
  Menu* frameMenu;    // shortcuts stored under "CONFIG_FRAMEACCTABLE"
  Menu* pictureMenu;  // shortcuts stored under "CONFIG_CLIENTACCTABLE"
  int32_t minClientWidth;
  int32_t minFrameHeight;
  int32_t statusLineHeight;
  int32_t statusTextHeight;
  int32_t statusTextMargin;
  int32_t layoutReady;
  int32_t startupComplete;
  int32_t screenWidth;
  int32_t screenHeight;
  int32_t screenColors;
  HPAL cubePalette;
  ColorValue* cubeTable;  // memory-manager block of 256 colour values
  int32_t cubeCount;

  PictureWindowList pictureWindows;
  int32_t placingAll;
  PtrList<PersistentDialog*> persistentDialogs;
  DialogList dialogs;
  PtrList<View*> views;
  PtrList<void*> guardedAllocations;

  BrushSet* brushSet;
  // Each object is null while it does not exist; every user tests its pointer.
  FontPanel* fontPanel;
  FloodFill* floodFill;
  FloodFillDialog* floodFillDialog;
  DebugPanel* debugPanel;
  EmptyPictureDialog* emptyPictureDialog;
  ConvertDialog* convertDialog;
  LassoDialog* lassoDialog;
  FreeStamp* freeStamp;
  StampDialog* stampDialog;
  PrintDialog* printDialog;
  PagePrintDialog* pagePrintDialog;
  OverviewDialog* overviewDialog;
  ClutDialog* clutDialog;
  BrushDialog* brushDialog;
  ColorChooser* colorChooser;
  RotateDialog* rotateDialog;
  MirrorDialog* mirrorDialog;
  BorderDialog* borderDialog;
  SizeDialog* sizeDialog;
  KontrastDialog* kontrastDialog;
  ColorReplaceDialog* colorReplaceDialog;
  ConfigDialog* configDialog;
  NewWindowDialog* newWindowDialog;
  FileSettingsDialog* fileSettingsDialog;
  MultiPictureDialog* multiPictureDialog;
  RecentFilesDialog* recentFilesDialog;
  MessageDialog* messageDialog;
  AccDialog* accDialog;
  BubbleHelp* bubbleHelp;
  AboutDialog* aboutDialog;
  ScanSettingsDialog* scanSettingsDialog;
  ScanDialog* scanDialog;
  ToolWindow* toolWindow;
  AnimationDialog* animationDialog;
  MapDialog* mapDialog;

  KeyValueStore* config;
  const char* panelFontName;  // "WarpSans" when "CONFIG_PANELFONT" is absent
  KeyValueStore* dictionary;
  PictureWindow* outlineWindow;  // the window a shape outline is drawn in now

  HPOINTER arrowPointer;
  HPOINTER pointer2001;  // brushes
  HPOINTER waitPointer;
  HPOINTER movePointer;
  HPOINTER sizeNWSEPointer;
  HPOINTER sizeNESWPointer;
  HPOINTER sizeWEPointer;
  HPOINTER sizeNSPointer;
  HPOINTER unusedPointer;  // stays 0
  HPOINTER pointer2002;    // zoom in
  HPOINTER pointer2003;    // zoom out
  HPOINTER pointer2004;    // colour pick
  HPOINTER pointer2005;    // stamp fill
  HPOINTER pointer2006;    // flood fill
  HPOINTER illegalPointer;
  HPOINTER pointer2008;  // exact placement
  HPOINTER pointer2009;  // moving a view's contents
  HPOINTER pointer2010;  // rotation
  HPOINTER pointer2011;  // link

  BYTE* displayScratch;  // shared output buffer of picture painting
  size_t displayScratchSize;
  BYTE* ditherHeader;  // 256-colour displays: 100 x 100 x 8 header and the cube palette
  BYTE* ditherBits;
  int32_t ditherBitsSize;
  int32_t ditherBytesPerRow;

  std::string programDirectory;  // the program's own, from /proc/self/exe
  std::string configDirectory;   // without a trailing '/'
  std::string loadDirectory;     // with a trailing '/'
  std::string saveDirectory;     // with a trailing '/'
  SettingsBlock settings;
};

// The program's one record. Built on first use after the deferred-release list (and so after
// the memory manager), so that it is destroyed before them whatever the order of the files.
ApplicationRecord& applicationRecord();

// The built-in logo as the main window shows it: 247 x 96 true-colour pixels with the key
// colours replaced by the dialog background, or dithered on a 256-colour screen.
struct LogoImage {
  Raster raster;
  BYTE* header;  // memory-manager block: the bitmap header for GpiDrawBits
};
LogoImage& mainLogo();
