// The painting tools on a 6000 x 4000 true-colour picture window record: a brush dab of size 50
// with its undo tiles, a stroke of 1000 dabs, the flood fill of a picture that is one region,
// and the fill and crop of a lasso of 10 000 points; and the fill of a 120 x 90 picture with the
// lasso of a file that holds a million random points, most of them far outside the picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/picture_window_list.h"
#include "picture/blit.h"
#include "picture/lasso_file.h"
#include "window/brush_set.h"
#include "window/flood_fill.h"
#include "window/lasso.h"
#include "window/mouse_tools.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;

PictureWindow* picture(bool uniform) {
  applicationRecord().settings.maxUndoSteps = 5;
  applicationRecord().settings.brushStep = 10;
  PictureWindow* r = PictureWindow::createNew(0, PIC_KIND_COLOR24, Raster{nullptr, kWidth, kHeight, 0, 0},
                                              "bench", nullptr, 0, nullptr);
  for (size_t i = 0; i < rasterByteSize(r->picture); ++i)
    r->picture.data[i] = uniform ? 90 : static_cast<BYTE>(i * 2654435761u >> 24);
  return r;
}

void release(PictureWindow*& w) {
  destroyPictureWindow(w);
  delete w;
  w = nullptr;
}

// Dabs 5 pixels apart along rows, 100 to a stroke (one undo step each): the tiles of each new
// area are saved by the dab that first touches them.
void BM_BrushDab50(benchmark::State& state) {
  PictureWindow* w = picture(false);
  w->useTempMask = 1;
  PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
  BrushSet brushes(4, nullptr);
  brushes.setBrush(0, 50, 100, 50, BRUSH_CIRCLE);
  int64_t i = 0;
  for (auto _ : state) {
    if (i % 100 == 0) w->undo->beginStep();
    const int32_t x = 100 + static_cast<int32_t>((i * 5) % (kWidth - 200));
    const int32_t y = 100 + static_cast<int32_t>((i * 5 / (kWidth - 200) * 60) % (kHeight - 200));
    RECTL rect;
    benchmark::DoNotOptimize(brushes.paintColorAt(w, POINTL{x, y}, 0x00FF0000, &rect, 0));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  release(w);
}
BENCHMARK(BM_BrushDab50)->Unit(benchmark::kMicrosecond);

// A dab that saves its four tiles first: the dearest dab of a stroke.
void BM_BrushDab50FirstInStep(benchmark::State& state) {
  PictureWindow* w = picture(false);
  BrushSet brushes(4, nullptr);
  brushes.setBrush(0, 50, 100, 50, BRUSH_CIRCLE);
  int64_t i = 0;
  for (auto _ : state) {
    w->undo->beginStep();
    const int32_t x = 128 * static_cast<int32_t>(1 + i % 40), y = 128 * static_cast<int32_t>(1 + (i / 40) % 25);
    benchmark::DoNotOptimize(brushes.paintColorAt(w, POINTL{x, y}, 0x00FF0000, nullptr, 0));
    ++i;
  }
  release(w);
}
BENCHMARK(BM_BrushDab50FirstInStep)->Unit(benchmark::kMicrosecond);

// A stroke of 1000 dabs of size 50 at spacing 5.
void BM_Stroke1000Dabs(benchmark::State& state) {
  PictureWindow* w = picture(false);
  w->useTempMask = 1;
  BrushSet brushes(4, nullptr);
  brushes.setBrush(0, 50, 100, 50, BRUSH_CIRCLE);
  for (auto _ : state) {
    w->undo->beginStep();
    PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
    benchmark::DoNotOptimize(
        brushes.paintStroke(BRUSH_PAINT_COLOR, w, POINTL{100, 2000}, POINTL{5095, 2000}, 0x0000FF00, nullptr, 0));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  release(w);
}
BENCHMARK(BM_Stroke1000Dabs)->Unit(benchmark::kMillisecond);

// The flood fill of a picture that is one region, as the tool starts it.
void BM_FloodFillOneRegion(benchmark::State& state) {
  PictureWindow* w = picture(true);
  FloodFill fill(nullptr);
  fill.setColorMode(static_cast<int32_t>(state.range(0)));
  RECTL rect;
  for (auto _ : state) {
    fill.fill(w, POINTL{3000, 2000}, &rect);
    benchmark::DoNotOptimize(rect);
  }
  release(w);
}
BENCHMARK(BM_FloodFillOneRegion)->Arg(0)->Arg(1)->ArgName("hsv")->Unit(benchmark::kMillisecond);

// The rest of the tool's work on that region: its tiles saved and the colour painted through
// the marked area.
void BM_FloodFillPaint(benchmark::State& state) {
  PictureWindow* w = picture(true);
  FloodFill fill(nullptr);
  RECTL rect;
  fill.fill(w, POINTL{3000, 2000}, &rect);
  for (auto _ : state) {
    if (state.range(0)) w->undo->saveTiles(w->picture, UNDO_PLANE_PICTURE, rect, 1);
    RECTL r = rect;
    POINTL at{rect.xLeft, rect.yBottom};
    benchmark::DoNotOptimize(
        paintColorMasked(0x00FF0000, &w->tempMask, &at, &w->picture, nullptr, &r, nullptr, 100, 0));
  }
  release(w);
}
BENCHMARK(BM_FloodFillPaint)->Arg(0)->Arg(1)->ArgName("tiles")->Unit(benchmark::kMillisecond);

// The whole tool on that region: the marks, the undo tiles and the paint.
void BM_FloodFillTool(benchmark::State& state) {
  PictureWindow* w = picture(true);
  FloodFill* engine = new FloodFill(nullptr);
  engine->setColorMode(static_cast<int32_t>(state.range(0)));
  applicationRecord().floodFill = engine;
  int64_t i = 0;
  for (auto _ : state) {
    RECTL rect;
    // Colours that alternate keep the picture one region for the next fill.
    benchmark::DoNotOptimize(floodFillTool(w, POINTL{3000, 2000}, i++ % 2 ? 0x00FF0000 : 0x000000FF, &rect));
  }
  applicationRecord().floodFill = nullptr;
  delete engine;
  release(w);
}
BENCHMARK(BM_FloodFillTool)->Arg(0)->Arg(1)->ArgName("hsv")->Unit(benchmark::kMillisecond);

// A lasso of 10 000 points: a wavy ring about the picture's middle.
void makeLasso(PictureWindow* w) {
  w->lasso = new Lasso(w);
  w->lasso->setClosed(0);
  for (int32_t i = 0; i < 10000; ++i) {
    const double a = i * 2 * 3.141592653589793 / 10000, r = 1500 + 200 * std::sin(a * 37);
    w->lasso->addPoint(3000 + static_cast<int32_t>(r * std::cos(a)), 2000 + static_cast<int32_t>(r * std::sin(a)));
  }
  w->lasso->setClosed(1);
}

void BM_LassoFill10000(benchmark::State& state) {
  PictureWindow* w = picture(false);
  makeLasso(w);
  for (auto _ : state) benchmark::DoNotOptimize(w->lasso->fill(0, 1, 0, 100, 0));
  release(w);
}
BENCHMARK(BM_LassoFill10000)->Unit(benchmark::kMillisecond);

// Cropping the picture and its mask in place, with the undo snapshot of both; each crop is
// taken back (untimed) for the next.
void BM_LassoCrop10000(benchmark::State& state) {
  PictureWindow* w = picture(false);
  PictureWindow::allocMasks(w, ALLOC_MASK);
  makeLasso(w);
  for (auto _ : state) {
    benchmark::DoNotOptimize(w->lasso->crop(0, 1, 0));
    state.PauseTiming();
    w->undo->undo(w);
    state.ResumeTiming();
  }
  release(w);
}
BENCHMARK(BM_LassoCrop10000)->Unit(benchmark::kMillisecond);

// A lasso file of the text and 1 000 000 random 32-bit pairs (8 MB), read as Lasso > Load reads
// it, then filled on a picture of 120 x 90: the work is bounded by the picture and the points,
// not by how far the points reach. drawnIn:1 takes the points as the load leaves them (drawn in
// to 30000 pixels around the picture), drawnIn:0 as they stand in the file.
void BM_LassoFillMillionFarPoints(benchmark::State& state) {
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                           "/virelmanta_bench_far.LAS";
  {
    std::vector<uint32_t> words(2 + 2 * 1000000);
    words[0] = 1000001;
    words[1] = 1000001;
    uint64_t seed = 0x9E3779B97F4A7C15u;
    for (size_t i = 2; i < words.size(); ++i) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      words[i] = static_cast<uint32_t>(seed >> 16);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(kLassoFileMagic, 1, kLassoFileMagicSize, f);
    std::fwrite(words.data(), sizeof(uint32_t), words.size(), f);  // little-endian host
    std::fclose(f);
  }
  applicationRecord().settings.maxUndoSteps = 5;
  PictureWindow* w = PictureWindow::createNew(0, PIC_KIND_COLOR24, Raster{nullptr, 120, 90, 0, 0},
                                              "bench", nullptr, 0, nullptr);
  w->lasso = new Lasso(w);
  int32_t status = 0;
  PointList* list = readLassoFile(path.c_str(), &status);
  std::remove(path.c_str());
  if (!list) {
    state.SkipWithError("the lasso file was not read");
    release(w);
    return;
  }
  w->lasso->replacePoints(list);
  if (state.range(0)) w->lasso->drawInFarPoints();
  for (auto _ : state) {
    w->undo->beginStep();
    benchmark::DoNotOptimize(w->lasso->fill(0, 1, 0, 100, 0));
  }
  release(w);
}
BENCHMARK(BM_LassoFillMillionFarPoints)->Arg(0)->Arg(1)->ArgName("drawnIn")->Unit(benchmark::kMillisecond);

}  // namespace
