/*
 * Checks that undo and redo put a picture window back exactly, by comparing full copies of its
 * state taken before and after each change. A change is recorded first, either as the tiles a
 * stroke touches or as a snapshot of chosen parts, and only then made. Records belonging to one
 * user action form a step, which is undone and redone as a whole. Further tests cover the depth
 * limit, undo switched off, changes of size or kind, and memory running out in the middle of an
 * operation.
 */
#include "window/undo_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/driver.h"
#include "window/lasso.h"
#include "window/picture_window.h"
#include "window_test_support.h"

namespace {

// Paints the rectangle (right and top exclusive, clipped) of a plane with a value, as a stroke
// that saved its tiles first.
void paint(PictureWindow* w, int32_t plane, RECTL r, BYTE value) {
  Raster& target = plane == UNDO_PLANE_MASK ? w->mask : w->picture;
  // Clipping here lets callers pass rectangles that reach past the plane, as real strokes do,
  // without writing outside it.
  clampRectToRaster(r, target.width, target.height);
  // Bytes per pixel, so the same code fills 8-bit and 24-bit planes. With three bytes, x from 100
  // to 200 becomes 300 bytes starting at offset 300 of the row.
  const int32_t px = target.bitsPerPixel / 8;
  for (int32_t y = r.yBottom; y < r.yTop; ++y)
    std::memset(rowAt(target, y) + r.xLeft * px, value, static_cast<size_t>((r.xRight - r.xLeft) * px));
}

// Records first and paints second; the other way round the history would hold the new pixels. With
// begin 1 the stroke opens a new step, with 0 it joins the current one.
void stroke(PictureWindow* w, int32_t plane, RECTL r, BYTE value, int begin = 1) {
  const Raster target = plane == UNDO_PLANE_MASK ? w->mask : w->picture;
  ASSERT_EQ(w->undo->saveTiles(target, plane, r, begin), 1);
  paint(w, plane, r, value);
}

bool sameRect(const RECTL& a, const RECTL& b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

// The part of a window that undo puts back, for pixel-for-pixel comparisons.
struct State {
  std::vector<BYTE> picture, mask, header;
  int32_t width, height;
  PictureKind kind;
  std::vector<POINTL> lasso;
  explicit State(const PictureWindow* w)
      : picture(bytesOf(w->picture)),
        mask(bytesOf(w->mask)),
        width(w->picture.width),
        height(w->picture.height),
        kind(w->kind) {
    if (w->displayHeader) {
      const BYTE* h = reinterpret_cast<const BYTE*>(w->displayHeader);
      // The copy includes the palette, whose entries begin 64 bytes into the header, so a changed
      // colour shows up as a difference.
      header.assign(h, h + 1092);
    }
    if (w->lasso && w->lasso->points()) {
      const PointList* p = w->lasso->points();
      // Slot 0 of the list is left out; the points compared are slots 1 to count - 1.
      lasso.assign(pointRecords(p) + 1, pointRecords(p) + p->count);
    }
  }
  bool operator==(const State& o) const {
    // POINTL has no comparison of its own, so the points are compared one coordinate at a time
    // after the lengths.
    auto samePoints = [](const std::vector<POINTL>& a, const std::vector<POINTL>& b) {
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
      return true;
    };
    return picture == o.picture && mask == o.mask && header == o.header && width == o.width &&
           height == o.height && kind == o.kind && samePoints(lasso, o.lasso);
  }
};

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The argument is the number of undo steps kept, which the depth test relies on.
    useDefaultSettings(5);
    w = newRecord(PIC_KIND_COLOR24, 300, 200, 7);
    PictureWindow::allocMasks(w, ALLOC_MASK);
  }
  void TearDown() override { freeRecord(w); }
  UndoHistory& h() { return *w->undo; }

  pmtest::Driver drv;
  RecordedMessages messages;
  PictureWindow* w = nullptr;
};

}  // namespace

// Tiles are 128 pels wide and high: 127 is still in tile 0, 128 begins tile 1 and 256 tile 2. For
// -1 the division gives 0 and not -1, so a position just outside the edge counts to the first
// tile.
TEST(UndoTileIndex, TruncatesTowardsZero) {
  EXPECT_EQ(undoTileIndex(127, 128).x, 0);
  EXPECT_EQ(undoTileIndex(127, 128).y, 1);
  EXPECT_EQ(undoTileIndex(-1, 256).x, 0);
  EXPECT_EQ(undoTileIndex(-1, 256).y, 2);
}

TEST_F(UndoTest, StrokeAcrossTileBordersUndoesAndRedoesPixelForPixel) {
  const State before(w);
  stroke(w, UNDO_PLANE_PICTURE, RECTL{100, 50, 200, 150}, 0x11);
  // Columns 0 and 1 times rows 0 and 1 make the four tiles.
  EXPECT_EQ(h().count(), 4);
  // An overlapping rectangle in the same step saves only the tiles not saved yet.
  stroke(w, UNDO_PLANE_PICTURE, RECTL{150, 100, 290, 190}, 0x22, 0);
  // The second rectangle touches columns 1 and 2 in both rows. Column 1 was saved before, so only
  // two tiles are added; saving it again would store pixels already painted in this step.
  EXPECT_EQ(h().count(), 6);
  const State after(w);
  ASSERT_TRUE(h().canUndo());
  const RECTL r = h().undo(w);
  // The returned rectangle covers whole tiles, 3 * 128 by 2 * 128, and is not clipped to the 300 x
  // 200 picture.
  EXPECT_TRUE(sameRect(r, RECTL{0, 0, 384, 256}));
  EXPECT_TRUE(State(w) == before);
  EXPECT_FALSE(h().canUndo());
  EXPECT_TRUE(h().canRedo());
  EXPECT_TRUE(sameRect(h().redo(w), RECTL{0, 0, 384, 256}));
  EXPECT_TRUE(State(w) == after);
  h().undo(w);
  EXPECT_TRUE(State(w) == before);
  h().redo(w);
  EXPECT_TRUE(State(w) == after);
  // Going back and forth uses the same records and adds none.
  EXPECT_EQ(h().count(), 6);
}

TEST_F(UndoTest, TileRangeAtTileBordersAndPictureEdges) {
  PictureWindow* big = newRecord(PIC_KIND_GRAY8, 300, 300);
  ASSERT_EQ(big->undo->saveTiles(big->picture, 0, RECTL{0, 0, 128, 128}, 1), 1);
  // Right and top edges at exactly 128 already count to tile 1, which gives two by two tiles. In
  // the 128 x 128 picture below no such tile exists, so one is left.
  EXPECT_EQ(big->undo->count(), 4);
  PictureWindow* small = newRecord(PIC_KIND_GRAY8, 128, 128);
  ASSERT_EQ(small->undo->saveTiles(small->picture, 0, RECTL{0, 0, 128, 128}, 1), 1);
  EXPECT_EQ(small->undo->count(), 1);
  // A rectangle that misses the raster saves nothing and begins no step.
  const int32_t step = small->undo->step();
  EXPECT_EQ(small->undo->saveTiles(small->picture, 0, RECTL{200, 0, 300, 50}, 1), 0);
  EXPECT_EQ(small->undo->step(), step);
  freeRecord(big);
  freeRecord(small);

  // The upper right corner of a 200 x 100 picture: the tile reaches past both edges.
  PictureWindow* corner = newRecord(PIC_KIND_COLOR24, 200, 100, 3);
  const State before(corner);
  // Clipped to the picture, the rectangle lies in column 1 and row 0 only, although 260 and 140
  // would reach into further tiles.
  ASSERT_EQ(corner->undo->saveTiles(corner->picture, 0, RECTL{180, 80, 260, 140}, 1), 1);
  EXPECT_EQ(corner->undo->count(), 1);
  paint(corner, 0, RECTL{180, 80, 200, 100}, 0);
  EXPECT_TRUE(sameRect(corner->undo->undo(corner), RECTL{128, 0, 256, 128}));
  EXPECT_TRUE(State(corner) == before);
  freeRecord(corner);
}

TEST_F(UndoTest, MaskTileBesidePictureTileOfTheSameStep) {
  const State before(w);
  stroke(w, UNDO_PLANE_PICTURE, RECTL{10, 10, 20, 20}, 1);
  stroke(w, UNDO_PLANE_MASK, RECTL{10, 10, 20, 20}, 2, 0);
  stroke(w, UNDO_PLANE_MASK, RECTL{12, 12, 18, 18}, 3, 0);
  // Picture and mask keep separate records for the same place. The third stroke hits a mask tile
  // already saved in this step and adds nothing.
  EXPECT_EQ(h().count(), 2);
  h().undo(w);
  EXPECT_TRUE(State(w) == before);
}

TEST_F(UndoTest, ConfiguredDepthDropsTheOldestSteps) {
  std::vector<State> states;
  for (int i = 0; i < 6; ++i) {
    // states[i] is the window before stroke i, so after n undos it has to match states[6 - n].
    states.emplace_back(w);
    stroke(w, UNDO_PLANE_PICTURE, RECTL{40 * i, 10, 40 * i + 150, 60}, static_cast<BYTE>(i));
  }
  const State last(w);
  int undone = 0;
  while (h().canUndo()) {
    h().undo(w);
    ++undone;
    EXPECT_TRUE(State(w) == states[6 - undone]) << undone;
  }
  // With five steps kept, the sixth stroke pushed out the first one. The way back ends at
  // states[1], and states[0] can no longer be reached.
  EXPECT_EQ(undone, 5);
  const ULONG alarms = drv.alarms();
  h().undo(w);
  // With nothing left to undo the call only sounds the alarm; the same holds for redo at the other
  // end.
  EXPECT_EQ(drv.alarms(), alarms + 1);
  while (h().canRedo()) h().redo(w);
  EXPECT_TRUE(State(w) == last);
  h().redo(w);
  EXPECT_EQ(drv.alarms(), alarms + 2);
}

TEST_F(UndoTest, UndoSwitchedOffRecordsNothing) {
  applicationRecord().settings.maxUndoSteps = 0;
  // Switched off, saving still returns 1. A 0 would tell the caller that recording failed, and the
  // operation might not go ahead.
  EXPECT_EQ(h().saveTiles(w->picture, 0, RECTL{0, 0, 10, 10}, 1), 1);
  EXPECT_EQ(h().saveSnapshot(w, PART_PICTURE, 1), 1);
  EXPECT_EQ(h().count(), 0);
  EXPECT_FALSE(h().canUndo());
  const ULONG alarms = drv.alarms();
  h().undo(w);
  EXPECT_EQ(drv.alarms(), alarms + 1);
  // A negative depth acts like 0.
  applicationRecord().settings.maxUndoSteps = -3;
  EXPECT_EQ(h().saveTiles(w->picture, 0, RECTL{0, 0, 10, 10}, 1), 1);
  EXPECT_EQ(h().count(), 0);
}

TEST_F(UndoTest, NewActionAfterUndoDropsTheRedoRecords) {
  stroke(w, UNDO_PLANE_PICTURE, RECTL{0, 0, 10, 10}, 1);
  stroke(w, UNDO_PLANE_PICTURE, RECTL{0, 0, 10, 10}, 2);
  h().undo(w);
  ASSERT_TRUE(h().canRedo());
  stroke(w, UNDO_PLANE_PICTURE, RECTL{200, 100, 210, 110}, 3);
  EXPECT_FALSE(h().canRedo());
  // One record is left from the first stroke and one from the new one; the undone second stroke is
  // gone.
  EXPECT_EQ(h().count(), 2);
}

TEST_F(UndoTest, StepOfSnapshotAndTilesUndoesInOneGo) {
  const State before(w);
  ASSERT_EQ(h().saveSnapshot(w, PART_MASK, 1), 1);
  paint(w, UNDO_PLANE_MASK, RECTL{0, 0, 300, 200}, 9);
  stroke(w, UNDO_PLANE_PICTURE, RECTL{5, 5, 140, 20}, 4, 0);
  // One record for the mask snapshot and two for the tiles in columns 0 and 1.
  EXPECT_EQ(h().count(), 3);
  const State after(w);
  // Only the tiles add to the returned rectangle; the snapshot contributes nothing to it, even
  // though the whole mask changes.
  EXPECT_TRUE(sameRect(h().undo(w), RECTL{0, 0, 256, 128}));
  EXPECT_TRUE(State(w) == before);
  EXPECT_FALSE(h().canUndo());
  h().redo(w);
  EXPECT_TRUE(State(w) == after);
}

// Each part alone and all together: what the flags name comes back, the rest stays as changed.
class SnapshotParts : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override { useDefaultSettings(5); }
  pmtest::Driver drv;
  RecordedMessages messages;
};

TEST_P(SnapshotParts, UndoAndRedoPutBackExactlyTheParts) {
  const uint32_t parts = GetParam();
  PictureWindow* w = newRecord(PIC_KIND_COLOR8, 70, 40, 11);
  PictureWindow::allocMasks(w, ALLOC_MASK);
  w->lasso = new Lasso(w);
  PointList* points = w->lasso->points();
  pointListAppend(1, 1, &points);
  pointListAppend(5, 9, &points);
  const State before(w);
  ASSERT_EQ(w->undo->saveSnapshot(w, parts, 1), 1);
  // The operation changes every part.
  paint(w, UNDO_PLANE_PICTURE, RECTL{0, 0, 70, 40}, 3);
  paint(w, UNDO_PLANE_MASK, RECTL{0, 0, 35, 40}, 0);
  // Changes one palette entry in the display header, so the header differs from the saved one.
  reinterpret_cast<ColorValue*>(reinterpret_cast<BYTE*>(w->displayHeader) + 64)[3] = 0x123456;
  pointListAppend(7, 7, &points);
  const State after(w);
  // A step made of a snapshot alone returns an empty rectangle.
  EXPECT_TRUE(sameRect(w->undo->undo(w), RECTL{0, 0, 0, 0}));
  const State undone(w);
  // Each comparison works in both directions: a part named in the flags must be back, and one not
  // named must still differ. That needs the operation above to have changed every part.
  EXPECT_EQ(undone.picture == before.picture, (parts & PART_PICTURE) != 0);
  EXPECT_EQ(undone.mask == before.mask, (parts & PART_MASK) != 0);
  EXPECT_EQ(undone.header == before.header, (parts & PART_PALETTE) != 0);
  EXPECT_EQ(undone.lasso.size() == before.lasso.size(), (parts & PART_LASSO) != 0);
  if (parts == (PART_PICTURE | PART_MASK | PART_PALETTE | PART_LASSO)) {
    EXPECT_TRUE(undone == before);
    EXPECT_NE(w->paletteHandle, NULLHANDLE);
  }
  w->undo->redo(w);
  EXPECT_TRUE(State(w) == after);
  w->undo->undo(w);
  // After a redo, a second undo must give the same mixture of restored and changed parts as the
  // first.
  EXPECT_TRUE(State(w) == undone);
  freeRecord(w);
}

INSTANTIATE_TEST_SUITE_P(OneAndAll, SnapshotParts,
                         ::testing::Values(PART_PICTURE, PART_MASK, PART_PALETTE, PART_LASSO,
                                           PART_PICTURE | PART_MASK,
                                           PART_PICTURE | PART_MASK | PART_PALETTE | PART_LASSO));

TEST_F(UndoTest, StepChangingSizeAndKindUndoesAndRedoes) {
  stroke(w, UNDO_PLANE_PICTURE, RECTL{0, 0, 50, 50}, 1);
  const State before(w);
  // Set before the snapshot is taken, so the value 1 is part of what undo brings back.
  w->fileType = 1;
  // An operation into a grey picture of another size, with its snapshot first.
  ASSERT_EQ(h().saveSnapshot(w, PART_PICTURE | PART_MASK | PART_PALETTE, 1), 1);
  PictureWindow* grey = newRecord(PIC_KIND_GRAY8, 90, 130, 4);
  ASSERT_EQ(PictureWindow::copyFrom(w, grey, PART_PICTURE | PART_MASK | PART_PALETTE, 1), 1);
  freeRecord(grey);
  EXPECT_EQ(w->kind, PIC_KIND_GRAY8);
  EXPECT_EQ(w->mask.width, 90);
  stroke(w, UNDO_PLANE_PICTURE, RECTL{60, 100, 90, 130}, 2);
  const State after(w);
  // The newest step goes first: its tiles fit the 90 x 130 picture only, and the snapshot below it
  // then restores the old size and kind.
  h().undo(w);
  h().undo(w);
  EXPECT_TRUE(State(w) == before);
  EXPECT_EQ(w->kind, PIC_KIND_COLOR24);
  EXPECT_EQ(w->paintable, 1);
  EXPECT_EQ(w->fileType, 1);  // the snapshot carries the file type
  h().undo(w);
  h().redo(w);
  h().redo(w);
  h().redo(w);
  EXPECT_TRUE(State(w) == after);
  EXPECT_FALSE(h().canRedo());
}

TEST_F(UndoTest, SizeChangeWithoutSnapshotClearsTheHistory) {
  stroke(w, UNDO_PLANE_PICTURE, RECTL{0, 0, 50, 50}, 1);
  stroke(w, UNDO_PLANE_PICTURE, RECTL{0, 0, 50, 50}, 2);
  // Leaves one step to undo and one to redo, so the test can see that both are thrown away.
  h().undo(w);
  // The operation's snapshot failed and it went on: the picture has another size now.
  PictureWindow* other = newRecord(PIC_KIND_COLOR24, 40, 40, 9);
  ASSERT_EQ(PictureWindow::copyFrom(w, other, PART_PICTURE, 0), 1);
  freeRecord(other);
  const State now(w);
  const ULONG alarms = drv.alarms();
  h().undo(w);
  // The records belong to a picture of another size and cannot be put into this one. Undo leaves
  // the pixels alone, empties the history and sounds the alarm.
  EXPECT_TRUE(State(w) == now);
  EXPECT_FALSE(h().canUndo());
  EXPECT_FALSE(h().canRedo());
  EXPECT_EQ(h().count(), 0);
  EXPECT_EQ(drv.alarms(), alarms + 1);
  // Recording goes on from there.
  stroke(w, UNDO_PLANE_PICTURE, RECTL{0, 0, 10, 10}, 5);
  h().undo(w);
  EXPECT_TRUE(State(w) == now);
}

TEST_F(UndoTest, ShortageDuringTheRedoCopyKeepsTheHistoryConsistent) {
  const State before(w);
  stroke(w, UNDO_PLANE_PICTURE, RECTL{0, 0, 300, 100}, 1);
  // Three columns in row 0: the rectangle ends at y 100 and stays below the tile border at 128.
  ASSERT_EQ(h().count(), 3);
  const State after(w);
  {
    HeapShortage s(1000, 1);  // the redo copy of the newest tile is granted, the next is not
    h().undo(w);
  }
  ASSERT_FALSE(RecordedMessages::titles().empty());
  EXPECT_EQ(RecordedMessages::titles().back(), "FEHLER_KEIN_SPEICHER");
  // Of the records 0 to 2 the newest was undone before the memory ran out, so record 1 is the
  // current one. The step is split, with a part on either side.
  EXPECT_EQ(h().current(), 1);
  EXPECT_TRUE(h().canUndo());
  EXPECT_TRUE(h().canRedo());
  // Memory is back: the rest of the step goes, and both directions stay exact.
  h().undo(w);
  EXPECT_TRUE(State(w) == before);
  h().redo(w);
  EXPECT_TRUE(State(w) == after);
  h().undo(w);
  EXPECT_TRUE(State(w) == before);
}

TEST_F(UndoTest, FailedSnapshotShowsTheMessageAndRecordsNothing) {
  {
    HeapShortage s(1000);
    EXPECT_EQ(h().saveSnapshot(w, PART_PICTURE | PART_MASK, 1), 0);
  }
  EXPECT_EQ(h().count(), 0);
  ASSERT_FALSE(RecordedMessages::titles().empty());
  EXPECT_EQ(RecordedMessages::titles().back(), "FEHLER_KEIN_UNDO");
  // A missing window is refused in the same way and leaves no record.
  EXPECT_EQ(h().saveSnapshot(nullptr, PART_PICTURE, 0), 0);
  EXPECT_EQ(h().count(), 0);
}

TEST_F(UndoTest, FailedTileStopsAndKeepsTheTilesBefore) {
  {
    HeapShortage s(1000, 2);
    EXPECT_EQ(h().saveTiles(w->picture, 0, RECTL{0, 0, 300, 200}, 1), 0);
  }
  // The picture has six tiles; two were granted and stay recorded, although the call reports
  // failure.
  EXPECT_EQ(h().count(), 2);
}

TEST_F(UndoTest, LongChainsOfUndoAndRedo) {
  // More than the 30 steps made below, so none drops out and states[0] can still be reached at the
  // end.
  applicationRecord().settings.maxUndoSteps = 40;
  std::vector<State> states{State(w)};
  // A fixed seed makes each run take the same path, so a failure can be repeated.
  uint32_t seed = 3;
  auto next = [&seed](int32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int i = 0; i < 30; ++i) {
    const int32_t x = next(300), y = next(200);
    // The added 1 keeps each rectangle at least one pel wide and high. Many reach past the edges,
    // which brings in the clipping.
    const RECTL r{x, y, x + 1 + next(200), y + 1 + next(150)};
    // Steps 3, 10, 17 and 24 are snapshots of both planes; the others are tile strokes, on the
    // mask for odd numbers and on the picture for even ones.
    if (i % 7 == 3) {
      ASSERT_EQ(h().saveSnapshot(w, PART_PICTURE | PART_MASK, 1), 1);
      paint(w, UNDO_PLANE_PICTURE, r, static_cast<BYTE>(i));
      paint(w, UNDO_PLANE_MASK, r, static_cast<BYTE>(i));
    } else {
      stroke(w, i % 2 ? UNDO_PLANE_MASK : UNDO_PLANE_PICTURE, r, static_cast<BYTE>(i));
    }
    states.emplace_back(w);
  }
  // Index of the state the window should be in; it moves down with each undo and up with each
  // redo.
  size_t at = states.size() - 1;
  for (int round = 0; round < 200; ++round) {
    // When undo is drawn but nothing is left to undo, the round tries a redo instead; at the end
    // of the chain it may do nothing, and the state must still match.
    if (next(2) && h().canUndo()) {
      h().undo(w);
      --at;
    } else if (h().canRedo()) {
      h().redo(w);
      ++at;
    }
    ASSERT_TRUE(State(w) == states[at]) << round;
  }
  while (h().canUndo()) h().undo(w);
  EXPECT_TRUE(State(w) == states[0]);
  while (h().canRedo()) h().redo(w);
  EXPECT_TRUE(State(w) == states.back());
}
