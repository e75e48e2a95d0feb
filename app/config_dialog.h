// The general settings dialog: defaults for new pictures, undo steps, autozoom, the mask
// painting colour, warnings, bubble help and its font, the dialog font, scrolling, the language
// and the black-and-white threshold, edited on a copy that OK writes back.
#pragma once

#include <cstdint>

#include "app/dialog.h"
#include "picture/raster.h"

class ColorField;

class ConfigDialog : public ModalDialog {
 public:
  static constexpr ULONG kTemplateId = 1300;
  enum : ULONG {
    kOk = 1315, kDefault = 1316, kCancel = 1317, kGroupNew = 1329, kGroupMask = 1301, kMaskColorText = 1302,
    kMaskColorPlace = 1303, kMaskColorView = 1304, kUseMask = 1311, kShowMask = 1312, kIntensityText = 1319,
    kIntensity = 1318, kGroupTool = 1325, kUseTempMask = 1310, kGroupUndo = 1320, kUndoSteps = 1322,
    kGroupZoom = 1323, kZoomNew = 1324, kGroupMaskPaint = 1328, kMaskPaint = 1330, kGroupWarning = 1331,
    kWarnPicture = 1332, kWarnMask = 1333, kWarnLasso = 1334, kGroupBubble = 1306, kBubbleAlways = 1326,
    kBubbleShortcut = 1327, kBubbleFont = 1336, kGroupDialogFont = 1337, kDialogFont = 1338, kGroupScroll = 1339,
    kScrollFast = 1341, kScrollSafe = 1342, kGroupLanguage = 1321, kGerman = 1335, kEnglish = 1340,
    kGroupThreshold = 1343, kThreshold = 1344,
  };

  ConfigDialog();
  ~ConfigDialog() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  // The colour field and the copy of the settings.
  void init() override;
  void afterRun() override;

 private:
  struct Font {
    char face[32];
    LONG size;
    LONG emHeight;
  };
  void refresh();
  void apply();
  void setDefaults();
  void chooseFontFor(Font& font, LONG largest);
  // The spin button's number clamped to the range; with correct, the field shows it then.
  LONG readSpin(ULONG id, LONG minimum, LONG maximum, bool correct);
  void readSpins(bool correct);
  static void readFont(Font& font, const char* faceKey, const char* sizeKey, const char* heightKey, LONG largest);

  ColorField* maskField = nullptr;
  ColorValue defaultMaskColor;
  int32_t undoSteps = 0;
  int32_t zoomNewPictures = 0;
  int32_t useTempMask = 0;
  uint8_t maskIntensity = 0;
  int32_t useMask = 0;
  uint8_t showMask = 0;
  int32_t bubbleHelp = 0;
  int32_t maskBlackWhite = 0;
  int32_t pictureWarning = 0;
  int32_t maskWarning = 0;
  int32_t lassoWarning = 0;
  Font bubbleFont{};
  Font panelFont{};
  int32_t safeScrolling = 0;
  int32_t language = 0;
  uint8_t threshold = 0;
  int refreshing = 0;
};
