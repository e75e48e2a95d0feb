// The print dialog as a user works it: the printers, the layout controls, copies, the page
// preview, and the picture read back from the PDF the job wrote.
#include "files/print_dialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/private_cupsd.h"
#include "print_test_support.h"

namespace {

using namespace printtest;

// Drives the single-picture print dialog: steps are queued with drv.whenIdle, then printPicture()
// runs the dialog and returns 1 after printing and 0 when it was cancelled or never opened. Steps
// work either through the controls or by dragging in the page view, and their findings are checked
// after the call. The preview helpers turn the dialog's print geometry into view coordinates, so
// they need an open dialog that has already painted a page with a height. Where a job was printed,
// its PDF is rendered and probed at device pixel positions with the origin at the lower left.
struct PrintDialogTest : PrintTest {
  PrintDialog dlg;
  // The visible dialog's control.
  HWND control(USHORT id) const { return item(PRT_ID_PRINT, id); }
  std::string controlText(USHORT id) const { return drv.text(control(id)); }
  // Device pixels of the page view: the scale of the last paint.
  double previewScale() const {
    // The result is in the unit of printX() and printWidth(), of which 1000 make one pixel of the
    // position field. The cast keeps the fraction, which an integer division would lose before the
    // positions are scaled.
    RECTL r = dlg.pageRectangle();
    return static_cast<double>(dlg.pageHeight()) / (r.yTop - r.yBottom);
  }
  // The picture's rectangle in the preview, as the last paint placed it.
  RECTL pictureInPreview() const {
    const double s = previewScale();
    RECTL page = dlg.pageRectangle();
    RECTL r;
    // Position and size are truncated separately, and the far edges are built from the truncated
    // near ones. Results can therefore be off by about a preview pixel, which the drag tests allow
    // for.
    r.xLeft = page.xLeft + static_cast<LONG>(dlg.printX() / s);
    r.yBottom = page.yBottom + static_cast<LONG>(dlg.printY() / s);
    r.xRight = r.xLeft + static_cast<LONG>(dlg.printWidth() / s);
    r.yTop = r.yBottom + static_cast<LONG>(dlg.printHeight() / s);
    return r;
  }
};

// The extent of the non-white pixels along a row (device y) of a page read at dpi, in device
// pixels: first and one past the last.
std::pair<LONG, LONG> inkAlongRow(const RenderedPage& page, int dpi, LONG y) {
  LONG first = -1, last = -1;
  const int py = page.height - 1 - static_cast<int>(y * dpi / 300);
  for (int x = 0; x < page.width; ++x) {
    if (!near(page.at(x, py), kWhite)) {
      if (first < 0) first = x;
      last = x + 1;
    }
  }
  // One rendered pixel at 150 dpi stands for two device pixels, so first 150 and last 250 give 300
  // and 500, and callers allow a difference of 2. An all-white row gives the same negative number
  // twice.
  return {first * 300 / dpi, last * 300 / dpi};
}

TEST_F(PrintDialogTest, ThePictureIsPrintedAtItsPlaceAndSizeAndTheLayoutIsRemembered) {
  startPrinting();
  PictureWindow* w = makePicture(200, 100, PIC_KIND_COLOR24, "/tmp/pictures/Bild.png");
  // Offsets are device pixels from the lower left corner: the 200 x 100 picture covers x 300 to
  // 500 and y 600 to 700, with red meeting blue at x = 400.
  w->printOffsetX = 300;
  w->printOffsetY = 600;
  std::string pageSize, posX, posY, sizeX, sizeY, printers;
  drv.whenIdle([&] {
    pageSize = controlText(PRT_ID_PAGE_SIZE);
    posX = controlText(PRT_ID_POS_X);
    posY = controlText(PRT_ID_POS_Y);
    sizeX = controlText(PRT_ID_SIZE_X);
    sizeY = controlText(PRT_ID_SIZE_Y);
    char line[64] = "";
    WinSendMsg(control(PRT_ID_PRINTERS), LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof line), MPFROMP(line));
    printers = line;
    clickItem(control(PRT_ID_PRINT));
  });
  EXPECT_EQ(dlg.printPicture(w), 1);
  EXPECT_EQ(pageSize, "Page Size x:2480 y:3507");
  EXPECT_EQ(posX, "300");
  EXPECT_EQ(posY, "600");
  EXPECT_EQ(sizeX, "200");
  EXPECT_EQ(sizeY, "100");
  EXPECT_EQ(printers, "PDF file");
  // Once the call is over the dialog must have let go of the picture and ended the printer
  // selection, since the same dialog object is used again below.
  EXPECT_EQ(dlg.picture(), nullptr);
  EXPECT_EQ(printerState().selecting, 0);

  ASSERT_EQ(env->documents().size(), 1u);
  // The document is named after the file alone, without its folder.
  EXPECT_EQ(env->documents()[0].rfind("Bild.png-", 0), 0u) << env->documents()[0];
  TempDir work;
  std::vector<RenderedPage> pages = printedPages(150, work);
  ASSERT_EQ(pages.size(), 1u);
  const RenderedPage& page = pages[0];
  pmtest::writePng(pmtest::Driver::screenshotPath("print_pdf_page.png"), page.pixels.data(), page.width,
                   page.height, page.width);
  EXPECT_TRUE(near(devicePixel(page, 150, 350, 650), kRed));
  EXPECT_TRUE(near(devicePixel(page, 150, 450, 650), kBlue));
  // Each probe lies ten device pixels, five rendered ones, outside one of the four sides.
  for (POINTL p : {POINTL{290, 650}, POINTL{510, 650}, POINTL{400, 590}, POINTL{400, 710}})
    EXPECT_TRUE(near(devicePixel(page, 150, p.x, p.y), kWhite)) << p.x << "," << p.y;
  auto [left, right] = inkAlongRow(page, 150, 650);
  EXPECT_NEAR(left, 300, 2);
  EXPECT_NEAR(right, 500, 2);

  // The next print of the same picture opens where this one printed.
  w->printOffsetX = 5000;  // would leave less than 10 pixels on the page
  w->printScaleX = 2.0;    // unequal zooms switch the proportions off
  drv.whenIdle([&] {
    posX = controlText(PRT_ID_POS_X);
    sizeX = controlText(PRT_ID_SIZE_X);
    clickItem(control(PRT_ID_CANCEL));
  });
  EXPECT_EQ(dlg.printPicture(w), 0);
  // The offset is pulled back to 2480 - 10 = 2470, and the width is 200 * 2.0 = 400.
  EXPECT_EQ(posX, "2470");
  EXPECT_EQ(sizeX, "400");
  EXPECT_EQ(dlg.proportionalMode(), 0);
}

// Each step first reads the copies left by the action before it and then does the next action, so
// the samples follow the typing, the unit change, the centring, the typed zoom, the move and the
// resize.
TEST_F(PrintDialogTest, TypedCopiesStayThroughEveryRefreshAndPreviewDrag) {
  startPrinting();
  PictureWindow* w = makePicture(400, 300, PIC_KIND_COLOR24, "copies.png");
  std::vector<LONG> copies;
  drv.whenIdle([&] { typeInto(control(PRT_ID_COPIES), "7"); });
  drv.whenIdle([&] {
    copies.push_back(spinValue(control(PRT_ID_COPIES)));
    clickItem(control(PRT_ID_UNIT_MM));
  });
  drv.whenIdle([&] {
    copies.push_back(spinValue(control(PRT_ID_COPIES)));
    clickItem(control(PRT_ID_CENTRE));
  });
  drv.whenIdle([&] {
    copies.push_back(spinValue(control(PRT_ID_COPIES)));
    clickItem(control(PRT_ID_MODE_ZOOM));
  });
  drv.whenIdle([&] {
    typeInto(control(PRT_ID_ZOOM_X), "50");
    // Tab takes the focus out of the zoom field, which ends the entry before the next step looks
    // at the result.
    drv.key(VK_TAB);
  });
  drv.whenIdle([&] {
    copies.push_back(spinValue(control(PRT_ID_COPIES)));
    // The rectangle is worked out anew in each step, because the zoom and the previous drag have
    // changed it.
    RECTL r = pictureInPreview();
    LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
    dragIn(dlg.pageViewWindow(), cx, cy, cx + 6, cy - 4);
  });
  drv.whenIdle([&] {
    copies.push_back(spinValue(control(PRT_ID_COPIES)));
    RECTL r = pictureInPreview();
    LONG cy = (r.yBottom + r.yTop) / 2;
    dragIn(dlg.pageViewWindow(), r.xRight, cy, r.xRight + 8, cy);  // the right edge
  });
  drv.whenIdle([&] {
    copies.push_back(spinValue(control(PRT_ID_COPIES)));
    clickItem(control(PRT_ID_CANCEL));
  });
  EXPECT_EQ(dlg.printPicture(w), 0);
  // Six samples of 7 are expected; a step that did not run would make the vector shorter and fail
  // here too.
  EXPECT_EQ(copies, std::vector<LONG>(6, 7));
  EXPECT_TRUE(env->documents().empty());
}

TEST_F(PrintDialogTest, ThePreviewMovesAndResizesThePictureAndTheFieldsFollow) {
  startPrinting();
  PictureWindow* w = makePicture(600, 400, PIC_KIND_COLOR24, "preview.png");
  LONG x0 = 0, xAfterMove = 0, widthBefore = 0, widthAfter = 0, heightAfter = 0;
  double scale = 0;
  std::string posXText;
  // Centring first leaves room on the page for both drags.
  drv.whenIdle([&] { clickItem(control(PRT_ID_CENTRE)); });
  drv.whenIdle([&] {
    // Scale and x are taken before the drag, as the reference for the distance checked after the
    // dialog has closed.
    scale = previewScale();
    x0 = dlg.printX();
    RECTL r = pictureInPreview();
    LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
    dragIn(dlg.pageViewWindow(), cx, cy, cx + 10, cy);
  });
  drv.whenIdle([&] {
    xAfterMove = dlg.printX();
    posXText = controlText(PRT_ID_POS_X);
    widthBefore = dlg.printWidth();
    RECTL r = pictureInPreview();
    // The upper right corner, with the proportions kept: the height follows the width.
    dragIn(dlg.pageViewWindow(), r.xRight, r.yTop, r.xRight + 12, r.yTop + 2);
  });
  drv.whenIdle([&] {
    widthAfter = dlg.printWidth();
    heightAfter = dlg.printHeight();
    drv.saveScreenshot("print_dialog_preview_dragged.png");
    clickItem(control(PRT_ID_SHOW_PICTURE));
  });
  drv.whenIdle([&] {
    drv.saveScreenshot("print_dialog_preview.png");
    clickItem(control(PRT_ID_CANCEL));
  });
  EXPECT_EQ(dlg.printPicture(w), 0);
  // Moved by ten preview pixels, as far as the truncations of the preview allow.
  EXPECT_NEAR(xAfterMove - x0, 10 * scale, scale);
  // printX() counts thousandths of a pixel while the field shows whole ones, so the division by
  // 1000 drops the fraction.
  EXPECT_EQ(posXText, std::to_string(xAfterMove / 1000));
  EXPECT_GT(widthAfter, widthBefore);
  // The drag goes 12 to the right but only 2 up, so a growth near 12 shows that the width leads.
  // Two preview pixels are allowed for the truncated corner and the grip.
  EXPECT_NEAR(widthAfter - widthBefore, 12 * scale, 2 * scale);
  EXPECT_NEAR(static_cast<double>(heightAfter) / widthAfter, 400.0 / 600.0, 0.001);
  EXPECT_NEAR(dlg.zoomX(), dlg.zoomY(), 1e-12);
}

// The codes run clockwise from the lower left corner: 1 lower left, 2 left, 3 upper left, 4 top, 5
// upper right, 6 right, 7 lower right, 8 bottom; 9 is the inside and 0 a miss. A point 4 outside
// the big rectangle still hits its edge, one 6 outside does not. The function is static, so no
// printer or dialog is needed.
TEST_F(PrintDialogTest, HitTestFindsCornersEdgesAndTheInsideWithTheToleranceOfTheSize) {
  const RECTL big{100, 100, 200, 160};  // both sides above 20: tolerance 5
  struct Case {
    LONG x, y, code;
  } cases[] = {{100, 100, 1}, {96, 130, 2}, {100, 160, 3}, {150, 164, 4}, {204, 164, 5},
               {203, 130, 6}, {200, 96, 7}, {150, 100, 8}, {150, 130, 9}, {94, 130, 0},
               {150, 166, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(PrintDialog::hitTestPicture(POINTL{c.x, c.y}, big), c.code) << c.x << "," << c.y;
  const RECTL tiny{10, 10, 13, 40};  // three pixels wide: it can only be moved
  EXPECT_EQ(PrintDialog::hitTestPicture(POINTL{10, 10}, tiny), 9);
  // x = 13 is the right border itself, which no longer counts as inside when there is no
  // tolerance.
  EXPECT_EQ(PrintDialog::hitTestPicture(POINTL{13, 20}, tiny), 0);
  const RECTL small{10, 10, 15, 15};  // tolerance 1
  EXPECT_EQ(PrintDialog::hitTestPicture(POINTL{9, 9}, small), 1);
  EXPECT_EQ(PrintDialog::hitTestPicture(POINTL{12, 12}, small), 9);
}

TEST_F(PrintDialogTest, WithoutAPrinterTheDialogSaysSoAndDoesNotOpen) {
  startPrinting("", "vanished");
  ASSERT_EQ(app.settings.noPrinter, 1);
  PictureWindow* w = makePicture(20, 20, PIC_KIND_COLOR24, "none.png");
  bool told = false, dialogOpen = true;
  drv.whenIdle([&] {
    told = messageShown("DruckenNichtMoeglich");
    dialogOpen = dialogWith(PRT_ID_PRINT) != 0;
    drv.key(VK_ENTER);
  });
  EXPECT_EQ(dlg.printPicture(w), 0);
  EXPECT_TRUE(told);
  EXPECT_FALSE(dialogOpen);
  // No picture at all: only the alarm.
  app.settings.noPrinter = 0;
  // Only the difference is compared, because the driver's count may already include earlier
  // alarms. No step is queued, so the call has to return without user input.
  const ULONG alarms = drv.alarms();
  EXPECT_EQ(dlg.printPicture(nullptr), 0);
  EXPECT_EQ(drv.alarms(), alarms + 1);
}

TEST_F(PrintDialogTest, AJobThatCannotStartIsToldAndTheDialogStaysForAnotherTry) {
  startPrinting();
  PictureWindow* w = makePicture(100, 100, PIC_KIND_COLOR24, "retry.png");
  // Only the job's start depends on this folder, so the dialog opens normally and the failure
  // comes with the click on Print.
  setenv("XDG_DOCUMENTS_DIR", (env->home / "missing").c_str(), 1);
  bool told = false, stillOpen = false;
  drv.whenIdle([&] { clickItem(control(PRT_ID_PRINT)); });
  drv.whenIdle([&] {
    told = messageShown("PRT_ERR_START");
    drv.key(VK_ENTER);
  });
  drv.whenIdle([&] {
    stillOpen = dialogWith(PRT_ID_PRINT) != 0;
    setenv("XDG_DOCUMENTS_DIR", (env->home / "docs").c_str(), 1);
    clickItem(control(PRT_ID_PRINT));
  });
  EXPECT_EQ(dlg.printPicture(w), 1);
  EXPECT_TRUE(told);
  EXPECT_TRUE(stillOpen);
  // One document in all: the first try left nothing behind.
  EXPECT_EQ(env->documents().size(), 1u);
}

TEST_F(PrintDialogTest, GammaPrintsFromACorrectedCopyAndThePictureStaysAsItWas) {
  startPrinting();
  PictureWindow* w = makePicture(100, 100, PIC_KIND_COLOR24, "gamma.png", 0x404040, 0x404040);
  w->gamma = 2.0;
  // The raster is copied byte for byte before printing, to show that the gamma correction did not
  // work on the window's own data.
  const std::vector<BYTE> before(w->picture.data, w->picture.data + rasterByteSize(w->picture));
  int useGamma = -1;
  std::string gammaText;
  drv.whenIdle([&] {
    useGamma = SHORT1FROMMR(WinSendMsg(control(PRT_ID_USE_GAMMA), BM_QUERYCHECK, 0, 0));
    gammaText = controlText(PRT_ID_GAMMA_GROUP);
    clickItem(control(PRT_ID_PRINT));
  });
  EXPECT_EQ(dlg.printPicture(w), 1);
  // Nobody clicked the box: a picture gamma of 2.0 switches the correction on when the dialog
  // opens.
  EXPECT_EQ(useGamma, 1);
  EXPECT_EQ(gammaText, "Gamma: 2.0");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), w->picture.data));
  TempDir work;
  std::vector<RenderedPage> pages = printedPages(60, work);
  ASSERT_EQ(pages.size(), 1u);
  // 0x40 through gamma 2.0: 255 * (64 / 255)^(1 / 2) = 128.
  EXPECT_TRUE(near(devicePixel(pages[0], 60, 50, 50), 0x808080)) << std::hex << devicePixel(pages[0], 60, 50, 50);
}

TEST_F(PrintDialogTest, BlackAndWhitePicturesPrintInTheirTwoColoursWithoutGammaControls) {
  startPrinting();
  PictureWindow* w = makePicture(100, 50, PIC_KIND_BW, "bw.img");
  bool sliderVisible = true, gammaEnabled = true;
  drv.whenIdle([&] {
    sliderVisible = drv.visible(control(PRT_ID_GAMMA_SLIDER));
    gammaEnabled = drv.enabled(control(PRT_ID_USE_GAMMA));
    clickItem(control(PRT_ID_PRINT));
  });
  EXPECT_EQ(dlg.printPicture(w), 1);
  EXPECT_FALSE(sliderVisible);
  EXPECT_FALSE(gammaEnabled);
  TempDir work;
  std::vector<RenderedPage> pages = printedPages(150, work);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(near(devicePixel(pages[0], 150, 20, 25), kWhite));
  EXPECT_TRUE(near(devicePixel(pages[0], 150, 80, 25), 0));
  // The left half has value 0 and prints white like the paper, so the ink begins at x = 50 and not
  // at the picture's edge.
  auto [left, right] = inkAlongRow(pages[0], 150, 25);
  EXPECT_NEAR(left, 50, 2);
  EXPECT_NEAR(right, 100, 2);
}

TEST_F(PrintDialogTest, HugeZoomsAreHeldInRangeAndThePreviewScalesOnlyWhatItShows) {
  startPrinting();
  PictureWindow* w = makePicture(6000, 40, PIC_KIND_COLOR24, "wide.png");
  LONG width = 0;
  drv.whenIdle([&] {
    clickItem(control(PRT_ID_SHOW_PICTURE));
  });
  drv.whenIdle([&] { clickItem(control(PRT_ID_MODE_ZOOM)); });
  drv.whenIdle([&] {
    // The width is kept in thousandths, so 6000 pixels are already 6,000,000 and any zoom above
    // about 358 times would overflow a LONG. The expected width is the largest LONG, not a wrapped
    // negative number.
    typeInto(control(PRT_ID_ZOOM_X), "99999");
    drv.key(VK_TAB);
  });
  drv.whenIdle([&] {
    width = dlg.printWidth();
    // Forces the pending paint at once, so the preview really draws the huge picture before Cancel
    // closes the dialog.
    WinUpdateWindow(dlg.pageViewWindow());
    clickItem(control(PRT_ID_CANCEL));
  });
  EXPECT_EQ(dlg.printPicture(w), 0);
  EXPECT_EQ(width, 2147483647);
}

// A printer whose page has no size.
gpi::Device* sizelessPrinter(LONG type, PCSZ, LONG count, PDEVOPENDATA data) {
  if (!data || count < 1 || !data[0]) return nullptr;
  auto* dev = new virel::dev::PrinterDevice;
  if (!virel::dev::findQueue(data[0], &dev->queue)) {
    delete dev;
    return nullptr;
  }
  dev->type = type == OD_INFO ? OD_INFO : OD_QUEUED;
  return dev;
}

TEST_F(PrintDialogTest, APageWithoutSizeShowsNothingToDragAndNothingBreaks) {
  startPrinting();
  gpi::setDeviceFactory(sizelessPrinter);
  // The printer list and selection are run again after the factory is swapped, because the
  // capabilities read in startPrinting() belong to the real device. The check on CAPS_WIDTH
  // confirms that the swap took effect.
  ASSERT_EQ(fillPrinterList(0), 1);
  ASSERT_EQ(selectPrinter(), 1);
  endPrinterSelection();
  ASSERT_EQ(printerState().caps[CAPS_WIDTH], 0);
  PictureWindow* w = makePicture(50, 50, PIC_KIND_COLOR24, "flat.png");
  drv.whenIdle([&] {
    HWND view = dlg.pageViewWindow();
    SWP swp;
    WinQueryWindowPos(view, &swp);
    // The drag is aimed at the middle of the view and not through pictureInPreview(), whose scale
    // divides by the height of the drawn page.
    dragIn(view, swp.cx / 2, swp.cy / 2, swp.cx / 2 + 5, swp.cy / 2 + 5);
    clickItem(control(PRT_ID_CANCEL));
  });
  EXPECT_EQ(dlg.printPicture(w), 0);
  // The factory is shared by the whole process, so the real one is put back for the tests that
  // follow.
  virel::dev::registerPrinterDevices();
}

}  // namespace

namespace {

using namespace printtest;

// The same job through a real CUPS queue: a private cupsd whose backend keeps the job.
struct CupsPrintDialogTest : PrintDialogTest {
  privatecups::PrivateCupsd cupsd;
};

TEST_F(CupsPrintDialogTest, TheJobIsCompletedWithItsCopiesAndThePictureOnItsPage) {
  ASSERT_TRUE(cupsd.start()) << "cupsd did not start";
  // The queue must exist before it can be made the default, and both must be done before
  // startPrinting() reads the queues.
  ASSERT_TRUE(cupsd.run("-p testq -v 'vtest:" + cupsd.root / "out" + "' -E"));
  ASSERT_TRUE(cupsd.run("-d testq"));
  startPrinting(cupsd.socket);
  ASSERT_EQ(app.settings.noPrinter, 0);
  ASSERT_STREQ(printerState().currentQueue.pszName, "testq");
  PictureWindow* w = makePicture(200, 100, PIC_KIND_COLOR24, "/tmp/cups/Bild.png");
  w->printOffsetX = 300;
  w->printOffsetY = 600;
  std::vector<std::string> printers;
  drv.whenIdle([&] {
    HWND list = control(PRT_ID_PRINTERS);
    for (SHORT i = 0; i < SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)); ++i) {
      char line[64] = "";
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof line), MPFROMP(line));
      printers.push_back(line);
    }
    typeInto(control(PRT_ID_COPIES), "3");
  });
  drv.whenIdle([&] { clickItem(control(PRT_ID_UNIT_MM)); });  // a refresh between typing and printing
  drv.whenIdle([&] { clickItem(control(PRT_ID_PRINT)); });
  EXPECT_EQ(dlg.printPicture(w), 1);
  // The CUPS queue and the built-in PDF queue; the empty document list below shows that the job
  // did not go to the latter.
  EXPECT_EQ(printers.size(), 2u);
  EXPECT_TRUE(env->documents().empty());
  int state = 0, copies = 0;
  // Printing goes on after the dialog has closed, so the state is polled for up to 300 * 50 ms =
  // 15 seconds. The job number is 1 because this private server has had no other job, and a
  // cancelled or aborted job ends the wait at once.
  for (int i = 0; i < 300 && state != IPP_JSTATE_COMPLETED; ++i) {
    ASSERT_TRUE(privatecups::jobState(1, &state, &copies));
    ASSERT_TRUE(state != IPP_JSTATE_CANCELED && state != IPP_JSTATE_ABORTED) << state;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(state, IPP_JSTATE_COMPLETED);
  EXPECT_EQ(copies, 3);
  // The copies are checked twice, in the job's attributes and in what the backend received, since
  // either could lose the number.
  EXPECT_EQ(cupsd.root.read("out/copies"), "3\n");
  TempDir work;
  std::vector<RenderedPage> pages = renderPdf(cupsd.root / "out/job.pdf", 60, work);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(near(devicePixel(pages[0], 60, 350, 650), kRed));
  EXPECT_TRUE(near(devicePixel(pages[0], 60, 450, 650), kBlue));
  EXPECT_TRUE(near(devicePixel(pages[0], 60, 250, 650), kWhite));
}

}  // namespace
