// The file settings: JPEG quality and records, BMP flavour, conversion on loading, PNG options
// and the file icon, edited on a working copy and stored in the settings block on OK.
#pragma once

#include <cstdint>

#include "app/dialog.h"

// The twelve settings the dialog edits, in the settings block's ranges.
struct FileSettings {
  uint8_t jpegQuality = 75;
  int32_t jpegProgressive = 0;
  int32_t jpegAnimation = 0;
  int32_t writeOs2Bmp = 1;
  int32_t fileExpand = 0;
  int32_t pngAdam7 = 0;
  int32_t pngBackground = 0;
  int32_t pngCompression = -1;  // the codec's default until a level is chosen
  int32_t pngMaskToAlpha = 1;
  int32_t pngAlphaToMask = 0;
  int32_t createFileIcon = 0;
  int32_t fileIconSize = 32;
};

class FileSettingsDialog : public ModalDialog {
 public:
  FileSettingsDialog();
  ~FileSettingsDialog() override;
  // Runs the dialog unless it is open already: 1 after OK, 0 after Cancel or when open.
  ULONG show();

  void init() override;
  void afterRun() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  void showValues();
  // The spin button's value clamped to the range; correct writes a corrected value back.
  LONG spinValue(ULONG control, LONG maximum, LONG minimum, bool correct);
  FileSettings work;
  bool showing = false;  // the controls are being filled: their notifications change nothing
};
