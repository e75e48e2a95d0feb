// What a picture window paints: every kind through its own colours, the mask tinted over grey
// and true-colour pictures, the display gamma on true-colour output only, the dithered output
// of a 256-colour screen, repaints after undo at the edges of a reduced view, and the strip
// that a line scroll uncovers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "picture/dither.h"
#include "picture_window_program.h"
#include "platform/gpi/gpi.h"
#include "window/picture_window_pixels.h"
#include "window/undo_history.h"

using namespace picwintest;

namespace {

struct PictureWindowPaint : ProgramTest {
  // A frame of a fixed size at the lower left of the main client.
  void place(PictureWindow* w, LONG cx, LONG cy) {
    WinSetWindowPos(w->frameWindow, 0, 10, 10, cx, cy, SWP_SIZE | SWP_MOVE);
    drv.pump();
  }
  // A mask of soft stripes, so that every strength of the tint shows.
  static void stripeMask(PictureWindow* w) {
    PictureWindow::allocMasks(w, ALLOC_MASK);
    ASSERT_NE(w->mask.data, nullptr);
    for (int32_t y = 0; y < w->mask.height; ++y)
      for (int32_t x = 0; x < w->mask.width; ++x)
        rowAt(w->mask, y)[x] = static_cast<BYTE>(((x + 2 * y) % 64) * 4);
  }
  static void repaint(PictureWindow* w) { WinInvalidateRect(w->clientWindow, nullptr, FALSE); }
};

TEST_F(PictureWindowPaint, EveryKindShowsItsPixelsAtEveryZoom) {
  const PictureKind kinds[] = {PIC_KIND_BW, PIC_KIND_GRAY8, PIC_KIND_COLOR8, PIC_KIND_COLOR24};
  for (PictureKind kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    PictureWindow* w = open(kind, 301, 203);
    ASSERT_NE(w, nullptr);
    place(w, 260, 200);
    for (double zoom : {1.0, 2.0, 3.0, 0.5, 0.25}) {
      SCOPED_TRACE(zoom);
      PictureWindow::setZoom(w, zoom, nullptr);
      drv.pump();
      EXPECT_EQ(mismatches(w, 2), 0);
    }
    EXPECT_EQ(closePictureWindow(w), 1);
  }
}

TEST_F(PictureWindowPaint, TheMaskShowsTintedOverGreyAndTrueColourPictures) {
  for (PictureKind kind : {PIC_KIND_GRAY8, PIC_KIND_COLOR24}) {
    SCOPED_TRACE(static_cast<int>(kind));
    PictureWindow* w = open(kind, 200, 150);
    ASSERT_NE(w, nullptr);
    place(w, 260, 220);
    stripeMask(w);
    w->maskColor = 0xFF0000;  // red: blue, green, red bytes from the lowest
    command(w, IDM_SHOWPIC);
    command(w, IDM_SHOW_PICANDMASK);
    EXPECT_EQ(w->showFlags, 3);
    EXPECT_EQ(mismatches(w, 1), 0);
    command(w, IDM_ZOOM_PLUS);
    EXPECT_EQ(mismatches(w, 1), 0);
    command(w, IDM_SHOWMASK);
    EXPECT_EQ(w->showFlags, 2);
    EXPECT_EQ(w->editMask, 1);
    EXPECT_EQ(mismatches(w, 1), 0);
    command(w, IDM_SHOWPIC);
    EXPECT_EQ(w->editMask, 0);
    EXPECT_EQ(mismatches(w, 1), 0);
    EXPECT_EQ(closePictureWindow(w), 1);
  }
}

TEST_F(PictureWindowPaint, DisplayGammaChangesTrueColourOutputOnly) {
  PictureWindow* color = open(PIC_KIND_COLOR24, 120, 100, "/p/color.bmp");
  ASSERT_NE(color, nullptr);
  place(color, 200, 200);
  const ULONG before = drv.pixelIn(color->clientWindow, 40, 40);
  color->gamma = 2.0;
  updateDisplayGammaTable(color);
  repaint(color);
  drv.pump();
  EXPECT_NE(drv.pixelIn(color->clientWindow, 40, 40), before);
  EXPECT_EQ(mismatches(color, 1), 0);
  // 1.05 shows as 1.0: no table is applied.
  color->gamma = 1.05;
  updateDisplayGammaTable(color);
  repaint(color);
  drv.pump();
  EXPECT_EQ(drv.pixelIn(color->clientWindow, 40, 40), before);
  // Palette pictures are painted as indices through their colours; a gamma leaves them be.
  PictureWindow* palette = open(PIC_KIND_COLOR8, 120, 100, "/p/palette.bmp");
  ASSERT_NE(palette, nullptr);
  place(palette, 200, 200);
  palette->gamma = 2.0;
  updateDisplayGammaTable(palette);
  repaint(palette);
  drv.pump();
  palette->gamma = 1.0;  // what the oracle expects: the colours unchanged
  EXPECT_EQ(mismatches(palette, 1), 0);
}

// Undo repaints the tile it restores: at a zoom below 1 the tile's right and top edges fall
// inside a window pixel, whose column and row are repainted too.
TEST_F(PictureWindowPaint, UndoRepaintsTheLastColumnAndRowOfAReducedView) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 390, 390);
  ASSERT_NE(w, nullptr);
  place(w, 220, 220);
  PictureWindow::setZoom(w, 1.0 / 3, nullptr);
  drv.pump();
  ASSERT_LE(w->originX, 0);
  ASSERT_EQ(mismatches(w, 1), 0);
  // A stroke across the first tile (128 x 128), recorded as painting records it.
  w->undo->beginStep();
  const RECTL tile{0, 0, 128, 128};
  // (The tiles at an exclusive edge are saved too: this stroke touches the first one only.)
  ASSERT_EQ(w->undo->saveTiles(w->picture, 0, RECTL{0, 0, 127, 127}, 0), 1);
  for (int32_t y = 0; y < 128; ++y) std::memset(rowAt(w->picture, y), 0x20, 128 * 3);
  RECTL shown = tile;
  PictureWindow::toWindowRect(&shown, w);
  EXPECT_EQ(shown.xRight - shown.xLeft, 43);  // 128 / 3 = 42.67: column 42 shows pixel 126
  EXPECT_EQ(shown.yTop - shown.yBottom, 43);
  repaint(w);
  drv.pump();
  ASSERT_EQ(mismatches(w, 1), 0);
  command(w, IDM_UNDO);
  EXPECT_EQ(mismatches(w, 1), 0);
  command(w, IDM_REDO);
  EXPECT_EQ(mismatches(w, 1), 0);
}

TEST_F(PictureWindowPaint, ALineScrollRepaintsOnlyTheUncoveredStrip) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 2000, 1500);
  ASSERT_NE(w, nullptr);
  place(w, 400, 300);
  PictureWindow::setZoom(w, 1.0, nullptr);
  drv.pump();
  // The update rectangles of the client's paints, through a subclass.
  static std::vector<RECTL> painted;
  static PFNWP previous = nullptr;
  painted.clear();
  previous = WinSubclassWindow(w->clientWindow, [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
      RECTL r;
      if (WinQueryUpdateRect(h, &r)) painted.push_back(r);
    }
    return previous(h, msg, mp1, mp2);
  });
  WinSendMsg(w->frameWindow, WM_HSCROLL, 0, MPFROM2SHORT(0, SB_LINERIGHT));
  drv.pump();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].xLeft, w->clientWidth - 10);
  EXPECT_EQ(painted[0].xRight, w->clientWidth);
  EXPECT_EQ(painted[0].yTop - painted[0].yBottom, w->clientHeight);
  EXPECT_EQ(mismatches(w, 1), 0);
  painted.clear();
  WinSendMsg(w->frameWindow, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_LINEUP));
  drv.pump();
  ASSERT_EQ(painted.size(), 1u);
  // The origin moved up a row: the new row comes in at the top.
  EXPECT_EQ(painted[0].yBottom, w->clientHeight - 1);
  EXPECT_EQ(painted[0].yTop, w->clientHeight);
  EXPECT_EQ(mismatches(w, 1), 0);
  // The end of the scroll sets the bars once more and paints nothing.
  painted.clear();
  WinSendMsg(w->frameWindow, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_ENDSCROLL));
  drv.pump();
  EXPECT_TRUE(painted.empty());
  WinSubclassWindow(w->clientWindow, previous);
}

TEST_F(PictureWindowPaint, ScreenshotsOfTheFourKinds) {
  const struct {
    PictureKind kind;
    const char* name;
    bool mask;
  } cases[] = {{PIC_KIND_COLOR24, "picture_window_true_colour.png", false},
               {PIC_KIND_GRAY8, "picture_window_grey_with_mask.png", true},
               {PIC_KIND_COLOR8, "picture_window_palette.png", false},
               {PIC_KIND_BW, "picture_window_black_and_white.png", false}};
  for (const auto& c : cases) {
    PictureWindow* w = open(c.kind, 480, 320, c.name, nullptr, 0, true);
    ASSERT_NE(w, nullptr);
    if (c.mask) {
      // The left half protected, with a soft edge, tinted in the mask colour.
      PictureWindow::allocMasks(w, ALLOC_MASK);
      for (int32_t y = 0; y < w->mask.height; ++y)
        for (int32_t x = 0; x < w->mask.width; ++x)
          rowAt(w->mask, y)[x] = static_cast<BYTE>(std::min(255, std::max(0, (x - 160) * 4)));
      command(w, IDM_SHOWPIC);
      command(w, IDM_SHOW_PICANDMASK);
    }
    EXPECT_EQ(mismatches(w, 2), 0);
    EXPECT_TRUE(drv.saveScreenshot(c.name));
    EXPECT_EQ(closePictureWindow(w), 1);
  }
}

struct PictureWindow256 : PictureWindowPaint {
  void SetUp() override {
    setenv("VIRELMANTA_COLORS", "256", 1);
    gpi::setScreenColours(256);
    PictureWindowPaint::SetUp();
  }
  void TearDown() override {
    PictureWindowPaint::TearDown();
    unsetenv("VIRELMANTA_COLORS");
    gpi::setScreenColours(0);
  }
  // The cube colour the ordered dither gives a true-colour pixel at a zoomed-picture point.
  static ULONG dithered(const BYTE* bgr, LONG zx, LONG zy) {
    BYTE index = 0;
    ditherRow(bgr, 0, 0, 3, &index, 0, 0, 1, 1, 1, zx, zy);
    const ColorValue* cube = reinterpret_cast<const ColorValue*>(displayDitherBuffer().header + 64);
    const ColorValue c = cube[index];
    return c & 0xFFFFFF;
  }
};

TEST_F(PictureWindow256, TrueColourIsDitheredWithThePatternFixedToThePicture) {
  ASSERT_EQ(rec().screenColors, 256);
  PictureWindow* w = open(PIC_KIND_COLOR24, 900, 700, "/pictures/ramps.bmp", nullptr, 0, true);
  ASSERT_NE(w, nullptr);
  place(w, 300, 240);
  PictureWindow::setZoom(w, 1.0, nullptr);
  drv.pump();
  auto check = [&]() {
    int bad = 0;
    for (LONG y = 0; y < w->clientHeight; y += 2)
      for (LONG x = 0; x < w->clientWidth; x += 2) {
        const LONG zx = x + w->originX, zy = y + w->originY;
        const ULONG want = dithered(rowAt(w->picture, zy) + 3 * zx, zx, zy);
        if ((drv.pixelIn(w->clientWindow, x, y) & 0xFFFFFF) != want) ++bad;
      }
    return bad;
  };
  EXPECT_EQ(check(), 0);
  for (int i = 0; i < 3; ++i) WinSendMsg(w->frameWindow, WM_HSCROLL, 0, MPFROM2SHORT(0, SB_LINERIGHT));
  WinSendMsg(w->frameWindow, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_LINEDOWN));
  drv.pump();
  EXPECT_EQ(check(), 0);
  drv.saveScreenshot("picture_window_256_colours.png");
  // Minimised, the thumbnail is dithered too: cube colours inside a black frame.
  WinSetWindowPos(w->frameWindow, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  drv.pump();
  SWP thumb{};
  WinQueryWindowPos(w->clientWindow, &thumb);
  ASSERT_EQ(thumb.cx, 60);
  EXPECT_EQ(drv.pixelIn(w->clientWindow, 0, 0) & 0xFFFFFF, 0u);
  int offCube = 0;
  for (LONG y = 1; y < thumb.cy - 1; ++y)
    for (LONG x = 1; x < thumb.cx - 1; ++x) {
      const ULONG c = drv.pixelIn(w->clientWindow, x, y);
      for (int shift : {0, 8, 16}) offCube += ((c >> shift) & 255) % 51 != 0;
    }
  EXPECT_EQ(offCube, 0);
  WinSetWindowPos(w->frameWindow, 0, 0, 0, 0, 0, SWP_RESTORE);
  drv.pump();
  // Palette pictures need no dithering: their colours are realised.
  PictureWindow* p = open(PIC_KIND_COLOR8, 200, 150);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->paletteHandle, rec().cubePalette);
  EXPECT_EQ(mismatches(p, 1), 0);
  // Closing the grey and true-colour windows leaves the shared display palette alone.
  EXPECT_EQ(closePictureWindow(w), 1);
  HPS screen = WinGetScreenPS(HWND_DESKTOP);
  EXPECT_NE(GpiSelectPalette(screen, rec().cubePalette), PAL_ERROR);
  GpiSelectPalette(screen, 0);
  WinReleasePS(screen);
}

// Undoing an operation that recorded the palette part, and converting a palette picture to
// grey in place, keep the display palette a 256-colour screen shows grey and true-colour
// pictures through: the window looks as it did.
TEST_F(PictureWindow256, GreyAndTrueColourKeepTheDisplayPaletteThroughUndo) {
  rec().settings.newWindowRotating = 0;
  rec().settings.newWindowConverting = 0;
  auto client = [this](const PictureWindow* w) {
    std::vector<ULONG> shown;
    for (LONG y = 0; y < w->clientHeight; ++y)
      for (LONG x = 0; x < w->clientWidth; ++x) shown.push_back(drv.pixelIn(w->clientWindow, x, y));
    return shown;
  };
  for (const PictureKind kind : {PIC_KIND_GRAY8, PIC_KIND_COLOR24}) {
    SCOPED_TRACE(static_cast<int>(kind));
    PictureWindow* w = open(kind, 120, 90, "/pictures/ramps.bmp", nullptr, 0, true);
    ASSERT_NE(w, nullptr);
    place(w, 200, 160);
    PictureWindow::setZoom(w, 1.0, nullptr);
    drv.pump();
    const std::vector<ULONG> before = client(w);
    command(w, IDM_ROTATE180);
    command(w, IDM_UNDO);
    drv.pump();
    EXPECT_TRUE(client(w) == before);
    if (kind == PIC_KIND_GRAY8) drv.saveScreenshot("picture_window_256_after_undo.png");
    PictureWindow::setChangeFlags(w, 0, 7);
    EXPECT_EQ(closePictureWindow(w), 1);
  }
  // A palette picture converted to grey in place shows as its grey picture opened anew.
  PictureWindow* p = open(PIC_KIND_COLOR8, 120, 90, "/pictures/palette.bmp", nullptr, 0, true);
  ASSERT_NE(p, nullptr);
  command(p, IDM_KONVERT2BIT8G);
  ASSERT_EQ(p->kind, PIC_KIND_GRAY8);
  place(p, 200, 160);
  PictureWindow::setZoom(p, 1.0, nullptr);
  drv.pump();
  const std::vector<ULONG> converted = client(p);
  PictureWindow* g = open(PIC_KIND_GRAY8, 120, 90, "/pictures/grey.bmp");
  ASSERT_NE(g, nullptr);
  std::memcpy(g->picture.data, p->picture.data, rasterByteSize(p->picture));
  PictureWindow::setChangeFlags(p, 0, 7);
  EXPECT_EQ(closePictureWindow(p), 1);
  place(g, 200, 160);
  PictureWindow::setZoom(g, 1.0, nullptr);
  WinInvalidateRect(g->clientWindow, nullptr, FALSE);
  drv.pump();
  EXPECT_TRUE(client(g) == converted);
}

}  // namespace
