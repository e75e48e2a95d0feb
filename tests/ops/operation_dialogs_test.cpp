// The dialogs of the picture operations as a person uses them: opened from the menus, values
// typed and buttons pressed, the preview read back against the kernel, OK against the
// operation's kernel applied directly, Cancel, new windows, undo; a screenshot of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ops/border_dialog.h"
#include "ops/color_replace_dialog.h"
#include "ops/convert_dialog.h"
#include "ops/kernels/brightness_contrast.h"
#include "ops/kernels/color_replace.h"
#include "ops/kernels/rotate_kernels.h"
#include "ops/kernels/scale.h"
#include "ops/kontrast_dialog.h"
#include "ops/rotate_dialog.h"
#include "ops/size_dialog.h"
#include "operations_program.h"
#include "window/color_chooser.h"
#include "window/color_views.h"

namespace opstest {
namespace {

// Steps find a dialog by an item it contains, so each number has to match the id the dialog gives
// that item.
enum : USHORT {
  // Brightness and contrast.
  kKhBrightness = 1552, kKhRespect = 1553, kKhContrast = 1554, kKhPicture = 1557, kKhMask = 1558, kKhZoomIn = 1563,
  kKhZoomReset = 1564, kKhZoomOut = 1565, kKhNewWindow = 1566, kKhCancel = 1567, kKhOk = 1568,
  // Colour replace.
  kCrOk = 1231, kCrCancel = 1232, kCrTolerance = 1235, kCrKeep = 1236, kCrZoomReset = 1238, kCrRespect = 1239,
  kCrSearchText = 1241, kCrPicture = 1243, kCrReplacingText = 1244, kCrMask = 1245, kCrNewWindow = 1266,
  // Conversion.
  kCvList = 1151, kCvOk = 1153, kCvCancel = 1154, kCvNewWindow = 1156,
  // Rotation panel.
  kRdNewWindow = 1171, kRdValue = 1172, kRd90 = 1173, kRd180 = 1174, kRdOk = 1177,
  // Resize.
  kSdOk = 1501, kSdCancel = 1502, kSdOldSize = 1504, kSdNewWindow = 1505, kSdProportional = 1511, kSdXPercent = 1512,
  kSdYPercent = 1513, kSdXPixels = 1516, kSdYPixels = 1517, kSd50 = 1521, kSd200 = 1523,
  // Border.
  kAbTop = 1162, kAbNewWindow = 1163, kAbBottom = 1166, kAbLeft = 1167, kAbRight = 1168, kAbOk = 1182, kAbCancel = 1183,
};

// A picture of four uniform blocks, so that any scaled view shows their colours exactly.
void fillBlocks(PictureWindow* w) {
  const ColorValue colours[4] = {makeColor(200, 30, 30), makeColor(30, 200, 30), makeColor(30, 30, 200),
                                 makeColor(128, 128, 128)};
  const Raster& r = w->picture;
  for (int32_t y = 0; y < r.height; ++y)
    for (int32_t x = 0; x < r.width; ++x) {
      // x * 2 / width is 0 in the left half and 1 in the right: at width 160, 79 gives 0 and 80
      // gives 1. Rows add 0 or 2, which gives an index from 0 to 3.
      const ColorValue c = colours[(x * 2 / r.width) + 2 * (y * 2 / r.height)];
      if (r.bitsPerPixel == 24) {
        BYTE* p = rowAt(r, y) + 3 * x;
        p[0] = static_cast<BYTE>(colorBlue(c));
        p[1] = static_cast<BYTE>(colorGreen(c));
        p[2] = static_cast<BYTE>(colorRed(c));
      } else {
        rowAt(r, y)[x] = static_cast<BYTE>(luminance(c));
      }
    }
  // The pixels were written without the window taking part, so it has to be told to repaint.
  WinInvalidateRect(w->clientWindow, nullptr, FALSE);
}

struct DialogTest : OperationsTest {
  // Runs the steps while the dialog holding the item is open; the command opens it.
  void withDialog(PictureWindow* w, USHORT command, USHORT item, std::vector<Step> steps) {
    // Put in front so that a missing dialog is reported first. ASSERT returns from this lambda
    // alone; it does not end the test.
    steps.insert(steps.begin(), [this, item] { ASSERT_NE(dialogWith(item), 0u) << "the dialog did not open"; });
    // The steps have to be queued before the command, since they run while the dialog it opens is
    // up.
    script(std::move(steps));
    PictureWindow::activate(w);
    this->command(w, command);
    drv.runSteps();
  }
  HWND dlg(USHORT item) const { return dialogWith(item); }
  void mainCommand(USHORT id) {
    // Sent, so the main window has handled the command on return; pump then works off the messages
    // it left behind.
    WinSendMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    drv.pump();
  }
  void press(USHORT item) { clickItem(dlg(item), item); }
  LONG spinValue(USHORT item) const {
    LONG v = 0;
    // A text length of 0 asks for the number itself in v, and SPBQ_DONOTUPDATE leaves the field as
    // it is.
    WinSendMsg(item ? WinWindowFromID(dlg(item), item) : 0, SPBM_QUERYVALUE, MPFROMP(&v),
               MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return v;
  }
  // Types into a spin button or entry field and leaves it with Tab, as a person does.
  void typeValue(USHORT item, const std::string& text) {
    // Typing alone leaves the text in the field; the Tab takes the focus away so that the dialog
    // accepts the value.
    HWND d = dlg(item);
    typeInto(d, item, text);
    drv.key(VK_TAB);
  }
  bool checked(USHORT item) const {
    return SHORT1FROMMR(WinSendMsg(WinWindowFromID(dlg(item), item), BM_QUERYCHECK, 0, 0)) != 0;
  }
  bool enabledItem(USHORT item) const { return drv.enabled(WinWindowFromID(dlg(item), item)); }
  // The fallback comes back when the key was not stored, so a test looking for a stored value
  // passes a fallback that differs from the value it expects.
  long config(const char* key, long fallback) const { return rec().config->getLong(key, fallback); }

  // Preview points and what they show, 0x00RRGGBB, with the source pixels under them.
  struct Shown {
    POINTL source;
    ULONG colour;
  };
  std::vector<Shown> previewSamples(PreviewView* p) {
    std::vector<Shown> out;
    // Seven points on the diagonal from the upper left to the lower right, as y counts upwards: k
    // = 1 is at one eighth of the width and seven eighths of the height. The window edges are left
    // out.
    for (LONG k = 1; k < 8; ++k) {
      const LONG x = p->windowWidth() * k / 8, y = p->windowHeight() * (8 - k) / 8;
      const POINTL s = p->toPicturePoint(x, y);
      // The top byte is cleared so that the value compares equal to an 0x00RRGGBB number.
      out.push_back(Shown{s, drv.pixelIn(p->window(), x, y) & 0xFFFFFF});
    }
    return out;
  }
};

// What a pixel of the source becomes under a kernel that works on a raster in place.
template <typename Kernel>
ULONG keptThrough(ULONG rgb, Kernel kernel) {
  // Runs the kernel on a raster of one pixel. This holds for kernels that compute a pixel from its
  // own value, without its neighbours or its position.
  Raster one;
  EXPECT_TRUE(allocRaster(one, 1, 1, 24, true));
  // Stored blue, green, red, the reverse of the order in which 0xRRGGBB is written.
  one.data[0] = static_cast<BYTE>(rgb & 255);
  one.data[1] = static_cast<BYTE>((rgb >> 8) & 255);
  one.data[2] = static_cast<BYTE>((rgb >> 16) & 255);
  kernel(one);
  const ULONG out = rgbAt(one, 0, 0);
  releaseRaster(one);
  return out;
}

// ---- Brightness and contrast ----

TEST_F(DialogTest, KontrastPreviewFollowsTheSpinsAndOkAppliesInPlace) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 600, 400);
  addMaskAndLasso(w);
  w->useMask = 1;
  // An independent copy, because OK changes w->picture in place.
  Raster original = copyOf(w->picture);
  std::vector<Shown> shown, zoomedOut;
  // The flags start as the opposite of what is expected, so a step that never ran fails the test.
  bool respectOn = false, maskEnabled = false;
  withDialog(w, IDM_KONTRAST, kKhOk,
             {[&] {
                respectOn = checked(kKhRespect);
                maskEnabled = enabledItem(kKhMask);
                press(kKhNewWindow);  // off: in place
                // At another zoom the preview may blend or skip source pixels, and a sample could
                // not be matched to one of them.
                press(kKhZoomReset);
              },
              [&] { typeValue(kKhBrightness, "30"); }, [&] { typeValue(kKhContrast, "-20"); },
              [&] {
                shown = previewSamples(rec().kontrastDialog->preview());
                EXPECT_TRUE(drv.saveScreenshot("kontrast_dialog.png"));
                press(kKhZoomOut);
              },
              [&] {
                zoomedOut = previewSamples(rec().kontrastDialog->preview());
                press(kKhOk);
              }});
  EXPECT_TRUE(respectOn);
  EXPECT_TRUE(maskEnabled);
  // The kernel takes contrast before brightness, the reverse of the order of the typing.
  auto kernel = [](const Raster& r) { brightnessContrastKernel(r, nullptr, -20, 30); };
  // At one to one the preview shows the picture's own pixels, changed without the mask.
  ASSERT_FALSE(shown.empty());
  for (const Shown& s : shown) EXPECT_EQ(s.colour, keptThrough(rgbAt(original, s.source.x, s.source.y), kernel));
  // Zooming out spreads the samples over more of the picture, so the same window point shows
  // another source pixel.
  EXPECT_NE(zoomedOut[0].source.x, shown[0].source.x);
  Raster expected = copyOf(original);
  // Here the mask counts: the preview ignores it, but OK applies the change through it.
  brightnessContrastKernel(expected, &w->mask, -20, 30);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  EXPECT_EQ(config("CONFIG_KH_HELLIGKEIT", 0), 30);
  EXPECT_EQ(config("CONFIG_KH_KONTRAST", 0), -20);
  EXPECT_EQ(config("CONFIG_KH_NEWWIN", 1), 0);
  command(w, IDM_UNDO);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(original));
  command(w, IDM_REDO);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  // The menu's repeat takes the values confirmed.
  brightnessContrastKernel(expected, &w->mask, -20, 30);
  command(w, IDM_KONTRAST_LASTVALUES);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  releaseRaster(original);
  releaseRaster(expected);
}

TEST_F(DialogTest, KontrastCancelStoresNothingAndTheSpinsAreLimited) {
  PictureWindow* w = openKind(PIC_KIND_GRAY8, 80, 60);
  const std::vector<BYTE> before = rowBytes(w->picture);
  LONG limited = 0;
  bool maskEnabled = true, respectEnabled = true;
  withDialog(w, IDM_KONTRAST, kKhOk,
             {[&] {
                maskEnabled = enabledItem(kKhMask);
                respectEnabled = enabledItem(kKhRespect);
                // The typing ends with Tab, which makes the spin button limit the value; 150 is
                // read back as 100 in the next step.
                typeValue(kKhBrightness, "150");
              },
              [&] {
                limited = spinValue(kKhBrightness);
                press(kKhCancel);
              }});
  EXPECT_FALSE(maskEnabled);  // no mask to work on or respect
  EXPECT_FALSE(respectEnabled);
  EXPECT_EQ(limited, 100);
  EXPECT_EQ(rowBytes(w->picture), before);
  // Still the fallback, so Cancel did not write the key.
  EXPECT_EQ(config("CONFIG_KH_HELLIGKEIT", -999), -999);
  EXPECT_EQ(undoCount(w), 0);
}

TEST_F(DialogTest, KontrastOnTheMaskIntoANewWindow) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 90, 70);
  addMaskAndLasso(w);
  const WindowState before = stateOf(w);
  std::vector<Shown> shown;
  withDialog(w, IDM_KONTRAST, kKhOk,
             {[&] { press(kKhMask); }, [&] { press(kKhZoomReset); }, [&] { typeValue(kKhBrightness, "-40"); },
              [&] {
                shown = previewSamples(rec().kontrastDialog->preview());
                press(kKhOk);
              }});
  // The preview showed the mask as grey.
  for (const Shown& s : shown) {
    const BYTE m = rowAt(w->mask, s.source.y)[s.source.x];
    // A mask byte m is shown as grey, m * 0x010101: 0x40 gives 0x404040.
    const ULONG grey = static_cast<ULONG>(m) * 0x010101u;
    EXPECT_EQ(s.colour, keptThrough(grey, [](const Raster& r) { brightnessContrastKernel(r, nullptr, 0, -40); }));
  }
  PictureWindow* r = newest();
  ASSERT_NE(r, w);
  // The expected result starts from the source's mask, which the operation must leave alone since
  // the result goes to a new window.
  Raster expected = copyOf(w->mask);
  brightnessContrastKernel(expected, nullptr, 0, -40);
  EXPECT_EQ(rowBytes(r->mask), rowBytes(expected));
  // The picture itself is taken over unchanged; the change concerns the mask alone.
  EXPECT_EQ(rowBytes(r->picture), before.picture);
  EXPECT_EQ(r->maskChanged, 1);
  EXPECT_EQ(stateOf(w).differences(before), "");
  releaseRaster(expected);
}

// ---- Colour replace ----

TEST_F(DialogTest, ColorReplaceReadsAndStoresItsColoursAsRedGreenBlueNumbers) {
  // Stored red + 256 green + 65536 blue: pure red searched, pure blue replacing.
  rec().config->setLong("COLORREPLACE_SUCHFARBE", 255);
  // Red is the lowest byte in the stored number, so pure blue is 65536 * 255 = 16711680, the
  // number checked again after OK.
  rec().config->setLong("COLORREPLACE_ERSETZFARBE", 65536 * 255);
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 160, 120);
  fillBlocks(w);
  Raster original = copyOf(w->picture);
  std::string searchText, replacingText;
  ColorValue search = 0, replacing = 0;
  std::vector<Shown> shown;
  withDialog(w, IDM_COLORREPLACE, kCrOk,
             {[&] {
                searchText = itemText(dlg(kCrOk), kCrSearchText);
                replacingText = itemText(dlg(kCrOk), kCrReplacingText);
                search = rec().colorReplaceDialog->searchColor();
                replacing = rec().colorReplaceDialog->replacingColor();
                press(kCrNewWindow);  // off
                press(kCrZoomReset);
              },
              [&] { typeValue(kCrTolerance, "20"); },
              [&] {
                shown = previewSamples(rec().colorReplaceDialog->preview());
                EXPECT_TRUE(drv.saveScreenshot("color_replace_dialog.png"));
                press(kCrOk);
              }});
  EXPECT_EQ(searchText, "RGB:255   0   0");
  EXPECT_EQ(replacingText, "RGB:  0   0 255");
  EXPECT_EQ(search, makeColor(255, 0, 0));
  EXPECT_EQ(replacing, makeColor(0, 0, 255));
  auto kernel = [](const Raster& r) {
    colorReplaceKernel(r, nullptr, 0, makeColor(255, 0, 0), makeColor(0, 0, 255), 20, 1, 0);
  };
  for (const Shown& s : shown) EXPECT_EQ(s.colour, keptThrough(rgbAt(original, s.source.x, s.source.y), kernel));
  Raster expected = copyOf(original);
  kernel(expected);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  // The red block took the replacing hue.
  EXPECT_EQ(rgbAt(w->picture, 5, 5), keptThrough(0xC81E1Eu, kernel));
  EXPECT_NE(rgbAt(w->picture, 5, 5), 0xC81E1Eu);
  EXPECT_EQ(config("COLORREPLACE_SUCHFARBE", -1), 255);
  EXPECT_EQ(config("COLORREPLACE_ERSETZFARBE", -1), 16711680);
  EXPECT_EQ(config("COLORREPLACE_TOLERANZ", -1), 20);
  EXPECT_EQ(config("COLORREPLACEDIALOG_NEWWIN", -1), 0);
  command(w, IDM_UNDO);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(original));
  releaseRaster(original);
  releaseRaster(expected);
}

TEST_F(DialogTest, CtrlOverThePreviewPicksTheSearchColourLiveAndAClickKeepsIt) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 160, 120);
  fillBlocks(w);
  std::string live, restored, kept;
  ColorValue keptColour = 0;
  POINTL at{0, 0};
  LONG x = 0, y = 0;
  withDialog(w, IDM_COLORREPLACE, kCrOk,
             {[&] {
                PreviewView* p = rec().colorReplaceDialog->preview();
                // The point is worked out once and used again by the later step, so both picks
                // read the same picture pixel.
                x = p->windowWidth() / 4;
                y = p->windowHeight() * 3 / 4;
                at = p->toPicturePoint(x, y);
                // Ctrl goes down before the mouse moves, so that the key is already held when the
                // pointer reaches the preview.
                drv.keyDown(VK_CTRL);
                drv.moveTo(p->window(), x, y);
              },
              [&] {
                live = itemText(dlg(kCrOk), kCrSearchText);
                // No click has been made, so releasing Ctrl and leaving the preview must bring the
                // former colour back.
                drv.keyUp(VK_CTRL);
                drv.moveToDesktop(3, 3);
              },
              [&] {
                restored = itemText(dlg(kCrOk), kCrSearchText);
                PreviewView* p = rec().colorReplaceDialog->preview();
                drv.keyDown(VK_CTRL);
                drv.moveTo(p->window(), x, y);
                // The click makes the picked colour stay after Ctrl is released and the mouse has
                // left.
                drv.click(p->window(), x, y);
              },
              [&] {
                drv.keyUp(VK_CTRL);
                drv.moveToDesktop(3, 3);
              },
              [&] {
                kept = itemText(dlg(kCrOk), kCrSearchText);
                keptColour = rec().colorReplaceDialog->searchColor();
                press(kCrCancel);
              }});
  // Read after the dialog has closed, which works because Cancel left the picture alone.
  const ULONG under = rgbAt(w->picture, at.x, at.y);
  char want[64];
  // %3d pads each number to three places, in the same layout as the text of the dialog.
  std::snprintf(want, sizeof want, "RGB:%3d %3d %3d", static_cast<int>(under >> 16), static_cast<int>((under >> 8) & 255),
                static_cast<int>(under & 255));
  EXPECT_EQ(live, want);
  EXPECT_EQ(restored, "RGB:255   0 255");  // the stored default, magenta
  EXPECT_EQ(kept, want);
  EXPECT_EQ(keptColour & 0xFFFFFF, under);
  // Cancel stores nothing.
  EXPECT_EQ(config("COLORREPLACE_SUCHFARBE", -1), -1);
}

TEST_F(DialogTest, ColorReplaceTakesTheColourChosenInTheChooser) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 60, 40);
  ColorValue replacing = 0;
  withDialog(w, IDM_COLORREPLACE, kCrOk,
             {[&] {
                ColorField* f = rec().colorReplaceDialog->replacingField();
                ASSERT_NE(f, nullptr);
                // The click opens the colour chooser while the replace dialog is still up, so the
                // next steps work on the chooser.
                drv.click(f->window(), 5, 3);
              },
              [&] {
                // The chooser runs: its fifth user colour (blue by default), then OK.
                ColorChooser* chooser = rec().colorChooser;
                ASSERT_NE(chooser, nullptr);
                ASSERT_TRUE(chooser->isOpen());
                drv.click(chooser->field(5)->window(), 4, 4);
              },
              [&] { clickItem(dialogWith(1025), 1025); },
              [&] {
                replacing = rec().colorReplaceDialog->replacingColor();
                press(kCrOk);
              }});
  EXPECT_EQ(replacing & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(config("COLORREPLACE_ERSETZFARBE", -1), 65536 * 255);
}

TEST_F(DialogTest, ColorReplaceOnAGreyPictureDisablesKeepAndWorksOnTheMaskWhenChosen) {
  // Grey has three equal channels, so the stored number is the same in either channel order.
  rec().config->setLong("COLORREPLACE_SUCHFARBE", 200 + 256 * 200 + 65536 * 200);
  rec().config->setLong("COLORREPLACE_ERSETZFARBE", 100 + 256 * 100 + 65536 * 100);
  rec().config->setLong("COLORREPLACE_TOLERANZ", 10);
  PictureWindow* w = openKind(PIC_KIND_GRAY8, 64, 48);
  addMaskAndLasso(w);
  const std::vector<BYTE> picture = rowBytes(w->picture);
  bool keepEnabled = true;
  withDialog(w, IDM_COLORREPLACE, kCrOk,
             {[&] {
                keepEnabled = enabledItem(kCrKeep);
                press(kCrMask);
              },
              [&] { press(kCrOk); }});
  EXPECT_FALSE(keepEnabled);
  PictureWindow* r = newest();
  ASSERT_NE(r, w);
  Raster expected = copyOf(w->mask);
  colorReplaceKernel(expected, nullptr, 0, makeColor(200, 200, 200), makeColor(100, 100, 100), 10, 1, 0);
  EXPECT_EQ(rowBytes(r->mask), rowBytes(expected));
  EXPECT_EQ(rowBytes(r->picture), picture);
  // Values 191 to 209 moved by -100; the rest stayed.
  for (size_t i = 0; i < rasterByteSize(w->mask); i += 7) {
    const BYTE m = w->mask.data[i];
    // The tolerance of 10 is exclusive: 190 and 210 lie exactly 10 from 200 and must stay.
    if (m < 191 || m > 209) {
      EXPECT_EQ(expected.data[i], m);
    }
  }
  releaseRaster(expected);
}

// ---- Kind conversion ----

TEST_F(DialogTest, APressOnABlackAndWhitePictureOffersTheConversion) {
  PictureWindow* w = openKind(PIC_KIND_BW, 64, 48);
  std::vector<std::string> entries;
  bool newWindow = false;
  // Queued before the click, because pressing on the picture is what opens the message and the
  // dialog.
  script({[&] {
            HWND d = dlg(kCvList);
            ASSERT_NE(d, 0u) << "the convert dialog did not open";
            HWND list = WinWindowFromID(d, kCvList);
            const LONG n = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
            for (LONG i = 0; i < n; ++i) {
              char text[100] = {};
              // The first parameter carries the index and the buffer size, so a longer entry is
              // cut and not written past text.
              WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
              entries.push_back(text);
            }
            newWindow = checked(kCvNewWindow);
            EXPECT_TRUE(drv.saveScreenshot("convert_dialog.png"));
            // Turned off after its state was read, so the conversion below changes w itself.
            press(kCvNewWindow);
          },
          [&] { press(kCvOk); }});
  drv.click(w->clientWindow, 10, 10);
  drv.runSteps();
  ASSERT_FALSE(shownMessages().empty());
  // Title and text are recorded as one string with a bar between them.
  EXPECT_NE(shownMessages()[0].find("|"), std::string::npos);
  // Black and white is missing from the list, as the picture already has that kind.
  EXPECT_EQ(entries, (std::vector<std::string>{"8bit Gray: 256 gray values", "8bit Color: 256 colors",
                                               "24bit True Color: 16 mio. colors"}));
  EXPECT_TRUE(newWindow);
  // The first entry, in place.
  EXPECT_EQ(w->kind, PIC_KIND_GRAY8);
  EXPECT_EQ(w->paintable, 1);
  // Black and white can become 0 or 255 and no other grey.
  EXPECT_EQ(rowAt(w->picture, 0)[0] == 0 || rowAt(w->picture, 0)[0] == 255, true);
}

TEST_F(DialogTest, ConvertDialogCancelAndANewWindowOfTheChosenKind) {
  PictureWindow* w = openKind(PIC_KIND_COLOR8, 40, 30);
  const WindowState before = stateOf(w);
  script({[&] { press(kCvCancel); }});
  rec().convertDialog->openFor(w);
  drv.runSteps();
  EXPECT_EQ(stateOf(w).differences(before), "");
  script({[&] {
            HWND list = WinWindowFromID(dlg(kCvList), kCvList);
            WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));  // true colour
            press(kCvOk);
          }});
  // No window is given here; w, the one picture opened in this test, is what gets converted.
  rec().convertDialog->openFor(nullptr);
  drv.runSteps();
  PictureWindow* r = newest();
  ASSERT_NE(r, w);
  EXPECT_EQ(r->kind, PIC_KIND_COLOR24);
  EXPECT_EQ(stateOf(w).differences(before), "");
}

// ---- The rotation panel ----

TEST_F(DialogTest, RotationPanelKeepsItsAngleInTenthsAndRotatesTheCurrentPicture) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 100, 50);
  mainCommand(IDM_TOOL_ROTATE);
  RotateDialog* panel = rec().rotateDialog;
  ASSERT_NE(panel, nullptr);
  HWND d = panel->window();
  ASSERT_TRUE(drv.visible(d));
  // No angle has been entered in this test yet, so the panel shows its default.
  EXPECT_EQ(drv.text(WinWindowFromID(d, kRdValue)), "45.0");
  EXPECT_TRUE(drv.enabled(WinWindowFromID(d, kRdOk)));
  typeInto(d, kRdValue, "45.3");
  drv.key(VK_TAB);
  // The number stored is the angle times ten, so 45.3 is kept as the whole number 453.
  EXPECT_EQ(config("ROTATEDIALOG_FLOATWINKEL", 0), 453);
  drv.pumpFor(600);  // a second click at once would be a double click
  typeInto(d, kRdValue, "725");
  drv.key(VK_TAB);
  // Full turns are taken off: 725 - 2 * 360 = 5.
  EXPECT_EQ(drv.text(WinWindowFromID(d, kRdValue)), "5.0");
  EXPECT_TRUE(drv.saveScreenshot("rotate_panel.png"));
  clickItem(d, kRd180);
  EXPECT_EQ(drv.text(WinWindowFromID(d, kRdValue)), "180.0");
  EXPECT_EQ(config("ROTATEDIALOG_FLOATWINKEL", 0), 1800);
  clickItem(d, kRd90);
  // New window off, stored at once.
  if (SHORT1FROMMR(WinSendMsg(WinWindowFromID(d, kRdNewWindow), BM_QUERYCHECK, 0, 0))) clickItem(d, kRdNewWindow);
  // The box was clicked only if it was set, because a click toggles it and a blind one could have
  // switched it on.
  EXPECT_EQ(config("ROTATEDIALOG_NEWWIN", 1), 0);
  // Worked out before OK, as the operation replaces w->picture; white is the fill.
  Raster expected = rotateBitmap(w->picture, 90.0, makeColor(255, 255, 255));
  // The clicks went to the panel; the rotation works on the current picture, so w is made current
  // again.
  PictureWindow::activate(w);
  clickItem(d, kRdOk);
  // A quarter turn exchanges the sides, 100 x 50 to 50 x 100.
  EXPECT_EQ(w->picture.width, 50);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(expected));
  EXPECT_EQ(undoCount(w), 1);
  // The menu's rotation takes the panel's angle.
  drv.pumpFor(600);
  typeInto(d, kRdValue, "-30");
  drv.key(VK_TAB);
  // Starts from the picture already turned by 90 degrees and is computed before the command
  // changes it.
  Raster turned = rotateBitmap(w->picture, -30.0, makeColor(255, 255, 255));
  command(w, IDM_ROTATE);
  EXPECT_EQ(rowBytes(w->picture), rowBytes(turned));
  releaseRaster(expected);
  releaseRaster(turned);
}

// ---- Resize ----

TEST_F(DialogTest, SizeDialogKeepsProportionsAndOkStoresWhatTheRepeatsUse) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 300, 200);
  std::string oldSize;
  LONG x0 = 0, y0 = 0, px0 = 0, py0 = 0, x1 = 0, y1 = 0, px1 = 0, py1 = 0, x2 = 0, y2 = 0;
  withDialog(w, IDM_SIZEPIC, kSdOk,
             {[&] {
                oldSize = itemText(dlg(kSdOk), kSdOldSize);
                x0 = spinValue(kSdXPixels);
                y0 = spinValue(kSdYPixels);
                px0 = spinValue(kSdXPercent);
                py0 = spinValue(kSdYPercent);
                // A width of 150 out of 300 is 50 %, and the height follows to 100 of 200.
                typeValue(kSdXPixels, "150");
              },
              [&] {
                x1 = spinValue(kSdXPixels);
                y1 = spinValue(kSdYPixels);
                px1 = spinValue(kSdXPercent);
                py1 = spinValue(kSdYPercent);
                // The percentage buttons count from the original size and not from the values
                // shown: 200 % gives 600 x 400, not 300 x 200.
                press(kSd200);
              },
              [&] {
                x2 = spinValue(kSdXPixels);
                y2 = spinValue(kSdYPixels);
                EXPECT_TRUE(drv.saveScreenshot("size_dialog.png"));
                press(kSd50);
              },
              [&] { press(kSdOk); }});
  EXPECT_EQ(oldSize, "Width:300  Height:200");
  // The stored defaults, the height following the width in proportion.
  EXPECT_EQ(x0, 100);
  // 200 * 100 / 300 = 66.7, rounded to 67; both percentages show 33.
  EXPECT_EQ(y0, 67);
  EXPECT_EQ(px0, 33);
  EXPECT_EQ(py0, 33);
  EXPECT_EQ(x1, 150);
  EXPECT_EQ(y1, 100);
  EXPECT_EQ(px1, 50);
  EXPECT_EQ(py1, 50);
  EXPECT_EQ(x2, 600);
  EXPECT_EQ(y2, 400);
  // OK into a new window (the default) at 50 %.
  PictureWindow* r = newest();
  ASSERT_NE(r, w);
  EXPECT_EQ(r->picture.width, 150);
  EXPECT_EQ(r->picture.height, 100);
  Raster expected;
  ASSERT_TRUE(allocRaster(expected, 150, 100, 24, true));
  scaleRaster(w->picture, expected, nullptr);
  EXPECT_EQ(rowBytes(r->picture), rowBytes(expected));
  // OK stores the size both as pixels and as percentages, for the two kinds of repeat.
  EXPECT_EQ(config("CONFIG_SD_STARTVALUE_X", 0), 150);
  EXPECT_EQ(config("CONFIG_SD_ZOOMVALUE_Y", 0), 50);
  EXPECT_EQ(w->picture.width, 300);
  releaseRaster(expected);
}

TEST_F(DialogTest, SizeDialogWithoutProportionsFeedsTheRelativeRepeat) {
  PictureWindow* w = openKind(PIC_KIND_GRAY8, 200, 100);
  withDialog(w, IDM_SIZEPIC, kSdOk,
             {[&] {
                // With proportions off each side stands for itself; otherwise typing the height
                // would change the width again.
                press(kSdProportional);  // off
                press(kSdNewWindow);     // off
              },
              [&] { typeValue(kSdXPixels, "100"); }, [&] { typeValue(kSdYPixels, "100"); }, [&] { press(kSdOk); }});
  EXPECT_EQ(w->picture.width, 100);
  EXPECT_EQ(w->picture.height, 100);
  // 100 of 200 is 50 % and 100 of 100 is 100 %; applied to 400 x 300 this gives 200 x 300.
  EXPECT_EQ(config("CONFIG_SD_ZOOMVALUE_X", 0), 50);
  EXPECT_EQ(config("CONFIG_SD_ZOOMVALUE_Y", 0), 100);
  PictureWindow* other = openKind(PIC_KIND_GRAY8, 400, 300);
  command(other, IDM_SIZEPIC_LASTVALUESZOOM);
  EXPECT_EQ(other->picture.width, 200);
  EXPECT_EQ(other->picture.height, 300);
  // Cancel changes and stores nothing.
  withDialog(w, IDM_SIZEPIC, kSdOk, {[&] { typeValue(kSdXPixels, "37"); }, [&] { press(kSdCancel); }});
  EXPECT_EQ(w->picture.width, 100);
  // Still the 100 from the first OK and not 37.
  EXPECT_EQ(config("CONFIG_SD_STARTVALUE_X", 0), 100);
}

// Repeat: Relative takes trunc(side x (percent x 0.01) + 0.5) with the stored percentages as
// they are, each side then kept within 1 .. 30000.
TEST_F(DialogTest, RelativeRepeatRoundsAsTheSizeRuleSaysAndTakesAnyStoredPercentage) {
  struct Case {
    int32_t width, height;
    const char *zx, *zy;
    int32_t newWidth, newHeight;
  };
  // In the last row 400 * 1000 is 400000 and is held at 30000, while 30 * -0.2 + 0.5 = -5.5 is
  // truncated to -5 and raised to 1. In the second row 25 * 0.58 also lies just below 14.5 in
  // floating point, so it gives 14, not 15.
  const Case cases[] = {
      {50, 300, "29", "0", 14, 1},   // 50 x 0.29 lies just below 14.5; 0 % is no 1 %
      {25, 40, "58", "50", 14, 20},
      {30, 90, "205", "100", 61, 90},
      {400, 30, "100000", "-20", 30000, 1},
  };
  // In place, so that the new size can be read from w itself.
  rec().settings.newWindowSizing = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.zx << " %, " << c.zy << " %");
    // A new window for each case, because the command changes its picture.
    PictureWindow* w = openKind(PIC_KIND_GRAY8, c.width, c.height);
    rec().config->set("CONFIG_SD_ZOOMVALUE_X", c.zx);
    rec().config->set("CONFIG_SD_ZOOMVALUE_Y", c.zy);
    command(w, IDM_SIZEPIC_LASTVALUESZOOM);
    EXPECT_EQ(w->picture.width, c.newWidth);
    EXPECT_EQ(w->picture.height, c.newHeight);
  }
}

// ---- Canvas border ----

TEST_F(DialogTest, BorderDialogAddsAndCutsAndCorrectsImpossibleMargins) {
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 100, 80);
  addMaskAndLasso(w);
  withDialog(w, IDM_BORDER, kAbOk,
             {[&] {
                EXPECT_EQ(spinValue(kAbLeft), 0);
                EXPECT_TRUE(checked(kAbNewWindow));
                typeValue(kAbLeft, "10");
              },
              [&] { typeValue(kAbTop, "-5"); },
              [&] {
                EXPECT_TRUE(drv.saveScreenshot("border_dialog.png"));
                press(kAbOk);
              }});
  PictureWindow* r = newest();
  ASSERT_NE(r, w);
  // 100 + 10 at the left, and below 80 - 5 at the top.
  EXPECT_EQ(r->picture.width, 110);
  EXPECT_EQ(r->picture.height, 75);
  EXPECT_EQ(rgbAt(r->picture, 3, 3), 0xFFFFFFu);
  // Row 0 is the lowest, so cutting at the top leaves it in place and the picture moves right by
  // 10.
  EXPECT_EQ(rgbAt(r->picture, 10, 0), rgbAt(w->picture, 0, 0));
  // The mask grows with the picture, and the added strip gets 255.
  EXPECT_EQ(rowAt(r->mask, 3)[3], 255);
  EXPECT_TRUE(shownMessages().empty());
  // Margins that leave no picture grow back together until the width is 2.
  withDialog(w, IDM_BORDER, kAbOk,
             {[&] {
                press(kAbNewWindow);  // off
                typeValue(kAbLeft, "-60");
              },
              [&] { typeValue(kAbRight, "-60"); }, [&] { press(kAbOk); }});
  // The margins ask for 100 - 60 - 60 = -20 columns. The height of 80 shows that the -5 typed at
  // the first opening was not applied again.
  EXPECT_EQ(w->picture.width, 2);
  EXPECT_EQ(w->picture.height, 80);
  // The first dialog gave no message, so the correction accounts for the one found here.
  ASSERT_EQ(shownMessages().size(), 1u);
  EXPECT_EQ(shownMessages()[0],
            "Invalid size for picture|The given values result in a too large or too small picture. The wrong values "
            "have been corrected.");
  EXPECT_EQ(config("ABDIALOG_NEWWIN", 1), 0);
  command(w, IDM_UNDO);
  EXPECT_EQ(w->picture.width, 100);
  // Cancel.
  withDialog(w, IDM_BORDER, kAbOk, {[&] { typeValue(kAbBottom, "20"); }, [&] { press(kAbCancel); }});
  EXPECT_EQ(w->picture.height, 80);
}

}  // namespace
// ---- Result windows ----

// A result that a dialog puts into a new window comes to the front and is active once the
// dialog has gone, whichever window the dialog gives the activation back to.
TEST_F(DialogTest, ADialogsResultWindowComesToTheFrontActive) {
  // Each row names the menu command, the OK item and the configuration key of the new-window
  // choice.
  const struct {
    USHORT command, ok;
    const char* newWindowKey;
  } cases[] = {{IDM_COLORREPLACE, kCrOk, "COLORREPLACEDIALOG_NEWWIN"},
               {IDM_BORDER, kAbOk, "ABDIALOG_NEWWIN"},
               {IDM_SIZEPIC, kSdOk, "CONFIG_SD_NEWWIN"},
               {IDM_KONTRAST, kKhOk, "CONFIG_KH_NEWWIN"}};
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 100, 80);
  ASSERT_NE(w, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Forces a new window whatever the default is; w stays the source in each round.
    rec().config->setLong(c.newWindowKey, 1);
    std::vector<PictureWindow*> before;
    // The windows before the operation, so that the new one can be told by its absence from this
    // list.
    for (PictureWindow* p : rec().pictureWindows) before.push_back(p);
    const USHORT ok = c.ok;
    withDialog(w, c.command, ok, {[&] { press(ok); }});
    ASSERT_EQ(rec().pictureWindows.count(), static_cast<int32_t>(before.size()) + 1);
    PictureWindow* r = nullptr;
    for (PictureWindow* p : rec().pictureWindows)
      if (std::find(before.begin(), before.end(), p) == before.end()) r = p;
    ASSERT_NE(r, nullptr);
    // Gives the activation time to settle, as the dialog first hands it back to another window.
    drv.pumpFor(600);
    EXPECT_TRUE(drv.active(r->frameWindow));
    EXPECT_FALSE(drv.active(w->frameWindow));
    EXPECT_EQ(rec().settings.currentPicture, r);
    // Above every other picture window.
    HWND top = 0;
    // Goes through the main window's children from the top down and stops at the first one that is
    // the frame of a picture window; other children are passed over.
    for (HWND h = WinQueryWindow(rec().mainClient, QW_TOP); h && !top;
         h = WinQueryWindow(h, QW_NEXT))
      for (PictureWindow* p : rec().pictureWindows)
        if (p->frameWindow == h) top = h;
    EXPECT_EQ(top, r->frameWindow);
  }
  EXPECT_TRUE(drv.saveScreenshot("result_window_in_front.png"));
}

}  // namespace opstest

namespace opstest {
namespace {

// A dialog's result in a new window comes to the front after the dialog gave the activation
// back to the source: the source's open lasso stays open through that too.
TEST_F(DialogTest, AnOpenLassoStaysOpenWhenADialogsResultComesToTheFront) {
  const struct {
    USHORT command, ok;
    const char* newWindowKey;
  } cases[] = {{IDM_COLORREPLACE, kCrOk, "COLORREPLACEDIALOG_NEWWIN"},
               {IDM_SIZEPIC, kSdOk, "CONFIG_SD_NEWWIN"},
               {IDM_KONTRAST, kKhOk, "CONFIG_KH_NEWWIN"}};
  rec().settings.autoMask = 1;
  PictureWindow* w = openKind(PIC_KIND_COLOR24, 100, 80);
  ASSERT_NE(w, nullptr);
  w->lasso = new Lasso(w);
  // Set open explicitly; the points are added afterwards and their count is the reference for each
  // round.
  w->lasso->setClosed(0);
  for (const POINTL p : {POINTL{10, 8}, POINTL{40, 10}, POINTL{30, 30}}) w->lasso->addPointDrawn(p.x, p.y);
  const int32_t points = w->lasso->points()->count;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    rec().config->setLong(c.newWindowKey, 1);
    // The round before left its result in front, so the source is raised and activated again.
    WinSetWindowPos(w->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
    drv.pump();
    ASSERT_EQ(rec().settings.currentPicture, w);
    const int32_t windows = rec().pictureWindows.count();
    const USHORT ok = c.ok;
    withDialog(w, c.command, ok, {[&] { press(ok); }});
    ASSERT_EQ(rec().pictureWindows.count(), windows + 1);
    drv.pumpFor(600);
    ASSERT_NE(rec().settings.currentPicture, w);  // the result came to the front
    ASSERT_NE(w->lasso, nullptr);
    EXPECT_FALSE(w->lasso->isClosed());
    EXPECT_EQ(w->lasso->points()->count, points);
    EXPECT_EQ(w->lassoChanged, 0);
    // No mask may have been made, although autoMask is on.
    EXPECT_EQ(w->mask.data, nullptr);
  }
}

}  // namespace
}  // namespace opstest
