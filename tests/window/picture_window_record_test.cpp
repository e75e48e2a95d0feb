// The record's window side and the view's arithmetic: titles, change flags, view modes,
// untitled pictures, coordinates, zoom steps, zoom to fit, the origin at the picture's edges
// and the outline of a stamp shape.
#include <gtest/gtest.h>

#include <cstring>

#include "picture/point_list.h"
#include "window/lasso.h"
#include "window/undo_history.h"
#include "picture_window_program.h"
#include "window_test_support.h"

using namespace picwintest;

namespace {

// ---- Frameless records -------------------------------------------------------------------------

struct PictureWindowRecord : ::testing::Test {
  void SetUp() override { useDefaultSettings(); }
};

TEST_F(PictureWindowRecord, ViewModesReportWhatChanged) {
  PictureWindow* w = newRecord(PIC_KIND_COLOR24, 20, 10);
  ASSERT_NE(w, nullptr);
  w->showFlags = 1;
  w->editMask = 0;
  // Showing the mask only means working on it.
  EXPECT_EQ(PictureWindow::setViewMode(w, 2, -1, -1, -1), 3);
  EXPECT_EQ(w->editMask, 1);
  // Working on the picture again shows it too.
  EXPECT_EQ(PictureWindow::setViewMode(w, -1, 0, -1, -1), 3);
  EXPECT_EQ(w->showFlags, 3);
  EXPECT_EQ(PictureWindow::setViewMode(w, 1, -1, -1, -1), 2);
  EXPECT_EQ(PictureWindow::setViewMode(w, -1, 1, -1, -1), 3);
  EXPECT_EQ(w->showFlags, 3);
  EXPECT_EQ(PictureWindow::setViewMode(w, 1, -1, -1, -1), 3);
  EXPECT_EQ(w->editMask, 0);
  const int32_t use = w->useMask;
  EXPECT_EQ(PictureWindow::setViewMode(w, -1, -1, use ? 0 : 1, 1 - w->useTempMask), 12);
  EXPECT_EQ(PictureWindow::setViewMode(w, -1, -1, -1, -1), 0);
  freeRecord(w);
}

TEST_F(PictureWindowRecord, UntitledPicturesAreNamedFromThePrefixAndCounter) {
  applicationRecord().settings.newNamePrefix = "new_";
  applicationRecord().settings.newNameCounter = 7;
  const struct {
    PictureKind kind;
    int32_t bits;
  } cases[] = {{PIC_KIND_BW, 1}, {PIC_KIND_GRAY8, 8}, {PIC_KIND_COLOR8, 8}, {PIC_KIND_COLOR24, 24}};
  int counter = 7;
  for (const auto& c : cases) {
    PictureWindow* w = PictureWindow::createUntitled(0, c.kind, 33, 21, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::string(w->fileName), "new_" + std::to_string(counter++));
    EXPECT_EQ(w->picture.bitsPerPixel, c.bits);
    EXPECT_EQ(w->picture.width, 33);
    freeRecord(w);
  }
  PictureWindow* named = PictureWindow::createUntitled(0, PIC_KIND_GRAY8, 5, 5, "given", nullptr, 0, nullptr);
  ASSERT_NE(named, nullptr);
  EXPECT_STREQ(named->fileName, "given");
  EXPECT_EQ(applicationRecord().settings.newNameCounter, counter);
  freeRecord(named);
}

TEST_F(PictureWindowRecord, PointsTruncateAndRectanglesRound) {
  PictureWindow* w = newRecord(PIC_KIND_COLOR24, 100, 100);
  ASSERT_NE(w, nullptr);
  w->zoom = 3;
  LONG px, py;
  PictureWindow::toPicturePoint(5, 5, &px, &py, w);
  EXPECT_EQ(px, 1);
  EXPECT_EQ(py, 1);
  RECTL r{5, 5, 5, 5};
  PictureWindow::toPictureRect(&r, w);
  EXPECT_EQ(r.xLeft, 2);
  EXPECT_EQ(r.yTop, 2);
  // Window rectangles cover every window pixel a picture rectangle touches.
  w->zoom = 0.25;
  w->originX = -3;
  w->originY = 2;
  RECTL p{1, 9, 7, 10};
  PictureWindow::toWindowRect(&p, w);
  EXPECT_EQ(p.xLeft, 3);    // 0.25 + 3
  EXPECT_EQ(p.xRight, 5);   // 1.75 + 3, rounded up
  EXPECT_EQ(p.yBottom, 0);  // 2.25 - 2
  EXPECT_EQ(p.yTop, 1);     // 2.5 - 2, rounded up
  LONG wx, wy;
  PictureWindow::toWindowPoint(7, 10, &wx, &wy, w);
  EXPECT_EQ(wx, 4);
  EXPECT_EQ(wy, 0);
  freeRecord(w);
}

// A copy of "no lasso" is none, in a copy and in an undo snapshot taken before one was made.
TEST_F(PictureWindowRecord, NoLassoIsCopiedAndUndoneAsNone) {
  PictureWindow* w = newRecord(PIC_KIND_COLOR24, 30, 20);
  PictureWindow* other = newRecord(PIC_KIND_COLOR24, 30, 20);
  ASSERT_TRUE(w && other);
  other->lasso = new Lasso(other);
  ASSERT_EQ(PictureWindow::copyFrom(other, w, PART_LASSO | PART_KEEP_SETTINGS, 0), 1);
  EXPECT_EQ(other->lasso, nullptr);
  ASSERT_EQ(w->undo->saveSnapshot(w, PART_LASSO, 1), 1);
  w->lasso = new Lasso(w);
  w->undo->undo(w);
  EXPECT_EQ(w->lasso, nullptr);
  w->undo->redo(w);
  EXPECT_NE(w->lasso, nullptr);
  freeRecord(w);
  freeRecord(other);
}

// The picture of a copy is described by the display header painting and the tools read.
TEST_F(PictureWindowRecord, APictureCopyOfAnotherSizeUpdatesTheDisplayHeader) {
  PictureWindow* w = newRecord(PIC_KIND_GRAY8, 30, 20);
  PictureWindow* big = newRecord(PIC_KIND_GRAY8, 50, 40);
  ASSERT_TRUE(w && big);
  ASSERT_EQ(PictureWindow::copyFrom(w, big, PART_PICTURE, 0), 1);
  Raster r;
  PictureWindow::pictureDescriptor(&r, w);
  EXPECT_EQ(r.width, 50);
  EXPECT_EQ(r.height, 40);
  EXPECT_EQ(r.bitsPerPixel, 8);
  EXPECT_EQ(r.bytesPerLine, 52);
  EXPECT_EQ(r.data, w->picture.data);
  freeRecord(w);
  freeRecord(big);
}

// A temporary mask for a record without a picture: nothing to make and no shortage to report.
TEST_F(PictureWindowRecord, ATemporaryMaskWithoutAPictureIsNoShortage) {
  RecordedMessages messages;
  PictureWindow* w = newRecord(PIC_KIND_GRAY8, 40, 30);
  ASSERT_NE(w, nullptr);
  Raster picture = w->picture;
  w->picture.data = nullptr;
  PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
  EXPECT_EQ(w->tempMask.data, nullptr);
  EXPECT_TRUE(RecordedMessages::titles().empty());
  w->picture = picture;
  PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
  EXPECT_NE(w->tempMask.data, nullptr);
  freeRecord(w);
}

TEST(PictureWindowZoom, StepsRunThroughUnitFractionsAndWholeNumbers) {
  EXPECT_DOUBLE_EQ(nextSmallerZoom(2), 1);
  EXPECT_DOUBLE_EQ(nextSmallerZoom(1), 0.5);
  EXPECT_DOUBLE_EQ(nextSmallerZoom(0.5), 1.0 / 3);
  EXPECT_DOUBLE_EQ(nextSmallerZoom(1.0 / 63), 1.0 / 64);
  EXPECT_DOUBLE_EQ(nextLargerZoom(1.0 / 3), 0.5);
  EXPECT_DOUBLE_EQ(nextLargerZoom(0.5), 1);
  EXPECT_DOUBLE_EQ(nextLargerZoom(1), 2);
  EXPECT_DOUBLE_EQ(nextLargerZoom(63), 64);
}

// ---- Windows of the running program ------------------------------------------------------------

struct PictureWindowRecordInProgram : ProgramTest {
  // Sizes the frame so that its client is cx x cy.
  void clientSize(PictureWindow* w, LONG cx, LONG cy) {
    // Twice: the menu bar may take another number of lines at the new width.
    for (int i = 0; i < 2; ++i) {
      SWP f{}, c{};
      WinQueryWindowPos(w->frameWindow, &f);
      WinQueryWindowPos(w->clientWindow, &c);
      WinSetWindowPos(w->frameWindow, 0, 10, 10, cx + f.cx - c.cx, cy + f.cy - c.cy, SWP_SIZE | SWP_MOVE);
      drv.pump();
    }
    ASSERT_EQ(w->clientWidth, cx);
    ASSERT_EQ(w->clientHeight, cy);
  }
};

TEST_F(PictureWindowRecordInProgram, TitlesShowTheChangesTheZoomTheNameAndTheSize) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 64, 48, "/pictures/dir.v2/summer.jpg");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(title(w), "... 1:1 - /pictures/dir.v2/summer.jpg 64*48*24");
  PictureWindow::setChangeFlags(w, 1, 4);
  command(w, IDM_ZOOM_PLUS);
  EXPECT_EQ(title(w), "*.. 2:1 - /pictures/dir.v2/summer.jpg 64*48*24");
  PictureWindow::setChangeFlags(w, 0, 4);
  PictureWindow::setChangeFlags(w, 1, 2);
  PictureWindow::setZoom(w, 0.25, nullptr);
  EXPECT_EQ(title(w), ".*. 1:4 - /pictures/dir.v2/summer.jpg 64*48*24");
  PictureWindow::setChangeFlags(w, 1, 1);
  EXPECT_EQ(title(w).substr(0, 4), ".** ");
  // A flag set to what it is already changes nothing: no new title.
  WinSetWindowText(w->frameWindow, "kept");
  PictureWindow::setChangeFlags(w, 1, 3);
  PictureWindow::setChangeFlags(w, 0, 4);
  EXPECT_EQ(title(w), "kept");
  // Minimised: the name after its last '/', or the whole name.
  const struct {
    const char* name;
    const char* shown;
  } names[] = {{"/pictures/dir.v2/summer.jpg", "summer.jpg"}, {"plain.png", "plain.png"}, {"/a/dir/", "/a/dir/"}};
  w->minimized = 1;
  for (const auto& n : names) {
    memoryManager().release(w->fileName);
    w->fileName = static_cast<char*>(memoryManager().alloc(std::strlen(n.name) + 1, true));
    std::strcpy(w->fileName, n.name);
    PictureWindow::updateTitle(w);
    EXPECT_EQ(title(w), n.shown);
  }
  w->minimized = 0;
}

TEST_F(PictureWindowRecordInProgram, ZoomToFitShrinksAndGrowsByWholeSteps) {
  PictureWindow* large = open(PIC_KIND_GRAY8, 1000, 1000);
  ASSERT_NE(large, nullptr);
  clientSize(large, 300, 300);
  PictureWindow::setZoom(large, 1.0, nullptr);
  EXPECT_EQ(PictureWindow::zoomToFit(large, 0), 1);
  EXPECT_DOUBLE_EQ(large->zoom, 0.25);  // 1/2 gives 500, 1/3 gives 333
  PictureWindow* small = open(PIC_KIND_GRAY8, 200, 200);
  ASSERT_NE(small, nullptr);
  clientSize(small, 300, 300);
  for (double start : {4.0, 0.25}) {
    PictureWindow::setZoom(small, start, nullptr);
    command(small, IDM_ZOOM_SIZEPIC);
    EXPECT_EQ(small->zoom, 1.0) << start;
  }
  EXPECT_EQ(mismatches(small, 2), 0);
}

TEST_F(PictureWindowRecordInProgram, ACentreNearTheEdgeKeepsThePictureInTheWindow) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 400, 300);
  ASSERT_NE(w, nullptr);
  clientSize(w, 150, 100);
  const POINTL corner{2, 3}, far{398, 299}, middle{200, 150};
  PictureWindow::setZoom(w, 2, &corner);
  EXPECT_EQ(w->originX, 0);
  EXPECT_EQ(w->originY, 0);
  PictureWindow::setZoom(w, 2, &far);
  EXPECT_EQ(w->originX, 800 - 150);
  EXPECT_EQ(w->originY, 600 - 100);
  drv.pump();
  EXPECT_EQ(mismatches(w, 1), 0);
  // The origin then falls on a whole picture pixel: 400 - 75 = 325 becomes 324.
  PictureWindow::setZoom(w, 2, &middle);
  EXPECT_EQ(w->originX, 324);
  EXPECT_EQ(w->originY, 250);
  // Without a centre the point in the middle of the window stays there: picture (199, 150).
  PictureWindow::setZoom(w, 4, nullptr);
  EXPECT_EQ(w->originX, 199 * 4 - 75 - 1);
  EXPECT_EQ(w->originY, 150 * 4 - 50 - 2);
  drv.pump();
  EXPECT_EQ(mismatches(w, 1), 0);
}

TEST_F(PictureWindowRecordInProgram, TheShapeOutlineIsCentredOnThePointerPixelAndErasedExactly) {
  PictureWindow* w = open(PIC_KIND_GRAY8, 100, 100);
  ASSERT_NE(w, nullptr);
  clientSize(w, 200, 200);
  PictureWindow::setZoom(w, 2, nullptr);
  drv.pump();
  ASSERT_EQ(w->originX, 0);
  // A horizontal line along the bottom of the shape.
  PointList* outline = pointListCreate();
  ASSERT_TRUE(pointListAppend(0, 0, &outline));
  ASSERT_TRUE(pointListAppend(3, 0, &outline));
  for (LONG width : {5, 4}) {
    SCOPED_TRACE(width);
    const LONG px = 20, py = 30;  // window point (40, 60)
    // Odd and even sizes meet at the same corner: 40 + 2 - 5 = 40 + 1 - 4 = 37, likewise 57.
    const LONG y = 57;
    std::vector<ULONG> before;
    for (LONG x = 30; x < 50; ++x) before.push_back(drv.pixelIn(w->clientWindow, x, y));
    PictureWindow::drawShapeOutline(w, px, py, outline, SIZEL{width, width});
    // The line starts 3 window pixels left of the pointer pixel for both widths.
    EXPECT_EQ(drv.pixelIn(w->clientWindow, 37, y), ~before[7] & 0xFFFFFF);
    EXPECT_EQ(drv.pixelIn(w->clientWindow, 36, y), before[6]);
    EXPECT_EQ(drv.pixelIn(w->clientWindow, 43, y), ~before[13] & 0xFFFFFF);
    eraseShapeOutline();
    for (LONG x = 30; x < 50; ++x) EXPECT_EQ(drv.pixelIn(w->clientWindow, x, y), before[x - 30]) << x;
  }
  pointListRelease(outline);
}

}  // namespace
