// The multi-picture dialog as a user works it: tiles from the open pictures, their order, the
// tile size, format and columns, the figures of the result, the tiled picture in a new window
// compared pixel for pixel, and the same layout printed to the PDF queue.
#include "files/multi_picture_dialog.h"

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/slider_view.h"
#include "files/print_dialog.h"
#include "print_test_support.h"
#include "window/picture_window_proc.h"

namespace {

using namespace printtest;

struct MultiPictureTest : PrintTest {
  MultiPictureDialog dlg;

  void SetUp() override {
    PrintTest::SetUp();
    WinRegisterClass(drv.hab(), kPictureWindowClass, pictureWindowProc, CS_SIZEREDRAW, 0);
    app.settings.newNamePrefix = "new_";
    app.settings.newNameCounter = 1;
  }
  HWND control(USHORT id) const { return item(MP_ID_CREATE, id); }
  std::string text(USHORT id) const { return drv.text(control(id)); }
  std::vector<std::string> lines(USHORT listId) { return listLines(control(listId)); }
  void selectLines(USHORT listId, std::initializer_list<SHORT> indexes) {
    for (SHORT i : indexes) WinSendMsg(control(listId), LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
  }
  // Width, height, count, kind and megabytes as the result group shows them.
  std::string figures() const {
    return text(MP_ID_WIDTH) + " x " + text(MP_ID_HEIGHT) + ", " + text(MP_ID_COUNT) + ", " + text(MP_ID_KIND) +
           ", " + text(MP_ID_SIZE) + " MB";
  }
  void click(USHORT id) { clickItem(control(id)); }
  // The three open pictures of the tests: "b" wide red and blue, "a" a grey ramp of 20 x 40,
  // "c" black and white.
  void openPictures() {
    makePicture(40, 20, PIC_KIND_COLOR24, "/pics/b.png", kRed, kBlue, true);
    PictureWindow* grey = makePicture(20, 40, PIC_KIND_GRAY8, "/pics/a.bmp", 0, 0, true);
    for (int32_t y = 0; y < 40; ++y) std::memset(rowAt(grey->picture, y), y * 6, 20);
    makePicture(16, 16, PIC_KIND_BW, "/pics/c.img", 0, 0, true);
  }
};

// The pixel (x, y) counted from the top left of a true-colour raster, as 0x00RRGGBB.
uint32_t topLeftPixel(const Raster& r, int32_t x, int32_t y) {
  const BYTE* p = rowAt(r, r.height - 1 - y) + 3 * x;
  return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

TEST_F(MultiPictureTest, TilesAreAddedSortedArrangedAndComposedIntoANewWindow) {
  openPictures();
  std::vector<std::string> source, tiles, moved;
  std::string empty, uniform, twoColumns, free, upright;
  bool createEnabledEmpty = true, createEnabledFull = false;
  drv.whenIdle([&] {
    source = lines(MP_ID_SOURCE);
    empty = figures();
    createEnabledEmpty = drv.enabled(control(MP_ID_CREATE));
    click(MP_ID_SOURCE_ALL);
  });
  drv.whenIdle([&] { click(MP_ID_ADD); });
  drv.whenIdle([&] {
    tiles = lines(MP_ID_TILES);
    uniform = figures();
    createEnabledFull = drv.enabled(control(MP_ID_CREATE));
    click(MP_ID_COLUMNS_2);
  });
  drv.whenIdle([&] {
    twoColumns = figures();
    click(MP_ID_SAME_SIZE);
  });
  drv.whenIdle([&] {
    free = figures();
    click(MP_ID_UPRIGHT);
  });
  drv.whenIdle([&] {
    upright = figures();
    click(MP_ID_UNCHANGED);
  });
  drv.whenIdle([&] {
    selectLines(MP_ID_TILES, {2});
    click(MP_ID_MOVE_UP);
  });
  drv.whenIdle([&] {
    moved = lines(MP_ID_TILES);
    drv.saveScreenshot("multi_picture_dialog.png");
    click(MP_ID_CREATE);
  });
  EXPECT_EQ(dlg.run(), 1u);
  EXPECT_EQ(source, (std::vector<std::string>{" 1: /pics/b.png", " 2: /pics/a.bmp", " 3: /pics/c.img"}));
  EXPECT_EQ(empty, "0 x 0, 0, -----, 0 MB");
  EXPECT_FALSE(createEnabledEmpty);
  EXPECT_TRUE(createEnabledFull);
  // Sorted by the names after the colon.
  EXPECT_EQ(tiles, (std::vector<std::string>{" 2: /pics/a.bmp", " 1: /pics/b.png", " 3: /pics/c.img"}));
  EXPECT_EQ(uniform, "192 x 64, 3, 24 Bit Color, 0 MB");  // 999 columns: one row of 64 x 64 cells
  EXPECT_EQ(twoColumns, "128 x 128, 3, 24 Bit Color, 0 MB");
  EXPECT_EQ(free, "60 x 56, 3, 24 Bit Color, 0 MB");  // a 20 x 40 and b 40 x 20, then c 16 x 16
  EXPECT_EQ(upright, "40 x 56, 3, 24 Bit Color, 0 MB");  // b turned upright: 20 x 40 beside a
  EXPECT_EQ(moved, (std::vector<std::string>{" 3: /pics/c.img", " 2: /pics/a.bmp", " 1: /pics/b.png"}));
  EXPECT_EQ(dlg.composer().count(), 0);  // emptied after the run
  EXPECT_EQ(config.getLong("CONFIG_columns", 0), 2);
  EXPECT_EQ(config.getLong("CONFIG_sameSize", 1), 0);

  // The new window: c (16 x 16) and a (20 x 40) in the first row, b (40 x 20) below them.
  ASSERT_EQ(app.pictureWindows.count(), 4);
  PictureWindow* w = app.pictureWindows.at(0);
  records.push_back(w);
  EXPECT_NE(w->frameWindow, 0u);
  EXPECT_STREQ(w->fileName, "new_1");
  ASSERT_EQ(w->picture.width, 40);
  ASSERT_EQ(w->picture.height, 60);
  int bad = 0;
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      uint32_t want = 0;
      if (y < 16 && x < 16) want = x >= 8 ? 0 : kWhite;               // c: white left, black right
      if (y < 40 && x >= 16 && x < 36) {                              // a: its grey rows, top first
        const uint32_t g = static_cast<uint32_t>((39 - y) * 6);
        want = g << 16 | g << 8 | g;
      }
      if (y >= 40) want = x < 20 ? kRed : kBlue;                      // b
      if (topLeftPixel(w->picture, x, y) != want && ++bad <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << topLeftPixel(w->picture, x, y) << " not " << want;
    }
  EXPECT_EQ(bad, 0);
}

TEST_F(MultiPictureTest, TheSizeOfHugeLayoutsIsShownWhole) {
  openPictures();
  config.setLong("CONFIG_singlePicSize_x", 9999);
  config.setLong("CONFIG_singlePicSize_y", 9999);
  std::string huge;
  bool refusedAndOpen = false;
  drv.whenIdle([&] { click(MP_ID_SOURCE_ALL); });
  for (int i = 0; i < 8; ++i) drv.whenIdle([&] { click(MP_ID_ADD); });
  drv.whenIdle([&] {
    // 24 cells of 9999 pixels in a row: 719928 bytes a row, 9999 rows.
    huge = figures();
    click(MP_ID_CREATE);
  });
  drv.whenIdle([&] {
    refusedAndOpen = messageShown("MP_STATUS_PICTOOLARGE") && dialogWith(MP_ID_CREATE) != 0;
    drv.key(VK_NEWLINE);
  });
  drv.whenIdle([&] { click(MP_ID_CANCEL); });
  EXPECT_EQ(dlg.run(), 0u);
  EXPECT_EQ(huge, "239976 x 9999, 24, 24 Bit Color, 6865 MB");
  EXPECT_TRUE(refusedAndOpen);
  EXPECT_EQ(app.pictureWindows.count(), 3);
}

TEST_F(MultiPictureTest, SettingsAreReadIntoTheirRangesAndStoredAlsoWhenCancelled) {
  config.setLong("CONFIG_singlePicFormat", 5);
  config.setLong("CONFIG_singlePicSize_x", 10);
  config.setLong("CONFIG_singlePicSize_y", 12345);
  config.setLong("CONFIG_columns", 0);
  int32_t format = 0, width = 0, height = 0, columns = 0;
  LONG sliderValue = 0;
  drv.whenIdle([&] {
    format = dlg.composer().format;
    width = dlg.composer().tileWidth;
    height = dlg.composer().tileHeight;
    columns = dlg.composer().columns;
    sliderValue = dlg.slider() ? dlg.slider()->value() : -1;
    click(MP_ID_COLUMNS_8);
  });
  drv.whenIdle([&] { click(MP_ID_CANCEL); });
  EXPECT_EQ(dlg.run(), 0u);
  EXPECT_EQ(format, 3);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 9999);
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(sliderValue, 1);
  EXPECT_EQ(config.getLong("CONFIG_singlePicFormat", 0), 3);
  EXPECT_EQ(config.getLong("CONFIG_singlePicSize_x", 0), 16);
  EXPECT_EQ(config.getLong("CONFIG_columns", 0), 8);
  EXPECT_EQ(dlg.slider(), nullptr);
}

TEST_F(MultiPictureTest, ThePrintedLayoutIsTheComposedPictureAndNoWindowStays) {
  startPrinting();
  PrintDialog printDialog;
  app.printDialog = &printDialog;
  makePicture(40, 20, PIC_KIND_COLOR24, "/pics/left.png", kRed, kRed, true);
  makePicture(40, 20, PIC_KIND_COLOR24, "/pics/right.png", kBlue, kBlue, true);
  config.setLong("CONFIG_sameSize", 0);
  drv.whenIdle([&] { click(MP_ID_SOURCE_ALL); });
  drv.whenIdle([&] { click(MP_ID_ADD); });
  drv.whenIdle([&] { click(MP_ID_PRINT); });
  // The print dialog of the tiled picture: printed as it comes, on the whole page's width.
  drv.whenIdle([&] { clickItem(item(PRT_ID_PRINT, PRT_ID_PRINT)); });
  EXPECT_EQ(dlg.run(), 1u);
  app.printDialog = nullptr;
  EXPECT_EQ(app.pictureWindows.count(), 2);
  TempDir work;
  std::vector<RenderedPage> pages = printedPages(60, work);
  ASSERT_EQ(pages.size(), 1u);
  // Somewhere on the page the red tile stands left of the blue one, side by side.
  const RenderedPage& page = pages[0];
  int redRight = -1, blueLeft = -1, row = -1;
  for (int y = 0; y < page.height && row < 0; ++y)
    for (int x = 0; x < page.width; ++x)
      if (near(page.at(x, y), kRed)) {
        row = y;
        break;
      }
  ASSERT_GE(row, 0);
  for (int x = 0; x < page.width; ++x) {
    if (near(page.at(x, row), kRed)) redRight = x;
    if (blueLeft < 0 && near(page.at(x, row), kBlue)) blueLeft = x;
  }
  ASSERT_GT(blueLeft, 0);
  EXPECT_LE(std::abs(blueLeft - redRight), 2);
}

}  // namespace
