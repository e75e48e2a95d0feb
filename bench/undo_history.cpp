// Undo costs on a 6000 x 4000 true-colour picture window record: saving the tiles a dab
// touches, finding tiles a step has saved already, undo and redo of a stroke of 200 tiles and of
// a whole-picture snapshot, and the history's memory per tile.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/application_record.h"
#include "app/picture_window_list.h"
#include "base/memory.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;

PictureWindow* picture() {
  static PictureWindow* w = [] {
    applicationRecord().settings.maxUndoSteps = 5;
    PictureWindow* r = PictureWindow::createNew(0, PIC_KIND_COLOR24, Raster{nullptr, kWidth, kHeight, 0, 0},
                                                "bench", nullptr, 0, nullptr);
    for (size_t i = 0; i < rasterByteSize(r->picture); ++i)
      r->picture.data[i] = static_cast<BYTE>(i * 2654435761u >> 24);
    PictureWindow::allocMasks(r, ALLOC_MASK);
    return r;
  }();
  return w;
}

// A fresh history for each run, so that runs do not see each other's records.
void resetHistory(PictureWindow* w) {
  delete w->undo;
  w->undo = new UndoHistory();
}

// Dabs of 10 x 10 tiles, each the first of its step: per-tile cost of a first save, with the
// oldest steps dropped as the configured depth of 5 is passed.
void BM_SaveTilesFirstInStep(benchmark::State& state) {
  PictureWindow* w = picture();
  resetHistory(w);
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t x = (i * 1280) % (kWidth - 1280), y = (i * 640) % (kHeight - 1280);
    benchmark::DoNotOptimize(
        w->undo->saveTiles(w->picture, UNDO_PLANE_PICTURE, RECTL{x, y, x + 1279, y + 1279}, 1));
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 100);
  resetHistory(w);
}
BENCHMARK(BM_SaveTilesFirstInStep)->Unit(benchmark::kMicrosecond);

// A stroke that has saved about 200 or 1500 tiles (the whole picture) in its step, then dabs of
// 3 x 3 tiles that are all saved already: the cost of a dab does not grow with the step.
void BM_SaveTilesAlreadySaved(benchmark::State& state) {
  PictureWindow* w = picture();
  resetHistory(w);
  applicationRecord().settings.maxUndoSteps = 5;
  const int32_t rows = static_cast<int32_t>(state.range(0)) / 47;
  w->undo->saveTiles(w->picture, UNDO_PLANE_PICTURE, RECTL{0, 0, 47 * 128 - 1, rows * 128 - 1}, 1);
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t x = (i * 37) % (45 * 128), y = (i * 53) % ((rows - 2) * 128);
    benchmark::DoNotOptimize(
        w->undo->saveTiles(w->picture, UNDO_PLANE_PICTURE, RECTL{x, y, x + 255, y + 255}, 0));
    ++i;
  }
  state.counters["tiles in step"] = w->undo->count();
  resetHistory(w);
}
BENCHMARK(BM_SaveTilesAlreadySaved)->Arg(200)->Arg(1500)->Unit(benchmark::kMicrosecond);

// Undo of a fresh stroke of 200 tiles (with its redo copies), then its redo.
void BM_UndoRedoStroke200Tiles(benchmark::State& state) {
  PictureWindow* w = picture();
  resetHistory(w);
  const size_t heapBefore = memoryManager().heapTotal();
  for (auto _ : state) {
    state.PauseTiming();
    resetHistory(w);
    w->undo->saveTiles(w->picture, UNDO_PLANE_PICTURE, RECTL{0, 0, 20 * 128 - 1, 10 * 128 - 1}, 1);
    state.ResumeTiming();
    w->undo->undo(w);
    w->undo->redo(w);
  }
  resetHistory(w);
  w->undo->saveTiles(w->picture, UNDO_PLANE_PICTURE, RECTL{0, 0, 20 * 128 - 1, 10 * 128 - 1}, 1);
  state.counters["tiles"] = w->undo->count();
  state.counters["record bytes"] = sizeof(TileUndoRecord) + sizeof(UndoRecord*);
  state.counters["history bytes per tile"] =
      static_cast<double>(memoryManager().heapTotal() - heapBefore) / w->undo->count();
  resetHistory(w);
}
BENCHMARK(BM_UndoRedoStroke200Tiles)->Unit(benchmark::kMillisecond);

// Undo and redo again of a stroke whose redo copies exist.
void BM_UndoRedoStroke200TilesAgain(benchmark::State& state) {
  PictureWindow* w = picture();
  resetHistory(w);
  w->undo->saveTiles(w->picture, UNDO_PLANE_PICTURE, RECTL{0, 0, 20 * 128 - 1, 10 * 128 - 1}, 1);
  w->undo->undo(w);
  w->undo->redo(w);
  for (auto _ : state) {
    w->undo->undo(w);
    w->undo->redo(w);
  }
  resetHistory(w);
}
BENCHMARK(BM_UndoRedoStroke200TilesAgain)->Unit(benchmark::kMillisecond);

// The snapshot an operation records of picture, mask and palette.
void BM_SaveSnapshotWholePicture(benchmark::State& state) {
  PictureWindow* w = picture();
  resetHistory(w);
  for (auto _ : state) {
    benchmark::DoNotOptimize(w->undo->saveSnapshot(w, PART_PICTURE | PART_MASK | PART_PALETTE, 1));
    state.PauseTiming();
    resetHistory(w);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveSnapshotWholePicture)->Unit(benchmark::kMillisecond);

// Undo and redo of that snapshot.
void BM_UndoRedoWholePictureSnapshot(benchmark::State& state) {
  PictureWindow* w = picture();
  resetHistory(w);
  w->undo->saveSnapshot(w, PART_PICTURE | PART_MASK | PART_PALETTE, 1);
  for (auto _ : state) {
    w->undo->undo(w);
    w->undo->redo(w);
  }
  resetHistory(w);
}
BENCHMARK(BM_UndoRedoWholePictureSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
