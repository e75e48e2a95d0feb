/*
 * Provides the single record of application-wide state that the dialogs reach through
 * applicationRecord(), and a second shared object through mainLogo(). Both are built on first use
 * and then returned by reference, so a change made through one call is seen through the next.
 * reset() gives the record its starting values and serves the constructor too; it does not touch
 * the logo.
 */
#include "app/application_record.h"

#include "base/ref_counted.h"

ApplicationRecord::ApplicationRecord() { reset(); }

// The raw pointers and handles are not followed here: just the member objects, such as the strings
// and lists, are torn down.
ApplicationRecord::~ApplicationRecord() = default;

void ApplicationRecord::reset() {
  // Field by field: the lists are objects with virtual tables and keep their own state.
  anchorBlock = 0;
  // Handles and pointers are merely set to zero, here and below. Nothing is destroyed or freed, so
  // whoever owns them must do that before a later reset.
  messageQueue = 0;
  mainFrame = mainClient = statusLine = modalDialogWindow = fileDialogWindow = 0;
  cascadeOffsetX = cascadeOffsetY = 0;
  frameAccelTable = 0;
  frameMenu = pictureMenu = nullptr;
  minClientWidth = minFrameHeight = statusLineHeight = statusTextHeight = statusTextMargin = 0;
  layoutReady = startupComplete = 0;
  screenWidth = screenHeight = screenColors = 0;
  cubePalette = 0;
  cubeTable = nullptr;
  cubeCount = 0;
  placingAll = 0;
  brushSet = nullptr;
  fontPanel = nullptr;
  floodFill = nullptr;
  floodFillDialog = nullptr;
  debugPanel = nullptr;
  emptyPictureDialog = nullptr;
  convertDialog = nullptr;
  lassoDialog = nullptr;
  freeStamp = nullptr;
  stampDialog = nullptr;
  printDialog = nullptr;
  pagePrintDialog = nullptr;
  overviewDialog = nullptr;
  clutDialog = nullptr;
  brushDialog = nullptr;
  colorChooser = nullptr;
  rotateDialog = nullptr;
  mirrorDialog = nullptr;
  borderDialog = nullptr;
  sizeDialog = nullptr;
  kontrastDialog = nullptr;
  colorReplaceDialog = nullptr;
  configDialog = nullptr;
  newWindowDialog = nullptr;
  fileSettingsDialog = nullptr;
  multiPictureDialog = nullptr;
  recentFilesDialog = nullptr;
  messageDialog = nullptr;
  accDialog = nullptr;
  bubbleHelp = nullptr;
  aboutDialog = nullptr;
  scanSettingsDialog = nullptr;
  scanDialog = nullptr;
  toolWindow = nullptr;
  animationDialog = nullptr;
  mapDialog = nullptr;
  config = nullptr;
  panelFontName = nullptr;
  dictionary = nullptr;
  outlineWindow = nullptr;
  arrowPointer = pointer2001 = waitPointer = movePointer = 0;
  sizeNWSEPointer = sizeNESWPointer = sizeWEPointer = sizeNSPointer = unusedPointer = 0;
  pointer2002 = pointer2003 = pointer2004 = pointer2005 = pointer2006 = 0;
  illegalPointer = pointer2008 = pointer2009 = pointer2010 = pointer2011 = 0;
  displayScratch = nullptr;
  // The size goes to zero with its buffer, so that it does not go on describing memory the record
  // no longer points to.
  displayScratchSize = 0;
  ditherHeader = ditherBits = nullptr;
  ditherBitsSize = ditherBytesPerRow = 0;
  programDirectory.clear();
  configDirectory.clear();
  loadDirectory.clear();
  saveDirectory.clear();
  // A fresh block replaces all settings at once, so a member added to SettingsBlock needs no line
  // of its own here.
  settings = SettingsBlock{};
}

ApplicationRecord& applicationRecord() {
  // The deferred-release list (and through it the memory manager) first, so that both outlive
  // the record.
  deferredReleaseList();
  static ApplicationRecord record;
  return record;
}

LogoImage& mainLogo() {
  static LogoImage logo{};
  return logo;
}
