// The page print dialog: several open pictures in one print job, one picture to a page, with
// one set of page settings (position, size, gamma) for all pages.
#pragma once

#include <cstdint>

#include "app/dialog.h"
#include "files/named_list.h"
#include "picture/raster.h"
#include "platform/pm.h"

class PictureEntry;

// Control ids of template 2200.
enum : USHORT {
  PP_DIALOG = 2200,
  PP_ID_SOURCE_ALL = 2201,
  PP_ID_LABEL_SOURCE = 2202,
  PP_ID_PAGES_ALL = 2203,
  PP_ID_LABEL_PAGES = 2204,
  PP_ID_SOURCE = 2205,
  PP_ID_PAGES = 2206,
  PP_ID_ADD = 2207,
  PP_ID_REMOVE = 2208,
  PP_ID_MOVE_UP = 2209,
  PP_ID_CANCEL = 2210,
  PP_ID_PRINT = 2211,
  PP_ID_USE_GAMMA = 2212,
  PP_ID_PRINTERS = 2213,
  PP_ID_GROUP_SETTINGS = 2214,
  PP_ID_GROUP_POSITION = 2215,
  PP_ID_GROUP_SIZE = 2221,
  PP_ID_SIZE_100 = 2222,
  PP_ID_SIZE_PAGE = 2223,
  PP_ID_GROUP_PRINTER = 2224,
  PP_ID_SETTINGS = 2225,
  PP_ID_PROPORTIONAL = 2226,
  PP_ID_TOP = 2227,
  PP_ID_BOTTOM = 2228,
  PP_ID_RIGHT = 2229,
  PP_ID_LEFT = 2230,
  PP_ID_CENTRE = 2231,
};

// Position flags: one horizontal choice and one vertical choice.
enum : int32_t {
  PP_POS_LEFT = 1,
  PP_POS_TOP = 2,
  PP_POS_RIGHT = 4,
  PP_POS_BOTTOM = 8,
  PP_POS_CENTRE = 16,
};

// Where a picture of width x height lands on a page of pageWidth x pageHeight device pixels:
// size mode 0 at 100 %, 1 the whole page (keeping the proportions when asked); the flags place
// it, later ones winning, an axis without a choice centred.
struct PagePlacement {
  LONG x, y, width, height;
};
PagePlacement pagePlacement(LONG pageWidth, LONG pageHeight, LONG width, LONG height,
                            int32_t sizeMode, int32_t proportional, int32_t positionFlags);
// Both of left and right: left goes; both of top and bottom: top goes; centre with a choice on
// each axis: centre goes.
int32_t normalizePosition(int32_t flags);

class PagePrintDialog : public ModalDialog {
 public:
  PagePrintDialog();
  ~PagePrintDialog() override;

  // Runs the dialog unless its window exists; without a printer it tells so instead.
  void show();

  void init() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void afterRun() override;

  // The job: 1 when it went through; every failure is told to the user.
  int32_t startPagePrintJob();
  // One page list entry; 0 for no entry. A page that could not be drawn is counted in
  // pagesSkipped and stays blank.
  int32_t printPage(PictureEntry* entry);
  int32_t endPagePrintJob();

  const NamedList& pages() const { return pageList; }
  int32_t positionFlags() const { return position; }

 private:
  void updateControls();
  void addPages();
  void removePages();
  void moveUp();
  void selectAll(USHORT listId);
  void onPrint();
  void reenterSelection();
  void readSettings();

  NamedList sourceList;
  NamedList pageList;
  int32_t listFilled = 0;
  int32_t proportional = 1;
  int32_t useGamma = 1;
  int32_t position = PP_POS_CENTRE;
  int32_t sizeMode = 1;
  BITMAPINFO2* bitmapHeader = nullptr;
  HWND printerList = 0;
  int32_t pagesPrinted = 0;
  int32_t pagesSkipped = 0;
  HPS presSpace = 0;
};
