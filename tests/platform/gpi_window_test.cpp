// Presentation spaces on windows: drawing lands in the desktop framebuffer, clipped to the
// window's visible region among overlapping windows.
#include <gtest/gtest.h>

#include <cstring>

#include "gpi_helpers.h"
#include "platform/gpi/gpi.h"

namespace {

// Draws through presentation spaces on windows and compares the desktop framebuffer with what
// should be visible. For each test the fixture creates two overlapping windows, the second on top
// of the first. desktop copies framebuffer pixels into an array with the bottom row first, and
// inBelowOnly tells which of them belong to the uncovered part of the lower window. Tests take a
// copy before drawing and another after it, so nothing else may change the desktop in between.
class GpiWindow : public testing::Test {
 protected:
  static HAB hab;
  static HMQ hmq;
  HWND below = NULLHANDLE, above = NULLHANDLE;

  // Runs once, before the first test: the queue has to exist and the class be registered before
  // SetUp creates windows.
  static void SetUpTestSuite() {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "GpiTestWindow", WinDefWindowProc, 0, 0);
  }
  void SetUp() override {
    below = WinCreateWindow(HWND_DESKTOP, "GpiTestWindow", "", WS_VISIBLE, 10, 10, 40, 30, NULLHANDLE, HWND_TOP, 1,
                            nullptr, nullptr);
    // Created last at HWND_TOP, it hides x 30 to 49, y 20 to 39 of the lower window: 400 of its
    // 1200 pixels.
    above = WinCreateWindow(HWND_DESKTOP, "GpiTestWindow", "", WS_VISIBLE, 30, 20, 40, 30, NULLHANDLE, HWND_TOP, 2,
                            nullptr, nullptr);
    ASSERT_NE(NULLHANDLE, below);
    ASSERT_NE(NULLHANDLE, above);
  }
  void TearDown() override {
    WinDestroyWindow(above);
    WinDestroyWindow(below);
    // Also undoes a colour switch left behind when an assertion ends a test early.
    gpi::setScreenColours(0);
  }
  // Desktop pixels of a rectangle, row 0 at the bottom.
  static std::vector<uint32_t> desktop(const RECTL& r) {
    const DesktopSurface& d = winDesktopSurface();
    std::vector<uint32_t> out;
    for (LONG y = r.yBottom; y < r.yTop; ++y)
      for (LONG x = r.xLeft; x < r.xRight; ++x) out.push_back(d.pixels[(d.height - 1 - y) * d.stride + x] & 0xFFFFFF);
    return out;
  }
  static uint32_t at(LONG x, LONG y) { return desktop(RECTL{x, y, x + 1, y + 1})[0]; }
  static bool inBelowOnly(LONG x, LONG y) {
    // Upper limits are exclusive: (12, 12) is visible, while (35, 25) lies under the other window.
    return x >= 10 && x < 50 && y >= 10 && y < 40 && !(x >= 30 && x < 70 && y >= 20 && y < 50);
  }
};
HAB GpiWindow::hab = 0;
HMQ GpiWindow::hmq = 0;

// Reaches past both windows, which end at x 70 and y 50, so stray drawing around them shows up
// too.
const RECTL kArea{0, 0, 90, 60};

}  // namespace

// A stretched GpiDrawBits on the lower window fills only its uncovered part.
TEST_F(GpiWindow, DrawBitsClippedByOverlappingWindow) {
  std::vector<uint32_t> before = desktop(kArea);
  HPS hps = WinGetPS(below);
  ASSERT_NE(NULLHANDLE, hps);
  // Room for the 64-byte header and two 4-byte colours; rows of 4 one-byte pixels need no padding.
  std::vector<BYTE> info(64 + 8, 0), bits(4 * 3, 0);
  BITMAPINFOHEADER2 h{};
  h.cbFix = 64;
  h.cx = 4;
  h.cy = 3;
  h.cPlanes = 1;
  h.cBitCount = 8;
  h.cclrUsed = 2;
  std::memcpy(info.data(), &h, 64);
  // Colour entries are stored blue, green, red, so offset 2 within an entry is red and offset 0 is
  // blue.
  info[64 + 2] = 0xFF;                  // entry 0 red
  info[68] = 0xFF;                      // entry 1 blue
  // Makes a checkerboard: i = 5 is column 1 of row 1, and 5 + 1 is even, so it gets entry 0.
  for (int i = 0; i < 12; ++i) bits[i] = (BYTE)((i + i / 4) % 2);
  // The target corners are inclusive and the source corners exclusive, so 4 x 3 pixels stretch to
  // 40 x 30, ten by ten each.
  POINTL pts[4] = {{0, 0}, {39, 29}, {0, 0}, {4, 3}};
  ASSERT_EQ(GPI_OK, GpiDrawBits(hps, bits.data(), (const BITMAPINFO2*)info.data(), 4, pts, ROP_SRCCOPY, BBO_IGNORE));
  WinReleasePS(hps);
  std::vector<uint32_t> after = desktop(kArea);
  for (LONG y = 0; y < 60; ++y)
    for (LONG x = 0; x < 90; ++x) {
      uint32_t want = before[y * 90 + x];
      if (inBelowOnly(x, y)) {
        // Finds the source pixel: (25, 35) gives sx 1 and sy 2, an odd sum, so blue.
        LONG sx = (x - 10) / 10, sy = (y - 10) / 10;
        want = ((sx + sy) % 2) ? 0x0000FF : 0xFF0000;
      }
      ASSERT_EQ(want, after[y * 90 + x]) << x << "," << y;
    }
}

// Inverted lines drawn twice on a window PS, some far outside it, restore the desktop; they
// never touch pixels outside the window's visible region.
TEST_F(GpiWindow, InvertedLinesRestoreAndStayInside) {
  HDC hdc = WinOpenWindowDC(below);
  SIZEL s{0, 0};
  HPS hps = GpiCreatePS(hab, hdc, &s, PU_PELS | GPIF_LONG | GPIT_NORMAL | GPIA_ASSOC);
  ASSERT_NE(NULLHANDLE, hps);
  // Inverting a pixel an even number of times restores it, so repeating the same lines must undo
  // them, even where they cross.
  GpiSetMix(hps, FM_INVERT);
  std::vector<uint32_t> before = desktop(kArea);
  auto lines = [&] {
    // The ends lie far outside the window, and e is so distant that products of its coordinate
    // differences exceed 32 bits.
    POINTL a{-70000, -3}, b{90000, 33}, c{5, 5}, d{38, 28}, e{2000000000, -2000000000};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
    GpiMove(hps, &c);
    GpiLine(hps, &d);
    // Continues from d, where the previous line left the current position.
    GpiLine(hps, &e);
  };
  lines();
  std::vector<uint32_t> mid = desktop(kArea);
  // Without a visible change, the restore check below would pass with nothing drawn.
  EXPECT_NE(before, mid);
  for (LONG y = 0; y < 60; ++y)
    for (LONG x = 0; x < 90; ++x)
      if (!inBelowOnly(x, y)) {
        ASSERT_EQ(before[y * 90 + x], mid[y * 90 + x]) << x << "," << y;
      }
  lines();
  EXPECT_EQ(before, desktop(kArea));
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
}

// A PS whose window was destroyed fails safely.
TEST_F(GpiWindow, StalePresentationSpace) {
  HWND w = WinCreateWindow(HWND_DESKTOP, "GpiTestWindow", "", WS_VISIBLE, 0, 0, 5, 5, NULLHANDLE, HWND_TOP, 3,
                           nullptr, nullptr);
  HDC hdc = WinOpenWindowDC(w);
  SIZEL s{0, 0};
  HPS hps = GpiCreatePS(hab, hdc, &s, PU_PELS | GPIA_ASSOC);
  // Shows that the space worked while its window existed, so the failures below come from
  // destroying the window.
  ASSERT_TRUE(GpiErase(hps));
  WinDestroyWindow(w);
  EXPECT_FALSE(GpiErase(hps));
  EXPECT_FALSE(GpiSetColor(hps, CLR_RED));
  POINTL p{1, 1};
  EXPECT_EQ(GPI_ERROR, GpiLine(hps, &p));
  // The space outlives its window and still has to be destroyed by its creator.
  EXPECT_TRUE(GpiDestroyPS(hps));
  EXPECT_EQ(NULLHANDLE, WinOpenWindowDC(w));
}

// The display caps report the desktop; the 256-colour switch maps window drawing to the
// selected palette.
TEST_F(GpiWindow, TwoHundredFiftySixColours) {
  HDC hdc = WinOpenWindowDC(below);
  LONG caps[17];
  // The query starts at CAPS_FAMILY, which is 0, so each CAPS_ constant can serve directly as an
  // index.
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_FAMILY, 17, caps));
  EXPECT_EQ(winDesktopSurface().width, caps[CAPS_WIDTH]);
  EXPECT_EQ(winDesktopSurface().height, caps[CAPS_HEIGHT]);
  EXPECT_NE(256, caps[CAPS_COLORS]);
  gpi::setScreenColours(256);
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_FAMILY, 17, caps));
  EXPECT_EQ(256, caps[CAPS_COLORS]);
  HPS hps = WinGetPS(below);
  ULONG table[3] = {0x000000, 0xFF0000, 0x0000FF};
  HPAL pal = GpiCreatePalette(hab, 0, LCOLF_CONSECRGB, 3, table);
  GpiSelectPalette(hps, pal);
  // Starts at a value neither call should return, so a count that was never written is noticed.
  ULONG changed = 99;
  WinRealizePalette(below, hps, &changed);
  EXPECT_EQ(3u, changed);
  // Realizing the same palette again changes no entries.
  WinRealizePalette(below, hps, &changed);
  EXPECT_EQ(0u, changed);
  RECTL r{0, 0, 5, 5};
  gpiFillRect(hps, &r, CLR_CYAN);
  // Cyan differs from blue only in green, but from black in two channels and from red in three.
  // Desktop (12, 12) is window pixel (2, 2), inside the filled rectangle.
  EXPECT_EQ(0x0000FFu, at(12, 12));
  gpiFillRect(hps, &r, CLR_BROWN);  // 0x808000
  // A close choice: by squared distance, red is 127² + 128² = 32513 away and black 2 * 128² =
  // 32768.
  EXPECT_EQ(0xFF0000u, at(12, 12));
  // The palette is deselected before it is deleted, so the space does not keep using it.
  GpiSelectPalette(hps, NULLHANDLE);
  GpiDeletePalette(pal);
  WinReleasePS(hps);
  gpi::setScreenColours(0);
  hps = WinGetPS(below);
  gpiFillRect(hps, &r, CLR_BROWN);
  EXPECT_EQ(0x808000u, at(12, 12));
  WinReleasePS(hps);
}

// On screen, text is antialiased; a screenshot to look at, with lines and a border.
TEST_F(GpiWindow, ScreenTextPicture) {
  HWND w = WinCreateWindow(HWND_DESKTOP, "GpiTestWindow", "", WS_VISIBLE, 100, 100, 300, 90, NULLHANDLE, HWND_TOP, 4,
                           nullptr, nullptr);
  HPS hps = WinGetPS(w);
  RECTL all{0, 0, 300, 90};
  gpiFillRect(hps, &all, CLR_WHITE);
  WinDrawBorder(hps, &all, 2, 2, CLR_DARKGRAY, CLR_WHITE, 0);
  SIZEF box{MAKEFIXED(18, 0), MAKEFIXED(18, 0)};
  GpiSetCharBox(hps, &box);
  POINTL p{10, 55};
  const char* t = "Antialiased: Größe ±5°";
  GpiCharStringAt(hps, &p, (LONG)std::strlen(t), t);
  GpiSetColor(hps, CLR_RED);
  GpiSetLineWidth(hps, LINEWIDTH_THICK);
  POINTL a{10, 10}, b{290, 40};
  GpiMove(hps, &a);
  GpiLine(hps, &b);
  WinReleasePS(hps);
  // The rectangle matches the window's place on the desktop, so array indices are window
  // coordinates.
  std::vector<uint32_t> px = desktop(RECTL{100, 100, 400, 190});
  int grey = 0;
  for (LONG y = 40; y < 80; ++y)
    for (LONG x = 0; x < 300; ++x) {
      uint32_t c = px[y * 300 + x];
      grey += c != 0 && c != 0xFFFFFF;
    }
  EXPECT_GT(grey, 50);
  EXPECT_FALSE(savePng("gpi_screen_text.png", px, 300, 90).empty());
  // TearDown knows only the fixture's two windows, so this one is destroyed here.
  WinDestroyWindow(w);
}

// The PS of a window carries its presentation-parameter font ("size.face", size in points at
// 96 pels per inch); an invalid one leaves the default.
TEST_F(GpiWindow, PresentationParameterFont) {
  const char* pp = "20.Courier";
  // The length counts the terminator: 10 characters plus 1.
  ASSERT_TRUE(WinSetPresParam(below, PP_FONTNAMESIZE, (ULONG)std::strlen(pp) + 1, (PVOID)pp));
  HPS hps = WinGetPS(below);
  FONTMETRICS fm;
  ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
  EXPECT_STREQ("DejaVu Sans Mono", fm.szFamilyname);
  // 20 points * 96 / 72 = 26.67, rounded to 27 pels.
  EXPECT_EQ(27, fm.lEmHeight);
  RECTL r{0, 0, 200, 40};
  // Only measures, shrinking r to the text. The 5 bytes are "~Hell", and the tilde marks the
  // mnemonic without taking any width.
  LONG n = gpiDrawText(hps, 5, "~Hello", &r, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT | DT_MNEMONIC);
  EXPECT_GT(n, 0);
  LONG widths[256];
  GpiQueryWidthTable(hps, 0, 256, widths);
  EXPECT_EQ(4 * widths['H'], r.xRight - r.xLeft);  // mono face: "Hell"
  EXPECT_EQ(fm.lMaxBaselineExt, r.yTop - r.yBottom);
  WinReleasePS(hps);
  const char* bad = "0.";
  WinSetPresParam(above, PP_FONTNAMESIZE, 3, (PVOID)bad);
  hps = WinGetPS(above);
  ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
  EXPECT_STREQ("DejaVu Sans", fm.szFamilyname);
  EXPECT_EQ(12, fm.lEmHeight);
  WinReleasePS(hps);
}
