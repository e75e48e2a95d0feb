// The text tool: its raster against the font engine's own drawing of the text, softening,
// empty texts, characters beyond Latin-1, painting and stamping into a picture with undo, and
// the panel as the user works it.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/tool_dialog.h"
#include "picture_window_program.h"
#include "window/font_panel.h"
#include "window/mouse_tools.h"
#include "window/tool_window.h"
#include "window/undo_history.h"
#include "window_test_support.h"

namespace picwintest {
namespace {

// Rounded to nine decimals, which is close enough because the angle checks below allow a
// difference of 1e-6.
constexpr double kPi = 3.141592654;

// The text drawn by the font engine into a bitmap far larger than needed, cropped to its ink
// plus three pixels and inverted, as the text raster is made without softening.
std::vector<BYTE> referenceRaster(const FontPanel& panel, const char* text, LONG* width, LONG* height) {
  // Drawing needs a memory device context, a presentation space tied to it and a bitmap set into
  // that space. PU_PELS makes one unit one pixel, so the font size can be used directly as the
  // character box.
  HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  SIZEL page{0, 0};
  HPS ps = GpiCreatePS(0, dc, &page, PU_PELS | GPIA_ASSOC);
  FATTRS attrs = panel.fontAttrs();
  GpiCreateLogFont(ps, nullptr, 1, &attrs);
  SIZEF box{MAKEFIXED(panel.fontSize(), 0), MAKEFIXED(panel.fontSize(), 0)};
  GpiSetCharBox(ps, &box);
  // Selects the logical font created above under the same id, 1. Without this the text would be
  // drawn in the default font.
  GpiSetCharSet(ps, 1);
  // The angle is given as a direction vector in whole numbers, so cosine and sine are scaled by
  // 1000 before the cut: 30 degrees gives (866, 500), 90 degrees (0, 1000).
  GRADIENTL dir{static_cast<LONG>(std::trunc(std::cos(panel.angle()) * 1000)),
                static_cast<LONG>(std::trunc(std::sin(panel.angle()) * 1000))};
  GpiSetCharAngle(ps, &dir);
  // The text starts in the middle, so it has about 1000 pels in whichever direction the angle
  // takes it. At 8 bits a pixel a row is 2000 bytes, already a multiple of four, so the rows in
  // the buffer have no padding.
  const LONG side = 2000;
  BITMAPINFOHEADER2 h{};
  h.cbFix = sizeof h;
  h.cx = side;
  h.cy = side;
  h.cPlanes = 1;
  h.cBitCount = 8;
  HBITMAP bmp = GpiCreateBitmap(ps, &h, 0, nullptr, nullptr);
  GpiSetBitmap(ps, bmp);
  // A new bitmap has no defined contents. Erasing gives the background that the ink search below
  // expects to read as 255.
  GpiErase(ps);
  POINTL start{side / 2, side / 2};
  GpiCharStringAt(ps, &start, static_cast<LONG>(std::strlen(text)), text);
  std::vector<BYTE> buf(static_cast<size_t>(side) * side);
  // The query also writes a colour table behind the header, so there has to be room for 256
  // entries of four bytes.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER2) + 256 * 4);
  std::memcpy(info.data(), &h, sizeof h);
  GpiQueryBitmapBits(ps, 0, side, buf.data(), reinterpret_cast<BITMAPINFO2*>(info.data()));
  // The bitmap is taken out of the presentation space first, because one that is still selected
  // cannot be deleted.
  GpiSetBitmap(ps, 0);
  GpiDeleteBitmap(bmp);
  GpiDestroyPS(ps);
  DevCloseDC(dc);
  // The bounds start inside out, so the first ink pixel sets all four. If there is none, r stays
  // -1.
  LONG l = side, r = -1, b = side, t = -1;
  for (LONG y = 0; y < side; ++y)
    for (LONG x = 0; x < side; ++x)
      if (buf[static_cast<size_t>(y) * side + x] != 255) {
        l = std::min(l, x);
        r = std::max(r, x);
        b = std::min(b, y);
        t = std::max(t, y);
      }
  // Without ink, width and height are left as they were, so callers set them to 0 beforehand.
  if (r < 0) return {};
  // Ink in columns 1000 to 1040 becomes 997 to 1043, a width of 47. The ink has to stay at least
  // three pels away from the bitmap's edge, as the copy below does not check its indices.
  l -= 3, b -= 3, r += 3, t += 3;
  *width = r - l + 1;
  *height = t - b + 1;
  std::vector<BYTE> out(static_cast<size_t>(*width) * *height);
  for (LONG y = 0; y < *height; ++y)
    for (LONG x = 0; x < *width; ++x)
      out[static_cast<size_t>(y) * *width + x] =
          static_cast<BYTE>(255 - buf[static_cast<size_t>(b + y) * side + l + x]);
  return out;
}

// The tests reach the tool in two ways: render() and the panel's own methods skip the user
// interface, while mainCommand() and the driver go through messages, mouse and keys.
struct TextToolTest : ProgramTest {
  // Changed pictures would ask before closing; the tests keep nothing.
  void TearDown() override {
    if (running)
      for (PictureWindow* w : rec().pictureWindows) PictureWindow::setChangeFlags(w, 0, 7);
    ProgramTest::TearDown();
  }
  // Looked up at each call, so a test that ends and restarts the program does not go on using the
  // panel of the earlier run.
  FontPanel* panel() { return rec().fontPanel; }
  void mainCommand(USHORT id) {
    WinSendMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    drv.pump();
  }
  // Keeps the panel's current font and changes the rest. A result of 1 does not prove that a new
  // raster was made: the text too large for a bitmap gives 1 as well.
  int32_t render(const char* text, int32_t size, int32_t antialias, double degrees, int32_t intensity = 100) {
    return panel()->setTextAndFont(text, panel()->fontAttrs(), size, antialias, degrees * kPi / 180, intensity);
  }
  // Counts of pixels at 0, at 255 and in between.
  static void histogram(const Raster& r, long* zero, long* full, long* soft) {
    *zero = *full = *soft = 0;
    for (int32_t y = 0; y < r.height; ++y)
      for (int32_t x = 0; x < r.width; ++x) {
        const BYTE v = rowAt(r, y)[x];
        (v == 0 ? *zero : v == 255 ? *full : *soft) += 1;
      }
  }
  // With a margin of 3 and a width of 40 this checks columns 0 to 2 and 37 to 39, and the rows
  // likewise. A raster no wider or no higher than twice the margin is all edge and has to be
  // entirely 0.
  static bool borderIsClear(const Raster& r, int32_t margin) {
    for (int32_t y = 0; y < r.height; ++y)
      for (int32_t x = 0; x < r.width; ++x) {
        const bool edge = x < margin || y < margin || x >= r.width - margin || y >= r.height - margin;
        if (edge && rowAt(r, y)[x] != 0) return false;
      }
    return true;
  }
};

TEST_F(TextToolTest, TheRasterIsTheInkOfTheTextAtEverySizeAndAngle) {
  ASSERT_NE(panel(), nullptr);
  struct Case {
    const char* text;
    int32_t size;
    double degrees;
  } cases[] = {{"Virelmanta", 24, 0}, {"Hg", 12, 0}, {"A long line of text", 40, 30}, {"Wq", 60, 90},
               {"x", 8, 200}, {"Kg jy", 72, 315}};
  for (const Case& c : cases) {
    ASSERT_EQ(render(c.text, c.size, 0, c.degrees), 1) << c.text;
    LONG w = 0, h = 0;
    const std::vector<BYTE> want = referenceRaster(*panel(), c.text, &w, &h);
    const Raster& r = panel()->textRaster();
    ASSERT_EQ(r.bitsPerPixel, 8);
    // The sizes are asserted rather than expected, because the loop below indexes both rasters
    // with the same w and h.
    ASSERT_EQ(r.width, w) << c.text << " at " << c.degrees;
    ASSERT_EQ(r.height, h) << c.text << " at " << c.degrees;
    int differ = 0;
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        differ += rowAt(r, y)[x] != want[static_cast<size_t>(y) * w + x];
    EXPECT_EQ(differ, 0) << c.text << " at " << c.degrees;
    long zero, full, soft;
    histogram(r, &zero, &full, &soft);
    EXPECT_EQ(soft, 0) << "without antialiasing the edges are hard";
    EXPECT_GT(full, 0);
    EXPECT_TRUE(borderIsClear(r, 3));
    EXPECT_EQ(panel()->stampRaster().width, r.width);
    EXPECT_EQ(panel()->stampRaster().height, r.height);
    ASSERT_NE(panel()->outline(), nullptr);
    // A text without ink has an outline count of 1, so a count above 4 shows that the outline was
    // really traced from this text.
    EXPECT_GT(panel()->outline()->count, 4);
  }
}

TEST_F(TextToolTest, UpwardsTextIsTallAndAntialiasingSoftensOnlyTheEdges) {
  ASSERT_EQ(render("Upwards", 30, 0, 90), 1);
  const Raster& r = panel()->textRaster();
  EXPECT_GT(r.height, 2 * r.width);
  for (int32_t size : {30, 60}) {  // both kernels: lines of 50 pels and less, and more
    ASSERT_EQ(render("Soft", size, 1, 0), 1);
    long zero, full, soft;
    histogram(panel()->textRaster(), &zero, &full, &soft);
    EXPECT_GT(soft, 0) << size;
    EXPECT_GT(zero, 0) << size;
    // The margin is 1 here and not 3, since softening may spread the edges into the clear border.
    EXPECT_TRUE(borderIsClear(panel()->textRaster(), 1)) << size;
  }
}

// Such a text still has to leave a usable raster: a single pixel of 0, so that code reading the
// raster needs no special case for missing data.
TEST_F(TextToolTest, EmptyAndBlankTextsGiveOnePixelWithoutInk) {
  for (const char* text : {"", "   "}) {
    ASSERT_EQ(render(text, 24, 1, 45), 1);
    const Raster& r = panel()->textRaster();
    EXPECT_EQ(r.width, 1);
    EXPECT_EQ(r.height, 1);
    ASSERT_NE(r.data, nullptr);
    EXPECT_EQ(r.data[0], 0);
    ASSERT_NE(panel()->outline(), nullptr);
    EXPECT_EQ(panel()->outline()->count, 1);
  }
}

TEST_F(TextToolTest, CharactersBeyondLatin1AreMeasuredAndDrawnWhole) {
  // The last text begins with a byte that cannot occur in UTF-8, so malformed input is covered
  // too. The space before the 5 has to stay: a hex escape takes in every hex digit that follows
  // it.
  const char* texts[] = {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE2\x82\xAC 5", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F",
                         "\xD0\x96\xD0\xB8\xD0\xB2\xD0\xBE", "\xFF\x80 raw bytes"};
  for (const char* text : texts) {
    ASSERT_EQ(render(text, 36, 0, 0), 1) << text;
    LONG w = 0, h = 0;
    referenceRaster(*panel(), text, &w, &h);
    EXPECT_EQ(panel()->textRasterWidth(), w) << text;
    EXPECT_EQ(panel()->textRasterHeight(), h) << text;
    // The measured width may exceed the ink by ten pels at most. A raster of 106 holds 100 pels of
    // ink and six of border, so 110 still passes.
    EXPECT_LE(panel()->textWidth(text) + 6, panel()->textRasterWidth() + 10) << text;
  }
}

TEST_F(TextToolTest, StoredSettingsAreClampedWhenRead) {
  ASSERT_EQ(finish(), 0);
  // Written between finish() and start(), so that the new run reads these values. Each is out of
  // range except the text; the angle of -1.5707963 comes back one full turn higher, as about
  // 4.712389.
  writeConfig({{"CONFIG_FONT_intensity", "0"}, {"CONFIG_FONT_doAntiAlias", "7"},
               {"CONFIG_FONTSIZE1", "-5"}, {"CONFIG_TEXTTOOL_text", "Stored"}, {"CONFIG_FONT_textAngle", "-1.5707963"}});
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(panel()->intensity(), 1);
  EXPECT_EQ(panel()->antialias(), 1);
  EXPECT_EQ(panel()->fontSize(), 1);
  EXPECT_STREQ(panel()->text(), "Stored");
  EXPECT_NEAR(panel()->angle(), 1.5 * kPi, 1e-6);
  // The same limits hold for values passed in directly: 300 becomes 100 and 0 becomes 1.
  panel()->setTextAndFont("x", panel()->fontAttrs(), 20, 1, 0, 300);
  EXPECT_EQ(panel()->intensity(), 100);
  panel()->setTextAndFont("x", panel()->fontAttrs(), 20, 1, 0, 0);
  EXPECT_EQ(panel()->intensity(), 1);
}

// A text too long for a bitmap of at most 30000 pels a side: the out-of-memory message, and
// the text raster of the last rendering stays.
TEST_F(TextToolTest, ATextTooLargeForABitmapKeepsThePreviousRaster) {
  ASSERT_EQ(render("before", 30, 1, 0), 1);
  // A copy of the pixels is needed, as the panel's own raster is what the failed rendering might
  // change.
  const Raster before = copyRaster(panel()->textRaster());
  const int32_t outline = panel()->outline()->count;
  // At 300 letters, a W wider than 100 pels is enough to pass 30000, and the size below is 400.
  std::string text(300, 'W');
  RecordedMessages messages;
  EXPECT_EQ(render(text.c_str(), 400, 1, 0), 1);
  EXPECT_EQ(messages.titles(), (std::vector<std::string>{"Not enough memory"}));
  const Raster& r = panel()->textRaster();
  ASSERT_EQ(r.width, before.width);
  ASSERT_EQ(r.height, before.height);
  EXPECT_EQ(std::memcmp(r.data, before.data, rasterByteSize(r)), 0);
  EXPECT_EQ(panel()->outline()->count, outline);
  Raster copy = before;
  releaseRaster(copy);
}

TEST_F(TextToolTest, ALongTextIsCutOnACharacterBoundary) {
  std::string text;
  while (text.size() < 3000) text += "\xC3\xA4";
  panel()->setTextAndFont(text.c_str(), panel()->fontAttrs(), 4, 0, 0, 100);
  // The 3000 bytes are 1500 characters of two bytes each. 2046 bytes hold 1023 whole ones; a
  // 2047th would be the first half of the next.
  EXPECT_EQ(std::strlen(panel()->text()), 2046u);
}

// Ctrl and a click with the text stamp take the picture around the point; a click elsewhere
// stamps it there through the text's shape; undo takes it back.
TEST_F(TextToolTest, TheTextStampCopiesThroughTheTextAndUndoes) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 240, 160);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(render("Stamp", 30, 0, 0), 1);
  ASSERT_NE(rec().toolWindow, nullptr);
  rec().toolWindow->selectTool(TOOL_TEXT_STAMP);
  const Raster before = copyRaster(w->picture);
  const Raster& t = panel()->textRaster();
  // Both points are in picture coordinates and are converted for the clicks. They lie far enough
  // inside that the text, centred on either, stays within the picture; the loop below does not
  // check its indices.
  const POINTL from{60, 50}, to{170, 110};
  LONG fx, fy, tx, ty;
  PictureWindow::toWindowPoint(from.x, from.y, &fx, &fy, w);
  PictureWindow::toWindowPoint(to.x, to.y, &tx, &ty, w);
  drv.keyDown(VK_CTRL);
  drv.click(w->clientWindow, fx, fy);
  drv.keyUp(VK_CTRL);
  EXPECT_EQ(std::memcmp(before.data, w->picture.data, rasterByteSize(before)), 0) << "filling changes nothing";
  drv.click(w->clientWindow, tx, ty);
  int inked = 0, wrong = 0;
  for (int32_t y = 0; y < t.height; ++y)
    for (int32_t x = 0; x < t.width; ++x) {
      // The text is centred with whole-number halves: at a width of 81 its column 40 falls on
      // to.x. The source uses the same offset around from, so each pixel is compared with its
      // counterpart.
      const int32_t px = to.x - t.width / 2 + x, py = to.y - t.height / 2 + y;
      const BYTE* got = rowAt(w->picture, py) + 3 * px;
      const BYTE* was = rowAt(before, py) + 3 * px;
      const BYTE* src = rowAt(before, from.y - t.height / 2 + y) + 3 * (from.x - t.width / 2 + x);
      // Rendered without antialiasing, the text has only 0 and 255, so a pixel is either copied
      // whole or left alone. The source is read from the saved picture, which the stamping cannot
      // have altered.
      const BYTE* want = rowAt(t, y)[x] == 255 ? src : was;
      inked += rowAt(t, y)[x] == 255;
      wrong += std::memcmp(got, want, 3) != 0;
    }
  EXPECT_GT(inked, 50);
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(w->pictureChanged);
  command(w, IDM_UNDO);
  EXPECT_EQ(std::memcmp(before.data, w->picture.data, rasterByteSize(before)), 0);
  Raster copy = before;
  releaseRaster(copy);
}

TEST_F(TextToolTest, ColouredTextPaintsTheForegroundAndCreatesAMissingMask) {
  PictureWindow* w = open(PIC_KIND_GRAY8, 200, 120);
  ASSERT_NE(w, nullptr);
  // With black as the foreground, full ink gives 0 in a grey picture and partial ink gives
  // something darker than before, which the counts below rely on.
  rec().settings.foreColor = makeColor(0, 0, 0);
  rec().toolWindow->selectTool(TOOL_COLOR_TEXT);
  const Raster before = copyRaster(w->picture);
  LONG x, y;
  PictureWindow::toWindowPoint(100, 60, &x, &y, w);
  // A reference, taken before the renderings in the loop, so it shows the size and pixels of the
  // latest one.
  const Raster& t = panel()->textRaster();
  // Hard edges: the ink takes the colour, the rest stays; soft edges blend in between.
  for (int32_t antialias : {0, 1}) {
    ASSERT_EQ(render("Ink", 60, antialias, 0, 100), 1);
    drv.pumpFor(1000);  // not a double click
    drv.click(w->clientWindow, x, y);
    int full = 0, blended = 0, kept = 0, outside = 0;
    for (int32_t ty = 0; ty < t.height; ++ty)
      for (int32_t tx = 0; tx < t.width; ++tx) {
        const BYTE v = rowAt(t, ty)[tx];
        const BYTE got = rowAt(w->picture, 60 - t.height / 2 + ty)[100 - t.width / 2 + tx];
        const BYTE was = rowAt(before, 60 - t.height / 2 + ty)[100 - t.width / 2 + tx];
        if (v == 255) full += got == 0;
        if (v == 0) (got == was ? kept : outside) += 1;
        // Pixels that were nearly black already are left out, since blending them towards 0 may
        // leave no value in between. One that was 200 has to end between 1 and 199.
        if (v > 0 && v < 255 && was > 8) blended += got < was && got > 0;
      }
    EXPECT_GT(full, 50) << antialias;
    EXPECT_GT(kept, 50) << antialias;
    EXPECT_EQ(outside, 0) << antialias;
    if (antialias) {
      EXPECT_GT(blended, 20);
    } else {
      EXPECT_EQ(blended, 0);
    }
    // Each round has to start from the untouched picture, or the comparison with the saved one
    // would fail in the second.
    command(w, IDM_UNDO);
    EXPECT_EQ(std::memcmp(before.data, w->picture.data, rasterByteSize(before)), 0) << antialias;
  }
  Raster copy = before;
  releaseRaster(copy);

  // Into the mask of a picture that has none: the mask is made, all 255, then painted.
  ASSERT_EQ(w->mask.data, nullptr);
  PictureWindow::setViewMode(w, -1, 1, -1, -1);
  drv.pumpFor(1000);
  drv.click(w->clientWindow, x, y);
  ASSERT_NE(w->mask.data, nullptr);
  // A pixel near the corner, away from the text, still shows the value the new mask was filled
  // with.
  EXPECT_EQ(rowAt(w->mask, 2)[2], 255);
  int masked = 0;
  for (int32_t ty = 0; ty < t.height; ++ty)
    for (int32_t tx = 0; tx < t.width; ++tx)
      masked += rowAt(t, ty)[tx] == 255 && rowAt(w->mask, 60 - t.height / 2 + ty)[100 - t.width / 2 + tx] == 0;
  EXPECT_GT(masked, 50);
}

TEST_F(TextToolTest, ARenderingOfTheSameSizeKeepsTheStampAndAnotherSizeClearsIt) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 120);
  ASSERT_EQ(render("ABC", 30, 0, 0), 1);
  panel()->fillStamp(w, POINTL{100, 60});
  const Raster& s = panel()->stampRaster();
  // Counts bytes, not pixels, and reads the stamp through a reference, so each call sees its state
  // after the latest rendering.
  auto nonZero = [&] {
    size_t n = 0;
    for (size_t i = 0; i < rasterByteSize(s); ++i) n += s.data[i] != 0;
    return n;
  };
  ASSERT_GT(nonZero(), 100u);
  ASSERT_EQ(render("ABC", 30, 0, 0), 1);
  EXPECT_GT(nonZero(), 100u);
  // The extra letter makes the raster wider. The stamp has to take the new size, and its old
  // contents would no longer match the text.
  ASSERT_EQ(render("ABCD", 30, 0, 0), 1);
  EXPECT_EQ(nonZero(), 0u);
}

// A stamp that could not follow the text raster's new size is not stamped through it.
TEST_F(TextToolTest, AStampThatKeptItsOldSizeIsRefused) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 300, 200);
  ASSERT_EQ(render("ab", 20, 0, 0), 1);
  const int32_t oldWidth = panel()->stampRaster().width;
  {
    RecordedMessages messages;
    const size_t small = rasterByteSize(panel()->stampRaster());
    HeapShortage shortage(small + 1, 2);
    render("a much longer text", 40, 0, 0);
  }
  // If the stamp did get its new size, the mismatch this test is about does not exist, and the
  // test is skipped instead of failing.
  if (panel()->stampRaster().width != oldWidth) GTEST_SKIP() << "the shortage did not reach the stamp";
  EXPECT_NE(panel()->stampRaster().width, panel()->textRasterWidth());
  RECTL rect;
  EXPECT_EQ(panel()->stampText(w, POINTL{150, 100}, &rect, 0), 0);
}

// The panel as the user works it: the typed text is rendered by "Calculate Text", the angle
// and intensity are clamped, and the keys are stored.
TEST_F(TextToolTest, ThePanelRendersTheTypedTextWithItsAngleAndIntensity) {
  mainCommand(IDM_TOOL_TEXT);
  const HWND pw = panel()->window();
  ASSERT_TRUE(drv.visible(pw));
  ToolDialogHost* host = rec().settings.toolDialogHost;
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(drv.text(host->window()), "Text Tool");
  EXPECT_EQ(rec().toolWindow->currentTool(), TOOL_TEXT_STAMP);
  const HWND entry = WinWindowFromID(pw, 301);
  drv.click(entry, 5, 5);
  drv.key(VK_END);
  // Clears the text that was there, provided it has no more than 20 characters.
  for (int i = 0; i < 20; ++i) drv.key(VK_BACKSPACE);
  drv.typeText("Typed");
  const HWND angle = WinWindowFromID(pw, 305);
  WinSetWindowText(angle, "90");
  // Setting the text alone does not tell the panel that the entry is finished, so the notification
  // that the spin button would send is sent by hand.
  WinSendMsg(pw, WM_CONTROL, MPFROM2SHORT(305, SPBN_KILLFOCUS), MPFROMHWND(angle));
  const HWND intensity = WinWindowFromID(pw, 308);
  WinSetWindowText(intensity, "150");
  WinSendMsg(pw, WM_CONTROL, MPFROM2SHORT(308, SPBN_KILLFOCUS), MPFROMHWND(intensity));
  drv.pump();
  EXPECT_EQ(panel()->intensity(), 100);
  EXPECT_EQ(drv.text(intensity), "100");
  const HWND calc = WinWindowFromID(pw, 307);
  // The typed text and angle are checked only after this click, whereas the intensity was already
  // clamped and written back when its field was left.
  drv.click(calc, 10, 10);
  EXPECT_STREQ(panel()->text(), "Typed");
  EXPECT_NEAR(panel()->angle(), kPi / 2, 1e-6);
  EXPECT_GT(panel()->textRasterHeight(), panel()->textRasterWidth());
  EXPECT_EQ(rec().config->getLong("CONFIG_FONT_intensity", 0), 100);
  EXPECT_NEAR(rec().config->getDouble("CONFIG_FONT_textAngle", 0), kPi / 2, 1e-6);
  drv.saveScreenshot("text_tool_panel.png");
  // Intensity 0 typed becomes 1.
  WinSetWindowText(intensity, "0");
  // Ending a spin with the arrows has to clamp just as leaving the field does, and without another
  // click on the button.
  WinSendMsg(pw, WM_CONTROL, MPFROM2SHORT(308, SPBN_ENDSPIN), MPFROMHWND(intensity));
  EXPECT_EQ(panel()->intensity(), 1);
}

// Cancel in the font dialog changes neither font nor raster, but stores the tool keys and
// rewrites the font button, and the other dialogs are enabled again.
TEST_F(TextToolTest, TheFontDialogCancelledKeepsTheFontAndEnablesTheOthers) {
  mainCommand(IDM_TOOL_TEXT);
  const HWND pw = panel()->window();
  const Raster& r = panel()->textRaster();
  const int32_t width = r.width, height = r.height;
  const FATTRS attrs = panel()->fontAttrs();
  // A text the panel would not write itself, so that the check at the end can tell whether the
  // button was rewritten.
  WinSetWindowText(WinWindowFromID(pw, 309), "changed");
  bool sawDialog = false, panelDisabled = false;
  // Set up before the dialog is opened, because the dialog runs its own message loop until it is
  // closed. What is seen inside is kept in the two flags and checked afterwards; the Esc key at
  // the end lets the dialog return.
  drv.whenIdle([&] {
    const HWND dlg = WinQueryActiveWindow(HWND_DESKTOP);
    sawDialog = dlg && WinWindowFromID(dlg, DID_NAME) != 0;
    panelDisabled = !WinIsWindowEnabled(rec().settings.toolDialogHost->window()) || !WinIsWindowEnabled(pw);
    drv.saveScreenshot("text_tool_font_dialog.png");
    drv.key(VK_ESC);
  });
  // Posted and not sent: a send would return only after the dialog had closed, and runSteps()
  // would not get its turn while it is open.
  WinPostMsg(pw, WM_COMMAND, MPFROMSHORT(309), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  drv.runSteps();
  EXPECT_TRUE(sawDialog);
  EXPECT_TRUE(panelDisabled);
  EXPECT_TRUE(WinIsWindowEnabled(pw));
  EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(pw, 309)));
  EXPECT_EQ(r.width, width);
  EXPECT_EQ(r.height, height);
  EXPECT_EQ(std::memcmp(&attrs, &panel()->fontAttrs(), sizeof attrs), 0);
  EXPECT_NE(drv.text(WinWindowFromID(pw, 309)), "changed");
  EXPECT_NE(drv.text(WinWindowFromID(pw, 309)).find(std::to_string(panel()->fontSize())), std::string::npos);
}

}  // namespace
}  // namespace picwintest
