// File > New empty picture as the user works it: the kind, a typed size, the memory it takes,
// the new window in the background colour, a size of 0 and a picture too large for the memory.
#include <functional>
#include <string>
#include <vector>

#include "picture_window_program.h"
#include "window/empty_picture_dialog.h"
#include "window_test_support.h"

namespace picwintest {
namespace {

// The helpers send the dialog the notifications and mouse clicks a user would cause. The last step
// that works on the dialog presses 1359, which makes the picture, or 1360, which cancels, because
// the dialog's own run() holds the test until the dialog has closed.
struct EmptyPictureTest : ProgramTest {
  HWND dialog() { return rec().emptyPictureDialog->window(); }
  HWND item(ULONG id) { return WinWindowFromID(dialog(), id); }
  // The text is set first and the change reported afterwards, so that a handler of SPBN_CHANGE
  // that reads the field finds the new number.
  void typeSize(ULONG spin, const char* text) {
    WinSetWindowText(item(spin), text);
    WinSendMsg(dialog(), WM_CONTROL, MPFROM2SHORT(spin, SPBN_CHANGE), MPFROMHWND(item(spin)));
  }
  // Position 0 is the grey kind, position 1 the 24-bit colour kind. The item is selected before
  // CBN_LBSELECT is sent, so that a handler asking the list finds the new position.
  void choose(int position) {
    WinSendMsg(item(1352), LM_SELECTITEM, MPFROMSHORT(position), MPFROMSHORT(TRUE));
    WinSendMsg(dialog(), WM_CONTROL, MPFROM2SHORT(1352, CBN_LBSELECT), MPFROMHWND(item(1352)));
  }
  void press(ULONG id) {
    SWP swp{};
    WinQueryWindowPos(item(id), &swp);
    // The click point is relative to the button, so half its width and height is the middle
    // wherever the button stands in the dialog.
    drv.click(item(id), swp.cx / 2, swp.cy / 2);
  }
  // Runs File > New empty picture with the steps, one each time the dialog waits.
  ULONG run(std::vector<std::function<void()>> steps) {
    // The steps have to be queued before the dialog starts, since nothing after the next call runs
    // while it is open. The vector is this function's own copy, so the closures can be moved out
    // of it.
    for (std::function<void()>& step : steps) drv.whenIdle(std::move(step));
    const ULONG result = rec().emptyPictureDialog->run();
    drv.runSteps();
    return result;
  }
};

TEST(EmptyPictureMemory, SizesInMegabytesWithoutOverflow) {
  char text[32];
  // The size is width * height * bytes per pixel / 1048576. 640 * 480 * 3 = 921600 gives 0.88, and
  // one byte per pixel gives 0.29. 30000 * 30000 * 3 = 2700000000 is beyond a signed 32-bit
  // integer, so a product taken in int32_t would come out wrong. Position -1, no kind selected,
  // counts as 0.
  struct Case {
    int32_t w, h, position;
    const char* text;
  } cases[] = {{640, 480, 1, "0.88"}, {640, 480, 0, "0.29"}, {30000, 30000, 1, "2574.92"},
               {30000, 30000, 0, "858.31"}, {100, 100, -1, "0.00"}};
  for (const Case& c : cases) {
    std::snprintf(text, sizeof text, "%4.2f", EmptyPictureDialog::megabytes(c.w, c.h, c.position));
    EXPECT_STREQ(text, c.text) << c.w << " x " << c.h;
  }
}

TEST_F(EmptyPictureTest, ATypedSizeOfEitherKindOpensInTheBackgroundColour) {
  // The three channels differ, so a picture filled with red and blue exchanged would fail the
  // pixel check below.
  rec().settings.backColor = makeColor(10, 120, 250);
  std::vector<std::string> texts;
  const ULONG result = run({[&] {
                              EXPECT_EQ(drv.text(dialog()), "New Picture");
                              EXPECT_EQ(drv.text(item(1352)), "24bit True Color: 16 mio. colors");
                              texts.push_back(drv.text(item(1358)));
                              choose(0);
                              texts.push_back(drv.text(item(1358)));
                              choose(1);
                              typeSize(1356, "30000");
                              typeSize(1357, "30000");
                              texts.push_back(drv.text(item(1358)));
                            },
                            [&] {
                              drv.saveScreenshot("new_empty_picture.png");
                              // The 30000 x 30000 of the first step served to read the memory
                              // text; this size is the one that gets made. Its sides differ, so
                              // exchanged width and height would show.
                              typeSize(1356, "321");
                              typeSize(1357, "123");
                              press(1359);
                            }});
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(texts, (std::vector<std::string>{"Memory required: 0.88 MB", "Memory required: 0.29 MB",
                                             "Memory required: 2574.92 MB"}));
  ASSERT_EQ(rec().pictureWindows.count(), 1);
  PictureWindow* w = rec().pictureWindows.at(0);
  EXPECT_EQ(w->kind, PIC_KIND_COLOR24);
  EXPECT_EQ(w->picture.width, 321);
  EXPECT_EQ(w->picture.height, 123);
  // Pixel x = 200 of row 60 starts 3 * 200 bytes into the row and lies inside the 321 x 123
  // picture.
  EXPECT_EQ(colorFromBytes(rowAt(w->picture, 60) + 3 * 200), makeColor(10, 120, 250));
  // The default passed to getLong differs from the expected number, so a value that was not stored
  // cannot pass.
  EXPECT_EQ(rec().config->getLong("EMPTYWINDOW_XRES", 0), 321);
  EXPECT_EQ(rec().config->getLong("EMPTYWINDOW_PICKIND", 0), 1);
  // A grey one, with the size from last time.
  EXPECT_EQ(run({[&] {
              EXPECT_EQ(drv.text(item(1356)), "321");
              choose(0);
              press(1359);
            }}),
            1u);
  ASSERT_EQ(rec().pictureWindows.count(), 2);
  // The new window is at index 0 again, so the list holds the newest first and the colour picture
  // has moved to index 1.
  w = rec().pictureWindows.at(0);
  EXPECT_EQ(w->kind, PIC_KIND_GRAY8);
  EXPECT_EQ(w->picture.height, 123);
  EXPECT_EQ(rec().config->getLong("EMPTYWINDOW_PICKIND", 1), 0);
}

TEST_F(EmptyPictureTest, AWidthOfZeroIsRefusedAndStoredAsOne) {
  RecordedMessages messages;
  const ULONG result = run({[&] {
    typeSize(1356, "0");
    press(1359);
  }});
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  EXPECT_EQ(messages.titles(), (std::vector<std::string>{"Invalid size for picture"}));
  // The typed 0 is raised to 1 before it is stored, and it is stored even though no picture was
  // made.
  EXPECT_EQ(rec().config->getLong("EMPTYWINDOW_XRES", 0), 1);
}

TEST_F(EmptyPictureTest, CancelStoresNothing) {
  const ULONG result = run({[&] {
    typeSize(1356, "777");
    press(1360);
  }});
  EXPECT_EQ(result, 0u);
  // 640 is the default handed in here; a stored 777 would be returned in its place.
  EXPECT_EQ(rec().config->getLong("EMPTYWINDOW_XRES", 640), 640);
  EXPECT_EQ(rec().pictureWindows.count(), 0);
}

// A picture larger than the memory gives the out-of-memory message and no window; the dialog
// reports that nothing was made.
TEST_F(EmptyPictureTest, APictureTooLargeForTheMemoryIsRefusedWithTheMessage) {
  RecordedMessages messages;
  ULONG result = 0;
  {
    // The picture needs 30000 * 30000 * 3 = 2700000000 bytes, well above the 1u << 30 = 1073741824
    // of the shortage. The block ends the shortage before the results are checked.
    HeapShortage shortage(1u << 30);
    result = run({[&] {
      typeSize(1356, "30000");
      typeSize(1357, "30000");
      press(1359);
    }});
  }
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  ASSERT_FALSE(messages.titles().empty());
  EXPECT_EQ(messages.titles().back(), "Not enough memory");
}

// The same through the boxes the user sees: one box says the memory ran out, not two.
TEST_F(EmptyPictureTest, APictureTooLargeForTheMemoryGivesOneBox) {
  std::vector<std::string> seen;
  // Three of these are queued although one box is expected. With no box on the screen the step
  // returns without a record, while a second box would be read as well and make the count 2.
  // Pressing OK closes the box so that the dialog can go on.
  auto readBox = [&] {
    const HWND b = box(MBID_OK);
    if (!b) return;
    seen.push_back(boxText(b));
    clickButton(b, MBID_OK);
  };
  ULONG result = 0;
  {
    HeapShortage shortage(1u << 30);
    result = run({[&] {
                    typeSize(1356, "30000");
                    typeSize(1357, "30000");
                    press(1359);
                  },
                  readBox, readBox, readBox});
  }
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("Not enough memory"), std::string::npos) << seen[0];
}

}  // namespace
}  // namespace picwintest
