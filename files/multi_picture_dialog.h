// The dialog that composes several open pictures into one tiled picture: the tile list built
// from the open pictures, the tile size, format and tiles per row, the size of the result, and
// the result opened in a new picture window or printed without keeping it.
#pragma once

#include <cstdint>

#include "app/dialog.h"
#include "app/view.h"
#include "files/named_list.h"
#include "files/picture_composer.h"

class SliderView;

// Control ids of template 2100.
enum : USHORT {
  MP_DIALOG = 2100,
  MP_ID_SOURCE = 2101,
  MP_ID_TILES = 2102,
  MP_ID_ADD = 2103,
  MP_ID_COUNT = 2104,
  MP_ID_REMOVE = 2105,
  MP_ID_LABEL_SOURCE = 2106,
  MP_ID_LABEL_TILES = 2107,
  MP_ID_CREATE = 2108,
  MP_ID_PRINT = 2109,
  MP_ID_GROUP_SIZE = 2110,
  MP_ID_SAME_SIZE = 2111,
  MP_ID_PROPORTIONAL = 2112,
  MP_ID_SPIN_X = 2113,
  MP_ID_SPIN_Y = 2114,
  MP_ID_LABEL_X = 2115,
  MP_ID_LABEL_Y = 2116,
  MP_ID_GROUP_FORMAT = 2117,
  MP_ID_UNCHANGED = 2118,
  MP_ID_UPRIGHT = 2119,
  MP_ID_OBLONG = 2120,
  MP_ID_MOVE_UP = 2121,
  MP_ID_GROUP_COUNT = 2122,
  MP_ID_SIZE = 2123,
  MP_ID_COLUMNS_1 = 2124,
  MP_ID_COLUMNS_2 = 2125,
  MP_ID_COLUMNS_4 = 2126,
  MP_ID_COLUMNS_8 = 2127,
  MP_ID_COLUMNS_MINUS = 2128,
  MP_ID_COLUMNS_PLUS = 2129,
  MP_ID_COLUMNS_TEXT = 2130,
  MP_ID_SLIDER = 2131,
  MP_ID_GROUP_RESULT = 2132,
  MP_ID_WIDTH = 2133,
  MP_ID_LABEL_MB = 2134,
  MP_ID_SOURCE_ALL = 2135,
  MP_ID_TILES_ALL = 2136,
  MP_ID_SLIDER_FRAME = 2137,
  MP_ID_HEIGHT = 2138,
  MP_ID_LABEL_COUNT = 2139,
  MP_ID_KIND = 2140,
  MP_ID_LABEL_SIZE = 2141,
  MP_ID_LABEL_WIDTH = 2142,
  MP_ID_LABEL_HEIGHT = 2143,
  MP_ID_CANCEL = 2144,
};

class MultiPictureDialog : public ModalDialog, public ValueFormatter {
 public:
  MultiPictureDialog();
  ~MultiPictureDialog() override;

  // Runs the dialog unless its window exists.
  void show();

  void init() override;
  void afterRun() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  // The columns slider.
  void valueChanged(SliderView* slider) override;

  // Read by the tests.
  const PictureComposer& composer() const { return composer_; }
  const NamedList& sources() const { return sourceList; }
  SliderView* slider() const { return slider_; }

 private:
  void readSettings();
  void update();
  void addTiles();
  void removeTiles();
  void moveUp();
  void selectAll(USHORT listId);
  void setColumns(int32_t columns);
  void onSpin(USHORT id, USHORT code);
  void onCreate(int print);

  PictureComposer composer_;
  NamedList sourceList;
  SliderView* slider_ = nullptr;
};
