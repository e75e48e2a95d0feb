// The print dialog: one picture on one page, placed and sized by coordinates, buttons or by
// dragging it in the page preview, with copies and a print gamma. The print job goes through
// the printer layer; position and zoom are remembered in the picture window record.
//
// Positions and sizes on the page are kept in thousandths of a printer device pixel
// (milli-pixels), origin at the page's lower left corner, y upwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/dialog.h"
#include "app/view.h"
#include "picture/raster.h"
#include "platform/pm.h"

class SliderView;
struct PictureWindow;

// Control ids of template 900.
enum : USHORT {
  PRT_DIALOG = 900,
  PRT_ID_PRINT = 901,
  PRT_ID_CANCEL = 902,
  PRT_ID_LABEL_PRINTER = 903,
  PRT_ID_SETTINGS = 904,
  PRT_ID_PRINTERS = 905,
  PRT_ID_FULL_PAGE = 906,
  PRT_ID_PAGE_VIEW = 907,
  PRT_ID_UNIT_PIXEL = 908,
  PRT_ID_PAGE_SIZE = 909,
  PRT_ID_LABEL_SIZE_X = 910,
  PRT_ID_SIZE_X = 911,
  PRT_ID_SIZE_Y = 912,
  PRT_ID_LABEL_SIZE_Y = 913,
  PRT_ID_UNIT_MM = 914,
  PRT_ID_LABEL_ZOOM_X = 915,
  PRT_ID_ZOOM_X = 916,
  PRT_ID_ZOOM_Y = 917,
  PRT_ID_LABEL_ZOOM_Y = 918,
  PRT_ID_PAGE_VIEW_ROOM = 919,
  PRT_ID_LABEL_UNIT = 920,
  PRT_ID_LABEL_POS_X = 921,
  PRT_ID_POS_X = 922,
  PRT_ID_POS_Y = 923,
  PRT_ID_LABEL_POS_Y = 924,
  PRT_ID_GROUP_POS = 925,
  PRT_ID_SHOW_PICTURE = 926,
  PRT_ID_COPIES = 927,
  PRT_ID_LABEL_OVERVIEW = 928,
  PRT_ID_MODE_SIZE = 929,
  PRT_ID_MODE_ZOOM = 930,
  PRT_ID_PROPORTIONAL = 931,
  PRT_ID_TOP = 932,
  PRT_ID_BOTTOM = 933,
  PRT_ID_LEFT = 934,
  PRT_ID_RIGHT = 935,
  PRT_ID_GROUP_SIZE = 936,
  PRT_ID_CENTRE = 937,
  PRT_ID_100_PERCENT = 938,
  PRT_ID_GROUP_COPIES = 939,
  PRT_ID_FRAME = 940,
  PRT_ID_USE_GAMMA = 941,
  PRT_ID_GAMMA_1 = 942,
  PRT_ID_GAMMA_PLUS = 943,
  PRT_ID_GAMMA_ROOM = 944,
  PRT_ID_GAMMA_MINUS = 945,
  PRT_ID_GAMMA_GROUP = 946,
  PRT_ID_GAMMA_SLIDER = 947,
};

// The hit test codes of the preview: 0 outside, 1 lower left corner, 2 left edge, 3 upper left
// corner, 4 top edge, 5 upper right corner, 6 right edge, 7 lower right corner, 8 bottom edge,
// 9 inside.
enum : LONG { HIT_NONE = 0, HIT_INSIDE = 9 };

class PrintDialog : public ModalDialog, public ValueFormatter {
 public:
  PrintDialog();
  ~PrintDialog() override;

  // Prints the record, or the active picture window with null: the dismiss code, 1 printed,
  // 0 cancelled or refused. The record is forgotten before it returns.
  int32_t printPicture(PictureWindow* record);
  // The picture window's print command.
  int32_t printActivePicture();

  void init() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  // The window's close message is ignored; Esc ends the dialog through close.
  void onClose(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void close() override;
  void afterRun() override;

  // The gamma slider's text and change notification.
  void formatValue(LONG value, char* buffer, size_t size, SliderView* slider) override;
  void valueChanged(SliderView* slider) override;

  // Takes the layout over from the printer (printerQuery), the controls (fromControls) or the
  // picture record (init), in this order.
  void computeLayout(PictureWindow* picture, int fromControls, int printerQuery, int init);
  // Refreshes every control from the fields (the copies excepted), the page size text included.
  void updatePageSizeText();
  // Milli-pixels in the shown unit, for the axis of that resolution.
  LONG toShownUnit(LONG milliPixels, LONG resolution) const;

  // The page preview (window 907).
  MRESULT pageViewHandler(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  static LONG hitTestPicture(POINTL point, const RECTL& rect);
  void drawPictureRect(HPS ps, int show, const RECTL& rect);

  // Read by the tests and the preview.
  HWND pageViewWindow() const { return pageView; }
  PictureWindow* picture() const { return picture_; }
  RECTL pageRectangle() const { return pageRect; }
  LONG printX() const { return printX_; }
  LONG printY() const { return printY_; }
  LONG printWidth() const { return printWidth_; }
  LONG printHeight() const { return printHeight_; }
  LONG pageWidth() const { return pageWidth_; }
  LONG pageHeight() const { return pageHeight_; }
  double zoomX() const { return zoomX_; }
  double zoomY() const { return zoomY_; }
  int32_t proportionalMode() const { return proportional; }

 private:
  // The preview's messages (page_preview.cpp).
  void onPreviewPaint(HWND window);
  void onPreviewButtonDown(HWND window, LONG x, LONG y);
  void onPreviewMouseMove(HWND window, LONG x, LONG y);
  void onPreviewButtonUp(HWND window);
  void previewMove(HWND window, LONG x, LONG y);
  void previewResize(HWND window, LONG x, LONG y);
  void drawShownPicture(HPS ps, const RECTL& rect);

  void onPrint();
  void onSettings();
  void onPlacement(USHORT command);
  void onSpin(USHORT id);
  void onProportional();
  void reenterSelection();
  void storeLayout();
  int32_t printOutput(int32_t copies);
  void createPageView();
  void createGammaSlider();
  void repaintPreview();
  double sliderGamma() const;
  void gammaToSliderPos(double gamma);
  LONG spinValue(USHORT id);
  void setSpinValue(USHORT id, LONG value);
  LONG fromShownUnit(LONG value, LONG resolution) const;
  void setZoomsFrom(double zx, double zy);

  int32_t listFilled = 0;
  int32_t showPicture = 0;
  HWND printerList = 0;
  HWND pageView = 0;
  LONG printX_ = 0;
  LONG printY_ = 0;
  LONG printWidth_ = 0;
  LONG printHeight_ = 0;
  LONG pictureWidth = 1;
  LONG pictureHeight = 1;
  LONG pageWidth_ = 0;
  LONG pageHeight_ = 0;
  LONG xResolution = 0;
  LONG yResolution = 0;
  double zoomX_ = 1.0;
  double zoomY_ = 1.0;
  int32_t unit = 0;  // 0 pixels, 1 millimetres
  int32_t sizeMode = 0;  // 0 absolute, 1 zoom in per cent
  int32_t proportional = 0;  // 0 free, 1 the width leads, 2 the height leads
  int32_t lastEditedAxis = 1;
  PictureWindow* picture_ = nullptr;
  LONG pageViewSide = 0;
  RECTL pageRect{0, 0, 0, 0};
  SliderView* gammaSlider = nullptr;
  int32_t useGamma = 0;
  double printGamma = 1.0;
};
