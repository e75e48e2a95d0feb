// The scan dialog: resolution, scan mode and scan area (typed in millimetres, inches or
// scanner pixels, or drawn on the preview), the preview scan, and the start of the external
// scanner program with a parameter line whose placeholders carry the area and resolution.
#pragma once

#include <cstdint>

#include "app/dialog.h"
#include "app/view.h"
#include "picture/raster.h"

class SelectView;

// The values the placeholders of a parameter line carry.
struct ScanArea {
  int32_t xResolution = 300;  // dots per inch
  int32_t yResolution = 300;
  double xPosition = 0.0;     // inches from the left edge of the scanner's area
  double yPosition = 0.0;     // inches from its top edge
  double width = 8.5;         // inches
  double height = 13.0;
};

// Copies the parameter line into output (size bytes), each placeholder ("@XPIXPOS@",
// "@XMMPOS@", ..., "@XDPI@", "@YDPI@") replaced by its value; an "@" that starts none is copied.
// A line whose expansion reaches size - 100 characters is cut there. 0 (and an empty output)
// for a missing or empty line or no room; else 1.
int32_t expandScanPlaceholders(const ScanArea& area, const char* line, char* output, int32_t size);

class ScanDialog : public ModalDialog, public ControlListener {
 public:
  ScanDialog();
  ~ScanDialog() override;
  // Runs the dialog; brings it to the front when it is open already.
  void show();
  // Shows the preview scan's picture file in the preview; 1 when shown. Only while the dialog
  // is open.
  int32_t loadPrescan();

  virtual void refreshControls();
  // The selection of the preview in preview pixels: the area follows it.
  void selectionChanged(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) override;

  void init() override;
  void afterRun() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  void readSettings();
  void buildPreview();
  // After the scanner settings were left with OK.
  void takeNewMaximum();
  // The area's values put on the preview's pixel grid and read back from it.
  void updateSelection();
  void recomputeScales();
  // The typed value of an area field in inches.
  double readValue(ULONG control);
  // Takes what the focused field or spin button holds, as leaving it would.
  void takeFocusedValue();
  void takeValueOf(ULONG control);
  void startProgram(bool preview);
  void deletePreview();

  SelectView* preview = nullptr;
  Raster previewRaster;  // its pixels belong to the preview view
  int32_t areaWidth = 0, areaHeight = 0;
  int32_t previewWidth = 1, previewHeight = 1;
  ScanArea area;
  double xScale = 1.0, yScale = 1.0;  // scanner pixels per preview pixel
  double maxWidth = 8.5, maxHeight = 13.0;
  uint8_t unit = 0;  // 0 millimetres, 1 inches, 2 pixels
  int32_t sameResolution = 1;
  char program[2049] = {};
  char parameters[2049] = {};
  char directory[2049] = {};
};
