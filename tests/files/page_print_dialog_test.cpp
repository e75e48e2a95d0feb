// The page print dialog as a user works it: pages from the open pictures, their order, the page
// settings, and the pages read back from the PDF.
#include "files/page_print_dialog.h"

#include <gtest/gtest.h>

#include "print_test_support.h"

namespace {

using namespace printtest;

// Queues user actions on the driver, then opens the page print dialog with dlg.show(), which
// returns only once the dialog is closed. The queued steps copy what they see into local
// variables, and the checks follow after show(), when no dialog is left to ask. control() finds
// its window through the visible dialog that owns PP_ID_PRINT, so it is of use only inside a step
// while that dialog is open. startPrinting() has to come first in each dialog test because it
// creates the environment the printer layer runs on.
struct PagePrintTest : PrintTest {
  PagePrintDialog dlg;
  HWND control(USHORT id) const { return item(PP_ID_PRINT, id); }
  std::vector<std::string> lines(USHORT listId) { return listLines(control(listId)); }
  // Indexes count from 0, so {2, 3} means the third and fourth lines. Lines already selected are
  // not cleared first.
  void selectLines(USHORT listId, std::initializer_list<SHORT> indexes) {
    HWND list = control(listId);
    for (SHORT i : indexes) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
  }
};

// The page is 2480 x 3507 with y counted upwards from its lower edge, which is why "top" gives y =
// 3507 - 100 = 3407. Wide case: the width becomes 2480, the height 2480 * 100 / 200 = 1240, and y
// is (3507 - 1240) / 2 = 1133 with the half dropped. A picture wider than the page gets a negative
// x: (2480 - 3000) / 2 = -260.
TEST(PagePlacement, SizesAndPositionsFollowTheSettings) {
  struct Case {
    LONG w, h;
    int32_t size, proportional, flags;
    PagePlacement expected;
  } cases[] = {
      {200, 100, 1, 1, 16, {0, 1133, 2480, 1240}},     // wide: as wide as the page, centred
      {100, 300, 1, 1, 16, {655, 0, 1169, 3507}},      // tall: as high as the page
      {200, 100, 1, 0, 16, {0, 0, 2480, 3507}},        // stretched
      {200, 100, 0, 0, 16, {1140, 1703, 200, 100}},    // 100 %
      {3000, 100, 0, 0, 16, {-260, 1703, 3000, 100}},  // larger than the page: cut at its edges
      {200, 100, 0, 0, 1 | 2, {0, 3407, 200, 100}},    // left and top
      {200, 100, 0, 0, 4 | 8, {2280, 0, 200, 100}},    // right and bottom
      {200, 100, 0, 0, 1, {0, 1703, 200, 100}},        // no vertical choice: centred
      {200, 100, 0, 0, 8, {1140, 0, 200, 100}},        // no horizontal choice: centred
  };
  for (const Case& c : cases) {
    PagePlacement p = pagePlacement(2480, 3507, c.w, c.h, c.size, c.proportional, c.flags);
    EXPECT_EQ(p.x, c.expected.x) << c.w << "x" << c.h << " flags " << c.flags;
    EXPECT_EQ(p.y, c.expected.y) << c.w << "x" << c.h << " flags " << c.flags;
    EXPECT_EQ(p.width, c.expected.width) << c.w << "x" << c.h;
    EXPECT_EQ(p.height, c.expected.height) << c.w << "x" << c.h;
  }
  // The bits are 1 left, 2 top, 4 right, 8 bottom and 16 centre. Opposite sides resolve to right
  // and bottom; with all bits set (31) the centre bit is dropped too, while 17 keeps it beside a
  // single side.
  EXPECT_EQ(normalizePosition(5), 4);    // left and right act as right
  EXPECT_EQ(normalizePosition(10), 8);   // top and bottom as bottom
  EXPECT_EQ(normalizePosition(31), 12);  // everything as right and bottom
  EXPECT_EQ(normalizePosition(16 | 1), 16 | 1);
}

TEST_F(PagePrintTest, PagesAreBuiltOrderedAndPrintedOnePictureToAPage) {
  startPrinting();
  makePicture(200, 100, PIC_KIND_COLOR24, "/pics/wide.png", kRed, kBlue, true);
  makePicture(100, 300, PIC_KIND_COLOR24, "/pics/tall.png", 0x00FF00, 0x00FF00, true);
  makePicture(100, 50, PIC_KIND_BW, "/pics/bw.img", 0, 0, true);
  std::vector<std::string> source, pagesAfterAdd, pagesAfterMove;
  bool printEnabledEmpty = true, printEnabledFull = false;
  // One user action a step: each runs when the dialog's loop has handled the one before.
  drv.whenIdle([&] {
    source = lines(PP_ID_SOURCE);
    printEnabledEmpty = drv.enabled(control(PP_ID_PRINT));
    clickItem(control(PP_ID_SOURCE_ALL));
  });
  drv.whenIdle([&] { clickItem(control(PP_ID_ADD)); });
  drv.whenIdle([&] {
    WinSendMsg(control(PP_ID_SOURCE), LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(FALSE));
    WinSendMsg(control(PP_ID_SOURCE), LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(FALSE));
    clickItem(control(PP_ID_ADD));  // the wide picture a second time
  });
  drv.whenIdle([&] {
    pagesAfterAdd = lines(PP_ID_PAGES);
    printEnabledFull = drv.enabled(control(PP_ID_PRINT));
    // The pages are now wide, tall, bw, wide. The two selected ones go as a block, in their own
    // order, ahead of both others; a shift by a single line would have left a wide page first.
    selectLines(PP_ID_PAGES, {2, 3});
    clickItem(control(PP_ID_MOVE_UP));
  });
  drv.whenIdle([&] {
    pagesAfterMove = lines(PP_ID_PAGES);
    drv.saveScreenshot("page_print_dialog.png");
    clickItem(control(PP_ID_PRINT));
  });
  dlg.show();
  EXPECT_EQ(source, (std::vector<std::string>{" 1: /pics/wide.png", " 2: /pics/tall.png", " 3: /pics/bw.img"}));
  EXPECT_FALSE(printEnabledEmpty);
  EXPECT_TRUE(printEnabledFull);
  EXPECT_EQ(pagesAfterAdd, (std::vector<std::string>{" 1: /pics/wide.png", " 2: /pics/tall.png",
                                                     " 3: /pics/bw.img", " 1: /pics/wide.png"}));
  EXPECT_EQ(pagesAfterMove, (std::vector<std::string>{" 3: /pics/bw.img", " 1: /pics/wide.png",
                                                      " 1: /pics/wide.png", " 2: /pics/tall.png"}));
  EXPECT_EQ(dlg.pages().count(), 0);  // emptied after the run

  ASSERT_EQ(env->documents().size(), 1u);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the name open.
  EXPECT_EQ(env->documents()[0].rfind("Virelmanta-", 0), 0u);
  TempDir work;
  // At 60 dpi one rendered pixel covers five device pixels, so the probes below keep well over
  // five away from any edge. printedPages() returns nothing unless exactly one document exists.
  std::vector<RenderedPage> pages = printedPages(60, work);
  ASSERT_EQ(pages.size(), 4u);
  // Page 1: the black-and-white picture, white then black, the page's width, centred.
  EXPECT_TRUE(near(devicePixel(pages[0], 60, 600, 1753), kWhite));
  // The 100 x 50 picture is scaled to 2480 x 1240, so its halves meet at x = 1240 and it covers y
  // 1133 to 2373. The probe at 1100 is on the paper below it.
  EXPECT_TRUE(near(devicePixel(pages[0], 60, 1900, 1753), 0));
  EXPECT_TRUE(near(devicePixel(pages[0], 60, 1900, 1100), kWhite));
  // Pages 2 and 3: the wide picture (0, 1133) .. (2480, 2373).
  for (int i : {1, 2}) {
    EXPECT_TRUE(near(devicePixel(pages[i], 60, 600, 1200), kRed)) << i;
    EXPECT_TRUE(near(devicePixel(pages[i], 60, 1900, 2300), kBlue)) << i;
    EXPECT_TRUE(near(devicePixel(pages[i], 60, 1200, 1100), kWhite)) << i;
    EXPECT_TRUE(near(devicePixel(pages[i], 60, 1200, 2410), kWhite)) << i;
  }
  // Page 4: the tall picture (655, 0) .. (1824, 3507).
  EXPECT_TRUE(near(devicePixel(pages[3], 60, 700, 100), 0x00FF00));
  EXPECT_TRUE(near(devicePixel(pages[3], 60, 1780, 3400), 0x00FF00));
  EXPECT_TRUE(near(devicePixel(pages[3], 60, 600, 1700), kWhite));
  EXPECT_TRUE(near(devicePixel(pages[3], 60, 1880, 1700), kWhite));
}

TEST_F(PagePrintTest, TheSettingsComeFromAndGoBackToTheConfiguration) {
  startPrinting();
  // 31 sets every position bit, which the dialog must show as right and bottom only. Size 0 is the
  // 100 % choice, where the proportions control has no use.
  config.setLong("PPP_pos", 31);
  config.setLong("PPP_size", 0);
  makePicture(10, 10, PIC_KIND_COLOR24, "a.png", kRed, kRed, true);
  bool right = false, bottom = false, centre = true, proportionalEnabled = true;
  drv.whenIdle([&] {
    right = SHORT1FROMMR(WinSendMsg(control(PP_ID_RIGHT), BM_QUERYCHECK, 0, 0)) != 0;
    bottom = SHORT1FROMMR(WinSendMsg(control(PP_ID_BOTTOM), BM_QUERYCHECK, 0, 0)) != 0;
    centre = SHORT1FROMMR(WinSendMsg(control(PP_ID_CENTRE), BM_QUERYCHECK, 0, 0)) != 0;
    proportionalEnabled = drv.enabled(control(PP_ID_PROPORTIONAL));
    clickItem(control(PP_ID_TOP));
  });
  drv.whenIdle([&] { clickItem(control(PP_ID_SIZE_PAGE)); });
  // Leaving with Cancel still writes the settings back, as the configuration checks below require.
  drv.whenIdle([&] { clickItem(control(PP_ID_CANCEL)); });
  dlg.show();
  EXPECT_TRUE(right);
  EXPECT_TRUE(bottom);
  EXPECT_FALSE(centre);
  EXPECT_FALSE(proportionalEnabled);  // only for the whole page
  // Top replaces bottom while right is kept, so 4 | 8 has become 4 | 2.
  EXPECT_EQ(config.getLong("PPP_pos", 0), 4 | 2);
  EXPECT_EQ(config.getLong("PPP_size", 0), 1);
  EXPECT_TRUE(env->documents().empty());
}

TEST_F(PagePrintTest, WithoutAPrinterTheDialogSaysSoAndDoesNotOpen) {
  startPrinting("", "vanished");
  ASSERT_EQ(app.settings.noPrinter, 1);
  // Both start as the opposite of what is expected, so a step that never ran fails the test
  // instead of passing it.
  bool told = false, open = true;
  drv.whenIdle([&] {
    told = messageShown("DruckenNichtMoeglich");
    open = dialogWith(PP_ID_PRINT) != 0;
    // The message box must be closed here, or show() would not return.
    drv.key(VK_ENTER);
  });
  dlg.show();
  EXPECT_TRUE(told);
  EXPECT_FALSE(open);
}

TEST_F(PagePrintTest, AJobThatCannotStartIsToldAndTheDialogStays) {
  startPrinting();
  makePicture(10, 10, PIC_KIND_COLOR24, "a.png", kRed, kRed, true);
  // The document folder is changed after startPrinting(), so the printer is found and only the
  // start of the job fails.
  setenv("XDG_DOCUMENTS_DIR", (env->home / "missing").c_str(), 1);
  bool told = false, stillOpen = false;
  drv.whenIdle([&] {
    clickItem(control(PP_ID_SOURCE_ALL));
  });
  drv.whenIdle([&] { clickItem(control(PP_ID_ADD)); });
  drv.whenIdle([&] { clickItem(control(PP_ID_PRINT)); });
  drv.whenIdle([&] {
    told = messageShown("PRT_ERR_START");
    drv.key(VK_ENTER);
  });
  drv.whenIdle([&] {
    stillOpen = dialogWith(PP_ID_PRINT) != 0;
    setenv("XDG_DOCUMENTS_DIR", (env->home / "docs").c_str(), 1);
    // Print is clicked again without adding pages: the page list has to survive the failed start
    // for the single page checked at the end.
    clickItem(control(PP_ID_PRINT));
  });
  dlg.show();
  EXPECT_TRUE(told);
  EXPECT_TRUE(stillOpen);
  TempDir work;
  EXPECT_EQ(printedPages(30, work).size(), 1u);
}

}  // namespace
