// The gradation dialog as a person uses it: opened from the picture menu, curves drawn and
// moved with the buttons, the preview read back, OK against the curves applied directly,
// Cancel, a new window, undo and redo, curve files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "ops/clut_operation.h"
#include "ops/kernels/clut_file.h"
#include "ops_program.h"
#include "window/undo_history.h"

namespace opstest {
namespace {

// Drives the gradation dialog with simulated input and compares the outcome with curves and pixels
// worked out directly. withClutDialog takes a picture window and a list of steps: a test acts in
// one step, reads the effect in a later one, and its last step closes the dialog with OK or
// Cancel. The steps keep what they read in locals of the test, so most checks run after the dialog
// has closed. The helpers copy curves and texts out for that reason, and also answer the file
// dialogs and message boxes that open on top.
struct ClutDialogTest : OpsProgram {
  void SetUp() override {
    OpsProgram::SetUp();
  }
  // Only the view is checked for null, not clut() itself, so this belongs inside a dialog step.
  HWND previewWindow() const { return clut()->preview() ? clut()->preview()->window() : 0; }
  HWND curveWindow() const { return clut()->curveView() ? clut()->curveView()->window() : 0; }
  // What the preview shows at a few points inside its working part, 0x00RRGGBB.
  std::vector<ULONG> previewPixels() const {
    std::vector<ULONG> out;
    const PreviewView* p = clut()->preview();
    // The working part is centred in the raster, and the leading 1 is the offset from raster to
    // window points. A raster 200 wide with a working width of 120 gives 1 + 40 = 41.
    const LONG x0 = 1 + (p->raster().width - p->workingWidth()) / 2;
    const LONG y0 = 1 + (p->raster().height - p->workingHeight()) / 2;
    // The eight points run along the diagonal and stop at 7/9 of it, so they stay inside the
    // working part. With a working width of 180 the x offsets are 3, 23, 43 and so on up to 143.
    for (LONG k = 0; k < 8; ++k)
      out.push_back(drv.pixelIn(p->window(), x0 + 3 + k * p->workingWidth() / 9, y0 + 2 + k * p->workingHeight() / 9) &
                    0xFFFFFF);
    return out;
  }
  void press(USHORT id) { clickItem(clutWindow(), id); }
  std::string textOf(USHORT id) const { return itemText(clutWindow(), id); }
  std::vector<BYTE> current() const { return tableOf(clut()->curveView()->currentCurve()); }
  // The entries are copied, so the result can still be compared once the dialog has closed and
  // after the curve has changed.
  std::vector<BYTE> tableOf(const ClutCurve* c) const { return std::vector<BYTE>(c->table(), c->table() + 256); }
  std::string dir2() const { return dir + "/curves"; }
  // Types the full name into the open file dialog and presses its OK button.
  void answerFileDialog(const std::string& path) {
    HWND fd = dialogWith(DID_FILENAME_ED);
    // A failed ASSERT returns from this helper only; the step that called it carries on.
    ASSERT_NE(fd, 0u) << "no file dialog";
    // The field is emptied first because typed characters would otherwise join a name already in
    // it. The click that follows gives it the focus for the typing.
    WinSetDlgItemText(fd, DID_FILENAME_ED, "");
    clickItem(fd, DID_FILENAME_ED);
    drv.typeText(path);
    clickItem(fd, DID_OK);
  }
  // Clicks the button of the box in front whose text (without its mnemonic mark) is given.
  void pressBoxButton(const std::string& label) {
    HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP);
    for (HWND c = WinQueryWindow(top, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
      std::string t = drv.text(c);
      // A tilde marks the mnemonic letter in a button text, so "~No" has to become "No" before it
      // can equal the label.
      t.erase(std::remove(t.begin(), t.end(), '~'), t.end());
      if (t == label) {
        clickItem(top, WinQueryWindowUShort(c, QWS_ID));
        return;
      }
    }
    // Reached only when no child has the label. The failure is recorded but does not stop the
    // test.
    ADD_FAILURE() << "no button " << label;
  }
  // The text of the message box in front.
  std::string boxText() const {
    HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP);
    // Top-level windows are walked from the front, and the first visible one is taken as the box;
    // hidden windows may lie before it. With no visible window the result is empty.
    for (HWND h = top; h; h = WinQueryWindow(h, QW_NEXT)) {
      if (!WinIsWindowVisible(h)) continue;
      std::string best;
      for (HWND c = WinQueryWindow(h, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
        const std::string t = drv.text(c);
        // The message is taken to be the longest text among the children: "Unable to load curve
        // file." has 26 characters, far more than a button label.
        if (t.size() > best.size()) best = t;
      }
      return best;
    }
    return "";
  }
};

// Each button against the same operation applied to a curve directly; the preview shows the
// pixels through the changed curve.
struct ButtonCase {
  USHORT button;
  int32_t operation;
  // Must equal the value the dialog starts with for that button, because the test presses the
  // button without typing a number first. Invert and reverse need no amount and pass 0.
  int32_t amount;
};

class ClutButtons : public ClutDialogTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ClutButtons, ChangeTheCurrentCurveAndThePreview) {
  const ButtonCase c = GetParam();
  PictureWindow* w = open(PIC_KIND_COLOR24, 300, 200);
  ASSERT_NE(w, nullptr);
  const std::vector<BYTE> before = bytesOfPicture(w);
  std::vector<ULONG> shown, now;
  std::vector<BYTE> curve;
  // The preview is read in the step before the press and again in the step after it, not in the
  // step that presses, where the old pixels could still be on screen.
  withClutDialog(w, {[&] { shown = previewPixels(); }, [&] { press(c.button); },
                     [&] {
                       curve = current();
                       now = previewPixels();
                       press(kClutCancel);
                     }});
  // A new ClutCurve is the identity, which is also where the dialog's curve starts, so one
  // operation on each must give equal tables.
  ClutCurve expected;
  expected.applyOperation(c.operation, c.amount);
  EXPECT_EQ(curve, tableOf(&expected));
  // The preview showed the pixels through the identity; now through the changed master curve.
  ASSERT_EQ(now.size(), shown.size());
  for (size_t k = 0; k < shown.size(); ++k) {
    ULONG want = 0;
    // The three colour bytes pass through the same curve one by one, at shifts 0, 8 and 16. For
    // the invert case 0x102030 becomes 0xEFDFCF.
    for (int s = 0; s < 24; s += 8) want |= static_cast<ULONG>(expected.entry((shown[k] >> s) & 255)) << s;
    EXPECT_EQ(now[k], want) << "preview point " << k;
  }
  // The dialog was cancelled, so the changed curve may have reached the preview but not the
  // picture.
  EXPECT_EQ(bytesOfPicture(w), before);
}

INSTANTIATE_TEST_SUITE_P(EveryButton, ClutButtons,
                         ::testing::Values(ButtonCase{kUp, CLUT_OP_RAISE, 5}, ButtonCase{kDown, CLUT_OP_LOWER, 5},
                                           ButtonCase{kLeft, CLUT_OP_SHIFT_LEFT, 5},
                                           ButtonCase{kRight, CLUT_OP_SHIFT_RIGHT, 5},
                                           ButtonCase{kInvert, CLUT_OP_INVERT, 0},
                                           ButtonCase{kReverse, CLUT_OP_REVERSE, 0},
                                           ButtonCase{kSetThreshold, CLUT_OP_THRESHOLD, 128},
                                           ButtonCase{kSetSteps, CLUT_OP_STEPS, 8}));

TEST_F(ClutDialogTest, ArrowButtonsShowTheirArrows) {
  PictureWindow* w = open(PIC_KIND_GRAY8, 64, 64);
  std::vector<std::string> texts;
  withClutDialog(w, {[&] {
    for (USHORT id : {kUp, kDown, kLeft, kRight, kInvert, kReverse}) texts.push_back(textOf(id));
    press(kClutCancel);
  }});
  // The expected texts stand in the order of the id list in the loop above, so the two lists must
  // be changed together.
  EXPECT_EQ(texts, (std::vector<std::string>{"\u25B2", "\u25BC", "\u25C4", "\u25BA", "\u2195", "\u2194"}));
}

TEST_F(ClutDialogTest, MoveRangeAndSpinValuesAreLimitedWhenTheButtonsArePressed) {
  PictureWindow* w = open(PIC_KIND_GRAY8, 64, 64);
  std::string moveAfterZero, moveAfterBig;
  std::vector<BYTE> afterZero, afterBig, afterThreshold;
  // Typing and pressing are separate steps because the limit is applied at the press: the field is
  // read back afterwards to see that 0 was replaced by 1 and, later, 99 by 64.
  withClutDialog(w, {[&] { typeInto(clutWindow(), kMove, "0"); }, [&] { press(kUp); },
                     [&] {
                       moveAfterZero = textOf(kMove);
                       afterZero = current();
                       // Back to the identity, or the lowering by 64 would start from the curve
                       // already raised by 1 and would not match down64.
                       press(kIdentity);
                     },
                     [&] { typeInto(clutWindow(), kMove, "99"); }, [&] { press(kDown); },
                     [&] {
                       moveAfterBig = textOf(kMove);
                       afterBig = current();
                       typeInto(clutWindow(), kThreshold, "300");
                     },
                     [&] { press(kSetThreshold); },
                     [&] {
                       // The curve was still lowered by 64 when the threshold was set. The
                       // expected table starts from a new curve, so the result must not depend on
                       // what was there before, and 300 must have been cut to 255.
                       afterThreshold = current();
                       press(kClutCancel);
                     }});
  EXPECT_EQ(moveAfterZero, "1");
  EXPECT_EQ(moveAfterBig, "64");
  ClutCurve up1, down64, threshold255;
  up1.applyOperation(CLUT_OP_RAISE, 1);
  down64.applyOperation(CLUT_OP_LOWER, 64);
  threshold255.applyOperation(CLUT_OP_THRESHOLD, 255);
  EXPECT_EQ(afterZero, tableOf(&up1));
  EXPECT_EQ(afterBig, tableOf(&down64));
  EXPECT_EQ(afterThreshold, tableOf(&threshold255));
}

TEST_F(ClutDialogTest, FreehandAndLineDragsDrawTheCurveAndThePreviewFollows) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  std::vector<BYTE> freehand, line;
  std::vector<ULONG> identityShown, freehandShown;
  withClutDialog(w, {[&] {
                       identityShown = previewPixels();
                       // Raster point (x, y) is window point (x + 1, y + 1): one quick move.
                       drv.drag(curveWindow(), 11, 11, 201, 101, 1);
                     },
                     [&] {
                       freehand = current();
                       freehandShown = previewPixels();
                       // The Ctrl drag is compared with a line drawn on a new curve, so the
                       // freehand stroke has to be cleared first.
                       press(kIdentity);
                     },
                     [&] {
                       // Ctrl has to be down before the drag begins. It is released only in the
                       // next step, so that it is held for the whole drag but no longer when the
                       // Cancel button is clicked.
                       drv.keyDown(VK_CTRL);
                       drv.drag(curveWindow(), 21, 201, 231, 31, 5);
                     },
                     [&] {
                       drv.keyUp(VK_CTRL);
                       line = current();
                       EXPECT_TRUE(drv.saveScreenshot("clut_dialog_line.png"));
                       press(kClutCancel);
                     }});
  ClutCurve want;
  // The pointer jumped from column 10 to column 200 in one move, so the columns between must be
  // filled along a straight line and not left at their old values.
  want.setLine(10, 10, 200, 100);
  EXPECT_EQ(freehand, tableOf(&want));
  EXPECT_NE(freehandShown, identityShown);
  ClutCurve wantLine;
  wantLine.setLine(20, 200, 230, 30);
  EXPECT_EQ(line, tableOf(&wantLine));
}

TEST_F(ClutDialogTest, OkAppliesTheCurvesInPlaceLikeTheKernelAndUndoRedoSwapThem) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 90);
  const std::vector<BYTE> original = bytesOfPicture(w);
  // Starts at an index no curve has, so the check for 1 fails if the step that reads it does not
  // run.
  int32_t currentCurve = -1;
  withClutDialog(w, {[&] { press(kInvert); },
                     [&] {
                       // The red curve is chosen in the list and raised as well.
                       HWND list = WinWindowFromID(clutWindow(), kList);
                       // The arrow key goes to the window with the focus. One step down in the
                       // list leads from the master curve, index 0, to the red curve, index 1.
                       WinSetFocus(HWND_DESKTOP, list);
                       drv.key(VK_DOWN);
                     },
                     [&] {
                       currentCurve = clut()->curveView()->current();
                       press(kUp);
                     },
                     [&] { press(kClutOk); }});
  EXPECT_EQ(dialogWith(kCurveFrame), 0u);
  EXPECT_EQ(currentCurve, 1);
  // The copy supplies a raster of the same format and row layout. The picture has already been
  // changed by OK at this point, so its bytes are then replaced with the saved original ones.
  Raster expected = copyRaster(w->picture);
  std::memcpy(expected.data, original.data(), original.size());
  ClutCurve master, red;
  master.applyOperation(CLUT_OP_INVERT, 0);
  red.applyOperation(CLUT_OP_RAISE, 5);
  ClutCurve identity;
  // The order is master, red, green, blue. A red value of 100 becomes 155 in the inverted master
  // and 160 in the raised red curve; green and blue are only inverted.
  ClutCurve* set[4] = {&master, &red, &identity, &identity};
  applyClutToPixels(expected, nullptr, 0, set, 4);
  // The result is copied out before the raster that holds it is released.
  const std::vector<BYTE> want(expected.data, expected.data + original.size());
  releaseRaster(expected);
  EXPECT_EQ(bytesOfPicture(w), want);
  EXPECT_EQ(w->pictureChanged, 1);
  // Painting waits for the message loop, so a pump comes before the window is checked.
  drv.pump();
  EXPECT_EQ(mismatches(w), 0);
  ASSERT_NE(w->undo, nullptr);
  w->undo->undo(w);
  drv.pump();
  EXPECT_EQ(bytesOfPicture(w), original);
  EXPECT_EQ(mismatches(w), 0);
  // Redo must bring back exactly the bytes OK produced; they are read from memory, so no pump is
  // needed before the check.
  w->undo->redo(w);
  EXPECT_EQ(bytesOfPicture(w), want);
}

TEST_F(ClutDialogTest, CancelChangesNothingAndRecordsNothing) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 80, 60);
  const std::vector<BYTE> original = bytesOfPicture(w);
  // The window may have no undo history yet, which counts as zero records both here and after the
  // dialog.
  const int32_t records = w->undo ? w->undo->count() : 0;
  const int32_t windows = rec().pictureWindows.count();
  // The new window option is switched on as well, so Cancel has to drop that choice too: no window
  // is added and the stored setting stays 0.
  withClutDialog(w, {[&] { press(kInvert); }, [&] { press(kNewWindow); }, [&] { press(kClutCancel); }});
  EXPECT_EQ(bytesOfPicture(w), original);
  EXPECT_EQ(w->undo ? w->undo->count() : 0, records);
  EXPECT_EQ(w->pictureChanged, 0);
  EXPECT_EQ(rec().config->getLong("CLUT_newWin", 0), 0);
  EXPECT_EQ(rec().pictureWindows.count(), windows);
}

TEST_F(ClutDialogTest, NewWindowGetsTheResultAndAMaskWhileTheSourceStays) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 80, 60);
  const std::vector<BYTE> original = bytesOfPicture(w);
  // The number of windows is taken before the dialog opens, so that the check can ask for exactly
  // one more.
  const int32_t windows = rec().pictureWindows.count();
  withClutDialog(w, {[&] { press(kInvert); }, [&] { press(kNewWindow); }, [&] { press(kClutOk); }});
  EXPECT_EQ(bytesOfPicture(w), original);
  EXPECT_EQ(w->pictureChanged, 0);
  ASSERT_EQ(rec().pictureWindows.count(), windows + 1);
  PictureWindow* result = rec().pictureWindows.itemAt(0);  // the newest comes first
  ASSERT_NE(result, w);
  std::vector<BYTE> inverted = original;
  // Only the 3 * width colour bytes of a row are inverted, 240 for this picture. Any bytes beyond
  // them up to bytesPerLine are expected to stay as they were.
  for (int32_t y = 0; y < w->picture.height; ++y)
    for (int32_t x = 0; x < 3 * w->picture.width; ++x) {
      const size_t i = static_cast<size_t>(y) * w->picture.bytesPerLine + x;
      inverted[i] = static_cast<BYTE>(255 - original[i]);
    }
  EXPECT_EQ(bytesOfPicture(result), inverted);
  // The source was opened without a mask being set here, yet the result must own one. The first
  // and last bytes stand for the whole plane, which should be filled with 255.
  ASSERT_NE(result->mask.data, nullptr);
  EXPECT_EQ(result->mask.data[0], 255);
  EXPECT_EQ(result->mask.data[rasterByteSize(result->mask) - 1], 255);
  EXPECT_NE(title(result).find("new_1"), std::string::npos) << title(result);
  // The new picture exists only in memory and so counts as changed, while its freshly filled mask
  // does not.
  EXPECT_EQ(result->pictureChanged, 1);
  EXPECT_EQ(result->maskChanged, 0);
  // OK keeps the choice of a new window in the configuration, in contrast to Cancel.
  EXPECT_EQ(rec().config->getLong("CLUT_newWin", 0), 1);
}

TEST_F(ClutDialogTest, AGreyPictureHasOneCurveInADisabledList) {
  PictureWindow* w = open(PIC_KIND_GRAY8, 64, 64);
  std::string item;
  bool listEnabled = true;
  int32_t count = 0;
  withClutDialog(w, {[&] {
    item = textOf(kList);
    // With a single curve there is nothing to choose, so the list still names it but takes no
    // input.
    listEnabled = drv.enabled(WinWindowFromID(clutWindow(), kList));
    count = clut()->curveView()->curveCount();
    press(kClutCancel);
  }});
  EXPECT_EQ(item, "Gray");
  EXPECT_FALSE(listEnabled);
  EXPECT_EQ(count, 1);
}

TEST_F(ClutDialogTest, APalettePictureChangesItsColoursNotItsIndexesAndUndoBringsThemBack) {
  ColorValue palette[216];
  // A colour cube with six levels per channel, 51 apart, red running fastest. Index 43 gives 43 %
  // 6 = 1, 7 % 6 = 1 and 43 / 36 = 1, which is the colour (51, 51, 51).
  for (int i = 0; i < 216; ++i) palette[i] = makeColor((i % 6) * 51, ((i / 6) % 6) * 51, (i / 36) * 51);
  PictureWindow* w = open(PIC_KIND_COLOR8, 64, 48, "/pictures/p.bmp", palette, 216);
  const std::vector<BYTE> indexes = bytesOfPicture(w);
  // A copy, because the window's own palette is changed by OK and the old colours are needed for
  // both comparisons.
  std::vector<ColorValue> before(displayPalette(w), displayPalette(w) + displayPaletteCount(w));
  int32_t count = 0;
  withClutDialog(w, {[&] {
                       count = clut()->curveView()->curveCount();
                       press(kInvert);
                     },
                     [&] { press(kClutOk); }});
  // The pixels are single bytes, but the palette holds colours, so the dialog offers the master
  // and three channel curves.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(bytesOfPicture(w), indexes);
  ASSERT_EQ(displayPaletteCount(w), 216);
  // The complement also flips the top byte, which is no colour channel, so both sides are cut to
  // 24 bits. 0x333333 must become 0xCCCCCC.
  for (int i = 0; i < 216; ++i) EXPECT_EQ(displayPalette(w)[i] & 0xFFFFFF, (~before[i]) & 0xFFFFFF) << i;
  drv.pump();
  EXPECT_EQ(mismatches(w), 0);
  w->undo->undo(w);
  drv.pump();
  for (int i = 0; i < 216; ++i) EXPECT_EQ(displayPalette(w)[i] & 0xFFFFFF, before[i] & 0xFFFFFF) << i;
  EXPECT_EQ(mismatches(w), 0);
}

TEST_F(ClutDialogTest, TheMaskPlaneGetsAMaskFirstWhichStaysAfterCancel) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 64, 48);
  ASSERT_EQ(w->mask.data, nullptr);
  // Makes the dialog work on the mask instead of the picture. Since there is none yet, opening the
  // dialog has to create it.
  w->editMask = 1;
  int32_t count = 0;
  withClutDialog(w, {[&] {
    count = clut()->curveView()->curveCount();
    press(kClutCancel);
  }});
  // The mask has one value per pixel, so it gets one curve even though the picture is in colour.
  EXPECT_EQ(count, 1);
  ASSERT_NE(w->mask.data, nullptr);
  EXPECT_EQ(w->mask.data[0], 255);
  // Taken before the second run, which must change the mask alone.
  const std::vector<BYTE> picture = bytesOfPicture(w);
  withClutDialog(w, {[&] { press(kInvert); }, [&] { press(kClutOk); }});
  // The mask made in the first run was filled with 255, and the inverted curve turns that into 0.
  EXPECT_EQ(w->mask.data[0], 0);
  EXPECT_EQ(bytesOfPicture(w), picture);
  EXPECT_EQ(w->maskChanged, 1);
  EXPECT_TRUE(w->showFlags & 2);
}

TEST_F(ClutDialogTest, ShiftAndCtrlClicksInThePreviewPickLevelsAndTheReadoutsFollowThePointer) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 100, 80);
  std::string src, dst, outside;
  POINTL at{0, 0};
  LONG x = 0, y = 0;
  std::vector<std::vector<BYTE>> picked;
  withClutDialog(w, {[&] {
                       PreviewView* p = clut()->preview();
                       x = p->windowWidth() / 2;
                       y = p->windowHeight() / 2;
                       // The picture point under the pointer is kept, so the expected levels can
                       // be read from the picture itself after the dialog has closed.
                       at = p->toPicturePoint(x, y);
                       drv.moveTo(p->window(), x, y);
                     },
                     [&] {
                       src = textOf(kPreviewSrc);
                       dst = textOf(kPreviewDst);
                       // Shift is held across the click and released in the next step; the curves
                       // are read there, after the click has been handled.
                       drv.keyDown(VK_SHIFT);
                       drv.click(previewWindow(), x, y);
                     },
                     [&] {
                       drv.keyUp(VK_SHIFT);
                       for (int i = 0; i < 4; ++i) picked.push_back(tableOf(clut()->curveView()->curveAt(i)));
                       // Moves the pointer off the preview, so that the next step can see the
                       // readout change to dashes.
                       drv.moveToDesktop(5, 5);
                     },
                     [&] {
                       outside = textOf(kPreviewSrc);
                       press(kClutCancel);
                     }});
  const BYTE* px = rowAt(w->picture, at.y) + 3 * at.x;
  char want[64];
  // Pixels are stored as blue, green, red, hence the falling indexes. Each number is padded to
  // three digits, so 7 appears as 007.
  std::snprintf(want, sizeof want, "R:%03d G:%03d B:%03d", px[2], px[1], px[0]);
  EXPECT_EQ(src, want);
  EXPECT_EQ(dst, want);  // identity curves
  EXPECT_EQ(outside, "--");
  ASSERT_EQ(picked.size(), 4u);
  ClutCurve identity;
  EXPECT_EQ(picked[0], tableOf(&identity));  // the master curve stays
  // Slot 0 only fills the place of the master curve; the loop starts at 1, so that the index
  // equals the curve number.
  const int levels[4] = {0, px[2], px[1], px[0]};
  for (int i = 1; i < 4; ++i) {
    ClutCurve c;
    // The middle point never lies to the right of the picked level. A level of 200 gives m = 128
    // and a rise through (128, 128) to (200, 255); a level of 90 gives m = 90.
    const BYTE h = static_cast<BYTE>(levels[i]), m = h < 128 ? h : 128;
    c.setLine(0, 0, 0, 0);
    c.setLine(0, 0, m, 128);
    // The lines share their end columns, and the later one wins there, so the order matters. With
    // h = 90 this line is vertical at column 90, and the last line leaves entry 90 at 255.
    c.setLine(m, 128, h, 255);
    c.setLine(h, 255, 255, 255);
    EXPECT_EQ(picked[i], tableOf(&c)) << "curve " << i;
  }
}

// The "after" readout shows the operation's own result: each channel through the master curve
// first and its channel curve second, as the preview and OK apply them.
TEST_F(ClutDialogTest, TheAfterReadoutShowsWhatThePreviewAndTheOperationGive) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 90);
  // One colour everywhere means the result does not depend on which picture point lies under the
  // middle of the preview.
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 120; ++x) {
      BYTE* p = rowAt(w->picture, y) + 3 * x;
      p[0] = 200, p[1] = 60, p[2] = 100;  // blue, green, red
    }
  // The bytes were written directly into the raster, so the window has to be told to paint itself
  // again.
  WinInvalidateRect(w->clientWindow, nullptr, FALSE);
  drv.pump();
  std::string before, after;
  ULONG shown = 0;
  withClutDialog(w, {[&] { typeInto(clutWindow(), kMove, "50"); },
                     [&] { press(kUp); },  // the master curve raised by 50
                     [&] {
                       // The threshold must act on red alone, so the red curve is chosen before it
                       // is set. The numbers also prove the order of the curves: with the
                       // threshold first, red 100 would become 0 and then 50, not 255.
                       HWND list = WinWindowFromID(clutWindow(), kList);
                       WinSetFocus(HWND_DESKTOP, list);
                       drv.key(VK_DOWN);  // the red curve
                     },
                     [&] { typeInto(clutWindow(), kThreshold, "128"); },
                     [&] { press(kSetThreshold); },
                     [&] {
                       // The pointer is moved in a step of its own, after both curves are
                       // finished, and the next step reads the readouts and the pixel at that same
                       // point.
                       PreviewView* p = clut()->preview();
                       drv.moveTo(p->window(), p->windowWidth() / 2, p->windowHeight() / 2);
                     },
                     [&] {
                       PreviewView* p = clut()->preview();
                       before = textOf(kPreviewSrc);
                       after = textOf(kPreviewDst);
                       shown = drv.pixelIn(p->window(), p->windowWidth() / 2, p->windowHeight() / 2) & 0xFFFFFF;
                       EXPECT_TRUE(drv.saveScreenshot("clut_dialog_after_readout.png"));
                       press(kClutOk);
                     }});
  EXPECT_EQ(before, "R:100 G:060 B:200");
  // Red 100 is raised to 150 and then passes the threshold; green and blue are only raised.
  EXPECT_EQ(after, "R:255 G:110 B:250");
  // The readout in hexadecimal: red 255 is FF, green 110 is 6E and blue 250 is FA.
  EXPECT_EQ(shown, 0xFF6EFAu);
  // The picture itself must hold the colour the preview promised once OK has been pressed.
  EXPECT_EQ(rgbAt(w->picture, 60, 45), 0xFF6EFAu);
}

TEST_F(ClutDialogTest, ZoomButtonsAndADragChangeWhatThePreviewShows) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 600, 400);
  RECTL whole{}, one{}, moved{}, in{};
  LONG workingWidth = 0;
  ULONG shown = 0;
  POINTL at{0, 0};
  withClutDialog(w, {[&] {
                       // The dialog opens with the whole picture fitted into the preview, so this
                       // rectangle should span all 600 columns.
                       whole = clut()->preview()->sourceRect();
                       press(kZoomReset);
                     },
                     [&] {
                       PreviewView* p = clut()->preview();
                       one = p->sourceRect();
                       workingWidth = p->workingWidth();
                       // The point and the pixel are taken before the drag, which changes the part
                       // of the picture lying under (40, 30).
                       at = p->toPicturePoint(40, 30);
                       shown = drv.pixelIn(p->window(), 40, 30) & 0xFFFFFF;
                       drv.drag(p->window(), 100, 80, 60, 50, 4);
                     },
                     [&] {
                       moved = clut()->preview()->sourceRect();
                       press(kZoomIn);
                     },
                     [&] {
                       in = clut()->preview()->sourceRect();
                       EXPECT_TRUE(drv.saveScreenshot("clut_dialog_zoomed.png"));
                       press(kZoomOut);
                     },
                     [&] { press(kZoomOut); }, [&] { press(kClutCancel); }});
  EXPECT_EQ(whole.xRight - whole.xLeft, 600);
  // At one to one each preview column shows one picture column, so the source is as wide as the
  // working part.
  EXPECT_EQ(one.xRight - one.xLeft, workingWidth);
  // At one to one the preview shows the picture's pixels themselves.
  EXPECT_EQ(shown, rgbAt(w->picture, at.x, at.y));
  // The picture follows the pointer: dragging 40 to the left and 30 down moves the visible part 40
  // to the right and 30 up, since y grows upwards, and leaves its size alone.
  EXPECT_EQ(moved.xLeft - one.xLeft, 40);
  EXPECT_EQ(moved.yBottom - one.yBottom, 30);
  EXPECT_EQ(moved.xRight - moved.xLeft, one.xRight - one.xLeft);
  // One zoom step doubles the scale, so half as many picture columns fit.
  EXPECT_EQ(in.xRight - in.xLeft, workingWidth / 2);
}

TEST_F(ClutDialogTest, CurveFilesSaveLoadAndRefuseDamagedOnes) {
  ASSERT_EQ(mkdir(dir2().c_str(), 0755), 0);
  PictureWindow* w = open(PIC_KIND_GRAY8, 64, 64);
  const std::string path = dir2() + "/steps.vmc";
  std::vector<BYTE> saved, loaded;
  withClutDialog(w, {[&] { press(kSetSteps); },
                     [&] {
                       // Kept before the identity button replaces the curve. Only a load that
                       // really reads the file can make the two tables equal again.
                       saved = current();
                       press(kSave);
                     },
                     [&] { answerFileDialog(path); }, [&] { press(kIdentity); }, [&] { press(kLoad); },
                     [&] { answerFileDialog(path); },
                     [&] {
                       loaded = current();
                       press(kClutCancel);
                     }});
  EXPECT_EQ(loaded, saved);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The file must hold exactly the text the formatter gives for the saved table, with nothing
  // added.
  EXPECT_EQ(text.str(), formatClutText(saved.data()));
  // The folder is remembered with its closing slash and without the file name.
  EXPECT_EQ(std::string(rec().config->getOr("CLUT_path", "")), dir2() + "/");

  // A file whose first bytes hold no white space at all.
  const std::string bad = dir2() + "/bad.VMC";
  {
    // The inner block closes the stream, so the file is complete on disk before the dialog tries
    // to load it.
    std::ofstream out(bad, std::ios::binary);
    out << std::string(5000, 'V');
  }
  std::string message;
  std::vector<BYTE> inverted, afterBad;
  withClutDialog(w, {[&] { press(kInvert); },
                     [&] {
                       // The inverted curve differs from the identity, so a refused load that
                       // reset the curve would be noticed.
                       inverted = current();
                       press(kLoad);
                     },
                     [&] { answerFileDialog(bad); },
                     [&] {
                       // The text has to be read before Enter closes the box. The curve is looked
                       // at only in the step after that.
                       message = boxText();
                       drv.key(VK_ENTER);
                     },
                     [&] {
                       afterBad = current();
                       press(kClutCancel);
                     }});
  EXPECT_EQ(message, "Unable to load curve file.");
  EXPECT_EQ(afterBad, inverted);
}

// The curve file dialogs run over the gradation dialog, owned by it: it waits disabled behind
// them and takes input again after Cancel.
TEST_F(ClutDialogTest, TheCurveFileDialogsHoldTheGradationDialogDisabledUntilTheyClose) {
  PictureWindow* w = open(PIC_KIND_GRAY8, 64, 64);
  for (USHORT button : {kLoad, kSave}) {
    HWND gradation = 0, fileOwner = 0;
    // The flags start as false, so a step that does not run makes the checks below fail.
    bool enabledBefore = false, disabledDuring = false, enabledAfter = false;
    withClutDialog(w, {[&] {
                         gradation = clutWindow();
                         enabledBefore = drv.enabled(gradation);
                         press(button);
                       },
                       [&] {
                         const HWND fd = dialogWith(DID_FILENAME_ED);
                         // Inside a lambda a failed ASSERT leaves only that step, and the later
                         // steps still run to close the gradation dialog.
                         ASSERT_NE(fd, 0u) << "no file dialog";
                         fileOwner = WinQueryWindow(fd, QW_OWNER);
                         disabledDuring = !drv.enabled(gradation);
                         // Cancel ends the file dialog without a name, so neither button reads or
                         // writes a file here.
                         clickItem(fd, DID_CANCEL);
                       },
                       [&] {
                         // Both must hold: the file dialog is gone and the gradation dialog takes
                         // input again.
                         enabledAfter = dialogWith(DID_FILENAME_ED) == 0 && drv.enabled(gradation);
                         press(kClutCancel);
                       }});
    EXPECT_TRUE(enabledBefore) << button;
    EXPECT_EQ(fileOwner, gradation) << button;
    EXPECT_TRUE(disabledDuring) << button;
    EXPECT_TRUE(enabledAfter) << button;
  }
}

// Files with the right header but nothing usable, or cut short, are refused with the curve
// file message, and the curve the user made stays.
TEST_F(ClutDialogTest, CurveFilesWithoutUsableLinesOrCutShortAreRefusedAndTheCurveStays) {
  ASSERT_EQ(mkdir(dir2().c_str(), 0755), 0);
  const std::string header = "Virelmanta_CLUT\n19990830\n";
  std::string outOfRange = header, filler = header, cut = header;
  for (int i = 0; i < 256; ++i) {
    char line[32];
    // The lines have the usual form, but 300 to 555 and 999 all lie outside 0 to 255, so none of
    // them can set an entry.
    std::snprintf(line, sizeof line, "%03d->%03d\n", 300 + i, 999);
    outOfRange += line;
    // Eight characters, as many as a real line such as 000->255, so the file has a plausible
    // length and only its content is useless.
    filler += "--------\n";
    std::snprintf(line, sizeof line, "%03d->%03d\n", i, 255 - i);
    // Keeps the first 100 of 256 lines, from 000->255 to 099->156. Each is valid by itself, but
    // the file ends too early.
    if (i < 100) cut += line;
  }
  const std::vector<std::pair<std::string, std::string>> files = {
      {"range.vmc", outOfRange}, {"filler.vmc", filler}, {"cut.vmc", cut}};
  // The curve is inverted once, and all three files are then tried in the same dialog, so the
  // curve must survive one refusal after another.
  std::vector<Step> steps = {[&] { press(kInvert); }};
  std::vector<std::string> messages;
  std::vector<std::vector<BYTE>> curves;
  for (const auto& [name, text] : files) {
    const std::string path = dir2() + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before any step runs.
    std::ofstream(path, std::ios::binary) << text;
    steps.push_back([&] { press(kLoad); });
    // The path is captured by value because it belongs to one pass of the loop and is gone when
    // the steps run. The vectors captured by reference elsewhere live until the end of the test.
    steps.push_back([this, path] { answerFileDialog(path); });
    steps.push_back([&] {
      messages.push_back(boxText());
      drv.key(VK_ENTER);
    });
    steps.push_back([&] { curves.push_back(current()); });
  }
  steps.push_back([&] { press(kClutCancel); });
  PictureWindow* w = open(PIC_KIND_GRAY8, 64, 64);
  withClutDialog(w, steps);
  // The loop below indexes the messages by file number, so a missing one has to stop the test
  // here.
  ASSERT_EQ(messages.size(), files.size());
  ClutCurve expected;
  expected.applyOperation(CLUT_OP_INVERT, 0);
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(messages[i], "Unable to load curve file.") << files[i].first;
    EXPECT_EQ(curves[i], tableOf(&expected)) << files[i].first;
  }
}

TEST_F(ClutDialogTest, SavingOverAFileAsksAndNoKeepsIt) {
  ASSERT_EQ(mkdir(dir2().c_str(), 0755), 0);
  const std::string path = dir2() + "/keep.VMC";
  {
    // The file must exist before the dialog saves, or there would be no question to answer. Its
    // short content is no curve text, so an overwrite would show.
    std::ofstream out(path, std::ios::binary);
    out << "old";
  }
  PictureWindow* w = open(PIC_KIND_GRAY8, 32, 32);
  std::string question;
  withClutDialog(w, {[&] { press(kSave); }, [&] { answerFileDialog(path); },
                     [&] {
                       // The question is read first, because pressing No closes the box that holds
                       // it.
                       question = boxText();
                       pressBoxButton("No");
                     },
                     [&] { press(kClutCancel); }});
  EXPECT_NE(question.find("already exists"), std::string::npos) << question;
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "old");
}

}  // namespace
}  // namespace opstest
